// The scheduler: once, repeat and every-frame timing to the frame, replacement of a pending key,
// unscheduling from inside a callback, paused and removed targets.

#include "helpers/CoreFixtures.h"

using namespace cw;
using cwtest::SceneTest;

namespace {

// Records the frame of each callback run relative to a marked frame, so tests can compare exact
// frame lists instead of elapsed seconds.
class SchedulerTest : public SceneTest {
  protected:
    // Frames (counted from the call) at which a callback ran.
    std::vector<uint64_t> calls;
    // Frame number that recorded runs are measured from. It is read when a callback runs, not when
    // recorder() builds it, so a later mark() also shifts callbacks that are already scheduled.
    uint64_t start = 0;
    void mark() { start = h.director().frame(); }
    ScheduleCallback recorder() {
        return [this](float) { calls.push_back(h.director().frame() - start); };
    }
};

} // namespace

TEST_F(SchedulerTest, TimingOfEachForm) {
    struct Case {
        const char* name;
        std::function<void(Node*, ScheduleCallback)> schedule;
        int frames;
        std::vector<uint64_t> expected;
    };
    // Half a second is 30 frames here. In the delayed case the delay takes the place of the first
    // interval, so the first run is at 30 rather than 45, and the count of 2 means repeats after
    // it: 30, 45, 60. Stepping 200 frames shows that no fourth run follows.
    const Case cases[] = {
        {"once after 0.5 s", [](Node* n, auto cb) { n->scheduleOnce(cb, 0.5f, "k"); }, 120, {30}},
        {"once after 0", [](Node* n, auto cb) { n->scheduleOnce(cb, 0, "k"); }, 10, {1}},
        {"every 0.25 s", [](Node* n, auto cb) { n->schedule(cb, 0.25f, "k"); }, 61, {15, 30, 45, 60}},
        {"delay 0.5 s then 2 more every 0.25 s",
         [](Node* n, auto cb) { n->schedule(cb, 0.25f, 2, 0.5f, "k"); },
         200,
         {30, 45, 60}},
        {"every frame", [](Node* n, auto cb) { n->schedule(cb, "k"); }, 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Node* n = addNode();
        calls.clear();
        mark();
        c.schedule(n, recorder());
        h.stepFrames(c.frames);
        EXPECT_EQ(calls, c.expected) << c.name;
        // Removing the node drops its "k" entry; otherwise the repeating cases would keep
        // recording into the next case's list.
        n->removeFromParent();
    }
}

// A timed callback receives the whole interval, summed over about 30 frames and so compared with a
// tolerance, while an every-frame callback receives just one frame's time.
TEST_F(SchedulerTest, TheCallbackGetsTheTimeSinceItsLastCall) {
    Node* n = addNode();
    std::vector<float> dts;
    n->schedule([&](float dt) { dts.push_back(dt); }, 0.5f, "k");
    h.stepFrames(60);
    ASSERT_EQ(dts.size(), 2u);
    EXPECT_NEAR(dts[0], 0.5f, 1e-3);
    EXPECT_NEAR(dts[1], 0.5f, 1e-3);
    Node* every = addNode();
    float frameDt = 0;
    every->schedule([&](float dt) { frameDt = dt; }, "f");
    h.stepFrames(1);
    EXPECT_FLOAT_EQ(frameDt, cwtest::kFrame);
}

TEST_F(SchedulerTest, SchedulingAPendingKeyReplacesIt) {
    Node* n = addNode();
    int first = 0, second = 0;
    n->scheduleOnce([&](float) { ++first; }, 1.0f, "k");
    h.stepFrames(30);
    mark();
    n->scheduleOnce(
        [&](float) {
            ++second;
            calls.push_back(h.director().frame() - start);
        },
        1.0f, "k");
    // One entry means the second call took over the key rather than adding a second timer beside
    // the first.
    EXPECT_EQ(h.director().scheduler().entryCount(), 1u);
    h.stepFrames(200);
    EXPECT_EQ(first, 0) << "the replaced callback never runs";
    EXPECT_EQ(second, 1);
    // The first timer had already waited 30 frames. Had that time carried over, the run would be
    // recorded at 30, not 60.
    EXPECT_EQ(calls, (std::vector<uint64_t>{60})) << "the new timing counts from the second call";
    EXPECT_FALSE(n->isScheduled("k"));
}

TEST_F(SchedulerTest, UnschedulingFromInsideACallback) {
    Node* n = addNode();
    int self = 0, other = 0;
    n->schedule(
        [&](float) {
            // The entry is cancelled while its own callback is running, on the third call, so the
            // count must stay at 3 for the rest of the 60 frames.
            if (++self == 3) n->unschedule("self");
        },
        "self");
    // Both due in the same frame; the first one cancels the second before its turn.
    n->scheduleOnce([&](float) { n->unschedule("victim"); }, 0.5f, "killer");
    n->scheduleOnce([&](float) { ++other; }, 0.5f, "victim");
    h.stepFrames(60);
    EXPECT_EQ(self, 3);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(n->isScheduled("self"));
    EXPECT_FALSE(n->isScheduled("victim"));
}

TEST_F(SchedulerTest, ACallbackMayScheduleItsOwnKeyAgain) {
    Node* n = addNode();
    mark();
    std::function<void(float)> again = [&](float) {
        calls.push_back(h.director().frame() - start);
        // The run is recorded before this check, so runs one and two schedule again and the third
        // does not. The new entry has the same key as the one now finishing, and ending the old
        // one must not delete it.
        if (calls.size() < 3) n->scheduleOnce(again, 0.5f, "k");
    };
    n->scheduleOnce(again, 0.5f, "k");
    h.stepFrames(200);
    EXPECT_EQ(calls, (std::vector<uint64_t>{30, 60, 90}));
}

TEST_F(SchedulerTest, CallbacksOfRemovedOrDestroyedNodesNeverRun) {
    int ran = 0;
    Node* removed = addNode();
    removed->scheduleOnce([&](float) { ++ran; }, 0.1f, "k");
    removed->scheduleUpdate();
    removed->removeFromParent();

    {
        RefPtr<Node> loose = Node::create(); // never in the scene, then destroyed
        loose->schedule([&](float) { ++ran; }, "k");
    }
    h.stepFrames(60);
    EXPECT_EQ(ran, 0);
    // Zero entries shows that the timers and the update were dropped, not merely left idle.
    EXPECT_EQ(h.director().scheduler().entryCount(), 0u);
}

TEST_F(SchedulerTest, PausedAndDetachedNodesWaitAndCarryOn) {
    // The RefPtr keeps the node alive while it is out of the scene further down.
    RefPtr<Node> n = Node::create();
    scene->addChild(n.get());
    int ran = 0;
    n->scheduleOnce([&](float) { ++ran; }, 0.5f, "k");
    h.stepFrames(15);
    n->pause();
    h.stepFrames(60);
    EXPECT_EQ(ran, 0);
    n->resume();
    // 15 frames before the pause plus 14 now make 29, one short of the 30 needed; the 60 paused
    // frames count for nothing.
    h.stepFrames(14);
    EXPECT_EQ(ran, 0);
    h.stepFrames(1);
    EXPECT_EQ(ran, 1) << "0.25 s before the pause + 0.25 s after it";

    // Removed without cleanup: waits while out of the scene, goes on when back.
    n->scheduleOnce([&](float) { ++ran; }, 0.5f, "k2");
    n->removeFromParent(false);
    h.stepFrames(60);
    EXPECT_EQ(ran, 1);
    scene->addChild(n.get());
    h.stepFrames(30);
    EXPECT_EQ(ran, 2);

    // Scheduled before the node is in the scene: counts from when it enters.
    RefPtr<Node> late = Node::create();
    late->scheduleOnce([&](float) { ++ran; }, 0.5f, "k");
    h.stepFrames(60);
    EXPECT_EQ(ran, 2);
    scene->addChild(late.get());
    h.stepFrames(30);
    EXPECT_EQ(ran, 3);
}

TEST_F(SchedulerTest, ANodeRemovedByItsOwnCallbackLivesUntilTheCallbackReturns) {
    Node* n = addNode({4, 5});
    bool usable = false;
    n->scheduleOnce(
        [n, &usable](float) {
            // The test holds only a raw pointer, so after this line the node must be kept alive by
            // something other than its parent. Reading the position and the running state
            // afterwards checks that it is still intact yet already out of the scene.
            n->removeFromParent();
            usable = n->getPositionX() == 4.0f && !n->isRunning();
        },
        0.1f, "k");
    h.stepFrames(10);
    EXPECT_TRUE(usable);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SchedulerTest, UpdateIsCalledEveryFrameUntilUnscheduled) {
    struct Counter : Node {
        int frames = 0;
        void update(float) override { ++frames; }
    };
    RefPtr<Counter> c = createNode<Counter>();
    scene->addChild(c.get());
    c->scheduleUpdate();
    h.stepFrames(5);
    EXPECT_EQ(c->frames, 5);
    // The count stays at 5 through five more frames, although the node is still in the scene.
    c->unscheduleUpdate();
    h.stepFrames(5);
    EXPECT_EQ(c->frames, 5);
}

TEST_F(SchedulerTest, TimersAndActionsStartedTogetherEndTogether) {
    Node* n = addNode();
    // Zero stands for "never ran". The checks against zero matter because two callbacks that never
    // ran would otherwise compare as equal.
    uint64_t timerFrame = 0, actionFrame = 0;
    // Between frames (as from a touch handler).
    n->scheduleOnce([&](float) { timerFrame = h.director().frame(); }, 0.5f, "t");
    n->runAction(Sequence::create(DelayTime::create(0.5f),
                                  CallFunc::create([&] { actionFrame = h.director().frame(); })));
    // And from inside a scheduled callback.
    uint64_t innerTimer = 0, innerAction = 0;
    // Starting both in the middle of a frame is the delicate case: if just one of them counted the
    // current frame towards its 0.25 s, they would end a frame apart.
    n->scheduleOnce(
        [&](float) {
            n->scheduleOnce([&](float) { innerTimer = h.director().frame(); }, 0.25f, "t2");
            n->runAction(Sequence::create(DelayTime::create(0.25f),
                                          CallFunc::create([&] { innerAction = h.director().frame(); })));
        },
        0.1f, "outer");
    h.stepFrames(60);
    EXPECT_NE(timerFrame, 0u);
    EXPECT_EQ(timerFrame, actionFrame);
    EXPECT_NE(innerTimer, 0u);
    EXPECT_EQ(innerTimer, innerAction);
}
