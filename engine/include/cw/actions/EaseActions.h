/*
 * Declares a family of timed actions that each hold another timed action and pass progress through
 * a curve. The shared base keeps the clock and the wrapped action, while a derived class supplies
 * only the curve, its factory and its copies. Because an ease is itself an ActionInterval, it fits
 * wherever one is accepted, including inside another ease. The concrete classes are stamped out by
 * macros that are undefined again at the end, so those names do not leak to includers.
 */
#pragma once
// Eases: wrap a timed action and reshape its progress curve.

#include "cw/actions/Action.h"

namespace cw {

class ActionEase : public ActionInterval {
  public:
    // Overridden because inner_ has its own target_, elapsed_ and stopped_, which starting the
    // ease alone would not reset.
    void startWithTarget(Node* t) override;
    // The action manager knows only the ease, so the stop hook of a wrapped Blink or Animate can
    // be reached only through here.
    void stop() override;
    // Receives linear time from the inherited step(): 0.5 s into a 2 s ease, t is 0.25 before the
    // curve is applied.
    void update(float t) override;
    // The easing curve: maps 0..1 to progress.
    virtual float ease(float t) const = 0;
    // Borrowed pointer: inner_ keeps the ownership, so hold a RefPtr to use it beyond the ease's
    // life.
    ActionInterval* getInner() const { return inner_.get(); }

  protected:
    // The ease has a duration_ separate from the inner action's, so changing the inner one later
    // does not retime the ease.
    void initWithAction(RefPtr<ActionInterval> action);
    RefPtr<ActionInterval> inner_;
};

#define CW_DECLARE_EASE(Name)                                                                                \
    class Name : public ActionEase {                                                                         \
      public:                                                                                                \
        static RefPtr<Name> create(RefPtr<ActionInterval> action);                                           \
        float ease(float t) const override;                                                                  \
        RefPtr<ActionInterval> cloneInterval() const override;                                               \
        RefPtr<Action> reverse() const override;                                                             \
    };

// The rate has no default in create() and no setter, so it is fixed per object and copies must
// carry it over.
#define CW_DECLARE_RATE_EASE(Name)                                                                           \
    class Name : public ActionEase {                                                                         \
      public:                                                                                                \
        static RefPtr<Name> create(RefPtr<ActionInterval> action, float rate);                               \
        float ease(float t) const override;                                                                  \
        RefPtr<ActionInterval> cloneInterval() const override;                                               \
        RefPtr<Action> reverse() const override;                                                             \
                                                                                                             \
      private:                                                                                               \
        float rate_ = 2;                                                                                     \
    };

// No semicolons here, since the macro bodies end with one. A new curve also needs its four
// functions defined.
CW_DECLARE_RATE_EASE(EaseIn)
CW_DECLARE_RATE_EASE(EaseOut)
CW_DECLARE_RATE_EASE(EaseInOut)
CW_DECLARE_EASE(EaseSineIn)
CW_DECLARE_EASE(EaseSineOut)
CW_DECLARE_EASE(EaseSineInOut)
CW_DECLARE_EASE(EaseBackIn)
CW_DECLARE_EASE(EaseBackOut)
CW_DECLARE_EASE(EaseBackInOut)
CW_DECLARE_EASE(EaseBounceIn)
CW_DECLARE_EASE(EaseBounceOut)
CW_DECLARE_EASE(EaseBounceInOut)

// Elastic eases take a period (default 0.3).
#define CW_DECLARE_ELASTIC_EASE(Name)                                                                        \
    class Name : public ActionEase {                                                                         \
      public:                                                                                                \
        static RefPtr<Name> create(RefPtr<ActionInterval> action, float period = 0.3f);                      \
        float ease(float t) const override;                                                                  \
        RefPtr<ActionInterval> cloneInterval() const override;                                               \
        RefPtr<Action> reverse() const override;                                                             \
                                                                                                             \
      private:                                                                                               \
        float period_ = 0.3f;                                                                                \
    };

CW_DECLARE_ELASTIC_EASE(EaseElasticIn)
CW_DECLARE_ELASTIC_EASE(EaseElasticOut)
CW_DECLARE_ELASTIC_EASE(EaseElasticInOut)

#undef CW_DECLARE_EASE
#undef CW_DECLARE_RATE_EASE
#undef CW_DECLARE_ELASTIC_EASE

} // namespace cw
