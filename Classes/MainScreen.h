#pragma once
// The title scene: the supermarket front under a drifting sky, the doors that open and the panda family
// walking out, the bobbing title with its voice, the language button and the settings row (music,
// sound effects, share). Tapping the family leads into the supermarket.

#include "KeptActions.h"
#include "ParentalGate.h"

#include "cw/scene/Layer.h"
#include "cw/scene/Menu.h"
#include "cw/scene/Sprite.h"
#include "cw/skeleton/SkeletonNode.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class MainScreen : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<MainScreen> create();
    bool init() override;

    // --- build steps ---
    void create_SettingPanel();

    // --- touch and keys ---
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    void onKeyBack() override;
    // Settings row callback: gear 1000, music 1002, sound 1003, share 1004.
    void ActionOnSettingPanel(cw::MenuItem* item);

    // --- scheduled steps ---
    void SetTouchOffWithDuration(float duration);
    void setTouchON();
    void Enable_KeyBack();
    void LoadQiv();
    void StartSound();
    void Dooraction();
    void CharacterAnimation(cw::SkeletonNode* skeleton);
    void Cloud_Animation();
    void EnabledPanel();

    // --- share (behind the grown-up's gate) ---
    void OpenParentalGate();
    void Share();

    // --- completion ---
    void Navigate();

    // Read by tests and dumps.
    cw::Sprite* title() const { return Title_Sprite; }
    cw::Sprite* titleExtra() const { return Title_Extra; }
    cw::Sprite* languageButton() const { return Language_Button; }
    cw::SkeletonNode* panda() const { return Panda; }
    cw::SkeletonNode* companion() const { return Companion; }
    bool familyReady() const { return isFamilyReady; }
    bool rowOpen() const { return isPanelOpen; }
    int cloudCounter() const { return Cloud_Counter; }
    // The grown-up's gate while it is on screen (it leaves one frame after it closes).
    ParentalGate* parentalGate() const { return gateShowing() ? Parental_Gate.get() : nullptr; }

  private:
    // A cloud of the sky, kept with its crossing and sent across again once it has gone.
    struct Cloud {
        cw::RefPtr<cw::Sprite> sprite;
        cw::RefPtr<cw::Sequence> crossing;
    };
    void PlayButtonSound();
    static Cloud Make_Cloud(int picture);
    void Create_Clouds();
    Cloud& FreeCloud(int picture);
    void SaveScreenshot();
    bool gateShowing() const { return Parental_Gate && Parental_Gate->getParent() == this; }

    cw::Sprite* Title_Sprite = nullptr;
    cw::Sprite* Title_Extra = nullptr; // "cartwhistle.png", English only
    cw::Sprite* Gate_Left = nullptr;
    cw::Sprite* Gate_Right = nullptr;
    cw::Sprite* Language_Button = nullptr;
    cw::SkeletonNode* Panda = nullptr;
    cw::SkeletonNode* Companion = nullptr;
    bool isFamilyReady = false;
    // The wait before each member's next random idle (Panda, Companion), built once.
    std::array<std::unique_ptr<KeptDelayedAction>, 2> Next_Idle;
    int Cloud_Counter = 0;
    std::array<std::vector<Cloud>, 2> Cloud_Pool; // per picture, see kCloudPictures
    cw::Menu* Setting_Menu = nullptr;
    cw::MenuItemImage* Setting_Gear = nullptr;
    cw::MenuItemImage* Setting_Music = nullptr;
    cw::MenuItemImage* Setting_Sound = nullptr;
    cw::MenuItemImage* Setting_Share = nullptr;
    bool isPanelOpen = false;
    int Button_Sound_ID = 0;
    cw::RefPtr<ParentalGate> Parental_Gate;
    cw::Vec2 touchPoint_;
};
