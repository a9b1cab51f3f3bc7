// An idle frame should allocate nothing: with the title or the hub at rest (no touch, only their
// looping animations and scheduled steps), the per-frame paths (actions, scheduler, skeleton poses,
// particles, drawing the tree) reuse their storage. Counted with a global operator new over 600 frames.
//
// Not yet zero. Every allocation left comes from the scenes' own periodic steps, not from the frame
// loop itself: each step builds new action objects (Sequence, DelayTime, CallFunc, Show/Hide), queues
// skeleton animations (a track entry each), plays an effect (the file lookup) and, on the title, makes
// a new cloud sprite. Today (per 600 frames): title 73 in 11 frames (MainScreen::CharacterAnimation,
// MainScreen::Cloud_Animation), hub 59 in 3 frames (LevelScreen::Char_Front_Idle, Char_Side_Idle).
// So the checks are: the frames in between allocate nothing (a per-frame path that allocates makes
// every frame count), and the steps stay under a cap; lower the caps as the steps stop allocating
// (the goal is 0). bench/alloc (cw_alloc_bench) counts the same with drawing and prints the stacks.
#include "helpers/AllocationCounter.h"
#include "helpers/HubHelpers.h"

#include <gtest/gtest.h>

namespace {

constexpr int kIdleFrames = 600;
constexpr long kStepCap = 100;        // allocations of the periodic steps per 600 frames
constexpr int kAllocatingFrames = 15; // frames in which a periodic step runs, at most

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
    EXPECT_LE(c.allocations, kStepCap) << "in " << c.framesThatAllocate << " frames";
    EXPECT_LE(c.framesThatAllocate, kAllocatingFrames) << c.allocations << " allocations";
}

TEST_F(IdleFrames, HubAtRestAllocatesOnlyInItsPeriodicSteps) {
    StartShopping();
    h().stepSeconds(8); // past the list pop-up and the scroll box opening
    ASSERT_EQ(RunningClass(), "LevelScreen");
    const Count c = over(kIdleFrames);
    EXPECT_LE(c.allocations, kStepCap) << "in " << c.framesThatAllocate << " frames";
    EXPECT_LE(c.framesThatAllocate, kAllocatingFrames) << c.allocations << " allocations";
}

} // namespace
