// The aquarium, headless: the drawn order and its panel, netting a wanted creature, a wrong one,
// several at once, the crab on every release, panel taps, the back key, completion and the
// self-playing player.

#include "AquariumView.h"
#include "Autoplay.h"
#include "GameGlobals.h"
#include "SkeletonHelpers.h"
#include "Toddler.h"

#include "cw/cw.h"
#include "cw/testing/Harness.h"
#include "helpers/GameTestHelpers.h"
#include "helpers/PlayHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using cw::Vec2;

namespace {

// The net's mouth lies 50 left of and 30 above the finger.
const Vec2 kMouthOffset{-50, 30};
// The panel's three entry slots, and where a caught creature flies for each.
const Vec2 kEntrySlots[3] = {{66, 357}, {65, 243}, {66, 131}};
const Vec2 kFlyTo[3] = {{47, 350}, {47, 250}, {47, 125}};

// Spoken name of creature 1..5 on the panel.
std::string creatureName(int index) {
    return index == 2 ? "SEA HORSE .mp3" : index == 5 ? "OCTOPUS.mp3" : "FISH.mp3";
}

class Aquarium : public cwtest::GameTest {
  protected:
    void TearDown() override {
        close();
        GameTest::TearDown();
    }
    void close() {
        tank_ = nullptr;
        base.reset();
        harness = nullptr;
        StopGame();
    }

    // Lists a bag of fish (and a snack) and pushes the aquarium on top of a stand-in hub scene.
    void open(uint64_t seed) {
        ResetGameGlobals();
        Items_To_Get[9][3] = 3;
        Items_To_Get[1][2] = 2;
        Total_Scroll_Item = 2;
        cwtest::GameOptions options;
        options.seed = seed;
        harness = &StartHarness(options);
        base = cw::Scene::create();
        harness->run(base);
        harness->stepFrames(1);
        harness->director().pushScene(AquariumView::scene());
        harness->stepFrames(1);
        tank_ = dynamic_cast<AquariumView*>(harness->findByClass("AquariumView"));
        ASSERT_NE(tank_, nullptr);
    }

    // Opens the aquarium with the first seed whose drawn order satisfies `wanted`.
    void openWhere(const std::function<bool(const AquariumView&)>& wanted) {
        for (uint64_t seed = 1; seed < 400; ++seed) {
            open(seed);
            if (wanted(*tank_)) return;
            close();
        }
        FAIL() << "no seed gives the order asked for";
    }

    void step(double s) { harness->stepSeconds(s); }
    bool popped() const { return harness->runningScene() == base.get(); }

    // Where the finger goes so that the net's mouth lies on the middle of `node`.
    static Vec2 fingerFor(const cw::Node* node) {
        const cw::Rect box = node->getBoundingBox();
        return Vec2(box.midX(), box.midY()) - kMouthOffset;
    }
    // Creatures (tags 1..6, the crab 7) whose box holds the mouth of a finger at `finger`.
    std::set<int> under(Vec2 finger) const {
        const Vec2 mouth = finger + kMouthOffset;
        std::set<int> hit;
        for (int i = 1; i <= 6; ++i)
            if (tank_->creature(i)->getBoundingBox().containsPoint(mouth)) hit.insert(i);
        if (tank_->crab()->getBoundingBox().containsPoint(mouth)) hit.insert(7);
        return hit;
    }
    // Waits (up to 20 s) until creature i can be netted alone and touch is on, then nets it with a
    // tap. False when that never happened.
    bool netAlone(int i) {
        for (int f = 0; f < 60 * 20; ++f) {
            const Vec2 p = fingerFor(tank_->creature(i));
            if (tank_->isTouchEnabled() && p.x > 60 && under(p) == std::set<int>{i}) {
                harness->down(p);
                harness->up(p);
                return true;
            }
            harness->stepFrames(1);
        }
        return false;
    }
    // Entry of the order that holds creature i (-1 when it is not ordered).
    int entryOf(int i) const {
        for (int e = 0; e < 3; ++e)
            if (tank_->order(e) == i) return e;
        return -1;
    }
    int played(const std::string& file) const { return PlayCount(file); }
    int cheers() const { return played("THAT'S AWESOME.mp3") + played("PERFECT .mp3"); }
    const cw::SoundRecord* ambient() const {
        for (auto& s : harness->sounds())
            if (s.file == "Aquarium sound.mp3") return &s;
        return nullptr;
    }

    cw::testing::Harness* harness = nullptr;
    cw::RefPtr<cw::Scene> base;
    AquariumView* tank_ = nullptr;
};

TEST_F(Aquarium, DrawsOneToThreeDistinctCreaturesAndShowsThemInThePanel) {
    std::set<int> counts;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        open(seed);
        const int n = tank_->Fish_To_Catch;
        counts.insert(n);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 3);
        std::set<int> distinct;
        for (int e = 0; e < 3; ++e) {
            const int index = tank_->order(e);
            cw::MenuItemImage* button = tank_->Frame.Entries[e].get();
            EXPECT_EQ(button->getTag(), 1000 + e);
            EXPECT_EQ(button->getPosition(), kEntrySlots[e]);
            if (e >= n) {
                EXPECT_EQ(index, 0);
                EXPECT_EQ(button->getOpacity(), 254);
                EXPECT_EQ(tank_->Frame.Thumbnails[e], nullptr) << "a spare entry shows nothing";
                EXPECT_EQ(tank_->Frame.RightSigns[e], nullptr);
                continue;
            }
            EXPECT_GE(index, 1);
            EXPECT_LE(index, 5);
            distinct.insert(index);
            EXPECT_EQ(button->getOpacity(), 255);
            EXPECT_EQ(tank_->Frame.Thumbnails[e]->pictureName(),
                      "Level_9_thumb_" + std::to_string(index) + ".png");
            cw::Sprite* sign = tank_->Frame.RightSigns[e].get();
            EXPECT_EQ(sign->getParent(), button);
            EXPECT_EQ(sign->getTag(), 1000 + index);
            EXPECT_EQ(sign->getPosition(), Vec2(108, 34));
            EXPECT_FALSE(sign->isVisible());
        }
        EXPECT_EQ(int(distinct.size()), n);
        close();
    }
    EXPECT_EQ(counts.size(), 3u) << "twelve days give every order size";
}

TEST_F(Aquarium, BuildsTheTankAndStartsItsSoundsAndSwitches) {
    open(1);
    const cw::SoundRecord* loop = ambient();
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->loop);
    EXPECT_FALSE(tank_->isTouchEnabled()) << "touch is off for the first second";
    EXPECT_EQ(tank_->Frame.ScrollLayer->getScale(), 0.0f);
    for (int i = 1; i <= 6; ++i) {
        cw::SkeletonNode* c = tank_->creature(i);
        EXPECT_EQ(c->getTag(), i);
        EXPECT_EQ(c->getOpacity(), 255);
        // The octopus goes to z 5 with its first leg.
        EXPECT_EQ(c->getLocalZOrder(), i == 2 ? 3 : i == 5 ? 5 : 4);
        ASSERT_NE(c->getCurrent(1), nullptr);
    }
    // Start positions (each creature has begun its first leg one frame ago).
    const Vec2 starts[7] = {{0, 0}, {845, 489}, {937, 143}, {862, 171}, {191, 489}, {541, 315}, {504, 513}};
    const char* const names[7] = {"", "Fish_1", "Sea_Horse", "Fish_3", "Fish_19", "octopus", "Fish_10"};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_LT(tank_->creature(i)->getPosition().distance(starts[i]), 4.0f) << i;
        EXPECT_NE(tank_->creature(i)->skeletonName().find(names[i]), std::string::npos) << i;
    }
    EXPECT_LT(tank_->crab()->getPosition().distance(Vec2(227, 30)), 4.0f);
    EXPECT_LT(tank_->creature(4)->getScaleX(), 0) << "creature 4 starts facing right";
    EXPECT_FLOAT_EQ(tank_->creature(2)->getScaleX(), 0.7f);
    EXPECT_EQ(tank_->crab()->getTag(), 7);
    EXPECT_EQ(tank_->net()->getPosition(), Vec2(819, 164));
    EXPECT_EQ(tank_->mouth()->getPosition(), Vec2(769, 194));
    EXPECT_TRUE(cw::Director::instance()->textures().missing().empty());
    EXPECT_TRUE(cw::Director::instance()->audio().missing().empty());

    step(0.95);
    EXPECT_EQ(played("LET'S FIND THE FISH YOU LIKE .mp3"), 0);
    step(0.1);
    EXPECT_EQ(played("LET'S FIND THE FISH YOU LIKE .mp3"), 1);
    EXPECT_TRUE(tank_->isTouchEnabled());
    EXPECT_EQ(tank_->Frame.ScrollLayer->getScale(), 1.0f);
    EXPECT_FALSE(tank_->isKeypadEnabled());
    step(2.0);
    EXPECT_TRUE(tank_->isKeypadEnabled());
}

TEST_F(Aquarium, RoamingCreaturesTurnTowardsTheirTargetAndStayInTheirBox) {
    open(4);
    std::vector<Vec2> seen[7];
    for (int f = 0; f < 60 * 30; ++f) {
        for (int i : {1, 3, 4, 5, 6}) {
            const Vec2 t = tank_->lastTarget(i);
            if (seen[i].empty() || !(seen[i].back() == t)) seen[i].push_back(t);
        }
        harness->stepFrames(1);
    }
    for (int i : {1, 3, 4, 5, 6}) {
        SCOPED_TRACE(i);
        EXPECT_GE(seen[i].size(), 3u) << "several legs in 30 s";
        for (size_t k = 1; k < seen[i].size(); ++k) {
            EXPECT_GE(seen[i][k].x, 200);
            EXPECT_LE(seen[i][k].x, i == 1 ? 650 : 750);
            EXPECT_GE(seen[i][k].y, 10);
            EXPECT_LE(seen[i][k].y, 550);
        }
    }
    // The sea horse only bobs between its two points.
    const Vec2 p = tank_->creature(2)->getPosition();
    EXPECT_GE(p.x, 837);
    EXPECT_LE(p.x, 937);
    EXPECT_FLOAT_EQ(p.y, 143);
}

// Each creature's idle act, 3.5 s after its first leg began (4.0 s for the octopus): fish 1 starts its
// next leg at once, fish 3 rolls its eyes and blows bubbles, fish 19 dashes about the tank, the
// octopus squirts ink and fish 10 backs off in a cloud of bubbles; the sea horse only bobs.
TEST_F(Aquarium, EveryCreaturePlaysItsOwnIdleAct) {
    open(2);
    const double built = harness->time() - 1.0 / 60;
    // The dash's first corners, and how near the dasher came to each.
    const Vec2 corners[] = {{136, 544}, {638, 35}, {532, 672}, {849, 118}};
    float closest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    auto at = [&](double t) {
        while (harness->time() - built < t - 1e-6) {
            harness->stepFrames(1);
            for (int k = 0; k < 4; ++k)
                closest[k] = std::min(closest[k], tank_->creature(4)->getPosition().distance(corners[k]));
        }
    };
    auto animation = [&](int i, int track) {
        cw::TrackEntry* e = tank_->creature(i)->getCurrent(track);
        return e ? e->animationName : std::string();
    };
    auto playedAfter = [&](const std::string& file, double t) {
        for (const auto& r : harness->sounds())
            if (r.file == file && r.time - built >= t - 0.02) return r.time - built;
        return -1.0;
    };
    cw::SkeletonNode* dasher = tank_->creature(4);
    cw::SkeletonNode* bubbler = tank_->creature(6);
    const Vec2 firstTarget1 = tank_->lastTarget(1);
    at(3.45);
    EXPECT_EQ(tank_->lastTarget(1), firstTarget1) << "fish 1 is still on its first leg";
    EXPECT_EQ(dasher->getOpacity(), 255);
    at(3.55);
    const Vec2 bubblerPushed = bubbler->getPosition();
    // Fish 1: no act, the next leg at once.
    EXPECT_NE(tank_->lastTarget(1), firstTarget1);
    // Fish 3: eyeball and bubble, its sound 0.5 s later.
    EXPECT_EQ(animation(3, 1), "Swim_eyeball");
    EXPECT_TRUE(tank_->creature(3)->hasQueued(1));
    // Fish 19: the dash begins with "Tap", busy (254), with the eyeball sound.
    EXPECT_EQ(animation(4, 0), "Tap");
    EXPECT_EQ(dasher->getOpacity(), 254);
    EXPECT_NEAR(playedAfter("Fish_eyeball_movement.mp3", 3.45), 3.5, 0.05);
    // Fish 10: bubbles.
    EXPECT_EQ(animation(6, 0), "Under_bubble");
    EXPECT_NEAR(playedAfter("Fish_Under_bubble.mp3", 3.45), 3.5, 0.05);
    const Vec2 fish3 = tank_->creature(3)->getPosition();
    at(4.05);
    EXPECT_EQ(tank_->creature(3)->getPosition(), fish3) << "fish 3 stays put during its act";
    EXPECT_NEAR(playedAfter("Fish_eyeball_movement.mp3", 3.9), 4.0, 0.05) << "fish 3's sound";
    // The bubbler backs off 30 against the way it faces in 0.5 s (a few frames of it had gone at 3.55).
    at(4.2);
    const float pushed = bubbler->getPositionX() - bubblerPushed.x;
    EXPECT_NEAR(std::abs(pushed), 28, 1.5f);
    EXPECT_EQ(pushed < 0, bubbler->getScaleX() < 0) << "against its facing";
    EXPECT_FLOAT_EQ(bubbler->getPositionY(), bubblerPushed.y);
    // The octopus: "Tap", its sound, the ink rising.
    EXPECT_EQ(animation(5, 0), "Tap");
    EXPECT_NEAR(playedAfter("Octopus_Tap.mp3", 3.9), 4.0, 0.05);
    at(4.45);
    for (cw::Node* ink : harness->findByPicture("black.png")) {
        EXPECT_GT(ink->getScale(), 0.8f) << "the ink grows to full size";
    }
    EXPECT_EQ(harness->findByPicture("black.png").size(), 2u);
    at(4.6);
    for (cw::Node* ink : harness->findByPicture("black.png")) {
        EXPECT_FLOAT_EQ(ink->getScale(), 0.0f);
    }
    // The dash visits its first corners after "Tap", 0.22 s a leg, and the fish roams again after it.
    const double tap = GetAnimationDuration(dasher, "Tap");
    at(std::max(4.6, 3.5 + tap + 4 * 0.22 + 0.05));
    for (int k = 0; k < 4; ++k) {
        EXPECT_LT(closest[k], 40.0f) << "corner " << k;
    }
    EXPECT_GE(playedAfter("Fish_Touch_Left.mp3", 3.5), 3.5 + tap);
    at(3.5 + tap + 10 * 0.22 + 0.3);
    EXPECT_EQ(dasher->getOpacity(), 255) << "roaming again after the dash";
    EXPECT_EQ(animation(4, 1), "Swim");
    // The sea horse never left its bobbing line.
    EXPECT_FLOAT_EQ(tank_->creature(2)->getPositionY(), 143);
}

// The crab walks along the sand: to a point, a pause of 0.5 s, to another point, 3.0 s a walk, for
// ever, always at y 30 and x within 277..744.
TEST_F(Aquarium, TheCrabWalksBetweenRandomPointsOnTheSand) {
    open(3);
    const double built = harness->time() - 1.0 / 60;
    EXPECT_EQ(tank_->crab()->getPositionY(), 30);
    std::vector<double> pauses; // when each pause of at least 0.3 s began
    float previousX = tank_->crab()->getPositionX();
    int stillFrames = 0;
    double stillSince = 0;
    while (harness->time() - built < 30) {
        harness->stepFrames(1);
        const Vec2 p = tank_->crab()->getPosition();
        EXPECT_FLOAT_EQ(p.y, 30);
        if (harness->time() - built > 3.0) {
            EXPECT_GE(p.x, 277.0f - 0.01f);
            EXPECT_LE(p.x, 744.0f + 0.01f);
        }
        if (p.x == previousX) {
            if (stillFrames++ == 0) stillSince = harness->time() - built - 1.0 / 60;
            if (stillFrames == 18) pauses.push_back(stillSince);
        } else {
            stillFrames = 0;
        }
        previousX = p.x;
    }
    // A pause after the first walk of every pair: 3.0 s walk, 0.5 s pause, 3.0 s walk, again.
    const double expected[] = {3.0, 9.5, 16.0, 22.5, 29.0};
    ASSERT_EQ(pauses.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(pauses[k], expected[k], 0.05) << k;
    }
}

TEST_F(Aquarium, NettingTheOnlyWantedCreatureCompletesTheVisit) {
    openWhere([](const AquariumView& t) { return t.Fish_To_Catch == 1; });
    step(3.2); // past the entry vocal, which holds the vocal timer for 3.16 s
    const int wanted = tank_->WhichItem;
    cw::SkeletonNode* fish = tank_->creature(wanted);
    ASSERT_TRUE(netAlone(wanted));
    EXPECT_EQ(fish->getOpacity(), 250);
    EXPECT_EQ(tank_->Fish_Caught, 1);
    EXPECT_EQ(played("Fish Get.mp3"), 1);
    EXPECT_EQ(played("Fish_No_movenet.mp3"), 1);
    EXPECT_EQ(cheers(), 1);
    EXPECT_EQ(played("NOT THAT 1.mp3"), 0);
    EXPECT_FALSE(tank_->isTouchEnabled());
    EXPECT_EQ(tank_->Frame.Entries[0]->getOpacity(), 254);
    EXPECT_TRUE(tank_->sparkle(0)->isActive());
    EXPECT_FALSE(tank_->Frame.RightSigns[0]->isVisible());
    harness->stepFrames(1);
    EXPECT_EQ(fish->getLocalZOrder(), 53);

    step(0.4);
    EXPECT_FALSE(tank_->Frame.RightSigns[0]->isVisible());
    step(0.15);
    EXPECT_TRUE(tank_->Frame.RightSigns[0]->isVisible());
    EXPECT_EQ(played("particle.mp3"), 1);
    step(0.4);
    EXPECT_EQ(Items_To_Get[9][3], 3) << "the row is written on completion";

    step(0.1);
    EXPECT_EQ(fish->getPosition(), kFlyTo[0]);
    EXPECT_EQ(fish->getScale(), 0.0f);
    EXPECT_EQ(Items_To_Get[9][3], -1);
    EXPECT_EQ(Items_To_Get[1][2], 2) << "another department's row stays";
    EXPECT_FALSE(popped());
    EXPECT_EQ(tank_->net()->getPosition(), Vec2(10000, 10000));
    EXPECT_FALSE(harness->soundPlayed("PARTICLE 1.mp3"));
    step(0.2);
    EXPECT_TRUE(harness->soundPlayed("PARTICLE 1.mp3"));
    step(0.8);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 9);
    EXPECT_TRUE(cw::Director::instance()->audio().missing().empty());
}

TEST_F(Aquarium, AWrongCreatureWrigglesFreeAndRoamsAgain) {
    open(2);
    step(3.2);
    const int taps = played("Other button.mp3");
    ASSERT_TRUE(netAlone(6)) << "creature 6 is never ordered";
    cw::SkeletonNode* fish = tank_->creature(6);
    EXPECT_EQ(played("NOT THAT 1.mp3"), 1);
    EXPECT_EQ(played("Fish Get.mp3"), 1);
    EXPECT_EQ(fish->getOpacity(), 255);
    EXPECT_EQ(tank_->Fish_Caught, 0);
    EXPECT_FALSE(tank_->isTouchEnabled());
    EXPECT_EQ(played("Other button.mp3"), taps);
    const Vec2 target = tank_->lastTarget(6);
    harness->stepFrames(1);
    EXPECT_EQ(fish->getLocalZOrder(), 53);
    EXPECT_GT(tank_->Frame.Entries[0]->getScale(), 0.75f - 1e-4f) << "the reminder pulse runs";

    step(0.9);
    EXPECT_EQ(tank_->lastTarget(6), target);
    step(0.15);
    EXPECT_TRUE(tank_->isTouchEnabled());
    EXPECT_FALSE(tank_->lastTarget(6) == target) << "a new leg 1.0 s after the release";
    step(1.0);
    EXPECT_EQ(fish->getLocalZOrder(), 4);
    EXPECT_FALSE(popped());
}

TEST_F(Aquarium, OneReleaseScoopsEveryCreatureUnderTheMouthInIndexOrder) {
    openWhere([](const AquariumView& t) { return t.Fish_To_Catch >= 2; });
    step(3.2);
    const int wanted = tank_->WhichItem;
    cw::SkeletonNode* right = tank_->creature(wanted);
    cw::SkeletonNode* wrong = tank_->creature(6);
    // Park both creatures on one spot, away from the others.
    for (int i = 1; i <= 6; ++i) {
        tank_->creature(i)->stopAllActions();
        tank_->creature(i)->setPosition(900, 650);
    }
    tank_->crab()->stopAllActions();
    right->setPosition(500, 300);
    wrong->setPosition(500, 300);
    harness->stepFrames(1);
    // The mouth goes to the middle of the part the two boxes share.
    const cw::Rect a = right->getBoundingBox(), b = wrong->getBoundingBox();
    const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    const Vec2 finger = Vec2((x0 + x1) / 2, (y0 + y1) / 2) - kMouthOffset;
    ASSERT_EQ(under(finger), (std::set<int>{wanted, 6}));
    harness->tap(finger);
    EXPECT_EQ(right->getOpacity(), 250);
    EXPECT_EQ(wrong->getOpacity(), 255);
    EXPECT_EQ(tank_->Fish_Caught, 1);
    EXPECT_EQ(played("Fish Get.mp3"), 2);
    EXPECT_EQ(cheers(), 1);
    EXPECT_EQ(played("NOT THAT 1.mp3"), 0) << "the second vocal falls in the first one's 2.0 s";
}

TEST_F(Aquarium, TheCrabIsTriedOnEveryReleaseEvenWithoutTheNet) {
    open(3);
    step(3.2);
    cw::SkeletonNode* crab = tank_->crab();
    const Vec2 mouth = tank_->mouth()->getPosition();
    crab->stopAllActions();
    crab->setPosition(mouth.x, mouth.y - 30);
    harness->stepFrames(1);
    ASSERT_TRUE(crab->getBoundingBox().containsPoint(mouth));
    // A release at the left edge: the net does not move, the crab is still netted.
    harness->down({20, 550});
    harness->up({20, 550});
    EXPECT_EQ(tank_->net()->getPosition(), Vec2(819, 164));
    EXPECT_EQ(crab->getPosition(), Vec2(mouth.x, mouth.y - 30));
    EXPECT_EQ(played("NOT THAT 1.mp3"), 1);
    EXPECT_EQ(played("Fish_No_movenet.mp3"), 1);
    EXPECT_FALSE(tank_->isTouchEnabled());
    harness->stepFrames(1);
    EXPECT_EQ(crab->getLocalZOrder(), 53);
    step(1.0);
    EXPECT_EQ(crab->getPosition(), Vec2(mouth.x, mouth.y - 30)) << "held in the net";
    EXPECT_FLOAT_EQ(crab->getScale(), 1.5f);
    // Back on the sand and walking again once its two struggles are over.
    step(3.5);
    EXPECT_FLOAT_EQ(crab->getPositionY(), 30);
    EXPECT_FLOAT_EQ(crab->getScale(), 1.0f);
    EXPECT_EQ(crab->getLocalZOrder(), 4);
    EXPECT_EQ(crab->getOpacity(), 255);
    EXPECT_GT(crab->getNumberOfRunningActions(), 0u);
}

TEST_F(Aquarium, PanelTapsSpeakTheCreatureOnceWhileTheTimerRuns) {
    openWhere([](const AquariumView& t) { return t.Fish_To_Catch == 2; });
    step(3.5); // past the entry vocal, which holds the background timer for 3.16 s
    const std::string name = creatureName(tank_->WhichItem);
    const int names = played(name);
    auto entry = [&](int e) { return cw::testing::Harness::worldCenter(tank_->Frame.Entries[e].get()); };
    harness->tap(entry(0));
    EXPECT_EQ(played("Other button.mp3"), 1);
    EXPECT_EQ(played("tap.mp3"), 1) << "the panel takes the touch; the tank does not see it";
    EXPECT_EQ(played(name), names + 1);
    step(0.45);
    EXPECT_FLOAT_EQ(tank_->Frame.Entries[0]->getScale(), 0.78f);
    harness->tap(entry(0));
    EXPECT_EQ(played("Other button.mp3"), 2);
    EXPECT_EQ(played(name), names + 1) << "dropped within 1.5 s";
    step(1.5);
    // The spare entry: the tap cue and the pulse, no name.
    const int before = int(harness->sounds().size());
    harness->tap(entry(2));
    std::vector<std::string> files;
    for (size_t k = before; k < harness->sounds().size(); ++k)
        files.push_back(harness->sounds()[k].file);
    EXPECT_EQ(files, (std::vector<std::string>{"Other button.mp3", "tap.mp3"}));
}

TEST_F(Aquarium, SpareEntriesNeverPulse) {
    openWhere([](const AquariumView& t) { return t.Fish_To_Catch == 1; });
    float largest[3] = {0, 0, 0};
    for (int f = 0; f < 90; ++f) {
        harness->stepFrames(1);
        if (f < 61) continue; // the panel grows in first
        for (int e = 0; e < 3; ++e)
            largest[e] = std::max(largest[e], tank_->Frame.Entries[e]->getScale());
    }
    EXPECT_GT(largest[0], 0.8f);
    EXPECT_FLOAT_EQ(largest[1], 0.75f);
    EXPECT_FLOAT_EQ(largest[2], 0.75f);
}

TEST_F(Aquarium, BackKeyLeavesWithTwentyAndSilencesTheTank) {
    open(5);
    step(2.0);
    harness->back();
    EXPECT_FALSE(popped());
    step(1.1);
    harness->back();
    harness->stepFrames(1);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 20);
    EXPECT_EQ(Items_To_Get[9][3], 3);
    ASSERT_NE(ambient(), nullptr);
    EXPECT_TRUE(ambient()->stopped.has_value());
}

// Once the last ordered creature is in the net the visit can only end as completed: the back key is
// off at once (it would report 20 with the row still unwritten) and touch stays off although the
// catch's own 1.0 s touch-off ends before completion.
TEST_F(Aquarium, AfterTheLastCatchNeitherBackKeyNorTouchComesBack) {
    openWhere([](const AquariumView& t) { return t.Fish_To_Catch == 1; });
    step(3.2);
    ASSERT_TRUE(tank_->isKeypadEnabled());
    ASSERT_TRUE(netAlone(tank_->WhichItem));
    harness->back();
    EXPECT_FALSE(popped());
    EXPECT_FALSE(tank_->isKeypadEnabled());
    for (int f = 0; f < 70; ++f) {
        harness->stepFrames(1);
        ASSERT_FALSE(tank_->isTouchEnabled()) << "frame " << f;
    }
    harness->back();
    step(1.0);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 9);
    EXPECT_EQ(Items_To_Get[9][3], -1);
}

// The tank's looping water sound belongs to the tank: it stops when the visit pops back to the hub.
TEST_F(Aquarium, CompletionStopsTheAmbientLoop) {
    openWhere([](const AquariumView& t) { return t.Fish_To_Catch == 1; });
    step(1.5);
    ASSERT_TRUE(netAlone(tank_->WhichItem));
    step(1.5);
    ASSERT_FALSE(popped());
    EXPECT_FALSE(ambient()->stopped.has_value()) << "still playing during the celebration";
    step(0.6);
    ASSERT_TRUE(popped());
    EXPECT_TRUE(ambient()->stopped.has_value());
}

// A caught creature ends at scale 0 on its panel entry, where its empty box still holds a point; it
// must not be netted and counted a second time there.
// A wanted creature flies into its panel entry and stays there at scale 0: the scoop's own way back to
// full size (1.1 s after the release) must not grow it back on screen, whether the catch ends the
// visit or not.
TEST_F(Aquarium, ACaughtCreatureDoesNotGrowBackInItsEntry) {
    for (bool last : {true, false}) {
        SCOPED_TRACE(last ? "the last catch" : "one catch of several");
        openWhere(
            [last](const AquariumView& t) { return last ? t.Fish_To_Catch == 1 : t.Fish_To_Catch >= 2; });
        step(1.5);
        const int wanted = tank_->WhichItem;
        cw::SkeletonNode* fish = tank_->creature(wanted);
        ASSERT_TRUE(netAlone(wanted));
        step(1.05); // 0.5 s wait, 0.5 s flight into the entry
        ASSERT_EQ(fish->getScaleX(), 0.0f);
        float largest = 0;
        bool left = false;
        for (int f = 0; f < 60 * 3; ++f) {
            harness->stepFrames(1);
            if (popped()) break;
            largest = std::max({largest, std::abs(fish->getScaleX()), std::abs(fish->getScaleY())});
            left |= fish->getPosition() != kFlyTo[0];
        }
        EXPECT_EQ(largest, 0.0f) << "the caught creature grew back";
        EXPECT_FALSE(left) << "the caught creature left its entry";
        EXPECT_EQ(popped(), last);
        close();
    }
}

TEST_F(Aquarium, ACaughtCreatureIsNeverCountedTwice) {
    openWhere([](const AquariumView& t) { return t.Fish_To_Catch >= 2; });
    step(1.5);
    const int first = tank_->WhichItem;
    ASSERT_TRUE(netAlone(first));
    step(1.1);
    cw::SkeletonNode* fish = tank_->creature(first);
    const Vec2 finger = kFlyTo[0] - kMouthOffset;
    ASSERT_TRUE(fish->getBoundingBox().containsPoint(kFlyTo[0]));
    ASSERT_TRUE(tank_->isTouchEnabled());
    // The finger goes down in the water and is lifted over the panel entry (a tap there would go to
    // the panel's button).
    harness->down({400, 320});
    harness->stepFrames(1);
    harness->move(finger);
    harness->up(finger);
    EXPECT_EQ(tank_->mouth()->getPosition(), kFlyTo[0]);
    EXPECT_EQ(tank_->Fish_Caught, 1);
    EXPECT_EQ(fish->getOpacity(), 250);
    step(2.5);
    EXPECT_FALSE(popped());
}

TEST_F(Aquarium, NoCreatureBlinksOnceTheDasherIsCaught) {
    openWhere([](const AquariumView& t) { return t.WhichItem == 4 && t.Fish_To_Catch >= 2; });
    step(2.1);
    EXPECT_TRUE(tank_->creature(1)->hasQueued(1)) << "the blink is queued every 2.0 s";
    ASSERT_TRUE(netAlone(4));
    step(1.0);
    tank_->creature(1)->setAnimation(1, "Swim", true);
    step(4.1);
    EXPECT_FALSE(tank_->creature(1)->hasQueued(1));
}

// The blink is queued every 2.0 s; a creature whose swim lasts longer than 1.0 s must not pile up
// blinks on its track while the tank stays open.
TEST_F(Aquarium, BlinksNeverPileUpOnACreaturesTrack) {
    openWhere(
        [](const AquariumView& t) { return t.WhichItem != 4 && t.WhichItem1 != 4 && t.WhichItem2 != 4; });
    size_t longest = 0;
    for (int f = 0; f < 60 * 90; ++f) {
        harness->stepFrames(1);
        for (int i = 1; i <= 6; ++i) {
            size_t queued = 0;
            for (cw::TrackEntry* e = tank_->creature(i)->getCurrent(1); e && e->next; e = e->next)
                ++queued;
            longest = std::max(longest, queued);
        }
    }
    EXPECT_GE(longest, 1u);
    EXPECT_LE(longest, 2u);
}

// A toddler's random taps, drags and back presses: the tank keeps its rules whatever comes, and a
// visit that ends reports what it did.
TEST_F(Aquarium, RandomTouchesKeepTheTankSound) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        open(seed);
        autoplay::Toddler toddler(seed * 7);
        AquariumView* tank = tank_;
        for (int f = 0; f < 60 * 60 && harness->runningScene() != base.get(); ++f) {
            if (harness->findByClass("AquariumView") != tank) break; // the home button left
            toddler.frame(harness->director());
            harness->stepFrames(1);
            if (harness->findByClass("AquariumView") != tank) break;
            ASSERT_LE(tank->Fish_Caught, tank->Fish_To_Catch);
            for (int i = 1; i <= 6; ++i) {
                const int o = tank->creature(i)->getOpacity();
                ASSERT_TRUE(o == 255 || o == 254 || o == 250) << "creature " << i << " opacity " << o;
            }
        }
        if (popped()) {
            EXPECT_TRUE(isBackToLevel == 9 || isBackToLevel == 20) << isBackToLevel;
            EXPECT_EQ(Items_To_Get[9][3], isBackToLevel == 9 ? -1 : 3);
        }
        close();
    }
}

// The self-playing mode reads the order off the panel's thumbnails and nets each creature.
class AquariumAutoplay : public Aquarium, public ::testing::WithParamInterface<int> {};

TEST_P(AquariumAutoplay, PlayerCatchesTheOrder) {
    openWhere([](const AquariumView& t) { return t.Fish_To_Catch == GetParam(); });
    cwtest::PlayUntil(*harness, 90, [&] { return popped(); });
    ASSERT_TRUE(popped()) << "the player did not finish the tank in 90 s";
    EXPECT_EQ(isBackToLevel, 9);
    EXPECT_EQ(Items_To_Get[9][3], -1);
}

INSTANTIATE_TEST_SUITE_P(Orders, AquariumAutoplay, ::testing::Values(1, 2, 3));

} // namespace
