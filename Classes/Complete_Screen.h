#pragma once
// The reward screen: the end of a shopping day.
//
// The family stands in front of their house; the girl holds up a shield medal on her bone "bone7",
// the medal flies into the coin counter and the day is booked in the saved settings: one coin
// ("Game_Total_Coin"), the next weekday ("Day_Count", 7 wraps to 1) and, when the new coin total is a
// department's threshold, that department earned ("IsLevel_Unlock_%d" 0 -> 1). Then a new hub starts
// the next day. The home button (to the title) and the back key (to a new hub) leave without the
// reward while it is not yet booked.
//
// Sections of the source: building (picture, family), the reward sequence, touches and leaving.

#include "cw/cw.h"

#include <array>
#include <cstdint>
#include <vector>

class SkeletonSprite;

class Complete_Screen : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<Complete_Screen> create();
    bool init() override;

    // --- building ---
    void Background_Create();
    void Create_Json();
    void EntryVocal();
    void Enable_KeyBack();

    // --- the reward sequence ---
    void Show_Medal();
    void Shield_Remove();
    void DigitIncrementMethod();

    // --- touches and leaving ---
    bool onTouchBegan(const cw::Touch& touch) override;
    void onKeyBack() override;
    void TapSound();
    void Navigate();
    void Navigate2();

    // A sway angle of 2..4 degrees from one 32-bit draw, in floating point.
    static float SwayAngle(uint32_t draw);

    // --- read by tests and the self-playing mode ---
    cw::Sprite* homeButton() const { return home_; }
    cw::Sprite* coinPanel() const { return panel_; }
    cw::Label* coinLabel() const { return coinLabel_; }
    cw::SkeletonNode* panda() const { return panda_; }
    cw::SkeletonNode* girl() const { return girl_; }
    SkeletonSprite* heldMedal() const { return heldMedal_; }
    cw::Sprite* looseMedal() const { return looseMedal_; }
    cw::Sprite* flare() const { return flare_; }
    cw::ParticleSystem* flareParticles() const { return flareParticles_; }
    // Trees and flowers with their two sway angles (first, second), in the order they were built.
    struct Sway {
        cw::Sprite* sprite;
        float first, second;
    };
    const std::vector<Sway>& swaying() const { return sway_; }
    bool coinBooked() const { return booked_; }
    bool isLeaving() const { return leaving_; }

  private:
    void addSwaying(const char* picture, cw::Vec2 at, bool positiveFirst);

    cw::Sprite* home_ = nullptr;
    cw::Sprite* panel_ = nullptr;
    cw::Label* coinLabel_ = nullptr;
    cw::SkeletonNode* panda_ = nullptr;
    cw::SkeletonNode* girl_ = nullptr;
    SkeletonSprite* heldMedal_ = nullptr;
    cw::Sprite* looseMedal_ = nullptr;
    cw::Sprite* flare_ = nullptr;
    cw::ParticleSystem* flareParticles_ = nullptr;
    std::vector<Sway> sway_;
    bool booked_ = false;
    // Set once the scene is on its way out (home button, back key, next day): nothing more is booked
    // and no second navigation starts.
    bool leaving_ = false;
};
