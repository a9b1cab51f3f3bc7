// Eases: the wrapped action runs over the same time with its progress reshaped by a curve.

#include "cw/actions/EaseActions.h"

#include "cw/actions/IntervalActions.h"
#include "cw/base/Log.h"

#include <cmath>
#include <numbers>

namespace cw {

namespace {

// Bends the progress of a wrapped interval action along a curve while keeping its duration.
// ActionEase starts and stops the wrapped action with itself, and update() sends progress between
// the ends through the subclass's ease() before handing it on. The subclasses differ in their
// curve and in an optional rate or period; three macros write their create(), cloneInterval() and
// reverse(). startWithTarget() has to come before update(), since it gives the wrapped action its
// node.
constexpr float kPi = std::numbers::pi_v<float>;
// How far the back curves swing past the ends: with this value EaseBackIn dips to about -0.1, near
// t = 0.42.
constexpr float kBackOvershoot = 1.70158f;

// Four arcs of one parabola that meet at 1. 7.5625 is 2.75 squared, so the first arc reaches 1 at
// t = 1 / 2.75; the later ones shift t to their own middle and add a lift. The second has its
// edges 0.5 / 2.75 from its middle: 0.25 + 0.75 = 1. Changing one constant alone breaks the joins.
float bounceOut(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// A sine that swings around 1 and dies away. The quarter-period shift s makes the sine -1 at t =
// 0, which cancels the added 1, so the curve leaves from 0.
float elasticOut(float t, float period) {
    // Some swing is left at t = 1: with a period of 0.3 the formula would give about 1.0005, so
    // the ends are returned as they are.
    if (t <= 0 || t >= 1) return t;
    float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

// The mirror of elasticOut(), equal to 1 - elasticOut(1 - t): the swings start tiny and grow.
float elasticIn(float t, float period) {
    if (t <= 0 || t >= 1) return t;
    float s = period / 4.0f;
    t -= 1.0f;
    return -std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * kPi / period);
}

} // namespace

void ActionEase::initWithAction(RefPtr<ActionInterval> action) {
    if (!action) {
        logMisuse("Ease: null action");
        // A delay of no length stands in for a null action, so the other methods can use inner_
        // without a null test.
        action = DelayTime::create(0.0f);
    }
    // Read the duration before the move below empties action.
    initWithDuration(action->getDuration());
    inner_ = std::move(action);
}

void ActionEase::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    inner_->startWithTarget(t);
}

void ActionEase::stop() {
    // The flag is tested before the base class's stop() runs, so an ease already stopped leaves
    // the wrapped action alone.
    if (!stopped_) inner_->stop();
    ActionInterval::stop();
}

// The back and elastic curves can return values below 0 or above 1, and these reach the wrapped
// action unclamped.
void ActionEase::update(float t) {
    // The ends are passed through untouched so the wrapped action lands exactly where it would alone.
    if (t >= 1.0f)
        inner_->update(1.0f);
    else if (t <= 0.0f)
        inner_->update(0.0f);
    else
        inner_->update(ease(t));
}

// For curves without a setting. A copy wraps a clone of inner_, not the running action itself.
// reverse() joins the reversed action to the mirrored curve, so the way is retraced: EaseSineIn is
// at 0.293 halfway, and EaseSineOut has then gone 0.707 of the way back, to the same spot. The
// result is null when the wrapped action's reverse is null or not an interval action.
#define CW_EASE_COMMON(Name, Reverse)                                                                        \
    RefPtr<Name> Name::create(RefPtr<ActionInterval> action) {                                               \
        RefPtr<Name> e(new Name());                                                                          \
        e->initWithAction(std::move(action));                                                                \
        return e;                                                                                            \
    }                                                                                                        \
    RefPtr<ActionInterval> Name::cloneInterval() const {                                                     \
        return Name::create(inner_->cloneInterval());                                                        \
    }                                                                                                        \
    RefPtr<Action> Name::reverse() const {                                                                   \
        RefPtr<Action> r = inner_->reverse();                                                                \
        auto* interval = dynamic_cast<ActionInterval*>(r.get());                                             \
        if (!interval) return nullptr;                                                                       \
        return Reverse::create(RefPtr<ActionInterval>(interval));                                            \
    }

#define CW_RATE_EASE_COMMON(Name, Reverse)                                                                   \
    RefPtr<Name> Name::create(RefPtr<ActionInterval> action, float rate) {                                   \
        RefPtr<Name> e(new Name());                                                                          \
        e->initWithAction(std::move(action));                                                                \
        e->rate_ = rate;                                                                                     \
        return e;                                                                                            \
    }                                                                                                        \
    RefPtr<ActionInterval> Name::cloneInterval() const {                                                     \
        return Name::create(inner_->cloneInterval(), rate_);                                                 \
    }                                                                                                        \
    RefPtr<Action> Name::reverse() const {                                                                   \
        RefPtr<Action> r = inner_->reverse();                                                                \
        auto* interval = dynamic_cast<ActionInterval*>(r.get());                                             \
        if (!interval) return nullptr;                                                                       \
        return Reverse::create(RefPtr<ActionInterval>(interval), rate_);                                     \
    }

// A period of 0 or less becomes 0.3, because the elastic curves divide by it; copies and reverses
// receive the corrected value.
#define CW_ELASTIC_EASE_COMMON(Name, Reverse)                                                                \
    RefPtr<Name> Name::create(RefPtr<ActionInterval> action, float period) {                                 \
        RefPtr<Name> e(new Name());                                                                          \
        e->initWithAction(std::move(action));                                                                \
        e->period_ = period > 0 ? period : 0.3f;                                                             \
        return e;                                                                                            \
    }                                                                                                        \
    RefPtr<ActionInterval> Name::cloneInterval() const {                                                     \
        return Name::create(inner_->cloneInterval(), period_);                                               \
    }                                                                                                        \
    RefPtr<Action> Name::reverse() const {                                                                   \
        RefPtr<Action> r = inner_->reverse();                                                                \
        auto* interval = dynamic_cast<ActionInterval*>(r.get());                                             \
        if (!interval) return nullptr;                                                                       \
        return Reverse::create(RefPtr<ActionInterval>(interval), period_);                                   \
    }

// In and Out name each other as reverse; the InOut curves name themselves, being symmetric about
// the middle.
CW_RATE_EASE_COMMON(EaseIn, EaseOut)
CW_RATE_EASE_COMMON(EaseOut, EaseIn)
CW_RATE_EASE_COMMON(EaseInOut, EaseInOut)
CW_EASE_COMMON(EaseSineIn, EaseSineOut)
CW_EASE_COMMON(EaseSineOut, EaseSineIn)
CW_EASE_COMMON(EaseSineInOut, EaseSineInOut)
CW_EASE_COMMON(EaseBackIn, EaseBackOut)
CW_EASE_COMMON(EaseBackOut, EaseBackIn)
CW_EASE_COMMON(EaseBackInOut, EaseBackInOut)
CW_EASE_COMMON(EaseBounceIn, EaseBounceOut)
CW_EASE_COMMON(EaseBounceOut, EaseBounceIn)
CW_EASE_COMMON(EaseBounceInOut, EaseBounceInOut)
CW_ELASTIC_EASE_COMMON(EaseElasticIn, EaseElasticOut)
CW_ELASTIC_EASE_COMMON(EaseElasticOut, EaseElasticIn)
CW_ELASTIC_EASE_COMMON(EaseElasticInOut, EaseElasticInOut)

#undef CW_EASE_COMMON
#undef CW_RATE_EASE_COMMON
#undef CW_ELASTIC_EASE_COMMON

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}
float EaseOut::ease(float t) const {
    // The reciprocal exponent makes this the inverse function of EaseIn: with rate 2, EaseIn turns
    // 0.5 into 0.25 and this turns 0.25 into 0.5.
    return std::pow(t, 1.0f / rate_);
}

float EaseInOut::ease(float t) const {
    // Doubling t gives both halves their own span. With rate 2, t = 0.25 gives 0.125 and t = 0.75
    // gives 0.875; the formulas meet at 0.5.
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate_);
}

float EaseSineIn::ease(float t) const {
    return 1.0f - std::cos(t * kPi / 2.0f);
}
float EaseSineOut::ease(float t) const {
    return std::sin(t * kPi / 2.0f);
}
float EaseSineInOut::ease(float t) const {
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

float EaseBackIn::ease(float t) const {
    const float s = kBackOvershoot;
    // Negative until t = s / (s + 1), about 0.63, so the motion first backs away from its goal.
    return t * t * ((s + 1.0f) * t - s);
}

float EaseBackOut::ease(float t) const {
    const float s = kBackOvershoot;
    t -= 1.0f;
    return t * t * ((s + 1.0f) * t + s) + 1.0f;
}

float EaseBackInOut::ease(float t) const {
    // Both halves are drawn at half height, so the overshoot is enlarged to keep the swing near
    // 0.1.
    const float s = kBackOvershoot * 1.525f;
    t *= 2.0f;
    if (t < 1.0f) return (t * t * ((s + 1.0f) * t - s)) / 2.0f;
    t -= 2.0f;
    return (t * t * ((s + 1.0f) * t + s)) / 2.0f + 1.0f;
}

float EaseBounceIn::ease(float t) const {
    return 1.0f - bounceOut(1.0f - t);
}
float EaseBounceOut::ease(float t) const {
    return bounceOut(t);
}

float EaseBounceInOut::ease(float t) const {
    // Both halves squeeze a whole bounce into half the time and half the height; at t = 0.5 the
    // second line takes over with exactly 0.5.
    if (t < 0.5f) return (1.0f - bounceOut(1.0f - 2.0f * t)) * 0.5f;
    return bounceOut(2.0f * t - 1.0f) * 0.5f + 0.5f;
}

float EaseElasticIn::ease(float t) const {
    return elasticIn(t, period_);
}
float EaseElasticOut::ease(float t) const {
    return elasticOut(t, period_);
}

float EaseElasticInOut::ease(float t) const {
    if (t <= 0 || t >= 1) return t;
    const float p = period_;
    const float s = p / 4.0f;
    // t now runs from -1 to 1. The swing is widest at 0, where the last formula gives 0.5, and
    // shrinks towards both ends.
    t = t * 2.0f - 1.0f;
    if (t < 0) return -0.5f * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * kPi / p);
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / p) * 0.5f + 1.0f;
}

} // namespace cw
