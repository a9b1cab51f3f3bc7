#pragma once
// Time comparisons shared by the actions and the scheduler. Frame times are sums of float steps
// (1/60 s), which land a few ulps short of round durations; within this tolerance a duration counts as
// reached, so a 0.5 s action ends on frame 30 and not 31.

#include <algorithm>

namespace cw {

inline constexpr float kTimeEpsilon = 1e-4f;

inline bool timeReached(float elapsed, float duration) {
    return elapsed >= duration - kTimeEpsilon;
}

inline float clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

} // namespace cw
