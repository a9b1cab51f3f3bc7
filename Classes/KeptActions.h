#pragma once
// Actions a scene builds once and runs again, so that its repeating timed steps (the title's next idle,
// the hub's wave) make no new actions each time.

#include "cw/actions/IntervalActions.h"

#include <functional>
#include <vector>

// Sequence(DelayTime(delay), then), kept. get(delay) hands out a kept copy that has ended and been let
// go by the action manager, or builds one more (kept from then on) when every copy is still busy, as
// when the copy that is running asks for the next one from its own callback.
class KeptDelayedAction {
  public:
    using MakeThen = std::function<cw::RefPtr<cw::FiniteTimeAction>()>;
    // `prepared` copies are built now.
    explicit KeptDelayedAction(MakeThen makeThen, int prepared = 2);
    cw::RefPtr<cw::Sequence> get(float delay);
    int copies() const { return int(copies_.size()); }

  private:
    struct Copy {
        cw::RefPtr<cw::DelayTime> wait;
        cw::RefPtr<cw::Sequence> sequence;
    };
    Copy build() const;

    MakeThen makeThen_;
    std::vector<Copy> copies_;
};
