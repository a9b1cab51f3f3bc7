// What the per-frame paths keep for next time, so that a scene that repeats itself allocates nothing:
// kept actions run again, the action manager's bookkeeping of ended targets, skeleton track entries and
// kept sound look-ups. Allocations are counted with a global operator new (this program's own).
#include "helpers/AllocationCounter.h"
#include "helpers/CoreFixtures.h"

#include "cw/actions/InstantActions.h"
#include "cw/actions/IntervalActions.h"
#include "cw/base/Log.h"
#include "cw/resources/Resources.h"
#include "cw/skeleton/AnimationState.h"
#include "cw/skeleton/SkeletonData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

using namespace cw;
using cwtest::SceneTest;

namespace {

class ActionReuse : public SceneTest {};

TEST_F(ActionReuse, AKeptSequenceRunsAgainWithItsNewDelay) {
    Node* n = addNode();
    int calls = 0;
    RefPtr<DelayTime> wait = DelayTime::create(0.5f);
    RefPtr<Sequence> kept =
        Sequence::create(wait, MoveBy::create(0.25f, {10, 0}), CallFunc::create([&] { ++calls; }));
    EXPECT_TRUE(kept->isReusable());
    n->runAction(kept);
    EXPECT_FALSE(kept->isReusable()); // waiting to start
    h.stepFrames(45);                 // 0.75 s
    EXPECT_EQ(n->getPositionX(), 10.0f);
    EXPECT_EQ(calls, 1);
    h.stepFrames(1);
    EXPECT_TRUE(kept->isReusable()); // let go by the action manager

    wait->setDelay(0.25f);
    kept->retime();
    EXPECT_FLOAT_EQ(kept->getDuration(), 0.5f);
    n->runAction(kept);
    h.stepFrames(15); // still waiting: the move starts at 0.25 s
    EXPECT_EQ(n->getPositionX(), 10.0f);
    h.stepFrames(15);
    EXPECT_EQ(n->getPositionX(), 20.0f);
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionReuse, ReservedTargetsStartActionsWithoutAllocating) {
    constexpr int kNodes = 4;
    std::vector<Node*> reserved, others;
    std::vector<RefPtr<Action>> actions;
    for (int i = 0; i < 2 * kNodes; ++i) {
        (i < kNodes ? reserved : others).push_back(addNode());
        actions.push_back(MoveBy::create(1.0f, {1, 0}));
    }
    h.director().actionManager().reserveTargets(kNodes);
    {
        cwtest::AllocationScope scope;
        for (int i = 0; i < kNodes; ++i)
            reserved[size_t(i)]->runAction(actions[size_t(i)]);
        EXPECT_EQ(scope.count(), 0);
    }
    {
        // Past the reserve the manager makes what it needs, which this count must see.
        cwtest::AllocationScope scope;
        for (int i = 0; i < kNodes; ++i)
            others[size_t(i)]->runAction(actions[size_t(kNodes + i)]);
        EXPECT_GT(scope.count(), 0);
    }
    h.stepFrames(61);
    for (Node* n : reserved)
        EXPECT_EQ(n->getPositionX(), 1.0f);
    for (Node* n : others)
        EXPECT_EQ(n->getPositionX(), 1.0f);
}

TEST_F(ActionReuse, AnEndedTargetLendsItsBookkeepingToTheNextOne) {
    Node* first = addNode();
    first->runAction(MoveBy::create(0.1f, {1, 0}));
    h.stepFrames(8); // ended and let go
    ASSERT_EQ(first->getNumberOfRunningActions(), 0u);

    Node* next = addNode();
    RefPtr<Action> move = MoveBy::create(0.1f, {0, 2});
    {
        cwtest::AllocationScope scope;
        next->runAction(move);
        EXPECT_EQ(scope.count(), 0);
    }
    EXPECT_EQ(next->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    h.stepFrames(7);
    EXPECT_EQ(next->getPositionY(), 2.0f);
    EXPECT_EQ(first->getPosition(), Vec2(1, 0));
}

TEST_F(ActionReuse, ANodeGoneWhileItsActionsRunLeavesNothingForTheNext) {
    int gone = 0;
    {
        RefPtr<Node> doomed = Node::create();
        scene->addChild(doomed.get());
        doomed->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++gone; })));
        h.stepFrames(1);
        doomed->removeFromParent();
    }                       // destroyed while its action runs
    Node* next = addNode(); // may well take the same address
    next->runAction(MoveBy::create(0.2f, {3, 0}));
    EXPECT_EQ(next->getNumberOfRunningActions(), 1u);
    h.stepFrames(20);
    EXPECT_EQ(gone, 0);
    EXPECT_EQ(next->getPositionX(), 3.0f);
    EXPECT_EQ(next->getNumberOfRunningActions(), 0u);
}

// A skeleton with two animations of known lengths: "short" 0.5 s and "long" 1 s, each keying the root.
RefPtr<SkeletonData> twoAnimations() {
    const char* json = R"({
      "skeleton": {"spine": "3.7.94"},
      "bones": [{"name": "root"}],
      "animations": {
        "short": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 90}]}}},
        "long": {"bones": {"root": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 10}]}}}
      }
    })";
    std::string error;
    RefPtr<SkeletonData> data = SkeletonData::parse(json, nullptr, 1, &error);
    EXPECT_TRUE(data) << error;
    return data;
}

TEST(TrackEntryReuse, EntriesLeavingATrackComeBackFresh) {
    auto data = twoAnimations();
    ASSERT_TRUE(data);
    const SkeletonAnimation* shortOne = data->findAnimation("short");
    const SkeletonAnimation* longOne = data->findAnimation("long");
    ASSERT_TRUE(shortOne && longOne);
    AnimationState state;
    state.setAnimation(0, shortOne, true);
    state.addAnimation(0, longOne, true, 0.25f);
    state.update(2.0f); // the looping short one ends its loop at 0.5 s, the long one starts at 0.75 s
    ASSERT_EQ(state.getCurrent(0)->animationName, "long");

    TrackEntry* e = state.setAnimation(0, shortOne, false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->animationName, "short");
    EXPECT_FALSE(e->loop);
    EXPECT_EQ(e->delay, 0.0f);
    EXPECT_EQ(e->trackTime, 0.0f);
    EXPECT_EQ(e->duration, 0.5f);
    EXPECT_EQ(e->startAt, 0.0f);
    EXPECT_EQ(e->next, nullptr);
    TrackEntry* q = state.addAnimation(0, longOne, false, 0);
    EXPECT_EQ(e->next, q);
    EXPECT_EQ(q->next, nullptr);
    EXPECT_EQ(q->delay, 0.0f);
    EXPECT_EQ(q->startAt, 0.5f);
    EXPECT_FALSE(state.hasQueued(1));
}

TEST(TrackEntryReuse, QueueingAgainAndAgainAllocatesNothing) {
    auto data = twoAnimations();
    ASSERT_TRUE(data);
    const SkeletonAnimation* shortOne = data->findAnimation("short");
    const SkeletonAnimation* longOne = data->findAnimation("long");
    Skeleton skeleton(data);
    AnimationState state;
    auto round = [&] {
        // Ten queued at a time, played through frame by frame.
        for (int i = 0; i < 10; ++i)
            state.addAnimation(0, i % 3 == 0 ? longOne : shortOne, false, 0);
        for (int f = 0; f < 60 * 8; ++f) {
            state.update(1.0f / 60);
            state.apply(skeleton);
        }
        state.setAnimation(0, longOne, true);
    };
    // The first two rounds make the entries (the second one more: its queue follows a current entry).
    round();
    round();
    cwtest::AllocationScope scope;
    round();
    round();
    EXPECT_EQ(scope.count(), 0);
}

TEST(SoundLookUp, APlainEffectIsLookedUpOnce) {
    namespace fs = std::filesystem;
    cw::setLogQuiet(true);
    char tmpl[] = "/tmp/cw_sounds_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;
    std::ofstream(root + "/tap.mp3") << "x";
    Resources r(root, root);
    r.setVoiceLanguage([] { return std::string("fr"); });
    const std::string name = "tap.mp3";
    const Resources::SoundFile* first = r.findSound(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->path, root + "/tap.mp3");
    const Resources::SoundFile* again = nullptr;
    {
        cwtest::AllocationScope scope;
        again = r.findSound(name);
        EXPECT_EQ(scope.count(), 0);
    }
    EXPECT_EQ(again, first);
    fs::remove_all(root);
}

} // namespace
