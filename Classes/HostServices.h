#pragma once
// The game's calls into the host application (analytics, cross-promotion, advertising, sharing, the
// language code, the back key on the title) and the view scaling the host asks for. Every call is
// fire-and-forget through the director's host; with no director there is no host and the call is
// skipped (the analytics calls log that under "GoogleAnalyticsJni").

#include <string>

class GoogleAnalytics {
  public:
    // "setTrackerWithTrackingId" with the build's tracking identifier.
    static void setTrackerWithTrackingId(const std::string& trackingId);
    // "sendScreen" with the screen name ("Cartwhistle_MainScreen", ...).
    static void sendScreen(const std::string& screenName);
};

class demoClass {
  public:
    // "showMore" / "hideMore": the maker's more-games button.
    static void QIVPromotion_ShowMoreButton();
    static void QIVPromotion_HideMoreButton();
    // "mainScreenTrue" / "mainScreenFalse": whether the home screen is showing.
    static void QIVPromotion_ShowHomeScreenPopup(bool showing);
    // "call_multilang" with the language id in decimal.
    static void My_LanguageCodeIs(int languageId);
    // "showInterstitialAd".
    static void ShowFullScreenAd();
    // "SaveImageAndroidJNI" with "Image_Save.png" (the screenshot was just written to the save folder).
    static void Open_Share_Sheet();
    // "getInstance": the back key on the title with no pop-up open.
    static void Back_Key_Pressed();
    // Scales the running scene vertically to make room for the host's banner, from ScalePixels.
    static void ScaleMyView_Global();
};

// Host callbacks into the game: "ScaleMyView" (argument: the figure as text), "isAdColonyAdAvailable",
// "AdColonyVideoShown", "saveShareCallback". Unknown names are logged and ignored.
void HandleHostCallback(const std::string& name, const std::string& arg);
