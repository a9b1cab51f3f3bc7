// The simple timed actions: move, scale, rotate, jump, fade, tint, blink and delay.

#include "cw/actions/IntervalActions.h"

#include "actions/ActionTime.h"
#include "cw/scene/Node.h"

#include <cmath>

namespace cw {

namespace {

// Changes a node's position, scale, rotation, opacity, colour or visibility over time, or just
// waits. create() stores the settings, startWithTarget() reads the node's present state, and
// update() works out the new state from that reading and the progress t, so a start has to come
// before the updates. The To actions aim at a fixed end and write exactly that once t reaches 1,
// while the By actions work relative to where the node stood. Clones are built from the settings
// and not from the readings, so a copy can start afresh on another node.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    float v = float(from) + (float(to) - float(from)) * t;
    // Progress can fall outside 0 to 1 under an ease. From 0 to 200 at t = -0.1 gives -20, which
    // the clamp holds at 0; a bare cast would wrap it to 236.
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

// The signed delta can leave the byte range even at normal progress: 200 with a delta of 100 gives
// 300 at t = 1, held at 255.
uint8_t addByte(uint8_t from, int16_t delta, float t) {
    float v = float(from) + float(delta) * t;
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

// --- MoveBy / MoveTo ---

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    RefPtr<MoveBy> a(new MoveBy());
    a->initWithDuration(duration);
    a->delta_ = delta;
    return a;
}

void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Both begin equal, so the first update() sees no outside movement unless the node has really
    // been moved since.
    start_ = previous_ = t->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Moves stack: a change of position made by someone else meanwhile shifts the path by as much.
    Vec2 current = target_->getPosition();
    // With start 0 and delta 100, t = 0.5 writes 50. If something else then moves the node to 60,
    // start_ becomes 10 and t = 0.6 writes 70.
    start_ += current - previous_;
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    // Keep exactly what was written, or the action's own step would count as an outside move next
    // time.
    previous_ = next;
}

RefPtr<ActionInterval> MoveBy::cloneInterval() const {
    return MoveBy::create(duration_, delta_);
}
RefPtr<Action> MoveBy::reverse() const {
    // The opposite delta leads back by the same amount from wherever the node stands when the
    // reverse starts.
    return MoveBy::create(duration_, -delta_);
}

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    RefPtr<MoveTo> a(new MoveTo());
    a->initWithDuration(duration);
    a->end_ = position;
    return a;
}

void MoveTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = previous_ = t->getPosition();
    // The way to go is known only now, as the end is absolute and the start depends on the node.
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (!target_) return;
    // Writing end_ itself avoids the rounding error of start_ + delta_. Outside moves are not
    // taken up here as in MoveBy; the next update writes over them.
    target_->setPosition(t >= 1.0f ? end_ : start_ + delta_ * t);
}

RefPtr<ActionInterval> MoveTo::cloneInterval() const {
    return MoveTo::create(duration_, end_);
}

// --- ScaleTo / ScaleBy ---

RefPtr<ScaleTo> ScaleTo::create(float duration, float s) {
    return create(duration, s, s);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    RefPtr<ScaleTo> a(new ScaleTo());
    a->initWithDuration(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return a;
}

void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startX_ = t->getScaleX();
    startY_ = t->getScaleY();
    // The final scale is kept apart from endX_ and endY_, which stay as given for cloneInterval().
    finalX_ = endX_;
    finalY_ = endY_;
    deltaX_ = finalX_ - startX_;
    deltaY_ = finalY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1.0f)
        target_->setScale(finalX_, finalY_);
    else
        target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

RefPtr<ActionInterval> ScaleTo::cloneInterval() const {
    return ScaleTo::create(duration_, endX_, endY_);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float s) {
    return create(duration, s, s);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float sx, float sy) {
    RefPtr<ScaleBy> a(new ScaleBy());
    a->initWithDuration(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return a;
}

void ScaleBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startX_ = t->getScaleX();
    startY_ = t->getScaleY();
    // Here endX_ and endY_ are factors: a node at scale 2 with factor 1.5 ends at 3, a delta of 1.
    finalX_ = startX_ * endX_;
    finalY_ = startY_ * endY_;
    deltaX_ = finalX_ - startX_;
    deltaY_ = finalY_ - startY_;
}

RefPtr<ActionInterval> ScaleBy::cloneInterval() const {
    return ScaleBy::create(duration_, endX_, endY_);
}

RefPtr<Action> ScaleBy::reverse() const {
    // A factor of 0 has no inverse; keep the scale rather than divide by zero.
    float rx = endX_ != 0 ? 1.0f / endX_ : 1.0f;
    float ry = endY_ != 0 ? 1.0f / endY_ : 1.0f;
    // The reciprocal undoes a factor: 4 is reversed by 0.25.
    return ScaleBy::create(duration_, rx, ry);
}

// --- RotateTo / RotateBy ---

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    RefPtr<RotateTo> a(new RotateTo());
    a->initWithDuration(duration);
    a->end_ = degrees;
    return a;
}

void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Both angles are brought into one turn so that the way taken is never longer than half a turn.
    start_ = std::fmod(t->getRotation(), 360.0f);
    float end = std::fmod(end_, 360.0f);
    diff_ = end - start_;
    if (diff_ > 180.0f) diff_ -= 360.0f;
    if (diff_ < -180.0f) diff_ += 360.0f;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // The steps count from start_ and may pass a full turn, while the last one writes end_ as
    // given. Going from 350 to 10, they rise towards 370 and then 10 is set, which looks the same.
    target_->setRotation(t >= 1.0f ? end_ : start_ + diff_ * t);
}

RefPtr<ActionInterval> RotateTo::cloneInterval() const {
    return RotateTo::create(duration_, end_);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    RefPtr<RotateBy> a(new RotateBy());
    a->initWithDuration(duration);
    a->delta_ = degrees;
    return a;
}

void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    // The angle is not brought into one turn, so a delta of 720 really spins the node twice.
    target_->setRotation(start_ + delta_ * t);
}

RefPtr<ActionInterval> RotateBy::cloneInterval() const {
    return RotateBy::create(duration_, delta_);
}
RefPtr<Action> RotateBy::reverse() const {
    return RotateBy::create(duration_, -delta_);
}

// --- JumpBy / JumpTo ---

RefPtr<JumpBy> JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    RefPtr<JumpBy> a(new JumpBy());
    a->initWithDuration(duration);
    a->delta_ = delta;
    a->height_ = height;
    // At least one hop; with 0, frac would stay 0 and the arc would vanish.
    a->jumps_ = jumps > 0 ? jumps : 1;
    return a;
}

void JumpBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = previous_ = t->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Each hop is a parabola of the given height; the hops share the straight way to the end.
    float frac = std::fmod(t * float(jumps_), 1.0f);
    // An ease can push t past 1, where the remainder would begin another hop; 0 keeps the node on
    // the straight line.
    if (t >= 1.0f) frac = 0;
    // 4 * frac * (1 - frac) peaks at 1 in mid-hop. With height 80 and 2 jumps, t = 0.25 gives frac
    // = 0.5 and so 80, plus a quarter of delta_.y.
    float y = height_ * 4.0f * frac * (1.0f - frac) + delta_.y * t;
    float x = delta_.x * t;
    Vec2 current = target_->getPosition();
    // Outside moves shift the path, as in MoveBy::update().
    start_ += current - previous_;
    Vec2 next = start_ + Vec2(x, y);
    target_->setPosition(next);
    previous_ = next;
}

RefPtr<ActionInterval> JumpBy::cloneInterval() const {
    return JumpBy::create(duration_, delta_, height_, jumps_);
}
RefPtr<Action> JumpBy::reverse() const {
    // The height keeps its sign, so the hops on the way back have the same arc.
    return JumpBy::create(duration_, -delta_, height_, jumps_);
}

RefPtr<JumpTo> JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    RefPtr<JumpTo> a(new JumpTo());
    a->initWithDuration(duration);
    a->end_ = position;
    a->height_ = height;
    a->jumps_ = jumps > 0 ? jumps : 1;
    return a;
}

void JumpTo::startWithTarget(Node* t) {
    // This has to come first: it sets start_, from which delta_ is worked out.
    JumpBy::startWithTarget(t);
    delta_ = end_ - start_;
}

void JumpTo::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->setPosition(end_);
        return;
    }
    float frac = std::fmod(t * float(jumps_), 1.0f);
    float y = height_ * 4.0f * frac * (1.0f - frac) + delta_.y * t;
    target_->setPosition(start_ + Vec2(delta_.x * t, y));
}

RefPtr<ActionInterval> JumpTo::cloneInterval() const {
    return JumpTo::create(duration_, end_, height_, jumps_);
}

// --- FadeTo / FadeIn / FadeOut ---

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    RefPtr<FadeTo> a(new FadeTo());
    a->initWithDuration(duration);
    a->to_ = opacity;
    return a;
}

void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    target_->setOpacity(t >= 1.0f ? to_ : lerpByte(from_, to_, t));
}

RefPtr<ActionInterval> FadeTo::cloneInterval() const {
    return FadeTo::create(duration_, to_);
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    RefPtr<FadeIn> a(new FadeIn());
    a->initWithDuration(duration);
    // The fade begins at whatever opacity the node has, not at 0.
    a->to_ = 255;
    return a;
}

RefPtr<ActionInterval> FadeIn::cloneInterval() const {
    return FadeIn::create(duration_);
}
RefPtr<Action> FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    RefPtr<FadeOut> a(new FadeOut());
    a->initWithDuration(duration);
    a->to_ = 0;
    return a;
}

RefPtr<ActionInterval> FadeOut::cloneInterval() const {
    return FadeOut::create(duration_);
}
RefPtr<Action> FadeOut::reverse() const {
    // The reverse leads to full opacity, not to the value the node had before fading out.
    return FadeIn::create(duration_);
}

// --- TintTo / TintBy ---

RefPtr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    RefPtr<TintTo> a(new TintTo());
    a->initWithDuration(duration);
    a->to_ = {r, g, b};
    return a;
}

void TintTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->setColor(to_);
        return;
    }
    target_->setColor(
        {lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

RefPtr<ActionInterval> TintTo::cloneInterval() const {
    return TintTo::create(duration_, to_.r, to_.g, to_.b);
}

RefPtr<TintBy> TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    RefPtr<TintBy> a(new TintBy());
    a->initWithDuration(duration);
    a->dr_ = dr;
    a->dg_ = dg;
    a->db_ = db;
    return a;
}

void TintBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    // Worked out from from_ rather than from the last colour, so clamping at one step does not
    // carry into the next.
    target_->setColor({addByte(from_.r, dr_, t), addByte(from_.g, dg_, t), addByte(from_.b, db_, t)});
}

RefPtr<ActionInterval> TintBy::cloneInterval() const {
    return TintBy::create(duration_, dr_, dg_, db_);
}

RefPtr<Action> TintBy::reverse() const {
    // The casts are needed because negation widens to int. A clamped channel does not come back
    // fully: 200 plus 100 stops at 255, and minus 100 then gives 155.
    return TintBy::create(duration_, int16_t(-dr_), int16_t(-dg_), int16_t(-db_));
}

// --- Blink ---

RefPtr<Blink> Blink::create(float duration, int times) {
    RefPtr<Blink> a(new Blink());
    a->initWithDuration(duration);
    // update() divides by this count, so it has to be at least 1.
    a->times_ = times > 0 ? times : 1;
    return a;
}

void Blink::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    originalVisible_ = t->isVisible();
}

void Blink::update(float t) {
    if (!target_) return;
    float slice = 1.0f / float(times_);
    // A slice is one blink, hidden in its first half and shown in its second. With 2 blinks the
    // slice is 0.5: t = 0.1 hides the node and t = 0.4 shows it.
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2.0f);
}

void Blink::stop() {
    // Whether it ends or is cut short, the node is left as visible as it was.
    if (target_) target_->setVisible(originalVisible_);
    // Called after the restore, which therefore does not depend on what the base class does with
    // target_.
    ActionInterval::stop();
}

RefPtr<ActionInterval> Blink::cloneInterval() const {
    return Blink::create(duration_, times_);
}
RefPtr<Action> Blink::reverse() const {
    // A blink has no direction, so its reverse is a plain copy.
    return Blink::create(duration_, times_);
}

// --- DelayTime ---

RefPtr<DelayTime> DelayTime::create(float duration) {
    RefPtr<DelayTime> a(new DelayTime());
    a->initWithDuration(duration);
    return a;
}

RefPtr<ActionInterval> DelayTime::cloneInterval() const {
    return DelayTime::create(duration_);
}
RefPtr<Action> DelayTime::reverse() const {
    return DelayTime::create(duration_);
}

} // namespace cw
