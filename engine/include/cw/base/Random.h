#pragma once
// The one random source of the engine. Deterministic when seeded (tests, --seed); production seeds it
// from the operating system once at start-up.

#include <cstdint>

namespace cw {

void seedRandom(uint64_t seed);
void seedRandomFromSystem();
uint32_t random32();

// While one lives, more than `limit` draws stop the program at once with a message naming `what`.
// For tests around a step that must end: an endless draw loop (a rejection loop with nothing left to
// accept) then fails in an instant instead of running until the test runner's timeout.
class RandomDrawLimit {
  public:
    RandomDrawLimit(uint64_t limit, const char* what);
    ~RandomDrawLimit();
    RandomDrawLimit(const RandomDrawLimit&) = delete;
    RandomDrawLimit& operator=(const RandomDrawLimit&) = delete;

  private:
    uint64_t previousLeft_;
    const char* previousWhat_;
};

} // namespace cw

// The game's 32-bit unsigned random draw, from the engine's source. The C library (glibc 2.36 and later)
// declares a function of the same name; the engine's definition replaces it for the whole program, so
// every draw, the game's included, comes from the one seeded source.
#include <cstdlib>
extern "C" uint32_t arc4random(void) noexcept;
