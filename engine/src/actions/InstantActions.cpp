// Instant actions. Their effect happens when they start: when a sequence reaches them, or on the first
// frame after runAction() when run alone.

#include "cw/actions/InstantActions.h"

#include "cw/scene/Node.h"

namespace cw {

RefPtr<Show> Show::create() {
    return RefPtr<Show>(new Show());
}

void Show::startWithTarget(Node* t) {
    ActionInstant::startWithTarget(t);
    t->setVisible(true);
}

RefPtr<Action> Show::clone() const {
    return Show::create();
}
RefPtr<Action> Show::reverse() const {
    return Hide::create();
}

RefPtr<Hide> Hide::create() {
    return RefPtr<Hide>(new Hide());
}

void Hide::startWithTarget(Node* t) {
    ActionInstant::startWithTarget(t);
    t->setVisible(false);
}

RefPtr<Action> Hide::clone() const {
    return Hide::create();
}
RefPtr<Action> Hide::reverse() const {
    return Show::create();
}

RefPtr<Place> Place::create(Vec2 position) {
    RefPtr<Place> a(new Place());
    a->position_ = position;
    return a;
}

void Place::startWithTarget(Node* t) {
    ActionInstant::startWithTarget(t);
    t->setPosition(position_);
}

RefPtr<Action> Place::clone() const {
    return Place::create(position_);
}

RefPtr<RemoveSelf> RemoveSelf::create() {
    return RefPtr<RemoveSelf>(new RemoveSelf());
}

void RemoveSelf::startWithTarget(Node* t) {
    ActionInstant::startWithTarget(t);
    // The action manager holds the target during this call, so removal cannot free it under our feet.
    t->removeFromParent(true);
}

RefPtr<Action> RemoveSelf::clone() const {
    return RemoveSelf::create();
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    RefPtr<CallFunc> a(new CallFunc());
    a->fn_ = std::move(fn);
    return a;
}

void CallFunc::startWithTarget(Node* t) {
    ActionInstant::startWithTarget(t);
    RefPtr<Node> keep(t);
    RefPtr<CallFunc> self(this);
    if (fn_) fn_();
}

RefPtr<Action> CallFunc::clone() const {
    return CallFunc::create(fn_);
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
    RefPtr<CallFuncN> a(new CallFuncN());
    a->fn_ = std::move(fn);
    return a;
}

void CallFuncN::startWithTarget(Node* t) {
    ActionInstant::startWithTarget(t);
    RefPtr<Node> keep(t);
    RefPtr<CallFuncN> self(this);
    if (fn_) fn_(t);
}

RefPtr<Action> CallFuncN::clone() const {
    return CallFuncN::create(fn_);
}

} // namespace cw
