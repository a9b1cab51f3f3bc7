#pragma once
// The cake counter (department 4, row 4 of the shopping list).
//
// A squirrel baker stands at the counter. The child builds the listed cake in five stages from a panel
// of four choices that slides in from the right: the cake, its base, its toppings (only the listed
// cake's pieces are accepted), then a wrapper and a ribbon chosen freely (kept in Global_Wraper and
// Global_Ribbon for the hub's packet and the cash counter). When the ribbon is on, the wrapped cake
// flies into its entry on the side panel and the scene pops back to the hub with isBackToLevel 4.
//
// Sections of the source: building, the squirrel, the right panel, touches and judging, completion.

#include "DepartmentFrame.h"

#include "cw/cw.h"

#include <array>
#include <string>

class ParticleSetup;

class Phase_4 : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<Phase_4> create();
    bool init() override;

    // --- building ---
    void Background_Create();
    void Create_Json();
    void Right_Panel_Create();
    void Left_Panel_Create();
    void Cake_Create();
    void Create_Scroll() { Frame.Create_Scroll(); }
    void Scroll_In() { Frame.Scroll_In(); }
    void Scroll_Action(cw::MenuItem* item) { Frame.Scroll_Action(item); }
    void Scroll_To_First() { Frame.Scroll_To_First(); }
    void Enable_Scroll() { Frame.Enable_Scroll(); }
    void Disable_Scroll() { Frame.Disable_Scroll(); }

    // --- the squirrel ---
    void EntryVocal();
    void Random_Anim_Call();
    void Random_Animation();
    void Happy_Animation();

    // --- the right panel and the cake ---
    void PanelIn();
    void PanelOut();
    void ChangeTexture();
    void Check_Cake();
    void Hide_Cake();
    void SmokeAnimation();
    void playVocal();
    void PutSound();
    void TapSound() { Frame.TapSound(); }

    // --- touches ---
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    void TouchOn() { Frame.TouchOn(); }
    void TouchOff() { Frame.TouchOff(); }

    // --- completion and leaving ---
    void level_Complete();
    void ToolParticle();
    void Navigate() { Frame.Navigate(); }
    void Enable_KeyBack() { Frame.Enable_KeyBack(); }
    void onKeyBack() override { Frame.On_Key_Back(); }
    void method_level() { Frame.method_level(); }

    // Side panel, home button, back key, touch switch, vocals and the return to the hub.
    DepartmentFrame Frame;

    // --- state read by tests ---
    enum Stage { CakeStage = 0, BaseStage, ToppingStage, WrapperStage, RibbonStage, DoneStage };
    static constexpr int kItems = 4;
    static constexpr int kStages = 5;
    static constexpr cw::Vec2 kPanelIn{0, 0};
    static constexpr cw::Vec2 kPanelOut{1300, 1};
    static const std::array<cw::Vec2, kItems> kItemPoints;
    static const std::array<cw::Vec2, kStages> kStagePoints;

    int stage() const { return stage_; }
    int listedCake() const { return listedCake_; }
    int chosenItem() const { return chosenItem_; }
    cw::SkeletonNode* squirrel() const { return squirrel_; }
    cw::Layer* rightPanel() const { return rightPanel_; }
    cw::Sprite* item(int i) const { return items_[i]; }
    cw::Sprite* counterLayer(int s) const { return counter_[s]; }
    cw::Sprite* flyingCopy(int s) const { return flying_[s]; }
    cw::Sprite* smoke() const { return smoke_; }
    cw::Sprite* wrongIcon() const { return wrongIcon_; }
    cw::Sprite* rightSign() const { return rightSign_; }
    // Whether the panel's items take a tap now (the panel at rest on screen, no choice in flight).
    bool panelTakesTaps() const;

    static std::string ItemPicture(int stage, int item);
    static std::string UsedPicture(int stage, int item);

  private:
    void chooseItem(int i);

    int listedCake_ = 0;
    int stage_ = CakeStage;
    int chosenItem_ = 0;
    // Set from the tap that chose an item until the piece is judged: a stage takes one choice.
    bool choiceInFlight_ = false;

    cw::Sprite* background_ = nullptr;
    cw::Sprite* roof_ = nullptr;
    cw::Sprite* shelves_ = nullptr;
    cw::Sprite* cakeButton_ = nullptr;
    cw::SkeletonNode* squirrel_ = nullptr;
    cw::Layer* rightPanel_ = nullptr;
    cw::Sprite* panelPicture_ = nullptr;
    std::array<cw::Sprite*, kItems> items_{};
    std::array<cw::Sprite*, kStages> counter_{};
    std::array<cw::Sprite*, kStages> flying_{};
    cw::Sprite* smoke_ = nullptr;
    cw::Sprite* wrongIcon_ = nullptr;
    cw::Sprite* rightSign_ = nullptr;
    ParticleSetup* particles_ = nullptr;     // counter bursts and the completion shower
    ParticleSetup* signParticles_ = nullptr; // the burst on the right sign
};
