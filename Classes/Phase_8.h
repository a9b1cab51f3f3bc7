#pragma once
// The clothes fitting (department 8, row 8 of the shopping list).
//
// The panda companion stands on the left; on the right hang trousers, shoes and a T-shirt, each as a
// fitting and an oversized piece. The list asks for one kind. A piece dragged (or tapped) onto the
// character is tried on: an oversized one is lost (too big), a fitting one of another kind is rejected
// (too small), and the fitting piece of the listed kind completes the department, which pops back to the
// hub with isBackToLevel 8.
//
// Sections of the source: building, the side panel, touches, trying on, the character, completion.

#include "DepartmentFrame.h"

#include "cw/cw.h"

#include <array>
#include <string>
#include <vector>

class ParticleSetup;

class Phase_8 : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<Phase_8> create();
    bool init() override;

    // --- building ---
    void Background_Create();
    void Left_Panel_Create();
    void ClothCreate();
    void Create_Json();

    // --- the side panel ---
    void Create_Scroll() { Frame.Create_Scroll(); }
    void Scroll_In() { Frame.Scroll_In(); }
    void Scroll_Action(cw::MenuItem* item);
    void Scroll_To_First() { Frame.Scroll_To_First(); }
    void Enable_Scroll() { Frame.Enable_Scroll(); }
    void Disable_Scroll() { Frame.Disable_Scroll(); }
    void Common_Panel_Zoom() { Frame.Common_Panel_Zoom(); }

    // --- touches ---
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    void TouchOn() { Frame.TouchOn(); }
    void TouchOff() { Frame.TouchOff(); }

    // --- trying on ---
    // All six pieces home: actions stopped, opacity 255, home position, z-order 3.
    void ClothSetpos();
    // Body target for the kind of the selected piece (fitting first).
    void ClothRunAction();
    // A fitting piece put on the character.
    void Check_Complete();
    // An oversized piece put on the character.
    void Big_ClothAction();
    // The reactions of kind 0..2 (the piece being tried on).
    void Small_Cloth_Animation(int kind);
    void Big_Cloth_Animation(int kind);
    void Small_GetAnimationDuration(int kind);
    void Lose_GetAnimationDuration(int kind);
    void SmallClothValueReset();
    void BigClothValueReset();

    // --- the character and the hint ---
    void Idle_Animation_Call();
    void Idle_Animation();
    void ObjectZoomInOut();

    // --- vocals ---
    void playVocal();
    void EntryVocal();
    void TapSound();
    void PutSound();

    // --- completion and leaving ---
    void Level_Complete();
    void Navigate() { Frame.Navigate(); }
    void Enable_KeyBack() { Frame.Enable_KeyBack(); }
    void Disable_KeyBack() { Frame.Disable_KeyBack(); }
    void onKeyBack() override { Frame.On_Key_Back(); }
    void method_level() { Frame.method_level(); }

    // Side panel, home button, back key, touch switch, vocals and the return to the hub.
    DepartmentFrame Frame;

    // --- layout (design units) ---
    static constexpr int kKinds = 3;
    static const std::array<cw::Vec2, kKinds> kSmallHome;
    static const std::array<cw::Vec2, kKinds> kBigHome;
    static const std::array<cw::Vec2, kKinds> kBodyTarget;
    // Body areas (left, bottom, width, height) for fitting and oversized pieces.
    static constexpr cw::Rect kSmallBody{10, 50, 500, 300};
    static constexpr cw::Rect kBigBody{10, 50, 500, 400};
    // playVocal's table, index 1..11.
    static const std::vector<std::string> kVocals;
    static std::string SmallPicture(int kind);
    static std::string BigPicture(int kind);

    // --- state ---
    int WhichPanel1 = 0; // listed kind 0..2 (-1 with nothing listed)
    int Total_Item = 0;  // 1 when the list holds a clothes entry
    int Selected_Small = -1;
    int Selected_Big = -1;
    bool Is_Moved = false;
    cw::Vec2 Drop_Position;
    cw::Vec2 Body_Target;
    float Animation_Duration = 0;

    std::array<cw::Sprite*, kKinds> Small{};
    std::array<cw::Sprite*, kKinds> Big{};
    std::array<cw::Sprite*, 4> Hangers{};
    cw::Sprite* Background = nullptr;
    cw::Sprite* Item_Name_Timer = nullptr;
    cw::SkeletonNode* Panda = nullptr;

  private:
    void putOn(cw::Sprite* piece, bool fitting);

    float axisX_ = 1, axisY_ = 1, uniform_ = 1;
};
