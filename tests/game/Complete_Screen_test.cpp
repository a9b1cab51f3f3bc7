// The reward screen, headless: the medal on the girl's bone, its flight to the coin panel, the coin,
// the weekday and the earned department booked once, the next day's hub, the swaying angles, and the
// home button and back key leaving without the reward.

#include "Complete_Screen.h"
#include "GameGlobals.h"
#include "SkeletonHelpers.h"

#include "cw/cw.h"
#include "cw/testing/Harness.h"
#include "helpers/GameTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>

using cw::Vec2;

namespace {

// Seconds from the build until the medal reaches the coin panel: 0.5 + 1.8 + 3.8 + 0.2.
constexpr double kCoinAt = 6.3;

// What the save holds before launch. It stays a plain aggregate, so that open({4, 7, {}}) reads as
// coins, weekday and departments in that order.
struct Progress {
    int coins = 0;
    int day = 1;
    std::map<int, int> unlock; // department -> saved value (1..4 at 2 unless given)
};

// open() fills the save, runs the reward screen alone and keeps a raw pointer to it. That pointer
// does not keep the screen alive, so a test must not use screen_ once another scene has taken
// over; the tests set it to null at that point.
class Reward : public cwtest::GameTest {
  protected:
    void TearDown() override {
        screen_ = nullptr;
        harness = nullptr;
        GameTest::TearDown();
    }

    // It returns nothing because ASSERT_NE needs a void function; the screen is handed over in
    // screen_.
    void open(const Progress& p, uint64_t seed = 11) {
        cwtest::GameOptions options;
        options.seed = seed;
        // The progress is captured by value, so the stored callback does not depend on how long
        // the caller's temporary lives.
        options.beforeLaunch = [p](cw::KeyValueStore& s) {
            // The defaults go in first and the given departments after them, so a test can
            // override any of the ten.
            for (int d = 1; d <= 10; ++d)
                s.setInt(key(d), d <= 4 ? 2 : 0);
            for (auto [d, v] : p.unlock)
                s.setInt(key(d), v);
            s.setInt("Game_Total_Coin", p.coins);
            s.setInt("Day_Count", p.day);
        };
        harness = &StartHarness(options);
        harness->run(Complete_Screen::scene());
        // This frame counts towards the screen's time: after open(), step(6.2) ends one frame
        // later than 6.2 s. The checks around kCoinAt therefore keep a margin of 0.1 s or more.
        harness->stepFrames(1);
        screen_ = dynamic_cast<Complete_Screen*>(harness->findByClass("Complete_Screen"));
        ASSERT_NE(screen_, nullptr);
    }

    static std::string key(int d) { return "IsLevel_Unlock_" + std::to_string(d); }
    int unlock(int d) { return harness->store().getInt(key(d)); }
    int coins() { return harness->store().getInt("Game_Total_Coin"); }
    int day() { return harness->store().getInt("Day_Count"); }
    void step(double seconds) { harness->stepSeconds(seconds); }

    cw::testing::Harness* harness = nullptr;
    Complete_Screen* screen_ = nullptr;
};

// The steps bracket the two moments that matter. The coin is absent at about 6.2 s and booked at
// 6.4 s; the hub is absent at 8.2 s and running at 8.5 s, on either side of 6.3 + 2.0 = 8.3 s.
TEST_F(Reward, FirstDayAfterInstallBooksOneCoinTheNextDayAndDepartmentFive) {
    open({0, 1, {}});
    EXPECT_EQ(screen_->coinLabel()->getString(), "X  0");
    step(kCoinAt - 0.1);
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(screen_->isTouchEnabled());
    step(0.2);
    EXPECT_EQ(coins(), 1);
    EXPECT_EQ(screen_->coinLabel()->getString(), "X  1");
    // Earning writes 1, not the 2 that marks a department as open.
    EXPECT_EQ(unlock(5), 1);
    for (int d = 6; d <= 10; ++d)
        EXPECT_EQ(unlock(d), 0) << d;
    EXPECT_EQ(day(), 2);
    EXPECT_FALSE(screen_->isTouchEnabled());
    EXPECT_FALSE(screen_->looseMedal()->isVisible());
    EXPECT_TRUE(harness->soundPlayed("THANK YOU FOR YOUR HELP YOU ARE GREAT THIS IS YOUR REWARD.mp3"));
    step(1.8);
    EXPECT_EQ(RunningClass(), "Complete_Screen");
    step(0.3);
    screen_ = nullptr;
    EXPECT_EQ(RunningClass(), "LevelScreen") << "a new hub 2.0 s after the coin";
    // One scene on the stack shows that the hub replaced the reward screen and was not pushed on
    // top of it.
    EXPECT_EQ(harness->director().sceneStack().size(), 1u);
    EXPECT_EQ(coins(), 1) << "booked once";
}

// Coins and unlocks: the first department 5..10 whose threshold equals the new total and that is
// still locked (0) is earned; an earned or open one is never set back.
struct UnlockCase {
    const char* name;
    // The total before the reward, so the threshold is compared with coins + 1.
    int coins;
    std::map<int, int> before;
    std::map<int, int> after; // departments whose value must be this afterwards
};
// GoogleTest finds this by the argument's type and prints the case name in place of the raw bytes.
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << c.name;
}
class RewardUnlocks : public Reward, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(RewardUnlocks, BooksTheCoinAndAtMostOneDepartment) {
    const UnlockCase uc = GetParam();
    open({uc.coins, 3, uc.before});
    step(kCoinAt + 0.2);
    EXPECT_EQ(coins(), uc.coins + 1);
    // The expected value comes from after, then from before, then 0. In CoinsReachFour department
    // 7 must be 1 from after, 5 stays 2 from before, and 8 is in neither and must be 0.
    for (int d = 5; d <= 10; ++d) {
        auto it = uc.after.find(d);
        const int expected = it != uc.after.end() ? it->second : (uc.before.count(d) ? uc.before.at(d) : 0);
        EXPECT_EQ(unlock(d), expected) << "department " << d;
    }
}

// Totals of 2, 4 and 10 earn departments 6, 7 and 10, while 3 matches no threshold. The last two
// cases hit a threshold whose department is no longer 0: a total of 1 leaves department 5 at 2,
// and a total of 6 leaves department 8 at 1.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, RewardUnlocks,
    ::testing::Values(UnlockCase{"CoinsReachThree", 2, {{5, 2}, {6, 2}}, {}},
                      UnlockCase{"CoinsReachTwo", 1, {{5, 2}}, {{6, 1}}},
                      UnlockCase{"CoinsReachFour", 3, {{5, 2}, {6, 2}}, {{7, 1}}},
                      UnlockCase{"CoinsReachTen", 9, {{5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}}, {{10, 1}}},
                      UnlockCase{"OpenDepartmentNeverSetBack", 0, {{5, 2}}, {{5, 2}}},
                      UnlockCase{
                          "EarnedDepartmentStaysEarned", 5, {{5, 2}, {6, 2}, {7, 2}, {8, 1}}, {{8, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Weekdays run from 1 to 7. Besides 7, the values outside that range (0, 9 and -4) must also lead
// to 1, so a bad save recovers after one reward.
TEST_F(Reward, WeekdayStepsAndWrapsAfterSunday) {
    const std::pair<int, int> cases[] = {{1, 2}, {6, 7}, {7, 1}, {0, 1}, {9, 1}, {-4, 1}};
    for (auto [before, after] : cases) {
        SCOPED_TRACE(before);
        ResetGameGlobals();
        open({4, before, {}});
        step(kCoinAt + 0.2);
        EXPECT_EQ(day(), after);
        // Each pass starts its own game, and TearDown runs only after the last one, so the
        // pointers are dropped here before StopGame ends the game they point into.
        screen_ = nullptr;
        harness = nullptr;
        StopGame();
    }
}

TEST_F(Reward, BackKeyFourSecondsAfterTheBuildLeavesWithoutTheReward) {
    open({0, 5, {}});
    // A press at 2.0 s must be ignored, and the same press at 4.0 s must work.
    step(2.0);
    harness->back();
    harness->stepFrames(1);
    EXPECT_EQ(RunningClass(), "Complete_Screen") << "the back key is on from 3.0 s";
    step(2.0);
    harness->back();
    harness->stepFrames(1);
    EXPECT_FALSE(screen_->isKeypadEnabled());
    screen_ = nullptr;
    // This runs to about 8 s, well past 6.3 s, so a coin still pending after the back key would
    // show up in the checks below.
    step(4.0);
    EXPECT_EQ(RunningClass(), "LevelScreen");
    EXPECT_EQ(harness->director().sceneStack().size(), 1u);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(day(), 5);
    EXPECT_EQ(unlock(5), 0);
}

// The back key pressed just before the medal arrives: the fade still shows the screen for a moment,
// but the day left is not booked.
TEST_F(Reward, BackKeyJustBeforeTheCoinBooksNothing) {
    open({0, 2, {}});
    // The press comes at about 6.1 s, and the 3.0 s that follow cover both the fade and the moment
    // the coin would have been booked.
    step(kCoinAt - 0.2);
    harness->back();
    harness->stepFrames(1);
    screen_ = nullptr;
    step(3.0);
    EXPECT_EQ(RunningClass(), "LevelScreen");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(day(), 2);
}

// Once the coin is booked the back key is off: a press after 6.3 s (and a tap on the home button)
// changes nothing, and the next day's hub comes 2.0 s after the coin, without a fade.
TEST_F(Reward, BackKeyAndHomeButtonAreOffOnceTheCoinIsBooked) {
    open({0, 3, {}});
    step(kCoinAt + 0.1);
    ASSERT_EQ(coins(), 1);
    EXPECT_FALSE(screen_->isKeypadEnabled());
    harness->back();
    harness->tap(cw::testing::Harness::worldCenter(screen_->homeButton()));
    // The button plays this sound when its tap is accepted, as the next test shows, so silence
    // means the tap was ignored.
    EXPECT_FALSE(harness->soundPlayed("Other button.mp3"));
    bool faded = false;
    // A fade is visible only while it runs, so every frame is checked. These 60 frames end near
    // 7.4 s, before the hub is due at 8.3 s; the second loop covers the next second and stops when
    // the hub appears.
    for (int f = 0; f < 60 && RunningClass() == "Complete_Screen"; ++f) {
        harness->stepFrames(1);
        faded |= harness->director().isInTransition();
    }
    EXPECT_FALSE(faded) << "the back key or the home button started a fade";
    EXPECT_EQ(RunningClass(), "Complete_Screen") << "the hub comes 2.0 s after the coin";
    screen_ = nullptr;
    for (int f = 0; f < 60 && RunningClass() != "LevelScreen"; ++f) {
        harness->stepFrames(1);
        faded |= harness->director().isInTransition();
    }
    EXPECT_FALSE(faded);
    EXPECT_EQ(RunningClass(), "LevelScreen");
    EXPECT_EQ(harness->director().sceneStack().size(), 1u);
    EXPECT_EQ(coins(), 1);
    EXPECT_EQ(day(), 4);
}

TEST_F(Reward, HomeButtonGoesToTheTitleWithoutTheReward) {
    // With one coin saved, a booked reward would make two and earn department 6, so coins and
    // department 6 would both give a wrong booking away.
    open({1, 4, {{5, 2}}});
    step(1.0);
    harness->tap(cw::testing::Harness::worldCenter(screen_->homeButton()));
    EXPECT_TRUE(harness->soundPlayed("Other button.mp3"));
    EXPECT_FALSE(screen_->isTouchEnabled());
    step(0.2);
    EXPECT_NEAR(screen_->homeButton()->getScale(), 1.1f, 0.02f);
    screen_ = nullptr;
    step(kCoinAt);
    EXPECT_EQ(RunningClass(), "MainScreen");
    EXPECT_EQ(coins(), 1);
    EXPECT_EQ(day(), 4);
    EXPECT_EQ(unlock(6), 0);
}

TEST_F(Reward, MedalRisesOnTheGirlsBoneAndFliesToTheCoinPanel) {
    open({0, 1, {}});
    SkeletonSprite* held = screen_->heldMedal();
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(held->isVisible());
    EXPECT_EQ(held->getParent(), screen_->girl());
    EXPECT_TRUE(held->hasBone());
    EXPECT_EQ(held->boneName(), "bone7");
    step(1.5);
    EXPECT_TRUE(held->isVisible());
    EXPECT_EQ(screen_->girl()->trackNames().at(1), "Medal_pose");
    cw::BoneInfo bone;
    ASSERT_TRUE(screen_->girl()->findBone("bone7", bone));
    // The medal is a child of the girl, so its position can be compared directly with the bone's
    // coordinates in her skeleton.
    EXPECT_NEAR(held->getPositionX(), bone.worldX, 0.5f);
    EXPECT_NEAR(held->getPositionY(), bone.worldY, 0.5f);
    EXPECT_FLOAT_EQ(held->getScale(), 0.9f) << "the held medal keeps its own scale";
    EXPECT_GT(screen_->flare()->getScale(), 0.0f);
    EXPECT_TRUE(screen_->flareParticles()->isActive());
    step(1.0);
    // The held medal is gone by 2.5 s, so the local pointer held must not be used from here on.
    EXPECT_EQ(screen_->heldMedal(), nullptr);
    EXPECT_TRUE(screen_->looseMedal()->isVisible());
    EXPECT_EQ(screen_->looseMedal()->getPosition(), Vec2(354, 222));
    // This reaches about 6.35 s, just after the arrival at 6.3 s, when the medal lies on the panel
    // and is already hidden.
    step(3.85);
    EXPECT_EQ(screen_->looseMedal()->getPosition(), screen_->coinPanel()->getPosition());
    EXPECT_FALSE(screen_->looseMedal()->isVisible());
    EXPECT_TRUE(harness->director().textures().missing().empty())
        << harness->director().textures().missing().front();
    EXPECT_TRUE(harness->director().audio().missing().empty())
        << harness->director().audio().missing().front();
}

// The sway angles are 2 + 2 * draw / 2^32 degrees worked out in floating point, not in integers
// (which gives only 2 or 3, or overflows).
TEST_F(Reward, SwayAnglesAreDrawnInFloatingPoint) {
    // Half of the 32-bit range gives 2 + 2 * 0.5 = 3 and a quarter gives 2.5. The largest draw is
    // so close to 4 that a float may round it up, hence the inclusive upper bound.
    EXPECT_FLOAT_EQ(Complete_Screen::SwayAngle(0), 2.0f);
    EXPECT_FLOAT_EQ(Complete_Screen::SwayAngle(0x80000000u), 3.0f);
    EXPECT_FLOAT_EQ(Complete_Screen::SwayAngle(0x40000000u), 2.5f);
    EXPECT_GT(Complete_Screen::SwayAngle(0xFFFFFFFFu), 3.99f);
    EXPECT_LE(Complete_Screen::SwayAngle(0xFFFFFFFFu), 4.0f);

    open({0, 1, {}});
    const auto& sway = screen_->swaying();
    ASSERT_EQ(sway.size(), 7u);
    int fractional = 0;
    for (const auto& s : sway) {
        const std::string picture = s.sprite->pictureName();
        // Each sprite swings to both sides, so its two angles have opposite signs; only the tree
        // and the flower start on the positive side.
        const bool positiveFirst = picture == "CS_tree.png" || picture == "CS_flower.png";
        EXPECT_EQ(s.first > 0, positiveFirst) << picture;
        EXPECT_EQ(s.second > 0, !positiveFirst) << picture;
        for (float a : {std::fabs(s.first), std::fabs(s.second)}) {
            EXPECT_GE(a, 2.0f);
            EXPECT_LT(a, 4.0f);
            if (a != std::floor(a)) ++fractional;
        }
    }
    // Seven sprites give 14 angles. Whole-number arithmetic would leave this count at 0.
    EXPECT_GT(fractional, 10);
    step(1.98);
    EXPECT_NEAR(sway[0].sprite->getRotation(), sway[0].first, 0.05f);
}

} // namespace
