#pragma once
// Dips the background music under spoken lines so that a prompt is heard: the music falls by
// kDepthDb within kFallSeconds when a spoken line starts and rises back within kRiseSeconds after the
// last one ends, moving in even steps of dB (heard as a smooth fade, not a jump). Each dip is recorded.

#include <optional>
#include <vector>

namespace cw {

// One dip: from when a spoken line started the fall until the music was back at full level.
struct MusicDip {
    double start = 0;
    std::optional<double> end;
};

class MusicDuck {
  public:
    static constexpr float kDepthDb = -6.0f;
    static constexpr double kFallSeconds = 0.15;
    static constexpr double kRiseSeconds = 0.6;

    // Runs the fade up to `now` (seconds of game time) with the state it had, then takes `speaking`
    // (a spoken line is playing) from `now` on. Returns true when the level changed.
    bool advance(double now, bool speaking);
    // Moves the clock to `now` without fading (while everything is paused).
    void hold(double now) { last_ = now; }

    float levelDb() const { return db_; } // 0 = full, kDepthDb = fully dipped
    float gain() const;                   // the same as a volume factor (1 = full)
    bool speaking() const { return speaking_; }
    const std::vector<MusicDip>& dips() const { return dips_; }

  private:
    double last_ = 0;
    float db_ = 0;
    bool speaking_ = false;
    std::vector<MusicDip> dips_;
};

} // namespace cw
