// The toy hunt, headless: the pile of toys and the panel, the entry vocal, a found toy's show and
// flight, two listed toys, a thrown toy leaving the screen, overlapping toys, a release on no toy, the
// item names, a list without toys, the locked toys after completion and the back key then.

#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "Toy_View.h"

#include "cw/cw.h"
#include "cw/testing/Harness.h"
#include "helpers/GameTestHelpers.h"
#include "helpers/PlayHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using cw::Vec2;

namespace {

// Plays the toy hunt through finger gestures and a stepped clock, and checks the scene's public
// state, the recorded sounds and the globals it leaves for the hub. A test lists wanted toys in
// Items_To_Get, opens the scene over an empty base scene and waits out the first second, when
// touch is off. From then on, carrying a toy and releasing it starts a timeline that is checked at
// offsets from the release. Completion marks the listed cells with -1, and the return to the base
// scene leaves a result in isBackToLevel. The last tests let an automatic player do the same work.
const char* const kEntryVocals[3] = {"SOME TOYS ARE HIDDEN HELP THEM FIND IT .mp3",
                                     "IT;S HIDDEN BEHIND TOYS LET'S FIND IT .mp3",
                                     "IT;S HIDDEN FIND IT LE'S FIND IT .mp3"};
// Which cheer is played is left open, so the tests count all eight together.
const char* const kCheers[8] = {"AWESOME .mp3",        "FANTASTIC .mp3",    "GOOD JOB .mp3",
                                "GREAT .mp3",          "IMPRESSIVE .mp3",   "PERFECT .mp3",
                                "YOU ARE CLEVER .mp3", "YOU ARE GREAT .mp3"};

// Toys 1..12: start position on the table and spoken name.
struct ToyRow {
    Vec2 start;
    const char* name;
};
// Row 0 is a filler, so a toy's number can be used directly as the index.
const ToyRow kToyTable[13] = {{{0, 0}, ""},
                              {{477, 443}, "SCOOTER .mp3"},
                              {{695, 442}, "TRAIN .mp3"},
                              {{566, 389}, "BALL .mp3"},
                              {{321, 394}, "TRUMPET .mp3"},
                              {{802, 448}, "BUNNY .mp3"},
                              {{881, 359}, "CAR.mp3"},
                              {{362, 351}, "UFO .mp3"},
                              {{486, 306}, "AIROPLANE.mp3"},
                              {{821, 327}, "TRAIN ENGINE .mp3"},
                              {{301, 300}, "TORTOISE .mp3"},
                              {{644, 341}, "TEDDY .mp3"},
                              {{414, 234}, "CATTERPILLAR .mp3"}};
// Where a found toy is shown, and where it flies for entry 0 and entry 1.
const Vec2 kShowPoint{575, 371};
const Vec2 kFlightTargets[2] = {{69, 397}, {69, 288}};

class Toys : public cwtest::GameTest {
  protected:
    // The scene references are dropped before the base class shuts the game down, so base does not
    // outlive the director it ran in.
    void TearDown() override {
        view_ = nullptr;
        base.reset();
        GameTest::TearDown();
    }

    // Lists toys (columns of row 6, and `others` cells {row, column}) and pushes the toy hunt on top of
    // a stand-in hub scene.
    void open(const std::vector<int>& toys, const std::vector<std::pair<int, int>>& others = {},
              uint64_t seed = 3) {
        // A wanted cell holds its own column number, and completion turns it into -1. The cells
        // must be filled before the scene is created, since its panel is built from them.
        for (int c : toys)
            Items_To_Get[6][c] = c;
        for (auto [r, c] : others)
            Items_To_Get[r][c] = c;
        Total_Scroll_Item = int(toys.size() + others.size());
        cwtest::GameOptions options;
        options.seed = seed;
        harness = &StartHarness(options);
        base = cw::Scene::create();
        // The base scene runs for a frame first, so the pushed scene has something to return to.
        // popped() recognises the return by this very scene.
        harness->run(base);
        harness->stepFrames(1);
        harness->director().pushScene(Toy_View::scene());
        harness->stepFrames(1);
        view_ = dynamic_cast<Toy_View*>(harness->findByClass("Toy_View"));
        ASSERT_NE(view_, nullptr);
    }

    void step(double seconds) { harness->stepSeconds(seconds); }

    // A point on toy n that no lower-numbered toy covers (so that a finger there picks toy n).
    Vec2 pointOn(int n) const {
        const cw::Rect box = view_->toy(n)->getBoundingBox();
        for (int iy = 1; iy < 10; ++iy)
            for (int ix = 1; ix < 10; ++ix) {
                // Tries a 9 x 9 grid at tenths of the box and leaves out its edges. A box starting
                // at x 200 and 100 wide is probed at 210, 220 and so on up to 290.
                const Vec2 p(box.minX() + box.size.width * float(ix) / 10,
                             box.minY() + box.size.height * float(iy) / 10);
                bool covered = false;
                // Only lower numbers matter, because a finger on several toys takes the
                // lowest-numbered one.
                for (int m = 1; m < n; ++m)
                    covered |= view_->toy(m)->getBoundingBox().containsPoint(p);
                if (!covered) return view_->convertToWorldSpace(p);
            }
        ADD_FAILURE() << "toy " << n << " is covered by lower-numbered toys";
        // The point (0, 0) is only a filler to let the function return; the failure has already
        // been recorded.
        return {};
    }

    // Picks toy n up, carries it to `to` and lets go; returns the release time.
    double carry(int n, Vec2 to) {
        const Vec2 from = pointOn(n);
        harness->down(from);
        harness->stepFrames(1);
        for (int i = 1; i <= 6; ++i) {
            // Six equal parts of the way, one per frame, so the scene sees a drag and not a jump.
            // At i = 3 the finger is halfway.
            harness->move(from + (to - from) * (float(i) / 6));
            harness->stepFrames(1);
        }
        harness->up(to);
        // Read before the next frame is stepped, so the offsets given to until() count from the
        // release itself.
        const double t = harness->time();
        harness->stepFrames(1);
        return t;
    }
    // Steps to a moment measured from t0, not by a further duration, so successive calls do not
    // add up rounding. After until(t0, 0.25), until(t0, 0.55) runs about 0.3 s. The small margin
    // avoids an extra frame when the sum of frame times falls a hair short.
    void until(double t0, double seconds) {
        while (harness->time() - t0 < seconds - 1e-6)
            harness->stepFrames(1);
    }

    // Counts over all the sounds recorded by this harness, so a test interested in one action
    // compares with a count taken before it.
    int played(const std::string& file) const {
        return int(std::count_if(harness->sounds().begin(), harness->sounds().end(),
                                 [&](const cw::SoundRecord& s) { return s.file == file; }));
    }
    int cheers() const {
        int n = 0;
        for (const char* f : kCheers)
            n += played(f);
        return n;
    }
    bool popped() const { return harness->runningScene() == base.get(); }
    cw::Node* sign(int k) const { return view_->Frame.RightSigns[size_t(k)].get(); }
    Vec2 entryAt(int k) const {
        return cw::testing::Harness::worldCenter(view_->Frame.Entries[size_t(k)].get());
    }

    cw::testing::Harness* harness = nullptr;
    cw::RefPtr<cw::Scene> base;
    Toy_View* view_ = nullptr;
};

TEST_F(Toys, PileOfTwelveToysAndThePanel) {
    open({9, 4}, {{1, 3}});
    // The toys were listed as 9 and 4, but the panel takes them by column, so 4 comes first. The
    // cell from row 1 adds a third entry without counting as a toy to find.
    EXPECT_EQ(view_->WhichPanel, 4);
    EXPECT_EQ(view_->WhichPanel1, 9);
    EXPECT_EQ(view_->Total_Item, 2);
    EXPECT_EQ(view_->Toys_To_Find, 2);
    EXPECT_EQ(view_->Uniform_Scale, 1.0f);
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        cw::Sprite* toy = view_->toy(n);
        EXPECT_EQ(toy->getTag(), n);
        EXPECT_EQ(toy->getLocalZOrder(), n);
        EXPECT_EQ(toy->getPosition(), kToyTable[n].start);
        EXPECT_EQ(toy->pictureName(), "Toy_View_Use_" + std::to_string(n) + ".png");
        EXPECT_EQ(toy->getParent(), view_);
    }
    EXPECT_EQ(view_->flare()->getScale(), 0);
    EXPECT_EQ(view_->backdrop()->getScale(), 0);
    EXPECT_EQ(view_->particles()->getLocalZOrder(), 100000);
    EXPECT_FALSE(view_->flareParticle()->isActive());
    ASSERT_EQ(view_->Frame.Entries.size(), 3u);
    EXPECT_EQ(view_->Frame.Thumbnails[0]->pictureName(), "Level_6_thumb_4.png");
    EXPECT_EQ(view_->Frame.Thumbnails[1]->pictureName(), "Level_6_thumb_9.png");
    ASSERT_EQ(view_->Frame.RightSigns.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(sign(k)->getParent(), view_->Frame.Entries[size_t(k)].get());
        EXPECT_EQ(sign(k)->getPosition(), Vec2(108, 34));
        EXPECT_FALSE(sign(k)->isVisible());
    }
    ASSERT_FALSE(HostCalls("sendScreen").empty());
    EXPECT_EQ(HostCalls("sendScreen").back().arg, "Cartwhistle_Toy_View");
    EXPECT_FALSE(view_->isTouchEnabled()) << "touch off for the first second";
    // Sampled before the clock moves, to show that the flare has turned by the time touch comes
    // on.
    const float angle = view_->flare()->getRotation();
    step(1.05);
    EXPECT_TRUE(view_->isTouchEnabled());
    EXPECT_NE(view_->flare()->getRotation(), angle) << "the flare turns for ever";
    int entryVocals = 0;
    for (const char* f : kEntryVocals)
        entryVocals += played(f);
    EXPECT_EQ(entryVocals, 1);
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(harness->director().textures().missing().empty())
        << harness->director().textures().missing().front();
}

TEST_F(Toys, OneListedToyFoundIsShownThenFliesToItsEntryAndCompletes) {
    open({11}, {{2, 5}, {3, 1}});
    step(1.1);
    cw::Sprite* toy = view_->toy(11);
    const double t0 = carry(11, {700, 200});
    EXPECT_EQ(view_->Toys_Found, 1);
    // The selection is cleared at once although the toy is still on show, so further finger
    // movement no longer carries it.
    EXPECT_EQ(view_->Selected_Toy, 0);
    EXPECT_EQ(toy->getLocalZOrder(), 150);
    EXPECT_FALSE(view_->isTouchEnabled());
    EXPECT_EQ(played("item zoom.mp3"), 1);
    EXPECT_EQ(played("right toy selection.mp3"), 0) << "one toy: not at the release";
    until(t0, 0.25);
    EXPECT_FLOAT_EQ(view_->backdrop()->getScale(), 1.0f);
    // Level 14 lies above the pile, whose toys use 1 to 12, and below the found toy at 150, so
    // only that toy stands out.
    EXPECT_EQ(view_->backdrop()->getLocalZOrder(), 14);
    until(t0, 0.55);
    EXPECT_EQ(Items_To_Get[6][11], -1) << "completion 0.5 s after the release";
    EXPECT_EQ(Items_To_Get[2][5], 5);
    EXPECT_EQ(Items_To_Get[3][1], 1);
    until(t0, 1.05);
    EXPECT_EQ(toy->getPosition(), kShowPoint);
    EXPECT_TRUE(view_->flareParticle()->isActive());
    EXPECT_EQ(played("right toy selection.mp3"), 0);
    until(t0, 1.25);
    EXPECT_EQ(played("right toy selection.mp3"), 1) << "1.0 s after the 0.13 s zoom sound";
    EXPECT_FLOAT_EQ(view_->flare()->getScale(), 1.0f);
    // The checks at 2.45 and 2.55 enclose the landing: the flare and the backdrop are already
    // gone, while the sign appears only once the toy has arrived.
    until(t0, 2.45);
    EXPECT_EQ(view_->flare()->getScale(), 0);
    EXPECT_EQ(view_->backdrop()->getScale(), 0);
    EXPECT_FALSE(sign(0)->isVisible());
    until(t0, 2.55);
    EXPECT_EQ(toy->getScale(), 0);
    EXPECT_EQ(toy->getPosition(), kFlightTargets[0]);
    EXPECT_TRUE(sign(0)->isVisible());
    EXPECT_EQ(played("particle.mp3"), 1);
    EXPECT_EQ(cheers(), 0) << "no cheering with one toy";
    until(t0, 3.05);
    EXPECT_TRUE(view_->isTouchEnabled()) << "touch comes back; the toys are locked instead";
    // Each toy must have an action running, since that is what locks it now that touch is on
    // again.
    for (int n = 1; n <= 12; ++n)
        EXPECT_GT(view_->toy(n)->getNumberOfRunningActions(), 0u) << n;
    until(t0, 4.05);
    EXPECT_EQ(played("PARTICLE 1.mp3"), 1) << "the completion shower 3.5 s after completion";
    // The checks at 4.95 and 5.05 place the return at 5.0 s after the release, which is 4.5 s
    // after completion.
    until(t0, 4.95);
    EXPECT_FALSE(popped());
    until(t0, 5.05);
    ASSERT_TRUE(popped());
    // The value 6 is the toys' row in Items_To_Get and reports the department as finished.
    EXPECT_EQ(isBackToLevel, 6);
    EXPECT_TRUE(harness->director().audio().missing().empty())
        << harness->director().audio().missing().front();
}

TEST_F(Toys, TwoListedToysBothFoundCheerAndComplete) {
    open({2, 8});
    step(1.1);
    const double t0 = carry(2, {800, 200});
    EXPECT_EQ(played("right toy selection.mp3"), 1) << "entry 0 of two: at the release too";
    until(t0, 2.55);
    EXPECT_TRUE(sign(0)->isVisible());
    EXPECT_EQ(cheers(), 1);
    EXPECT_FALSE(sign(1)->isVisible());
    until(t0, 3.05);
    ASSERT_TRUE(view_->isTouchEnabled());
    EXPECT_NE(Items_To_Get[6][2], -1) << "marked only on completion";
    // The first toy has already played this sound, so the second release is judged against the
    // count so far.
    const int selections = played("right toy selection.mp3");
    const double t1 = carry(8, {800, 200});
    EXPECT_EQ(view_->Toys_Found, 2);
    EXPECT_EQ(played("right toy selection.mp3"), selections) << "entry 1: not at the release";
    until(t1, 2.55);
    // The target follows the toy's place in the panel, not its number: toy 8 is the second entry
    // and takes the second target.
    EXPECT_EQ(view_->toy(8)->getPosition(), kFlightTargets[1]);
    EXPECT_TRUE(sign(1)->isVisible());
    EXPECT_EQ(cheers(), 2);
    EXPECT_EQ(Items_To_Get[6][2], -1);
    EXPECT_EQ(Items_To_Get[6][8], -1);
    until(t1, 5.05);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 6);
}

// A toy that is not wanted flies off one of the edges in a spin and never comes back.
TEST_F(Toys, ThrownToyLeavesTheScreenForGood) {
    // Several seeds vary the random direction of the throw, and the checks below hold for
    // whichever edge is drawn.
    for (uint64_t seed : {1u, 2u, 5u, 8u, 13u, 21u}) {
        SCOPED_TRACE(seed);
        // The lists are globals that outlast a harness, so each round begins by clearing them
        // before open() fills them again.
        ResetGameGlobals();
        open({3}, {}, seed);
        step(1.1);
        cw::Sprite* toy = view_->toy(10);
        const double t0 = carry(10, {500, 600});
        EXPECT_EQ(view_->Selected_Toy, 0);
        EXPECT_EQ(view_->Toys_Found, 0);
        EXPECT_TRUE(view_->isTouchEnabled());
        until(t0, 0.15);
        // An entry rests at 0.75, so a larger scale shows that the pulse is under way.
        EXPECT_GT(view_->Frame.Entries[0]->getScale(), 0.75f) << "the reminder pulse";
        until(t0, 1.05);
        const Vec2 p = toy->getPosition();
        EXPECT_TRUE(p.x < -99 || p.x > 1199 || p.y > 867 || p.y < -99) << p.x << ", " << p.y;
        EXPECT_EQ(p.x, float(int(p.x))) << "whole numbers";
        EXPECT_EQ(p.y, float(int(p.y)));
        // Only whole turns may remain. Adding 720 brings a negative rotation up first: -360
        // becomes 360, which leaves 0.
        EXPECT_NEAR(std::fmod(toy->getRotation() + 720.0f, 360.0f), 0.0f, 0.01f);
        EXPECT_GE(played("tap.mp3"), 1);
        EXPECT_EQ(played("toy fly.mp3"), 1);
        // Waits well beyond the throw to show that the toy stays away and that a wrong toy neither
        // marks the list nor ends the hunt.
        step(5.0);
        EXPECT_EQ(toy->getPosition(), p);
        EXPECT_EQ(Items_To_Get[6][3], 3);
        EXPECT_FALSE(popped());
        view_ = nullptr;
        base.reset();
        StopGame();
    }
}

TEST_F(Toys, OverlappingToysAllRiseAndTheLowestNumberedIsTaken) {
    open({1});
    step(1.1);
    // Toys 3 and 11 overlap around (605, 365); toy 2 does not reach there.
    const Vec2 p(605, 365);
    ASSERT_TRUE(view_->toy(3)->getBoundingBox().containsPoint(p));
    ASSERT_TRUE(view_->toy(11)->getBoundingBox().containsPoint(p));
    // Collected from the actual boxes in rising order, so the front element is the toy that should
    // be taken.
    std::vector<int> hit;
    for (int n = 1; n <= 12; ++n)
        if (view_->toy(n)->getBoundingBox().containsPoint(p)) hit.push_back(n);
    harness->down(p);
    harness->stepFrames(1);
    EXPECT_EQ(view_->Selected_Toy, hit.front());
    for (int n = 1; n <= 12; ++n) {
        const bool rose = std::find(hit.begin(), hit.end(), n) != hit.end();
        // A touched toy is lifted to 30, above the rest of the pile. An untouched one keeps its
        // number as its level.
        EXPECT_EQ(view_->toy(n)->getLocalZOrder(), rose ? 30 : n) << n;
    }
    EXPECT_EQ(played("Other button.mp3"), int(hit.size()));
    harness->move({605, 450});
    harness->stepFrames(1);
    // A carried toy is centred on the finger in x and held 50 above it, so a finger at y 450 puts
    // it at 500.
    EXPECT_EQ(view_->toy(hit.front())->getPosition(), Vec2(605, 500));
}

TEST_F(Toys, ReleaseOnNoToyLeavesTheToySelectedWhereItIs) {
    open({5});
    step(1.1);
    const Vec2 from = pointOn(12);
    harness->down(from);
    harness->stepFrames(1);
    harness->move({900, 640});
    harness->stepFrames(1);
    // Lifted somewhere else, where no toy lies.
    harness->up({300, 720});
    harness->stepFrames(1);
    cw::Sprite* toy = view_->toy(12);
    // The toy keeps the place of the last movement, (900, 640 + 50). Lifting the finger elsewhere
    // neither drops nor throws it.
    EXPECT_EQ(toy->getPosition(), Vec2(900, 690));
    EXPECT_EQ(toy->getLocalZOrder(), 30);
    EXPECT_EQ(view_->Selected_Toy, 12);
    EXPECT_EQ(played("toy fly.mp3"), 0);
    // The next finger movement, wherever it starts, carries it again.
    harness->down({950, 100});
    harness->stepFrames(1);
    harness->move({950, 120});
    harness->stepFrames(1);
    EXPECT_EQ(toy->getPosition(), Vec2(950, 170));
    // The toy hangs at (950, 170) and its box reaches down to the finger, so this release counts
    // as one on the toy.
    harness->up({950, 120});
    harness->stepFrames(1);
    step(0.3);
    EXPECT_EQ(played("toy fly.mp3"), 1) << "released on itself: thrown";
}

TEST_F(Toys, EntryButtonsSayTheToyNamesBehindTheTimer) {
    open({6}, {{1, 2}, {2, 3}});
    step(1.5);
    const int otherButton = played("Other button.mp3");
    harness->tap(entryAt(0));
    EXPECT_EQ(played("Other button.mp3"), otherButton + 1);
    EXPECT_EQ(played("CAR.mp3"), 0) << "the entry vocal runs on the background";
    // Together with the first 1.5 s this is 5.5 s, by which time the entry vocal is over and names
    // can be spoken.
    step(4.0);
    harness->tap(entryAt(0));
    EXPECT_EQ(played("tap.mp3"), 1);
    EXPECT_EQ(played("CAR.mp3"), 1);
    step(0.5);
    EXPECT_FLOAT_EQ(view_->Frame.Entries[0]->getScale(), 0.78f);
    harness->tap(entryAt(0));
    EXPECT_EQ(played("CAR.mp3"), 1) << "2.5 s timer";
    // With the 0.5 s above, 2.6 s have passed since the name was spoken, just beyond the 2.5 s
    // timer.
    step(2.1);
    // One toy listed: button 1001 is another department's entry; it starts the timer, says nothing.
    harness->tap(entryAt(1));
    EXPECT_EQ(played("tap.mp3"), 2);
    EXPECT_EQ(played("CAR.mp3"), 1);
    // The tap on the other department's entry has just started the timer, so the toy's own entry
    // stays silent too.
    harness->tap(entryAt(0));
    EXPECT_EQ(played("CAR.mp3"), 1);
    EXPECT_EQ(played("tap.mp3"), 2);
    harness->tap(entryAt(2));
    EXPECT_EQ(played("tap.mp3"), 2);
    // Six taps were made and each gave the button sound, including those the timer kept from going
    // further.
    EXPECT_EQ(played("Other button.mp3"), otherButton + 6);
}

// Every toy's spoken name, said by a tap on its entry once the entry vocal is over (two toys listed
// at a time; the item-name timer runs 2.5 s).
TEST_F(Toys, EveryToySaysItsOwnName) {
    // Steps by two, so the pairs 1 and 2, 3 and 4, up to 11 and 12 cover every toy once.
    for (int first = 1; first <= 11; first += 2) {
        ResetGameGlobals();
        open({first, first + 1});
        step(4.8);
        for (int k = 0; k < 2; ++k) {
            const int n = first + k;
            SCOPED_TRACE(n);
            const int before = played(kToyTable[n].name);
            harness->tap(entryAt(k));
            EXPECT_EQ(played(kToyTable[n].name), before + 1);
            // Outlasts the 2.5 s timer, otherwise the second entry's tap would say nothing.
            step(2.6);
        }
        view_ = nullptr;
        base.reset();
        StopGame();
    }
}

TEST_F(Toys, TouchingAToyCutsTheEntryVocal) {
    open({6});
    step(1.5);
    // The vocal is the one action on the background, so a count of zero after the touch means that
    // it was stopped.
    ASSERT_EQ(view_->background()->getNumberOfRunningActions(), 1u);
    harness->tap(pointOn(12));
    EXPECT_EQ(view_->background()->getNumberOfRunningActions(), 0u);
}

TEST_F(Toys, WithoutListedToysReleasesDoNothingAndTheBackKeyLeaves) {
    open({}, {{1, 1}, {2, 2}, {3, 3}});
    step(1.1);
    const double t0 = carry(7, {600, 620});
    until(t0, 1.5);
    EXPECT_EQ(view_->toy(7)->getPosition(), Vec2(600, 670));
    EXPECT_EQ(played("toy fly.mp3"), 0);
    EXPECT_EQ(view_->Toys_Found, 0);
    // The back key is ignored during the first 3 s of the scene, and this wait goes past that.
    step(2.0);
    harness->back();
    harness->stepFrames(1);
    ASSERT_TRUE(popped());
    // The value 20 reports a return without completion, unlike the 6 given after a finished hunt.
    EXPECT_EQ(isBackToLevel, 20);
}

TEST_F(Toys, ReminderPulseIncludesAFoundToysEntry) {
    open({1, 12});
    step(1.1);
    const double t0 = carry(12, {800, 150});
    until(t0, 3.1);
    ASSERT_TRUE(sign(1)->isVisible());
    carry(9, {850, 150}); // not listed: thrown, which pulses the reminder
    // Nine frames and the one inside carry() make about 0.17 s after the release, while the pulse
    // still enlarges the entries.
    harness->stepFrames(9);
    EXPECT_GT(view_->Frame.Entries[0]->getScale(), 0.75f);
    EXPECT_GT(view_->Frame.Entries[1]->getScale(), 0.75f);
}

// Completion leaves touch and the back key on: toys are locked by their endless waits, and a back press
// during the last seconds returns the department as finished (its row is already marked).
TEST_F(Toys, AfterCompletionToysAreLockedAndTheBackKeyReportsFinished) {
    open({4});
    step(3.1);
    const double t0 = carry(4, {800, 150});
    // Touch is back by 3.05 s and the scene leaves by itself at 5.0 s, so the locked state has to
    // be examined in between.
    until(t0, 3.1);
    ASSERT_TRUE(view_->isTouchEnabled());
    const Vec2 p = pointOn(6);
    const Vec2 before = view_->toy(6)->getPosition();
    harness->down(p);
    harness->stepFrames(1);
    EXPECT_EQ(view_->Selected_Toy, 0);
    harness->move(p + Vec2(0, 100));
    harness->stepFrames(1);
    harness->up(p + Vec2(0, 100));
    harness->stepFrames(1);
    EXPECT_EQ(view_->toy(6)->getPosition(), before);
    ASSERT_TRUE(view_->isKeypadEnabled());
    harness->back();
    harness->stepFrames(1);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 6);
    EXPECT_EQ(Items_To_Get[6][4], -1);
}

TEST_F(Toys, BackKeyBeforeThreeSecondsDoesNothing) {
    open({4});
    step(2.0);
    harness->back();
    harness->stepFrames(1);
    EXPECT_FALSE(popped());
    // Brings the scene's time to about 3.1 s, so the same key press is now accepted.
    step(1.1);
    harness->back();
    harness->stepFrames(1);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 20);
    EXPECT_EQ(Items_To_Get[6][4], 4);
}

// A found toy always brings the panel back to its first page, even from the second page of a short list.
TEST_F(Toys, FoundToyReturnsThePanelToTheFirstPage) {
    open({7}, {{1, 1}, {2, 2}, {3, 3}});
    step(1.1);
    harness->tap(cw::testing::Harness::worldCenter(view_->Frame.DownButton.get()));
    step(2.5); // past the second reminder pulse (3.0 s), which skips a later page
    // Four entries are listed and the first page shows three, so one step down moves the counter
    // from 3 to 4.
    ASSERT_EQ(view_->Frame.Scroll_Counter, 4);
    const double t0 = carry(7, {760, 150});
    EXPECT_EQ(view_->Frame.Scroll_Counter, 3);
    until(t0, 1.05);
    EXPECT_FLOAT_EQ(view_->Frame.Entries[0]->getScale(), 0.75f);
    // The fourth entry is shrunk to nothing because it lies outside the first page.
    EXPECT_EQ(view_->Frame.Entries[3]->getScale(), 0);
    EXPECT_EQ(view_->Frame.UpButton->getOpacity(), 150);
}

// The self-playing mode reads the wanted toys off the panel, clears the toys that lie over a buried one
// and finds every listed toy with gestures alone.
struct AutoplayCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<int> toys;
    std::vector<std::pair<int, int>> others;
    uint64_t seed;
};
// GoogleTest finds this function through the type's namespace and prints the case by name instead
// of dumping its bytes.
void PrintTo(const AutoplayCase& c, std::ostream* os) {
    *os << c.name;
}
class ToysAutoplay : public Toys, public ::testing::WithParamInterface<AutoplayCase> {};

TEST_P(ToysAutoplay, PlayerFindsEveryListedToy) {
    const AutoplayCase ac = GetParam();
    open(ac.toys, ac.others, ac.seed);
    // Stops as soon as the scene has been left. The 60 s limit ends a run in which the player gets
    // stuck.
    cwtest::PlayUntil(*harness, 60, [&] { return popped(); });
    ASSERT_TRUE(popped()) << "the player did not finish the toy hunt in 60 s";
    EXPECT_EQ(isBackToLevel, 6);
    for (int c : ac.toys)
        EXPECT_EQ(Items_To_Get[6][c], -1) << c;
}

INSTANTIATE_TEST_SUITE_P(Lists, ToysAutoplay,
                         ::testing::Values(AutoplayCase{"OneToyOnTop", {1}, {{1, 2}, {2, 8}}, 3},
                                           AutoplayCase{"OneToyUnderOthers", {12}, {{3, 2}}, 5},
                                           AutoplayCase{"TwoToys", {11, 3}, {{4, 3}}, 8},
                                           AutoplayCase{"TwoToysUnderOthersLongList",
                                                        {8, 9},
                                                        {{1, 1}, {1, 4}, {2, 5}, {2, 10}, {4, 4}},
                                                        13}),
                         [](const auto& info) { return std::string(info.param.name); });

// A wanted toy lying wholly under a lower-numbered one cannot be picked: the player throws the toy on
// top away first.
TEST_F(Toys, PlayerUncoversAToyThatIsWhollyHidden) {
    open({5});
    cw::Sprite* cover = view_->toy(1);
    cover->setPosition(view_->toy(5)->getPosition());
    const cw::Rect hidden = view_->toy(5)->getBoundingBox();
    const cw::Rect over = cover->getBoundingBox();
    // Both boxes are upright rectangles, so two opposite corners inside the cover prove that the
    // whole toy is hidden.
    ASSERT_TRUE(over.containsPoint(hidden.origin) && over.containsPoint({hidden.maxX(), hidden.maxY()}));
    cwtest::PlayUntil(*harness, 30, [&] { return popped(); });
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 6);
    EXPECT_EQ(Items_To_Get[6][5], -1);
    // Toy 5 is the only wanted one, so a throw means that another toy was moved out of the way.
    EXPECT_GE(played("toy fly.mp3"), 1) << "the covering toy was thrown away";
}

} // namespace
