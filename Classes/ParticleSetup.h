#pragma once
// Celebration layer: a scene adds one (or more) at a high z-order and asks it for bursts. Each burst
// plays "PARTICLE 1.mp3" and adds one particle system, which stays until the scene goes away.

#include "cw/scene/Layer.h"

class ParticleSetup : public cw::Layer {
  public:
    static cw::RefPtr<ParticleSetup> create();
    bool init() override;
    // Clears any scene-instance global still pointing at this layer.
    ~ParticleSetup() override;

    // Stores kind (false: small burst at `point`; true: completion shower at the top centre, `point`
    // ignored) and schedules ResetTimer once after `delay` seconds. A call while one is pending replaces
    // it: a single burst follows, with the latest values.
    void ResetParticle(bool kind, cw::Vec2 point, float delay);
    void ResetTimer();

    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;

    bool kind() const { return kind_; }
    cw::Vec2 point() const { return point_; }

  private:
    bool kind_ = false;
    cw::Vec2 point_;
    cw::Vec2 touchPoint_;
};
