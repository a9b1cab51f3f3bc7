#pragma once
// Small helpers several scenes share: the tap cue, sound-effect shortcuts, the hit test for nodes
// anchored at the middle of their bottom edge, the round-fade (iris) scene transition, sprite placing,
// printf-style text and random fractions.

#include "cw/director/Transition.h"
#include "cw/scene/Node.h"
#include "cw/scene/Sprite.h"

#include <cstdint>
#include <string>

// Plays "Other button.mp3" once.
void TapSound();

// Sound effects through the director's audio (silent when the effects volume is 0). Ids start at 1;
// PlayEffect returns 0 when there is no director.
int PlayEffect(const std::string& file, bool loop = false);
void StopEffect(int id);
void StopAllEffects();

// Whether `point` (in `space`'s coordinates) lies on `node`, edges included. A direct child of `space`
// is tested with its bounding box; any other node is taken as anchored at the middle of its bottom
// edge with its unscaled content size (scale and rotation ignored).
bool isObjectIntersect_WithAnchor(cw::Vec2 point, cw::Node* node, cw::Node* space);

// Iris wipe: a full-screen picture ("RoundFade_Wipe.png") centred at scale 17 shrinks to 1 in half the
// duration, the scenes swap, and it grows back to 17 in the other half. Hand it to replaceScene.
class TransitionRoundFade : public cw::TransitionScene {
  public:
    static cw::RefPtr<TransitionRoundFade> create(float duration, cw::RefPtr<cw::Scene> in);
    const char* typeName() const override { return "TransitionRoundFade"; }
    void onExit() override;
    // The wipe picture while the transition runs (null before it starts and after it ends).
    cw::Sprite* wipe() const { return wipe_.get(); }

  protected:
    void onTransitionStart() override;

  private:
    cw::RefPtr<cw::Sprite> wipe_;
};

// The middle of the 1024 x 768 design area, where the full-screen pictures stand.
inline constexpr cw::Vec2 kScreenCentre{512, 384};

// A sprite of picture `file` at `position`, scaled by `scale`, added to `parent` at `z`. Returns the
// sprite, which `parent` keeps alive; scenes hold it as a plain pointer as they do any child.
cw::Sprite* AddSprite(cw::Node* parent, const std::string& file, cw::Vec2 position, int z = 0,
                      float scale = 1.0f);

// printf-style text ("Ph2_Fruits_%d_1.png"), of any length.
std::string formatText(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// A 32-bit draw as a fraction: RandomUnit is draw / (2^32 - 1), in 0..1 with both ends reached;
// RandomFraction is draw / 2^32, in [0, 1). Each place uses the one its behaviour is written with.
constexpr double UnitOf(uint32_t draw) {
    return double(draw) / 4294967295.0;
}
constexpr double FractionOf(uint32_t draw) {
    return double(draw) / 4294967296.0;
}
// scale * draw / (2^32 - 1) rounded once, as a formula written that way is (scale * UnitOf(draw) rounds
// twice and can differ from it in the last bit).
constexpr double ScaledUnitOf(double scale, uint32_t draw) {
    return scale * double(draw) / 4294967295.0;
}
// The same of a fresh arc4random() draw.
double RandomUnit();
double RandomUnit(double scale);
double RandomFraction();
