#pragma once
// The application object: launch (analytics, design resolution, skeleton-cache bookkeeping, language,
// first-run defaults, frame rate, first scene) and the background / foreground switches.

class AppDelegate {
  public:
    // Runs launch; returns true.
    bool applicationDidFinishLaunching();
    // Stops the director's animation and pauses the background music.
    void applicationDidEnterBackground();
    // Starts the director's animation and resumes the background music.
    void applicationWillEnterForeground();

    // Launch's steps, in their order.
    static void ResolveLanguage();
    static void WriteFirstInstallDefaults();
};
