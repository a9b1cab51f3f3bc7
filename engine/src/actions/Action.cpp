// The action bases: start/stop bookkeeping, the timed step and the instant step.

#include "cw/actions/Action.h"

#include "actions/ActionTime.h"

namespace cw {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
    stopped_ = false;
}

void Action::stop() {
    target_ = nullptr;
    stopped_ = true;
}

void ActionInterval::initWithDuration(float d) {
    duration_ = d > 0 ? d : 0;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

bool ActionInterval::isDone() const {
    return !firstTick_ && timeReached(elapsed_, duration_);
}

void ActionInterval::step(float dt) {
    // The first step shows progress 0: an action started during a frame does not jump ahead by that
    // frame's time, so a d-second action reaches 1 exactly d seconds after it started.
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    if (timeReached(elapsed_, duration_)) {
        update(1.0f);
    } else {
        update(clamp01(elapsed_ / duration_));
    }
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    if (done_) return;
    done_ = true;
    update(1.0f);
}

} // namespace cw
