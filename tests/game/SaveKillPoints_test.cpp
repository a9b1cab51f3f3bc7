// The game's multi-key steps against a kill at every store write: the first launch's defaults and the
// reward screen's booking of coin, unlock and weekday. The store is stopped after each of its writes
// in turn (CrashPointStore keeps what a file would hold then); each of those saves must be the save
// from before the whole step or after it, and a restart from it must go on soundly. Also: saves
// already damaged by a kill between those writes are mended, and counters read from the save saturate.
#include "helpers/CrashPointStore.h"
#include "helpers/GameTestHelpers.h"

#include "Autoplay.h"
#include "Complete_Screen.h"
#include "GameGlobals.h"

#include "cw/base/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using cwtest::CrashPoints;
using cwtest::SavedValues;

constexpr int kFps = 60;
constexpr double kBookedBy = 7.0; // the coin is booked 6.3 s after the reward screen is built

// The saved keys as plain numbers (true is 1), for comparing saves.
using Numbers = std::map<std::string, int>;

std::string unlockKey(int d) {
    return "IsLevel_Unlock_" + std::to_string(d);
}

Numbers numbers(const SavedValues& saved, const std::set<std::string>& keys) {
    auto s = cw::KeyValueStore::inMemory();
    for (const auto& [key, value] : saved) {
        if (!keys.count(key)) continue;
        if (auto* b = std::get_if<bool>(&value)) s->setBool(key, *b);
        if (auto* i = std::get_if<int>(&value)) s->setInt(key, *i);
    }
    Numbers out;
    for (const auto& key : keys)
        if (s->has(key)) out[key] = s->getInt(key);
    return out;
}

SavedValues savedFrom(const Numbers& n) {
    SavedValues out;
    for (const auto& [key, value] : n)
        out[key] = key == "First_Install" ? cw::StoreValue(value != 0) : cw::StoreValue(value);
    return out;
}

std::string show(const Numbers& n) {
    std::string out = "{";
    for (const auto& [key, value] : n)
        out += " " + key + "=" + std::to_string(value);
    return out + " }";
}

// What the first launch writes.
const Numbers kFirstLaunch = {
    {"First_Install", 1},     {"Day_Count", 1},        {"Game_Total_Coin", 0},  {"IsLevel_Unlock_1", 2},
    {"IsLevel_Unlock_2", 2},  {"IsLevel_Unlock_3", 2}, {"IsLevel_Unlock_4", 2}, {"IsLevel_Unlock_5", 0},
    {"IsLevel_Unlock_6", 0},  {"IsLevel_Unlock_7", 0}, {"IsLevel_Unlock_8", 0}, {"IsLevel_Unlock_9", 0},
    {"IsLevel_Unlock_10", 0},
};

std::set<std::string> keysOf(const Numbers& n) {
    std::set<std::string> out;
    for (const auto& [key, value] : n)
        out.insert(key);
    return out;
}

// A sound save after `coins` finished days from a fresh install (thresholds 1, 2, 4, 6, 8, 10 for
// departments 5..10), on weekday `day`.
Numbers progress(int coins, int day) {
    Numbers n = kFirstLaunch;
    n["Game_Total_Coin"] = coins;
    n["Day_Count"] = day;
    const int thresholds[] = {1, 2, 4, 6, 8, 10};
    for (int d = 5; d <= 10; ++d)
        if (coins >= thresholds[d - 5]) n[unlockKey(d)] = 2;
    return n;
}

// The faults a save may never have: starters present and open, a weekday 1..7 in step with the coins,
// and every department 5..10 unlocked exactly when the coins reached its threshold.
std::string saveFault(cw::KeyValueStore& s) {
    if (!s.getBool("First_Install")) return "First_Install not set";
    for (int d = 1; d <= 4; ++d)
        if (s.getInt(unlockKey(d)) != 2) return "starter department " + std::to_string(d) + " not open";
    const int coins = s.getInt("Game_Total_Coin");
    if (s.getInt("Day_Count") != coins % 7 + 1)
        return "weekday " + std::to_string(s.getInt("Day_Count")) + " at " + std::to_string(coins) + " coins";
    const int thresholds[] = {1, 2, 4, 6, 8, 10};
    for (int d = 5; d <= 10; ++d)
        if ((s.getInt(unlockKey(d)) > 0) != (coins >= thresholds[d - 5]))
            return "department " + std::to_string(d) + " at " + std::to_string(s.getInt(unlockKey(d))) +
                   " with " + std::to_string(coins) + " coins";
    return "";
}

class SaveKillPoints : public cwtest::GameTest {
  protected:
    // Launches the game on `saved`, recording every write into `points`.
    cw::testing::Harness& launchOn(const SavedValues& saved, CrashPoints& points) {
        StopGame();
        ResetGameGlobals();
        return Launch({.makeStore = cwtest::RecordCrashPoints(saved, points)});
    }

    // Runs the reward screen on `saved` until its booking is done, recording every write.
    cw::testing::Harness& bookOn(const SavedValues& saved, CrashPoints& points) {
        StopGame();
        ResetGameGlobals();
        auto& h = StartHarness({.makeStore = cwtest::RecordCrashPoints(saved, points)});
        h.run(Complete_Screen::scene());
        h.stepSeconds(kBookedBy);
        return h;
    }
};

TEST_F(SaveKillPoints, FirstLaunchIsSavedWholeOrNotAtAll) {
    CrashPoints points;
    launchOn({}, points);
    const auto keys = keysOf(kFirstLaunch);
    ASSERT_EQ(numbers(points.writes.back(), keys), kFirstLaunch);

    std::vector<SavedValues> kills = {points.start};
    kills.insert(kills.end(), points.writes.begin(), points.writes.end());
    for (size_t k = 0; k < kills.size(); ++k) {
        SCOPED_TRACE("killed after write " + std::to_string(k));
        const Numbers left = numbers(kills[k], keys);
        EXPECT_TRUE(left.empty() || left == kFirstLaunch) << "between: " << show(left);

        // The next launch starts from what the kill left and ends with every default in place.
        CrashPoints again;
        auto& h = launchOn(kills[k], again);
        EXPECT_EQ(saveFault(h.store()), "");
        EXPECT_EQ(numbers(h.store().all(), keys), kFirstLaunch);
    }
}

struct BookingCase {
    int coins, day;
    Numbers after; // the booking keys that change
};

TEST_F(SaveKillPoints, BookingIsSavedWholeOrNotAtAll) {
    const BookingCase cases[] = {
        {0, 1, {{"Game_Total_Coin", 1}, {"Day_Count", 2}, {"IsLevel_Unlock_5", 1}}},
        {3, 4, {{"Game_Total_Coin", 4}, {"Day_Count", 5}, {"IsLevel_Unlock_7", 1}}},
        {5, 6, {{"Game_Total_Coin", 6}, {"Day_Count", 7}, {"IsLevel_Unlock_8", 1}}},
        {6, 7, {{"Game_Total_Coin", 7}, {"Day_Count", 1}}},
        {9, 3, {{"Game_Total_Coin", 10}, {"Day_Count", 4}, {"IsLevel_Unlock_10", 1}}},
    };
    std::set<std::string> keys = {"Game_Total_Coin", "Day_Count"};
    for (int d = 5; d <= 10; ++d)
        keys.insert(unlockKey(d));

    for (const auto& c : cases) {
        SCOPED_TRACE("booking at " + std::to_string(c.coins) + " coins, day " + std::to_string(c.day));
        const Numbers before = numbers(savedFrom(progress(c.coins, c.day)), keys);
        Numbers after = before;
        for (const auto& [key, value] : c.after)
            after[key] = value;

        CrashPoints points;
        bookOn(savedFrom(progress(c.coins, c.day)), points);
        ASSERT_FALSE(points.writes.empty());
        EXPECT_EQ(numbers(points.writes.back(), keys), after) << "the booking was saved";

        std::vector<SavedValues> kills = {points.start};
        kills.insert(kills.end(), points.writes.begin(), points.writes.end());
        for (size_t k = 0; k < kills.size(); ++k) {
            SCOPED_TRACE("killed after write " + std::to_string(k));
            const Numbers left = numbers(kills[k], keys);
            EXPECT_TRUE(left == before || left == after) << "between: " << show(left);

            // Restarted from what the kill left, the game is sound and the next booking keeps it so.
            CrashPoints relaunch;
            auto& h = launchOn(kills[k], relaunch);
            EXPECT_EQ(saveFault(h.store()), "");
            CrashPoints next;
            auto& h2 = bookOn(relaunch.writes.empty() ? relaunch.start : relaunch.writes.back(), next);
            EXPECT_EQ(saveFault(h2.store()), "");
        }
    }
}

// Saves already damaged by a kill in the middle of the old first launch: "First_Install" without some
// of the defaults. The missing starter keys come back; keys that are there are left alone.
TEST_F(SaveKillPoints, MissingStarterKeysAreRestoredAtLaunch) {
    struct Case {
        const char* what;
        Numbers saved;
        Numbers expected; // after the launch (keys absent here must stay absent)
    };
    const Case cases[] = {
        {"only First_Install",
         {{"First_Install", 1}},
         {{"First_Install", 1},
          {"Day_Count", 1},
          {"IsLevel_Unlock_1", 2},
          {"IsLevel_Unlock_2", 2},
          {"IsLevel_Unlock_3", 2},
          {"IsLevel_Unlock_4", 2}}},
        {"killed after the first unlock",
         {{"First_Install", 1}, {"Day_Count", 1}, {"Game_Total_Coin", 0}, {"IsLevel_Unlock_1", 2}},
         {{"First_Install", 1},
          {"Day_Count", 1},
          {"Game_Total_Coin", 0},
          {"IsLevel_Unlock_1", 2},
          {"IsLevel_Unlock_2", 2},
          {"IsLevel_Unlock_3", 2},
          {"IsLevel_Unlock_4", 2}}},
        {"a played save is left alone", progress(7, 1), progress(7, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CrashPoints points;
        auto& h = launchOn(savedFrom(c.saved), points);
        std::set<std::string> keys = keysOf(kFirstLaunch);
        EXPECT_EQ(numbers(h.store().all(), keys), c.expected);
    }
}

// The reproduction of a save damaged this way: only "First_Install" written. Four self-played days
// reach departments 3 and 4 again.
TEST_F(SaveKillPoints, StarterDepartmentsAreVisitedAgainAfterADamagedFirstLaunch) {
    auto& h = Launch({.seed = 5, .persistent = true, .beforeLaunch = [](cw::KeyValueStore& s) {
                          s.setBool("First_Install", true);
                      }});
    autoplay::Autoplay player(0);
    std::set<int> visited;
    for (int64_t f = 0; f < int64_t(6) * 3600 * kFps && h.store().getInt("Game_Total_Coin") < 4; ++f) {
        player.frame(h.director());
        h.stepFrames(1);
        if (whichLevel >= 1 && whichLevel <= 10) visited.insert(whichLevel);
    }
    EXPECT_EQ(h.store().getInt("Game_Total_Coin"), 4);
    EXPECT_TRUE(visited.count(3)) << "department 3";
    EXPECT_TRUE(visited.count(4)) << "department 4";
    EXPECT_EQ(saveFault(h.store()), "");
}

// A department that missed its only threshold (the old booking killed between coin and unlock) opens
// at the next booking, next to the department that booking earns.
TEST_F(SaveKillPoints, DepartmentThatMissedItsThresholdOpensAtTheNextBooking) {
    Numbers damaged = progress(1, 2);
    damaged["IsLevel_Unlock_5"] = 0;
    CrashPoints points;
    auto& h = bookOn(savedFrom(damaged), points);
    EXPECT_EQ(h.store().getInt("Game_Total_Coin"), 2);
    EXPECT_EQ(h.store().getInt("IsLevel_Unlock_5"), 2);
    EXPECT_EQ(h.store().getInt("IsLevel_Unlock_6"), 1) << "the department of this booking is earned as ever";
    EXPECT_EQ(h.store().getInt("Day_Count"), 3);

    // A department already earned and waiting for its show is not the booking's to change.
    Numbers waiting = progress(2, 3);
    waiting["IsLevel_Unlock_6"] = 1;
    CrashPoints later;
    EXPECT_EQ(bookOn(savedFrom(waiting), later).store().getInt("IsLevel_Unlock_6"), 1);

    // And the reproduction: three self-played days from that save leave no department locked
    // below the coins.
    StopGame();
    ResetGameGlobals();
    auto& game = Launch({.seed = 3, .persistent = true, .beforeLaunch = [damaged](cw::KeyValueStore& s) {
                             for (const auto& [key, value] : damaged)
                                 key == "First_Install" ? s.setBool(key, value != 0) : s.setInt(key, value);
                         }});
    autoplay::Autoplay player(0);
    for (int64_t f = 0; f < int64_t(6) * 3600 * kFps && game.store().getInt("Game_Total_Coin") < 4; ++f) {
        player.frame(game.director());
        game.stepFrames(1);
    }
    EXPECT_EQ(game.store().getInt("Game_Total_Coin"), 4);
    EXPECT_EQ(game.store().getInt("IsLevel_Unlock_5"), 2);
    EXPECT_EQ(game.store().getInt("IsLevel_Unlock_6"), 2);
    EXPECT_GE(game.store().getInt("IsLevel_Unlock_7"), 1);
}

// Counters read from the save saturate instead of overflowing (a damaged total at the top of the
// range); a negative total counts as none.
TEST_F(SaveKillPoints, CoinTotalSaturates) {
    const std::pair<int, int> cases[] = {{INT_MAX, INT_MAX}, {INT_MAX - 1, INT_MAX}, {-5, 1}, {41, 42}};
    for (auto [saved, expected] : cases) {
        SCOPED_TRACE(saved);
        Numbers n = progress(10, 4);
        n["Game_Total_Coin"] = saved;
        CrashPoints points;
        auto& h = bookOn(savedFrom(n), points);
        EXPECT_EQ(h.store().getInt("Game_Total_Coin"), expected);
        EXPECT_EQ(h.store().getInt("Day_Count"), 5);
    }
}

// The game itself, killed with SIGKILL at random moments of self-played days, again and again on one
// save folder. After every kill the save opens cleanly (never moved aside), is sound (see saveFault,
// or still empty when the kill came before the first launch's defaults), and has lost nothing: coins
// and unlock states never go down. CI runs a few kills; CW_LONG_KILL=N runs N kills (random points).
TEST_F(SaveKillPoints, SigkillDuringSelfPlayedDays) {
    const char* env = std::getenv("CW_LONG_KILL");
    const int kills = env && std::atoi(env) > 0 ? std::atoi(env) : 12;
    // CW_KILL_EXE: another copy of the game to run (a long run need not hold up rebuilding this one).
    const char* exe = std::getenv("CW_KILL_EXE") ? std::getenv("CW_KILL_EXE") : CW_CARTWHISTLE_EXE;
    const std::string dir = cwtest::MakeTempDir("cw_kill_");
    const std::string path = dir + "/settings.sqlite";
    std::mt19937 rng(kills == 12 ? 4242u : uint32_t(std::random_device{}()));
    int coins = 0, booked = 0, empty = 0;
    std::map<int, int> unlock;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        const std::string seed = std::to_string(rng() % 100000);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const char* devnull = "/dev/null";
            freopen(devnull, "w", stdout);
            freopen(devnull, "w", stderr);
            execl(exe, exe, "--headless", "--autoplay", "--days", "1000", "--save-dir", dir.c_str(), "--seed",
                  seed.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Early kills hit the first launch and start-up; later ones land anywhere in the days.
        const int ms = (k % 4 == 0) ? int(rng() % 150) : int(rng() % 1500);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended on its own (exit " << WEXITSTATUS(status) << ")";

        auto store = cw::KeyValueStore::open(path);
        for (const auto& e : std::filesystem::directory_iterator(dir))
            ASSERT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
        if (store->all().empty() || !store->has("First_Install")) {
            EXPECT_EQ(coins, 0) << "a save with coins was lost";
            ++empty;
            continue;
        }
        ASSERT_EQ(saveFault(*store), "");
        const int now = store->getInt("Game_Total_Coin");
        ASSERT_GE(now, coins) << "coins lost";
        booked += now - coins;
        coins = now;
        for (int d = 5; d <= 10; ++d) {
            const int state = store->getInt(unlockKey(d));
            ASSERT_GE(state, unlock[d]) << "department " << d << " went back";
            unlock[d] = state;
        }
    }
    std::printf("[ kills ] %d kills, %d before any save, %d days booked, %d coins at the end\n", kills, empty,
                booked, coins);
    cwtest::RemoveDir(dir);
}

} // namespace
