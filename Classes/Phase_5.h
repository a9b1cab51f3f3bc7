#pragma once
// The drinks machine (department 5, row 5 of the shopping list).
//
// A vending machine shows eight drinks behind its window, each with a numbered button under it. The list
// names up to three of them. Tapping a drink (or its button) drops it into the machine, which shakes;
// 1.5 s later the flap opens and the drink lies in the tray. Dragging it out and letting go judges it
// wherever it is released: a wanted drink flies into its entry on the side panel, any other drink flies
// to the wrong icon and vanishes. When every wanted drink is out the row is marked and the scene pops
// back to the hub with isBackToLevel 5.
//
// Drinks are numbered 0..7; the drink in column c of row 5 is drink c - 1. Positions are design units;
// the window drinks, buttons, inner panel and front part live in the machine layer, which shakes.
//
// Sections of the source: building, the machine, vocals and hints, touches, judging, completion.

#include "DepartmentFrame.h"

#include "cw/cw.h"

#include <array>
#include <string>

class ParticleSetup;

class Phase_5 : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<Phase_5> create();
    bool init() override;

    // --- building ---
    void Create_background();
    // Reads the wanted drinks and builds the side panel, the machine and the drinks.
    void Left_Panel_Create();
    void Create_Machine();
    void Create_Objects();
    void Create_Scroll() { Frame.Create_Scroll(); }
    void Scroll_In() { Frame.Scroll_In(); }
    void Scroll_Action(cw::MenuItem* item) { Frame.Scroll_Action(item); }
    void Scroll_To_First() { Frame.Scroll_To_First(); }
    void Enable_Scroll() { Frame.Enable_Scroll(); }
    void Disable_Scroll() { Frame.Disable_Scroll(); }
    void Common_Panel_Zoom() { Frame.Common_Panel_Zoom(); }

    // --- the machine ---
    void MachineDoorOpen();
    void MachineDoorClose();
    void Vibrate_machine();

    // --- vocals and hints ---
    void playVocal();
    // Stop the vocal now playing and say the first, second or third wanted drink's name.
    void ItemName1();
    void ItemName2();
    void ItemName3();
    void SlideSound();
    void TapSound() { Frame.TapSound(); }
    // Hint: pulses the tray drink when it lies there, else a wanted window drink not yet got (every 4 s).
    void ObjectZoomInOut();
    // Restarts ObjectZoomInOut every 4.0 s.
    void ObjectZoomInOutCall();

    // --- touches ---
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    // Touch back on after an animation; never once the last wanted drink is out.
    void TouchOn();
    void TouchOff() { Frame.TouchOff(); }

    // --- judging and completion ---
    void Check_Complete();
    void Right_Sign_Check();
    void LevelComplete();
    void Navigate() { Frame.Navigate(); }
    void Enable_KeyBack() { Frame.Enable_KeyBack(); }
    void onKeyBack() override { Frame.On_Key_Back(); }
    void method_level() { Frame.method_level(); }

    // Side panel, home button, back key, touch switch, vocals and the return to the hub.
    DepartmentFrame Frame;

    // --- layout ---
    static constexpr int kDrinks = 8;
    static constexpr int kSlots = 3;
    // Window place of drink i (bottom centre of the drink), in the machine layer.
    static const std::array<cw::Vec2, kDrinks> kDrinkPlaces;
    // Button i (drink i), in the machine layer.
    static const std::array<cw::Vec2, kDrinks> kButtonPlaces;
    static constexpr cw::Vec2 kTrayHome{566, 67};
    static constexpr cw::Vec2 kWrongPlace{182.55f, 419.83f};
    static constexpr cw::Vec2 kWrongIconPlace{182.55f, 400};
    // Spoken name of drink 0..7, the vocal that names it on the list ("" otherwise).
    static std::string DrinkName(int drink);

    // --- state ---
    int Bottle_Slot[kSlots] = {0, 0, 0};   // wanted drink numbers in list order (0 when free)
    int Bottle_Column[kSlots] = {0, 0, 0}; // their columns of row 5, for the item names (0 when absent)
    int Chosen_Drink = -1;                 // drink tapped in the current touch, -1 otherwise
    int Judged_Drink = -1;                 // the drink that comes out into the tray
    int Got_Count = 0;
    bool Flap_Open = false;
    bool Is_Dragging = false;
    float Jump_Height = 0;
    int Slide_Sound_Id = 0;
    int Total_Item() const { return Frame.Total_Item; }

    // --- read by tests and the self-playing mode ---
    cw::Sprite* drink(int i) const { return (i >= 0 && i < kDrinks) ? drinks_[size_t(i)] : nullptr; }
    cw::Sprite* button(int i) const { return (i >= 0 && i < kDrinks) ? buttons_[size_t(i)] : nullptr; }
    cw::Sprite* trayDrink() const { return trayDrink_; }
    cw::Sprite* flap() const { return flap_; }
    cw::Sprite* wrongIcon() const { return wrongIcon_; }
    cw::Sprite* background() const { return background_; }
    cw::Sprite* tagSprite() const { return tag_; }
    cw::Layer* machineLayer() const { return machineLayer_; }
    ParticleSetup* particles() const { return particles_; }

  private:
    void entryTap(int k, cw::MenuItem* item);
    void sayName(int slot);
    void pickedWrong();
    void setTrayPicture(int drink);

    std::array<cw::Sprite*, kDrinks> drinks_{};
    std::array<cw::Sprite*, kDrinks> buttons_{};
    cw::Sprite* background_ = nullptr;
    cw::Sprite* machine_ = nullptr;
    cw::Layer* machineLayer_ = nullptr;
    cw::Sprite* tag_ = nullptr;
    cw::Sprite* inner_ = nullptr;
    cw::Sprite* front_ = nullptr;
    cw::Sprite* trayPart_ = nullptr;
    cw::Sprite* flap_ = nullptr;
    cw::Sprite* trayDrink_ = nullptr;
    cw::Sprite* wrongIcon_ = nullptr;
    ParticleSetup* particles_ = nullptr;
    // Set when the last wanted drink is out: from then on touch stays off.
    bool finishing_ = false;
};
