#pragma once
// Instant actions: they take effect when a sequence reaches them (or on the first frame when run alone).

#include "cw/actions/Action.h"
#include "cw/base/Types.h"

#include <functional>

namespace cw {

class Show : public ActionInstant {
  public:
    static RefPtr<Show> create();
    void startWithTarget(Node* t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

class Hide : public ActionInstant {
  public:
    static RefPtr<Hide> create();
    void startWithTarget(Node* t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
};

class Place : public ActionInstant {
  public:
    static RefPtr<Place> create(Vec2 position);
    void startWithTarget(Node* t) override;
    RefPtr<Action> clone() const override;

  private:
    Vec2 position_;
};

// Removes the target from its parent (with cleanup) when reached.
class RemoveSelf : public ActionInstant {
  public:
    static RefPtr<RemoveSelf> create();
    void startWithTarget(Node* t) override;
    RefPtr<Action> clone() const override;
};

// Calls any callable when reached. The target stays alive during the call.
class CallFunc : public ActionInstant {
  public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    void startWithTarget(Node* t) override;
    RefPtr<Action> clone() const override;

  private:
    std::function<void()> fn_;
};

// Calls a callable with the target node.
class CallFuncN : public ActionInstant {
  public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> fn);
    void startWithTarget(Node* t) override;
    RefPtr<Action> clone() const override;

  private:
    std::function<void(Node*)> fn_;
};

} // namespace cw
