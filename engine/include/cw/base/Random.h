#pragma once
// The one random source of the engine. Deterministic when seeded (tests, --seed); production seeds it
// from the operating system once at start-up.

#include <cstdint>

namespace cw {

void seedRandom(uint64_t seed);
void seedRandomFromSystem();
uint32_t random32();

} // namespace cw

// The game's 32-bit unsigned random draw, from the engine's source.
uint32_t arc4random();
