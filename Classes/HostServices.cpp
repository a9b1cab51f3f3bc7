/*
 * Passes the game's requests to the host by method name, and turns the host's callbacks into game
 * state. Outgoing calls reach the host through the director. Incoming ones enter at
 * HandleHostCallback, which either saves a flag at once or stores a new view scale in ScalePixels
 * and applies it to the running scene.
 */
#include "HostServices.h"
#include "SavedKeys.h"

#include "GameGlobals.h"

#include "cw/actions/IntervalActions.h"
#include "cw/base/Log.h"
#include "cw/director/Director.h"

#include <charconv>
#include <cmath>

namespace {

// The host, or null when no director (and so no host) exists.
cw::Host* host() {
    // Asked afresh for each call, so the answer follows a director that is created or destroyed in
    // between.
    return cw::Director::exists() ? &cw::Director::instance()->host() : nullptr;
}

void callHost(const char* method, const std::string& arg = "") {
    if (cw::Host* h = host()) h->call(method, arg);
}

void callAnalytics(const char* method, const std::string& arg) {
    if (cw::Host* h = host()) {
        h->call(method, arg);
    } else {
        cw::logf("GoogleAnalyticsJni: Failed to find static method of %s", method);
    }
}

// There is no dialog toolkit: a message box is logged and handed to the host.
void messageBox(const std::string& title, const std::string& text) {
    cw::logf("%s: %s", title.c_str(), text.c_str());
    callHost("messageBox", title);
}

// Flushes straight away, so the flag does not wait for a later save. Without a director there is
// no store, and the value is dropped.
void saveBool(const std::string& key, bool value) {
    if (!cw::Director::exists()) return;
    auto& store = cw::Director::instance()->store();
    store.setBool(key, value);
    store.flush();
}

} // namespace

void GoogleAnalytics::setTrackerWithTrackingId(const std::string& trackingId) {
    callAnalytics("setTrackerWithTrackingId", trackingId);
}

void GoogleAnalytics::sendScreen(const std::string& screenName) {
    callAnalytics("sendScreen", screenName);
}

void demoClass::QIVPromotion_ShowMoreButton() {
    callHost("showMore");
}
void demoClass::QIVPromotion_HideMoreButton() {
    callHost("hideMore");
}
void demoClass::QIVPromotion_ShowHomeScreenPopup(bool showing) {
    callHost(showing ? "mainScreenTrue" : "mainScreenFalse");
}
void demoClass::My_LanguageCodeIs(int languageId) {
    callHost("call_multilang", std::to_string(languageId));
}
void demoClass::ShowFullScreenAd() {
    callHost("showInterstitialAd");
}
void demoClass::Open_Share_Sheet() {
    callHost("SaveImageAndroidJNI", "Image_Save.png");
}
void demoClass::Back_Key_Pressed() {
    callHost("getInstance");
}

// Reads ScalePixels, so the caller sets that first. The scene shrinks towards the edge named by
// its anchor, which leaves the opposite edge to the banner.
void demoClass::ScaleMyView_Global() {
    if (!cw::Director::exists()) return;
    auto* director = cw::Director::instance();
    cw::Scene* running = director->getRunningScene();
    if (!running) return;
    auto& store = director->store();
    const double pixels = ScalePixels;
    float s = 1.0f;
    if (store.getBool(SavedKey::AdGravityBottom)) {
        // The banner sits at the bottom: keep the top edge.
        running->setAnchorPoint({0.5f, 1.0f});
        // ScalePixels is a percentage, and one hundredth is added to the result: 90 gives 0.91.
        // The other branch gives the same figure for a positive percentage.
        s = float(pixels / 100.0 + 0.01);
    } else {
        running->setAnchorPoint({0.5f, 0.0f});
        s = float(std::fabs(-pixels / 100.0 - 0.01));
    }
    // A scene that already has this height gets no action and causes no write to the store.
    if (s != running->getScaleY()) {
        running->runAction(cw::ScaleTo::create(0.5f, 1.0f, s));
        store.setFloat(SavedKey::ScaleRatio, s);
        store.flush();
    }
}

void HandleHostCallback(const std::string& name, const std::string& arg) {
    if (name == "ScaleMyView") {
        int figure = 0;
        const char* end = arg.data() + arg.size();
        auto [ptr, ec] = std::from_chars(arg.data(), end, figure);
        // A figure that is not a whole number in range would squash the view: ignore it.
        if (ec != std::errc() || arg.empty() || figure < -1000 || figure > 1000) {
            cw::logf("ScaleMyView: ignoring figure \"%s\"", arg.c_str());
            return;
        }
        // The figure is raised by one before it is stored, so "89" becomes 90 and leads to a scale
        // of 0.91.
        ScalePixels = float(figure + 1);
        demoClass::ScaleMyView_Global();
    } else if (name == "isAdColonyAdAvailable") {
        messageBox("AdColony ad Available", "AdColony ad Available");
        saveBool(SavedKey::AdAvailable, true);
    } else if (name == "AdColonyVideoShown") {
        messageBox("AdColony Video Compelte", "AdColony Video Compelte");
        saveBool(SavedKey::AdAvailable, false);
    } else if (name == "saveShareCallback") {
        cw::log("Sharing Done");
    } else {
        cw::logf("host callback \"%s\" is not known; ignored", name.c_str());
    }
}
