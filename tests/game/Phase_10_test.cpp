// The makeup table, headless: the listed tool marked and hinted, tools fanning out their swatches,
// carrying and using each item, right and wrong judgements, the shared vocal timer, paging sounds,
// the back key, the cat's idle queue and the self-playing player.

#include "Autoplay.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "Phase_10.h"
#include "Toddler.h"

#include "cw/cw.h"
#include "cw/testing/Harness.h"
#include "helpers/GameTestHelpers.h"
#include "helpers/PlayHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using cw::Vec2;

namespace {

// Tool places (blush, eye shadow, lipstick, necklace) and swatch places (colours 0..3).
const Vec2 kToolPlaces[4] = {{936, 572}, {936, 419}, {936, 265}, {936, 111}};
// Indexed by colour, not by tool: whichever tool is opened, its four swatches are expected at
// these same places.
const Vec2 kSwatchPlaces[4] = {{764, 579}, {764, 439}, {764, 297}, {764, 157}};
// Per colour: the cat's slots for blush and eye shadow (left, right), the lipstick animation and the
// necklace slot.
struct ColourRow {
    // The lipstick entry names an animation on the cat's track 1, while the others name skeleton
    // slots whose alpha is checked. That is why the lipstick needs its own branch in the tests.
    const char *blushLeft, *blushRight, *shadowLeft, *shadowRight, *lipstick, *necklace;
};
// The row index is the colour number used in the picture names. The strings must match the
// skeleton letter for letter, "Yallow" included, since slotAlpha() fails on a slot that is not
// found. In the necklace names the first number falls as the colour rises: colour 0 is
// "Necklace_0003_1" and colour 3 is "Necklace_0000_4".
const ColourRow kColours[4] = {
    {"L_Blus_Green", "R_Blus_Green", "L_Eye_Shedow_Green", "R_Eye_Shedow_Green", "Lipstick_Green",
     "Necklace_0003_1"},
    {"L_Blus_Purple", "R_Blus_Purple", "L_Eye_Shedow_Purple", "R_Eye_Shedow_Purple", "Lipstick_Purple",
     "Necklace_0002_2"},
    {"L_Blus_Yellow", "R_Blus_Yellow", "L_Eye_Shedow_Yallow", "R_Eye_Shedow_Yallow", "Lipstick_Yellow",
     "Necklace_0001_3"},
    {"L_Blus_Pink", "R_Blus_Pink", "L_Eye_Shedow_Pink", "R_Eye_Shedow_Pink", "Lipstick_Pink",
     "Necklace_0000_4"},
};
// Side 0 is left; another value gives the right slot. The colour is not range-checked and must be
// 0 to 3.
std::string blushSlot(int side, int c) {
    return side == 0 ? kColours[c].blushLeft : kColours[c].blushRight;
}
std::string eyeShadowSlot(int side, int c) {
    return side == 0 ? kColours[c].shadowLeft : kColours[c].shadowRight;
}
std::string necklaceSlot(int c) {
    return kColours[c].necklace;
}

// Fixture for the makeup table. open() fills the shopping list and pushes the table over a plain
// scene, openTool() and useColour() play the child's gestures, and popped() tells when the table
// has left. Tests follow the game by stepping the clock to just before and just after an expected
// event.
class Makeup : public cwtest::GameTest {
  protected:
    void TearDown() override {
        close();
        GameTest::TearDown();
    }
    // Drops the node pointers and the base scene before StopGame(), so nothing here refers to a
    // game that has ended. Tests that open several tables call it at the end of each round;
    // TearDown() then calls it once more, so it has to work when everything is already null.
    void close() {
        table_ = nullptr;
        base.reset();
        harness = nullptr;
        StopGame();
    }

    // Lists makeup tool `tool` (-1: none) and `others` cells {row, column}, then pushes the table on
    // top of a stand-in hub scene.
    void open(int tool, const std::vector<std::pair<int, int>>& others = {{1, 4}}, uint64_t seed = 3) {
        // Needed because some tests open several tables in a row, and marks left in the list by
        // one round would change the next.
        ResetGameGlobals();
        // A listed cell holds its own column number, and columns start at 1 while tools start at
        // 0. Tool 2 therefore sets Items_To_Get[10][3] to 3; a completed row is later expected to
        // hold -1 there.
        if (tool >= 0) Items_To_Get[10][tool + 1] = tool + 1;
        for (auto [r, c] : others)
            Items_To_Get[r][c] = c;
        // Must agree with the cells filled above: tool 2 with the default others gives 1 + 1 = 2.
        Total_Scroll_Item = int(others.size()) + (tool >= 0 ? 1 : 0);
        cwtest::GameOptions options;
        options.seed = seed;
        harness = &StartHarness(options);
        base = cw::Scene::create();
        // The base scene has to run first, so that popping the table leaves a scene to return to
        // and popped() has something to compare with.
        harness->run(base);
        harness->stepFrames(1);
        harness->director().pushScene(Phase_10::scene());
        harness->stepFrames(1);
        table_ = dynamic_cast<Phase_10*>(harness->findByClass("Phase_10"));
        ASSERT_NE(table_, nullptr);
    }

    void step(double s) { harness->stepSeconds(s); }
    bool popped() const { return harness->runningScene() == base.get(); }
    Vec2 toolAt(int t) const { return cw::testing::Harness::worldCenter(table_->tool(t)); }
    Vec2 swatchAt(int c) const { return kSwatchPlaces[c]; }

    // Taps tool t and waits until its swatches are out and faded in.
    void openTool(int t) {
        harness->tap(toolAt(t));
        // The swatches fly for 0.3 s and fade in for 0.5 s, so 0.85 s leaves 0.05 s to spare
        // before useColour() presses one.
        step(0.85);
    }
    // Takes colour c and lifts the finger at `release` (on the swatch when not given).
    void useColour(int c, Vec2 release = Vec2(-1, -1)) {
        // The press, the move and the lift fall in separate frames, so the table gets an update
        // between them as it would with a real finger. A negative release.x is the mark for "lift
        // on the swatch", so a real release point needs x of 0 or more.
        harness->down(swatchAt(c));
        harness->stepFrames(1);
        if (release.x >= 0) {
            harness->move(release);
            harness->stepFrames(1);
        }
        harness->up(release.x >= 0 ? release : swatchAt(c));
    }
    // A missing slot is reported as a test failure with its name, so a misspelt slot cannot pass
    // as an invisible one.
    float slotAlpha(const std::string& slot) const {
        cw::Color4F c;
        EXPECT_TRUE(table_->cat()->getSlotColor(slot, c)) << slot;
        return c.a;
    }
    int played(const std::string& f) const { return PlayCount(f); }
    // Adds up the plays of vocals from..to, counted from 1 with both ends included. Numbers 1 to
    // 11 are the cheers and 12 to 14 the try-again lines, so a test can ask for exactly one vocal
    // of a kind without knowing which was picked. The order of the table carries this split, and
    // the spaces in the names belong to the file names.
    int playedRange(int from, int to) const {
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
    // Seconds from the release to the judgement, per tool.
    static double judgeAfter(int tool) { return tool == 3 ? 0.4 : tool == 2 ? 1.0 : 1.1; }

    cw::testing::Harness* harness = nullptr;
    // Held by reference so that the address popped() compares against stays valid while the table
    // is on top.
    cw::RefPtr<cw::Scene> base;
    Phase_10* table_ = nullptr;
};

// Gives 20 names: for each of 4 colours, 2 sides of blush and eye shadow plus one necklace.
// Lipstick is absent because it is checked as an animation, not as a slot.
std::vector<std::string> AllSlots() {
    std::vector<std::string> slots;
    for (int c = 0; c < 4; ++c) {
        for (int side = 0; side < 2; ++side) {
            slots.push_back(blushSlot(side, c));
            slots.push_back(eyeShadowSlot(side, c));
        }
        slots.push_back(necklaceSlot(c));
    }
    return slots;
}

TEST_F(Makeup, BuildsTheTableAndMarksOnlyTheListedTool) {
    for (int listed = 0; listed < 4; ++listed) {
        SCOPED_TRACE(listed);
        open(listed);
        EXPECT_EQ(table_->Total_Item, 1);
        EXPECT_EQ(table_->WhichPanel1, listed);
        for (int t = 0; t < 4; ++t) {
            // Tag 1000 marks the listed tool and 0 the other three. The right sign of the table's
            // own entry carries the same 1000.
            EXPECT_EQ(table_->tool(t)->getTag(), t == listed ? 1000 : 0);
            EXPECT_EQ(table_->tool(t)->getPosition(), kToolPlaces[t]);
            // Folded swatches are expected at scale 0 and opacity 254. After the fan-out the tests
            // expect 255, so the two values tell a folded swatch from one that is ready.
            EXPECT_EQ(table_->swatch(t)->getScale(), 0.0f);
            EXPECT_EQ(table_->swatch(t)->getOpacity(), 254);
        }
        cw::Sprite* sign = table_->Frame.RightSigns[0].get();
        EXPECT_EQ(sign->getParent(), table_);
        EXPECT_EQ(sign->getTag(), 1000);
        EXPECT_EQ(sign->getLocalZOrder(), 35);
        EXPECT_EQ(sign->getPosition(), Vec2(91, 382));
        EXPECT_EQ(sign->getScale(), 0.0f);
        // Thumbnail numbers start at 1, so listed tool 2 shows "Level_10_thumb_3.png". The table's
        // own item is expected as entry 0 even though {1, 4} stands in an earlier row of the list.
        EXPECT_EQ(table_->Frame.Thumbnails[0]->pictureName(),
                  "Level_10_thumb_" + std::to_string(listed + 1) + ".png");
        EXPECT_EQ(table_->Frame.ScrollLayer->getLocalZOrder(), 5);
        // The own entry says the listed item's name.
        const char* const names[4] = {"BLUSH .mp3", "EYE SHADOW .mp3", "LIP STICK .mp3", "NECKLESS .mp3"};
        step(1.0);
        harness->tap(cw::testing::Harness::worldCenter(table_->Frame.Entries[0].get()));
        EXPECT_EQ(played(names[listed]), 1);
        close();
    }
}

TEST_F(Makeup, TheCatSitsWithoutMakeupAndTheHubMusicPlays) {
    open(1);
    const cw::MusicState& m = cw::Director::instance()->audio().music();
    EXPECT_EQ(m.file, "level  screen.mp3");
    EXPECT_TRUE(m.loop);
    EXPECT_TRUE(m.playing);
    cw::SkeletonNode* cat = table_->cat();
    EXPECT_EQ(cat->getPosition(), Vec2(462, -250));
    EXPECT_FLOAT_EQ(cat->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(cat->getScaleY(), 1.0f);
    EXPECT_EQ(cat->getLocalZOrder(), 3);
    for (const std::string& slot : AllSlots())
        EXPECT_EQ(slotAlpha(slot), 0.0f) << slot;
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(P10_Prtcl[k], nullptr);
        EXPECT_EQ(P10_Prtcl[k]->getLocalZOrder(), 100);
    }
    EXPECT_TRUE(cw::Director::instance()->textures().missing().empty());
    // The two steps bracket the opening vocal: silent after 0.45 s, played once after 0.55 s, both
    // counted from the frame that open() already stepped.
    step(0.45);
    EXPECT_EQ(played("HELP HER DO HER MAKE UP.mp3"), 0);
    step(0.1);
    EXPECT_EQ(played("HELP HER DO HER MAKE UP.mp3"), 1);
}

struct RightUse {
    int tool;
    int colour;
};
// GoogleTest finds this by argument lookup and prints the case in words in place of its raw bytes.
void PrintTo(const RightUse& r, std::ostream* os) {
    *os << "tool " << r.tool << " colour " << r.colour;
}
class MakeupRight : public Makeup, public ::testing::WithParamInterface<RightUse> {};

TEST_P(MakeupRight, TheListedToolCompletesInAnyColour) {
    const auto [tool, colour] = GetParam();
    open(tool);
    step(1.0);
    openTool(tool);
    EXPECT_EQ(played("object panel pop.mp3"), 1);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(table_->swatch(c)->getPosition(), kSwatchPlaces[c]);
        EXPECT_EQ(table_->swatch(c)->getOpacity(), 255);
        EXPECT_EQ(table_->swatch(c)->pictureName(),
                  std::string(tool == 3 ? "P10_Necklace_Thumb" : "P10_Common_Thumb") + std::to_string(c) +
                      ".png");
    }
    // Away from the swatches, so the test also shows that the item is used where the finger lifts
    // and need not return to its swatch.
    const Vec2 release(300, 300);
    useColour(colour, release);
    // Blush and eye shadow share the brush; lipstick and necklace have sprites of their own. The
    // picture number is the colour, so tool 2 with colour 1 expects "Character_MoveLipstick1.png".
    cw::Sprite* item = tool <= 1 ? table_->brush() : tool == 2 ? table_->lipstick() : table_->necklace();
    const char* pictures[4] = {"Character_MoveBrush%d.png", "Character_MoveBrush%d.png",
                               "Character_MoveLipstick%d.png", "Character_Necklace%d.png"};
    char expected[64];
    std::snprintf(expected, sizeof expected, pictures[tool], colour);
    EXPECT_EQ(item->pictureName(), expected);
    EXPECT_FALSE(table_->isTouchEnabled()) << "using the item";
    // Both branches end 0.05 s after the judgement. The lipstick stops on the way to catch its
    // animation: 0.25 s, then 1.0 - 0.2 = 0.8 s, makes 1.05 s. The checks that follow count on
    // this common starting point.
    if (tool == 2) {
        step(0.25);
        ASSERT_NE(table_->cat()->getCurrent(1), nullptr);
        EXPECT_EQ(table_->cat()->getCurrent(1)->animationName, std::string(kColours[colour].lipstick));
        step(judgeAfter(tool) - 0.2);
    } else {
        step(judgeAfter(tool) + 0.05);
    }
    // The colour shows on the cat.
    if (tool == 0) {
        EXPECT_EQ(slotAlpha(blushSlot(0, colour)), 1.0f);
        EXPECT_EQ(slotAlpha(blushSlot(1, colour)), 1.0f);
    } else if (tool == 1) {
        EXPECT_EQ(slotAlpha(eyeShadowSlot(0, colour)), 1.0f);
        EXPECT_EQ(slotAlpha(eyeShadowSlot(1, colour)), 1.0f);
    } else if (tool == 3) {
        EXPECT_EQ(slotAlpha(necklaceSlot(colour)), 1.0f);
    }
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(played("Cat_Happy_After_Blus.mp3"), 1);
    EXPECT_TRUE(harness->soundPlayed("PARTICLE 1.mp3"));
    EXPECT_FALSE(table_->isKeypadEnabled());
    // From here the clock runs 0.25, 0.85, 1.05, 2.75 and 2.90 s after the judgement. The sign is
    // up at 0.25 while the list cell is untouched, the cell is -1 at 0.85, the cheer is heard by
    // 1.05, and the scene pops between 2.75 and 2.90. Changing one step moves every later check.
    step(0.2);
    EXPECT_FLOAT_EQ(table_->Frame.RightSigns[0]->getScale(), 0.75f);
    EXPECT_EQ(Items_To_Get[10][tool + 1], tool + 1);
    step(0.6);
    EXPECT_EQ(Items_To_Get[10][tool + 1], -1);
    EXPECT_EQ(Items_To_Get[1][4], 4);
    EXPECT_EQ(playedRange(1, 11), 0) << "the cheer comes 1.0 s after the judgement";
    step(0.2);
    EXPECT_EQ(playedRange(1, 11), 1) << "one cheering vocal";
    EXPECT_EQ(playedRange(12, 14), 0);
    step(1.7);
    EXPECT_FALSE(popped());
    step(0.15);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 10);
    EXPECT_TRUE(cw::Director::instance()->audio().missing().empty());
    EXPECT_TRUE(cw::Director::instance()->textures().missing().empty());
}

// The first four cases take each tool once; the last two repeat blush and lipstick in another
// colour, to show that the colour does not decide the judgement.
INSTANTIATE_TEST_SUITE_P(Uses, MakeupRight,
                         ::testing::Values(RightUse{0, 0}, RightUse{1, 1}, RightUse{2, 2}, RightUse{3, 3},
                                           RightUse{0, 3}, RightUse{2, 1}));

TEST_F(Makeup, AnyOtherToolIsWrongAndTheMakeupGoes) {
    open(2);
    step(1.0);
    openTool(0);
    useColour(1);
    // A brush is judged after 1.1 s, so this stops 0.05 s later. The steps below reach 0.40, 0.60,
    // 1.10 and 1.60 s after the judgement: swatches folded, touch back on, vocal heard, makeup
    // gone.
    step(1.15);
    EXPECT_EQ(slotAlpha(blushSlot(0, 1)), 1.0f);
    EXPECT_EQ(played("Cat_Happy.mp3"), 1);
    // Cleared at once, which lets the same tool be opened again at the end of the test.
    EXPECT_EQ(table_->Open_Tool, -1);
    EXPECT_EQ(table_->wrongIcon()->getPosition(), Vec2(764, 549));
    EXPECT_FALSE(table_->isTouchEnabled());
    step(0.35);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(table_->swatch(c)->getScale(), 0.0f);
        EXPECT_EQ(table_->swatch(c)->getOpacity(), 254);
        EXPECT_EQ(table_->swatch(c)->getPosition(), kToolPlaces[0]);
    }
    EXPECT_GT(table_->wrongIcon()->getScale(), 0.7f);
    step(0.2);
    EXPECT_TRUE(table_->isTouchEnabled());
    step(0.5);
    EXPECT_EQ(playedRange(12, 14), 1) << "one try-again vocal 1.0 s after the judgement";
    EXPECT_EQ(playedRange(1, 11), 0);
    EXPECT_EQ(slotAlpha(blushSlot(1, 1)), 1.0f) << "still on the cat before 1.5 s";
    step(0.5);
    for (const std::string& slot : AllSlots())
        EXPECT_EQ(slotAlpha(slot), 0.0f) << slot;
    EXPECT_EQ(table_->wrongIcon()->getScale(), 0.0f);
    EXPECT_EQ(Items_To_Get[10][3], 3);
    EXPECT_FALSE(popped());

    // The same tool fans its swatches out again.
    openTool(0);
    EXPECT_EQ(played("object panel pop.mp3"), 2);
    EXPECT_EQ(table_->swatch(2)->getOpacity(), 255);
}

TEST_F(Makeup, ASecondTapOnTheOpenToolOnlyPulsesIt) {
    open(1);
    step(1.0);
    openTool(1);
    // Opening the tool may already have played the tap sound, so the second tap is measured
    // against this count and not against zero.
    const int taps = played("tap.mp3");
    harness->tap(toolAt(1));
    EXPECT_EQ(played("tap.mp3"), taps + 1);
    EXPECT_EQ(played("object panel pop.mp3"), 1);
    step(0.2);
    EXPECT_GT(table_->tool(1)->getScale(), 1.05f);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(table_->swatch(c)->getPosition(), kSwatchPlaces[c]);
        EXPECT_EQ(table_->swatch(c)->getOpacity(), 255);
    }
}

TEST_F(Makeup, ASwatchCannotBeTakenWhileItFliesOutOrFadesIn) {
    open(0);
    step(1.0);
    harness->tap(toolAt(0));
    const double fanned = harness->time();
    // Flying out (0.3 s), then fading in (0.5 s).
    for (double at : {0.15, 0.5}) {
        SCOPED_TRACE(at);
        // Steps to a time measured from the tap, so time used by the first press does not push the
        // second check later. The last check, at 0.82 s, is just past the 0.3 + 0.5 s in which the
        // swatch must refuse a press.
        step(fanned + at - harness->time());
        harness->down(table_->swatch(0)->getPosition());
        harness->up(table_->swatch(0)->getPosition());
        EXPECT_FALSE(table_->brush()->isVisible());
        EXPECT_EQ(table_->Chosen_Colour, -1);
    }
    step(fanned + 0.82 - harness->time());
    harness->down(swatchAt(0));
    EXPECT_TRUE(table_->brush()->isVisible());
    EXPECT_EQ(table_->Chosen_Colour, 0);
}

TEST_F(Makeup, TheCarriedItemFollowsTheFingerAndIsUsedWhereverItIsLifted) {
    open(3);
    step(1.0);
    openTool(3);
    harness->down(swatchAt(2));
    harness->stepFrames(1);
    EXPECT_TRUE(table_->necklace()->isVisible());
    EXPECT_EQ(table_->necklace()->getPosition(), swatchAt(2));
    // The item rides 50 above the finger once it moves: a finger at y 650 puts the necklace at y
    // 700. On the press it still sits exactly on the swatch.
    harness->move({120, 650});
    EXPECT_EQ(table_->necklace()->getPosition(), Vec2(120, 700));
    harness->up({120, 650});
    EXPECT_FALSE(table_->isTouchEnabled());
    step(0.25);
    EXPECT_EQ(slotAlpha(necklaceSlot(2)), 1.0f);
    EXPECT_FALSE(table_->necklace()->isVisible());
}

TEST_F(Makeup, TheVocalAndTheItemNameShareTheBackgroundTimer) {
    open(0);
    step(1.0);
    const Vec2 entry = cw::testing::Harness::worldCenter(table_->Frame.Entries[0].get());
    // A name, then a wrong necklace whose try-again vocal falls 2.35 s later: dropped.
    harness->tap(entry);
    EXPECT_EQ(played("BLUSH .mp3"), 1);
    openTool(3);
    useColour(0);
    // The necklace is judged 0.4 s after the lift and its vocal is due 1.0 s after that; the
    // remaining 0.05 s makes sure the moment has passed.
    step(0.4 + 1.05);
    EXPECT_EQ(playedRange(12, 14), 0) << "dropped within 2.5 s of the name";
    // A wrong use's vocal, then a tap on the entry within 1.5 s: no name.
    step(1.0);
    openTool(3);
    useColour(1);
    step(0.4 + 1.05);
    EXPECT_EQ(playedRange(12, 14), 1);
    // The vocal came about 0.05 s ago, so this tap is refused. The 1.5 s step below carries the
    // clock past the limit and the name is spoken again.
    harness->tap(entry);
    EXPECT_EQ(played("BLUSH .mp3"), 1);
    step(1.5);
    harness->tap(entry);
    EXPECT_EQ(played("BLUSH .mp3"), 2);
}

TEST_F(Makeup, ARowWithoutAnItemHintsNothingAndEveryUseIsWrong) {
    open(-1, {{1, 4}, {2, 3}});
    EXPECT_EQ(table_->Total_Item, 0);
    EXPECT_EQ(table_->WhichPanel1, -1);
    float largest = 0;
    // Looks at each of 360 frames and keeps the largest scale, because a pulse that rises and
    // falls between two samples would otherwise go unseen.
    for (int f = 0; f < 60 * 6; ++f) {
        harness->stepFrames(1);
        for (int t = 0; t < 4; ++t)
            largest = std::max(largest, table_->tool(t)->getScale());
    }
    EXPECT_FLOAT_EQ(largest, 1.0f) << "no hint pulse";
    openTool(2);
    useColour(0);
    step(1.05);
    EXPECT_EQ(played("Cat_Happy.mp3"), 1);
    EXPECT_FALSE(table_->isKeypadEnabled() && popped());
    // This ends 3.05 s after the judgement, longer than the 2.90 s in which a right use has popped
    // the scene.
    step(3.0);
    EXPECT_FALSE(popped());
}

TEST_F(Makeup, TheListedToolPulsesUntilItIsUsed) {
    open(2);
    float largest = 0;
    for (int f = 0; f < 60 * 3; ++f) {
        harness->stepFrames(1);
        largest = std::max(largest, table_->tool(2)->getScale());
        EXPECT_FLOAT_EQ(table_->tool(0)->getScale(), 1.0f);
    }
    // The other tool is checked at scale 1.0 in each frame, so the pulse has to belong to the
    // listed tool alone.
    EXPECT_FLOAT_EQ(largest, 1.1f);
}

TEST_F(Makeup, EntryTapsAndUpPressesAreSilentAndDownPlaysTheTap) {
    open(1, {{1, 2}, {2, 5}, {3, 1}, {8, 2}});
    Commodity_Item[1] = 2;
    step(1.0);
    auto at = [](cw::Node* n) { return cw::testing::Harness::worldCenter(n); };
    // Compares the length of the whole sound log, so a sound of whatever name would be noticed.
    const size_t before = harness->sounds().size();
    harness->tap(at(table_->Frame.Entries[1].get()));
    EXPECT_EQ(harness->sounds().size(), before) << "another entry: nothing";
    step(2.0); // the entry vocal's background timer is not running; the name timer is free
    harness->tap(at(table_->Frame.Entries[0].get()));
    EXPECT_EQ(played("tap.mp3"), 0);
    EXPECT_EQ(played("EYE SHADOW .mp3"), 1);
    step(0.5);
    harness->tap(at(table_->Frame.DownButton.get()));
    EXPECT_EQ(played("tap.mp3"), 1);
    // Five entries are listed, the table's own and four others. The counter is expected at 5 after
    // paging down and back at 3 after paging up.
    EXPECT_EQ(table_->Frame.Scroll_Counter, 5);
    step(1.1);
    harness->tap(at(table_->Frame.UpButton.get()));
    EXPECT_EQ(played("tap.mp3"), 1);
    EXPECT_EQ(table_->Frame.Scroll_Counter, 3);
    step(0.6);
    EXPECT_EQ(table_->Frame.RightSigns[0]->getLocalZOrder(), 35) << "the sign keeps its z while paging";
}

// A right use while the panel shows its second page sends the panel back to the first page; the page
// change would switch the panel menu on again 1.0 s later, but it stays off until the scene pops, so a
// press on the panel during completion changes nothing.
TEST_F(Makeup, ThePanelStaysOffThroughCompletionAfterGoingBackToTheFirstPage) {
    open(0, {{1, 2}, {2, 5}, {3, 1}, {8, 2}, {5, 3}}); // six entries
    step(1.0);
    auto at = [](cw::Node* n) { return cw::testing::Harness::worldCenter(n); };
    harness->tap(at(table_->Frame.DownButton.get()));
    ASSERT_EQ(table_->Frame.Scroll_Counter, 6);
    step(1.1);
    openTool(0);
    useColour(2, {300, 300});
    step(judgeAfter(0) + 0.05);
    ASSERT_EQ(played("Cat_Happy_After_Blus.mp3"), 1) << "judged right";
    EXPECT_EQ(table_->Frame.Scroll_Counter, 3) << "back on the first page";
    bool menuOn = false;
    for (int f = 0; f < 60 * 3; ++f) {
        harness->stepFrames(1);
        // Leaves before table_ is used again, since the table may be gone once its scene has
        // popped.
        if (popped()) break;
        // Collected over the frames, so even a single frame with the menu on fails the test.
        menuOn |= table_->Frame.PanelMenu->isEnabled();
        if (f == 70) { // 1.2 s after the judgement, past the page change's switch-on
            const int taps = played("tap.mp3");
            harness->tap(at(table_->Frame.DownButton.get()));
            EXPECT_EQ(table_->Frame.Scroll_Counter, 3);
            EXPECT_EQ(played("tap.mp3"), taps);
        }
    }
    EXPECT_FALSE(menuOn) << "the panel menu came on during completion";
    EXPECT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 10);
}

TEST_F(Makeup, BackKeyAfterThreeSecondsLeavesWithTwenty) {
    open(0);
    step(2.0);
    harness->back();
    EXPECT_FALSE(popped());
    // Makes 3.1 s in all, just past the 3.0 s at which the key comes on; the first press at 2.0 s
    // has to be ignored.
    step(1.1);
    harness->back();
    harness->stepFrames(1);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 20);
    EXPECT_EQ(Items_To_Get[10][1], 1);
}

// A right use before the back key has come on (it can be judged 2 s after the scene starts): the
// pending switch-on must not bring the key back before the row is written, or it would report 20.
TEST_F(Makeup, ARightUseInTheFirstThreeSecondsKeepsTheBackKeyOff) {
    open(3);
    // Judged right at about 2.9 s: the key would come on at 3.0 s, before Level_Complete writes the
    // row at about 3.7 s.
    step(1.6);
    openTool(3);
    useColour(0);
    // Steps to 3.1 s on the harness clock, however many frames the gestures took. This falls
    // between the key's switch-on time and the writing of the row, and the two asserts confirm
    // that the test really stands in that gap.
    step(3.1 - harness->time());
    ASSERT_GT(table_->Frame.RightSigns[0]->getScale(), 0.0f) << "judged right before 3.0 s";
    ASSERT_EQ(Items_To_Get[10][4], 4) << "the row is not written yet";
    EXPECT_FALSE(table_->isKeypadEnabled());
    harness->back();
    harness->stepFrames(1);
    EXPECT_FALSE(popped());
    step(2.8);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 10);
    EXPECT_EQ(Items_To_Get[10][4], -1);
}

// The idle cycle fires every second; the cat's track keeps a short queue however long the child waits.
TEST_F(Makeup, TheCatsIdleQueueStaysShort) {
    open(0);
    size_t longest = 0;
    for (int f = 0; f < 60 * 40; ++f) {
        harness->stepFrames(1);
        size_t queued = 0;
        // Counts the entries waiting behind the current one on track 1. If each one-second cycle
        // added an entry faster than they played out, 40 s would build a long chain; the limit is
        // 3. The lower limit of 1 keeps the test from passing with no queue at all.
        for (cw::TrackEntry* e = table_->cat()->getCurrent(1); e && e->next; e = e->next)
            ++queued;
        longest = std::max(longest, queued);
    }
    EXPECT_GE(longest, 1u) << "the cycle queues animations";
    EXPECT_LE(longest, 3u);
}

// A toddler's random taps, drags and back presses: the table keeps its state in range, and a visit
// that ends reports what it did.
TEST_F(Makeup, RandomTouchesKeepTheTableSound) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        open(int(seed % 4));
        autoplay::Toddler toddler(seed * 11);
        // Kept for comparison: once findByClass no longer returns this address the table has left,
        // and its fields must not be read. That is why the check is repeated after the frame is
        // stepped.
        Phase_10* table = table_;
        for (int f = 0; f < 60 * 60 && !popped(); ++f) {
            if (harness->findByClass("Phase_10") != table) break; // the home button left
            toddler.frame(harness->director());
            harness->stepFrames(1);
            if (harness->findByClass("Phase_10") != table) break;
            ASSERT_GE(table->Chosen_Colour, -1);
            ASSERT_LE(table->Chosen_Colour, 3);
            ASSERT_GE(table->Open_Tool, -1);
            ASSERT_LE(table->Open_Tool, 3);
        }
        if (popped()) {
            const int cell = Items_To_Get[10][seed % 4 + 1];
            EXPECT_TRUE(isBackToLevel == 10 || isBackToLevel == 20) << isBackToLevel;
            // Ties the two results together: the listed cell is written as -1 exactly when the
            // table reports 10, and a visit ended by the back key reports 20 with the cell
            // untouched.
            EXPECT_EQ(cell == -1, isBackToLevel == 10);
        }
        close();
    }
}

class MakeupAutoplay : public Makeup, public ::testing::WithParamInterface<int> {};

TEST_P(MakeupAutoplay, PlayerMakesUpTheCatWithTheListedTool) {
    open(GetParam(), {{1, 4}, {2, 6}});
    // Stops as soon as the table pops, or after 30 s. Cat_Happy.mp3 is the sound the wrong-tool
    // tests expect, so a count of zero below means that no wrong tool was tried on the way.
    cwtest::PlayUntil(*harness, 30, [&] { return popped(); });
    ASSERT_TRUE(popped()) << "the player did not finish the table in 30 s";
    EXPECT_EQ(isBackToLevel, 10);
    EXPECT_EQ(Items_To_Get[10][GetParam() + 1], -1);
    EXPECT_EQ(played("Cat_Happy.mp3"), 0) << "the player used a wrong tool";
}

INSTANTIATE_TEST_SUITE_P(Tools, MakeupAutoplay, ::testing::Values(0, 1, 2, 3));

} // namespace
