// The drinks machine, headless: the machine and the wanted drinks, a drink dropping into the tray (jump
// height by row, slide sound, shake, flap), right and wrong drinks dragged out, a drink taken twice, an
// empty slot that is not drink 0, the side panel's item names, the back key, the hint, and the faults
// it guards against (an invisible tray drink, touch during completion, a tap during a flight, a row
// with too many drinks).

#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "Phase_5.h"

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

// The tint of a thumbnail whose drink was got.
const cw::Color3B kDimmed{100, 100, 100};
// Window places of drinks 0..7 and of their buttons, in the machine layer.
const Vec2 kWindowPlaces[8] = {{341, 443}, {482, 443}, {631, 443}, {767, 443},
                               {343, 242}, {487, 242}, {630, 242}, {773, 242}};
const Vec2 kButtonPlaces[8] = {{342, 421}, {485, 421}, {628, 421}, {771, 421},
                               {342, 221}, {485, 221}, {628, 221}, {771, 221}};
// Where the tray drink rests, where a wrong drink is shown, and where the wrong icon stands.
const Vec2 kTrayHome{566, 67};
const Vec2 kWrongShowPlace{182.55f, 419.83f};
const Vec2 kWrongIconPlace{182.55f, 400};
// Side panel entry slots, top to bottom.
const Vec2 kEntrySlots[3] = {{66, 407}, {65, 293}, {66, 181}};

class Drinks : public cwtest::GameTest {
  protected:
    void TearDown() override {
        machine_ = nullptr;
        base.reset();
        GameTest::TearDown();
    }

    // Lists drinks by column of row 5 (and `others` cells {row, column}) and pushes the machine on top
    // of a stand-in hub scene.
    void open(const std::vector<int>& columns, const std::vector<std::pair<int, int>>& others = {},
              uint64_t seed = 7) {
        for (int c : columns)
            Items_To_Get[5][c] = c;
        for (auto [r, c] : others)
            Items_To_Get[r][c] = c;
        Total_Scroll_Item = int(columns.size() + others.size());
        cwtest::GameOptions options;
        options.seed = seed;
        harness = &StartHarness(options);
        base = cw::Scene::create();
        harness->run(base);
        harness->stepFrames(1);
        harness->director().pushScene(Phase_5::scene());
        harness->stepFrames(1);
        machine_ = dynamic_cast<Phase_5*>(harness->findByClass("Phase_5"));
        ASSERT_NE(machine_, nullptr);
    }

    void step(double seconds) { harness->stepSeconds(seconds); }
    Vec2 drinkAt(int i) const { return cw::testing::Harness::worldCenter(machine_->drink(i)); }
    Vec2 buttonAt(int i) const { return cw::testing::Harness::worldCenter(machine_->button(i)); }
    Vec2 trayAt() const { return cw::testing::Harness::worldCenter(machine_->trayDrink()); }

    // Taps drink i and waits until it lies in the tray.
    void dropDrink(int i) {
        harness->tap(drinkAt(i));
        step(1.7);
        ASSERT_FLOAT_EQ(machine_->trayDrink()->getScaleY(), 1.0f) << "drink " << i << " is in the tray";
    }
    // Drags the tray drink to `to` and lets go.
    void dragTrayTo(Vec2 to) {
        const Vec2 from = trayAt();
        harness->down(from);
        harness->stepFrames(1);
        for (int i = 1; i <= 8; ++i) {
            harness->move(from + (to - from) * (float(i) / 8));
            harness->stepFrames(1);
        }
        harness->up(to);
        released_ = harness->time();
        harness->stepFrames(1);
    }
    // Steps until `seconds` have passed since the last release of the tray drink.
    void sinceRelease(double seconds) {
        while (harness->time() - released_ < seconds - 1e-6)
            harness->stepFrames(1);
    }

    int played(const std::string& file) const {
        return int(std::count_if(harness->sounds().begin(), harness->sounds().end(),
                                 [&](const cw::SoundRecord& s) { return s.file == file; }));
    }
    int cheers() const {
        int n = 0;
        for (const char* f :
             {"GENIUS .mp3", "GOOD JOB .mp3", "GREAT .mp3", "IMPRESSIVE .mp3", "THAT'S AWESOME.mp3",
              "THAT'S NICE .mp3", "WONDERFUL .mp3", "YOU ARE CLEVER .mp3", "YOU ARE GREAT .mp3"})
            n += played(f);
        return n;
    }
    int tryAgains() const {
        return played("NOT THAT 1.mp3") + played("OH NOT THAT 1 .mp3") + played("TRY ANOTHER 1.mp3");
    }
    bool popped() const { return harness->runningScene() == base.get(); }

    cw::testing::Harness* harness = nullptr;
    cw::RefPtr<cw::Scene> base;
    Phase_5* machine_ = nullptr;
    double released_ = 0;
};

TEST_F(Drinks, MachineShowsEightDrinksAndMarksTheWantedOnes) {
    open({3, 7}, {{1, 2}});
    EXPECT_EQ(machine_->Total_Item(), 2);
    EXPECT_EQ(machine_->Bottle_Slot[0], 2);
    EXPECT_EQ(machine_->Bottle_Slot[1], 6);
    EXPECT_EQ(machine_->Bottle_Column[0], 3);
    EXPECT_EQ(machine_->Bottle_Column[1], 7);
    EXPECT_EQ(machine_->Bottle_Column[2], 0);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        cw::Sprite* d = machine_->drink(i);
        EXPECT_EQ(d->getParent(), machine_->machineLayer());
        EXPECT_EQ(d->getPosition(), kWindowPlaces[i]);
        EXPECT_EQ(machine_->button(i)->getPosition(), kButtonPlaces[i]);
        EXPECT_EQ(machine_->button(i)->getParent(), machine_->machineLayer());
        EXPECT_EQ(d->getAnchorPoint(), Vec2(0.5f, 0));
        EXPECT_EQ(d->pictureName(), "P5_Used_Object" + std::to_string(i) + ".png");
        EXPECT_EQ(d->getTag(), i == 2 ? 1000 : i == 6 ? 1001 : 1000);
        EXPECT_EQ(machine_->button(i)->getChildren().size(), 1u);
    }
    cw::Sprite* tray = machine_->trayDrink();
    EXPECT_EQ(tray->getPosition(), kTrayHome);
    EXPECT_EQ(tray->getRotation(), -90);
    EXPECT_EQ(tray->getScale(), 0);
    ASSERT_EQ(machine_->Frame.RightSigns.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        cw::Sprite* sign = machine_->Frame.RightSigns[size_t(k)].get();
        EXPECT_EQ(sign->getTag(), 1000 + k);
        EXPECT_EQ(sign->getParent(), machine_);
        EXPECT_EQ(sign->getLocalZOrder(), 35);
        EXPECT_EQ(sign->getPosition(), kEntrySlots[k] + Vec2(25, -25));
        EXPECT_EQ(sign->getScale(), 0);
    }
    EXPECT_EQ(machine_->Frame.Thumbnails[0]->pictureName(), "Level_5_thumb_3.png");
    EXPECT_EQ(machine_->Frame.Thumbnails[1]->pictureName(), "Level_5_thumb_7.png");
    EXPECT_FALSE(machine_->tagSprite()->isVisible());
    EXPECT_EQ(P5_Prtcl, machine_->particles());

    step(0.55);
    EXPECT_EQ(played("CHOOSE THE DRINK THAT SHOWN ON THE LIST .mp3") +
                  played("CHOOSE THE RIGHT DRINK FOR THEM .mp3"),
              1);
    EXPECT_TRUE(harness->director().textures().missing().empty())
        << harness->director().textures().missing().front();
}

// A tapped drink jumps into the machine (150 high from the upper row, 100 from the lower), the machine
// shakes, the flap opens 1.5 s after the tap and the drink lies in the tray.
struct Drop {
    const char* name;
    int drink;
    bool byButton;
    float height;
};
class DrinksDrop : public Drinks, public ::testing::WithParamInterface<Drop> {};

TEST_P(DrinksDrop, DrinkFallsIntoTheTrayAndComesOut) {
    const Drop drop = GetParam();
    open({drop.drink + 1});
    step(1.0);
    cw::Sprite* d = machine_->drink(drop.drink);
    const Vec2 start = d->getPosition();
    const int taps = played("tap.mp3");
    harness->tap(drop.byButton ? buttonAt(drop.drink) : drinkAt(drop.drink));
    EXPECT_EQ(played("tap.mp3"), taps + 1);
    EXPECT_EQ(machine_->Jump_Height, drop.height);
    EXPECT_EQ(d->getLocalZOrder(), 10);

    // The peak of a one-hop jump to (560, 204) of that height.
    const float dy = 204 - start.y;
    float expectedPeak = start.y;
    for (int i = 0; i <= 1000; ++i) {
        const float t = float(i) / 1000;
        expectedPeak = std::max(expectedPeak, start.y + drop.height * 4 * t * (1 - t) + dy * t);
    }
    float peak = start.y;
    bool shook = false;
    for (int f = 0; f < 40; ++f) {
        peak = std::max(peak, d->getPositionY());
        shook |= machine_->machineLayer()->getPosition() != Vec2(0, 0);
        harness->stepFrames(1);
    }
    EXPECT_NEAR(peak, expectedPeak, 1.5f);
    EXPECT_EQ(played("can slide .mp3"), 1);
    EXPECT_TRUE(shook);
    EXPECT_EQ(d->getLocalZOrder(), 2);
    EXPECT_EQ(d->getScaleY(), 0) << "squashed out of sight in the machine";
    EXPECT_EQ(played("can come out from machine.mp3"), 0);

    step(1.5 - 40.0 / 60 + 0.05);
    EXPECT_EQ(played("can come out from machine.mp3"), 1);
    EXPECT_TRUE(machine_->Flap_Open);
    step(0.35);
    cw::Sprite* tray = machine_->trayDrink();
    EXPECT_EQ(tray->getScale(), 1);
    EXPECT_EQ(tray->pictureName(), "Level_5_thumb_" + std::to_string(drop.drink + 1) + ".png");
    EXPECT_EQ(machine_->flap()->pictureName(), "P5_MachinePart3.png");
    EXPECT_EQ(d->getPosition(), start) << "the window drink is back";
    EXPECT_FLOAT_EQ(d->getScale(), 1.0f);
    EXPECT_EQ(machine_->machineLayer()->getPosition(), Vec2(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Rows, DrinksDrop,
                         ::testing::Values(Drop{"UpperRowDrink", 1, false, 150},
                                           Drop{"UpperRowButton", 3, true, 150},
                                           Drop{"LowerRowDrink", 4, false, 100},
                                           Drop{"LowerRowButton", 7, true, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drinks, WantedDrinkReleasedAnywhereFliesToItsEntryAndCompletes) {
    open({6}, {{2, 4}, {1, 1}});
    step(1.0);
    dropDrink(5);
    cw::Sprite* tray = machine_->trayDrink();
    // Released in the middle of the screen, far from the panel: it is judged all the same.
    dragTrayTo({700, 600});
    EXPECT_EQ(machine_->Got_Count, 1);
    EXPECT_EQ(tray->getOpacity(), 254);
    EXPECT_EQ(machine_->drink(5)->getTag(), 0);
    EXPECT_FALSE(machine_->Flap_Open);
    EXPECT_FALSE(machine_->isTouchEnabled()) << "the last wanted drink switches touch off";
    EXPECT_FALSE(machine_->isKeypadEnabled());
    // The flight ends with the drink put back home in the same frame, so the last frames are looked at.
    const float way = Vec2(700, 720).distance(kEntrySlots[0]);
    float closest = 1e9f;
    while (harness->time() - released_ < 0.6) {
        closest = std::min(closest, tray->getPosition().distance(kEntrySlots[0]));
        harness->stepFrames(1);
    }
    EXPECT_LT(closest, way / 20) << "the drink flies to entry 0";
    sinceRelease(0.8);
    cw::Sprite* sign = machine_->Frame.RightSigns[0].get();
    EXPECT_FLOAT_EQ(sign->getScale(), 0.75f);
    EXPECT_EQ(tray->getScale(), 0);
    EXPECT_EQ(tray->getPosition(), kTrayHome);
    EXPECT_EQ(tray->getOpacity(), 255);
    EXPECT_EQ(played("PARTICLE 1.mp3"), 1) << "the small burst at the sign";
    EXPECT_NE(machine_->Frame.Thumbnails[0]->getColor(), kDimmed);
    sinceRelease(0.9);
    EXPECT_EQ(machine_->Frame.Thumbnails[0]->getColor(), kDimmed);
    EXPECT_EQ(cheers(), 0);
    EXPECT_EQ(Items_To_Get[5][6], 6) << "the row is marked on completion";
    sinceRelease(1.05);
    EXPECT_EQ(cheers(), 1);
    EXPECT_EQ(Items_To_Get[5][6], -1);
    EXPECT_FALSE(machine_->Frame.PanelMenu->isEnabled());
    sinceRelease(1.5);
    EXPECT_EQ(played("PARTICLE 1.mp3"), 2) << "the completion shower";
    sinceRelease(1.95);
    EXPECT_FALSE(popped());
    sinceRelease(2.05);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 5);
    EXPECT_EQ(Items_To_Get[2][4], 4);
    EXPECT_EQ(Items_To_Get[1][1], 1);
    EXPECT_TRUE(harness->director().audio().missing().empty())
        << harness->director().audio().missing().front();
}

TEST_F(Drinks, ThreeWantedDrinksAreAllNeeded) {
    open({1, 4, 8});
    step(1.0);
    const int drinks[3] = {7, 0, 3}; // out of list order
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        dropDrink(drinks[n]);
        dragTrayTo({150, 300});
        EXPECT_EQ(machine_->Got_Count, n + 1);
        EXPECT_EQ(popped(), false);
        step(1.0);
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(machine_->Frame.RightSigns[size_t(k)]->getScale(), 0.75f);
    step(1.2);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 5);
    for (int c : {1, 4, 8})
        EXPECT_EQ(Items_To_Get[5][c], -1);
}

TEST_F(Drinks, WrongDrinkGoesToTheWrongIconAndVanishes) {
    open({2});
    step(1.0);
    dropDrink(6);
    cw::Sprite* tray = machine_->trayDrink();
    dragTrayTo({400, 650});
    EXPECT_EQ(machine_->Got_Count, 0);
    EXPECT_FALSE(machine_->isTouchEnabled());
    EXPECT_EQ(tray->getOpacity(), 254);
    sinceRelease(0.55);
    EXPECT_NEAR(tray->getPositionX(), kWrongShowPlace.x, 0.5f);
    EXPECT_NEAR(tray->getPositionY(), kWrongShowPlace.y, 0.5f);
    EXPECT_FLOAT_EQ(tray->getScale(), 1.1f);
    sinceRelease(0.75);
    EXPECT_NEAR(machine_->wrongIcon()->getScale(), 0.6f, 0.01f);
    EXPECT_EQ(machine_->wrongIcon()->getPosition(), kWrongIconPlace);
    EXPECT_EQ(played("wrong tap.mp3"), 1);
    EXPECT_EQ(tryAgains(), 0);
    sinceRelease(1.55);
    EXPECT_EQ(tryAgains(), 1);
    EXPECT_EQ(cheers(), 0);
    sinceRelease(2.45);
    EXPECT_FALSE(machine_->isTouchEnabled());
    sinceRelease(2.55);
    EXPECT_TRUE(machine_->isTouchEnabled()) << "touch is back 2.5 s after the wrong drink";
    EXPECT_EQ(tray->getScaleY(), 0);
    EXPECT_EQ(tray->getPosition(), kTrayHome);
    EXPECT_EQ(tray->getRotation(), -90);
    EXPECT_EQ(tray->getOpacity(), 255);
    EXPECT_FLOAT_EQ(machine_->wrongIcon()->getScale(), 0.6f);
    sinceRelease(2.75);
    EXPECT_EQ(machine_->wrongIcon()->getScale(), 0);
    EXPECT_EQ(machine_->Frame.RightSigns[0]->getScale(), 0);
    EXPECT_EQ(Items_To_Get[5][2], 2);
    EXPECT_FALSE(popped());
}

// A free slot holds 0, which is also the number of the soda can: with one wanted drink the soda can
// must still be wrong.
TEST_F(Drinks, WithOneWantedDrinkTheSodaCanIsNotTakenForAnEmptySlot) {
    open({5});
    ASSERT_EQ(machine_->Bottle_Slot[1], 0);
    step(1.0);
    dropDrink(0);
    dragTrayTo({300, 600});
    EXPECT_EQ(machine_->Got_Count, 0);
    step(2.0);
    EXPECT_EQ(tryAgains(), 1);
}

TEST_F(Drinks, AWantedDrinkTakenTwiceIsWrongTheSecondTime) {
    open({2, 5});
    step(1.0);
    dropDrink(1);
    dragTrayTo({300, 600});
    ASSERT_EQ(machine_->Got_Count, 1);
    step(1.2);
    dropDrink(1);
    dragTrayTo({300, 600});
    EXPECT_EQ(machine_->Got_Count, 1);
    EXPECT_EQ(machine_->Frame.RightSigns[1]->getScale(), 0);
    step(2.0);
    EXPECT_EQ(tryAgains(), 1);
    EXPECT_FALSE(popped());
}

TEST_F(Drinks, TappingAnotherDrinkWhileOneLiesInTheTrayReplacesIt) {
    open({4});
    step(1.0);
    dropDrink(1);
    harness->tap(drinkAt(3));
    EXPECT_FALSE(machine_->Flap_Open);
    EXPECT_EQ(machine_->trayDrink()->getScale(), 0);
    EXPECT_EQ(machine_->flap()->pictureName(), "P5_MachinePart4.png");
    step(1.7);
    EXPECT_EQ(machine_->trayDrink()->pictureName(), "Level_5_thumb_4.png");
    dragTrayTo({500, 600});
    EXPECT_EQ(machine_->Got_Count, 1);
}

// A second tap before the flap opens cancels the first drink's flap and shake: one flap opening.
TEST_F(Drinks, ASecondTapBeforeTheFlapOpensCountsOnce) {
    open({4});
    step(1.0);
    harness->tap(drinkAt(0));
    step(1.0);
    harness->tap(drinkAt(3));
    step(1.0);
    EXPECT_EQ(played("can come out from machine.mp3"), 0);
    step(0.7);
    EXPECT_EQ(played("can come out from machine.mp3"), 1);
    EXPECT_EQ(machine_->trayDrink()->pictureName(), "Level_5_thumb_4.png");
    step(2.0);
    EXPECT_EQ(played("can come out from machine.mp3"), 1);
}

TEST_F(Drinks, AnimatingDrinkCannotBeTappedAgain) {
    open({4});
    step(1.0);
    harness->tap(drinkAt(2));
    const int taps = played("tap.mp3");
    harness->tap(buttonAt(2));
    EXPECT_EQ(played("tap.mp3"), taps);
    EXPECT_EQ(machine_->Chosen_Drink, -1);
}

// After a wrong drink the tray drink is left squashed (1.1, 0) at home: invisible, so it cannot be
// picked up, not even by a finger exactly on its centre line.
TEST_F(Drinks, InvisibleTrayDrinkCannotBePickedUp) {
    open({3});
    step(1.0);
    dropDrink(0);
    dragTrayTo({300, 600});
    step(2.6);
    ASSERT_TRUE(machine_->isTouchEnabled());
    ASSERT_EQ(machine_->trayDrink()->getScaleY(), 0);
    ASSERT_NE(machine_->trayDrink()->getScaleX(), 0);
    const int taps = played("tap.mp3");
    harness->down(kTrayHome);
    harness->stepFrames(1);
    EXPECT_FALSE(machine_->Is_Dragging);
    harness->move({300, 500});
    harness->stepFrames(1);
    harness->up({300, 500});
    harness->stepFrames(1);
    EXPECT_EQ(machine_->trayDrink()->getPosition(), kTrayHome);
    EXPECT_EQ(played("tap.mp3"), taps);
    step(2.0);
    EXPECT_EQ(tryAgains(), 1) << "no second judgement";
}

// Between the last wanted drink and the pop nothing may start: touch stays off throughout and the back
// key never comes on.
TEST_F(Drinks, TouchAndBackKeyStayOffDuringCompletion) {
    open({8});
    harness->tap(drinkAt(7)); // early: the back key is not on yet when the drink is out
    step(1.7);
    dragTrayTo({500, 500});
    ASSERT_EQ(machine_->Got_Count, 1);
    bool touchCameBack = false, keyCameBack = false;
    for (int f = 0; f < 60 * 3 && !popped(); ++f) {
        touchCameBack |= machine_->isTouchEnabled();
        keyCameBack |= machine_->isKeypadEnabled();
        harness->tap(drinkAt(0));
    }
    ASSERT_TRUE(popped());
    EXPECT_FALSE(touchCameBack);
    EXPECT_FALSE(keyCameBack);
    EXPECT_EQ(isBackToLevel, 5);
    EXPECT_EQ(played("can slide .mp3"), 1) << "no drink fell during completion";
}

// A drink tapped while the tray drink flies to the panel: the flying drink keeps its picture, and the
// new one comes out into the tray when the flap opens.
TEST_F(Drinks, TapDuringTheFlightKeepsTheFlyingPicture) {
    open({2, 3});
    step(1.0);
    dropDrink(1);
    dragTrayTo({400, 600});
    ASSERT_EQ(machine_->Got_Count, 1);
    harness->tap(drinkAt(6));
    EXPECT_EQ(machine_->trayDrink()->pictureName(), "Level_5_thumb_2.png");
    step(0.3);
    EXPECT_EQ(machine_->trayDrink()->pictureName(), "Level_5_thumb_2.png");
    step(1.4);
    EXPECT_EQ(machine_->trayDrink()->pictureName(), "Level_5_thumb_7.png");
    EXPECT_EQ(machine_->trayDrink()->getTag(), 1000);
    dragTrayTo({400, 600});
    EXPECT_EQ(machine_->Got_Count, 1);
    EXPECT_EQ(machine_->Frame.RightSigns[1]->getScale(), 0);
}

// Bad rows: a column past the eight drinks and a fourth drink are ignored (logged), never indexed.
TEST_F(Drinks, RowWithTooManyOrUnknownDrinksKeepsTheFirstThree) {
    Items_To_Get[5][12] = 12;
    open({1, 2, 6, 7});
    EXPECT_EQ(machine_->Total_Item(), 3);
    EXPECT_EQ(machine_->Bottle_Slot[0], 0);
    EXPECT_EQ(machine_->Bottle_Slot[1], 1);
    EXPECT_EQ(machine_->Bottle_Slot[2], 5);
    EXPECT_EQ(machine_->drink(6)->getTag(), 1000);
    step(1.0);
    dropDrink(5);
    dragTrayTo({400, 600});
    EXPECT_EQ(machine_->Got_Count, 1);
    EXPECT_FLOAT_EQ(machine_->Frame.RightSigns[2]->getScale(), 0) << "grows after 0.5 s";
    step(0.8);
    EXPECT_FLOAT_EQ(machine_->Frame.RightSigns[2]->getScale(), 0.75f);
}

// Every drink's spoken name, said by a tap on its entry (three drinks listed at a time).
TEST_F(Drinks, EveryDrinkSaysItsOwnName) {
    const char* const names[9] = {"",           "SODA CAN .mp3",    "GRAPE JUICE .mp3", "WATER .mp3",
                                  "BEENS .mp3", "MANGO JUICE .mp3", "GUAVA JUICE .mp3", "ICE CREAM .mp3",
                                  "COFFE.mp3"};
    const std::vector<int> lists[] = {{1, 2, 3}, {4, 5, 6}, {7, 8}};
    for (const auto& columns : lists) {
        ResetGameGlobals();
        open(columns);
        step(3.0);
        for (size_t k = 0; k < columns.size(); ++k) {
            SCOPED_TRACE(columns[k]);
            const int before = played(names[columns[k]]);
            harness->tap(cw::testing::Harness::worldCenter(machine_->Frame.Entries[k].get()));
            EXPECT_EQ(played(names[columns[k]]), before + 1);
            step(2.6);
        }
        machine_ = nullptr;
        base.reset();
        StopGame();
    }
}

TEST_F(Drinks, SideEntriesSayTheWantedDrinksNames) {
    open({3, 8}, {{1, 2}});
    step(3.0);
    ASSERT_EQ(machine_->Frame.Entries.size(), 3u);
    auto entry = [&](int k) {
        return cw::testing::Harness::worldCenter(machine_->Frame.Entries[size_t(k)].get());
    };
    const int taps = played("tap.mp3");
    harness->tap(entry(1));
    EXPECT_EQ(played("tap.mp3"), taps + 1);
    EXPECT_EQ(played("COFFE.mp3"), 1);
    harness->tap(entry(0));
    EXPECT_EQ(played("WATER .mp3"), 0) << "the item-name timer (2.5 s) runs";
    harness->tap(entry(2));
    EXPECT_EQ(played("tap.mp3"), taps + 3) << "another department's entry: tap sound only";
    step(0.5);
    EXPECT_FLOAT_EQ(machine_->Frame.Entries[2]->getScale(), 0.75f);
    step(2.1);
    harness->tap(entry(0));
    EXPECT_EQ(played("WATER .mp3"), 1);
}

TEST_F(Drinks, BackKeyWorksOnlyAfterThreeSeconds) {
    open({1});
    step(2.0);
    harness->back();
    harness->stepFrames(1);
    EXPECT_FALSE(popped());
    step(1.1);
    harness->back();
    harness->stepFrames(1);
    ASSERT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 20);
    EXPECT_EQ(Items_To_Get[5][1], 1);
}

TEST_F(Drinks, HintPulsesTheWantedDrinkThenTheTrayDrink) {
    open({5});
    step(4.1);
    EXPECT_GT(machine_->drink(4)->getScale(), 1.0f);
    for (int i = 0; i < 8; ++i) {
        if (i != 4) {
            EXPECT_FLOAT_EQ(machine_->drink(i)->getScale(), 1.0f) << i;
        }
    }
    step(1.0);
    dropDrink(2); // the hint restarts 1.0 s after the release, every 4.0 s
    step(3.4);
    EXPECT_GT(machine_->trayDrink()->getScale(), 1.0f) << "the tray drink pulses";
    EXPECT_FLOAT_EQ(machine_->drink(4)->getScale(), 1.0f);
}

// A right drink while a later page of the panel is on show: past the second page (Scroll_Counter > 5)
// the panel returns to the first page with the signs in front; on the second page of a short list it
// stays, and the new sign waits behind the background.
struct PageCase {
    const char* name;
    std::vector<std::pair<int, int>> others;
    int downs;
    int counterAfter;
    int signZ;
};
class DrinksPaging : public Drinks, public ::testing::WithParamInterface<PageCase> {};

TEST_P(DrinksPaging, RightDrinkOnALaterPage) {
    const PageCase pc = GetParam();
    open({3, 6}, pc.others);
    step(1.0);
    for (int d = 0; d < pc.downs; ++d) {
        harness->tap(cw::testing::Harness::worldCenter(machine_->Frame.DownButton.get()));
        step(1.1);
    }
    ASSERT_EQ(machine_->Frame.RightSigns[0]->getLocalZOrder(), -1);
    dropDrink(2);
    dragTrayTo({500, 600});
    ASSERT_EQ(machine_->Got_Count, 1);
    EXPECT_EQ(machine_->Frame.Scroll_Counter, pc.counterAfter);
    sinceRelease(1.1);
    EXPECT_EQ(machine_->Frame.RightSigns[0]->getLocalZOrder(), pc.signZ);
    EXPECT_FLOAT_EQ(machine_->Frame.RightSigns[0]->getScale(), 0.75f);
    EXPECT_FLOAT_EQ(machine_->Frame.Entries[0]->getScale(), pc.counterAfter == 3 ? 0.75f : 0.0f);
    if (pc.signZ == -1) {
        // An up press brings the first page back and the sign to the front after 0.5 s.
        harness->tap(cw::testing::Harness::worldCenter(machine_->Frame.UpButton.get()));
        step(0.4);
        EXPECT_EQ(machine_->Frame.RightSigns[0]->getLocalZOrder(), -1);
        step(0.2);
        EXPECT_EQ(machine_->Frame.RightSigns[0]->getLocalZOrder(), 35);
        EXPECT_EQ(machine_->Frame.Scroll_Counter, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DrinksPaging,
    ::testing::Values(
        PageCase{"ThirdPageOfEight", {{1, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 1}, {4, 2}}, 2, 3, 35},
        PageCase{"SecondPageOfFour", {{1, 1}, {2, 2}}, 1, 4, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The self-playing mode reads the wanted drinks off the panel and gets them out of the machine with
// gestures alone, never taking a wrong one.
struct AutoplayCase {
    const char* name;
    std::vector<int> columns;
    std::vector<std::pair<int, int>> others;
    uint64_t seed;
};
void PrintTo(const AutoplayCase& c, std::ostream* os) {
    *os << c.name;
}
class DrinksAutoplay : public Drinks, public ::testing::WithParamInterface<AutoplayCase> {};

TEST_P(DrinksAutoplay, PlayerGetsEveryWantedDrink) {
    const AutoplayCase ac = GetParam();
    open(ac.columns, ac.others, ac.seed);
    cwtest::PlayUntil(*harness, 40, [&] { return popped(); });
    ASSERT_TRUE(popped()) << "the player did not finish the machine in 40 s";
    EXPECT_EQ(isBackToLevel, 5);
    for (int c : ac.columns)
        EXPECT_EQ(Items_To_Get[5][c], -1) << c;
    EXPECT_EQ(tryAgains(), 0) << "the player took a wrong drink";
}

INSTANTIATE_TEST_SUITE_P(Lists, DrinksAutoplay,
                         ::testing::Values(AutoplayCase{"OneDrink", {7}, {{1, 2}, {2, 8}}, 3},
                                           AutoplayCase{"TwoDrinks", {1, 5}, {{4, 3}}, 8},
                                           AutoplayCase{"ThreeDrinksLongList",
                                                        {2, 4, 8},
                                                        {{1, 1}, {1, 4}, {2, 5}, {2, 10}, {4, 4}},
                                                        13}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
