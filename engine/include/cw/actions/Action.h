#pragma once
// Actions: timed changes of a node, run by the director's action manager once per frame.
// startWithTarget() is called when the action starts on a node (for an action inside a sequence: when
// the sequence reaches it); stop() when it finishes or is stopped early (stop hooks let custom actions
// such as a timed sound clean up). Every action can be cloned; reverse() gives the opposite action where
// that is meaningful and null otherwise. An action that has ended can be run again: startWithTarget
// starts it over, so a scene may keep an action and run it again instead of building a new one.

#include "cw/base/Ref.h"

namespace cw {

class Node;

class Action : public Ref {
  public:
    virtual RefPtr<Action> clone() const = 0;
    virtual RefPtr<Action> reverse() const { return nullptr; }
    virtual void startWithTarget(Node* target);
    // Called once when the action ends, by finishing or by being stopped.
    virtual void stop();
    virtual bool isDone() const = 0;
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in 0..1.
    virtual void update(float /*t*/) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Whether a kept action may be run again now: the keeper's reference is the only one (it is not
    // waiting to start, running, inside a running container, or still held by the action manager).
    bool isReusable() const { return refCount() == 1; }

  protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = -1;
    // Set by stop(), cleared by startWithTarget(): containers check it after running a child, since a
    // child's callback may stop the container itself.
    bool stopped_ = false;
};

// An action with a known duration (seconds; 0 for instant ones).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    RefPtr<Action> clone() const override = 0;

  protected:
    float duration_ = 0;
};

// Base of the timed actions: step() accumulates elapsed time and calls update(elapsed / duration).
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }
    // Repeats and speed wrappers need a clone typed as an interval.
    virtual RefPtr<ActionInterval> cloneInterval() const = 0;
    RefPtr<Action> clone() const override { return cloneInterval(); }

  protected:
    void initWithDuration(float d);
    float elapsed_ = 0;
    bool firstTick_ = true;
};

// Base of the instant actions: done after their first step.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

  protected:
    bool done_ = false;
};

} // namespace cw
