// The cake counter, headless: the five stages with refusals, wrapper and ribbon kept for later scenes,
// the panel taking taps only at rest, one choice per stage, the squirrel's idle queue and completion.

#include "GameGlobals.h"
#include "Phase_4.h"

#include "cw/cw.h"
#include "cw/testing/Harness.h"
#include "helpers/GameTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using cw::Vec2;

namespace {

// The right panel out and in; its four items (in the panel's layer); the counter's stage points.
const cw::Vec2 kPanelOut{1300, 1}, kPanelIn{0, 0};
const cw::Vec2 kItemPlaces[4] = {{945, 530}, {945, 415}, {945, 305}, {945, 180}};
const cw::Vec2 kStagePoints[5] = {{510, 208}, {508, 211}, {509, 211}, {509, 170}, {511, 166}};

std::string itemPicture(int stage, int item) {
    return "Ph3_Panel" + std::to_string(stage) + "_tem" + std::to_string(item) + ".png";
}
std::string usedPicture(int stage, int item) {
    return "Ph3_Panel" + std::to_string(stage) + "_Usedtem" + std::to_string(item) + ".png";
}

class CakeCounter : public cwtest::GameTest {
  protected:
    void TearDown() override {
        cake_ = nullptr;
        base.reset();
        harness = nullptr;
        GameTest::TearDown();
    }

    void open(int cake, uint64_t seed = 3) {
        Items_To_Get[4][cake] = cake;
        Items_To_Get[2][5] = 5;
        Total_Scroll_Item = 2;
        cwtest::GameOptions options;
        options.seed = seed;
        harness = &StartHarness(options);
        base = cw::Scene::create();
        harness->run(base);
        harness->stepFrames(1);
        harness->director().pushScene(Phase_4::scene());
        harness->stepFrames(1);
        cake_ = dynamic_cast<Phase_4*>(harness->findByClass("Phase_4"));
        ASSERT_NE(cake_, nullptr);
    }

    void step(double seconds) { harness->stepSeconds(seconds); }

    // Where item i of the right panel is on screen now.
    Vec2 itemPoint(int i) const {
        return cake_->rightPanel()->convertToWorldSpace(cake_->item(i)->getPosition());
    }

    // Waits until the panel takes taps and touch is on.
    void waitForPanel() {
        for (int f = 0; f < 60 * 8; ++f) {
            if (cake_->panelTakesTaps() && cake_->isTouchEnabled()) return;
            harness->stepFrames(1);
        }
        FAIL() << "the panel never came to rest";
    }

    // Taps item i once the panel is ready and lets the piece be judged.
    void choose(int i, double settle) {
        waitForPanel();
        harness->tap(itemPoint(i));
        step(settle);
    }

    int playedCount(const std::string& file) const {
        int n = 0;
        for (auto& s : harness->sounds())
            if (s.file == file) ++n;
        return n;
    }

    cw::testing::Harness* harness = nullptr;
    cw::RefPtr<cw::Scene> base;
    Phase_4* cake_ = nullptr;
};

} // namespace

TEST_F(CakeCounter, ReadsTheListedCakeAndOpensWithItsPrompts) {
    open(3);
    EXPECT_EQ(cake_->listedCake(), 3);
    EXPECT_EQ(cake_->stage(), Phase_4::CakeStage);
    EXPECT_EQ(cake_->rightPanel()->getPosition(), kPanelOut);
    step(0.3);
    EXPECT_EQ(playedCount("MAKE YOUR OWN CAKE.mp3"), 1);
    step(1.3);
    EXPECT_EQ(playedCount("SELECT YOUR FAVORITE CAKE .mp3"), 1);
    step(0.5);
    EXPECT_EQ(cake_->rightPanel()->getPosition(), kPanelIn);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cake_->item(i)->pictureName(), itemPicture(0, i));
        EXPECT_EQ(cake_->item(i)->getPosition(), kItemPlaces[i]);
    }
}

// Each of the first three stages refuses a wrong piece and then takes the listed cake's piece (the
// same index in every stage); wrapper and ribbon are free and end up in the globals.
struct CakeRun {
    int cake;
    int wrong;
    int wrapper;
    int ribbon;
};
class CakeCounterRuns : public CakeCounter, public ::testing::WithParamInterface<CakeRun> {};

TEST_P(CakeCounterRuns, FiveStagesBuildTheListedCake) {
    const CakeRun run = GetParam();
    open(run.cake);
    const int right = run.cake - 1;

    for (int s = Phase_4::CakeStage; s <= Phase_4::ToppingStage; ++s) {
        choose(run.wrong, 0.7);
        EXPECT_EQ(cake_->stage(), s) << "a wrong piece was taken in stage " << s;
        EXPECT_GT(cake_->wrongIcon()->getScale(), 0.0f);
        EXPECT_FALSE(cake_->counterLayer(s)->isVisible());
        step(2.6); // the squirrel's sad time is over

        choose(right, 0.7);
        ASSERT_EQ(cake_->stage(), s + 1);
        EXPECT_TRUE(cake_->counterLayer(s)->isVisible());
        EXPECT_EQ(cake_->counterLayer(s)->pictureName(), usedPicture(s, right));
        EXPECT_EQ(cake_->counterLayer(s)->getPosition(), kStagePoints[s]);
        EXPECT_EQ(cake_->wrongIcon()->getScale(), 0.0f);
    }
    EXPECT_EQ(playedCount("Squirrel_Sad.mp3"), 3);
    EXPECT_EQ(playedCount("Pur Sparkle.mp3"), 3);

    choose(run.wrapper, 2.0);
    ASSERT_EQ(cake_->stage(), Phase_4::RibbonStage);
    EXPECT_EQ(Global_Wraper, run.wrapper);
    EXPECT_GT(playedCount("Gift Wrap Pack.mp3"), 0);
    EXPECT_EQ(cake_->counterLayer(Phase_4::WrapperStage)->pictureName(),
              usedPicture(Phase_4::WrapperStage, run.wrapper));
    for (int s = Phase_4::CakeStage; s <= Phase_4::ToppingStage; ++s)
        EXPECT_FALSE(cake_->counterLayer(s)->isVisible()) << "the wrapper covers the cake";

    waitForPanel();
    harness->tap(itemPoint(run.ribbon));
    // Flight 0.3 s, smoke 1.3 s, then the last stage is accepted.
    bool touchCameBack = false;
    bool completed = false;
    for (int f = 0; f < 60 * 4; ++f) {
        harness->stepFrames(1);
        if (harness->runningScene() == base.get()) break; // popped: the department is gone
        if (cake_->stage() == Phase_4::DoneStage) completed = true;
        if (completed) {
            touchCameBack |= cake_->isTouchEnabled();
            EXPECT_FALSE(cake_->isKeypadEnabled());
        }
    }
    EXPECT_TRUE(completed);
    EXPECT_FALSE(touchCameBack) << "touch came back after the ribbon";
    EXPECT_EQ(Global_Ribbon, run.ribbon);
    EXPECT_EQ(harness->runningScene(), base.get());
    EXPECT_EQ(isBackToLevel, 4);
    EXPECT_EQ(Items_To_Get[4][run.cake], -1);
    EXPECT_EQ(Items_To_Get[2][5], 5);
    // Every prompt once; nothing asks for a ribbon after it is on.
    EXPECT_EQ(playedCount("CHOOOSE THE NICE RIBBON .mp3"), 1);
    EXPECT_EQ(playedCount("LET'S CHOOSE COLORFUL WRAPPER.mp3"), 1);
    EXPECT_EQ(playedCount("NOW LET'S DESIGN WITH YOUR FAVORITE TOPPINGS .mp3"), 1);
    // Every picture and sound of the visit is in the art pack.
    EXPECT_TRUE(harness->director().textures().missing().empty())
        << harness->director().textures().missing().front();
    EXPECT_TRUE(harness->director().audio().missing().empty())
        << harness->director().audio().missing().front();
}

INSTANTIATE_TEST_SUITE_P(Cakes, CakeCounterRuns,
                         ::testing::Values(CakeRun{1, 3, 0, 3}, CakeRun{2, 0, 3, 1}, CakeRun{3, 1, 2, 2},
                                           CakeRun{4, 2, 1, 0}));

TEST_F(CakeCounter, RightSignGrowsOnTheEntryAtCompletion) {
    open(2);
    for (int s = 0; s < 3; ++s)
        choose(1, 0.7);
    choose(2, 2.0);
    waitForPanel();
    harness->tap(itemPoint(0));
    float sign = 0;
    for (int f = 0; f < 60 * 4; ++f) {
        harness->stepFrames(1);
        if (harness->runningScene() == base.get()) break;
        sign = cake_->rightSign()->getScale();
    }
    EXPECT_NEAR(sign, 0.7f, 0.01f);
}

TEST_F(CakeCounter, SecondRefusalWithinTheSadTimeShowsOnlyTheWrongIcon) {
    open(4);
    choose(0, 0.6);
    ASSERT_EQ(playedCount("Squirrel_Sad.mp3"), 1);
    EXPECT_EQ(cake_->squirrel()->getOpacity(), 254);
    step(0.5);
    choose(1, 0.6); // item 0 is still busy; item 1 is wrong too
    EXPECT_EQ(cake_->stage(), Phase_4::CakeStage);
    EXPECT_GT(cake_->wrongIcon()->getScale(), 0.0f);
    EXPECT_EQ(playedCount("Squirrel_Sad.mp3"), 1);
}

TEST_F(CakeCounter, OneChoicePerStageEvenWithASecondTapDuringTheFlight) {
    open(2);
    waitForPanel();
    harness->tap(itemPoint(0)); // wrong
    step(0.1);
    harness->tap(itemPoint(1)); // right, but the first piece is still flying
    step(2.0);
    EXPECT_EQ(cake_->stage(), Phase_4::CakeStage);
    EXPECT_EQ(cake_->chosenItem(), 0);

    // A right piece, and a second tap on another item during its flight, pass one stage.
    step(1.0);
    waitForPanel();
    harness->tap(itemPoint(1));
    step(0.1);
    harness->tap(itemPoint(2));
    step(2.5);
    EXPECT_EQ(cake_->stage(), Phase_4::BaseStage);
}

TEST_F(CakeCounter, PanelItemsTakeNoTapWhileOutOrSliding) {
    open(1);
    size_t sounds = harness->sounds().size();
    // Before it slides in, the panel is off screen; a tap where item 0 will be does nothing.
    harness->tap({945, 530});
    step(0.7); // now sliding in
    ASSERT_GT(cake_->rightPanel()->getNumberOfRunningActions(), 0u);
    harness->tap(itemPoint(0));
    harness->tap({945, 530});
    step(0.4);
    EXPECT_EQ(cake_->chosenItem(), 0);
    EXPECT_FALSE(cake_->flyingCopy(0)->isVisible());
    for (size_t i = sounds; i < harness->sounds().size(); ++i)
        EXPECT_NE(harness->sounds()[i].file, "tap.mp3");

    // At rest on screen it takes them.
    waitForPanel();
    harness->tap(itemPoint(0));
    step(0.6);
    EXPECT_EQ(cake_->stage(), Phase_4::BaseStage);
}

TEST_F(CakeCounter, SquirrelIdleQueueStaysShortWhileTheChildWaits) {
    open(3);
    ASSERT_TRUE(cake_->squirrel()->hasData());
    for (const char* name : {"Idle", "Left", "Idle_EB", "Lipsing"})
        ASSERT_TRUE(cake_->squirrel()->hasAnimation(name));
    auto queued = [this] {
        int n = 0;
        cw::TrackEntry* e = cake_->squirrel()->getCurrent(1);
        for (cw::TrackEntry* q = e ? e->next : nullptr; q; q = q->next)
            ++n;
        return n;
    };
    int most = 0;
    for (int f = 0; f < 60 * 40; ++f) {
        harness->stepFrames(1);
        most = std::max(most, queued());
    }
    EXPECT_LE(most, 2);
    EXPECT_GT(most, 0) << "the squirrel never queued its idle animations";
}

TEST_F(CakeCounter, EntryTapSaysCakeUnlessTheRoofTimerRuns) {
    open(2);
    step(1.0);
    ASSERT_FALSE(cake_->Frame.Entries.empty());
    Vec2 entry =
        cake_->Frame.Entries[0]->getParent()->convertToWorldSpace(cake_->Frame.Entries[0]->getPosition());
    harness->tap(entry);
    step(0.5);
    harness->tap(entry);
    EXPECT_EQ(playedCount("ceke.mp3"), 1);
    EXPECT_GE(playedCount("tap.mp3"), 2);
    step(2.5);
    harness->tap(entry);
    EXPECT_EQ(playedCount("ceke.mp3"), 2);
}

TEST_F(CakeCounter, BackKeyLeavesEarlyWithTheRowUntouched) {
    open(3);
    step(3.1);
    harness->back();
    harness->stepFrames(2);
    EXPECT_EQ(isBackToLevel, 20);
    EXPECT_EQ(Items_To_Get[4][3], 3);
    EXPECT_EQ(harness->runningScene(), base.get());
}
