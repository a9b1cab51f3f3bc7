#pragma once
// What a player's hands can do: queued gestures (taps, drags, waits, the back key) that are played out
// frame by frame through the director's input, exactly as a person's touches arrive.

#include "cw/base/Types.h"

#include <deque>

namespace cw {
class Director;
}

namespace autoplay {

class Gestures {
  public:
    // Finger down, held for one frame, lifted at the same point.
    void tap(cw::Vec2 p);
    // Finger down at a, moved to b over `seconds` (one move per frame), lifted at b.
    void drag(cw::Vec2 a, cw::Vec2 b, float seconds = 0.4f);
    void down(cw::Vec2 p);
    void move(cw::Vec2 p);
    void up(cw::Vec2 p);
    void back();
    // Does nothing for `seconds` of game time.
    void wait(float seconds);
    void clear();
    bool idle() const { return steps_.empty(); }

    // Plays the next step(s) due at the director's current time. Call once per frame.
    void frame(cw::Director& director);

  private:
    enum class Kind { Down, Move, Up, Back, Wait };
    struct Step {
        Kind kind;
        cw::Vec2 p;
        float seconds = 0;
    };
    std::deque<Step> steps_;
    double waitUntil_ = -1;
};

} // namespace autoplay
