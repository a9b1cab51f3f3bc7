// The loading overlay: hidden until shown, shown for 3.0 s, its drifting clouds and its back key.

#include "helpers/GameTestHelpers.h"

#include "Loading_Screen.h"

#include "cw/input/Touch.h"

namespace {

// A scene layer that counts the touches it sees.
class CountingLayer : public cw::Layer {
  public:
    // Counts each began touch that gets as far as this layer, so a test can tell whether the
    // overlay above it let the touch through.
    bool onTouchBegan(const cw::Touch&) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// The overlay hangs under a touch-counting layer, so a touch it lets pass shows up in counting_.
class LoadingOverlay : public cwtest::GameTest {
  protected:
    // The harness has to run before a node is made. The raw pointer returned outlives the local
    // handle, so it is good only while the scene tree keeps the overlay.
    Loading_Screen* SetUpScene() {
        StartHarness();
        auto scene = cw::Scene::create();
        auto back = cw::createNode<CountingLayer>();
        back->setTouchEnabled(true);
        counting_ = back.get();
        scene->addChild(back);
        auto overlay = Loading_Screen::create();
        Loading_Screen* o = overlay.get();
        back->addChild(overlay, 1000);
        h().run(scene);
        h().stepFrames(1);
        return o;
    }
    std::vector<cw::Node*> Clouds() { return h().findByPicture("Loading_cloud.png"); }
    CountingLayer* counting_ = nullptr;
};

// Hidden here means a container scaled to 0, so the scale is what the tests read. Five idle
// seconds, longer than the 3.0 s of a showing, prove that it does not come up unasked.
TEST_F(LoadingOverlay, BuiltButNeverShownItIsInvisibleAndTakesNoTouch) {
    Loading_Screen* overlay = SetUpScene();
    EXPECT_FLOAT_EQ(overlay->container()->getScale(), 0.0f);
    ASSERT_EQ(HostCalls("sendScreen").size(), 1u);
    EXPECT_EQ(HostCalls("sendScreen")[0].arg, "Cartwhistle_Loading_Screen");
    h().tap({512, 384});
    EXPECT_EQ(counting_->touches, 1);
    h().stepSeconds(5);
    EXPECT_FLOAT_EQ(overlay->container()->getScale(), 0.0f);
}

TEST_F(LoadingOverlay, ShownItCoversTheDesignAreaForThreeSeconds) {
    Loading_Screen* overlay = SetUpScene();
    overlay->Show_LoadingScreen();
    EXPECT_FLOAT_EQ(overlay->container()->getScale(), 1.0f);
    auto backgrounds = h().findByPicture("Loading_bg.png");
    ASSERT_EQ(backgrounds.size(), 1u);
    // The background has to enclose the whole design area, 0 to 1024 across and 0 to 768 up; being
    // larger is fine.
    const cw::Rect covered = backgrounds[0]->getBoundingBox();
    EXPECT_LE(covered.minX(), 0.0f);
    EXPECT_LE(covered.minY(), 0.0f);
    EXPECT_GE(covered.maxX(), 1024.0f);
    EXPECT_GE(covered.maxY(), 768.0f);

    // 2.95 s plus the later 0.1 s makes 3.05 s, just past the end set by the first call. Had the
    // second call restarted the time, the scale would still be 1 at the last check.
    h().stepSeconds(2.95);
    EXPECT_FLOAT_EQ(overlay->container()->getScale(), 1.0f);
    // Showing again while shown keeps the first end and only speeds up the sign.
    overlay->Show_LoadingScreen();
    EXPECT_EQ(overlay->sign()->getNumberOfRunningActions(), 2u);
    h().stepSeconds(0.1);
    EXPECT_FLOAT_EQ(overlay->container()->getScale(), 0.0f);
    EXPECT_EQ(overlay->sign()->getNumberOfRunningActions(), 2u); // it keeps turning while hidden
}

TEST_F(LoadingOverlay, CloudsFormOneChainWithScalesDrawnInFloatingPoint) {
    StartHarness();
    // Not running yet, so the clouds stand where they were built.
    auto overlay = Loading_Screen::create();
    auto clouds = h().findByPicture("Loading_cloud.png", overlay);
    ASSERT_EQ(clouds.size(), 21u);
    EXPECT_GE(clouds[0]->getPositionX(), 250.0f);
    EXPECT_LE(clouds[0]->getPositionX(), 350.0f);
    EXPECT_GE(clouds[0]->getPositionY(), 100.0f);
    EXPECT_LE(clouds[0]->getPositionY(), 768.0f);
    // Both start outside the allowed 0.65 to 0.95, so the first cloud replaces them.
    float smallest = 10, largest = 0;
    for (size_t k = 0; k < clouds.size(); ++k) {
        if (k > 0) {
            // Neighbours stand 350 apart, so with the first cloud at x = 300 the last of the 21
            // stands at 300 + 20 * 350 = 7300.
            EXPECT_FLOAT_EQ(clouds[k]->getPositionX(), clouds[k - 1]->getPositionX() + 350) << k;
            EXPECT_FLOAT_EQ(clouds[k]->getPositionY(), clouds[0]->getPositionY()) << k;
        }
        EXPECT_EQ(clouds[k]->getNumberOfRunningActions(), 1u);
        smallest = std::min(smallest, clouds[k]->getScale());
        largest = std::max(largest, clouds[k]->getScale());
    }
    EXPECT_GE(smallest, 0.65f);
    EXPECT_LE(largest, 0.95f);
    // Integer division of the random draw would give 0.65 for nearly every cloud.
    EXPECT_GT(largest - smallest, 0.05f);
}

// The same effect is checked after both presses: one a frame after the scene starts, which must
// leave it playing, and one 3.1 s later, which must stop it.
TEST_F(LoadingOverlay, BackKeyStopsEffectsOnceEnabled) {
    SetUpScene();
    auto& audio = h().director().audio();
    const int early = audio.playEffect("Other button.mp3", true);
    h().back();
    EXPECT_TRUE(audio.isEffectPlaying(early));
    h().stepSeconds(3.1);
    h().back();
    EXPECT_FALSE(audio.isEffectPlaying(early));
}

} // namespace
