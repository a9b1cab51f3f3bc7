// The custom actions inside sequences: timed sound, z-order change, picture swap, skeleton animations.

#include "helpers/GameTestHelpers.h"

#include "CustomActions.h"
#include "SkeletonHelpers.h"

#include "cw/actions/InstantActions.h"
#include "cw/actions/IntervalActions.h"
#include "cw/scene/Sprite.h"

namespace {

// SetUpFixture() is called by the tests that need the small resource folder. It is not
// GoogleTest's SetUp(), so the copy test can start the harness with default options instead.
class CustomActions : public cwtest::GameTest {
  protected:
    // A resource folder with a 3 s sound and two pictures, and a running scene with one layer.
    void SetUpFixture() {
        fixtureDir_ = cwtest::MakeTempDir("cw_actions_res_");
        // The tone lasts longer than the durations the tests give it, so a recorded stop comes
        // from the action and not from the end of the file.
        ASSERT_TRUE(cwtest::WriteToneWav(fixtureDir_ + "/three seconds.wav", 3.0));
        ASSERT_TRUE(cwtest::WriteSolidPng(fixtureDir_ + "/red.png", 8, 8, 0xff0000ff));
        // Its size differs from the red picture's, so a test can see that a swap also changes the
        // sprite's content size.
        ASSERT_TRUE(cwtest::WriteSolidPng(fixtureDir_ + "/blue.png", 16, 4, 0x0000ffff));
        cwtest::GameOptions options;
        options.resourceDir = fixtureDir_;
        StartHarness(options);
        auto scene = cw::Scene::create();
        auto layer = cw::Layer::create();
        // Only a raw pointer is kept; the running scene owns the layer.
        layer_ = layer.get();
        scene->addChild(layer);
        h().run(scene);
        h().stepFrames(1);
    }
    // The game ends first, because it uses the folder as its resource directory until then.
    void TearDown() override {
        cwtest::GameTest::TearDown();
        cwtest::RemoveDir(fixtureDir_);
    }
    std::string fixtureDir_;
    cw::Layer* layer_ = nullptr;
};

TEST_F(CustomActions, SoundActionCutsTheSoundWhenItsTimeIsUp) {
    SetUpFixture();
    auto node = cw::Node::create();
    layer_->addChild(node);
    const double start = h().time();
    auto action = SoundAction::create("three seconds.wav", 1.0f);
    node->runAction(action);
    h().stepFrames(1);
    ASSERT_EQ(h().sounds().size(), 1u);
    EXPECT_EQ(action->getID(), h().sounds()[0].id);
    EXPECT_FALSE(h().sounds()[0].loop);
    // The sound still plays at about 0.92 s and is stopped by 1.12 s. The stop time is then held
    // to 1.0 s within two and a half frames, since actions advance only once per frame.
    h().stepSeconds(0.9);
    EXPECT_FALSE(h().sounds()[0].stopped.has_value());
    h().stepSeconds(0.2);
    ASSERT_TRUE(h().sounds()[0].stopped.has_value());
    EXPECT_NEAR(*h().sounds()[0].stopped - start, 1.0, 2.5 / 60);
}

// Left alone, the sound would run from 0.25 s to 2.75 s. The actions are stopped at 0.5 s, and no
// frame is stepped before the check, so the cut must happen inside stopAllActions() itself.
TEST_F(CustomActions, StoppingTheNodesActionsCutsItsVocal) {
    SetUpFixture();
    auto node = cw::Node::create();
    layer_->addChild(node);
    node->runAction(
        cw::Sequence::create(cw::DelayTime::create(0.25f), SoundAction::create("three seconds.wav", 2.5f)));
    h().stepSeconds(0.5);
    ASSERT_EQ(h().sounds().size(), 1u);
    EXPECT_NEAR(h().sounds()[0].time, 0.25 + 1.0 / 60, 2.0 / 60);
    node->stopAllActions();
    ASSERT_TRUE(h().sounds()[0].stopped.has_value());
    EXPECT_NEAR(*h().sounds()[0].stopped, h().time(), 1e-9);
}

TEST_F(CustomActions, SoundActionCopiesKeepFileAndDuration) {
    StartHarness();
    auto action = SoundAction::create("CARTWHISTLE .mp3", 2.5f);
    // A sound has no backward form, so reverse() must give the same file and duration as clone(),
    // each in a new object.
    for (const cw::RefPtr<cw::Action>& copy : {action->clone(), action->reverse()}) {
        auto* sound = dynamic_cast<SoundAction*>(copy.get());
        ASSERT_NE(sound, nullptr);
        EXPECT_NE(sound, action.get());
        EXPECT_EQ(sound->file(), "CARTWHISTLE .mp3");
        EXPECT_FLOAT_EQ(sound->getDuration(), 2.5f);
    }
}

TEST_F(CustomActions, ZorderChangeTakesEffectAtItsPlaceInTheSequence) {
    SetUpFixture();
    auto front = cw::Node::create();
    auto mover = cw::Node::create();
    layer_->addChild(mover, 1);
    layer_->addChild(front, 3);
    // The change sits between two delays, so it must wait for the first and not act when the
    // sequence starts. At 0.4 s the mover is still at 1, behind the node at 3; at 0.6 s it is at 4
    // and last in the child list, which shows that the list was sorted again.
    mover->runAction(cw::Sequence::create(cw::DelayTime::create(0.5f), ZorderChange::create(4),
                                          cw::DelayTime::create(0.5f)));
    h().stepSeconds(0.4);
    EXPECT_EQ(mover->getLocalZOrder(), 1);
    EXPECT_EQ(layer_->getChildren().back().get(), front.get());
    h().stepSeconds(0.2);
    EXPECT_EQ(mover->getLocalZOrder(), 4);
    EXPECT_EQ(layer_->getChildren().back().get(), mover.get());
}

TEST_F(CustomActions, ImageChangeSwapsThePictureAfterItsDelayUnlessCancelled) {
    SetUpFixture();
    auto swapped = cw::Sprite::create("red.png");
    auto cancelled = cw::Sprite::create("red.png");
    auto atOnce = cw::Sprite::create("red.png");
    for (cw::Sprite* s : {swapped.get(), cancelled.get(), atOnce.get()})
        layer_->addChild(s);
    // Three cases share one timeline: a swap due at 0.5 s, the same swap cancelled at 0.3 s, and
    // one without a delay. At 0.7 s the first must show blue and the cancelled one must still show
    // red.
    swapped->runAction(ImageChange::create("blue.png", 0.5f));
    cancelled->runAction(ImageChange::create("blue.png", 0.5f));
    atOnce->runAction(ImageChange::create("blue.png"));
    h().stepSeconds(0.3);
    EXPECT_EQ(swapped->pictureName(), "red.png");
    EXPECT_EQ(atOnce->pictureName(), "blue.png");
    cancelled->stopAllActions();
    h().stepSeconds(0.4);
    EXPECT_EQ(swapped->pictureName(), "blue.png");
    EXPECT_EQ(swapped->getContentSize(), cw::Size(16, 4));
    EXPECT_EQ(cancelled->pictureName(), "red.png");
    h().stepSeconds(0.5);
    EXPECT_EQ(swapped->pictureName(), "blue.png"); // the one-frame animation leaves the new picture
}

// Unlike the tests above, these load the game's own skeleton files through Launch().
class SkeletonActions : public cwtest::GameTest {};

TEST_F(SkeletonActions, SetAndAddAnimationActOnTheGivenSkeletonWhenReached) {
    auto& h = Launch();
    cw::Layer* layer = RunEmptyScene();
    auto skeleton = CreateSkeleton("Panda_Girl.json", "Panda_Girl.atlas", 1.0f);
    ASSERT_TRUE(skeleton->hasData());
    auto runner = cw::Node::create();
    layer->addChild(skeleton);
    layer->addChild(runner);
    // The sequence runs on a plain node, so the animations can reach the skeleton only through the
    // pointer given to each action.
    runner->runAction(cw::Sequence::create(cw::DelayTime::create(0.5f),
                                           SetAnimation::create(skeleton, "Clap", false),
                                           AddAnimation::create(skeleton, "Idle", true)));
    h.stepSeconds(0.4);
    // Track 0 is empty until the delay is over, so creating the actions must not start anything.
    EXPECT_EQ(skeleton->getCurrent(0), nullptr);
    h.stepSeconds(0.2);
    cw::TrackEntry* current = skeleton->getCurrent(0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->animationName, "Clap");
    EXPECT_FALSE(current->loop);
    // AddAnimation queues behind the entry that SetAnimation has just started, so "Clap" stays
    // current and "Idle" hangs on its next pointer. In the reverse order, setting "Clap" would
    // replace "Idle" instead of being followed by it.
    ASSERT_NE(current->next, nullptr);
    EXPECT_EQ(current->next->animationName, "Idle");
    EXPECT_TRUE(current->next->loop);
    EXPECT_FLOAT_EQ(current->next->delay, 0.0f);
    // The runner itself is not a skeleton and is left alone.
    EXPECT_EQ(runner->getNumberOfRunningActions(), 0u);
}

} // namespace
