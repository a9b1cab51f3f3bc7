#pragma once
// A toddler at the screen: a seeded stream of random taps, drags, long presses and back presses
// anywhere on the 1024 x 768 design area. It has its own random source, so the game's own draws are
// the same as without it for the same seed.

#include "Gestures.h"

#include <cstdint>
#include <random>

namespace cw {
class Director;
}

namespace autoplay {

class Toddler {
  public:
    explicit Toddler(uint64_t seed) : rng_(seed) {}
    // Call once per frame, before the frame is stepped.
    void frame(cw::Director& director);
    // Lifts a finger that is still down (before handing over to the careful player).
    void release(cw::Director& director);
    // Gestures started so far (taps, drags, long presses and back presses).
    int64_t gestures() const { return started_; }

  private:
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    std::mt19937_64 rng_;
    Gestures gestures_;
    int64_t started_ = 0;
};

} // namespace autoplay
