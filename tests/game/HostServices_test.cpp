// The game's calls into the host: each operation reaches the host method its contract names.

#include "helpers/GameTestHelpers.h"

#include "HostServices.h"

#include "cw/base/Log.h"

#include <algorithm>
#include <functional>

namespace {

// Checks the game's static host wrappers from both sides. With a harness running, each wrapper is
// called by itself and the host's record of calls is read back; with no harness, the analytics
// calls must return normally and leave a line in the log.
class HostServices : public cwtest::GameTest {};

struct HostCase {
    const char* operation;
    std::function<void()> call;
    const char* method;
    const char* arg;
};

TEST_F(HostServices, EachOperationCallsItsHostMethod) {
    // The argument is compared as text, so language 41 is expected as "41", and calls that pass
    // nothing are expected to record an empty string. The popup's flag is not passed on as an
    // argument: it picks between two host methods.
    const HostCase cases[] = {
        {"sendScreen", [] { GoogleAnalytics::sendScreen("Cartwhistle_MainScreen"); }, "sendScreen",
         "Cartwhistle_MainScreen"},
        {"tracker", [] { GoogleAnalytics::setTrackerWithTrackingId("UA-1"); }, "setTrackerWithTrackingId",
         "UA-1"},
        {"show more", [] { demoClass::QIVPromotion_ShowMoreButton(); }, "showMore", ""},
        {"hide more", [] { demoClass::QIVPromotion_HideMoreButton(); }, "hideMore", ""},
        {"home on", [] { demoClass::QIVPromotion_ShowHomeScreenPopup(true); }, "mainScreenTrue", ""},
        {"home off", [] { demoClass::QIVPromotion_ShowHomeScreenPopup(false); }, "mainScreenFalse", ""},
        {"language", [] { demoClass::My_LanguageCodeIs(41); }, "call_multilang", "41"},
        {"interstitial", [] { demoClass::ShowFullScreenAd(); }, "showInterstitialAd", ""},
        {"share", [] { demoClass::Open_Share_Sheet(); }, "SaveImageAndroidJNI", "Image_Save.png"},
        {"back key", [] { demoClass::Back_Key_Pressed(); }, "getInstance", ""},
    };
    auto& h = StartHarness();
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.operation);
        // One harness serves all rows, so the record is emptied before each call; otherwise the
        // count below would include earlier rows.
        h.director().host().clearCalls();
        c.call();
        // Exactly one call is required, and ASSERT stops here so that the next lines never index
        // an empty record.
        ASSERT_EQ(h.hostCalls().size(), 1u);
        EXPECT_EQ(h.hostCalls()[0].call, c.method);
        EXPECT_EQ(h.hostCalls()[0].arg, c.arg);
    }
}

TEST_F(HostServices, AnalyticsWithoutAHostIsLoggedAndSkipped) {
    // No director, so no host to reach.
    GoogleAnalytics::sendScreen("Cartwhistle_MainScreen");
    GoogleAnalytics::setTrackerWithTrackingId("UA-1");
    demoClass::QIVPromotion_ShowMoreButton();
    const auto& lines = cw::allLog();
    // Both the tag and the message must be found in the same log line.
    auto logged = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find("GoogleAnalyticsJni") != std::string::npos && l.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(logged("Failed to find static method of sendScreen"));
    EXPECT_TRUE(logged("Failed to find static method of setTrackerWithTrackingId"));
}

} // namespace
