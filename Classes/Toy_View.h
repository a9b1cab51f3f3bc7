#pragma once
// The toy hunt (department 6, row 6 of the shopping list).
//
// Twelve toys lie piled on a table; one or two of them are on the day's list and may be hidden behind
// the others. The child picks a toy up with a finger and lets it go: a toy that is not wanted is thrown
// off the screen in a spin and is gone for the visit; a wanted toy is shown large under a turning flare
// and flies into its entry on the side panel, which gets its right sign. When every listed toy is
// found the row is marked, a celebration plays and the scene pops back to the hub with isBackToLevel 6.
//
// Toy n (1..12) is "Toy_View_Use_n.png", z-order n and tag n on this layer; its number is its column
// in row 6. Positions are design units.
//
// Sections of the source: building, the panel and vocals, touches, found and thrown toys, completion.

#include "DepartmentFrame.h"

#include "cw/cw.h"

#include <array>
#include <string>

class ParticleSetup;

class Toy_View : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<Toy_View> create();
    bool init() override;

    // --- building ---
    // Reads row 6 into WhichPanel, WhichPanel1, Total_Item and Toys_To_Find.
    void Left_Panel_Create();
    // Fills Toy_Start_Position.
    void SetToyposition();
    void Create_Scroll() { Frame.Create_Scroll(); }
    void Scroll_In() { Frame.Scroll_In(); }
    void Scroll_Out() { Frame.Scroll_Out(); }
    void Scroll_Action(cw::MenuItem* item) { Frame.Scroll_Action(item); }
    void Scroll_To_First() { Frame.Scroll_To_First(); }
    void Enable_Scroll() { Frame.Enable_Scroll(); }
    void Disable_Scroll() { Frame.Disable_Scroll(); }
    // Pulses the first Total_Item entries (found or not) while the first page is on show.
    void Common_Panel_Zoom();

    // --- vocals and effects ---
    // Name of toy WhichPanel / WhichPanel1; nothing outside 1..12.
    void Vocal1();
    void Vocal2();
    // One cheering vocal, no throttle.
    void Appreciation();
    void FlareParticleShow();

    // --- touches ---
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    void setTouchON() { Frame.TouchOn(); }
    // Touch off, a pending setTouchON cancelled and scheduled again after `seconds`.
    void SetTouchOffWithDuration(float seconds) { Frame.TouchOffFor(seconds); }

    // --- completion and leaving ---
    void Level_Complete();
    void Transition() { Frame.Navigate(); }
    void Enable_KeyBack() { Frame.Enable_KeyBack(); }
    void Disable_KeyBack() { Frame.Disable_KeyBack(); }
    void onKeyBack() override { Frame.On_Key_Back(); }
    void method_level() { Frame.method_level(); }

    // Side panel, home button, back key, touch switch and the return to the hub.
    DepartmentFrame Frame;

    static constexpr int kToys = 12;
    // Spoken name of toy 1..12 ("" otherwise): the toy's item vocal of the shopping list.
    static std::string ToyName(int toy);

    // --- state ---
    int WhichPanel = 0;  // first listed toy, 0 if none
    int WhichPanel1 = 0; // second listed toy, 0 if none
    int Total_Item = 0;
    int Toys_To_Find = 0;
    int Toys_Found = 0;
    int Selected_Toy = 0;                                 // toy picked up by the last touch, 0 = none
    std::array<cw::Vec2, kToys + 1> Toy_Start_Position{}; // rows 1..12
    // Mean of the two axis factors of the design (1 at 1024 x 768).
    float Uniform_Scale = 1;

    // --- read by tests and the self-playing mode ---
    cw::Sprite* toy(int n) const { return (n >= 1 && n <= kToys) ? toys_[size_t(n)] : nullptr; }
    cw::Sprite* background() const { return background_; }
    cw::Sprite* backdrop() const { return backdrop_; }
    cw::Sprite* flare() const { return flare_; }
    cw::ParticleSystem* flareParticle() const { return flareParticle_; }
    ParticleSetup* particles() const { return particles_; }

  private:
    bool toyHit(int n, cw::Vec2 point) const;
    void entryTap(int k, cw::MenuItem* item);
    void judgeSelected();
    void toyFound(int entry);
    void toyThrown();

    std::array<cw::Sprite*, kToys + 1> toys_{};
    cw::Sprite* background_ = nullptr;
    cw::Sprite* table_ = nullptr;
    cw::Sprite* backdrop_ = nullptr;
    cw::Sprite* flare_ = nullptr;
    cw::ParticleSystem* flareParticle_ = nullptr;
    ParticleSetup* particles_ = nullptr;
};
