// Launch, the renderer initialisation, background / foreground and the host callbacks.

#include "helpers/GameTestHelpers.h"

#include "GameEntry.h"
#include "GameGlobals.h"
#include "SkeletonHelpers.h"

#include "cw/base/Log.h"
#include "cw/director/Transition.h"

#include <algorithm>
#include <climits>
#include <fstream>

namespace {

using cwtest::GameOptions;

class AppLaunch : public cwtest::GameTest {};

bool hasLogLine(const std::string& text) {
    const auto& lines = cw::allLog();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST_F(AppLaunch, LibraryLoadReportsBridgeVersion) {
    EXPECT_EQ(Game_LibraryLoad(), 0x10004);
}

TEST_F(AppLaunch, FreshInstallWritesTheFirstRunDefaults) {
    auto& h = Launch();
    auto& store = h.store();
    EXPECT_TRUE(store.getBool("First_Install"));
    EXPECT_EQ(store.getInt("Day_Count"), 1);
    EXPECT_TRUE(store.has("Game_Total_Coin"));
    EXPECT_EQ(store.getInt("Game_Total_Coin"), 0);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(store.getInt("IsLevel_Unlock_" + std::to_string(i)), i <= 4 ? 2 : 0) << "department " << i;
    // The cache reset had no records to clear.
    for (const auto& [key, value] : store.all())
        EXPECT_NE(key.rfind("SpineDataFlag_", 0), 0u) << key;
    EXPECT_EQ(store.getInt("SpineResetData"), 1000);
    EXPECT_EQ(store.getInt("SpineIndex"), 1);
    EXPECT_FALSE(store.getBool("IsAppOpenFirsTime_Spine"));
    EXPECT_FLOAT_EQ(store.getFloat("Scale_Ratio"), 1.0f);
    EXPECT_TRUE(store.getBool("Ad_Gravity_Bottom"));

    EXPECT_EQ(My_ScreenSize, cw::Size(1024, 768));
    EXPECT_EQ(h.director().getDesignSize(), cw::Size(1024, 768));
    EXPECT_FLOAT_EQ(Btn_Scale_X, 0.8f);
    EXPECT_FLOAT_EQ(Btn_Scale_Y, 1.3f);
    EXPECT_DOUBLE_EQ(h.director().getAnimationInterval(), 1.0 / 60.0);
    ASSERT_FALSE(h.hostCalls().empty());
    EXPECT_EQ(h.hostCalls().front().call, "setTrackerWithTrackingId");
    EXPECT_EQ(RunningClass(), "SplashScreen");
}

TEST_F(AppLaunch, MusicDipsUnderTheSpokenLinesOfTheGame) {
    auto& h = Launch();
    auto& audio = h.director().audio();
    EXPECT_TRUE(audio.isSpoken("HI GOOD MORNING.mp3"));
    EXPECT_FALSE(audio.isSpoken("Other button.mp3"));
    audio.playBackgroundMusic("main screen.mp3");
    const size_t before = audio.musicDips().size();
    audio.playEffect("Other button.mp3");
    EXPECT_EQ(audio.musicDips().size(), before);
    audio.playEffect("HI GOOD MORNING.mp3");
    ASSERT_EQ(audio.musicDips().size(), before + 1);
    h.stepSeconds(0.5);
    EXPECT_LT(audio.music().duck, 0.8f);
}

TEST_F(AppLaunch, SecondLaunchRewritesNoFirstInstallKey) {
    GameOptions options;
    options.beforeLaunch = [](cw::KeyValueStore& s) {
        s.setBool("First_Install", true);
        s.setInt("Day_Count", 5);
        s.setInt("Game_Total_Coin", 7);
        for (int i = 1; i <= 10; ++i)
            s.setInt("IsLevel_Unlock_" + std::to_string(i), i <= 6 ? 2 : 1);
    };
    auto& store = Launch(options).store();
    EXPECT_EQ(store.getInt("Day_Count"), 5);
    EXPECT_EQ(store.getInt("Game_Total_Coin"), 7);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(store.getInt("IsLevel_Unlock_" + std::to_string(i)), i <= 6 ? 2 : 1);
}

struct LanguageCase {
    const char* device;
    bool chosenInGame;
    int savedId;
    std::vector<std::string> told; // "call_multilang" arguments, in order
    int languageId;
};

class LaunchLanguage : public cwtest::GameTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LaunchLanguage, ResolvesTheLanguage) {
    const LanguageCase& c = GetParam();
    GameOptions options;
    options.deviceLanguage = c.device;
    options.beforeLaunch = [&](cw::KeyValueStore& s) {
        if (c.chosenInGame) s.setBool("IsLocalAppLanguage", true);
        if (c.savedId) s.setInt("MyMultiLanguageID", c.savedId);
    };
    Launch(options);
    std::vector<std::string> told;
    for (const auto& call : HostCalls("call_multilang"))
        told.push_back(call.arg);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(LanguageID, c.languageId);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchLanguage,
    ::testing::Values(LanguageCase{"en", false, 0, {"13"}, 13},
                      // Polish is on the device list but not one of the game's languages.
                      LanguageCase{"pl", false, 0, {"37"}, 13}, LanguageCase{"fr", false, 0, {"19"}, 19},
                      LanguageCase{"zh", false, 0, {"54"}, 54}, LanguageCase{"xx", false, 0, {"13"}, 13},
                      // A saved choice wins over the device, and a saved id is ignored without the flag.
                      LanguageCase{"de", true, 19, {"19", "19"}, 19},
                      LanguageCase{"de", false, 19, {"10"}, 10},
                      // A damaged saved id falls back to English.
                      LanguageCase{"fr", true, 999, {"999", "13"}, 13},
                      LanguageCase{"fr", true, 37, {"37", "13"}, 13}));

TEST_F(AppLaunch, ResetsTheSkeletonRecordsUpToTheStoredCounter) {
    GameOptions options;
    options.beforeLaunch = [](cw::KeyValueStore& s) {
        const char* names[5] = {"A.atlas", "B.atlas", "C.atlas", "D.atlas", "E.atlas"};
        for (int i = 0; i < 5; ++i) {
            s.setString(std::to_string(1000 + i), names[i]);
            s.setBool(std::string("SpineDataFlag_") + names[i], true);
        }
        s.setInt("SpineResetData", 1003);
        s.setInt("SpineIndex", 5);
        s.setBool("IsAppOpenFirsTime_Spine", true);
    };
    auto& store = Launch(options).store();
    for (const char* name : {"A.atlas", "B.atlas", "C.atlas", "D.atlas"})
        EXPECT_FALSE(store.getBool(std::string("SpineDataFlag_") + name)) << name;
    EXPECT_TRUE(store.getBool("SpineDataFlag_E.atlas"));
    EXPECT_EQ(store.getInt("SpineResetData"), 1000);
    EXPECT_EQ(store.getInt("SpineIndex"), 1);
    EXPECT_FALSE(store.getBool("IsAppOpenFirsTime_Spine"));
}

TEST_F(AppLaunch, DamagedSkeletonCounterNeitherHangsNorClearsPastTheRecords) {
    struct Case {
        int counter;
        bool firstRecordCleared;
    };
    for (Case c : {Case{INT_MAX, true}, Case{kFirstSkeletonRecord + kMaxSkeletonRecords + 50, true},
                   Case{999, false}, Case{-5, false}}) {
        SCOPED_TRACE(c.counter);
        GameOptions options;
        options.beforeLaunch = [&](cw::KeyValueStore& s) {
            s.setString("1000", "A.atlas");
            s.setBool("SpineDataFlag_A.atlas", true);
            s.setString(std::to_string(kFirstSkeletonRecord + kMaxSkeletonRecords + 1), "Far.atlas");
            s.setBool("SpineDataFlag_Far.atlas", true);
            s.setInt("SpineResetData", c.counter);
        };
        auto& store = Launch(options).store();
        EXPECT_EQ(store.getBool("SpineDataFlag_A.atlas"), !c.firstRecordCleared);
        // No run writes a record that far, so launch does not read it.
        EXPECT_TRUE(store.getBool("SpineDataFlag_Far.atlas"));
        EXPECT_EQ(store.getInt("SpineResetData"), 1000);
        StopGame();
    }
}

// SQLite's file change counter (header bytes 24..27, big-endian): one more for every write transaction.
uint32_t changeCounter(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[4] = {};
    in.seekg(24);
    in.read(reinterpret_cast<char*>(b), 4);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

// Against the real store file: a damaged counter is reset in one transaction (not one per record), and
// the records' flags are cleared for good.
TEST_F(AppLaunch, DamagedSkeletonCounterIsResetInOneTransactionOfTheSavedFile) {
    GameOptions options;
    options.persistent = true;
    auto& h = StartHarness(options);
    auto& store = h.store();
    store.setString("1000", "A.atlas");
    store.setBool("SpineDataFlag_A.atlas", true);
    store.setString("1001", "B.atlas");
    store.setBool("SpineDataFlag_B.atlas", true);
    store.setInt("SpineResetData", INT_MAX);
    store.setBool("IsAppOpenFirsTime_Spine", true);
    store.flush();
    const std::string file = saveDir_ + "/settings.sqlite";
    const uint32_t before = changeCounter(file);
    ASSERT_GT(before, 0u);

    ResetSkeletonBookkeeping();
    EXPECT_EQ(changeCounter(file), before + 1);

    StopGame();
    auto saved = cw::KeyValueStore::open(file);
    EXPECT_FALSE(saved->getBool("SpineDataFlag_A.atlas", true));
    EXPECT_FALSE(saved->getBool("SpineDataFlag_B.atlas", true));
    EXPECT_EQ(saved->getInt("SpineResetData"), 1000);
    EXPECT_EQ(saved->getInt("SpineIndex"), 1);
    EXPECT_FALSE(saved->getBool("IsAppOpenFirsTime_Spine", true));
    EXPECT_FALSE(saved->has("SpineDataFlag_"));
}

// The counter names the next free record, so a launch after a run that loaded skeletons meets a record
// number with no name: no flag is written for it, on the first restart or any later one.
TEST_F(AppLaunch, RestartsWriteNoFlagForARecordWithoutAName) {
    GameOptions options;
    options.persistent = true;
    Launch(options);
    h().stepSeconds(0.25); // the main screen loads its skeletons and writes their records
    ASSERT_GT(h().store().getInt("SpineResetData"), 1000);
    ASSERT_FALSE(h().store().getString("1000").empty());
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        Restart(options);
        EXPECT_FALSE(h().store().has("SpineDataFlag_"));
        EXPECT_FALSE(h().store().getBool("SpineDataFlag_" + h().store().getString("1000"), true));
        h().stepSeconds(0.25);
    }
    StopGame();
    EXPECT_FALSE(cw::KeyValueStore::open(saveDir_ + "/settings.sqlite")->has("SpineDataFlag_"));
}

TEST_F(AppLaunch, SplashLeadsToTheMainScreenAfterAFifthOfASecondWithoutAFade) {
    auto& h = Launch();
    ASSERT_EQ(RunningClass(), "SplashScreen");
    EXPECT_FALSE(h.findByPicture("Default.png").empty());
    EXPECT_EQ(HostCalls("hideMore").size(), 1u);
    EXPECT_EQ(HostCalls("mainScreenFalse").size(), 1u);

    int framesOnSplash = 0;
    for (int frame = 0; frame < 30; ++frame) {
        h.stepFrames(1);
        EXPECT_FALSE(h.director().isInTransition()) << "frame " << frame;
        if (RunningClass() == "SplashScreen") ++framesOnSplash;
    }
    EXPECT_EQ(RunningClass(), "MainScreen");
    // 0.2 s is 12 frames; the scene change lands at the end of that frame.
    EXPECT_GE(framesOnSplash, 11);
    EXPECT_LE(framesOnSplash, 12);
}

TEST_F(AppLaunch, SecondRendererInitialisationKeepsTheRunningScene) {
    auto& h = LaunchToMainScreen();
    cw::Scene* before = h.runningScene();
    const size_t trackerCalls = HostCalls("setTrackerWithTrackingId").size();
    Game_RendererInit(1024, 768);
    h.stepFrames(1);
    EXPECT_EQ(h.runningScene(), before);
    EXPECT_EQ(HostCalls("setTrackerWithTrackingId").size(), trackerCalls);
    EXPECT_TRUE(hasLogLine("event_come_to_foreground"));
}

TEST_F(AppLaunch, BackgroundHaltsTheClockAndMusicForegroundResumesThem) {
    auto& h = LaunchToMainScreen();
    h.stepSeconds(1.2); // the title music has started
    ASSERT_TRUE(h.director().audio().music().playing);
    Game_DidEnterBackground();
    EXPECT_FALSE(h.director().isAnimating());
    EXPECT_TRUE(h.director().audio().music().paused);
    Game_WillEnterForeground();
    EXPECT_TRUE(h.director().isAnimating());
    EXPECT_FALSE(h.director().audio().music().paused);
}

TEST_F(AppLaunch, GlobalsDumpHoldsTheListTables) {
    Launch();
    Items_To_Get[3][5] = 7;
    Items_To_Get_backup[11][16] = -1;
    Commodity_Item[6] = 2;
    const nlohmann::json g = Game_DumpGlobals();
    for (const char* key : {"whichLevel", "isBackToLevel", "LanguageID", "sfx", "music", "ScalePixels",
                            "isMultiLanguagePopupOpen", "Total_Scroll_Item", "Commodity_Item",
                            "Global_Ribbon", "Global_Wraper"})
        EXPECT_TRUE(g.contains(key)) << key;
    for (const char* key : {"Items_To_Get", "Items_To_Get_backup", "Items_To_Get_LevelScrollBox"}) {
        ASSERT_EQ(g[key].size(), 12u) << key;
        for (const auto& row : g[key])
            EXPECT_EQ(row.size(), 17u) << key;
    }
    EXPECT_EQ(g["Items_To_Get"][3][5], 7);
    EXPECT_EQ(g["Items_To_Get_backup"][11][16], -1);
    EXPECT_EQ(g["Commodity_Item"][6], 2);
    EXPECT_EQ(g["isBackToLevel"], -1);
}

class HostCallbacks : public cwtest::GameTest {};

TEST_F(HostCallbacks, ScaleMyViewScalesTheRunningSceneForTheBanner) {
    auto& h = LaunchToMainScreen();
    cw::Scene* scene = h.runningScene();
    h.director().host().deliverCallback("ScaleMyView", "89");
    EXPECT_FLOAT_EQ(ScalePixels, 90.0f);
    EXPECT_EQ(scene->getAnchorPoint(), cw::Vec2(0.5f, 1.0f));
    h.stepSeconds(0.6);
    EXPECT_NEAR(scene->getScaleY(), 0.91f, 1e-5);
    EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f);
    EXPECT_NEAR(h.store().getFloat("Scale_Ratio"), 0.91f, 1e-6);

    // The banner at the top: the bottom edge is kept.
    h.store().setBool("Ad_Gravity_Bottom", false);
    Game_HostCallback("ScaleMyView", "79");
    EXPECT_EQ(scene->getAnchorPoint(), cw::Vec2(0.5f, 0.0f));
    h.stepSeconds(0.6);
    EXPECT_NEAR(scene->getScaleY(), 0.81f, 1e-5);
}

TEST_F(HostCallbacks, ScaleMyViewIgnoresAFigureThatIsNotANumber) {
    auto& h = LaunchToMainScreen();
    Game_HostCallback("ScaleMyView", "wide");
    h.stepSeconds(0.6);
    EXPECT_FLOAT_EQ(ScalePixels, 100.0f);
    EXPECT_FLOAT_EQ(h.runningScene()->getScaleY(), 1.0f);
}

TEST_F(HostCallbacks, AdAvailabilityIsShownAndSaved) {
    auto& h = Launch();
    Game_HostCallback("isAdColonyAdAvailable", "");
    EXPECT_TRUE(h.store().getBool("isAdColonyAdAvailable"));
    ASSERT_EQ(HostCalls("messageBox").size(), 1u);
    EXPECT_EQ(HostCalls("messageBox")[0].arg, "AdColony ad Available");

    Game_HostCallback("AdColonyVideoShown", "");
    EXPECT_FALSE(h.store().getBool("isAdColonyAdAvailable"));
    ASSERT_EQ(HostCalls("messageBox").size(), 2u);
    EXPECT_EQ(HostCalls("messageBox")[1].arg, "AdColony Video Compelte");

    Game_HostCallback("saveShareCallback", "");
    EXPECT_TRUE(hasLogLine("Sharing Done"));
    EXPECT_EQ(HostCalls("messageBox").size(), 2u);
}

} // namespace
