/*
 * Keeps one gesture queue filled from the seeded random source, refilling it only when idle, and
 * plays it into the director frame by frame.
 */
#include "Toddler.h"

#include "cw/director/Director.h"

namespace autoplay {

void Toddler::frame(cw::Director& director) {
    if (gestures_.idle()) {
        cw::Vec2 p{uniform(0, 1024), uniform(0, 768)};
        float r = uniform(0, 1);
        // One draw picks the kind: 45% tap, 30% drag, 7% long press, 5% back, and 13% just the
        // pause.
        if (r < 0.87f) ++started_;
        if (r < 0.45f) {
            gestures_.tap(p);
        } else if (r < 0.75f) {
            gestures_.drag(p, {uniform(0, 1024), uniform(0, 768)}, uniform(0.1f, 1.2f));
        } else if (r < 0.82f) {
            gestures_.down(p);
            gestures_.wait(uniform(0.2f, 2.0f));
            gestures_.up(p);
        } else if (r < 0.87f) {
            gestures_.back();
        }
        gestures_.wait(uniform(0.0f, 0.8f));
    }
    gestures_.frame(director);
}

void Toddler::release(cw::Director& director) {
    gestures_.clear();
    if (director.isTouchDown()) director.touchCancelled();
}

} // namespace autoplay
