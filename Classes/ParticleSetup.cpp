#include "ParticleSetup.h"

#include "GameGlobals.h"
#include "Toolkit.h"

#include "cw/input/Touch.h"
#include "cw/particles/ParticleSystem.h"

namespace {

// The small burst stands at the asked point, the completion shower falls from the top centre.
constexpr int kBurstZ = 10000;
constexpr cw::Vec2 kShowerPoint{512, 768};
constexpr int kShowerZ = 9990;

} // namespace

cw::RefPtr<ParticleSetup> ParticleSetup::create() {
    return cw::createNode<ParticleSetup>();
}

bool ParticleSetup::init() {
    if (!cw::Layer::init()) return false;
    setClassName("ParticleSetup");
    setTouchEnabled(true);
    return true;
}

void ParticleSetup::ResetParticle(bool kind, cw::Vec2 point, float delay) {
    kind_ = kind;
    point_ = point;
    // One pending burst per layer: a new call replaces the pending one.
    scheduleOnce([this](float) { ResetTimer(); }, delay, "ResetTimer");
}

void ParticleSetup::ResetTimer() {
    PlayEffect("PARTICLE 1.mp3");
    if (!kind_) {
        auto burst = cw::ParticleSystem::create("eventPartical1.plist");
        burst->setPosition(point_);
        burst->setScale(1.0f);
        addChild(burst, kBurstZ);
    } else {
        auto shower = cw::ParticleSystem::create("PhaseCompleteParticle.plist");
        shower->setPosition(kShowerPoint);
        shower->setScale(1.0f);
        addChild(shower, kShowerZ);
    }
}

bool ParticleSetup::onTouchBegan(const cw::Touch& touch) {
    touchPoint_ = convertToNodeSpace(touch.location);
    return true;
}

void ParticleSetup::onTouchMoved(const cw::Touch& touch) {
    touchPoint_ = convertToNodeSpace(touch.location);
}
void ParticleSetup::onTouchEnded(const cw::Touch& touch) {
    touchPoint_ = convertToNodeSpace(touch.location);
}

ParticleSetup::~ParticleSetup() {
    // The scene-instance globals outlive their scenes; never leave one pointing at a freed layer.
    auto clear = [this](ParticleSetup*& global) {
        if (global == this) global = nullptr;
    };
    clear(Prtcl_Main);
    clear(P4_Prtcl);
    clear(P5_Prtcl);
    clear(part1);
    for (auto& p : P8_Prtcl)
        clear(p);
    for (auto& p : P10_Prtcl)
        clear(p);
}
