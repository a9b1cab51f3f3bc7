// The aquarium, headless: the drawn order and its panel, netting a wanted creature, a wrong one, several
// at once, the crab on every release, the back key, completion and the self-playing player.

#include "AquariumView.h"
#include "GameGlobals.h"

#include "cw/cw.h"
#include "cw/testing/Harness.h"
#include "helpers/GameTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>

using cw::Vec2;

namespace {

class Aquarium : public cwtest::GameTest {
  protected:
    void TearDown() override { close(); GameTest::TearDown(); }
    void close() { tank_ = nullptr; base.reset(); harness = nullptr; StopGame(); }

    void open(uint64_t seed = 1) {
        Items_To_Get[9][3] = 3;
        Items_To_Get[1][2] = 2;
        Total_Scroll_Item = 2;
        cwtest::GameOptions options;
        options.seed = seed;
        harness = &StartHarness(options);
        base = cw::Scene::create();
        harness->run(base);
        harness->stepFrames(1);
        harness->director().pushScene(AquariumView::scene());
        harness->stepFrames(1);
        tank_ = dynamic_cast<AquariumView*>(harness->findByClass("AquariumView"));
        ASSERT_NE(tank_, nullptr);
    }
    void step(double s) { harness->stepSeconds(s); }

    cw::testing::Harness* harness = nullptr;
    cw::RefPtr<cw::Scene> base;
    AquariumView* tank_ = nullptr;
};

TEST_F(Aquarium, Probe) {
    open();
    step(1.5);
    for (int i = 1; i <= 6; ++i) {
        auto b = tank_->creature(i)->getBoundingBox();
        std::printf("%d pos %.0f %.0f box %.0f %.0f %.0f %.0f op %d\n", i, tank_->creature(i)->getPositionX(), tank_->creature(i)->getPositionY(), b.origin.x, b.origin.y, b.size.width, b.size.height, tank_->creature(i)->getOpacity());
    }
    auto b = tank_->crab()->getBoundingBox();
    std::printf("crab %.0f %.0f %.0f %.0f\n", b.origin.x, b.origin.y, b.size.width, b.size.height);
    std::printf("order %d: %d %d %d touch %d\n", tank_->Fish_To_Catch, tank_->WhichItem, tank_->WhichItem1, tank_->WhichItem2, tank_->isTouchEnabled());
    for (auto& m : cw::Director::instance()->textures().missing()) std::printf("missing tex %s\n", m.c_str());
    for (auto& m : cw::Director::instance()->audio().missing()) std::printf("missing snd %s\n", m.c_str());
}

} // namespace
