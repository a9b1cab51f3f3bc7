// The product shelves, headless: the shuffled quadrants, right and wrong picks by tap and by drag,
// a drag that is only a tap, a drag released elsewhere, a list with two products, the hint pulse, the
// panel returning to its first page, and touch staying off once every product is picked.

#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "Phase_3.h"

#include "cw/cw.h"
#include "cw/testing/Harness.h"
#include "helpers/GameTestHelpers.h"
#include "helpers/PlayHelpers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

using cw::Vec2;

namespace {

// The shelves' home points: quadrants top left, top right, bottom left, bottom right, each with the
// places of variants 1..3 from left to right.
const Vec2 kShelfPlaces[4][3] = {{{270, 464}, {400, 464}, {533, 464}},
                                 {{702, 464}, {833, 464}, {966, 464}},
                                 {{270, 150}, {400, 150}, {533, 150}},
                                 {{702, 150}, {833, 150}, {966, 150}}};
// Where a wrong pick is shown before it goes home.
const Vec2 kWrongShowPlace{185, 370};
// Side panel entry slots, top to bottom.
const Vec2 kEntrySlots[3] = {{66, 407}, {65, 293}, {66, 181}};

std::string objectPicture(int kind, int variant) {
    return "P4_Panel" + std::to_string(kind - 1) + "_Object" + std::to_string(variant - 1) + ".png";
}

struct Product {
    int kind;    // column of row 3 (1..6)
    int variant; // Commodity_Item (1..3)
};

class Shelves : public cwtest::GameTest {
  protected:
    void TearDown() override {
        close();
        GameTest::TearDown();
    }

    // Ends the director of this case (a test that opens the shelves more than once).
    void close() {
        shelves_ = nullptr;
        base.reset();
        harness = nullptr;
        StopGame();
    }

    // Lists the products (and `others` cells of other departments: {row, column}) and pushes the
    // shelves on top of a stand-in hub scene.
    void open(const std::vector<Product>& products, const std::vector<std::pair<int, int>>& others = {},
              uint64_t seed = 5) {
        for (auto p : products) {
            Items_To_Get[3][p.kind] = p.kind;
            Commodity_Item[p.kind] = p.variant;
        }
        for (auto [r, c] : others)
            Items_To_Get[r][c] = c;
        Total_Scroll_Item = int(products.size() + others.size());
        cwtest::GameOptions options;
        options.seed = seed;
        harness = &StartHarness(options);
        base = cw::Scene::create();
        harness->run(base);
        harness->stepFrames(1);
        harness->director().pushScene(Phase_3::scene());
        harness->stepFrames(1);
        shelves_ = dynamic_cast<Phase_3*>(harness->findByClass("Phase_3"));
        ASSERT_NE(shelves_, nullptr);
    }

    void step(double seconds) { harness->stepSeconds(seconds); }

    // Where a finger taps object (s, v).
    Vec2 at(int s, int v) const { return cw::testing::Harness::worldCenter(shelves_->object(s, v)); }

    // Home point of object (s, v): kind slot s stands in quadrant q with (q + shift) % 4 == s.
    Vec2 home(int s, int v) const {
        for (int q = 0; q < 4; ++q)
            if ((q + shelves_->Position_Shift) % 4 == s) return kShelfPlaces[q][v];
        return {};
    }

    // The wanted object of own entry k.
    std::pair<int, int> wanted(int k) const { return {k, shelves_->PanelSubItem[k] - 1}; }

    int played(const std::string& file) const {
        int n = 0;
        for (auto& s : harness->sounds())
            if (s.file == file) ++n;
        return n;
    }
    int playedAny(int from, int to) const {
        static const std::vector<std::string> table = {
            "AWESOME .mp3",       "FANTASTIC .mp3",      "GENIUS .mp3",        "GOOD JOB .mp3",
            "GREAT .mp3",         "IMPRESSIVE .mp3",     "THAT'S AWESOME.mp3", "THAT'S NICE .mp3",
            "WONDERFUL .mp3",     "YOU ARE CLEVER .mp3", "YOU ARE GREAT .mp3", "NOT THAT 1.mp3",
            "OH NOT THAT 1 .mp3", "TRY ANOTHER 1.mp3"};
        int n = 0;
        for (int i = from; i <= to; ++i)
            n += played(table[i - 1]);
        return n;
    }

    bool popped() const { return harness->runningScene() == base.get(); }

    cw::testing::Harness* harness = nullptr;
    cw::RefPtr<cw::Scene> base;
    Phase_3* shelves_ = nullptr;
};

TEST_F(Shelves, FourDistinctKindsInShuffledQuadrantsWithOwnKindsFirst) {
    for (uint64_t seed : {1u, 2u, 3u, 9u, 21u}) {
        SCOPED_TRACE(seed);
        ResetGameGlobals();
        open({{4, 2}, {1, 3}}, {}, seed);
        EXPECT_EQ(shelves_->WhichPanel, 1);
        EXPECT_EQ(shelves_->WhichPanel1, 4);
        EXPECT_EQ(shelves_->Total_Item, 2);
        EXPECT_EQ(shelves_->PanelSubItem[0], 3);
        EXPECT_EQ(shelves_->PanelSubItem[1], 2);
        EXPECT_EQ(shelves_->Slot_Kind[0], 0);
        EXPECT_EQ(shelves_->Slot_Kind[1], 3);
        std::set<int> kinds(shelves_->Slot_Kind.begin(), shelves_->Slot_Kind.end());
        EXPECT_EQ(kinds.size(), 4u);
        for (int k : kinds) {
            EXPECT_GE(k, 0);
            EXPECT_LE(k, 5);
        }
        const int r = shelves_->Position_Shift;
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 2);
        for (int q = 0; q < 4; ++q) {
            const int s = (q + r) % 4;
            for (int v = 0; v < 3; ++v) {
                cw::Sprite* o = shelves_->object(s, v);
                EXPECT_EQ(o->getPosition(), kShelfPlaces[q][v]);
                EXPECT_EQ(o->pictureName(), objectPicture(shelves_->Slot_Kind[s] + 1, v + 1));
                EXPECT_EQ(o->getAnchorPoint(), Vec2(0.5f, 0));
                EXPECT_EQ(o->getLocalZOrder(), 2);
            }
        }
        close();
    }
}

TEST_F(Shelves, EntryVocalThenTheFirstItemName) {
    open({{5, 1}});
    step(0.55);
    EXPECT_EQ(played("HELP THEM TO FIND ALL THE PRODUCT THEY WANT.mp3"), 1);
    EXPECT_EQ(played("TISSUE BOX .mp3"), 0);
    step(3.2);
    EXPECT_EQ(played("TISSUE BOX .mp3"), 1);
}

// A tap without movement and a finger that moves 10 units or less are both judged at once on
// release (move duration 0.5 s); a drag into the drop area is judged with 0.2 s.
struct RightPick {
    const char* name;
    Vec2 moveBy; // finger offset before lifting; (0, 0) for a tap
    bool toDropArea;
    float signAt; // seconds after release when the right sign has fully grown (1.0 + move duration)
};
void PrintTo(const RightPick& p, std::ostream* os) {
    *os << p.name;
}
class ShelvesRightPick : public Shelves, public ::testing::WithParamInterface<RightPick> {};

TEST_P(ShelvesRightPick, RightObjectFliesToItsEntryAndTheDepartmentCompletes) {
    const RightPick pick = GetParam();
    open({{2, 2}}, {{1, 3}, {2, 7}});
    step(1.0);
    auto [s, v] = wanted(0);
    cw::Sprite* object = shelves_->object(s, v);
    cw::Sprite* sign = shelves_->Frame.RightSigns[0].get();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->getPosition(), kEntrySlots[0] + Vec2(15, -15));
    EXPECT_EQ(sign->getLocalZOrder(), 35);
    const Vec2 start = at(s, v);
    const int taps = played("tap.mp3");
    harness->down(start);
    harness->stepFrames(1);
    EXPECT_EQ(played("tap.mp3"), taps + 1);
    EXPECT_EQ(object->getLocalZOrder(), 60);
    if (pick.toDropArea) {
        for (int i = 1; i <= 10; ++i) {
            harness->move(start + (Vec2(164, 600) - start) * (float(i) / 10));
            harness->stepFrames(1);
        }
        EXPECT_EQ(object->getPosition(), Vec2(164, 650));
    } else if (pick.moveBy != Vec2()) {
        harness->move(start + pick.moveBy);
        harness->stepFrames(1);
        EXPECT_EQ(object->getPosition(), home(s, v)) << "a small move does not drag";
    }
    harness->up(pick.toDropArea ? Vec2(164, 600) : start + pick.moveBy);
    harness->stepFrames(1);
    EXPECT_EQ(object->getOpacity(), 254);
    EXPECT_EQ(shelves_->Picked_Count, 1);
    EXPECT_EQ(shelves_->Move_Duration, pick.toDropArea ? 0.2f : 0.5f);
    EXPECT_EQ(playedAny(1, 11), 1) << "one cheering vocal";
    EXPECT_EQ(playedAny(12, 14), 0);
    EXPECT_FALSE(shelves_->isTouchEnabled()) << "the last product switches touch off";

    step(pick.signAt + 0.05 - 1.0 / 60);
    EXPECT_FLOAT_EQ(sign->getScale(), 0.75f);
    EXPECT_EQ(object->getScale(), 0.0f);
    EXPECT_EQ(object->getOpacity(), 0);
    EXPECT_EQ(object->getPosition(), sign->getPosition());
    EXPECT_EQ(shelves_->Frame.Entries[0]->getOpacity(), 150);
    EXPECT_TRUE(harness->soundPlayed("PARTICLE 1.mp3"));

    step(2.3 - pick.signAt);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 3);
    EXPECT_EQ(Items_To_Get[3][2], -1);
    EXPECT_EQ(Items_To_Get[1][3], 3);
    EXPECT_EQ(Items_To_Get[2][7], 7);
    EXPECT_TRUE(harness->director().textures().missing().empty())
        << harness->director().textures().missing().front();
    EXPECT_TRUE(harness->director().audio().missing().empty())
        << harness->director().audio().missing().front();
}

INSTANTIATE_TEST_SUITE_P(Gestures, ShelvesRightPick,
                         ::testing::Values(RightPick{"Tap", {0, 0}, false, 1.5f},
                                           RightPick{"SmallMove", {6, 8}, false, 1.5f},
                                           RightPick{"DragToDropArea", {0, 0}, true, 1.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shelves, WrongPickBouncesHomeWithTheWrongIconAndChangesNothing) {
    open({{3, 1}});
    step(1.0);
    // Variant 2 of the listed kind is wrong.
    cw::Sprite* object = shelves_->object(0, 1);
    harness->tap(at(0, 1));
    EXPECT_EQ(object->getOpacity(), 254);
    EXPECT_EQ(playedAny(12, 14), 1) << "one try-again vocal";
    EXPECT_EQ(playedAny(1, 11), 0);
    step(0.5);
    EXPECT_NEAR(object->getPositionX(), kWrongShowPlace.x, 0.5f);
    EXPECT_NEAR(object->getPositionY(), kWrongShowPlace.y, 0.5f);
    step(0.5);
    EXPECT_NEAR(shelves_->wrongIcon()->getScale(), 0.5f, 0.05f);
    EXPECT_TRUE(harness->soundPlayed("wrong tap.mp3"));
    step(2.0);
    EXPECT_EQ(object->getPosition(), home(0, 1));
    EXPECT_FLOAT_EQ(object->getScale(), 1.0f);
    EXPECT_EQ(object->getOpacity(), 255);
    EXPECT_EQ(object->getLocalZOrder(), 2);
    EXPECT_EQ(shelves_->wrongIcon()->getScale(), 0.0f);
    EXPECT_TRUE(harness->soundPlayed("item zoom.mp3"));
    EXPECT_EQ(shelves_->Picked_Count, 0);
    EXPECT_FLOAT_EQ(shelves_->Frame.RightSigns[0]->getScale(), 0.0f);
    EXPECT_EQ(Items_To_Get[3][3], 3);
    EXPECT_TRUE(shelves_->isTouchEnabled());
    EXPECT_FALSE(popped());
}

// The cheering timer (1.5 s on the background) drops a vocal asked for while it runs.
TEST_F(Shelves, VocalsWithinTheCheeringTimeAreDropped) {
    open({{3, 1}, {4, 2}});
    step(4.0);
    harness->tap(at(0, 2)); // wrong
    ASSERT_EQ(playedAny(12, 14), 1);
    EXPECT_GT(shelves_->background()->getNumberOfRunningActions(), 0u);
    step(0.5);
    auto [s, v] = wanted(0);
    harness->tap(at(s, v)); // right, 0.5 s later
    EXPECT_EQ(shelves_->Picked_Count, 1);
    EXPECT_EQ(playedAny(1, 11), 0) << "dropped while the cheering timer runs";
    step(1.2);
    auto [s1, v1] = wanted(1);
    harness->tap(at(s1, v1));
    EXPECT_EQ(playedAny(1, 11), 1);
}

TEST_F(Shelves, WithOneEntryEveryObjectOfTheSecondSlotIsWrong) {
    open({{6, 3}});
    for (int v = 0; v < 3; ++v)
        EXPECT_FALSE(shelves_->isRight(1, v)) << v;
    for (int s = 2; s < 4; ++s)
        for (int v = 0; v < 3; ++v)
            EXPECT_FALSE(shelves_->isRight(s, v));
    EXPECT_TRUE(shelves_->isRight(0, 2));
    EXPECT_FALSE(shelves_->isRight(0, 0));
    step(1.0);
    harness->tap(at(1, 2));
    EXPECT_EQ(playedAny(12, 14), 1);
    EXPECT_EQ(shelves_->Picked_Count, 0);
}

TEST_F(Shelves, DragReleasedOutsideTheDropAreaGoesHomeUnjudged) {
    open({{1, 1}});
    step(1.0);
    auto [s, v] = wanted(0);
    harness->drag(at(s, v), Vec2(600, 330), 10);
    harness->stepFrames(1);
    cw::Sprite* object = shelves_->object(s, v);
    EXPECT_EQ(object->getOpacity(), 255);
    EXPECT_EQ(object->getLocalZOrder(), 50);
    EXPECT_EQ(playedAny(1, 14), 0);
    step(0.6);
    EXPECT_EQ(object->getPosition(), home(s, v));
    step(1.5);
    EXPECT_EQ(object->getLocalZOrder(), 2);
    EXPECT_EQ(shelves_->Picked_Count, 0);
}

TEST_F(Shelves, TwoProductsBothPickedCompleteTheDepartment) {
    open({{2, 3}, {5, 1}}, {{4, 2}});
    step(1.0);
    auto first = wanted(0);
    auto second = wanted(1);
    harness->tap(at(first.first, first.second));
    EXPECT_EQ(shelves_->Picked_Count, 1);
    EXPECT_TRUE(shelves_->isTouchEnabled());
    step(1.6);
    EXPECT_FLOAT_EQ(shelves_->Frame.RightSigns[0]->getScale(), 0.75f);
    EXPECT_FLOAT_EQ(shelves_->Frame.RightSigns[1]->getScale(), 0.0f);
    EXPECT_FALSE(popped());
    // The cheering timer (1.5 s) has run out: the second pick cheers again.
    harness->drag(at(second.first, second.second), Vec2(164, 600), 10);
    harness->stepFrames(1);
    EXPECT_EQ(shelves_->Picked_Count, 2);
    EXPECT_EQ(playedAny(1, 11), 2);
    step(1.3);
    EXPECT_FLOAT_EQ(shelves_->Frame.RightSigns[1]->getScale(), 0.75f);
    step(1.0);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 3);
    EXPECT_EQ(Items_To_Get[3][2], -1);
    EXPECT_EQ(Items_To_Get[3][5], -1);
    EXPECT_EQ(Items_To_Get[4][2], 2);
}

TEST_F(Shelves, HintPulsesOnlyAWantedObjectNotYetPicked) {
    open({{4, 2}});
    auto [s, v] = wanted(0);
    step(3.55);
    EXPECT_GT(shelves_->object(s, v)->getScale(), 1.0f) << "the hint pulse runs on the wanted object";
    for (int os = 0; os < 4; ++os)
        for (int ov = 0; ov < 3; ++ov)
            if (os != s || ov != v) {
                EXPECT_FLOAT_EQ(shelves_->object(os, ov)->getScale(), 1.0f);
            }
    step(1.0);
    EXPECT_FLOAT_EQ(shelves_->object(s, v)->getScale(), 1.0f);
}

TEST_F(Shelves, SideEntriesSayTheirProductNameAndOthersStaySilent) {
    open({{3, 2}, {6, 1}}, {{1, 4}});
    step(4.0); // past the entry vocal and its item name
    ASSERT_EQ(played("HAIR DRYER .mp3"), 1);
    ASSERT_EQ(shelves_->Frame.Entries.size(), 3u);
    harness->tap(cw::testing::Harness::worldCenter(shelves_->Frame.Entries[1].get()));
    EXPECT_EQ(played("TOY .mp3"), 1);
    harness->tap(cw::testing::Harness::worldCenter(shelves_->Frame.Entries[0].get()));
    EXPECT_EQ(played("HAIR DRYER .mp3"), 1) << "the item-name timer (2.5 s) is still running";
    const int taps = played("tap.mp3");
    harness->tap(cw::testing::Harness::worldCenter(shelves_->Frame.Entries[2].get()));
    EXPECT_EQ(played("tap.mp3"), taps);
    step(2.6);
    harness->tap(cw::testing::Harness::worldCenter(shelves_->Frame.Entries[0].get()));
    EXPECT_EQ(played("HAIR DRYER .mp3"), 2);
}

TEST_F(Shelves, RightPickOnTheSecondPageReturnsThePanelToTheFirst) {
    open({{1, 2}, {3, 3}}, {{1, 1}, {1, 5}, {2, 4}, {2, 9}, {4, 1}});
    step(1.0);
    harness->tap(cw::testing::Harness::worldCenter(shelves_->Frame.DownButton.get()));
    step(1.1);
    ASSERT_EQ(shelves_->Frame.Scroll_Counter, 6);
    EXPECT_EQ(shelves_->Frame.RightSigns[0]->getLocalZOrder(), -1);
    auto [s, v] = wanted(0);
    harness->tap(at(s, v));
    EXPECT_EQ(shelves_->Frame.Scroll_Counter, 3);
    step(1.6);
    EXPECT_FLOAT_EQ(shelves_->Frame.Entries[0]->getScale(), 0.75f);
    EXPECT_FLOAT_EQ(shelves_->Frame.Entries[3]->getScale(), 0.0f);
    EXPECT_EQ(shelves_->Frame.RightSigns[0]->getLocalZOrder(), 35);
    EXPECT_FLOAT_EQ(shelves_->Frame.RightSigns[0]->getScale(), 0.75f);
    EXPECT_EQ(shelves_->Frame.Entries[0]->getOpacity(), 150) << "the dimming survives the page change";
}

// On the second page of a four- or five-entry list (Scroll_Counter 4 or 5) a right pick leaves the
// panel where it is; the new right sign waits behind the background until an up press brings the first
// page back.
TEST_F(Shelves, RightPickOnTheSecondPageOfAShortListLeavesThePanelThere) {
    const std::vector<std::pair<int, int>> others[] = {{{1, 1}, {2, 4}}, {{1, 1}, {2, 4}, {4, 1}}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.size() + 2);
        open({{1, 2}, {3, 3}}, other);
        step(1.0);
        harness->tap(cw::testing::Harness::worldCenter(shelves_->Frame.DownButton.get()));
        step(1.1);
        const int counter = int(other.size()) + 2;
        ASSERT_EQ(shelves_->Frame.Scroll_Counter, counter);
        auto [s, v] = wanted(0);
        harness->tap(at(s, v));
        ASSERT_EQ(shelves_->Picked_Count, 1);
        step(1.6);
        EXPECT_EQ(shelves_->Frame.Scroll_Counter, counter) << "the panel stays on the second page";
        EXPECT_FLOAT_EQ(shelves_->Frame.Entries[0]->getScale(), 0.0f);
        EXPECT_FLOAT_EQ(shelves_->Frame.Entries[3]->getScale(), 0.75f);
        EXPECT_FLOAT_EQ(shelves_->Frame.RightSigns[0]->getScale(), 0.75f);
        EXPECT_EQ(shelves_->Frame.RightSigns[0]->getLocalZOrder(), -1) << "the sign waits behind";
        step(2.5); // the panel menu is back 4.0 s after the pick
        EXPECT_EQ(shelves_->Frame.RightSigns[0]->getLocalZOrder(), -1);
        harness->tap(cw::testing::Harness::worldCenter(shelves_->Frame.UpButton.get()));
        step(0.4);
        EXPECT_EQ(shelves_->Frame.RightSigns[0]->getLocalZOrder(), -1);
        step(0.2);
        EXPECT_EQ(shelves_->Frame.RightSigns[0]->getLocalZOrder(), 35) << "the first page brings it forward";
        EXPECT_EQ(shelves_->Frame.RightSigns[1]->getLocalZOrder(), 35);
        EXPECT_EQ(shelves_->Frame.Scroll_Counter, 3);
        close();
        ResetGameGlobals();
    }
}

// Both kinds of pick end with a TouchOn in the object's sequence; once the last product is picked,
// touch must stay off until the scene has gone, and the back key must not report a left visit.
TEST_F(Shelves, TouchStaysOffOnceTheLastProductIsPicked) {
    open({{5, 2}});
    step(1.0);
    harness->tap(at(0, 0)); // wrong: its bounce ends with TouchOn about 2.2 s later
    ASSERT_TRUE(shelves_->isTouchEnabled());
    auto [s, v] = wanted(0);
    harness->tap(at(s, v));
    bool touchCameBack = false;
    bool keyCameBack = false;
    for (int f = 0; f < 60 * 4 && !popped(); ++f) {
        touchCameBack |= shelves_->isTouchEnabled();
        keyCameBack |= shelves_->isKeypadEnabled();
        harness->stepFrames(1);
    }
    ASSERT_TRUE(popped());
    EXPECT_FALSE(touchCameBack);
    EXPECT_FALSE(keyCameBack);
    EXPECT_EQ(isBackToLevel, 3);
}

// Several objects under the finger: only the one taken (the last in slot-then-variant order) is raised
// and gets the tap sound.
TEST_F(Shelves, OnlyTheTakenObjectOfAnOverlapIsRaised) {
    open({{2, 1}});
    step(1.0);
    cw::Sprite* lower = shelves_->object(1, 0);
    cw::Sprite* upper = shelves_->object(3, 2);
    upper->setPosition(lower->getPosition() + Vec2(10, 5));
    const Vec2 finger = at(1, 0) + Vec2(5, 0);
    ASSERT_TRUE(upper->getBoundingBox().containsPoint(finger));
    const int taps = played("tap.mp3");
    harness->down(finger);
    harness->stepFrames(1);
    EXPECT_EQ(played("tap.mp3"), taps + 1);
    EXPECT_EQ(shelves_->touchedSlot(), 3);
    EXPECT_EQ(shelves_->touchedVariant(), 2);
    EXPECT_EQ(upper->getLocalZOrder(), 60);
    EXPECT_EQ(lower->getLocalZOrder(), 2);
    harness->up(finger);
    harness->stepFrames(1);
    EXPECT_EQ(upper->getOpacity(), 254) << "the taken object is judged";
    EXPECT_EQ(lower->getOpacity(), 255);
    EXPECT_EQ(lower->getLocalZOrder(), 2);
}

TEST_F(Shelves, BackKeyAfterThreeSecondsLeavesWithTwenty) {
    open({{1, 1}});
    step(2.0);
    harness->back();
    EXPECT_FALSE(popped());
    step(1.1);
    harness->back();
    harness->stepFrames(1);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 20);
    EXPECT_EQ(Items_To_Get[3][1], 1);
}

// The self-playing mode finds the listed products from the panel's thumbnails and finishes the shelves
// with gestures alone.
struct AutoplayCase {
    const char* name;
    std::vector<Product> products;
    std::vector<std::pair<int, int>> others;
    uint64_t seed;
};
void PrintTo(const AutoplayCase& c, std::ostream* os) {
    *os << c.name;
}
class ShelvesAutoplay : public Shelves, public ::testing::WithParamInterface<AutoplayCase> {};

TEST_P(ShelvesAutoplay, PlayerFinishesTheShelves) {
    const AutoplayCase ac = GetParam();
    open(ac.products, ac.others, ac.seed);
    cwtest::PlayUntil(*harness, 20, [&] { return popped(); });
    ASSERT_TRUE(popped()) << "the player did not finish the shelves in 20 s";
    EXPECT_EQ(isBackToLevel, 3);
    for (auto p : ac.products)
        EXPECT_EQ(Items_To_Get[3][p.kind], -1);
    EXPECT_EQ(playedAny(12, 14), 0) << "the player picked a wrong product";
}

INSTANTIATE_TEST_SUITE_P(Lists, ShelvesAutoplay,
                         ::testing::Values(AutoplayCase{"OneProduct", {{4, 3}}, {{1, 2}, {2, 8}}, 3},
                                           AutoplayCase{"TwoProducts", {{1, 1}, {6, 2}}, {{4, 3}}, 8},
                                           AutoplayCase{"TwoProductsLongList",
                                                        {{2, 2}, {5, 3}},
                                                        {{1, 1}, {1, 4}, {2, 5}, {2, 10}, {4, 4}},
                                                        13}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
