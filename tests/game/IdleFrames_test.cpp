// An idle frame should allocate nothing: with the title or the hub at rest (no touch, only their
// looping animations and scheduled steps), the per-frame paths (actions, scheduler, skeleton poses,
// particles, drawing the tree) reuse their storage. Counted with a global operator new over 600 frames.
//
// Not yet zero. Every allocation left comes from the scenes' own periodic steps, not from the frame
// loop itself: each step builds new action objects (Sequence, DelayTime, CallFunc, Show/Hide), queues
// skeleton animations (a track entry each), plays an effect (the file lookup) and, on the title, makes
// a new cloud sprite. The budgets below are today's counts: a change that allocates more in an idle
// frame fails here (raise a budget only for allocations that are meant, and say which); a change that
// allocates less lowers it (the goal is 0). cw_bench --benchmark_filter=Idle shows the same with drawing.
#include "helpers/AllocationCounter.h"
#include "helpers/HubHelpers.h"

#include <gtest/gtest.h>

namespace {

constexpr int kIdleFrames = 600;
constexpr long kTitleBudget = 73; // MainScreen::CharacterAnimation 45, MainScreen::Cloud_Animation 28
constexpr long kHubBudget = 58;   // LevelScreen::Char_Front_Idle and Char_Side_Idle, with their effects

class IdleFrames : public cwtest::HubTest {
  protected:
    struct Count {
        long allocations = 0;
        int framesThatAllocate = 0;
    };
    Count over(int frames) {
        Count c;
        for (int f = 0; f < frames; ++f) {
            cwtest::AllocationScope scope;
            h().stepFrames(1);
            c.allocations += scope.count();
            if (scope.count() > 0) ++c.framesThatAllocate;
        }
        return c;
    }
};

TEST_F(IdleFrames, TitleAtRestAllocatesOnlyInItsPeriodicSteps) {
    LaunchToMainScreen();
    h().stepSeconds(8); // past the entrance animations
    ASSERT_EQ(RunningClass(), "MainScreen");
    const Count c = over(kIdleFrames);
    EXPECT_LE(c.allocations, kTitleBudget) << "in " << c.framesThatAllocate << " frames";
    // The frames in between allocate nothing: the steps come a few times a second at most.
    EXPECT_LE(c.framesThatAllocate, kIdleFrames / 10);
}

TEST_F(IdleFrames, HubAtRestAllocatesOnlyInItsPeriodicSteps) {
    StartShopping();
    h().stepSeconds(8); // past the list pop-up and the scroll box opening
    ASSERT_EQ(RunningClass(), "LevelScreen");
    const Count c = over(kIdleFrames);
    EXPECT_LE(c.allocations, kHubBudget) << "in " << c.framesThatAllocate << " frames";
    EXPECT_LE(c.framesThatAllocate, kIdleFrames / 10);
}

} // namespace
