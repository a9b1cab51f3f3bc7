// Actions made of actions: Sequence, Spawn, Repeat, RepeatForever and Speed.
//
// The containers drive their children with startWithTarget / update / stop. A child's callback may
// stop the container (stopAllActions, removeFromParent, a scene change), so after every call into a
// child the container checks stopped_ and returns at once.

#include "cw/actions/IntervalActions.h"

#include "actions/ActionTime.h"
#include "cw/base/Log.h"

namespace cw {

namespace {

std::vector<RefPtr<FiniteTimeAction>> withoutNulls(std::vector<RefPtr<FiniteTimeAction>> actions,
                                                   const char* who) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    out.reserve(actions.size());
    for (auto& a : actions) {
        if (a)
            out.push_back(std::move(a));
        else
            logMisuse("%s: a null action was left out", who);
    }
    return out;
}

// clone() and reverse() of a finite action give finite actions; the new reference is taken before the
// temporary one goes.
template <class T> RefPtr<FiniteTimeAction> cloneFinite(const T& a) {
    RefPtr<Action> c = a->clone();
    return RefPtr<FiniteTimeAction>(dynamic_cast<FiniteTimeAction*>(c.get()));
}

// A null from reverse() comes out as null here, and the callers take that as "cannot be reversed".
template <class T> RefPtr<FiniteTimeAction> reverseFinite(const T& a) {
    RefPtr<Action> r = a->reverse();
    return RefPtr<FiniteTimeAction>(dynamic_cast<FiniteTimeAction*>(r.get()));
}

} // namespace

// --- Sequence ---

RefPtr<Sequence> Sequence::createWithVector(std::vector<RefPtr<FiniteTimeAction>> actions) {
    RefPtr<Sequence> s(new Sequence());
    s->actions_ = withoutNulls(std::move(actions), "Sequence");
    s->ends_.reserve(s->actions_.size());
    s->retime();
    return s;
}

// ends_ holds the running end time of each child: durations 1, 0.5 and 2 give 1, 1.5 and 3.5, and
// the last sum is the duration of the whole sequence.
void Sequence::retime() {
    ends_.clear();
    float total = 0;
    for (auto& a : actions_) {
        total += a->getDuration();
        ends_.push_back(total);
    }
    initWithDuration(total);
}

// No child starts here; current_ = -1 tells the first update() to start child 0.
void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    current_ = -1;
    currentRunning_ = false;
}

void Sequence::stop() {
    if (currentRunning_ && current_ >= 0 && size_t(current_) < actions_.size()) {
        // Cleared before the call, so that a stop() coming back from the child's own stop() does
        // not stop it a second time.
        currentRunning_ = false;
        actions_[size_t(current_)]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (stopped_ || !target_) return;
    const size_t n = actions_.size();
    const float now = t >= 1.0f ? duration_ : t * duration_;
    Node* target = target_;
    // One call may pass several children, and each still gets its start, update(1) and stop in
    // order. With ends 1, 1.5 and 3.5 and now = 2, a fresh sequence completes the first two and
    // gives the third (2 - 1.5) / 2 = 0.25.
    for (;;) {
        if (current_ < 0) {
            if (n == 0) return;
            current_ = 0;
            currentRunning_ = true;
            actions_[0]->startWithTarget(target);
            if (stopped_) return;
        }
        if (size_t(current_) >= n) return;
        FiniteTimeAction* a = actions_[size_t(current_)].get();
        const float start = current_ > 0 ? ends_[size_t(current_) - 1] : 0.0f;
        const float d = a->getDuration();
        // At t = 1 every remaining child finishes whatever the rounding of the sums. A child of no
        // duration finishes in the same pass that starts it.
        const bool finished = t >= 1.0f || timeReached(now, ends_[size_t(current_)]);
        if (!finished) {
            a->update(d > 0 ? clamp01((now - start) / d) : 1.0f);
            return;
        }
        a->update(1.0f);
        if (stopped_) return;
        // Lowered only after update(1), so a callback that stops the sequence there still gets
        // this child stopped, and before a->stop(), so it is not stopped twice.
        currentRunning_ = false;
        a->stop();
        if (stopped_) return;
        ++current_;
        if (size_t(current_) >= n) return;
        // Raised before the start, so that a stop() made from within startWithTarget reaches the
        // new child.
        currentRunning_ = true;
        actions_[size_t(current_)]->startWithTarget(target);
        if (stopped_) return;
    }
}

RefPtr<ActionInterval> Sequence::cloneInterval() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    for (auto& a : actions_)
        copies.push_back(cloneFinite(a));
    return createWithVector(std::move(copies));
}

RefPtr<Action> Sequence::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        RefPtr<FiniteTimeAction> r = reverseFinite(*it);
        // One child without a reverse makes the whole result null; createWithVector would
        // otherwise leave it out and shorten the sequence.
        if (!r) return nullptr;
        reversed.push_back(std::move(r));
    }
    return createWithVector(std::move(reversed));
}

// --- Spawn ---

RefPtr<Spawn> Spawn::createWithVector(std::vector<RefPtr<FiniteTimeAction>> actions) {
    RefPtr<Spawn> s(new Spawn());
    s->actions_ = withoutNulls(std::move(actions), "Spawn");
    // Children run side by side, so the longest sets the duration: 1, 3 and 2 give 3.
    float longest = 0;
    for (auto& a : s->actions_)
        longest = std::max(longest, a->getDuration());
    s->initWithDuration(longest);
    return s;
}

void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Sized before any child starts, because stop() skips indexes beyond the end of finished_ and
    // a child's start may already call it.
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) {
        a->startWithTarget(t);
        if (stopped_) return;
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (i < finished_.size() && !finished_[i]) {
            // Marked first, so a nested stop() passes over this child.
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    ActionInterval::step(dt);
}

void Spawn::update(float t) {
    if (stopped_ || !target_) return;
    const float now = t >= 1.0f ? duration_ : t * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        const float d = a->getDuration();
        // Each child ends at its own duration, not at the end of the spawn. In a 3-second spawn at
        // now = 2, a 1-second child is finished while a 3-second one gets 2 / 3. The d <= 0 test
        // also keeps the division below from dividing by zero.
        if (t >= 1.0f || d <= 0 || timeReached(now, d)) {
            a->update(1.0f);
            if (stopped_) return;
            // Set between update(1) and stop(): a container stopped during the update still stops
            // this child, and one stopped during a->stop() does not do so again.
            finished_[i] = true;
            a->stop();
            if (stopped_) return;
        } else {
            a->update(clamp01(now / d));
            if (stopped_) return;
        }
    }
}

RefPtr<ActionInterval> Spawn::cloneInterval() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    for (auto& a : actions_)
        copies.push_back(cloneFinite(a));
    return createWithVector(std::move(copies));
}

RefPtr<Action> Spawn::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> reversed;
    for (auto& a : actions_) {
        RefPtr<FiniteTimeAction> r = reverseFinite(a);
        if (!r) return nullptr;
        reversed.push_back(std::move(r));
    }
    return createWithVector(std::move(reversed));
}

// --- Repeat ---

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> action, unsigned times) {
    RefPtr<Repeat> r(new Repeat());
    if (!action) {
        logMisuse("Repeat: null action");
        // With zero times, startWithTarget, stop and update never touch the null inner_.
        times = 0;
    }
    r->inner_ = std::move(action);
    r->times_ = times;
    r->initWithDuration(r->inner_ ? r->inner_->getDuration() * float(times) : 0.0f);
    return r;
}

void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    total_ = 0;
    if (times_ > 0) inner_->startWithTarget(t);
}

void Repeat::stop() {
    if (total_ < times_) {
        // Ends the count before the inner stop, so a nested stop() does nothing more to inner_.
        total_ = times_;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (stopped_ || !target_) return;
    Node* target = target_;
    const float d = inner_ ? inner_->getDuration() : 0.0f;
    const float now = t >= 1.0f ? duration_ : t * duration_;
    // Runs every round that fits in the elapsed time. With d = 0.5, 3 times and now = 1.2, rounds
    // ending at 0.5 and 1.0 complete and the third gets (1.2 - 1.0) / 0.5 = 0.4. If d is 0, all
    // rounds complete in one call.
    while (total_ < times_) {
        const float endOfThis = d * float(total_ + 1);
        const bool finished = t >= 1.0f || d <= 0 || timeReached(now, endOfThis);
        if (!finished) {
            inner_->update(clamp01((now - d * float(total_)) / d));
            return;
        }
        inner_->update(1.0f);
        if (stopped_) return;
        // Counted before the inner stop: after the last round a nested stop() finds total_ equal
        // to times_ and leaves inner_ alone.
        ++total_;
        inner_->stop();
        if (stopped_) return;
        if (total_ < times_) {
            inner_->startWithTarget(target);
            if (stopped_) return;
        }
    }
}

RefPtr<ActionInterval> Repeat::cloneInterval() const {
    return Repeat::create(inner_ ? cloneFinite(inner_) : nullptr, times_);
}

RefPtr<Action> Repeat::reverse() const {
    RefPtr<FiniteTimeAction> r = inner_ ? reverseFinite(inner_) : nullptr;
    if (!r) return nullptr;
    return Repeat::create(std::move(r), times_);
}

// --- RepeatForever ---

RefPtr<RepeatForever> RepeatForever::create(RefPtr<ActionInterval> action) {
    if (!action) {
        logMisuse("RepeatForever: null action");
        action = DelayTime::create(1.0f);
    }
    RefPtr<RepeatForever> r(new RepeatForever());
    r->inner_ = std::move(action);
    return r;
}

void RepeatForever::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    inner_->startWithTarget(t);
}

void RepeatForever::stop() {
    // stopped_ is still false on the first call only, so a repeated stop() does not reach inner_
    // again.
    if (!stopped_) inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (stopped_ || !target_) return;
    Node* target = target_;
    inner_->step(dt);
    if (stopped_ || !inner_->isDone()) return;
    const float d = inner_->getDuration();
    // Must be read before startWithTarget resets the elapsed time to 0. A 0.5 s round that stands
    // at 0.52 leaves 0.02 for the next one.
    const float overshoot = inner_->getElapsed() - d;
    inner_->stop();
    if (stopped_) return;
    inner_->startWithTarget(target);
    if (stopped_) return;
    // The next round starts where this frame's time left it, so rounds do not drift by a frame each.
    // A round of no duration waits for the next frame instead (else it would run twice per frame).
    if (d > 0) {
        // The first step after a start only shows progress 0 and adds no time, so this one uses it
        // up and the overshoot below counts in full.
        inner_->step(0.0f);
        if (stopped_) return;
        // Capped at one round: a frame much longer than d starts one new round and drops the rest
        // of its time.
        if (overshoot > kTimeEpsilon) inner_->step(std::min(overshoot, d));
    }
}

RefPtr<ActionInterval> RepeatForever::cloneInterval() const {
    return RepeatForever::create(inner_->cloneInterval());
}

RefPtr<Action> RepeatForever::reverse() const {
    RefPtr<Action> r = inner_->reverse();
    if (!r) return nullptr;
    // r keeps the reversed action alive until the new RefPtr holds it.
    auto* interval = dynamic_cast<ActionInterval*>(r.get());
    if (!interval) return nullptr;
    return RepeatForever::create(RefPtr<ActionInterval>(interval));
}

// --- Speed ---

RefPtr<Speed> Speed::create(RefPtr<ActionInterval> action, float speed) {
    if (!action) {
        logMisuse("Speed: null action");
        action = DelayTime::create(0.0f);
    }
    RefPtr<Speed> s(new Speed());
    s->inner_ = std::move(action);
    s->speed_ = speed;
    return s;
}

void Speed::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    inner_->startWithTarget(t);
}

void Speed::stop() {
    if (!stopped_) inner_->stop();
    Action::stop();
}

void Speed::step(float dt) {
    if (stopped_) return;
    // Only the time is scaled: speed 2 turns a 1/60 s frame into 1/30 s, and speed 0 holds the
    // inner action still.
    inner_->step(dt * speed_);
}

bool Speed::isDone() const {
    // The end follows the inner action's own clock, so 3 seconds at speed 2 take about 1.5.
    return inner_->isDone();
}

RefPtr<Action> Speed::clone() const {
    return Speed::create(inner_->cloneInterval(), speed_);
}

RefPtr<Action> Speed::reverse() const {
    RefPtr<Action> r = inner_->reverse();
    // The cast gives null both for a null r and for an action that is not an interval, so one test
    // covers both.
    auto* interval = dynamic_cast<ActionInterval*>(r.get());
    if (!interval) return nullptr;
    return Speed::create(RefPtr<ActionInterval>(interval), speed_);
}

} // namespace cw
