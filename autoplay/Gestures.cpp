#include "Gestures.h"

#include "cw/director/Director.h"

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace autoplay {

namespace {

// In the browser the page may ask for the player's hands to be real touches: each step then goes to
// the page (Module.cwFinger), which performs it as a touch on the canvas (or the back gesture), and
// the game receives it through the browser like a child's finger. False when the page does not ask.
bool handedToPage([[maybe_unused]] const char* kind, [[maybe_unused]] cw::Vec2 p) {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT(
        {
            if (!Module.cwFinger) return 0;
            Module.cwFinger(UTF8ToString($0), $1, $2);
            return 1;
        },
        kind, p.x, p.y);
#else
    return false;
#endif
}

} // namespace

void Gestures::tap(cw::Vec2 p) {
    down(p);
    up(p);
}

void Gestures::drag(cw::Vec2 a, cw::Vec2 b, float seconds) {
    down(a);
    int n = std::max(2, int(std::lround(seconds * 60.0f)));
    for (int i = 1; i <= n; ++i)
        move(a + (b - a) * (float(i) / float(n)));
    up(b);
}

void Gestures::down(cw::Vec2 p) {
    steps_.push_back({Kind::Down, p});
}
void Gestures::move(cw::Vec2 p) {
    steps_.push_back({Kind::Move, p});
}
void Gestures::up(cw::Vec2 p) {
    steps_.push_back({Kind::Up, p});
}
void Gestures::back() {
    steps_.push_back({Kind::Back, {}});
}
void Gestures::wait(float seconds) {
    steps_.push_back({Kind::Wait, {}, seconds});
}

void Gestures::clear() {
    steps_.clear();
    waitUntil_ = -1;
}

void Gestures::frame(cw::Director& director) {
    // One input event per frame, like a finger sampled at the frame rate; waits span frames.
    while (!steps_.empty()) {
        Step& s = steps_.front();
        if (s.kind == Kind::Wait) {
            if (waitUntil_ < 0) waitUntil_ = director.time() + s.seconds;
            if (director.time() + 1e-9 < waitUntil_) return;
            waitUntil_ = -1;
            steps_.pop_front();
            continue;
        }
        static const char* const kNames[] = {"down", "move", "up", "back", "wait"};
        if (handedToPage(kNames[int(s.kind)], s.p)) {
            steps_.pop_front();
            return;
        }
        switch (s.kind) {
        case Kind::Down:
            director.touchBegan(s.p);
            break;
        case Kind::Move:
            director.touchMoved(s.p);
            break;
        case Kind::Up:
            director.touchEnded(s.p);
            break;
        case Kind::Back:
            director.keyBack();
            break;
        case Kind::Wait:
            break;
        }
        steps_.pop_front();
        return;
    }
}

} // namespace autoplay
