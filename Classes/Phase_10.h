#pragma once
// The makeup table (department 10, row 10 of the shopping list).
//
// A cat sits at a dressing table. The list names one makeup item: blush, eye shadow, lipstick or a
// necklace (tool t = column - 1). Tapping a tool on the right panel fans its four colour swatches out;
// tapping a swatch puts the brush, lipstick or necklace under the finger; lifting the finger anywhere
// puts it on the cat by a fixed animation and the cat shows the colour. The listed tool, in any colour,
// is right and completes the department (isBackToLevel 10); any other tool is wrong: the cat laughs, a
// try-again vocal plays, the swatches fold back and the makeup goes 1.5 s later.
//
// The listed tool is marked by its picture carrying the tag of the own entry's right sign (1000).
//
// Sections of the source: building, the side panel and hints, the cat, touches, using an item,
// judging, completion.

#include "DepartmentFrame.h"

#include "cw/cw.h"
#include "cw/skeleton/SkeletonNode.h"

#include <array>
#include <string>

class ParticleSetup;

class Phase_10 : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<Phase_10> create();
    bool init() override;

    // --- building ---
    void Create_Background();
    void Right_Panel_Create();
    void Create_Character();
    void Create_json();
    void Left_Panel_Create();
    void Create_Scroll();
    void Scroll_In() { Frame.Scroll_In(); }

    // --- the side panel and hints ---
    void Scroll_Action(cw::MenuItem* item);
    void Scroll_To_First() { Frame.Scroll_To_First(); }
    void Enable_Scroll() { Frame.Enable_Scroll(); }
    void Disable_Scroll() { Frame.Disable_Scroll(); }
    void Common_Panel_Zoom() { Frame.Common_Panel_Zoom(); }
    // The listed tool pulses while it has not been used (every 2.5 s).
    void ObjectZoom();

    // --- vocals ---
    void EntryVocal();
    void ItemName();
    void Appreciation();
    void TapSound() { Frame.TapSound(); }
    // Has no sound (its file name is empty).
    void PutSound() {}

    // --- the cat ---
    void Random_AnimationCall();
    void Random_Animation();
    void Show_LeftSlots();
    void Show_RightSlots();
    void ShowNecklace();
    void ChangeLipstickColor();
    void Hide_Slots();
    void HideLeftSideBlush();
    void HideRightSideBlush();
    void HideLeftSideEyeShadow();
    void HideRightSideEyeShadow();
    void HideNecklace();

    // --- touches ---
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    void TouchOn() { Frame.TouchOn(); }
    void TextureChangeOnTap();
    void Show_Brush();

    // --- using an item, judging, completion ---
    void BrushLipstickApply();
    void RubSound();
    void RubSoundStop();
    void SubPanelHide();
    void Show_Particle();
    void Level_Complete();
    void ReplaceScene() { Frame.Navigate(); }
    void Enable_KeyBack() { Frame.Enable_KeyBack(); }
    void onKeyBack() override { Frame.On_Key_Back(); }
    void method_level() { Frame.method_level(); }

    // Side panel, home button, back key, touch switch, vocals and the return to the hub.
    DepartmentFrame Frame;

    // --- layout ---
    static constexpr int kTools = 4;
    static constexpr int kColours = 4;
    static constexpr int kRightTag = 1000;
    static const std::array<cw::Vec2, kTools> kToolPlaces;
    static const std::array<cw::Vec2, kColours> kSwatchPlaces;
    static constexpr cw::Vec2 kNecklacePlace{445, 91};
    // Spoken name of tool t ("" outside 0..3).
    static std::string ToolName(int tool);
    // Cat slot names: blush and eye shadow by side (0 left, 1 right) and colour; necklace by colour.
    static std::string BlushSlot(int side, int colour);
    static std::string EyeShadowSlot(int side, int colour);
    static std::string NecklaceSlot(int colour);
    static std::string LipstickAnimation(int colour);

    // --- state ---
    int Total_Item = 0;  // 1 when the list holds a makeup item
    int WhichPanel1 = 0; // the listed tool 0..3 (-1: none)
    int Chosen_Tool = 0; // the tool tapped last
    int Open_Tool = -1;  // the tool whose swatches are out (-1: none)
    int Chosen_Colour = -1;
    bool Is_Dragging = false;
    int Rub_Id = 0;

    // --- read by tests and the self-playing mode ---
    cw::Sprite* background() const { return background_; }
    cw::SkeletonNode* cat() const { return cat_; }
    cw::Layer* toolPanel() const { return toolPanel_; }
    cw::Sprite* tool(int t) const { return tools_[t]; }
    cw::Sprite* swatch(int c) const { return swatches_[c]; }
    cw::Sprite* brush() const { return brush_; }
    cw::Sprite* lipstick() const { return lipstick_; }
    cw::Sprite* necklace() const { return necklace_; }
    cw::Sprite* wrongIcon() const { return wrongIcon_; }

  private:
    void stopIdleCycle();
    cw::Sprite* carried() const;
    void applyBrush();
    void applyLipstick();
    void applyNecklace();
    void judgedWrong();

    cw::Sprite* background_ = nullptr;
    cw::SkeletonNode* cat_ = nullptr;
    cw::Layer* toolPanel_ = nullptr;
    std::array<cw::Sprite*, kTools> tools_{};
    std::array<cw::Sprite*, kColours> swatches_{};
    cw::Sprite* brush_ = nullptr;
    cw::Sprite* lipstick_ = nullptr;
    cw::Sprite* necklace_ = nullptr;
    cw::Sprite* wrongIcon_ = nullptr;
    bool completing_ = false;
};
