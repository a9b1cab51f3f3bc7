#pragma once
// Shared fixture for game tests: every case starts from fresh globals, a headless director (seeded,
// in-memory store unless a save folder is asked for) and, when wanted, the game launched the way the
// app launches it (renderer initialisation with a 1024 x 768 surface).

#include "cw/testing/Harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cwtest {

struct GameOptions {
    uint64_t seed = 1;
    std::string deviceLanguage = "en";
    // Keeps the saved settings in a real store file in the fixture's save folder, so that Restart()
    // sees them again.
    bool persistent = false;
    // Resource folder; empty for the generated art pack.
    std::string resourceDir;
    // When set, makes the store (tests that record or interrupt the writes); see CrashPointStore.h.
    std::function<std::unique_ptr<cw::KeyValueStore>()> makeStore;
    // When set, a drawing renderer (see HarnessOptions::makeRenderer).
    std::function<std::unique_ptr<cw::Renderer>()> makeRenderer;
    // Runs on the store before launch (to set up saved values of an earlier run).
    std::function<void(cw::KeyValueStore&)> beforeLaunch;
};

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A headless director without launching the game.
    cw::testing::Harness& StartHarness(const GameOptions& options = {});
    // StartHarness, then the renderer initialisation that launches the game (the splash runs).
    cw::testing::Harness& Launch(const GameOptions& options = {});
    // Launch and step past the splash (0.2 s) so that the main screen runs.
    cw::testing::Harness& LaunchToMainScreen(const GameOptions& options = {});
    // Ends the process state (application object, skeleton cache, director) and starts it again on the
    // same save folder, as a restart of the app does. Implies a persistent store.
    cw::testing::Harness& Restart(GameOptions options = {});
    // Ends the process state without starting again.
    void StopGame();

    // Runs an empty scene whose root layer carries `className` (for helpers tested on their own) and
    // returns that layer.
    cw::Layer* RunEmptyScene(const std::string& className = "TestScene");

    cw::testing::Harness& h() { return *harness_; }
    // The root layer of the running scene (the scene class), or null during a transition.
    cw::Node* RootLayer() const;
    // Class name of the running scene's root layer ("" when none).
    std::string RunningClass() const;
    // Number of times an effect file was played.
    int PlayCount(const std::string& file) const;
    // Host calls with this method name, in order.
    std::vector<cw::HostCall> HostCalls(const std::string& method) const;
    // Game seconds as frames of 1/60 s.
    static int Frames(double seconds);

    std::unique_ptr<cw::testing::Harness> harness_;
    std::string saveDir_; // persistent save folder of this case (removed at the end)
};

// Small resource files for fixture folders: a mono 16-bit WAV of `seconds` of a quiet tone, and an RGBA
// PNG of one colour.
bool WriteToneWav(const std::string& path, double seconds);
bool WriteSolidPng(const std::string& path, int width, int height, uint32_t rgba);
// Copies a file of the generated art pack into `dir` (under `as`, or its own name).
bool CopyArtFile(const std::string& name, const std::string& dir, const std::string& as = "");
// The generated art pack's folder.
std::string ArtDir();

// A fresh temporary directory (removed by the caller); throws when none can be made, so that the test
// fails instead of writing into or removing a folder it does not own.
std::string MakeTempDir(const std::string& prefix);
void RemoveDir(const std::string& dir);

} // namespace cwtest
