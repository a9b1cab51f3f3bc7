// The director: the scene stack and its notifications, scene changes at the end of the frame,
// transitions (swap at half time, the outgoing scene frozen), the clock and the window mapping.

#include "helpers/CoreFixtures.h"

#include <fstream>

using namespace cw;

namespace {

// A scene that writes its notifications into a shared log ("A+", "A*" enter done, "A~" exit start,
// "A-" exit, "Ac" cleanup).
class LoggedScene : public Scene {
  public:
    // The scene keeps only a plain pointer to the log, so the string must outlive it. The pointer
    // is set after creation, and until then notifications are not recorded.
    static RefPtr<LoggedScene> make(std::string name, std::string* log) {
        RefPtr<LoggedScene> s = createNode<LoggedScene>();
        s->setName(std::move(name));
        s->log_ = log;
        return s;
    }
    void onEnter() override {
        // The mark is written before the base class runs, so it comes ahead of marks from other
        // logged scenes that the base call might cause. The overrides below keep the same order.
        add("+");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        add("*");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        add("~");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        add("-");
        Scene::onExit();
    }
    void cleanup() override {
        add("c");
        Scene::cleanup();
    }

  private:
    // Appends name, mark and a space, so scene "A" entering adds "A+ ". The tests compare the
    // whole string, trailing space included.
    void add(const char* what) {
        if (log_) *log_ += name_ + what + " ";
    }
    std::string* log_ = nullptr;
};

// A wipe-like transition: a cover scales in for half the time, the scenes swap, it scales out.
class WipeTransition : public TransitionScene {
  public:
    // Returns null when the base class refuses the duration or the scene; the half-built object is
    // then released by its RefPtr.
    static RefPtr<WipeTransition> create(float d, RefPtr<Scene> in) {
        RefPtr<WipeTransition> t(new WipeTransition());
        if (!t->initWithDuration(d, std::move(in))) return nullptr;
        return t;
    }
    // A plain pointer for the tests to look at; it does not keep the node alive.
    Node* cover = nullptr;

  protected:
    void onTransitionStart() override {
        // The incoming scene has already entered but must stay unseen until hideOutShowIn runs at
        // half time.
        in_->setVisible(false);
        RefPtr<Node> c = Node::create();
        c->setScale(17);
        addChild(c.get(), 2);
        cover = c.get();
        // With a duration of 1 s the cover goes from 17 to 1 in 0.5 s, the scenes swap, and it
        // grows back in another 0.5 s. The finish() step must come last, since it ends the
        // transition.
        c->runAction(
            Sequence::create(ScaleTo::create(duration_ / 2, 1), CallFunc::create([this] { hideOutShowIn(); }),
                             ScaleTo::create(duration_ / 2, 17), CallFunc::create([this] { finish(); })));
    }
};

class DirectorTest : public ::testing::Test {
  protected:
    cw::testing::Harness h;
    // Members are destroyed in reverse order, so this string would go before the harness. That is
    // why the destructor below destroys the director first, while scenes can still write their
    // exit and cleanup marks.
    std::string log;
    Director& d() { return h.director(); }
    ~DirectorTest() override {
        // The scenes log into `log`; let them go while it lives.
        Director::destroy();
    }
};

} // namespace

TEST_F(DirectorTest, PushPopAndReplaceNotifyInOrderAtTheEndOfTheFrame) {
    auto a = LoggedScene::make("A", &log), b = LoggedScene::make("B", &log), c = LoggedScene::make("C", &log);
    // The first scene needs no frame step: both its enter marks are there as soon as run returns.
    h.run(a);
    EXPECT_EQ(log, "A+ A* ");
    log.clear();

    d().pushScene(b);
    EXPECT_EQ(d().getRunningScene(), a.get()) << "nothing changes before the frame ends";
    h.stepFrames(1);
    EXPECT_EQ(log, "A~ A- B+ B* ") << "a covered scene is not cleaned up";
    EXPECT_EQ(d().sceneStack().size(), 2u);
    log.clear();

    d().popScene();
    h.stepFrames(1);
    // A popped scene is cleaned up, unlike the covered one above, and the scene beneath it enters
    // a second time.
    EXPECT_EQ(log, "B~ B- Bc A+ A* ");
    EXPECT_EQ(d().getRunningScene(), a.get());
    log.clear();

    d().replaceScene(c);
    h.stepFrames(1);
    EXPECT_EQ(log, "A~ A- Ac C+ C* ");
    EXPECT_EQ(d().sceneStack().size(), 1u);
}

TEST_F(DirectorTest, ReplaceAllAndPopToRootCleanEveryScene) {
    auto a = LoggedScene::make("A", &log), b = LoggedScene::make("B", &log), c = LoggedScene::make("C", &log);
    h.run(a);
    d().pushScene(b);
    // Two pushes asked for in the same frame both count: neither replaces the other, and the stack
    // ends with three scenes.
    d().pushScene(c);
    h.stepFrames(1);
    ASSERT_EQ(d().sceneStack().size(), 3u);
    log.clear();
    d().popToRootScene();
    h.stepFrames(1);
    // B lies covered in the middle, so it gets no exit marks here, only its cleanup. The running
    // scene C leaves first.
    EXPECT_EQ(log, "C~ C- Cc Bc A+ A* ");
    EXPECT_EQ(d().sceneStack().size(), 1u);

    d().pushScene(b);
    h.stepFrames(1);
    log.clear();
    auto home = LoggedScene::make("H", &log);
    d().replaceAllScenes(home);
    h.stepFrames(1);
    // The covered scene A is cleaned before the running scene B exits. B could be pushed again
    // although it had been cleaned up once.
    EXPECT_EQ(log, "Ac B~ B- Bc H+ H* ");
    ASSERT_EQ(d().sceneStack().size(), 1u);
    EXPECT_EQ(d().getRunningScene(), home.get());
}

TEST_F(DirectorTest, PoppingTheLastSceneLeavesNoSceneAndNoCrash) {
    auto a = LoggedScene::make("A", &log);
    h.run(a);
    d().popScene();
    h.stepFrames(1);
    EXPECT_EQ(d().getRunningScene(), nullptr);
    // With no scene running, a tap, the back key and whole frames must pass without effect.
    h.tap({10, 10});
    h.back();
    h.stepFrames(2);
    // Unlike a push or a replace, this takes effect at once: no frame is stepped before the check.
    d().runWithScene(LoggedScene::make("B", &log));
    EXPECT_NE(d().getRunningScene(), nullptr);
}

TEST_F(DirectorTest, AOneSecondWipeSwapsAtHalfTimeAndFreezesTheOutgoingScene) {
    auto out = LoggedScene::make("O", &log), in = LoggedScene::make("I", &log);
    h.run(out);
    RefPtr<Node> mover = Node::create();
    out->addChild(mover.get());
    mover->runAction(MoveBy::create(10, {600, 0}));
    int pendingRan = 0;
    // Due after 0.2 s, which is about 12 frames and well before the swap, so it would run during
    // the wipe if the outgoing scene were not frozen.
    out->scheduleOnce([&](float) { ++pendingRan; }, 0.2f, "pending");
    h.stepFrames(1);
    log.clear();

    RefPtr<WipeTransition> wipe = WipeTransition::create(1.0f, in);
    d().replaceScene(wipe);
    h.stepFrames(1); // the change applies at the end of this frame
    EXPECT_TRUE(d().isInTransition());
    EXPECT_EQ(log, "O~ I+ ") << "the incoming scene enters as the transition starts";
    EXPECT_TRUE(in->isRunning());
    const float xAtStart = mover->getPositionX();

    // At 60 frames a second the swap at 0.5 s falls on frame 30 after the start: 29 frames must
    // still show the old scene, and one more swaps them.
    h.stepFrames(29);
    EXPECT_TRUE(out->isVisible());
    EXPECT_FALSE(in->isVisible());
    h.stepFrames(1);
    EXPECT_FALSE(out->isVisible()) << "swapped 0.5 s after the start";
    EXPECT_TRUE(in->isVisible());
    EXPECT_NEAR(wipe->cover->getScale(), 1.0f, 1e-3);
    EXPECT_EQ(pendingRan, 0) << "the outgoing scene's pending step waits during the fade";
    EXPECT_EQ(mover->getPositionX(), xAtStart) << "and so do its actions";

    // The same edge at the end: after 30 + 29 = 59 frames the wipe is still the running scene, and
    // frame 60 hands over to the incoming one.
    h.stepFrames(29);
    EXPECT_EQ(d().getRunningScene(), wipe.get());
    h.stepFrames(1);
    EXPECT_EQ(d().getRunningScene(), in.get()) << "the incoming scene runs 1.0 s after the start";
    EXPECT_FALSE(d().isInTransition());
    // The outgoing scene gets its exit and cleanup only when the transition ends, and the incoming
    // one is told last that its entry is finished.
    EXPECT_EQ(log, "O~ I+ O- Oc I* ");
    // One more second is far longer than the 0.2 s wait, so a step that had merely been paused
    // would show up here.
    h.stepFrames(60);
    EXPECT_EQ(pendingRan, 0) << "the scene left was cleaned up";
}

TEST_F(DirectorTest, NoInputDuringATransitionAndRequestsWaitForItsEnd) {
    struct Counting : Layer {
        int began = 0, backs = 0;
        // The comma expression counts the touch and then returns true, which claims it.
        bool onTouchBegan(const Touch&) override { return ++began, true; }
        void onKeyBack() override { ++backs; }
    };
    auto a = LoggedScene::make("A", &log), b = LoggedScene::make("B", &log);
    RefPtr<Counting> layer = createNode<Counting>();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    b->addChild(layer.get());
    h.run(a);
    d().replaceScene(TransitionFade::create(1.0f, b));
    h.stepFrames(1);
    ASSERT_TRUE(d().isInTransition());
    h.tap({500, 300});
    h.back();
    EXPECT_EQ(layer->began, 0);
    EXPECT_EQ(layer->backs, 0);

    // Asked for mid-fade (by the incoming scene): applied once the fade is over.
    auto c = LoggedScene::make("C", &log);
    d().pushScene(c);
    // 20 frames leave the one-second fade unfinished; the next 40 complete its 60, and the waiting
    // push is applied by then too.
    h.stepFrames(20);
    EXPECT_TRUE(d().isInTransition());
    h.stepFrames(40);
    EXPECT_EQ(d().getRunningScene(), c.get());
    ASSERT_EQ(d().sceneStack().size(), 2u);
    // The pushed scene lies on the real scene B, not on the fade that brought it in.
    EXPECT_EQ(d().sceneStack()[0].get(), b.get());

    d().popScene();
    h.stepFrames(1);
    h.tap({500, 300});
    h.back();
    // A count of exactly one shows that the tap and back key during the fade were dropped and not
    // held for later.
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->backs, 1);
}

TEST_F(DirectorTest, APushedTransitionKeepsTheCoveredSceneForThePop) {
    auto a = LoggedScene::make("A", &log), b = LoggedScene::make("B", &log);
    h.run(a);
    log.clear();
    d().pushScene(TransitionFade::create(0.5f, b));
    // 0.6 s is 36 frames: one to start the change, 30 for the half-second fade and a few to spare.
    h.stepSeconds(0.6);
    EXPECT_EQ(d().getRunningScene(), b.get());
    // There is no "Ac" here: a push through a transition makes A exit but does not clean it up, so
    // A can return.
    EXPECT_EQ(log, "A~ B+ A- B* ");
    d().popScene();
    h.stepFrames(1);
    EXPECT_EQ(d().getRunningScene(), a.get());
    EXPECT_TRUE(a->isVisible()) << "the fade hid it; it shows again";
    EXPECT_TRUE(a->isRunning());
}

TEST_F(DirectorTest, ClockCountsFramesAndStopsAnimatingInTheBackground) {
    auto a = LoggedScene::make("A", &log);
    h.run(a);
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "tick");
    const double t0 = h.time();
    const uint64_t f0 = d().frame();
    h.stepFrames(60);
    EXPECT_NEAR(h.time() - t0, 1.0, 1e-9);
    EXPECT_EQ(d().frame() - f0, 60u);
    EXPECT_EQ(ticks, 60);
    // Stopping the animation holds scheduled steps but not the clock: over 30 frames the tick
    // count stays 60 while time moves on by 0.5 s.
    d().stopAnimation();
    h.stepFrames(30);
    EXPECT_EQ(ticks, 60);
    EXPECT_NEAR(h.time() - t0, 1.5, 1e-9) << "time still counts";
    d().startAnimation();
    h.stepFrames(1);
    EXPECT_EQ(ticks, 61);
}

TEST_F(DirectorTest, HostCallsAreStampedWithTheGameTimeOfTheDirectorThatOwnsTheHost) {
    h.run(LoggedScene::make("A", &log));
    // 90 frames at 60 a second give the 1.5 s expected in the call's time stamp.
    h.stepFrames(90);
    d().host().call("trackScreen", "Hub");
    ASSERT_FALSE(d().host().calls().empty());
    EXPECT_NEAR(d().host().calls().back().time, 1.5, 1e-9);
    EXPECT_EQ(d().host().calls().back().call, "trackScreen");

    cw::Host standalone; // built outside a director: no clock
    standalone.setLogging(false);
    standalone.call("share");
    EXPECT_EQ(standalone.calls().at(0).time, 0.0);
}

TEST_F(DirectorTest, WindowPixelsMapToDesignUnitsByExactFit) {
    struct Case {
        Size frame;
        Vec2 pixel, design;
    };
    // Window y runs down and design y runs up, in a space of 1024 by 768. Each axis has its own
    // scale: in a 1280 by 720 window, pixel (640, 360) gives x = 640 * 1024 / 1280 = 512 and y =
    // 768 - 360 * 768 / 720 = 384.
    const Case cases[] = {
        {{1024, 768}, {0, 0}, {0, 768}},
        {{2048, 1536}, {2048, 1536}, {1024, 0}},
        {{1280, 720}, {640, 360}, {512, 384}},
        {{800, 600}, {200, 150}, {256, 576}},
    };
    for (const Case& c : cases) {
        d().setFrameSize(c.frame);
        Vec2 got = d().windowToDesign(c.pixel);
        EXPECT_NEAR(got.x, c.design.x, 1e-3);
        EXPECT_NEAR(got.y, c.design.y, 1e-3);
    }
}

TEST(HarnessStore, APersistentStoreSurvivesTheHarnessInItsSaveFolder) {
    const std::string dir = std::filesystem::temp_directory_path() / "cw-harness-store-test";
    // Clears what an interrupted earlier run may have left under this fixed name, since an old
    // store could make the test pass wrongly.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        cw::testing::HarnessOptions o;
        o.saveDir = dir;
        o.persistentStore = true;
        cw::testing::Harness h(o);
        h.store().setInt("Day_Count", 4);
        // The value is flushed before the scope ends; the second harness has only the save folder
        // in common with this one.
        h.store().flush();
    }
    {
        cw::testing::HarnessOptions o;
        o.saveDir = dir;
        o.persistentStore = true;
        cw::testing::Harness h(o);
        EXPECT_EQ(h.store().getInt("Day_Count"), 4);
        EXPECT_EQ(h.saveDir(), dir);
    }
    EXPECT_TRUE(std::filesystem::exists(dir)) << "a folder the test gave is not removed";
    std::filesystem::remove_all(dir);

    std::string temp;
    {
        cw::testing::Harness h;
        // Copied out because the folder's name is still needed after the harness is gone.
        temp = h.saveDir();
        EXPECT_TRUE(std::filesystem::is_directory(temp));
        EXPECT_EQ(h.store().getInt("Day_Count"), 0) << "in memory, empty";
    }
    EXPECT_FALSE(std::filesystem::exists(temp)) << "the harness's own temporary folder is removed";
}

// When the harness (or a picture folder) cannot make its own folder, the test stops with an error and
// nothing that was already there is removed: a root that is a plain file, and one that does not exist.
TEST(HarnessTempFolder, AFolderThatCannotBeMadeFailsAndRemovesNothing) {
    std::string pattern = (std::filesystem::temp_directory_path() / "cw-harness-sandbox-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so the path may be taken from `pattern`
    // only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path sandbox = pattern;
    const std::filesystem::path plainFile = sandbox / "not-a-folder";
    const std::filesystem::path neighbour = sandbox / "other-test-file";
    std::ofstream(plainFile) << "kept";
    std::ofstream(neighbour) << "kept";

    // The first root exists but cannot hold a folder, and the second does not exist. Both must
    // throw, and the missing one must not be created along the way.
    const std::filesystem::path roots[] = {plainFile, sandbox / "missing"};
    for (const std::filesystem::path& root : roots) {
        SCOPED_TRACE(root.string());
        cw::testing::HarnessOptions o;
        o.tempRoot = root.string();
        EXPECT_THROW({ cw::testing::Harness h(o); }, std::runtime_error);
        EXPECT_THROW({ cwtest::PictureFolder folder(root); }, std::runtime_error);
        EXPECT_TRUE(std::filesystem::is_regular_file(plainFile));
        EXPECT_TRUE(std::filesystem::is_regular_file(neighbour));
        EXPECT_FALSE(std::filesystem::exists(sandbox / "missing"));
    }

    // A root that can hold folders: the harness makes its own folder there and removes only that.
    std::string own;
    {
        cw::testing::HarnessOptions o;
        o.tempRoot = sandbox.string();
        cw::testing::Harness h(o);
        own = h.saveDir();
        // The harness works in a new folder directly inside the given root, not in the root
        // itself, so removing its folder leaves the neighbouring file alone.
        EXPECT_EQ(std::filesystem::path(own).parent_path(), sandbox);
    }
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_TRUE(std::filesystem::is_regular_file(neighbour));
    std::filesystem::remove_all(sandbox);
}
