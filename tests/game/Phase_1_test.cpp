// The snacks department, headless: selecting bins, scooping, pouring by drag, tap and lift, the three
// containers' results, the hint, completion and the return to the hub's scene.

#include "GameGlobals.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "Phase_1.h"

#include "cw/director/Director.h"
#include "cw/testing/Harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using cw::Vec2;

namespace {

// Pours that fill the container of bin 0..5 (jars and the box three, the packet one), and where each
// container's back part rests.
constexpr int kPoursToFill[6] = {3, 1, 3, 3, 3, 3};
const Vec2 kBackRest[6] = {{415, 76}, {425, 74}, {415, 76}, {410, 106}, {415, 76}, {415, 76}};
const Vec2 kFrontRest[6] = {{415, 76}, {425, 74}, {415, 76}, {511, 15}, {415, 76}, {415, 76}};
// Shelf pieces per bin (the hint pulses the last one).
constexpr int kShelfPieces = 15;

class Snacks : public ::testing::Test {
  protected:
    void SetUp() override { ResetGameGlobals(); }

    // Lists the row-1 cells (value = column, or -1 for one got earlier) plus `others` items of other
    // departments, and pushes the department on top of a plain scene, as the hub does.
    void open(const std::vector<std::pair<int, int>>& cells, int others = 1, uint64_t seed = 3) {
        for (auto [column, value] : cells)
            Items_To_Get[1][column] = value;
        const std::pair<int, int> elsewhere[] = {{2, 7}, {2, 9}, {3, 1}, {4, 2}};
        for (int i = 0; i < others; ++i)
            Items_To_Get[elsewhere[i].first][elsewhere[i].second] = elsewhere[i].second;
        Total_Scroll_Item = int(cells.size()) + others;
        cw::testing::HarnessOptions options;
        options.seed = seed;
        harness = std::make_unique<cw::testing::Harness>(options);
        base = cw::Scene::create();
        harness->run(base);
        harness->stepFrames(1);
        harness->director().pushScene(Phase_1::scene());
        harness->stepFrames(1);
        snacks = dynamic_cast<Phase_1*>(harness->findByClass("Phase_1"));
        ASSERT_NE(snacks, nullptr);
    }

    void step(double seconds) { harness->stepSeconds(seconds); }
    Vec2 centre(cw::Node* n) const { return cw::testing::Harness::worldCenter(n); }

    // Waits until touch is on and the selected scoop is at rest (at most 8 s).
    void settle() {
        for (int f = 0; f < 480; ++f) {
            cw::Sprite* scoop =
                snacks->Selected_Snack >= 0 ? snacks->Shovel[snacks->Selected_Snack] : nullptr;
            if (snacks->isTouchEnabled() && (!scoop || scoop->getNumberOfRunningActions() == 0)) return;
            harness->stepFrames(1);
        }
        FAIL() << "the department never came to rest";
    }

    void selectBin(int bin) {
        settle();
        harness->tap(centre(snacks->Bin_Panel[bin]));
        settle();
        ASSERT_EQ(snacks->Selected_Snack, bin);
        ASSERT_TRUE(snacks->Scoop_Loaded);
    }

    // Drags the loaded scoop onto its container and lets go.
    void dragToContainer() {
        settle();
        const int bin = snacks->Selected_Snack;
        cw::Sprite* container = snacks->Container_Back[bin];
        const Vec2 target =
            centre(container) + Vec2(100, -70); // the scoop hangs left of and above the finger
        harness->drag(centre(snacks->Shovel[bin]), target, 8);
        harness->stepFrames(1);
    }

    // Fills the scoop again by tapping it, then pours by tapping the container.
    void refillAndTapContainer() {
        settle();
        const int bin = snacks->Selected_Snack;
        if (!snacks->Scoop_Loaded) {
            harness->tap(centre(snacks->Shovel[bin]));
            settle();
        }
        harness->tap(centre(snacks->Container_Back[bin]));
    }

    // Pours until the selected container is full (three pours for a jar or the box, one for the packet).
    void fillSelected() {
        const int pours = kPoursToFill[snacks->Selected_Snack];
        for (int i = 0; i < pours; ++i)
            refillAndTapContainer();
    }

    size_t soundsNamed(const std::string& file) const {
        size_t n = 0;
        for (const auto& s : harness->sounds())
            if (s.file == file) ++n;
        return n;
    }

    bool stillOpen() const { return harness->director().sceneStack().size() == 2; }

    std::unique_ptr<cw::testing::Harness> harness;
    cw::RefPtr<cw::Scene> base;
    Phase_1* snacks = nullptr;
};

TEST_F(Snacks, BuildReadsTheRowIntoSlotsAndPlaysTheEntryVocal) {
    open({{2, 2}, {5, 5}});
    EXPECT_EQ(snacks->Frame.Total_Item, 2);
    EXPECT_EQ(snacks->Wanted_Slot[0], 2);
    EXPECT_EQ(snacks->Wanted_Slot[1], 5);
    EXPECT_EQ(snacks->Wanted_Slot[2], -1);
    EXPECT_TRUE(snacks->isTouchEnabled());
    EXPECT_FALSE(snacks->isKeypadEnabled());
    step(0.6);
    EXPECT_TRUE(harness->soundPlayed("HELP THEM PICK SOME SNACKS THEY WANT.mp3"));
    bool screen = false;
    for (const auto& call : harness->hostCalls())
        if (call.call == "sendScreen" && call.arg == "Cartwhistle_Phase_1") screen = true;
    EXPECT_TRUE(screen);
    // the six bins' hit panels
    const Vec2 panels[6] = {{330, 361}, {576, 359}, {827, 359}, {307, 232}, {577, 225}, {859, 231}};
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(snacks->Bin_Panel[b]->getPosition(), panels[b]) << b;
    // the side panel starts at full size and every picture the scene loads exists
    EXPECT_EQ(snacks->Frame.ScrollLayer->getScale(), 1.0f);
    EXPECT_TRUE(cw::Director::instance()->textures().missing().empty());
}

TEST_F(Snacks, WantedPacketFliesIntoTheListAndTheDepartmentReturnsCompleted) {
    open({{2, 2}});
    selectBin(1);
    EXPECT_EQ(snacks->Container_Back[1]->getPosition(), kBackRest[1]);
    dragToContainer();
    // the packet is full after one pour: the cell is got at once
    EXPECT_EQ(Items_To_Get[1][2], -1);
    EXPECT_EQ(snacks->Wanted_Slot[0], -1);
    EXPECT_FALSE(snacks->isTouchEnabled());
    step(3.6);
    EXPECT_TRUE(snacks->Frame.RightSigns[0]->isVisible());
    EXPECT_TRUE(harness->soundPlayed("object entry.mp3"));
    EXPECT_EQ(snacks->Particles->point(), Vec2(66, 407)); // entry slot 0
    EXPECT_TRUE(stillOpen());
    step(1.6); // Check_View_Done at 4.0 s, Navigate 1.0 s later
    EXPECT_FALSE(stillOpen());
    EXPECT_EQ(isBackToLevel, 1);
}

TEST_F(Snacks, JarTakesThreePoursBeforeItIsJudged) {
    open({{1, 1}, {4, 4}});
    selectBin(0);
    refillAndTapContainer();
    EXPECT_EQ(snacks->Fill_Count[0], 1);
    refillAndTapContainer();
    EXPECT_EQ(snacks->Fill_Count[0], 2);
    EXPECT_EQ(Items_To_Get[1][1], 1);
    refillAndTapContainer();
    EXPECT_EQ(snacks->Fill_Count[0], 0);
    EXPECT_EQ(Items_To_Get[1][1], -1);
    EXPECT_EQ(Items_To_Get[1][4], 4);
    step(2.0);
    EXPECT_TRUE(harness->soundPlayed("jar lid close.mp3"));
    step(4.0);
    EXPECT_TRUE(stillOpen()); // the box is still wanted
    EXPECT_EQ(snacks->Container_Back[0]->getPosition(), kBackRest[0]);
    EXPECT_EQ(snacks->Container_Back[0]->getScale(), 1.0f);
}

// What a full container does, by container and by whether the snack is listed: every time counts
// from the pour that filled it. -1 means "does not happen".
struct ResultCase {
    const char* name;
    int bin;
    bool wanted;
    double closing;    // jar: the lid starts towards the jar; box: the lid starts its hop; packet: frames
    double lidSound;   // "jar lid close.mp3" or "container lid close.mp3"
    double flight;     // wanted: the container takes z 31 and jumps to its entry
    double shake;      // not wanted: the first shake
    double piecesHide; // the container's pieces hide
    double touchOn;    // touch comes back
    double menuOn;     // the panel menu comes back (-1: it is never switched off)
    double wrongIcon, wrongSound, highlight;
};
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}
class SnacksResult : public Snacks, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(SnacksResult, FullContainerFollowsItsTimetable) {
    const ResultCase c = GetParam();
    const int snack = c.bin + 1;
    // Another snack stays listed so that the department does not complete.
    const int other = snack == 6 ? 5 : 6;
    if (c.wanted)
        open({{snack, snack}, {other, other}});
    else
        open({{other, other}});
    selectBin(c.bin);
    for (int pour = 1; pour < kPoursToFill[c.bin]; ++pour)
        refillAndTapContainer();
    settle();
    if (!snacks->Scoop_Loaded) {
        harness->tap(centre(snacks->Shovel[c.bin]));
        settle();
    }
    const size_t soundsBefore = harness->sounds().size();
    cw::Sprite* back = snacks->Container_Back[c.bin];
    cw::Sprite* front = snacks->Container_Front[c.bin];
    const Vec2 rest = back->getPosition();
    const Vec2 frontStart = front->getPosition();
    harness->tap(centre(back)); // the pour that fills it
    const double full = harness->time() - 1.0 / 60;
    ASSERT_EQ(snacks->Fill_Count[c.bin], 0) << "full";
    EXPECT_EQ(Items_To_Get[1][snack], c.wanted ? -1 : 0);
    if (std::string(c.name).rfind("Jar", 0) == 0) {
        EXPECT_EQ(snacks->Jar_Lid->getPosition(), rest + Vec2(-600, 100)) << "the lid waits left of the jar";
    }

    // First time (from full) each observed thing happens.
    double closing = -1, flight = -1, shake = -1, piecesHide = -1, touchOn = -1, menuOn = -1, wrongIcon = -1,
           highlight = -1;
    const bool menuWasOff = !snacks->Frame.PanelMenu->isEnabled();
    const int otherEntry = c.wanted ? 1 : 0;
    const Vec2 lidStart = snacks->Jar_Lid->getPosition();
    while (harness->time() - full < 5.3) {
        harness->stepFrames(1);
        const double t = harness->time() - full;
        auto first = [t](double& at, bool now) {
            if (at < 0 && now) at = t;
        };
        if (c.bin == 1)
            first(closing, back->pictureName() == "Ph1_Packet_Part_3_1.png");
        else if (c.bin == 3)
            first(closing, front->getPosition() != frontStart);
        else
            first(closing, snacks->Jar_Lid->getPosition() != lidStart);
        first(flight, back->getLocalZOrder() == 31);
        first(shake, back->getRotation() != 0);
        if (t > 1.2)
            first(piecesHide,
                  !snacks->Container_Piece[c.bin][0] || !snacks->Container_Piece[c.bin][0]->isVisible());
        first(touchOn, snacks->isTouchEnabled());
        if (menuWasOff) first(menuOn, snacks->Frame.PanelMenu->isEnabled());
        first(wrongIcon, snacks->Wrong_Icon->isVisible());
        first(highlight, snacks->Frame.Entries[size_t(otherEntry)]->getScale() > 0.76f);
    }
    auto soundAt = [&](const std::string& file) {
        for (size_t k = soundsBefore; k < harness->sounds().size(); ++k)
            if (harness->sounds()[k].file == file) return harness->sounds()[k].time - full;
        return -1.0;
    };
    const double frame = 1.0 / 60 + 1e-3;
    EXPECT_NEAR(closing, c.closing, frame) << "closing";
    const char* lidFile = c.bin == 3 ? "container lid close.mp3" : "jar lid close.mp3";
    EXPECT_NEAR(soundAt(lidFile), c.lidSound, frame) << "lid sound";
    EXPECT_NEAR(flight, c.flight, frame) << "flight";
    EXPECT_NEAR(shake, c.shake, frame) << "shake";
    if (c.bin != 1) {
        EXPECT_NEAR(piecesHide, c.piecesHide, frame) << "pieces";
    }
    EXPECT_NEAR(touchOn, c.touchOn, frame) << "touch";
    EXPECT_NEAR(menuOn, c.menuOn, frame) << "panel menu";
    EXPECT_NEAR(wrongIcon, c.wrongIcon, frame) << "wrong icon";
    EXPECT_NEAR(soundAt("wrong tap.mp3"), c.wrongSound, frame) << "wrong sound";
    if (c.highlight >= 0) {
        EXPECT_NEAR(highlight, c.highlight, frame) << "panel reminder";
    }
    if (c.wanted) {
        EXPECT_NEAR(soundAt("object entry.mp3"), 2.6, frame);
        EXPECT_TRUE(snacks->Frame.RightSigns[0]->isVisible());
        EXPECT_EQ(snacks->Frame.Thumbnails[0]->getColor(), (cw::Color3B{100, 100, 100}));
    } else {
        EXPECT_EQ(soundAt("object entry.mp3"), -1.0);
    }
    // In the end the container stands empty at its rest point again.
    EXPECT_EQ(back->getPosition(), kBackRest[c.bin]);
    EXPECT_EQ(front->getPosition(), kFrontRest[c.bin]);
    EXPECT_FLOAT_EQ(back->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(back->getRotation(), 0.0f);
    if (c.bin == 1) {
        EXPECT_EQ(back->pictureName(), "Ph1_Packet_Part_1.png");
        EXPECT_EQ(front->pictureName(), "Ph1_Packet_Part_2.png");
    }
}

// Jar bin 0, packet bin 1, box bin 3. A refused jar keeps touch off until it is back (5.0 s), like
// the other containers, so that no second container can rise while it is still on screen.
INSTANTIATE_TEST_SUITE_P(
    Containers, SnacksResult,
    ::testing::Values(ResultCase{"JarWanted", 0, true, 1.2, 1.9, 2.3, -1, 3.3, 4.0, 4.0, -1, -1, -1},
                      ResultCase{"JarRefused", 0, false, 1.2, 1.9, -1, 2.1, 4.1, 5.0, -1, 2.9, 3.0, 3.1},
                      ResultCase{"BoxWanted", 3, true, 1.2, 1.5, 1.7, -1, 3.3, 5.0, -1, -1, -1, -1},
                      ResultCase{"BoxRefused", 3, false, 1.2, 1.5, -1, 1.7, 3.6, 5.0, -1, 2.5, 2.6, 3.0},
                      ResultCase{"PacketWanted", 1, true, 1.5, -1, 2.1, -1, -1, 5.0, 4.0, -1, -1, -1},
                      ResultCase{"PacketRefused", 1, false, 1.5, -1, -1, 2.1, -1, 5.0, -1, 2.5, 2.6, 3.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Lifting the finger on the scoop without moving it pours only for the box (snack 4) and the fifth jar.
struct LiftCase {
    int bin;
    bool pours;
};
class SnacksLift : public Snacks, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(SnacksLift, LiftWithoutMoving) {
    const LiftCase c = GetParam();
    open({{2, 2}});
    selectBin(c.bin);
    const Vec2 on = centre(snacks->Shovel[c.bin]);
    harness->down(on);
    harness->stepFrames(1);
    EXPECT_TRUE(snacks->Is_Dragging);
    harness->up(on);
    harness->stepFrames(1);
    EXPECT_FALSE(snacks->Is_Dragging);
    EXPECT_EQ(snacks->Fill_Count[c.bin], c.pours ? 1 : 0);
    EXPECT_EQ(snacks->Scoop_Loaded, !c.pours);
}

INSTANTIATE_TEST_SUITE_P(Bins, SnacksLift,
                         ::testing::Values(LiftCase{3, true}, LiftCase{4, true}, LiftCase{0, false},
                                           LiftCase{5, false}));

TEST_F(Snacks, ReleaseAwayFromTheContainerSendsTheScoopBack) {
    open({{2, 2}});
    selectBin(5);
    cw::Sprite* scoop = snacks->Shovel[5];
    const Vec2 home = scoop->getPosition();
    harness->drag(centre(scoop), {900, 650}, 6);
    EXPECT_EQ(scoop->getLocalZOrder(), 50);
    step(0.7);
    EXPECT_EQ(scoop->getPosition(), home);
    EXPECT_EQ(scoop->getLocalZOrder(), 4);
    EXPECT_TRUE(snacks->Scoop_Loaded);
    EXPECT_EQ(snacks->Fill_Count[5], 0);
}

TEST_F(Snacks, WantedSnackFilledTwiceGoesTheWrongWay) {
    open({{2, 2}, {5, 5}});
    selectBin(1);
    dragToContainer();
    ASSERT_EQ(Items_To_Get[1][2], -1);
    step(5.5);
    const size_t wrongBefore = soundsNamed("wrong tap.mp3");
    selectBin(0); // switch away and back to bring the packet up again
    selectBin(1);
    dragToContainer();
    step(2.4);
    EXPECT_TRUE(snacks->Wrong_Icon->getNumberOfRunningActions() > 0);
    step(0.5);
    EXPECT_EQ(soundsNamed("wrong tap.mp3"), wrongBefore + 1);
    step(2.5);
    EXPECT_EQ(Items_To_Get[1][2], -1);
    EXPECT_EQ(Items_To_Get[1][5], 5);
    EXPECT_EQ(snacks->Wanted_Slot[1], 5);
    EXPECT_TRUE(stillOpen());
    // the packet came back empty
    EXPECT_EQ(snacks->Container_Back[1]->getPosition(), kBackRest[1]);
    EXPECT_EQ(snacks->Container_Back[1]->pictureName(), "Ph1_Packet_Part_1.png");
}

TEST_F(Snacks, SwitchingBinsKeepsTheJarsFillCount) {
    open({{1, 1}, {4, 4}});
    selectBin(0);
    refillAndTapContainer();
    refillAndTapContainer();
    ASSERT_EQ(snacks->Fill_Count[0], 2);
    selectBin(2);
    EXPECT_EQ(snacks->Container_Back[0]->getPosition(), Vec2(415, 76 - 400));
    selectBin(0);
    EXPECT_EQ(snacks->Fill_Count[0], 2);
    refillAndTapContainer(); // one more pour fills it
    EXPECT_EQ(Items_To_Get[1][1], -1);
}

TEST_F(Snacks, HintSkipsADoneSlot) {
    open({{2, 2}, {5, 5}});
    selectBin(1);
    dragToContainer();
    ASSERT_EQ(snacks->Wanted_Slot[0], -1);
    step(6.0);
    cw::Sprite* doneBin = snacks->Shelf_Piece[1][kShelfPieces - 1];
    cw::Sprite* wantedBin = snacks->Shelf_Piece[4][kShelfPieces - 1];
    int wantedPulses = 0;
    for (int i = 0; i < 24; ++i) {
        snacks->Hint_Mode = 1;
        snacks->Show_Hint();
        EXPECT_EQ(doneBin->getNumberOfRunningActions(), 0u);
        if (wantedBin->getNumberOfRunningActions() > 0) ++wantedPulses;
        step(0.5);
    }
    EXPECT_GT(wantedPulses, 0);
}

// The repeating hint shows the container after a bin is chosen (mode 3), the scoop after a pour
// that leaves a listed snack's jar unfilled (mode 2), and a listed bin after a pour of a snack that
// is not listed (mode 1). Only the hinted node pulses, to 1.1.
TEST_F(Snacks, HintShowsTheContainerTheScoopOrAListedBin) {
    struct Case {
        const char* name;
        int listed; // the one listed snack
        int pours;  // pours into jar 0 (snack 1) after choosing it
        int mode;
    };
    const Case cases[] = {{"chosen", 1, 0, 3}, {"poured, listed", 1, 1, 2}, {"poured, not listed", 6, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGameGlobals();
        open({{c.listed, c.listed}});
        selectBin(0);
        for (int i = 0; i < c.pours; ++i)
            refillAndTapContainer();
        EXPECT_EQ(snacks->Hint_Mode, c.mode);
        float scoop = 0, container = 0, front = 0, listedBin = 0;
        cw::Sprite* listedPiece = snacks->Shelf_Piece[c.listed - 1][kShelfPieces - 1];
        const double from = harness->time();
        while (harness->time() - from < 3.4) {
            harness->stepFrames(1);
            scoop = std::max(scoop, snacks->Shovel[0]->getScale());
            container = std::max(container, snacks->Container_Back[0]->getScale());
            front = std::max(front, snacks->Container_Front[0]->getScale());
            listedBin = std::max(listedBin, listedPiece->getScale());
        }
        const float pulse = 1.05f, still = 1.001f;
        EXPECT_EQ(scoop > pulse, c.mode == 2) << scoop;
        EXPECT_LT(scoop, c.mode == 2 ? 1.101f : still);
        EXPECT_EQ(container > pulse, c.mode == 3) << container;
        EXPECT_EQ(front > pulse, c.mode == 3) << front;
        EXPECT_LT(container, c.mode == 3 ? 1.101f : still);
        if (c.listed != 1) {
            EXPECT_GT(listedBin, 1.15f) << "the listed bin's last piece pulses to 1.2";
        }
        base.reset();
        harness.reset();
    }
}

TEST_F(Snacks, RightAnswerOnTheSecondPageReturnsThePanelToTheFirst) {
    open({{2, 2}, {5, 5}}, 3);
    ASSERT_EQ(snacks->Frame.Entries.size(), 5u);
    harness->tap(centre(snacks->Frame.DownButton));
    step(1.1);
    ASSERT_EQ(snacks->Frame.Scroll_Counter, 5);
    selectBin(1);
    dragToContainer();
    EXPECT_EQ(snacks->Frame.Scroll_Counter, 3);
    step(1.1);
    EXPECT_FLOAT_EQ(snacks->Frame.Entries[0]->getScale(), 0.75f);
    EXPECT_FLOAT_EQ(snacks->Frame.Entries[3]->getScale(), 0.0f);
    EXPECT_EQ(snacks->Frame.UpButton->getOpacity(), 150);
    step(2.5);
    EXPECT_TRUE(snacks->Frame.RightSigns[0]->isVisible());
}

// A completed department returns as completed: the back key that comes on 3.0 s after the build must
// not report 20 once the row has been written.
TEST_F(Snacks, BackKeyAfterTheLastSnackStillReturnsCompleted) {
    open({{2, 2}});
    harness->tap(centre(snacks->Bin_Panel[1]));
    settle();
    harness->tap(centre(snacks->Container_Back[1]));
    ASSERT_EQ(Items_To_Get[1][2], -1);
    ASSERT_LT(harness->time(), 3.0);
    step(3.0 - harness->time() + 0.5); // past the scheduled Enable_KeyBack
    EXPECT_FALSE(snacks->isKeypadEnabled());
    harness->back();
    harness->stepFrames(2);
    EXPECT_TRUE(stillOpen());
    step(4.0);
    EXPECT_FALSE(stillOpen());
    EXPECT_EQ(isBackToLevel, 1);
}

TEST_F(Snacks, BackKeyBetweenTheLastWriteAndTheCheck) {
    open({{2, 2}});
    step(3.2);
    EXPECT_TRUE(snacks->isKeypadEnabled());
    selectBin(1);
    harness->tap(centre(snacks->Container_Back[1]));
    ASSERT_EQ(Items_To_Get[1][2], -1);
    EXPECT_FALSE(snacks->isKeypadEnabled());
    step(1.0);
    harness->back();
    harness->stepFrames(2);
    EXPECT_TRUE(stillOpen());
    step(4.5);
    EXPECT_EQ(isBackToLevel, 1);
}

TEST_F(Snacks, BackKeyBeforeAnythingIsGotReturns20) {
    open({{2, 2}});
    step(3.1);
    harness->back();
    harness->stepFrames(2);
    EXPECT_FALSE(stillOpen());
    EXPECT_EQ(isBackToLevel, 20);
    EXPECT_EQ(Items_To_Get[1][2], 2);
}

// A snack got in an earlier visit keeps its own slot (done); the other one flies to its own entry.
TEST_F(Snacks, EntryGotEarlierKeepsItsSlot) {
    open({{2, -1}, {5, 5}});
    EXPECT_EQ(snacks->Frame.Total_Item, 2);
    EXPECT_EQ(snacks->Wanted_Slot[0], -1);
    EXPECT_EQ(snacks->Wanted_Slot[1], 5);
    EXPECT_TRUE(snacks->Frame.RightSigns[0]->isVisible());
    EXPECT_FALSE(snacks->Frame.RightSigns[1]->isVisible());
    selectBin(4);
    fillSelected();
    EXPECT_EQ(Items_To_Get[1][5], -1);
    step(3.6);
    EXPECT_TRUE(snacks->Frame.RightSigns[1]->isVisible());
    EXPECT_EQ(snacks->Particles->point(), Vec2(65, 293)); // entry slot 1
    step(1.6);
    EXPECT_FALSE(stillOpen());
    EXPECT_EQ(isBackToLevel, 1);
}

// After an unwanted jar the touch stays off until the refusal has finished, so a tap on another bin
// cannot bring up a second container while the refused one is still on screen.
TEST_F(Snacks, TouchStaysOffUntilTheRefusedJarIsBack) {
    open({{2, 2}});
    selectBin(0);
    refillAndTapContainer();
    refillAndTapContainer();
    refillAndTapContainer();
    ASSERT_EQ(snacks->Fill_Count[0], 0);
    step(2.5);
    EXPECT_FALSE(snacks->isTouchEnabled());
    harness->tap(centre(snacks->Bin_Panel[2]));
    EXPECT_EQ(snacks->Selected_Snack, 0);
    step(1.7); // 4.2 s: the jar is still rising back
    EXPECT_FALSE(snacks->isTouchEnabled());
    step(0.9);
    EXPECT_TRUE(snacks->isTouchEnabled());
    EXPECT_EQ(snacks->Container_Back[0]->getPosition(), kBackRest[0]);
    EXPECT_EQ(Items_To_Get[1][2], 2);
    EXPECT_TRUE(harness->soundPlayed("wrong tap.mp3"));
}

TEST_F(Snacks, HomeButtonReplacesTheStackWithANewHub) {
    open({{2, 2}});
    isBackToLevel = 7;
    selectBin(1);
    harness->tap(centre(snacks->Frame.HomeButton));
    EXPECT_TRUE(harness->soundPlayed("Other button.mp3"));
    EXPECT_FALSE(snacks->isTouchEnabled());
    step(1.7);
    ASSERT_EQ(harness->director().sceneStack().size(), 1u);
    EXPECT_NE(harness->findByClass("LevelScreen"), nullptr);
    EXPECT_EQ(isBackToLevel, 7);
}

// From the hub: the department opens on the hub's own list, the child fills every listed snack, and
// the hub, active again, ticks each of them in its scroll box.
TEST(SnacksFromTheHub, ListedSnacksComeBackTicked) {
    std::unique_ptr<cw::testing::Harness> harness;
    LevelScreen* hub = nullptr;
    for (uint64_t seed = 1; seed < 60 && !hub; ++seed) {
        ResetGameGlobals();
        harness.reset();
        cw::testing::HarnessOptions options;
        options.seed = seed;
        harness = std::make_unique<cw::testing::Harness>(options);
        for (int d = 1; d <= 10; ++d) {
            char key[32];
            std::snprintf(key, sizeof key, "IsLevel_Unlock_%d", d);
            harness->store().setInt(key, d <= 4 ? 2 : 0);
        }
        harness->run(LevelScreen::scene());
        harness->stepFrames(1);
        bool snack = false;
        for (int c = 1; c <= 6; ++c)
            snack = snack || Items_To_Get[1][c] > 0;
        if (snack) hub = dynamic_cast<LevelScreen*>(harness->findByClass("LevelScreen"));
    }
    ASSERT_NE(hub, nullptr) << "no seed listed a snack";
    std::vector<int> listed;
    for (int c = 1; c <= 6; ++c)
        if (Items_To_Get[1][c] > 0) listed.push_back(c);

    whichLevel = 1;
    hub->Navigation();
    harness->stepFrames(2);
    auto* snacks = dynamic_cast<Phase_1*>(harness->findByClass("Phase_1"));
    ASSERT_NE(snacks, nullptr);
    auto centre = [](cw::Node* n) { return cw::testing::Harness::worldCenter(n); };
    auto settle = [&] {
        for (int f = 0; f < 600; ++f) {
            cw::Sprite* scoop =
                snacks->Selected_Snack >= 0 ? snacks->Shovel[snacks->Selected_Snack] : nullptr;
            if (snacks->isTouchEnabled() && (!scoop || scoop->getNumberOfRunningActions() == 0)) return;
            harness->stepFrames(1);
        }
    };
    for (size_t i = 0; i < listed.size(); ++i) {
        const int bin = listed[i] - 1;
        settle();
        harness->tap(centre(snacks->Bin_Panel[bin]));
        for (int pour = 0; pour < kPoursToFill[bin]; ++pour) {
            settle();
            if (!snacks->Scoop_Loaded) {
                harness->tap(centre(snacks->Shovel[bin]));
                settle();
            }
            // drag the scoop onto the container
            harness->drag(centre(snacks->Shovel[bin]), centre(snacks->Container_Back[bin]) + Vec2(100, -70),
                          8);
        }
        EXPECT_EQ(Items_To_Get[1][listed[i]], -1);
        if (i + 1 < listed.size()) harness->stepSeconds(5.5);
    }
    harness->stepSeconds(5.5);
    ASSERT_EQ(harness->director().sceneStack().size(), 1u);
    harness->stepFrames(2);
    EXPECT_EQ(isBackToLevel, -1); // processed by the hub
    for (int c : listed) {
        const int s = Items_To_Get_LevelScrollBox[1][c];
        ASSERT_GE(s, 0);
        EXPECT_TRUE(hub->entryTick(s)->isVisible()) << "snack " << c;
    }
}

} // namespace
