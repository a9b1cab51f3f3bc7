// Whole days played by the self-playing mode from a fresh save folder, by touches and the back key
// alone: the first day end to end, and many days in a row up to the last department earned.
#include "helpers/DayLoopHelpers.h"
#include "helpers/GameTestHelpers.h"
#include "helpers/ListTables.h"

#include "Autoplay.h"
#include "GameGlobals.h"
#include "LevelScreen.h"
#include "ShoppingList.h"

#include "cw/base/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using cwtest::GameOptions;

constexpr int kFps = 60;

LevelScreen* hubOf(cw::Scene* scene) {
    if (!scene) return nullptr;
    for (auto& c : scene->getChildren())
        if (auto hub = dynamic_cast<LevelScreen*>(c.get())) return hub;
    return nullptr;
}

std::string lastLines() {
    std::string out;
    for (const auto& line : cw::recentLog(25))
        out += "  " + line + "\n";
    return out;
}

// What the hub looked like when it handed over to the cash counter.
struct HandOver {
    bool seen = false;
    int listed = 0;
    int ticked = 0;
    int packets = 0;
    int popupTicks = 0;
    int cellsGot = 0;
    std::set<int> departments;
};

HandOver inspectHub(LevelScreen* hub) {
    HandOver h;
    h.seen = true;
    h.listed = Total_Scroll_Item;
    for (int s = 0; s < hub->entryCount(); ++s)
        if (hub->entryTick(s)->isVisible()) ++h.ticked;
    for (int i = 0; i < int(hub->drawnItems().size()); ++i)
        if (hub->popupTick(i) && hub->popupTick(i)->getScaleX() > 0) ++h.popupTicks;
    cw::Sprite* carrier = hub->carrier() == 2 ? hub->basketBack() : hub->trolleyBack();
    std::multiset<std::string> inCarrier;
    for (auto& c : carrier->getChildren())
        if (auto s = dynamic_cast<cw::Sprite*>(c.get())) inCarrier.insert(s->pictureName());
    for (int k = 1; k <= 10; ++k) {
        for (int j = 1; j <= 15; ++j) {
            if (Items_To_Get_backup[k][j] <= 0) continue;
            h.departments.insert(k);
            if (Items_To_Get[k][j] == -1) ++h.cellsGot;
            auto it = inCarrier.find(
                cwtest::ExpectedPacketPicture(k, j, k == 3 ? Commodity_Item[j] : 0, Global_Wraper));
            if (it != inCarrier.end()) {
                ++h.packets;
                inCarrier.erase(it);
            }
        }
    }
    return h;
}

class DayLoop : public cwtest::GameTest, public ::testing::WithParamInterface<uint64_t> {};

// From a fresh save folder the player goes from the splash through the title, the hub, every listed
// department and the cash counter to the reward screen and the second day's hub.
TEST_P(DayLoop, FirstDayFromAFreshSave) {
    auto& h = Launch({.seed = GetParam(), .persistent = true});
    autoplay::Autoplay player(1);
    HandOver handOver;
    std::vector<std::string> visited;
    const int bound = 15 * 60 * kFps;
    for (int f = 0; f < bound && !player.finished(); ++f) {
        player.frame(h.director());
        h.stepFrames(1);
        const std::string cls = RunningClass();
        if (!cls.empty() && (visited.empty() || visited.back() != cls)) visited.push_back(cls);
        if (cls == "Phase_11_CaseCounter" && !handOver.seen)
            handOver = inspectHub(hubOf(h.director().sceneStack()[0].get()));
        const std::string fault = cwtest::ListFault();
        ASSERT_EQ(fault, "") << "frame " << f;
    }
    ASSERT_TRUE(player.finished()) << "stuck in " << RunningClass() << "\n" << lastLines();

    // The scenes of one day, in order, and only real ones.
    for (const char* cls : {"MainScreen", "LevelScreen", "Phase_11_CaseCounter", "Complete_Screen"})
        EXPECT_NE(std::find(visited.begin(), visited.end(), cls), visited.end()) << cls;
    for (const std::string& cls : visited)
        EXPECT_TRUE(cls == "SplashScreen" || cls == "MainScreen" || cls == "LevelScreen" ||
                    cls == "Phase_1" || cls == "Phase_2_Veg" || cls == "Phase_3" || cls == "Phase_4" ||
                    cls == "Phase_11_CaseCounter" || cls == "Complete_Screen")
            << cls;

    // Before the cash counter: everything listed was ticked, marked got and dropped into the carrier.
    ASSERT_TRUE(handOver.seen);
    EXPECT_GE(handOver.listed, 3);
    EXPECT_LE(handOver.listed, 4);
    EXPECT_EQ(handOver.ticked, handOver.listed);
    EXPECT_EQ(handOver.popupTicks, handOver.listed);
    EXPECT_EQ(handOver.cellsGot, handOver.listed);
    EXPECT_EQ(handOver.packets, handOver.listed);
    for (int d : handOver.departments)
        EXPECT_LE(d, 4);

    // The reward is booked; the second day's hub opens department 5 with its show.
    EXPECT_EQ(RunningClass(), "LevelScreen");
    EXPECT_EQ(h.store().getInt("Game_Total_Coin"), 1);
    EXPECT_EQ(h.store().getInt("Day_Count"), 2);
    EXPECT_EQ(h.store().getInt("IsLevel_Unlock_5"), 1);
    LevelScreen* hub = hubOf(h.runningScene());
    ASSERT_NE(hub, nullptr);
    h.stepSeconds(0.2);
    EXPECT_EQ(h.store().getInt("IsLevel_Unlock_5"), 2);
    EXPECT_FLOAT_EQ(hub->backgroundLayer()->getPositionX(), -1686);
    h.stepSeconds(1.2);
    EXPECT_FALSE(hub->lockOf(5)->isVisible());
    EXPECT_EQ(hub->lockOf(5)->pictureName(), "Level_Lock - Open.png");
    EXPECT_EQ(hub->weekdayLabel()->getString(), "Tuesday");
    EXPECT_EQ(h.store().getInt("IsLevel_Unlock_6"), 0);

    for (const std::string& problem : cwtest::ArtProblems())
        ADD_FAILURE() << problem;

    // The settings are on disk: a restart reads them back.
    auto& again = Restart({.seed = GetParam()});
    EXPECT_EQ(again.store().getInt("Game_Total_Coin"), 1);
    EXPECT_EQ(again.store().getInt("Day_Count"), 2);
    EXPECT_EQ(again.store().getInt("IsLevel_Unlock_5"), 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DayLoop, ::testing::Values(uint64_t{1}, uint64_t{6}, uint64_t{23}));

// Day after day from a fresh save: a coin per finished day, the weekday wrapping after Sunday, and
// departments 5 to 10 earned in order at 1, 2, 4, 6, 8 and 10 coins. Only departments 1 to 4 exist,
// so a day whose list needs another one is left by the home button and earns nothing; days are
// therefore counted by coins, within a generous bound of game time.
class DayLoopLong : public cwtest::GameTest {};

TEST_F(DayLoopLong, CoinsWeekdaysAndEarnedDepartments) {
    const int target = std::clamp(int(std::lround(10 * cwtest::LongRunScale())), 2, 10);
    const double boundSeconds = 40.0 * 3600; // game time

    auto& h = Launch({.seed = 11, .persistent = true});
    autoplay::Autoplay player(0);

    const std::map<int, int> thresholds = {{5, 1}, {6, 2}, {7, 4}, {8, 6}, {9, 8}, {10, 10}};
    std::map<int, int> earnedAt; // department -> coins when it was earned
    int coins = 0;
    int lastDay = h.store().getInt("Day_Count");
    bool wrapped = false;
    std::string lastClass;
    int hubs = 0;
    int64_t frames = 0;
    const int64_t bound = int64_t(boundSeconds * kFps);
    for (; frames < bound && coins < target; ++frames) {
        player.frame(h.director());
        h.stepFrames(1);
        ASSERT_EQ(cwtest::ListFault(), "") << "frame " << frames;
        if (frames % 30 != 0) continue;

        const int nowCoins = h.store().getInt("Game_Total_Coin");
        const int day = h.store().getInt("Day_Count");
        if (nowCoins != coins) {
            ASSERT_EQ(nowCoins, coins + 1) << "one coin per day";
            coins = nowCoins;
            EXPECT_EQ(day, coins % 7 + 1) << "coins " << coins;
            if (lastDay == 7) {
                EXPECT_EQ(day, 1);
                wrapped = true;
            }
            lastDay = day;
            for (const auto& [d, t] : thresholds) {
                const int state = h.store().getInt("IsLevel_Unlock_" + std::to_string(d));
                if (state > 0 && !earnedAt.count(d)) earnedAt[d] = coins;
                EXPECT_EQ(state > 0, coins >= t) << "department " << d << " at " << coins << " coins";
            }
        }
        // Abandoned days earn nothing: the coins are the reward screens left so far (the coin is
        // booked 2.0 s before the reward screen hands over).
        EXPECT_LE(coins - player.daysFinished(), 1);
        EXPECT_GE(coins - player.daysFinished(), 0);

        // Each hub on top again (a new day, or back from a department) shows the saved weekday.
        const std::string cls = RunningClass();
        if (cls == "LevelScreen" && lastClass != cls) {
            ++hubs;
            if (LevelScreen* hub = hubOf(h.runningScene())) {
                EXPECT_EQ(hub->weekdayLabel()->getString(), cwtest::WeekdayName(day));
            }
        }
        if (!cls.empty()) lastClass = cls;
    }
    ASSERT_GE(coins, target) << "after " << double(frames) / kFps << " s of game time in " << RunningClass()
                             << "\n"
                             << lastLines();
    for (const auto& [d, t] : thresholds) {
        if (t > target) continue;
        ASSERT_TRUE(earnedAt.count(d)) << d;
        EXPECT_EQ(earnedAt[d], t) << "department " << d;
    }
    if (target >= 7) {
        EXPECT_TRUE(wrapped);
    }
    EXPECT_GE(hubs, coins);
    for (const std::string& problem : cwtest::ArtProblems())
        ADD_FAILURE() << problem;
    std::printf("[ days ] %d coins, %d days finished, %d given up, %.0f s of game time\n", coins,
                player.daysFinished(), player.daysAbandoned(), double(frames) / kFps);
}

} // namespace
