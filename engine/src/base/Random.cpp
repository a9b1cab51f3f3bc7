// The engine's one random source: xoshiro256** seeded through splitmix64, so one 64-bit seed fixes
// every draw of a run.

#include "cw/base/Random.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace cw {

namespace {

struct Xoshiro256 {
    uint64_t s[4];

    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    void seed(uint64_t seed) {
        // splitmix64 spreads any seed (even 0) over the whole state.
        for (uint64_t& word : s) {
            seed += 0x9e3779b97f4a7c15ULL;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            word = z ^ (z >> 31);
        }
    }

    uint64_t next() {
        const uint64_t result = rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
};

Xoshiro256& source() {
    static Xoshiro256 x = [] {
        Xoshiro256 init{};
        init.seed(1);
        return init;
    }();
    return x;
}

} // namespace

void seedRandom(uint64_t seed) {
    source().seed(seed);
}

void seedRandomFromSystem() {
    std::random_device device;
    uint64_t seed = (uint64_t(device()) << 32) ^ uint64_t(device());
    source().seed(seed);
}

namespace {
// Draws left under the innermost RandomDrawLimit (none active: 0 and no name).
uint64_t drawsLeft = 0;
const char* limitName = nullptr;
} // namespace

uint32_t random32() {
    if (limitName) {
        if (drawsLeft == 0) {
            std::fprintf(stderr, "random source: draw limit reached in %s (an endless draw loop?)\n",
                         limitName);
            std::fflush(stderr);
            std::abort();
        }
        --drawsLeft;
    }
    return uint32_t(source().next() >> 32);
}

RandomDrawLimit::RandomDrawLimit(uint64_t limit, const char* what)
    : previousLeft_(drawsLeft), previousWhat_(limitName) {
    drawsLeft = limit;
    limitName = what ? what : "a limited step";
}

RandomDrawLimit::~RandomDrawLimit() {
    drawsLeft = previousLeft_;
    limitName = previousWhat_;
}

} // namespace cw

extern "C" uint32_t arc4random(void) noexcept {
    return cw::random32();
}
