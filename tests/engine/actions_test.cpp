// Actions: end states, timing to the frame, eases, sequences with instant actions at their place,
// repeats, stop hooks, the running-action count, frame animations, and removal from inside an action.

#include "helpers/CoreFixtures.h"

#include <cmath>
#include <functional>

using namespace cw;
using cwtest::ProbeAction;
using cwtest::SceneTest;

namespace {

// One timed action: how to set the node up, the action, its length in frames, and the end state.
struct EndStateCase {
    // Also becomes the suffix of the test's name, so names must still differ once other characters
    // have turned into underscores.
    const char* name;
    // Runs before the action is handed to the node, so that relative actions start from these
    // values.
    std::function<void(Node*)> setup;
    // A factory rather than an action: the table is filled during static initialisation, and an
    // action is created only when its test runs.
    std::function<RefPtr<Action>()> make;
    // Must be the exact length, 60 frames to the second (0.25 s is 15), because the test also
    // requires the action to be still running one frame earlier.
    int frames;
    std::function<void(Node*)> check;
};

const EndStateCase kEndStates[] = {
    {"MoveTo", [](Node* n) { n->setPosition(3, 4); },
     [] {
         return MoveTo::create(0.5f, {100, 50});
     },
     30, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 50)); }},
    {"MoveBy", [](Node* n) { n->setPosition(1, 1); },
     [] {
         // A relative move adds to the position from the setup: (1, 1) + (10, -20) = (11, -19).
         return MoveBy::create(0.25f, {10, -20});
     },
     15, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(11, -19)); }},
    {"ScaleTo", [](Node* n) { n->setScale(0); }, [] { return ScaleTo::create(0.5f, 0.75f); }, 30,
     [](Node* n) {
         EXPECT_EQ(n->getScaleX(), 0.75f);
         EXPECT_EQ(n->getScaleY(), 0.75f);
     }},
    {"ScaleBy", [](Node* n) { n->setScale(0.5f, 1.0f); }, [] { return ScaleBy::create(0.5f, 2, 3); }, 30,
     [](Node* n) {
         // Each axis is multiplied by its own factor: 0.5 x 2 = 1 and 1 x 3 = 3.
         EXPECT_EQ(n->getScaleX(), 1.0f);
         EXPECT_EQ(n->getScaleY(), 3.0f);
     }},
    {"RotateTo", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(0.5f, 90); }, 30,
     [](Node* n) { EXPECT_EQ(n->getRotation(), 90.0f); }},
    {"RotateBy", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(1.0f, -45); }, 60,
     [](Node* n) { EXPECT_EQ(n->getRotation(), -35.0f); }},
    {"JumpTo", [](Node* n) { n->setPosition(0, 0); },
     [] {
         // The hop height of 80 must leave no trace at the end: the node lands exactly on the
         // target.
         return JumpTo::create(0.5f, {200, 0}, 80, 2);
     },
     30, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(200, 0)); }},
    {"JumpBy", [](Node* n) { n->setPosition(5, 5); },
     [] {
         return JumpBy::create(0.5f, {50, 10}, 30, 3);
     },
     30, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(55, 15)); }},
    {"FadeTo", [](Node* n) { n->setOpacity(255); }, [] { return FadeTo::create(0.5f, 150); }, 30,
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 150); }},
    {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.2f); }, 12,
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
    {"FadeOut", [](Node* n) { n->setOpacity(200); }, [] { return FadeOut::create(0.2f); }, 12,
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
    {"TintTo", [](Node*) {}, [] { return TintTo::create(0.5f, 50, 60, 70); }, 30,
     [](Node* n) {
         EXPECT_EQ(n->getColor(), (Color3B{50, 60, 70}));
     }},
    {"TintBy clamps",
     [](Node* n) {
         n->setColor({200, 100, 250});
     },
     [] { return TintBy::create(0.5f, -100, 0, 20); }, 30,
     [](Node* n) {
         // Each channel is added to and clamped on its own: 200 - 100 = 100, 100 + 0 = 100, and
         // 250 + 20 = 270 stops at 255 instead of wrapping round.
         EXPECT_EQ(n->getColor(), (Color3B{100, 100, 255}));
     }},
    {"EaseBackOut lands", [](Node*) {},
     [] {
         // This curve passes its target on the way, so the case shows that the final frame still
         // gives the exact end position.
         return EaseBackOut::create(MoveTo::create(0.5f, {77, 33}));
     },
     30, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(77, 33)); }},
    {"EaseElasticOut lands", [](Node* n) { n->setScale(0); },
     [] { return EaseElasticOut::create(ScaleTo::create(0.5f, 0.75f)); }, 30,
     [](Node* n) { EXPECT_EQ(n->getScale(), 0.75f); }},
    {"EaseBounceIn lands", [](Node* n) { n->setScale(0.75f); },
     [] { return EaseBounceIn::create(ScaleTo::create(0.5f, 0)); }, 30,
     [](Node* n) { EXPECT_EQ(n->getScale(), 0.0f); }},
    {"Speed doubles", [](Node*) {},
     [] {
         // At double speed the one-second move takes half a second, hence 30 frames, and still
         // covers its whole distance.
         return Speed::create(MoveBy::create(1.0f, {60, 0}), 2);
     },
     30, [](Node* n) { EXPECT_EQ(n->getPositionX(), 60.0f); }},
    {"Spawn lasts as its longest", [](Node*) {},
     [] {
         // The move is over at frame 30 and the fade at frame 60. The spawn counts as running
         // until the longer part ends, and x must stay at 10 meanwhile.
         return Spawn::create(MoveBy::create(0.5f, {10, 0}), FadeOut::create(1.0f));
     },
     60,
     [](Node* n) {
         EXPECT_EQ(n->getPositionX(), 10.0f);
         EXPECT_EQ(n->getOpacity(), 0);
     }},
    {"Repeat of a move", [](Node*) {},
     [] {
         // Each round starts from where the last one ended, so five moves of 1 add up to 5. Five
         // times 0.1 s is 0.5 s, or 30 frames.
         return Repeat::create(MoveBy::create(0.1f, {1, 0}), 5);
     },
     30, [](Node* n) { EXPECT_EQ(n->getPositionX(), 5.0f); }},
};

class EndStateTest : public SceneTest, public ::testing::WithParamInterface<EndStateCase> {};

} // namespace

// A d-second action run between frames ends on frame 60 * d, exactly at its end state.
TEST_P(EndStateTest, EndsOnItsLastFrameExactly) {
    const EndStateCase& c = GetParam();
    Node* n = addNode();
    c.setup(n);
    n->runAction(c.make());
    // Stops one frame short to catch an action that ends early. For the 0.2 s fades that is after
    // frame 11 of 12.
    h.stepFrames(c.frames - 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "finished a frame early";
    h.stepFrames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    c.check(n);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "TintBy clamps"
// becomes TintBy_clamps. The cast to unsigned char keeps isalnum defined for negative char values.
INSTANTIATE_TEST_SUITE_P(Actions, EndStateTest, ::testing::ValuesIn(kEndStates), [](const auto& info) {
    std::string s = info.param.name;
    for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
});

using ActionTest = SceneTest;

TEST_F(ActionTest, RotateToTurnsTheShortestWay) {
    struct Case {
        float from, to, halfway;
    };
    // Half-way angles, modulo a whole turn.
    const Case cases[] = {{350, 10, 0}, {10, 350, 0}, {0, 270, 315}, {-170, 170, 180}, {720, 90, 45}};
    for (const Case& c : cases) {
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(RotateTo::create(1.0f, c.to));
        h.stepFrames(30);
        // std::fmod keeps the sign of its first argument, so two turns are added first: -45
        // becomes 675 and then 315.
        float got = std::fmod(n->getRotation() + 720.0f, 360.0f);
        float want = std::fmod(c.halfway + 720.0f, 360.0f);
        float diff = std::fabs(got - want);
        // Measures the distance round the circle, since angles just below 360 and just above 0 are
        // close: a difference of 359.999 counts as 0.001.
        EXPECT_LT(std::min(diff, 360.0f - diff), 0.01f)
            << c.from << " -> " << c.to << " at half: " << n->getRotation();
        h.stepFrames(30);
        // The end must be the number asked for, not just an equal angle: going from 10 to 350 the
        // short way leads to -10, yet the node has to read 350.
        EXPECT_EQ(n->getRotation(), c.to);
    }
}

TEST_F(ActionTest, MoveToAndJumpByMidway) {
    Node* a = addNode({0, 0});
    a->runAction(MoveTo::create(1.0f, {100, 200}));
    Node* b = addNode({10, 0});
    b->runAction(JumpBy::create(1.0f, {0, 0}, 40, 1));
    Node* c = addNode({0, 0});
    // Two hops in one second take 30 frames each, so the node is on the ground at frame 30 and at
    // the top of the second hop at frame 45.
    c->runAction(JumpBy::create(1.0f, {100, 0}, 40, 2));
    h.stepFrames(30);
    EXPECT_NEAR(a->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(a->getPositionY(), 100, 1e-3);
    EXPECT_NEAR(b->getPositionY(), 40, 1e-3) << "top of the single hop";
    EXPECT_NEAR(c->getPositionY(), 0, 1e-3) << "between the two hops";
    EXPECT_NEAR(c->getPositionX(), 50, 1e-3);
    h.stepFrames(15);
    EXPECT_NEAR(c->getPositionY(), 40, 1e-3) << "top of the second hop";
}

TEST_F(ActionTest, EaseCurvesAtHalfTime) {
    struct Case {
        const char* name;
        std::function<RefPtr<ActionInterval>(RefPtr<ActionInterval>)> wrap;
        // May lie outside 0 to 1, because the back and elastic curves leave that range.
        float expected; // progress at t = 0.5
    };
    // Shared by both back curves. At half time EaseBackIn gives 0.25 x (1.35079 - 1.70158), about
    // -0.0877, which is behind the start, and EaseBackOut gives about 1.0877, which is past the
    // end.
    const float s = 1.70158f;
    // The sine, back, bounce and elastic pairs mirror each other, so at half time In and Out add
    // up to 1: 0.765625 + 0.234375 for the bounce. EaseIn and EaseOut do not: they give 0.5
    // squared and the square root of 0.5.
    const Case cases[] = {
        {"EaseIn 2", [](auto a) { return EaseIn::create(a, 2); }, 0.25f},
        {"EaseOut 2", [](auto a) { return EaseOut::create(a, 2); }, std::sqrt(0.5f)},
        {"EaseInOut 3", [](auto a) { return EaseInOut::create(a, 3); }, 0.5f},
        {"EaseSineIn", [](auto a) { return EaseSineIn::create(a); }, 1.0f - std::cos(float(M_PI) / 4)},
        {"EaseSineOut", [](auto a) { return EaseSineOut::create(a); }, std::sin(float(M_PI) / 4)},
        {"EaseBackIn", [](auto a) { return EaseBackIn::create(a); }, 0.25f * ((s + 1) * 0.5f - s)},
        {"EaseBackOut", [](auto a) { return EaseBackOut::create(a); }, 0.25f * ((s + 1) * -0.5f + s) + 1},
        {"EaseBounceOut", [](auto a) { return EaseBounceOut::create(a); }, 0.765625f},
        {"EaseBounceIn", [](auto a) { return EaseBounceIn::create(a); }, 0.234375f},
        // 2^-5 * sin((0.5 - 0.075) * 2pi / 0.3) + 1, and sin(5pi/6) = 1/2.
        {"EaseElasticOut", [](auto a) { return EaseElasticOut::create(a, 0.3f); }, 1.015625f},
        {"EaseElasticIn", [](auto a) { return EaseElasticIn::create(a, 0.3f); }, -0.015625f},
    };
    for (const Case& c : cases) {
        Node* n = addNode();
        // A move of 1000 units magnifies the progress, so the tolerance of 0.05 units below stands
        // for 0.00005 of progress.
        n->runAction(c.wrap(MoveBy::create(1.0f, {1000, 0})));
        h.stepFrames(30);
        EXPECT_NEAR(n->getPositionX(), 1000 * c.expected, 0.05) << c.name;
    }
}

TEST_F(ActionTest, EaseCurvesAtQuarterTime) {
    // Asks the curve directly, without a node or frames; the delay is there only because an ease
    // has to wrap something. With rate 2 the first half is 0.5 x (2 x 0.25)^2 = 0.125, and the
    // second half mirrors it to 0.875.
    EXPECT_NEAR(EaseInOut::create(DelayTime::create(1), 2)->ease(0.25f), 0.125f, 1e-6);
    EXPECT_NEAR(EaseInOut::create(DelayTime::create(1), 2)->ease(0.75f), 0.875f, 1e-6);
    EXPECT_NEAR(EaseBounceOut::create(DelayTime::create(1))->ease(0.25f), 7.5625f * 0.0625f, 1e-6);
    EXPECT_NEAR(EaseSineInOut::create(DelayTime::create(1))->ease(0.25f),
                0.5f * (1 - std::cos(float(M_PI) / 4)), 1e-6);
    // Half time is where the In half meets the Out half, so the value there must be 0.5 with no
    // jump.
    EXPECT_NEAR(EaseBounceInOut::create(DelayTime::create(1))->ease(0.5f), 0.5f, 1e-6);
}

TEST_F(ActionTest, InstantActionsInASequenceActWhenReached) {
    Node* n = addNode();
    std::vector<std::pair<uint64_t, float>> calls; // frame, x at the call
    // Notes both when and where: the frame number gives the timing, and x tells whether the move
    // before the call had already been completed.
    auto record = [&] { calls.push_back({h.director().frame(), n->getPositionX()}); };
    RefPtr<Sequence> seq =
        Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create(record), Hide::create(),
                         DelayTime::create(0.25f), CallFunc::create(record), Show::create());
    EXPECT_TRUE(calls.empty()) << "building a sequence calls nothing";
    // Taken before the first step, so that a call made during the nth step is expected at start +
    // n.
    const uint64_t start = h.director().frame();
    n->runAction(seq);
    EXPECT_TRUE(calls.empty()) << "running it calls nothing before a frame";
    h.stepFrames(29);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(n->isVisible());
    h.stepFrames(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, start + 30);
    EXPECT_EQ(calls[0].second, 10.0f) << "the move ended before the call";
    EXPECT_FALSE(n->isVisible());
    // The delay of 0.25 s is 15 frames, so the second call and the Show are due at frame 45, and
    // the sequence ends in that same frame.
    h.stepFrames(15);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first, start + 45);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ASequenceOfInstantsRunsInOneFrameInOrder) {
    Node* n = addNode();
    std::string order;
    // The three parts take no time at all, so one step must run them all. The last callback also
    // checks that it is given the node the sequence runs on.
    n->runAction(Sequence::create(CallFunc::create([&] { order += 'a'; }), Place::create({5, 6}),
                                  CallFuncN::create([&](Node* t) { order += t == n ? 'b' : 'x'; })));
    h.stepFrames(1);
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(n->getPosition(), Vec2(5, 6));
    // Further frames must not run the finished sequence again.
    h.stepFrames(5);
    EXPECT_EQ(order, "ab");
}

TEST_F(ActionTest, RepeatCountsAreExact) {
    struct Case {
        unsigned times;
        float innerDelay; // 0: the repeated action is an instant
        int frames;       // enough to finish
    };
    // The edges are zero repeats, which must call nothing and still finish, and four repeats of an
    // instant, which must all fit in one frame. The others have frames to spare: 7 x 0.05 s is 21
    // frames of the 120.
    const Case cases[] = {{1, 0.1f, 10}, {3, 0.1f, 40}, {4, 0, 1}, {0, 0.1f, 10}, {7, 0.05f, 120}};
    for (const Case& c : cases) {
        Node* n = addNode();
        int count = 0;
        RefPtr<FiniteTimeAction> inner;
        if (c.innerDelay > 0)
            inner = Sequence::create(DelayTime::create(c.innerDelay), CallFunc::create([&] { ++count; }));
        else
            inner = CallFunc::create([&] { ++count; });
        n->runAction(Repeat::create(inner, c.times));
        h.stepFrames(c.frames);
        EXPECT_EQ(count, int(c.times)) << c.times << " x " << c.innerDelay;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        // Half a second more would expose a repeat that runs on past its count.
        h.stepFrames(30);
        EXPECT_EQ(count, int(c.times));
    }
}

TEST_F(ActionTest, RepeatForeverKeepsItsPeriodAndNeverEnds) {
    Node* n = addNode();
    int count = 0;
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++count; }))));
    h.stepFrames(15);
    EXPECT_EQ(count, 1);
    // Ten seconds in all, and 600 / 15 = 40 calls. Time lost or gained at the end of each round
    // would add up and change this count.
    h.stepFrames(600 - 15);
    EXPECT_EQ(count, 40) << "one call every 15 frames, without drift";
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, StopIsCalledOnceWhetherFinishedOrCutShort) {
    Node* finished = addNode();
    RefPtr<ProbeAction> a = ProbeAction::create(0.5f);
    finished->runAction(a);
    // Twice the action's length, so that a second stop after the end would show up too.
    h.stepFrames(60);
    EXPECT_EQ(a->starts, 1);
    EXPECT_EQ(a->stops, 1);
    // The last progress value must be exactly 1, otherwise an action could stop just short of its
    // end state.
    EXPECT_EQ(a->lastT, 1.0f);

    // Stopped early, directly or inside containers, by each way of stopping.
    struct Case {
        const char* name;
        std::function<RefPtr<Action>(RefPtr<ProbeAction>)> wrap;
        std::function<void(Node*, Action*)> cut;
    };
    // Whatever the wrapper, the probe must be under way at frame 30. In the sequence it starts at
    // about frame 6, and at half speed its one second lasts 120 frames.
    const Case cases[] = {
        {"stopAllActions", [](auto p) { return p; }, [](Node* n, Action*) { n->stopAllActions(); }},
        {"stopAction", [](auto p) { return p; }, [](Node* n, Action* a) { n->stopAction(a); }},
        {"in a sequence",
         [](auto p) { return Sequence::create(DelayTime::create(0.1f), p, DelayTime::create(1)); },
         [](Node* n, Action*) { n->stopAllActions(); }},
        {"in a spawn", [](auto p) { return Spawn::create(p, DelayTime::create(3)); },
         [](Node* n, Action*) { n->stopAllActions(); }},
        {"in an ease", [](auto p) { return EaseSineIn::create(p); },
         [](Node* n, Action*) { n->stopAllActions(); }},
        {"in a repeat forever", [](auto p) { return RepeatForever::create(p); },
         [](Node* n, Action*) { n->stopAllActions(); }},
        {"in a speed", [](auto p) { return Speed::create(p, 0.5f); },
         [](Node* n, Action*) { n->stopAllActions(); }},
        {"removal with cleanup", [](auto p) { return p; }, [](Node* n, Action*) { n->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        Node* n = addNode();
        RefPtr<ProbeAction> probe = ProbeAction::create(1.0f);
        // The returned pointer is the outermost action, which is what stopAction needs; for a
        // wrapped probe that is the container and not the probe.
        Action* running = n->runAction(c.wrap(probe));
        h.stepFrames(30);
        EXPECT_EQ(probe->starts, 1) << c.name;
        EXPECT_EQ(probe->stops, 0) << c.name;
        c.cut(n, running);
        // The stop has to arrive during the cut itself, since no frame is stepped in between.
        EXPECT_EQ(probe->stops, 1) << c.name;
        // Long enough for a probe that was wrongly left running to finish and be stopped a second
        // time. The local reference keeps the probe readable after the node has let go of it.
        h.stepFrames(120);
        EXPECT_EQ(probe->stops, 1) << c.name;
    }
}

TEST_F(ActionTest, RunningActionCountIsExact) {
    Node* n = addNode();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    n->runAction(CallFunc::create([] {}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "counts from runAction, before any frame";
    Action* delay = n->runAction(DelayTime::create(1.0f));
    delay->setTag(7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    h.stepFrames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "the instant action is done after its frame";
    EXPECT_EQ(n->getActionByTag(7), delay);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getActionByTag(7), nullptr);

    // Actions of a node that is not in the running scene wait, and still count.
    RefPtr<Node> loose = Node::create();
    // The 0.1 s move needs 6 frames. The 30 frames stepped while the node is outside the scene
    // must not count, so it moves only in the 6 frames after being added.
    loose->runAction(MoveBy::create(0.1f, {5, 0}));
    h.stepFrames(30);
    EXPECT_EQ(loose->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(loose->getPositionX(), 0.0f);
    scene->addChild(loose.get());
    h.stepFrames(6);
    EXPECT_EQ(loose->getPositionX(), 5.0f);
    EXPECT_EQ(loose->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, BlinkLeavesTheVisibilityItFound) {
    for (bool startVisible : {true, false}) {
        Node* n = addNode();
        n->setVisible(startVisible);
        n->runAction(Blink::create(1.0f, 5));
        std::vector<bool> seen;
        for (int i = 0; i < 60; ++i) {
            h.stepFrames(1);
            // Five blinks in 60 frames make halves of 6 frames. Sampling the third frame of each
            // half stays clear of the switches and gives ten samples, among which both states must
            // appear.
            if (i % 6 == 2 && i < 59) seen.push_back(n->isVisible());
        }
        EXPECT_EQ(n->isVisible(), startVisible);
        EXPECT_NE(std::count(seen.begin(), seen.end(), true), 0);
        EXPECT_NE(std::count(seen.begin(), seen.end(), false), 0);

        Node* cut = addNode();
        cut->setVisible(startVisible);
        // Two blinks in a second make halves of 15 frames, so frame 10 is well inside the first
        // one. Stopping there must put back the visibility found at the start, even when that was
        // hidden.
        cut->runAction(Blink::create(1.0f, 2));
        h.stepFrames(10); // first half of a blink: hidden
        EXPECT_FALSE(cut->isVisible());
        cut->stopAllActions();
        EXPECT_EQ(cut->isVisible(), startVisible);
    }
}

TEST_F(ActionTest, ReversesAndClonesRunTheExpectedWay) {
    Node* n = addNode({10, 10});
    RefPtr<Action> there = Sequence::create(MoveBy::create(0.1f, {5, 0}), MoveBy::create(0.1f, {0, 7}));
    // The reverse undoes the parts in the opposite order: first (0, -7), then (-5, 0). The
    // original itself is never run.
    RefPtr<Action> copy = there->clone(), back = there->reverse();
    // clone and reverse return plain actions here, while a sequence takes finite-time ones, hence
    // the casts.
    n->runAction(Sequence::create(RefPtr<FiniteTimeAction>(dynamic_cast<FiniteTimeAction*>(copy.get())),
                                  RefPtr<FiniteTimeAction>(dynamic_cast<FiniteTimeAction*>(back.get()))));
    h.stepFrames(6);
    EXPECT_EQ(n->getPosition(), Vec2(15, 10));
    h.stepFrames(6);
    EXPECT_EQ(n->getPosition(), Vec2(15, 17));
    // The 12 frames of the reverse lead from (15, 17) back to the start at (10, 10).
    h.stepFrames(12);
    EXPECT_EQ(n->getPosition(), Vec2(10, 10));
    // A move to a fixed point does not know where it came from, so it has no reverse and callers
    // must expect null.
    EXPECT_EQ(MoveTo::create(1, {1, 1})->reverse(), nullptr);
}

TEST_F(ActionTest, RemovalFromInsideAnActionKeepsTheNodeAliveUntilItReturns) {
    // Only the parent holds the node; the callback removes it and then still uses it.
    Node* n = addNode({1, 2});
    bool after = false;
    n->runAction(Sequence::create(
        DelayTime::create(0.1f), CallFunc::create([n, &after] {
            // This drops the parent's reference. Reading the node on the next line works only if
            // whatever runs the action holds the node until the callback returns.
            n->removeFromParent();
            after = n->getPositionX() == 1.0f && n->getParent() == nullptr;
        }),
        CallFunc::create([] { ADD_FAILURE() << "the sequence of a removed node went on"; })));
    // The callback is due at frame 6. After this step the test must not touch the node, which may
    // be gone; it looks only at its own flag and at the scene.
    h.stepFrames(10);
    EXPECT_TRUE(after);
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    // RemoveSelf inside a sequence: the rest of the sequence does not run.
    Node* m = addNode();
    m->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                  CallFunc::create([] { ADD_FAILURE() << "ran after RemoveSelf"; })));
    h.stepFrames(10);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    h.stepFrames(10);
}

TEST_F(ActionTest, ACallbackMayStopItsOwnSequenceAndRunAnother) {
    Node* n = addNode();
    int later = 0;
    n->runAction(Sequence::create(CallFunc::create([&] {
                                      // Stops the very sequence that is calling, then adds an
                                      // action while actions are being stepped. The rest of the
                                      // old sequence must be dropped and the new move kept, so one
                                      // action is left after the frame.
                                      n->stopAllActions();
                                      n->runAction(MoveBy::create(0.1f, {3, 0}));
                                  }),
                                  CallFunc::create([&] { ++later; })));
    h.stepFrames(1);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    h.stepFrames(6);
    EXPECT_EQ(n->getPositionX(), 3.0f);
}

// Frame animations need pictures: a folder of three small ones.
class AnimateTest : public ::testing::Test {
  protected:
    // Static because it is called while the members are still being constructed.
    static cw::testing::HarnessOptions options(const cwtest::PictureFolder& f) {
        cw::testing::HarnessOptions o;
        o.resourceDir = f.dir();
        return o;
    }
    AnimateTest() : folder_(makeFolder()), h(options(folder_)) {}
    static cwtest::PictureFolder makeFolder() { return {}; }
    void SetUp() override {
        // The widths all differ, so a sprite's size alone tells which picture it shows. The files
        // need to exist only before the first sprite is created.
        folder_.add("start.bmp", 8, 8);
        folder_.add("f1.bmp", 10, 10);
        folder_.add("f2.bmp", 20, 10);
        folder_.add("f3.bmp", 30, 10);
        scene = Scene::create();
        h.run(scene);
    }
    // Must stay declared before the harness, because members are built in this order and the
    // harness takes its resource folder from here. Destruction runs the other way: scene, harness,
    // folder.
    cwtest::PictureFolder folder_;
    cw::testing::Harness h;
    RefPtr<Scene> scene;
};

TEST_F(AnimateTest, ShowsEachFrameInTurnAndRestoresWhenAsked) {
    for (bool restore : {false, true}) {
        RefPtr<Sprite> s = Sprite::create("start.bmp");
        scene->addChild(s.get());
        ASSERT_EQ(s->pictureName(), "start.bmp");
        s->runAction(Animate::create(Animation::create({"f1.bmp", "f2.bmp", "f3.bmp"}, 0.1f, restore)));
        std::vector<std::string> shown;
        for (int i = 0; i < 17; ++i) { // three frames of 0.1 s end on the 18th
            h.stepFrames(1);
            // Records a name only when it changes, so the 17 samples shrink to the order in which
            // the pictures appeared.
            if (shown.empty() || shown.back() != s->pictureName()) shown.push_back(s->pictureName());
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"f1.bmp", "f2.bmp", "f3.bmp"}));
        EXPECT_EQ(s->getContentSize(), Size(30, 10)) << "the size follows the picture";
        h.stepFrames(1);
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
        // With restore the first picture returns in the frame in which the animation ends; without
        // it the last one stays.
        EXPECT_EQ(s->pictureName(), restore ? "start.bmp" : "f3.bmp");
    }
}

TEST_F(AnimateTest, AMissingFrameGivesAnEmptySpriteAndTheAnimationGoesOn) {
    RefPtr<Sprite> s = Sprite::create("start.bmp");
    scene->addChild(s.get());
    s->runAction(Animate::create(Animation::create({"nothere.png", "f2.bmp"}, 0.1f)));
    h.stepFrames(1);
    EXPECT_EQ(s->pictureName(), "");
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    // Frame 12 in all, the end of two pictures of 6 frames each: the missing one kept its full
    // time and the next still came up.
    h.stepFrames(11);
    EXPECT_EQ(s->pictureName(), "f2.bmp");
}
