#include "AppDelegate.h"
#include "SavedKeys.h"

#include "GameCodes.h"
#include "GameGlobals.h"
#include "HostServices.h"
#include "MultiLanguage.h"
#include "SkeletonHelpers.h"
#include "SplashScreen.h"

#include "cw/base/Log.h"
#include "cw/director/Director.h"

#include <string>

#ifndef CW_ANALYTICS_TRACKING_ID
#define CW_ANALYTICS_TRACKING_ID ""
#endif

namespace {

// The design area every position of the game is given in, stretched to the screen.
const cw::Size kDesignSize(1024, 768);
// The scale the menus' buttons are drawn at.
constexpr float kButtonScaleX = 0.8f, kButtonScaleY = 1.3f;
constexpr double kFrameInterval = 1.0 / 60.0; // seconds

// Saves written before the first-launch defaults were one step may hold "First_Install" without the
// rest. Departments 1..4 are open from the start and never lock, and the week starts on day 1: a key
// of those that is missing gets its first-launch value. Keys that are present are never touched.
void RestoreMissingStarterKeys(cw::KeyValueStore& store) {
    if (!store.has(SavedKey::DayCount)) {
        cw::logf("Launch: saved Day_Count is missing; the week starts on day 1");
        store.setInt(SavedKey::DayCount, 1);
        store.flush();
    }
    for (int i = 1; i < kFirstEarnedDepartment; ++i) {
        const std::string key = SavedKey::unlockKey(i);
        if (store.has(key)) continue;
        cw::logf("Launch: saved %s is missing; the starter department is open again", key.c_str());
        store.setInt(key, SavedKey::Open);
        store.flush();
    }
}

} // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = cw::Director::instance();
    auto& store = director->store();

    GoogleAnalytics::setTrackerWithTrackingId(CW_ANALYTICS_TRACKING_ID);

    // Exact fit: the design area is stretched along x and y independently.
    director->setDesignResolutionSize(kDesignSize);
    My_ScreenSize = kDesignSize;

    Btn_Scale_Y = kButtonScaleY;
    Btn_Scale_X = kButtonScaleX;

    // The skeleton cache lives in memory only: forget what the previous run had loaded.
    ResetSkeletonBookkeeping();

    ResolveLanguage();
    FollowLanguageWithVoices();

    store.setFloat(SavedKey::ScaleRatio, 1.0f);
    store.flush();
    store.setBool(SavedKey::AdGravityBottom, true);
    store.flush();

    WriteFirstInstallDefaults();

    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);

    director->host().setCallbackHandler(HandleHostCallback);
    if (director->getRunningScene())
        director->replaceScene(SplashScreen::scene());
    else
        director->runWithScene(SplashScreen::scene());
    return true;
}

void AppDelegate::ResolveLanguage() {
    auto* director = cw::Director::instance();
    auto& store = director->store();
    const bool chosenInGame = store.getBool(SavedKey::LanguageChosen);
    const int deviceId = LanguageIdForCode(director->host().deviceLanguage());
    const int savedId = store.getInt(SavedKey::LanguageId);

    demoClass::My_LanguageCodeIs(chosenInGame ? savedId : deviceId);
    if (chosenInGame) {
        // A damaged saved id would index past the per-language tables: English instead.
        LanguageID = IsSupportedLanguageID(savedId) ? savedId : kEnglishLanguageId;
        demoClass::My_LanguageCodeIs(LanguageID);
    } else {
        LanguageID = IsSupportedLanguageID(deviceId) ? deviceId : kEnglishLanguageId;
    }
}

void AppDelegate::WriteFirstInstallDefaults() {
    auto& store = cw::Director::instance()->store();
    // One step: a kill during the first launch leaves either no defaults (written again at the next
    // launch) or all of them.
    cw::KeyValueStore::Transaction defaults(store);
    if (store.getBool(SavedKey::FirstInstall)) {
        RestoreMissingStarterKeys(store);
        return;
    }
    store.setBool(SavedKey::FirstInstall, true);
    store.flush();
    store.setInt(SavedKey::DayCount, 1);
    store.flush();
    store.setInt(SavedKey::TotalCoins, 0);
    store.flush();
    for (int i = kFirstDepartment; i <= kLastDepartment; ++i) {
        store.setInt(SavedKey::unlockKey(i), i < kFirstEarnedDepartment ? SavedKey::Open : SavedKey::Locked);
        store.flush();
    }
}

void AppDelegate::applicationDidEnterBackground() {
    auto* director = cw::Director::instance();
    director->stopAnimation();
    director->audio().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    auto* director = cw::Director::instance();
    director->startAnimation();
    director->audio().resumeBackgroundMusic();
}
