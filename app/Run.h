#pragma once
// The two ways of running the game: headless (frames of exactly 1/60 s, no window, no sound device)
// and in a window (real time, mouse and touch as the finger). Both play a script when given one.

#include "GameHooks.h"
#include "Options.h"
#include "Script.h"

#include <vector>

namespace cwapp {

// Exit code of a headless self-played run whose days did not finish within their bound.
constexpr int kExitDayNotFinished = 3;

// Returns the process exit code.
int runHeadless(const Options& options, const std::vector<ScriptEvent>& script, const GameHooks& hooks);
int runWindowed(const Options& options, const std::vector<ScriptEvent>& script, const GameHooks& hooks);

// Plays the due events of a script frame by frame.
class ScriptPlayer {
  public:
    ScriptPlayer(const std::vector<ScriptEvent>& events, const GameHooks& hooks)
        : events_(events), hooks_(hooks) {}
    // Runs every event whose time is at or before `now` (and the lift of a tap started last frame).
    void runDue(double now);
    bool quitRequested() const { return quit_; }
    bool done() const { return next_ >= events_.size() && !pendingUp_; }
    double lastEventTime() const { return events_.empty() ? 0.0 : events_.back().time; }
    // Exit code wanted by the events run so far (a failed screenshot or dump makes it 1).
    int exitCode() const { return failed_ ? 1 : 0; }

  private:
    const std::vector<ScriptEvent>& events_;
    const GameHooks& hooks_;
    size_t next_ = 0;
    bool pendingUp_ = false;
    float upX_ = 0, upY_ = 0;
    bool quit_ = false;
    bool failed_ = false;
};

} // namespace cwapp
