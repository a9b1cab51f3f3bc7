// The celebration layer: bursts after a delay, one pending burst per layer.

#include "helpers/GameTestHelpers.h"

#include "GameGlobals.h"
#include "ParticleSetup.h"

#include "cw/particles/ParticleSystem.h"

namespace {

// Runs one ParticleSetup layer in a live scene and reads back the particle systems it adds as
// children. A test gets the layer from SetUpLayer, asks for a burst with ResetParticle, steps the
// harness clock, then checks Systems and the play count of the burst sound. The raw layer pointer
// stays usable because the scene holds the layer as a child. The final test skips SetUpLayer and
// looks at the global layer pointers instead.
class Particles : public cwtest::GameTest {
  protected:
    ParticleSetup* SetUpLayer() {
        StartHarness();
        auto scene = cw::Scene::create();
        auto layer = ParticleSetup::create();
        ParticleSetup* p = layer.get();
        scene->addChild(layer, 100);
        h().run(scene);
        h().stepFrames(1);
        return p;
    }
    // Keeps the order of the children, so with two bursts the older one is expected at index 0.
    std::vector<cw::ParticleSystem*> Systems(ParticleSetup* layer) {
        std::vector<cw::ParticleSystem*> out;
        for (const auto& child : layer->getChildren())
            if (auto* ps = dynamic_cast<cw::ParticleSystem*>(child.get())) out.push_back(ps);
        return out;
    }
};

TEST_F(Particles, SmallBurstAppearsAtItsPointAfterTheDelay) {
    ParticleSetup* layer = SetUpLayer();
    EXPECT_TRUE(layer->isTouchEnabled());
    layer->ResetParticle(false, {564, 314}, 0.2f);
    // 0.15 s is short of the 0.2 s delay; the 0.1 s step below brings the sum to 0.25 s and past
    // it.
    h().stepSeconds(0.15);
    EXPECT_TRUE(Systems(layer).empty());
    EXPECT_EQ(PlayCount("PARTICLE 1.mp3"), 0);
    h().stepSeconds(0.1);
    auto systems = Systems(layer);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->fileName(), "eventPartical1.plist");
    EXPECT_EQ(systems[0]->getPosition(), cw::Vec2(564, 314));
    EXPECT_EQ(systems[0]->getLocalZOrder(), 10000);
    EXPECT_FLOAT_EQ(systems[0]->getScale(), 1.0f);
    EXPECT_EQ(PlayCount("PARTICLE 1.mp3"), 1);
}

TEST_F(Particles, CompletionShowerFallsFromTheTopCentreOnTheNextFrame) {
    ParticleSetup* layer = SetUpLayer();
    layer->ResetParticle(true, {10000, 10000}, 0);
    h().stepFrames(1);
    auto systems = Systems(layer);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->fileName(), "PhaseCompleteParticle.plist");
    EXPECT_EQ(systems[0]->getPosition(), cw::Vec2(512, 768));
    EXPECT_EQ(systems[0]->getLocalZOrder(), 9990);
    EXPECT_EQ(PlayCount("PARTICLE 1.mp3"), 1);
}

TEST_F(Particles, ALaterCallWhileOneIsPendingReplacesIt) {
    ParticleSetup* layer = SetUpLayer();
    layer->ResetParticle(false, {300, 300}, 0.3f);
    h().stepFrames(2);
    layer->ResetParticle(true, {10000, 10000}, 0.3f);
    // Long enough for both 0.3 s delays, so a first request that had survived would show up as a
    // second system.
    h().stepSeconds(1.0);
    auto systems = Systems(layer);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->fileName(), "PhaseCompleteParticle.plist");
    EXPECT_EQ(PlayCount("PARTICLE 1.mp3"), 1);
}

TEST_F(Particles, ACallAfterTheBurstAddsAnotherAndKeepsTheFirst) {
    ParticleSetup* layer = SetUpLayer();
    layer->ResetParticle(false, {100, 100}, 0);
    h().stepFrames(2);
    layer->ResetParticle(false, {200, 200}, 0);
    h().stepFrames(2);
    auto systems = Systems(layer);
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[0]->getPosition(), cw::Vec2(100, 100));
    EXPECT_EQ(systems[1]->getPosition(), cw::Vec2(200, 200));
    EXPECT_EQ(PlayCount("PARTICLE 1.mp3"), 2);
}

TEST_F(Particles, AGlobalPointingAtAFreedLayerIsCleared) {
    StartHarness();
    {
        // This is the sole owning reference; the globals take raw pointers, so the closing brace
        // frees the layer while they still name it.
        auto layer = ParticleSetup::create();
        Prtcl_Main = layer.get();
        P8_Prtcl[2] = layer.get();
    }
    EXPECT_EQ(Prtcl_Main, nullptr);
    EXPECT_EQ(P8_Prtcl[2], nullptr);
}

} // namespace
