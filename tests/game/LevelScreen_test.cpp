// The supermarket hub, headless and seeded: building a new day, scrolling, icon taps, locks and the
// unlock show, the walk-in and the carrier choice, the list pop-up and the scroll box, entering
// departments, return processing and the walk to the cash counter.

#include "helpers/HubHelpers.h"
#include "helpers/ListTables.h"

#include "DepartmentScenes.h"
#include "GameGlobals.h"
#include "ShoppingList.h"

#include "cw/cw.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>

using cw::testing::Harness;
using cwtest::kViewOffsetX;

namespace {

// The scene each navigation target 1..11 pushes; index 0 unused.
const char* const kSceneOf[12] = {"",        "Phase_1",      "Phase_2_Veg", "Phase_3",
                                  "Phase_4", "Phase_5",      "Toy_View",    "Burger_View",
                                  "Phase_8", "AquariumView", "Phase_10",    "Phase_11_CaseCounter"};

// The tests begin in one of two states. StartHub stops right after the build, with touch off and
// the walk-in still to come; StartShopping goes on until a carrier is taken, touch is on and the
// layers rest at -650. A department is a second scene pushed above the hub, so the stack grows
// from 1 to 2. Its result comes back through isBackToLevel and Items_To_Get, which the hub reads
// in Check_View.
class LevelScreenTest : public cwtest::HubTest {
  protected:
    // Time of the first play of a sound at or after `from`, or -1.
    double PlayedAt(const std::string& file, double from = 0) const {
        // The small tolerance lets a sound started at exactly `from` count despite rounding.
        // Because a missing sound gives -1, a check such as PlayedAt(file, t) >= t fails when
        // nothing was played, and a result below 0 proves silence.
        for (const auto& s : harness_->sounds())
            if (s.file == file && s.time >= from - 1e-9) return s.time;
        return -1;
    }
    float LayerX() const { return hub()->backgroundLayer()->getPositionX(); }
    // Places the view directly, with no scroll action and no walk. Both layers must get the same
    // x, as the hub moves them together and many tests compare the two; the frame lets the hub run
    // once at the new place.
    void PutLayersAt(float x) {
        hub()->backgroundLayer()->setPositionX(x);
        hub()->frontLayer()->setPositionX(x);
        h().stepFrames(1);
    }
    // The root layer of the scene on top of the hub.
    std::string PushedClass() {
        // With the hub alone on the stack the answer is empty. Children without a class name are
        // passed over, so the first named child of the top scene counts as its root layer.
        auto& stack = h().director().sceneStack();
        if (stack.size() < 2) return "";
        for (const auto& child : stack.back()->getChildren())
            if (!child->className().empty()) return child->className();
        return "";
    }
    // Departments of the day's list, ascending.
    static std::vector<int> ListedDepartments() {
        // Runs over 1 to 10 because target 11, the cash counter, has no row of items. It reads the
        // table as it stands now, so tests that finish departments take this list beforehand.
        std::vector<int> d;
        for (int k = 1; k <= 10; ++k)
            if (!ColumnsToGet(k).empty()) d.push_back(k);
        return d;
    }
    // Gives the zero-based place of an item in the scroll box, the index that entry(), entryTick()
    // and entryRecord() take.
    int EntryOf(int department, int column) const { return Items_To_Get_LevelScrollBox[department][column]; }
};

// --- building a new day ---

TEST_F(LevelScreenTest, BuildReportsTheScreenStartsTheMusicAndAsksForAnAdLater) {
    StartHub();
    ASSERT_NE(hub(), nullptr);
    EXPECT_EQ(RunningClass(), "LevelScreen");
    int screens = 0;
    for (const auto& call : HostCalls("sendScreen"))
        screens += call.arg == "Cartwhistle_LevelScreen";
    EXPECT_EQ(screens, 1);
    EXPECT_FALSE(HostCalls("mainScreenFalse").empty());
    EXPECT_FALSE(HostCalls("hideMore").empty());
    const auto& music = h().director().audio().music();
    EXPECT_EQ(music.file, "level  screen.mp3");
    EXPECT_TRUE(music.loop);

    EXPECT_FALSE(hub()->isTouchEnabled());
    EXPECT_FALSE(hub()->isKeypadEnabled());
    // The ad request is absent at the build and has been made once by 1.0 s. The two keypad checks
    // then bracket its start: still off at 5.9 s, on at 6.1 s.
    EXPECT_TRUE(HostCalls("showInterstitialAd").empty());
    h().stepSeconds(1.0);
    EXPECT_EQ(HostCalls("showInterstitialAd").size(), 1u);
    h().stepSeconds(4.9);
    EXPECT_FALSE(hub()->isKeypadEnabled());
    h().stepSeconds(0.2);
    EXPECT_TRUE(hub()->isKeypadEnabled());
}

TEST_F(LevelScreenTest, EveryBuildDrawsANewListShownInDrawingAndDepartmentOrder) {
    for (uint64_t seed : {3u, 11u, 42u}) {
        SCOPED_TRACE(seed);
        // Yesterday's leftovers must not survive into the new day.
        Items_To_Get[2][7] = -1;
        // The two stale cells hold different states, -1 for an item with nothing left to get and 1
        // for one still wanted; the check over the whole table below would catch either one
        // surviving.
        Items_To_Get[10][1] = 1;
        StartHub({.seed = seed, .unlockedUpTo = 10});
        const auto& drawn = hub()->drawnItems();
        ASSERT_EQ(int(drawn.size()), Total_Scroll_Item);
        EXPECT_EQ(hub()->totalLevelUnlock(), 10);

        std::set<std::pair<int, int>> cells;
        for (const auto& item : drawn)
            cells.insert({item.department, item.column});
        for (int k = 1; k <= 10; ++k)
            for (int j = 1; j <= 15; ++j) {
                // Tested in both directions: each drawn cell must be non-zero, and each cell that
                // was not drawn must be zero.
                ASSERT_EQ(Items_To_Get[k][j] != 0, cells.count({k, j}) == 1) << k << "," << j;
            }

        // The pop-up in drawing order, the scroll box in department order.
        for (size_t i = 0; i < drawn.size(); ++i) {
            ASSERT_NE(hub()->popupItem(int(i)), nullptr);
            EXPECT_EQ(hub()->popupItem(int(i))->pictureName(),
                      cwtest::ExpectedPopupPicture(drawn[i].department, drawn[i].column, drawn[i].variant));
            EXPECT_EQ(hub()->popupTick(int(i))->getScale(), 0.0f);
        }
        // A std::set of pairs iterates by department and then by column, so the copy is already in
        // scroll box order: (3, 2) drawn before (1, 9) still comes after it here.
        std::vector<std::pair<int, int>> sorted(cells.begin(), cells.end());
        ASSERT_EQ(hub()->entryCount(), int(sorted.size()));
        for (int s = 0; s < hub()->entryCount(); ++s) {
            EXPECT_EQ(hub()->entryRecord(s).department, sorted[size_t(s)].first);
            EXPECT_EQ(hub()->entryRecord(s).column, sorted[size_t(s)].second);
            // Department 3 alone has a picture that depends on the variant kept in Commodity_Item;
            // the others are given 0.
            const auto [department, column] = sorted[size_t(s)];
            EXPECT_EQ(hub()->entryThumb(s)->pictureName(),
                      cwtest::ExpectedScrollThumbnail(department, column,
                                                      department == 3 ? Commodity_Item[column] : 0));
            EXPECT_FALSE(hub()->entryTick(s)->isVisible());
            // The first page holds three entries. Those from index 3 on exist already but are kept
            // at scale 0 until the box is paged.
            EXPECT_EQ(hub()->entry(s)->getScale() > 0, s < 3);
        }
    }
}

TEST_F(LevelScreenTest, WallsAndFloorsSpanTheWholeSupermarket) {
    StartHub();
    for (const char* family : {"Level_BG_%d.png", "Level_Floor_%d.png"}) {
        SCOPED_TRACE(family);
        // Each piece must start where the widths of the earlier ones end, so a gap or an overlap
        // fails at the piece concerned. With the layers dragged to their far end of -3072, a total
        // of 4096 leaves 1024 units of picture to show.
        float expectedX = 0;
        for (int i = 1; i <= 4; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, family, i);
            auto found = h().findByPicture(name);
            ASSERT_EQ(found.size(), 1u) << name;
            ASSERT_EQ(found[0]->getParent(), hub()->backgroundLayer());
            EXPECT_FLOAT_EQ(found[0]->getPositionX(), expectedX);
            expectedX += found[0]->getContentSize().width;
        }
        EXPECT_GE(expectedX, 4096.0f);
    }
    EXPECT_TRUE(h().director().textures().missing().empty());
}

TEST_F(LevelScreenTest, WeekdayLabelFollowsTheSavedDayCount) {
    // Values outside 1 to 7 fall back to Monday and do not wrap round: 12 would be Friday if it
    // did.
    const std::pair<int, const char*> cases[] = {{1, "Monday"}, {3, "Wednesday"}, {7, "Sunday"},
                                                 {0, "Monday"}, {12, "Monday"},   {-4, "Monday"}};
    for (const auto& [day, name] : cases) {
        StartHub({.dayCount = day});
        EXPECT_EQ(hub()->weekdayLabel()->getString(), name) << day;
    }
}

TEST_F(LevelScreenTest, SixFishSwimToAndFroInTheTank) {
    StartHub();
    ASSERT_EQ(hub()->fish().size(), 6u);
    // The extremes start far outside the tank, so the first sampled frame replaces both of them.
    std::vector<float> minX(6, 1e9f), maxX(6, -1e9f);
    std::vector<int> facings(6, 0);
    for (int frame = 0; frame < Frames(8); ++frame) {
        h().stepFrames(1);
        for (size_t i = 0; i < 6; ++i) {
            cw::SkeletonNode* f = hub()->fish()[i];
            minX[i] = std::min(minX[i], f->getPositionX());
            maxX[i] = std::max(maxX[i], f->getPositionX());
            // Two bits collect the directions seen: 1 for a positive scale, 2 for a mirrored one.
            // A fish that turned has both, which makes 3.
            facings[i] |= f->getScaleX() > 0 ? 1 : 2;
        }
    }
    for (size_t i = 0; i < 6; ++i) {
        cw::SkeletonNode* f = hub()->fish()[i];
        // levelIcon counts from 0, so icon 8 belongs to department 9, the aquarium. The fish are
        // its children, which makes their positions independent of the scrolling.
        EXPECT_EQ(f->getParent(), hub()->levelIcon(8));
        EXPECT_EQ(f->trackNames().size() > 1 ? f->trackNames()[1] : "", "Swim");
        EXPECT_GT(maxX[i] - minX[i], 50.0f) << i;
        EXPECT_EQ(facings[i], 3) << "fish " << i << " turned both ways";
    }
}

// --- scrolling ---

TEST_F(LevelScreenTest, HoldingNextFromMinus650StepsUntilTheRightEnd) {
    StartShopping();
    ASSERT_FLOAT_EQ(LayerX(), -650);
    // Two steps (at once and 1.0 later) of 500 each.
    cw::Vec2 arrow = Harness::worldCenter(hub()->nextArrow());
    // Steps start at 0 s and 1.0 s, and the release at 1.5 s comes before a third. The move
    // already under way still runs to its end, hence the wait before -650 - 2 * 500 = -1650 is
    // checked.
    h().down(arrow);
    EXPECT_EQ(hub()->touchMode(), 1);
    // The family is mirrored (-1) while the layers move to a lower x and faces the other way (1)
    // while x rises; the drag and icon tests rely on the same rule.
    EXPECT_EQ(hub()->familyGroup()->getScaleX(), -1.0f);
    h().stepSeconds(1.5);
    h().up(arrow);
    h().stepSeconds(1.5);
    EXPECT_FLOAT_EQ(LayerX(), -1650);
    EXPECT_EQ(hub()->touchMode(), 0);

    // Held on, it keeps stepping until it passes -2470 and then ends exactly at -2972.
    h().down(arrow);
    // From -1650 the targets are -2150, -2650 and, as that is past -2470, -2972. Each second must
    // show progress until the end is reached; after that the held arrow may not move the layers
    // any further.
    float previous = LayerX();
    for (int second = 0; second < 6; ++second) {
        h().stepSeconds(1.0);
        EXPECT_GE(LayerX(), -2972.0f);
        EXPECT_FLOAT_EQ(hub()->frontLayer()->getPositionX(), LayerX());
        if (previous > -2972) {
            EXPECT_LT(LayerX(), previous);
        }
        previous = LayerX();
    }
    EXPECT_FLOAT_EQ(LayerX(), -2972);
    h().up(arrow);
    h().stepSeconds(2.5);
    EXPECT_FLOAT_EQ(LayerX(), -2972);
    EXPECT_FALSE(hub()->isWalking());
    // The walking sound looped while the layers moved and stopped after.
    bool looped = false;
    // A looping sound that is still playing has no stop time, so each looped walk record must have
    // one by now.
    for (const auto& s : h().sounds())
        if (s.file == "walk.mp3" && s.loop) {
            looped = true;
            EXPECT_TRUE(s.stopped.has_value());
        }
    EXPECT_TRUE(looped);
}

// Held from -650 without a break: a step starts every 1.0 s while a move takes 1.1 s, so each step
// overlaps the previous one. Each goes on from where the previous one was heading (-1150, -1650, -2150,
// -2650, then -2972 once past -2470): the layers glide left without ever turning back or jumping, and
// the last move ends exactly at -2972, 5.1 s after the press.
TEST_F(LevelScreenTest, HoldingNextWithoutABreakGlidesToExactlyMinus2972) {
    StartShopping();
    ASSERT_FLOAT_EQ(LayerX(), -650);
    const cw::Vec2 arrow = Harness::worldCenter(hub()->nextArrow());
    const double pressed = h().time();
    h().down(arrow);
    // A move covers a whole step plus what the previous one had left (under 50) in 1.1 s: below 10 a
    // frame. A jump is far more.
    const float fastest = 10.0f;
    // The largest movement in a single frame is recorded in each direction. Looking at the end
    // position alone would miss a jump or a short turn back on the way.
    float previous = LayerX(), widest = 0, backwards = 0;
    double arrived = -1;
    for (int f = 0; f < 60 * 7; ++f) {
        h().stepFrames(1);
        const float x = LayerX();
        widest = std::max(widest, previous - x);
        backwards = std::max(backwards, x - previous);
        EXPECT_FLOAT_EQ(hub()->frontLayer()->getPositionX(), x);
        // Compared exactly on purpose: the last move has to land on the end value itself and not
        // merely near it. The first such frame gives the arrival time.
        if (arrived < 0 && x == -2972.0f) arrived = h().time() - pressed;
        previous = x;
    }
    EXPECT_FLOAT_EQ(LayerX(), -2972);
    EXPECT_LE(widest, fastest) << "the layers jumped";
    EXPECT_LE(backwards, 0.0f) << "the layers turned back";
    // Steps start at 0, 1, 2 and 3 s and lead to -2650; the fifth starts at 4.0 s and takes 1.1 s
    // for the remaining 322, which gives 5.1 s. Two and a half frames of slack cover the frame
    // grid.
    EXPECT_NEAR(arrived, 5.1, 2.5 / 60) << "four whole steps, then the last 322";
    h().up(arrow);
    h().stepSeconds(1.5);
    EXPECT_FLOAT_EQ(LayerX(), -2972);
}

TEST_F(LevelScreenTest, PreviousAtMinus400MovesToMinus50AndStops) {
    StartShopping();
    // A whole step of 500 from here would reach 100, so the move has to be cut short. The arrow's
    // end is -50, whereas a drag may go on to 0, and holding the arrow for 3 s must not add
    // another step.
    PutLayersAt(-400);
    h().down(Harness::worldCenter(hub()->previousArrow()));
    EXPECT_EQ(hub()->familyGroup()->getScaleX(), 1.0f);
    h().stepSeconds(3.0);
    EXPECT_FLOAT_EQ(LayerX(), -50);
    EXPECT_FLOAT_EQ(hub()->frontLayer()->getPositionX(), -50);
    h().up(Harness::worldCenter(hub()->previousArrow()));
}

TEST_F(LevelScreenTest, DraggingStopsAtBothEnds) {
    StartShopping();
    // Dragging 700 to the right from -650 would give 50, so the layers are held at 0.
    h().drag({300, 400}, {1000, 400}, 20);
    EXPECT_FLOAT_EQ(LayerX(), 0);
    EXPECT_EQ(hub()->familyGroup()->getScaleX(), 1.0f);
    // Six drags of 700 make 4200, more than the 3072 available, so the later ones push against the
    // end. That end lies 100 beyond the -2972 where the arrow stops.
    for (int i = 0; i < 6; ++i) {
        h().drag({1000, 400}, {300, 400}, 20);
        EXPECT_LE(LayerX(), 0.0f);
        EXPECT_GE(LayerX(), -3072.0f);
    }
    EXPECT_FLOAT_EQ(LayerX(), -3072);
    EXPECT_FLOAT_EQ(hub()->frontLayer()->getPositionX(), -3072);
    EXPECT_EQ(hub()->familyGroup()->getScaleX(), -1.0f);
}

TEST_F(LevelScreenTest, ATouchThatMovesFiveUnitsOpensNothing) {
    // The cases sit on both sides of the limit: 4 units still count as a tap, 5 already make it a
    // drag.
    const std::pair<float, bool> cases[] = {{0, true}, {4, true}, {5, false}, {30, false}};
    for (const auto& [moved, opens] : cases) {
        SCOPED_TRACE(moved);
        StartShopping();
        int department = ListedDepartments().front();
        // The department's own view offset brings its icon on screen, where the touch can reach
        // it.
        PutLayersAt(kViewOffsetX[size_t(department)]);
        cw::Vec2 at = Harness::worldCenter(hub()->levelIcon(department - 1));
        h().down(at);
        h().stepFrames(1);
        if (moved > 0) {
            h().move({at.x + moved, at.y});
            h().stepFrames(1);
        }
        h().up({at.x + moved, at.y});
        // Long enough for the scroll and the push that follow a tap, so a stack that still holds
        // one scene means that nothing was opened.
        h().stepSeconds(4.0);
        EXPECT_EQ(StackSize(), opens ? 2u : 1u);
        if (opens) {
            EXPECT_EQ(whichLevel, department);
        }
    }
}

TEST_F(LevelScreenTest, IconTapsWithoutAnOpenListedDepartmentStayInTheHub) {
    struct Case {
        const char* name;
        int icon; // 1..11
        bool sayNotNeeded;
    };
    const Case cases[] = {{"open, nothing listed", 0, true},
                          {"cash counter sign", 11, false},
                          {"locked", 5, false},
                          {"earned, not yet open", 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // State 1 means earned but not yet shown as open. With no coins the threshold of
        // department 6 (2) is not met, so no unlock show changes that state before the tap.
        StartShopping({.extra = {{"IsLevel_Unlock_6", 1}}});
        // Icon 0 stands for a department to be picked at run time, because the day's list differs
        // from seed to seed.
        int icon = c.icon;
        if (icon == 0) {
            // An open department whose row holds nothing to get.
            for (int d = 1; d <= 4 && icon == 0; ++d)
                if (ColumnsToGet(d).empty()) icon = d;
            if (icon == 0) {
                // All four open departments have something listed, so the cells of department 4
                // are set to -1, which leaves it open with nothing to get.
                icon = 4;
                for (int j : ColumnsToGet(4))
                    Items_To_Get[4][j] = -1;
            }
        }
        PutLayersAt(kViewOffsetX[size_t(icon)]);
        // Remembers the length of the sound list so that only what this tap plays is compared. The
        // comparison is exact: an extra sound fails just as a missing one does.
        size_t soundsBefore = h().sounds().size();
        cw::Sprite* sprite = hub()->levelIcon(icon - 1);
        float scale = sprite->getScaleX();
        h().tap(Harness::worldCenter(sprite));
        h().stepFrames(3);
        // Three frames in, the bounce is still under way and the icon is larger; after the 4 s
        // below it must be back at the scale noted before the tap.
        EXPECT_GT(sprite->getScaleX(), scale) << "the icon bounces";
        std::vector<std::string> played;
        for (size_t i = soundsBefore; i < h().sounds().size(); ++i)
            played.push_back(h().sounds()[i].file);
        std::vector<std::string> expected = {"tap.mp3"};
        if (c.sayNotNeeded) expected.push_back("THEY DON'T NEED THIS .mp3");
        EXPECT_EQ(played, expected);
        h().stepSeconds(4.0);
        EXPECT_EQ(StackSize(), 1u);
        EXPECT_FLOAT_EQ(sprite->getScaleX(), scale);
    }
}

// Every open department entered by its icon: the layers scroll to its view, its name is spoken, and
// what the child got there drops into the trolley as its own packet at its own scale.
TEST_F(LevelScreenTest, EachDepartmentIconScrollsToItsViewSaysItsNameAndDropsItsPacket) {
    for (int d = 1; d <= 10; ++d) {
        SCOPED_TRACE(d);
        cwtest::HubSetup setup{.unlockedUpTo = 10};
        // The list is random and may leave department d out, so a seed is searched for that
        // includes it. The search gets the same setup as the launch, and therefore the unlocked
        // departments have to be set first.
        setup.seed = SeedWithDepartmentItems(setup, d, 1);
        StartShopping(setup);
        // Copied before the visit, as these are the columns that are later reported as got and
        // checked as packets.
        const std::vector<int> columns = ColumnsToGet(d);
        ASSERT_FALSE(columns.empty());
        // Start a little to the right of the view, with the icon on screen.
        PutLayersAt(kViewOffsetX[size_t(d)] + 100);
        const double tapped = h().time();
        h().tap(Harness::worldCenter(hub()->levelIcon(d - 1)));
        EXPECT_EQ(whichLevel, d);
        EXPECT_EQ(hub()->familyGroup()->getScaleX(), -1.0f) << "the view lies to the left";
        h().stepSeconds(0.6);
        EXPECT_FLOAT_EQ(LayerX(), kViewOffsetX[size_t(d)]);
        EXPECT_FLOAT_EQ(hub()->frontLayer()->getPositionX(), kViewOffsetX[size_t(d)]);
        EXPECT_GE(PlayedAt(cwtest::kDepartmentName[size_t(d)], tapped), tapped);
        // Waits frame by frame for at most 3 s and stops as soon as the department is on the
        // stack.
        for (int i = 0; i < Frames(3) && StackSize() < 2; ++i)
            h().stepFrames(1);
        ASSERT_EQ(StackSize(), 2u);
        EXPECT_EQ(PushedClass(), kSceneOf[d]);
        ReturnFromDepartment(d, columns, d);
        // Multisets, because the order in which packets drop does not matter here while two
        // packets with the same picture must still count twice.
        std::multiset<std::string> expected, dropped;
        for (int column : columns)
            expected.insert(
                cwtest::ExpectedPacketPicture(d, column, d == 3 ? Commodity_Item[column] : 0, Global_Wraper));
        for (cw::Sprite* p : Packets()) {
            dropped.insert(p->pictureName());
            EXPECT_FLOAT_EQ(p->getScaleX(), cwtest::kPacketScale[size_t(d)]);
            EXPECT_FLOAT_EQ(p->getScaleY(), cwtest::kPacketScale[size_t(d)]);
            if (d == 4) {
                // The cake box carries the ribbon chosen at the counter.
                ASSERT_EQ(p->getChildren().size(), 1u);
                auto* ribbon = dynamic_cast<cw::Sprite*>(p->getChildren().front().get());
                ASSERT_NE(ribbon, nullptr);
                EXPECT_EQ(ribbon->pictureName(), "Ph3_Panel4_tem" + std::to_string(Global_Ribbon) + ".png");
            }
        }
        EXPECT_EQ(dropped, expected);
    }
}

TEST_F(LevelScreenTest, TappingTheDoorOpensIt) {
    StartShopping();
    PutLayersAt(0);
    // The walk-in has already opened the door, so the sound is counted from here.
    int opened = PlayCount("door open.mp3");
    h().tap(Harness::worldCenter(hub()->gate()));
    h().stepFrames(2);
    EXPECT_EQ(PlayCount("door open.mp3"), opened + 1);
    // One second after the tap the door shows its open picture; 3.5 s later it has gone back to
    // the first one.
    h().stepSeconds(1.0);
    EXPECT_EQ(hub()->gate()->pictureName(), "Level_Gate_21.png");
    h().stepSeconds(3.5);
    EXPECT_EQ(hub()->gate()->pictureName(), "Level_Gate_1.png");
}

// --- locks and coins ---

TEST_F(LevelScreenTest, FreshInstallShowsLocksAndWalksInWithoutAShow) {
    StartHub();
    EXPECT_EQ(hub()->coinLabel()->getString(), "X 0");
    // Indexed from department 5, so prices[d - 5] gives "X 1" for 5 and "X 10" for 10. The numbers
    // are also the coin counts at which the unlock shows run in the tests below.
    const char* prices[] = {"X 1", "X 2", "X 4", "X 6", "X 8", "X 10"};
    for (int d = 5; d <= 10; ++d) {
        EXPECT_EQ(hub()->levelIcon(d - 1)->getColor(), (cw::Color3B{100, 100, 100})) << d;
        EXPECT_TRUE(hub()->lockOf(d)->isVisible());
        EXPECT_TRUE(hub()->badgeOf(d)->isVisible());
        EXPECT_EQ(hub()->priceOf(d)->getString(), prices[d - 5]);
    }
    for (int d = 1; d <= 4; ++d) {
        EXPECT_EQ(hub()->levelIcon(d - 1)->getColor(), cw::Color3B::white());
    }
    // No show: the family starts walking 1.0 after Open_Lock (0.1 after the build).
    h().stepSeconds(1.0);
    // The walk is due at 0.1 + 1.0 = 1.1 s. At 1.0 s the family still stands at 932, at 1.2 s it
    // has moved, and the layers staying at 0 show that no unlock show came in between.
    EXPECT_FLOAT_EQ(hub()->sidePanda()->getPositionX(), 932);
    EXPECT_FLOAT_EQ(LayerX(), 0);
    h().stepSeconds(0.2);
    EXPECT_LT(hub()->sidePanda()->getPositionX(), 932);
    EXPECT_FLOAT_EQ(LayerX(), 0);
    EXPECT_FALSE(hub()->airGun()->isVisible());
}

TEST_F(LevelScreenTest, TheFirstCompletedDayOpensTheDrinksWithAShow) {
    StartHub({.coins = 1, .extra = {{"IsLevel_Unlock_5", 1}}});
    EXPECT_EQ(hub()->coinLabel()->getString(), "X 1");
    // Just past the 0.1 s at which Open_Lock runs.
    h().stepSeconds(0.12);
    // The saved state turns from 1 to 2 as the show begins, while the padlock is still to open.
    // WaitForUnlock relies on this to find the moment a show starts.
    EXPECT_EQ(h().store().getInt("IsLevel_Unlock_5"), 2);
    EXPECT_FLOAT_EQ(LayerX(), -1686);
    EXPECT_FLOAT_EQ(hub()->frontLayer()->getPositionX(), -1686);
    EXPECT_TRUE(hub()->airGun()->isVisible());
    cw::Vec2 start = hub()->airGun()->getPosition();
    h().stepSeconds(0.3);
    EXPECT_LT(hub()->airGun()->getPositionX(), start.x) << "the particles fly towards the icon";
    // The show is now about 0.8 s old: the flight is over and the padlock is open but still
    // visible. Half a second later the padlock, badge and price are gone, while department 6 keeps
    // its lock.
    h().stepSeconds(0.4);
    EXPECT_FALSE(hub()->airGun()->isVisible());
    EXPECT_EQ(hub()->lockOf(5)->pictureName(), "Level_Lock - Open.png");
    EXPECT_TRUE(hub()->lockOf(5)->isVisible());
    h().stepSeconds(0.5);
    EXPECT_FALSE(hub()->lockOf(5)->isVisible());
    EXPECT_FALSE(hub()->badgeOf(5)->isVisible());
    EXPECT_FALSE(hub()->priceOf(5)->isVisible());
    EXPECT_TRUE(hub()->lockOf(6)->isVisible());
    // Back at the entrance 1.0 after a 1.5 wait, then 1.0 more until the walk.
    h().stepSeconds(1.5); // t = 2.8
    EXPECT_FLOAT_EQ(LayerX(), 0);
    EXPECT_EQ(hub()->levelIcon(4)->getColor(), cw::Color3B::white());
    EXPECT_FLOAT_EQ(hub()->sidePanda()->getPositionX(), 932);
    h().stepSeconds(1.0); // t = 3.8
    EXPECT_LT(hub()->sidePanda()->getPositionX(), 932);
}

// Coming from the title under the 1.0 s round fade, the unlock show waits for the fade to end and then
// runs with its own timings; afterwards the family walks (not glides in its idle pose) to the door.
TEST_F(LevelScreenTest, TheUnlockShowStartsWhenTheFadeIntoTheHubIsOver) {
    StartHub({.coins = 1, .extra = {{"IsLevel_Unlock_5", 1}}, .fadeIn = 1.0f});
    ASSERT_NE(hub(), nullptr);
    // Under the fade (about 1.0 s): nothing of the show yet.
    int fadeFrames = 1;
    // The limit of 90 frames keeps a fade that does not finish from hanging the test; the
    // assertion after the loop then reports it.
    for (; fadeFrames < 90 && h().director().isInTransition(); ++fadeFrames) {
        EXPECT_EQ(h().store().getInt("IsLevel_Unlock_5"), 1);
        EXPECT_FLOAT_EQ(LayerX(), 0);
        EXPECT_FALSE(hub()->airGun()->isVisible());
        h().stepFrames(1);
    }
    ASSERT_FALSE(h().director().isInTransition());
    EXPECT_NEAR(fadeFrames, 60, 2);
    EXPECT_EQ(h().store().getInt("IsLevel_Unlock_5"), 2);
    EXPECT_FLOAT_EQ(LayerX(), -1686);
    h().stepFrames(1);
    EXPECT_TRUE(hub()->airGun()->isVisible());
    EXPECT_EQ(hub()->lockOf(5)->pictureName(), "Level_Lock.png");
    // The checks follow the show's own clock from the end of the fade: padlock open at 0.6 s, gone
    // at 1.1 s, view back at the entrance by 2.6 s, family walking at 3.6 s.
    h().stepSeconds(0.6);
    EXPECT_EQ(hub()->lockOf(5)->pictureName(), "Level_Lock - Open.png");
    EXPECT_TRUE(hub()->lockOf(5)->isVisible()) << "the open padlock shows for 0.5 s";
    h().stepSeconds(0.5);
    EXPECT_FALSE(hub()->lockOf(5)->isVisible());
    h().stepSeconds(1.5); // 2.6 s after the fade
    EXPECT_FLOAT_EQ(LayerX(), 0);
    EXPECT_FLOAT_EQ(hub()->sidePanda()->getPositionX(), 932);
    h().stepSeconds(1.0); // the walk to the door began 3.5 s after the fade
    EXPECT_LT(hub()->sidePanda()->getPositionX(), 932);
    EXPECT_GT(hub()->sidePanda()->getPositionX(), 602);
    // Movement alone is not enough, as an idle figure could be slid along; track 0 must be playing
    // the walk.
    for (cw::SkeletonNode* side : {hub()->sidePanda(), hub()->sideGirl()}) {
        ASSERT_NE(side->getCurrent(0), nullptr);
        EXPECT_EQ(side->getCurrent(0)->animationName, "Walk_EB");
    }
    EXPECT_EQ(h().director().sceneStack().size(), 1u);
}

// Where each department icon stands in its scrolling layer; index 0 unused.
const cw::Vec2 kIconAt[11] = {{0, 0},      {1121, 96}, {1402, 408}, {1826, 439}, {1891, 115}, {2202, 445},
                              {2693, 538}, {2630, 81}, {3306, 399}, {3293, 139}, {3936, 408}};

// Steps until the saved state of `department` reads 2 (the unlock show has begun); at most 3 s.
void WaitForUnlock(cw::testing::Harness& h, int department) {
    const std::string key = "IsLevel_Unlock_" + std::to_string(department);
    // 180 frames are 3 s at 60 frames a second. A failed assertion leaves this helper but not the
    // test that called it, so the test goes on and may report further failures.
    for (int i = 0; i < 180 && h.store().getInt(key) != 2; ++i)
        h.stepFrames(1);
    ASSERT_EQ(h.store().getInt(key), 2) << "no unlock show for " << department;
}

// The unlock show of each later department, from the moment it begins: the view jumps to the
// department, the particles fly from the coin panel to its icon, the padlock opens and goes, the view
// slides back to the entrance and only then does the family walk in.
TEST_F(LevelScreenTest, TheUnlockShowOfEveryLaterDepartment) {
    // Each pair is a department and the coin count that opens it; department 5, with one coin, has
    // its own test above.
    const std::pair<int, int> cases[] = {{6, 2}, {7, 4}, {8, 6}, {9, 8}, {10, 10}};
    for (const auto& [d, coins] : cases) {
        SCOPED_TRACE(d);
        // All earlier departments are open already and d is set to 1, earned. Together with the
        // matching coin count this makes d the one department with a show to run.
        StartHub(
            {.unlockedUpTo = d - 1, .coins = coins, .extra = {{"IsLevel_Unlock_" + std::to_string(d), 1}}});
        EXPECT_EQ(hub()->coinLabel()->getString(), "X " + std::to_string(coins));
        WaitForUnlock(h(), d);
        const double start = h().time();
        // Steps to a moment counted from the start of the show, so rounding in single waits does
        // not add up. The times must rise: at(1.1) after at(0.6) steps the remaining 0.5 s.
        auto at = [&](double t) { h().stepSeconds(start + t - h().time()); };
        EXPECT_FLOAT_EQ(LayerX(), kViewOffsetX[size_t(d)]);
        EXPECT_FLOAT_EQ(hub()->frontLayer()->getPositionX(), kViewOffsetX[size_t(d)]);
        EXPECT_TRUE(hub()->airGun()->isVisible());
        EXPECT_EQ(hub()->airGun()->getPosition(), cw::Vec2(888, 701)) << "from the coin panel";
        at(0.6);
        EXPECT_FALSE(hub()->airGun()->isVisible());
        // The icon's place in the layer plus the layer's x gives its place on screen. For
        // department 6 that is 2202 - 2118 = 84, with y staying at 445.
        const cw::Vec2 icon = kIconAt[d] + cw::Vec2(kViewOffsetX[size_t(d)], 0);
        EXPECT_NEAR(hub()->airGun()->getPositionX(), icon.x, 0.5f);
        EXPECT_NEAR(hub()->airGun()->getPositionY(), icon.y, 0.5f);
        EXPECT_EQ(hub()->lockOf(d)->pictureName(), "Level_Lock - Open.png");
        EXPECT_TRUE(hub()->lockOf(d)->isVisible());
        EXPECT_TRUE(hub()->badgeOf(d)->isVisible());
        at(1.1);
        EXPECT_FALSE(hub()->lockOf(d)->isVisible());
        EXPECT_FALSE(hub()->badgeOf(d)->isVisible());
        EXPECT_FALSE(hub()->priceOf(d)->isVisible());
        for (int other = 5; other <= 10; ++other) {
            if (other != d) {
                // With the departments opened in order, those below d have lost their locks and
                // those above d still carry them.
                EXPECT_EQ(hub()->lockOf(other)->isVisible(), other > d) << other;
            }
        }
        // The remaining times sit close on either side of a change: 1.45 s before the view leaves
        // at 1.5 s, 2.55 s after it arrives at 2.5 s, and 3.45 and 3.65 s around the start of the
        // walk at 3.5 s.
        at(1.45);
        EXPECT_FLOAT_EQ(LayerX(), kViewOffsetX[size_t(d)]) << "the view waits 1.5 s";
        at(2.55);
        EXPECT_FLOAT_EQ(LayerX(), 0);
        EXPECT_FLOAT_EQ(hub()->frontLayer()->getPositionX(), 0);
        EXPECT_EQ(hub()->levelIcon(d - 1)->getColor(), cw::Color3B::white());
        at(3.45);
        EXPECT_FLOAT_EQ(hub()->sidePanda()->getPositionX(), 932) << "no walk before the show is over";
        at(3.65);
        EXPECT_LT(hub()->sidePanda()->getPositionX(), 932);
    }
}

// Two departments waiting for their show: only the one whose threshold equals the coins opens, and
// the family walks in once, after that show.
TEST_F(LevelScreenTest, AtMostOneDepartmentOpensPerVisit) {
    // Two coins equal the threshold of department 6. Department 5 opens at one coin and is not
    // caught up, which shows that the count has to match exactly and that having more does not
    // help.
    StartHub({.coins = 2, .extra = {{"IsLevel_Unlock_5", 1}, {"IsLevel_Unlock_6", 1}}});
    WaitForUnlock(h(), 6);
    const double start = h().time();
    EXPECT_FLOAT_EQ(LayerX(), -2118);
    h().stepSeconds(3.4);
    EXPECT_FLOAT_EQ(hub()->sidePanda()->getPositionX(), 932) << "the walk starts only after the show";
    EXPECT_EQ(h().store().getInt("IsLevel_Unlock_5"), 1);
    EXPECT_TRUE(hub()->lockOf(5)->isVisible());
    EXPECT_EQ(hub()->levelIcon(4)->getColor(), (cw::Color3B{100, 100, 100}));
    // Goes to 3.7 s after the start of the show whatever the earlier steps added up to; the walk
    // begins at about 3.5 s.
    h().stepSeconds(start + 3.7 - h().time());
    EXPECT_LT(hub()->sidePanda()->getPositionX(), 932);
    EXPECT_EQ(h().store().getInt("IsLevel_Unlock_6"), 2);
}

TEST_F(LevelScreenTest, AnEarnedDepartmentWhoseThresholdNoLongerMatchesStaysShut) {
    // Three coins equal none of the thresholds 1, 2, 4, 6, 8 and 10, so no show runs and the view
    // stays at 0. Department 7 keeps its saved 1 and its lock.
    StartHub({.unlockedUpTo = 6, .coins = 3, .extra = {{"IsLevel_Unlock_7", 1}}});
    h().stepSeconds(2.0);
    EXPECT_EQ(h().store().getInt("IsLevel_Unlock_7"), 1);
    EXPECT_TRUE(hub()->lockOf(7)->isVisible());
    EXPECT_FLOAT_EQ(LayerX(), 0);
    for (int d : {5, 6}) {
        EXPECT_FALSE(hub()->lockOf(d)->isVisible());
        EXPECT_EQ(hub()->levelIcon(d - 1)->getColor(), cw::Color3B::white());
    }
    EXPECT_EQ(hub()->levelIcon(6)->getColor(), (cw::Color3B{100, 100, 100}));
}

// --- walk-in and carrier choice ---

TEST_F(LevelScreenTest, TheWalkInPlaysDoorDialogueAndHintInOrder) {
    StartHub();
    h().stepSeconds(15);
    // Times are seconds of game time from the launch. The tolerance of 0.06 is a little under four
    // frames, tight enough to catch a cue that has slipped by a tenth of a second.
    const std::pair<const char*, double> cues[] = {
        {"door open.mp3", 3.6},
        {"HI GOOD MORNING.mp3", 4.6},
        {"I NEED TO SHOP SOME GEOCERY POM POPM CAN YOU HELP ME.mp3", 6.1},
        {"door close.mp3", 7.1},
        {"SURE MOM I WILL HELP YOU.mp3", 11.1},
        {"SELECT A TROLLY OR BASKET FOR SHOPPING .mp3", 14.1}};
    for (const auto& [file, at] : cues) {
        EXPECT_NEAR(PlayedAt(file), at, 0.06) << file;
    }
    EXPECT_TRUE(hub()->frontPanda()->isVisible());
    EXPECT_TRUE(hub()->frontGirl()->isVisible());
    EXPECT_FALSE(hub()->sidePanda()->isVisible());
    EXPECT_EQ(hub()->familyGroup()->getLocalZOrder(), 4);
    EXPECT_FLOAT_EQ(hub()->frontPanda()->getPositionX(), 567);
    EXPECT_EQ(hub()->trolleyToPick()->pictureName(), "level_Cart_1_Light.png");
    EXPECT_EQ(hub()->basketToPick()->pictureName(), "Level_Bucket_2_Light.png");
    // The hint is spoken at 14.1 s, but touch comes on about 3 s later: still off at 15 s, on by
    // 17.2 s.
    EXPECT_FALSE(hub()->isTouchEnabled());
    h().stepSeconds(2.2);
    EXPECT_TRUE(hub()->isTouchEnabled());
}

TEST_F(LevelScreenTest, OnTheFirstDayATapDuringTheDialogueChangesNothing) {
    StartHub(); // no coin yet: the first day of an install
    h().stepSeconds(3.3);
    // With no coins earned the layer that takes the skipping tap is not created at all.
    EXPECT_EQ(h().findByClass("WalkInSkip"), nullptr);
    // One tap falls before the greeting and the others between spoken lines. Each wait is worked
    // out from the current time, so the taps come at the listed moments.
    for (double at : {3.3, 5.0, 6.5, 9.0, 12.0}) {
        h().stepSeconds(at - h().time());
        h().tap({512, 384});
    }
    h().stepSeconds(15 - h().time());
    const std::pair<const char*, double> cues[] = {
        {"HI GOOD MORNING.mp3", 4.6},
        {"I NEED TO SHOP SOME GEOCERY POM POPM CAN YOU HELP ME.mp3", 6.1},
        {"SURE MOM I WILL HELP YOU.mp3", 11.1},
        {"SELECT A TROLLY OR BASKET FOR SHOPPING .mp3", 14.1}};
    for (const auto& [file, at] : cues)
        EXPECT_NEAR(PlayedAt(file), at, 0.06) << file;
}

TEST_F(LevelScreenTest, OnALaterDayATapDuringTheDialogueGoesStraightToTheCarriers) {
    // Three coins earned and departments 5 and 6 already open: no unlock show today.
    StartHub({.unlockedUpTo = 6, .coins = 3});
    // Falls inside the line that starts at 6.1 s and before the answer at 11.1 s, so the tap has
    // both a line to cut off and later lines to cancel.
    h().stepSeconds(6.5); // the mother is asking for help
    ASSERT_NE(h().findByClass("WalkInSkip"), nullptr);
    const std::string asking = "I NEED TO SHOP SOME GEOCERY POM POPM CAN YOU HELP ME.mp3";
    ASSERT_GT(PlayedAt(asking), 0);
    const double tapped = h().time();
    h().tap({300, 600});
    EXPECT_EQ(h().findByClass("WalkInSkip"), nullptr);
    // The lines already spoken stay in the record; the one being spoken stops, the rest never comes.
    EXPECT_NEAR(PlayedAt("HI GOOD MORNING.mp3"), 4.6, 0.06);
    // Points into the live sound list, so it is read before more frames are stepped, which could
    // add records and move the storage.
    const cw::SoundRecord* line = nullptr;
    for (const auto& r : h().sounds())
        if (r.file == asking) line = &r;
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->stopped.has_value());
    EXPECT_LE(*line->stopped, tapped + 0.05);
    EXPECT_NEAR(PlayedAt("SELECT A TROLLY OR BASKET FOR SHOPPING .mp3"), tapped, 0.05);
    // The skip puts the family straight at its final places; 567 is also where the mother stands
    // after a full walk-in.
    EXPECT_EQ(hub()->frontPanda()->getPosition(), cw::Vec2(567, 177));
    EXPECT_EQ(hub()->frontGirl()->getPosition(), cw::Vec2(442, 175));
    EXPECT_EQ(hub()->familyGroup()->getLocalZOrder(), 4);
    EXPECT_EQ(hub()->trolleyToPick()->pictureName(), "level_Cart_1_Light.png");

    // Runs past 11.1 s and 14.1 s, when the cancelled lines would have come. The answer must be
    // missing, and the hint must have been spoken once, at the tap, and not again at its usual
    // time.
    h().stepSeconds(15 - h().time());
    EXPECT_LT(PlayedAt("SURE MOM I WILL HELP YOU.mp3"), 0);
    EXPECT_EQ(PlayCount("SELECT A TROLLY OR BASKET FOR SHOPPING .mp3"), 1);
    // The choice itself is the same as on any day.
    ASSERT_TRUE(hub()->isTouchEnabled());
    h().tap(Harness::worldCenter(hub()->trolleyToPick()));
    EXPECT_EQ(hub()->carrier(), 1);
    EXPECT_EQ(PlayCount("trolly pick.mp3"), 1);
}

TEST_F(LevelScreenTest, TheTrolleyCannotBeTakenBeforeTheHint) {
    StartHub();
    h().stepSeconds(10.0);
    // Touch is off, and even with touch on a carrier that does not pulse yet is not taken.
    h().tap(Harness::worldCenter(hub()->trolleyToPick()));
    hub()->setTouchEnabled(true);
    h().tap(Harness::worldCenter(hub()->trolleyToPick()));
    hub()->setTouchEnabled(false);
    // At 15 s the hint pulses but touch only comes on at 17.1.
    h().stepSeconds(5.0);
    h().tap(Harness::worldCenter(hub()->trolleyToPick()));
    EXPECT_EQ(PlayCount("trolly pick.mp3"), 0);
    EXPECT_EQ(hub()->carrier(), 0);
}

TEST_F(LevelScreenTest, TheChosenCarrierDecidesWhatTheFamilyPushes) {
    for (int carrier : {1, 2}) {
        SCOPED_TRACE(carrier);
        StartShopping({}, carrier);
        // Each round is a new launch, so the count starts from nothing and one pick is expected
        // for either carrier.
        EXPECT_EQ(PlayCount("trolly pick.mp3"), 1);
        EXPECT_TRUE(hub()->isReady());
        // Taking a carrier starts the scroll from the entrance to -650, where shopping begins; the
        // mirrored family shows the direction.
        EXPECT_FLOAT_EQ(LayerX(), -650);
        EXPECT_EQ(hub()->familyGroup()->getScaleX(), -1.0f);
        EXPECT_EQ(hub()->trolleyBack()->isVisible(), carrier == 1);
        EXPECT_EQ(hub()->basketBack()->isVisible(), carrier == 2);
        EXPECT_EQ(hub()->basketGirl()->isVisible(), carrier == 2);
        EXPECT_FALSE(hub()->frontGirl()->isVisible());
        EXPECT_EQ(hub()->trolleyToPick()->pictureName(), "level_Cart_1.png");
        EXPECT_EQ(hub()->basketToPick()->pictureName(), "Level_Bucket_2.png");
        EXPECT_FALSE((carrier == 1 ? hub()->trolleyToPick() : hub()->basketToPick())->isVisible());
        if (carrier == 1) {
            EXPECT_EQ(hub()->sideGirl()->getLocalZOrder(), 4);
            EXPECT_EQ(hub()->sidePanda()->getLocalZOrder(), 5);
        }
        // The other carrier no longer pulses: tapping it does nothing.
        PutLayersAt(0);
        // The view was put back to 0 first, because the carriers are chosen at the entrance and
        // the layers have since scrolled away from it.
        h().tap(Harness::worldCenter(carrier == 1 ? hub()->basketToPick() : hub()->trolleyToPick()));
        h().stepFrames(2);
        EXPECT_EQ(PlayCount("trolly pick.mp3"), 1);
        EXPECT_EQ(hub()->carrier(), carrier);
    }
}

TEST_F(LevelScreenTest, NoWaveWhileTheSupermarketScrolls) {
    StartShopping();
    double holdStart = h().time();
    h().down(Harness::worldCenter(hub()->nextArrow()));
    h().stepSeconds(6.0);
    h().up(Harness::worldCenter(hub()->nextArrow()));
    double holdEnd = h().time();
    for (const auto& s : h().sounds())
        if (s.file == "Panda_Hi.mp3") {
            // The window reaches 1.0 s beyond the release, since a move begun just before it is
            // still running then.
            EXPECT_FALSE(s.time >= holdStart && s.time <= holdEnd + 1.0) << s.time;
        }
    // Waves come at random intervals, so the family is left idle for a long time. Without one wave
    // here, the silence during the scroll would prove nothing.
    h().stepSeconds(90);
    EXPECT_GT(PlayCount("Panda_Hi.mp3"), 0) << "an idle family waves now and then";
}

// --- list pop-up and scroll box ---

TEST_F(LevelScreenTest, TheFirstPopupPresentsTheListThenTheScrollBoxOpens) {
    StartHub();
    // Touch comes on at about 17.1 s, so this is shortly after a carrier can first be taken.
    h().stepSeconds(17.2);
    h().tap(Harness::worldCenter(hub()->trolleyToPick()));
    double chosen = h().time();
    h().stepSeconds(2.6); // shopping pose after 0.5, the layers scroll for 2.0
    EXPECT_NEAR(PlayedAt("pop up open.mp3"), chosen + 2.5, 0.1);
    EXPECT_TRUE(hub()->popupBackdrop()->isVisible());
    h().stepSeconds(0.5);
    EXPECT_FLOAT_EQ(hub()->popupLayer()->getScale(), 1.0f);
    EXPECT_FALSE(hub()->nextArrow()->isVisible());
    // About 5.3 s after the choice: the list has been shown, its sentence spoken and its closing
    // begun. At 6.8 s the pop-up is at scale 0, and the scroll box and arrows have taken its
    // place.
    h().stepSeconds(2.2);
    EXPECT_GT(PlayedAt("pop up close.mp3"), 0);
    EXPECT_GT(PlayedAt("THEY NEED TO BUY THIS THINGS TODAY CAN YOU HELP THEM .mp3"), 0);
    h().stepSeconds(1.5);
    EXPECT_FLOAT_EQ(hub()->popupLayer()->getScale(), 0.0f);
    EXPECT_FALSE(hub()->popupBackdrop()->isVisible());
    EXPECT_FLOAT_EQ(hub()->scrollLayer()->getScale(), 1.0f);
    EXPECT_TRUE(hub()->nextArrow()->isVisible());
    EXPECT_TRUE(hub()->previousArrow()->isVisible());
    EXPECT_TRUE(hub()->isTouchEnabled());
}

struct PagingCase {
    // The size of the day's list. Entries 0, 1 and 2 are on show before the first step.
    int items;
    // Presses ('d' down, 'u' up) and the entries shown after each.
    std::vector<std::pair<char, std::vector<int>>> steps;
};

TEST_F(LevelScreenTest, TheScrollBoxPagesThreeEntriesAtATime) {
    // Three items fit on one page, so neither button changes anything. With eight the pages are
    // 0-2, 3-5 and 6-7; a press beyond either end must leave the page as it is.
    const PagingCase cases[] = {
        {3, {{'d', {0, 1, 2}}, {'u', {0, 1, 2}}}},
        {4, {{'d', {3}}, {'d', {3}}, {'u', {0, 1, 2}}, {'u', {0, 1, 2}}}},
        {8, {{'d', {3, 4, 5}}, {'d', {6, 7}}, {'d', {6, 7}}, {'u', {3, 4, 5}}, {'u', {0, 1, 2}}}},
    };
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.items);
        // The eight-item list is looked for with all ten departments open; the shorter lists need
        // just the first four.
        cwtest::HubSetup setup{.unlockedUpTo = c.items == 8 ? 10 : 4};
        setup.seed = SeedWithItemCount(setup, c.items);
        StartShopping(setup);
        EXPECT_EQ(ShownEntries(), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(hub()->upButton()->getOpacity(), 150);
        EXPECT_EQ(hub()->downButton()->getOpacity(), c.items <= 3 ? 150 : 255);
        for (const auto& [press, shown] : c.steps) {
            int taps = PlayCount("tap.mp3");
            // Read before the tap, because the press itself can dim the button. An opacity of 255
            // marks a button that works, 150 one that does not.
            bool active = (press == 'd' ? hub()->downButton() : hub()->upButton())->getOpacity() == 255;
            h().tap(Harness::worldCenter(press == 'd' ? hub()->downButton() : hub()->upButton()));
            h().stepSeconds(1.2);
            EXPECT_EQ(ShownEntries(), shown) << press;
            EXPECT_EQ(PlayCount("tap.mp3"), taps + (active ? 1 : 0)) << "an inactive button is silent";
            // The counter is 3 on the first page and grows with each page down. Above 3 there is
            // something to go back to, and below the item count there is more to come.
            int counter = hub()->scrollCounter();
            EXPECT_EQ(hub()->upButton()->getOpacity(), counter > 3 ? 255 : 150);
            EXPECT_EQ(hub()->downButton()->getOpacity(), counter < c.items ? 255 : 150);
        }
    }
}

TEST_F(LevelScreenTest, AnEntryOpensItsDepartmentAndSaysTheItem) {
    cwtest::HubSetup setup{};
    setup.seed = SeedWithDepartmentItems(setup, 1, 1);
    StartShopping(setup);
    int column = ColumnsToGet(1).front();
    int s = EntryOf(1, column);
    // Department 1 comes first in the box, so its first item is entry 0 and can be tapped without
    // paging.
    ASSERT_EQ(s, 0);
    double tapped = h().time();
    h().tap(Harness::worldCenter(hub()->entry(s)));
    // Touch, menu and keypad go off at once, so that a second tap or the back key cannot interfere
    // with the scroll and the push that follow.
    EXPECT_FALSE(hub()->isTouchEnabled());
    EXPECT_FALSE(hub()->scrollMenu()->isEnabled());
    EXPECT_FALSE(hub()->isKeypadEnabled());
    EXPECT_EQ(whichLevel, 1);
    EXPECT_GE(PlayedAt("tap.mp3", tapped), tapped);
    EXPECT_GE(PlayedAt(cwtest::ExpectedItemName(1, column), tapped), tapped);
    h().stepSeconds(0.55);
    EXPECT_FLOAT_EQ(LayerX(), -581);
    EXPECT_EQ(hub()->levelIcon(0)->pictureName(), "Level_Icon_1_1.png") << "the icon flashes";
    // Brings the time since the tap to 1.8 s, when the department must not be there yet; 0.3 s
    // later it has been pushed.
    h().stepSeconds(1.25);
    EXPECT_EQ(StackSize(), 1u);
    h().stepSeconds(0.3);
    EXPECT_EQ(StackSize(), 2u);
    EXPECT_EQ(PushedClass(), "Phase_1");
    // Cleared to -1 on the way in, so a result left from an earlier visit cannot be taken for the
    // answer of this one.
    EXPECT_EQ(isBackToLevel, -1);
}

// The name of a snack or a fruit tapped in the scroll box locks those names for 1.5 s; the other
// departments' names are not held back. The second entry is handed to the menu callback directly, as
// a second menu item firing while the first tap is still being answered.
TEST_F(LevelScreenTest, SnackAndFruitNamesAreHeldBackForOneAndAHalfSeconds) {
    uint64_t seed = 0;
    // Tries seeds in order until one day lists items from departments 1, 2 and 3. As the
    // candidates start at 1, a seed of 0 still means that none was found.
    for (uint64_t candidate = 1; candidate <= 400 && seed == 0; ++candidate) {
        StartHub({.seed = candidate});
        if (!ColumnsToGet(1).empty() && !ColumnsToGet(2).empty() && !ColumnsToGet(3).empty())
            seed = candidate;
    }
    ASSERT_NE(seed, 0u) << "no seed lists a snack, a fruit and a product";
    struct Case {
        int first, second;
        double gap;
        bool spoken;
    };
    // Snacks (1) and fruit (2) share one lock: 1.4 s after either the other is silent, at 1.6 s it
    // is spoken. Department 3 neither waits for the lock, as in 2 then 3, nor sets it, as in 3
    // then 1 after half a second.
    const Case cases[] = {{1, 2, 1.0, false}, {2, 1, 1.4, false}, {1, 2, 1.6, true},
                          {2, 3, 1.0, true},  {3, 1, 0.5, true},  {3, 2, 1.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second) + " after " +
                     std::to_string(c.gap));
        StartShopping({.seed = seed});
        const int firstColumn = ColumnsToGet(c.first).front(), secondColumn = ColumnsToGet(c.second).front();
        const int first = EntryOf(c.first, firstColumn), second = EntryOf(c.second, secondColumn);
        double t = h().time();
        // An entry from index 3 on is not on the first page and cannot be tapped, so its callback
        // is called directly.
        if (first < 3)
            h().tap(Harness::worldCenter(hub()->entry(first)));
        else
            hub()->Scroll_Action(hub()->entry(first));
        EXPECT_GE(PlayedAt(cwtest::ExpectedItemName(c.first, firstColumn), t), t);
        h().stepSeconds(c.gap);
        t = h().time();
        hub()->Scroll_Action(hub()->entry(second));
        h().stepFrames(1);
        // A missing sound gives -1, which makes the comparison false, so one line covers both the
        // spoken and the silent cases.
        EXPECT_EQ(PlayedAt(cwtest::ExpectedItemName(c.second, secondColumn), t) >= t, c.spoken);
        // The lock silences the name and nothing more: the target still changes to the second
        // entry's department.
        EXPECT_EQ(whichLevel, c.second);
    }
}

// While a page change moves the entries, a tap on one of them (through the menu or its callback)
// opens nothing and makes no sound; once the page has settled it opens the department.
TEST_F(LevelScreenTest, EntriesAreIgnoredWhileTheScrollBoxPages) {
    cwtest::HubSetup setup{};
    // With four items the second page holds entry 3 alone, so one press makes it grow while the
    // first three shrink.
    setup.seed = SeedWithItemCount(setup, 4);
    for (double after : {0.3, 0.8}) {
        SCOPED_TRACE(after);
        StartShopping(setup);
        const int department = hub()->entryRecord(3).department;
        h().tap(Harness::worldCenter(hub()->downButton()));
        h().stepSeconds(after);
        ASSERT_GT(hub()->entry(3)->getNumberOfRunningActions(), 0u) << "entry 3 is still growing";
        const int taps = PlayCount("tap.mp3");
        // Set to a value that is no target, so any navigation started by the ignored taps would
        // overwrite it.
        whichLevel = -1;
        h().tap(Harness::worldCenter(hub()->entry(3)));
        hub()->Scroll_Action(hub()->entry(3));
        // By the later of the two moments entry 0 may have finished shrinking, and it is tried
        // only while it still moves.
        if (hub()->entry(0)->getNumberOfRunningActions() > 0)
            hub()->Scroll_Action(hub()->entry(0)); // shrinking
        h().stepFrames(1);
        EXPECT_EQ(PlayCount("tap.mp3"), taps);
        EXPECT_EQ(whichLevel, -1);
        // Longer than the 2.1 s between a tap and its push, so a wrongly accepted tap would have
        // opened its department by now; it also lets the page come to rest.
        h().stepSeconds(3.0);
        EXPECT_EQ(StackSize(), 1u);
        // Settled: the same tap opens the department.
        h().tap(Harness::worldCenter(hub()->entry(3)));
        EXPECT_EQ(PlayCount("tap.mp3"), taps + 1);
        EXPECT_EQ(whichLevel, department);
        h().stepSeconds(2.1);
        EXPECT_EQ(StackSize(), 2u);
    }
}

TEST_F(LevelScreenTest, ABackKeyReturnChangesNothingVisibleAndGivesTheControlsBackAfterFour) {
    StartShopping();
    int department = EnterByEntry(0);
    int particles = PlayCount("PARTICLE 1.mp3");
    // Result 20 is what a department leaves behind when it is left by the back key, here with
    // nothing got.
    ReturnFromDepartment(department, {}, 20);
    // The hub has taken the result and reset it, so it cannot be handled twice.
    EXPECT_EQ(isBackToLevel, -1);
    h().stepSeconds(3.8);
    EXPECT_FALSE(hub()->isTouchEnabled());
    EXPECT_FALSE(hub()->scrollMenu()->isEnabled());
    EXPECT_FALSE(hub()->isKeypadEnabled());
    h().stepSeconds(0.3);
    EXPECT_TRUE(hub()->isTouchEnabled());
    EXPECT_TRUE(hub()->scrollMenu()->isEnabled());
    EXPECT_TRUE(hub()->isKeypadEnabled());
    for (int s = 0; s < hub()->entryCount(); ++s)
        EXPECT_FALSE(hub()->entryTick(s)->isVisible());
    EXPECT_TRUE(Packets().empty());
    EXPECT_EQ(PlayCount("PARTICLE 1.mp3"), particles);
}

TEST_F(LevelScreenTest, SnacksLeftHalfDoneAreTickedOnceWhenFinished) {
    for (int carrier : {1, 2}) {
        SCOPED_TRACE(carrier);
        cwtest::HubSetup setup{};
        setup.seed = SeedWithDepartmentItems(setup, 1, 2);
        StartShopping(setup, carrier);
        std::vector<int> snacks = ColumnsToGet(1);
        ASSERT_EQ(snacks.size(), 2u);

        EnterByEntry(EntryOf(1, snacks[0]));
        // One of two snacks is got and the department is left by the back key. The row is not
        // complete, so there is no tick and no packet yet; both come together when the second
        // snack is brought.
        ReturnFromDepartment(1, {snacks[0]}, 20);
        h().stepSeconds(4.2);
        EXPECT_FALSE(hub()->entryTick(EntryOf(1, snacks[0]))->isVisible());
        EXPECT_TRUE(Packets().empty());

        // The got snack's entry is ignored; the other one opens the department again.
        h().tap(Harness::worldCenter(hub()->entry(EntryOf(1, snacks[0]))));
        h().stepSeconds(3.0);
        EXPECT_EQ(StackSize(), 1u);
        EnterByEntry(EntryOf(1, snacks[1]));
        ReturnFromDepartment(1, {snacks[1]}, 1);
        for (int column : snacks) {
            EXPECT_TRUE(hub()->entryTick(EntryOf(1, column))->isVisible());
        }
        std::vector<cw::Sprite*> packets = Packets();
        ASSERT_EQ(packets.size(), 2u);
        std::set<std::string> pictures;
        for (cw::Sprite* p : packets) {
            pictures.insert(p->pictureName());
            EXPECT_EQ(p->getParent(), carrier == 1 ? hub()->trolleyBack() : hub()->basketBack());
            // Packets start at height 500 inside the carrier and fall. After 3.6 s they must lie
            // within the carrier's own range, 110 to 125 in the trolley and 69 to 99 in the
            // basket.
            EXPECT_FLOAT_EQ(p->getPositionY(), 500);
            EXPECT_FLOAT_EQ(p->getScale(), 1.0f);
        }
        EXPECT_EQ(pictures,
                  (std::set<std::string>{"Ph1_Packet_Small_" + std::to_string(snacks[0]) + ".png",
                                         "Ph1_Packet_Small_" + std::to_string(snacks[1]) + ".png"}));
        h().stepSeconds(3.6);
        for (cw::Sprite* p : packets) {
            float low = carrier == 1 ? 110 : 69, high = carrier == 1 ? 125 : 99;
            EXPECT_GE(p->getPositionY(), low);
            EXPECT_LE(p->getPositionY(), high);
        }
        EXPECT_GE(PlayCount("PARTICLE 1.mp3"), 1);
        // A later return of the same row does not drop them again.
        isBackToLevel = 1;
        // Schedules the return check again by hand, with the result of a finished department 1, as
        // if the child had come back once more. The row has already been dropped, so the count
        // stays at two.
        hub()->schedule([this](float) { hub()->Check_View(); }, "Check_View");
        h().stepFrames(2);
        EXPECT_EQ(Packets().size(), 2u);
    }
}

TEST_F(LevelScreenTest, TheLastItemLeadsToTheCashCounter) {
    StartShopping({.seed = 5});
    // Taken before the loop, because finishing a department changes the table this list is read
    // from.
    std::vector<int> departments = ListedDepartments();
    for (size_t i = 0; i < departments.size(); ++i) {
        int d = departments[i];
        EnterByEntry(EntryOf(d, ColumnsToGet(d).front()));
        ReturnFromDepartment(d, ColumnsToGet(d), d);
        EXPECT_EQ(hub()->isAllDone(), false);
        // The 4.2 s give the controls time to come back before the next entry is tapped. After the
        // last department there is no wait, as the timing of the ending is measured from that
        // return.
        if (i + 1 < departments.size()) h().stepSeconds(4.2);
    }
    EXPECT_EQ(int(Packets().size()), Total_Scroll_Item);
    // The hub counts the list as done about a second after the last return, not at the return
    // itself; the loop above has just seen it still false.
    h().stepSeconds(1.05);
    EXPECT_TRUE(hub()->isAllDone());
    for (int i = 0; i < Total_Scroll_Item; ++i) {
        EXPECT_FLOAT_EQ(hub()->popupTick(i)->getScale(), 1.0f);
    }
    EXPECT_FALSE(hub()->nextArrow()->isVisible());
    double done = h().time();
    // Counted from `done`: the pop-up opens at 3.0 s and is full size at 3.6 s, the target is 11
    // by 4.6 s, the layers stand at -475 by 6.6 s and the counter is pushed by 8.2 s.
    h().stepSeconds(3.6);
    EXPECT_NEAR(PlayedAt("pop up open.mp3", done), done + 3.0, 0.1);
    EXPECT_FLOAT_EQ(hub()->popupLayer()->getScale(), 1.0f);
    h().stepSeconds(1.0); // the pop-up goes, the family heads for the counter
    EXPECT_EQ(whichLevel, 11);
    EXPECT_FALSE(hub()->isTouchEnabled());
    EXPECT_FALSE(hub()->isKeypadEnabled());
    h().stepSeconds(2.0);
    EXPECT_FLOAT_EQ(LayerX(), -475);
    EXPECT_EQ(StackSize(), 1u);
    h().stepSeconds(1.6);
    EXPECT_EQ(StackSize(), 2u);
    EXPECT_EQ(PushedClass(), "Phase_11_CaseCounter");
}

TEST_F(LevelScreenTest, ADepartmentLeftByTheBackKeyAfterGettingItsWholeRowCountsAsFinished) {
    StartShopping({.seed = 5});
    std::vector<int> departments = ListedDepartments();
    ASSERT_GE(departments.size(), 2u);
    // Finishes all departments but the last in the normal way. Written as i + 1 < size, the bound
    // cannot wrap below zero.
    for (size_t i = 0; i + 1 < departments.size(); ++i) {
        int d = departments[i];
        EnterByEntry(EntryOf(d, ColumnsToGet(d).front()));
        ReturnFromDepartment(d, ColumnsToGet(d), d);
        h().stepSeconds(4.2);
    }
    int last = departments.back();
    std::vector<int> columns = ColumnsToGet(last);
    EnterByEntry(EntryOf(last, columns.front()));
    // Leaves with the back-key result 20 although the whole row was got. The hub has to go by the
    // row, so the ticks and packets must appear as after a normal finish.
    ReturnFromDepartment(last, columns, 20);
    for (int column : columns) {
        EXPECT_TRUE(hub()->entryTick(EntryOf(last, column))->isVisible());
    }
    EXPECT_EQ(int(Packets().size()), Total_Scroll_Item);
    // The way from the last return to the counter takes a little over 9 s in all, about 1 s until
    // the list is done and 8.2 s after that.
    h().stepSeconds(10.0);
    EXPECT_EQ(whichLevel, 11);
    EXPECT_EQ(PushedClass(), "Phase_11_CaseCounter");
}

TEST_F(LevelScreenTest, FinishingTheBurgerCounterDropsExactlyOneBurger) {
    cwtest::HubSetup setup{.unlockedUpTo = 10};
    setup.seed = SeedWithDepartmentItems(setup, 7, 1);
    StartShopping(setup);
    // The expected packet and the entry below are both written for column 1, so the test stops
    // here if the row holds anything else.
    ASSERT_EQ(ColumnsToGet(7), (std::vector<int>{1}));
    EnterByEntry(EntryOf(7, 1));
    EXPECT_EQ(PushedClass(), "Burger_View");
    ReturnFromDepartment(7, {1}, 7);
    std::vector<cw::Sprite*> packets = Packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]->pictureName(), "Burger_Packet_1.png");
    EXPECT_TRUE(hub()->entryTick(EntryOf(7, 1))->isVisible());
}

TEST_F(LevelScreenTest, ACellThatWasNeverListedIsIgnoredOnReturn) {
    StartShopping();
    int department = ListedDepartments().front();
    std::vector<int> listed = ColumnsToGet(department);
    int unlisted = 0;
    // A cell of 0 was not on the day's list, unlike -1, which marks one that needs nothing more.
    for (int j = 1; j <= 15 && unlisted == 0; ++j)
        if (Items_To_Get[department][j] == 0) unlisted = j;
    ASSERT_NE(unlisted, 0);
    EnterByEntry(EntryOf(department, listed.front()));
    std::vector<int> got = listed;
    got.push_back(unlisted);
    ReturnFromDepartment(department, got, department);
    // The extra column is reported as got but has no entry to tick, so it must add no packet and
    // must not keep the listed ones from being dropped.
    EXPECT_EQ(Packets().size(), listed.size());
    for (int column : listed)
        EXPECT_TRUE(hub()->entryTick(EntryOf(department, column))->isVisible());
    h().stepSeconds(4.2);
    EXPECT_TRUE(hub()->isTouchEnabled());
}

TEST_F(LevelScreenTest, ANavigationWithoutATargetGivesTheControlsBack) {
    StartShopping();
    // Touch, menu and keypad are switched off by hand, the state an entry tap leaves behind.
    // Target 0 has no scene, so Navigation must undo this itself or the hub would stay locked.
    hub()->TouchOff();
    hub()->Disable_Scroll();
    hub()->setKeypadEnabled(false);
    whichLevel = 0;
    hub()->Navigation();
    h().stepFrames(2);
    EXPECT_EQ(StackSize(), 1u);
    EXPECT_TRUE(hub()->isTouchEnabled());
    EXPECT_TRUE(hub()->scrollMenu()->isEnabled());
    EXPECT_TRUE(hub()->isKeypadEnabled());
}

TEST_F(LevelScreenTest, ATouchEndingJustAsTheScrollStopsStillStopsTheWalk) {
    StartShopping();
    h().down(Harness::worldCenter(hub()->nextArrow()));
    h().stepFrames(2);
    h().up(Harness::worldCenter(hub()->nextArrow()));
    h().stepFrames(1);
    ASSERT_TRUE(hub()->isWalking());
    // A finger goes down on the wall while the layers still move and is lifted in the first frame
    // after they stopped, before the walk could be ended.
    h().down({600, 650});
    // Steps up to the very frame in which the layers' move has ended, so the finger is lifted at
    // the moment described above and not a frame later.
    while (hub()->backgroundLayer()->getNumberOfRunningActions() > 0)
        h().stepFrames(1);
    h().up({600, 650});
    h().stepFrames(3);
    EXPECT_FALSE(hub()->isWalking());
    for (const auto& s : h().sounds())
        if (s.file == "walk.mp3") {
            EXPECT_TRUE(s.stopped.has_value());
        }
    // The figure has to be back in its idle pose as well; stopping the sound alone would leave it
    // walking on the spot.
    EXPECT_EQ(hub()->sidePanda()->trackNames().front(), "Idle_EB");
}

// --- home button and back key ---

TEST_F(LevelScreenTest, TheHomeButtonLeadsToTheTitle) {
    StartShopping();
    int taps = PlayCount("tap.mp3");
    h().tap(Harness::worldCenter(hub()->homeButton()));
    // Target 12 is the way home. It replaces the hub with the title, whereas targets 1 to 11 are
    // pushed above it.
    EXPECT_EQ(whichLevel, 12);
    EXPECT_EQ(PlayCount("tap.mp3"), taps + 1);
    EXPECT_FALSE(hub()->isTouchEnabled());
    h().stepSeconds(0.5);
    EXPECT_EQ(RunningClass(), "MainScreen");
}

TEST_F(LevelScreenTest, TheBackKeyWorksFromSixSecondsAndStopsEverySound) {
    StartHub();
    // At 5.5 s the back key is ignored; after the two frames and 0.6 s more the clock is past 6.1
    // s and the key works.
    h().stepSeconds(5.5);
    h().back();
    h().stepFrames(2);
    EXPECT_EQ(RunningClass(), "LevelScreen");
    h().stepSeconds(0.6);
    h().back();
    h().stepFrames(2);
    EXPECT_EQ(RunningClass(), "MainScreen");
    // Looks only at loops begun before 6.0 s, which belong to the hub. The title starts after that
    // and may have looping sounds of its own still playing.
    for (const auto& s : h().sounds())
        if (s.time < 6.0 && s.loop) {
            EXPECT_TRUE(s.stopped.has_value()) << s.file;
        }
}

TEST_F(LevelScreenTest, LeavingWhileWalkingStopsTheWalkingSound) {
    StartShopping();
    h().down(Harness::worldCenter(hub()->nextArrow()));
    h().stepSeconds(0.5);
    // The step begun 0.5 s earlier takes 1.1 s, so the layers are still moving when the home
    // button is tapped.
    h().up(Harness::worldCenter(hub()->nextArrow()));
    h().tap(Harness::worldCenter(hub()->homeButton()));
    h().stepSeconds(1.0);
    EXPECT_EQ(RunningClass(), "MainScreen");
    for (const auto& s : h().sounds())
        if (s.file == "walk.mp3") {
            EXPECT_TRUE(s.stopped.has_value());
        }
}

// --- the executable, scripted ---

// Collects every node of a dump's tree.
void collectNodes(const nlohmann::json& node, std::vector<const nlohmann::json*>& out) {
    // Stores addresses inside the parsed document, parents before children, so the document must
    // stay alive and unchanged while the list is used.
    out.push_back(&node);
    if (node.contains("children"))
        for (const auto& child : node["children"])
            collectNodes(child, out);
}

TEST_F(LevelScreenTest, AScriptedRunWalksFromTheTitleIntoTheHubWithTheList) {
    std::string dir = cwtest::MakeTempDir("cw_hub_script_");
    ASSERT_FALSE(dir.empty());
    // The run starts inside the temporary folder, so its log and the dump read below end up there,
    // and the save folder keeps it away from any real save.
    std::string command = "cd '" + dir +
                          "' && '" CW_CARTWHISTLE_EXE "' --headless --script '" CW_TEST_DATA
                          "/scripts/hub_walkin.txt' --save-dir '" +
                          dir + "/save' > run.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir + "/hub_walkin.json");
    ASSERT_TRUE(in.good());
    // Parsed completely into memory, so the folder can be removed before the checks and is gone
    // even if one of them fails.
    nlohmann::json dump = nlohmann::json::parse(in);
    cwtest::RemoveDir(dir);

    EXPECT_EQ(dump["running"], "LevelScreen");
    int items = dump["globals"]["Total_Scroll_Item"];
    // A new save has four departments open and gives a list of three or four items.
    EXPECT_GE(items, 3);
    EXPECT_LE(items, 4);
    std::vector<const nlohmann::json*> nodes;
    collectNodes(dump["tree"], nodes);
    int entries = 0, trolleyShown = 0;
    for (const auto* n : nodes) {
        // The defaults cover nodes that have no picture, type or visibility in the dump; they
        // simply do not match.
        std::string picture = n->value("picture", "");
        // The picture alone is not enough to identify an entry, so the node must also be the menu
        // item itself.
        if (picture == "Common_SidePanel_ItemBG.png" && n->value("type", "") == "MenuItemImage") ++entries;
        if (picture == "level_Cart_1_1.png" && n->value("visible", false)) ++trolleyShown;
    }
    EXPECT_EQ(entries, items) << "the scroll box lists the day's items";
    EXPECT_EQ(trolleyShown, 1) << "the family pushes the trolley";
}

// --- departments not part of this build ---

TEST_F(LevelScreenTest, EveryNavigationTargetHasItsSceneAndTheBackKeyReturns) {
    StartHub();
    // The range of departments is 1 to 11. On either side of it the factory returns null, also for
    // 12, which the hub uses for the way to the title.
    EXPECT_EQ(CreateDepartmentScene(0), nullptr);
    EXPECT_EQ(CreateDepartmentScene(12), nullptr);
    for (int level = 1; level <= 11; ++level) {
        auto scene = CreateDepartmentScene(level);
        ASSERT_NE(scene, nullptr) << level;
        // Checked before front() is read, which has no meaning on an empty list.
        ASSERT_FALSE(scene->getChildren().empty()) << level;
        EXPECT_EQ(scene->getChildren().front()->className(), kSceneOf[level]) << level;
    }
    h().director().pushScene(CreateDepartmentScene(6));
    h().stepFrames(2);
    EXPECT_EQ(RunningClass(), "Toy_View");
    // A department takes the back key 3.0 s after it is built.
    h().stepSeconds(3.1);
    h().back();
    h().stepFrames(2);
    // The department leaves 20 as its result, the same value the return tests above use for the
    // back key.
    EXPECT_EQ(isBackToLevel, 20);
    EXPECT_EQ(RunningClass(), "LevelScreen");
}

} // namespace
