#pragma once
// The aquarium (department 9, row 9 of the shopping list).
//
// The list holds one bag of fish; the department draws its own order of one to three creatures and
// shows them in its side panel. Six creatures (tags 1..6: four fish, a sea horse, an octopus) roam the
// tank with a crab (tag 7) walking on the sand. The child drags a net through the water; on release
// every creature under the net's mouth is scooped up: a wanted one flies into its panel entry, anything
// else wriggles free with a try-again vocal. When every ordered creature is caught the row is marked
// and the scene pops back to the hub with isBackToLevel 9.
//
// A creature's opacity is its state: 255 roaming, 254 during the dash act, 250 caught for good.
//
// Sections of the source: building, the side panel, roaming and idle acts, touches and catching,
// completion.

#include "DepartmentFrame.h"

#include "cw/cw.h"
#include "cw/particles/ParticleSystem.h"
#include "cw/skeleton/SkeletonNode.h"

#include <array>
#include <string>

class ParticleSetup;

class AquariumView : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<AquariumView> create();
    bool init() override;

    // --- the side panel ---
    void Create_Scroll();
    void Scroll_In() { Frame.Scroll_In(); }
    void Scroll_Action(cw::MenuItem* item);
    void Enable_Scroll() { Frame.Enable_Scroll(); }
    void Disable_Scroll() { Frame.Disable_Scroll(); }
    // Pulses every entry button still at opacity 255 (ordered and not caught).
    void Common_Panel_Zoom();

    // --- roaming and idle acts (index = creature tag) ---
    void FishRun(int index);
    void FishAcivity(int index);
    void resume(int index);
    void FishRun1() { FishRun(1); }
    void FishRun2() { FishRun(2); }
    void FishRun3() { FishRun(3); }
    void FishRun4() { FishRun(4); }
    void FishRun5() { FishRun(5); }
    void FishRun6() { FishRun(6); }
    void FishAcivity1() { FishAcivity(1); }
    void FishAcivity2() { FishAcivity(2); }
    void FishAcivity3() { FishAcivity(3); }
    void FishAcivity4() { FishAcivity(4); }
    void FishAcivity5() { FishAcivity(5); }
    void FishAcivity6() { FishAcivity(6); }
    void resume1() { resume(1); }
    void resume3() { resume(3); }
    void resume4() { resume(4); }
    void resume5() { resume(5); }
    void resume6() { resume(6); }
    // Every creature blinks, while creature 4 roams.
    void EB();
    void RunCrab();
    // Starts the octopus's ink particles.
    void smokeReset();

    // --- touches ---
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    void setTouchON();
    // Touch off now and on again after `seconds`.
    void SetTouchOffWithDuration(float seconds);

    // --- completion and leaving ---
    void PhaseComplete();
    void Transition();
    void Enable_KeyBack() { Frame.Enable_KeyBack(); }
    void onKeyBack() override { Frame.On_Key_Back(); }
    void method_level() { Frame.method_level(); }

    // Home button, back key, touch switch and the return to the hub; the panel is this scene's own.
    DepartmentFrame Frame;

    // --- layout ---
    static constexpr int kCreatures = 6;
    static constexpr int kCrabTag = 7;
    static constexpr int kEntries = 3;
    static const std::array<const char*, kCreatures + 1> kNames; // by tag, [0] unused
    static const std::array<cw::Vec2, kCreatures + 1> kStarts;   // by tag
    static constexpr cw::Vec2 kSlots[kEntries] = {{66, 357}, {65, 243}, {66, 131}};
    static constexpr cw::Vec2 kFlyTo[kEntries] = {{47, 350}, {47, 250}, {47, 125}};
    static constexpr cw::Vec2 kNetStart{819, 164};
    // The net's mouth, relative to the net (where the finger is).
    static constexpr cw::Vec2 kMouthOffset{-50, 30};
    // Spoken name of a creature (panel taps).
    static std::string CreatureName(int index);

    // --- state (names as the other departments use them) ---
    int Fish_To_Catch = 0;                             // 1..3
    int WhichItem = 0, WhichItem1 = 0, WhichItem2 = 0; // creature tags of entries 0..2 (0: none)
    int Fish_Caught = 0;
    bool Net_Used = false;

    // --- read by tests and the self-playing mode ---
    cw::SkeletonNode* creature(int index) const { return creatures_[index]; }
    cw::SkeletonNode* crab() const { return crab_; }
    cw::Sprite* net() const { return net_; }
    cw::Sprite* mouth() const { return mouth_; }
    cw::Sprite* background() const { return background_; }
    cw::ParticleSystem* sparkle(int entry) const { return sparkles_[entry]; }
    cw::ParticleSystem* netParticle() const { return netParticle_; }
    ParticleSetup* particles() const { return particles_; }
    int ambientId() const { return ambientId_; }
    int order(int entry) const { return entry == 0 ? WhichItem : entry == 1 ? WhichItem1 : WhichItem2; }
    cw::Vec2 lastTarget(int index) const { return targets_[index]; }

  private:
    void createDecorations();
    void createCreatures();
    void createNetAndInk();
    void playNetRelease(cw::Vec2 at);
    void placeNet(cw::Vec2 at);
    void scoop(cw::SkeletonNode* node, int index, cw::Vec2 at);
    void caughtRight(cw::SkeletonNode* node, int entry);
    void caughtWrong(cw::SkeletonNode* node, int index, cw::Vec2 at);
    void netCrab(cw::Vec2 at);
    void sayWrong();
    void faceTowards(cw::SkeletonNode* node, int index, cw::Vec2 target);
    void stopRoaming(cw::SkeletonNode* node);

    std::array<cw::SkeletonNode*, kCreatures + 1> creatures_{};
    std::array<cw::Vec2, kCreatures + 1> targets_{};
    std::array<int, kCreatures + 1> savedZ_{};
    cw::SkeletonNode* crab_ = nullptr;
    int crabZ_ = 4;
    cw::Sprite* background_ = nullptr;
    cw::Sprite* net_ = nullptr;
    cw::Sprite* mouth_ = nullptr;
    cw::ParticleSystem* netParticle_ = nullptr;
    std::array<cw::Sprite*, 2> ink_{};
    std::array<cw::ParticleSystem*, 2> inkParticles_{};
    std::array<cw::ParticleSystem*, kEntries> sparkles_{};
    ParticleSetup* particles_ = nullptr;
    int ambientId_ = 0;
    // Set when the last ordered creature is caught: touch and the back key stay off from then on.
    bool finishing_ = false;
    bool completed_ = false;
};
