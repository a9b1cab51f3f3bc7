// A toddler at the screen: seeded random taps, drags, long presses and back presses, taken in turns
// with the self-playing mode so that the random hands reach every scene the game goes through. The
// game must stay sound throughout, and afterwards the self-playing mode must still finish a day from
// wherever the toddler left it.
//
// CW_LONG_RANDOM=1 runs more seeds for ten times as long; CW_LONG_RANDOM=<seed above 1> replays one.
// The long run can be shaped: CW_LONG_RANDOM_SEEDS=FIRST:COUNT, CW_LONG_RANDOM_SECONDS (toddler
// seconds per seed), CW_LONG_RANDOM_OPEN=1 (a save with every department open) and
// CW_LONG_RANDOM_DRAW=1 (every frame drawn by the software renderer, skeletons included).
#include "helpers/DayLoopHelpers.h"
#include "helpers/GameTestHelpers.h"

#include "Autoplay.h"
#include "GameGlobals.h"
#include "Toddler.h"

#include "cw/base/Log.h"
#include "cw/render/SdlRenderer.h"
#include "cw/scene/Menu.h"
#include "cw/scene/Sprite.h"
#include "cw/skeleton/SkeletonNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>

namespace {

constexpr int kFps = 60;

bool longRun() {
    const char* v = std::getenv("CW_LONG_RANDOM");
    return v && *v && std::string(v) != "0";
}

class RandomInput : public cwtest::GameTest {
  protected:
    // Watches the saved settings and the list; returns false (with a failure) at the first fault.
    bool sound(int frame) {
        const std::string fault = cwtest::ListFault();
        if (!fault.empty()) {
            ADD_FAILURE() << "frame " << frame << " in " << RunningClass() << ": " << fault;
            return false;
        }
        if (frame % 15 != 0) return true;
        auto& store = h().store();
        const int day = store.getInt("Day_Count");
        const int coins = store.getInt("Game_Total_Coin");
        if (day < 1 || day > 7) {
            ADD_FAILURE() << "Day_Count " << day << " at frame " << frame;
            return false;
        }
        if (coins < coins_) {
            ADD_FAILURE() << "coins went down from " << coins_ << " to " << coins;
            return false;
        }
        coins_ = coins;
        for (int d = 1; d <= 10; ++d) {
            const int state = store.getInt("IsLevel_Unlock_" + std::to_string(d));
            if (state < 0 || state > 2 || state < unlock_[d]) {
                ADD_FAILURE() << "IsLevel_Unlock_" << d << " went from " << unlock_[d] << " to " << state;
                return false;
            }
            unlock_[d] = state;
        }
        return true;
    }

    // Toddler and player in turns for `toddlerSeconds` of random input in all, then the player alone
    // until one more day is booked.
    void play(uint64_t seed, double toddlerSeconds, bool allOpen = false, bool draw = false) {
        cwtest::GameOptions options{.seed = seed, .persistent = true};
        if (allOpen)
            options.beforeLaunch = [](cw::KeyValueStore& s) {
                s.setBool("First_Install", true);
                s.setInt("Game_Total_Coin", 10);
                s.setInt("Day_Count", 4);
                for (int d = 1; d <= 10; ++d)
                    s.setInt("IsLevel_Unlock_" + std::to_string(d), 2);
            };
        if (draw) options.makeRenderer = [] { return cw::SdlRenderer::createHeadless(); };
        auto& harness = Launch(options);
        if (allOpen) coins_ = 10;
        auto& d = harness.director();
        autoplay::Autoplay player(0);
        autoplay::Toddler toddler(seed * 7919 + 17);
        std::mt19937 turns{uint32_t(seed)};
        int frame = 0;
        int toddlerFrames = 0;
        const int toddlerBudget = int(toddlerSeconds * kFps);
        while (toddlerFrames < toddlerBudget) {
            // The careful player for a while (it gets the game to the next scenes), then the toddler.
            const int careful = int(std::uniform_int_distribution<int>(2, 60)(turns)) * kFps;
            for (int f = 0; f < careful; ++f, ++frame) {
                player.frame(d);
                harness.stepFrames(1);
                if (draw) d.drawFrame();
                if (!sound(frame)) return;
            }
            player.release(d);
            const int wild = int(std::uniform_int_distribution<int>(5, 30)(turns)) * kFps;
            for (int f = 0; f < wild && toddlerFrames < toddlerBudget; ++f, ++frame, ++toddlerFrames) {
                toddler.frame(d);
                harness.stepFrames(1);
                if (draw) d.drawFrame();
                if (!sound(frame)) return;
                if (!RunningClass().empty()) reached_.insert(RunningClass());
            }
            toddler.release(d);
        }
        gestures_ += toddler.gestures();

        // From wherever the toddler left it, the day goes on to the reward screen and a new day.
        const int coinsBefore = h().store().getInt("Game_Total_Coin");
        const int bound = 60 * 60 * kFps;
        int f = 0;
        for (; f < bound && h().store().getInt("Game_Total_Coin") == coinsBefore; ++f, ++frame) {
            player.frame(d);
            harness.stepFrames(1);
            if (draw) d.drawFrame();
            if (!sound(frame)) return;
        }
        std::string tail;
        for (const auto& line : cw::recentLog(20))
            tail += "  " + line + "\n";
        // What was on screen, for a day that got stuck.
        if (cw::Node* root = RootLayer()) {
            if (auto layer = dynamic_cast<cw::Layer*>(root))
                tail += std::string("  touch ") + (layer->isTouchEnabled() ? "on" : "off") + ", back key " +
                        (layer->isKeypadEnabled() ? "on" : "off") + ", language pop-up flag " +
                        (isMultiLanguagePopupOpen ? "set" : "clear") + ", director " +
                        (d.isInTransition() ? "in a transition" : "not in a transition") + ", finger " +
                        (d.isTouchDown() ? "down" : "up") + "\n";
            for (cw::Node* n :
                 h().findAll([](cw::Node* n) { return dynamic_cast<cw::SkeletonNode*>(n); }, root)) {
                auto* sk = static_cast<cw::SkeletonNode*>(n);
                cw::Rect b = sk->getBoundingBox();
                char line[256];
                std::snprintf(line, sizeof line,
                              "  skeleton %s at (%.0f, %.0f) scale %.2f box (%.0f, %.0f, %.0f, %.0f) actions "
                              "%zu track1 %s\n",
                              sk->skeletonName().c_str(), sk->getPositionX(), sk->getPositionY(),
                              sk->getScaleX(), b.origin.x, b.origin.y, b.size.width, b.size.height,
                              sk->getNumberOfRunningActions(),
                              sk->getCurrent(1) ? sk->getCurrent(1)->animationName.c_str() : "-");
                tail += line;
            }
            for (cw::Node* n : h().findAll([](cw::Node* n) { return dynamic_cast<cw::MenuItem*>(n); },
                                           h().runningScene())) {
                cw::Rect b = n->getBoundingBox();
                cw::Vec2 o = n->getParent()->convertToWorldSpace(b.origin);
                char line[200];
                std::snprintf(line, sizeof line,
                              "  item tag %d at (%.0f, %.0f) size (%.0f, %.0f) enabled %d visible %d\n",
                              n->getTag(), o.x, o.y, b.size.width, b.size.height,
                              int(static_cast<cw::MenuItem*>(n)->isEnabled()), int(n->isVisible()));
                tail += line;
            }
            tail += "  on screen:";
            for (cw::Node* n :
                 h().findAll([](cw::Node* n) { return n->isVisible() && n->getScaleX() != 0; }, root))
                if (auto s = dynamic_cast<cw::Sprite*>(n)) tail += " " + s->pictureName();
            tail += "\n";
        }
        EXPECT_EQ(h().store().getInt("Game_Total_Coin"), coinsBefore + 1)
            << "no day booked in " << f / kFps << " s after the toddler; stuck in " << RunningClass() << "\n"
            << tail;
        std::string scenes;
        for (const auto& s : reached_)
            scenes += " " + s;
        std::printf("[ seed %llu ] toddler in:%s; %d s of play after it\n", (unsigned long long)seed,
                    scenes.c_str(), f / kFps);
    }

    int coins_ = 0;
    int64_t gestures_ = 0;
    std::map<int, int> unlock_;
    std::set<std::string> reached_;
};

class RandomSeeds : public RandomInput, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(RandomSeeds, GameStaysSoundAndTheDayStillEnds) {
    play(GetParam(), 180 * cwtest::LongRunScale());
}

INSTANTIATE_TEST_SUITE_P(Toddlers, RandomSeeds, ::testing::Values(uint64_t{1}, 2, 3, 4, 5));

TEST_F(RandomInput, LongRunBehindEnvironmentVariable) {
    if (!longRun()) GTEST_SKIP() << "set CW_LONG_RANDOM=1 for the long random run";
    // CW_LONG_RANDOM=<seed> (a number above 1) replays that one seed.
    const uint64_t only = std::strtoull(std::getenv("CW_LONG_RANDOM"), nullptr, 10);
    uint64_t first = only > 1 ? only : 100, count = only > 1 ? 1 : 20;
    if (const char* seeds = std::getenv("CW_LONG_RANDOM_SEEDS")) {
        first = std::strtoull(seeds, nullptr, 10);
        if (const char* colon = std::strchr(seeds, ':')) count = std::strtoull(colon + 1, nullptr, 10);
    }
    const char* secondsText = std::getenv("CW_LONG_RANDOM_SECONDS");
    const double seconds = secondsText ? std::atof(secondsText) : 1800;
    const bool allOpen =
        std::getenv("CW_LONG_RANDOM_OPEN") && std::string(std::getenv("CW_LONG_RANDOM_OPEN")) == "1";
    const bool draw =
        std::getenv("CW_LONG_RANDOM_DRAW") && std::string(std::getenv("CW_LONG_RANDOM_DRAW")) == "1";
    for (uint64_t seed = first; seed < first + count; ++seed) {
        SCOPED_TRACE(seed);
        coins_ = 0;
        unlock_.clear();
        play(seed, seconds, allOpen, draw);
        if (HasFailure()) return;
        // Each seed from a fresh save folder, so that one seed replays alone exactly.
        StopGame();
        cwtest::RemoveDir(saveDir_);
        saveDir_.clear();
        ResetGameGlobals();
    }
    std::printf("[ long run ] %llu seeds from %llu, %.0f s of toddler each, %s save, %s: %lld gestures, no "
                "fault, every day ended\n",
                (unsigned long long)count, (unsigned long long)first, seconds, allOpen ? "all-open" : "fresh",
                draw ? "drawn" : "not drawn", (long long)gestures_);
}

} // namespace
