#pragma once
// Lets the self-playing mode play the running scene until a condition holds or a number of game
// seconds has passed (whichever comes first). Header-only: only the game tests link the player.

#include "Autoplay.h"

#include "cw/testing/Harness.h"

namespace cwtest {

template <class Done> void PlayUntil(cw::testing::Harness& harness, double seconds, Done done) {
    autoplay::Autoplay player(1);
    const int frames = int(seconds * 60);
    for (int f = 0; f < frames && !done(); ++f) {
        player.frame(harness.director());
        harness.stepFrames(1);
    }
}

} // namespace cwtest
