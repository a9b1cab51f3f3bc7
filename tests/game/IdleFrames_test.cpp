// An idle frame allocates nothing: with the title or the hub at rest (no touch, only their looping
// animations and scheduled steps: the family's random idles, the clouds, the hub's queued idles and the
// wave), the per-frame paths (actions, scheduler, skeleton poses, particles) and the scenes' periodic
// steps reuse their storage. Counted with a global operator new over 600 frames. bench/alloc
// (cw_alloc_bench) counts the same with drawing and prints the call stacks of what it finds.
#include "helpers/AllocationCounter.h"
#include "helpers/HubHelpers.h"

#include <gtest/gtest.h>

namespace {

constexpr int kIdleFrames = 600;

class IdleFrames : public cwtest::HubTest {
  protected:
    struct Count {
        long allocations = 0;
        int framesThatAllocate = 0;
        int firstFrame = -1; // the first frame that allocated
    };
    Count over(int frames) {
        Count c;
        for (int f = 0; f < frames; ++f) {
            cwtest::AllocationScope scope;
            h().stepFrames(1);
            const long n = scope.count();
            c.allocations += n;
            if (n > 0 && c.framesThatAllocate++ == 0) c.firstFrame = f;
        }
        return c;
    }
};

TEST_F(IdleFrames, TitleAtRestAllocatesNothing) {
    LaunchToMainScreen();
    h().stepSeconds(8); // past the entrance animations
    ASSERT_EQ(RunningClass(), "MainScreen");
    const Count c = over(kIdleFrames);
    EXPECT_EQ(c.allocations, 0) << "in " << c.framesThatAllocate << " frames, the first " << c.firstFrame;
}

TEST_F(IdleFrames, HubAtRestAllocatesNothing) {
    StartShopping();
    h().stepSeconds(8); // past the list pop-up and the scroll box opening
    ASSERT_EQ(RunningClass(), "LevelScreen");
    const Count c = over(kIdleFrames);
    EXPECT_EQ(c.allocations, 0) << "in " << c.framesThatAllocate << " frames, the first " << c.firstFrame;
}

} // namespace
