/*
 * Fades the music level down in decibels while speech lasts and back to 0 dB after it, recording
 * each dip.
 */
#include "cw/audio/MusicDuck.h"

#include <algorithm>
#include <cmath>

namespace cw {

bool MusicDuck::advance(double now, bool speaking) {
    const float before = db_;
    const double dt = std::max(0.0, now - last_);
    last_ = std::max(last_, now);
    // The elapsed time is charged to the state left by the previous call; `speaking` takes effect
    // from the next one.
    if (speaking_) {
        db_ = std::max(kDepthDb, db_ + float(double(kDepthDb) * dt / kFallSeconds));
    } else if (db_ < 0) {
        db_ = std::min(0.0f, db_ - float(double(kDepthDb) * dt / kRiseSeconds));
        if (db_ == 0 && !dips_.empty() && !dips_.back().end) dips_.back().end = last_;
    }
    if (speaking && (dips_.empty() || dips_.back().end)) dips_.push_back({last_, std::nullopt});
    speaking_ = speaking;
    return db_ != before;
}

float MusicDuck::gain() const {
    return std::pow(10.0f, db_ / 20.0f);
}

} // namespace cw
