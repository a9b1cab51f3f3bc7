// The burger counter, headless: the grid, the recipe and its panel, the release rules (zones, left of
// the bun, taps, short moves, returns), the wrong display and its layer choice, completion with the
// squeeze, the back key, and a whole visit played by the self-playing mode.

#include "Burger_View.h"
#include "GameGlobals.h"

#include "cw/cw.h"
#include "cw/testing/Harness.h"
#include "helpers/GameTestHelpers.h"
#include "helpers/PlayHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using cw::Vec2;

namespace {

// Ingredient names 1..9 (pictures "%s_Thumb.png", "%s_On_Burger.png", vocal "%s.mp3").
const char* const kIngredientNames[10] = {"",      "Cabage", "Chees", "Cucumber", "Meat",
                                          "Omlet", "Onion",  "Petty", "Sausage",  "Tomato"};
// Grid cells 1..9, row by row from the top.
const Vec2 kGridCells[10] = {{0, 0},     {605, 551}, {772, 551}, {940, 551}, {607, 382},
                             {775, 382}, {939, 382}, {607, 202}, {773, 202}, {942, 202}};
const Vec2 kOffScreen{10000, 10000};

std::string thumbPicture(int i) {
    return std::string(kIngredientNames[i]) + "_Thumb.png";
}
std::string nameVocal(int i) {
    return std::string(kIngredientNames[i]) + ".mp3";
}
// Slot of a burger layer (x 333), its z-order, and the wrong mark beside it.
Vec2 slotOf(int layer) {
    return {333, layer == Burger_View::Bottom ? 299.0f : layer == Burger_View::Middle ? 363.0f : 449.0f};
}
int slotZ(int layer) {
    return layer == Burger_View::Bottom ? 3 : layer == Burger_View::Middle ? 4 : 5;
}
Vec2 wrongMarkOf(int layer) {
    return layer == Burger_View::Bottom   ? Vec2(442, 305)
           : layer == Burger_View::Middle ? Vec2(443, 381)
                                          : Vec2(442, 458);
}

class BurgerCounter : public cwtest::GameTest {
  protected:
    void TearDown() override {
        burger_ = nullptr;
        base.reset();
        harness = nullptr;
        GameTest::TearDown();
    }

    void open(uint64_t seed = 5) {
        Items_To_Get[7][1] = 1;
        Items_To_Get[2][5] = 5;
        Total_Scroll_Item = 2;
        cwtest::GameOptions options;
        options.seed = seed;
        harness = &StartHarness(options);
        base = cw::Scene::create();
        harness->run(base);
        harness->stepFrames(1);
        harness->director().pushScene(Burger_View::scene());
        harness->stepFrames(1);
        burger_ = dynamic_cast<Burger_View*>(harness->findByClass("Burger_View"));
        ASSERT_NE(burger_, nullptr);
    }

    void step(double seconds) { harness->stepSeconds(seconds); }
    bool popped() const { return harness->runningScene() == base.get(); }

    // Waits (at most 3 s) until touch is on.
    void waitForTouch() {
        for (int f = 0; f < 180 && !burger_->isTouchEnabled(); ++f)
            harness->stepFrames(1);
        ASSERT_TRUE(burger_->isTouchEnabled());
    }

    Vec2 cell(int i) const { return cw::testing::Harness::worldCenter(burger_->Grid[i]); }
    int notWanted(int nth = 0) const {
        for (int i = 1; i <= 9; ++i)
            if (burger_->layerOf(i) < 0 && nth-- == 0) return i;
        return 0;
    }
    // The recipe ingredient of a layer.
    int wantedFor(int layer) const {
        for (int i = 1; i <= 9; ++i)
            if (burger_->layerOf(i) == layer) return i;
        return 0;
    }
    // Drags ingredient i to `to` once touch is on, then lets everything settle until touch is back.
    void dragTo(int i, Vec2 to) {
        waitForTouch();
        harness->drag(cell(i), to, 8);
    }

    int playedCount(const std::string& file) const {
        int n = 0;
        for (auto& s : harness->sounds())
            if (s.file == file) ++n;
        return n;
    }
    int playedSince(size_t from, const std::string& file) const {
        int n = 0;
        for (size_t k = from; k < harness->sounds().size(); ++k)
            if (harness->sounds()[k].file == file) ++n;
        return n;
    }

    cw::testing::Harness* harness = nullptr;
    cw::RefPtr<cw::Scene> base;
    Burger_View* burger_ = nullptr;
};

constexpr Vec2 kOnBun{333, 363}; // zone 2

} // namespace

TEST_F(BurgerCounter, BuildsTheGridTheRecipeAndItsPanel) {
    for (uint64_t seed : {1u, 2u, 9u}) {
        open(seed);
        std::set<int> cells;
        for (int i = 1; i <= 9; ++i) {
            const int c = burger_->Cell_Order[i];
            ASSERT_GE(c, 1);
            ASSERT_LE(c, 9);
            cells.insert(c);
            EXPECT_EQ(burger_->Grid[i]->getPosition(), kGridCells[c]);
            EXPECT_EQ(burger_->Grid[i]->pictureName(), thumbPicture(i));
            EXPECT_EQ(burger_->Grid[i]->getTag(), i + 10);
            EXPECT_EQ(burger_->UseItem[i]->getTag(), i);
            EXPECT_EQ(burger_->UseItem[i]->getPosition(), kOffScreen);
            EXPECT_EQ(burger_->UseItem[i]->pictureName(),
                      std::string(kIngredientNames[i]) + "_On_Burger.png");
            EXPECT_EQ(burger_->Wrong_Mark[i]->pictureName(), "Wrong_Object_Icon.png");
        }
        EXPECT_EQ(cells.size(), 9u) << "the cell order is a permutation";

        const int recipe[3] = {burger_->WhichItem, burger_->WhichItem1, burger_->WhichItem2};
        EXPECT_EQ(std::set<int>(recipe, recipe + 3).size(), 3u);
        ASSERT_EQ(burger_->Frame.Entries.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(burger_->Frame.Entries[k]->getTag(), 1000 + k);
            EXPECT_EQ(burger_->Frame.Thumbnails[k]->pictureName(), thumbPicture(recipe[k]));
            EXPECT_FLOAT_EQ(burger_->Frame.Thumbnails[k]->getScale(), 0.8f);
            EXPECT_FALSE(burger_->Frame.RightSigns[k]->isVisible());
            EXPECT_EQ(burger_->Frame.RightSigns[k]->getTag(), 1000 + recipe[k]);
        }
        EXPECT_EQ(burger_->Frame.ScrollLayer->getScale(), 0.0f);
        EXPECT_EQ(harness->findByPicture("Common_SidePanel_Up.png").size(), 0u) << "no paging buttons";

        // Touch after 1.0 s, the back key after 3.0 s, one of the two entry vocals after 1.0 s.
        EXPECT_FALSE(burger_->isTouchEnabled());
        step(0.95);
        EXPECT_FALSE(burger_->isTouchEnabled());
        step(0.1);
        EXPECT_TRUE(burger_->isTouchEnabled());
        EXPECT_EQ(playedCount("T'S CHOOSE THE INGREDIENTS THEY NEED .mp3") +
                      playedCount("HELP THEM FIND THE ITEMS THEY NEED .mp3"),
                  1);
        EXPECT_FALSE(burger_->isKeypadEnabled());
        step(2.0);
        EXPECT_TRUE(burger_->isKeypadEnabled());
        EXPECT_EQ(burger_->Frame.ScrollLayer->getScale(), 1.0f);
        ASSERT_FALSE(HostCalls("sendScreen").empty());
        EXPECT_EQ(HostCalls("sendScreen").back().arg, "Cartwhistle_Burger_View");
        TearDown();
        ResetGameGlobals();
    }
}

// The ingredients are numbered 1..9 and every per-ingredient table keeps an unused entry 0: the ninth
// ingredient has nodes of its own, and writing them overwrites nothing else of the scene (tables one
// entry short would put the ninth grid picture, burger picture and wrong mark over their neighbours
// and the background).
TEST_F(BurgerCounter, TheNinthIngredientHasItsOwnNodesAndOverwritesNothing) {
    for (uint64_t seed : {1u, 2u}) { // Tomato wanted with seed 1, not wanted with seed 2
        SCOPED_TRACE(seed);
        open(seed);
        EXPECT_EQ(burger_->Grid[0], nullptr);
        EXPECT_EQ(burger_->UseItem[0], nullptr);
        EXPECT_EQ(burger_->Wrong_Mark[0], nullptr);
        ASSERT_NE(burger_->Background, nullptr);
        EXPECT_EQ(burger_->Background->pictureName(), "Burger_ViewBG-Ipad.png");
        EXPECT_EQ(burger_->Background->getPosition(), Vec2(512, 384));
        std::set<cw::Node*> nodes{burger_->Background};
        for (int i = 1; i <= 9; ++i) {
            nodes.insert(burger_->Grid[i]);
            nodes.insert(burger_->UseItem[i]);
            nodes.insert(burger_->Wrong_Mark[i]);
        }
        EXPECT_EQ(nodes.size(), 28u) << "27 ingredient nodes and the background, all different";
        EXPECT_EQ(burger_->Grid[9]->pictureName(), "Tomato_Thumb.png");
        EXPECT_EQ(burger_->UseItem[9]->pictureName(), "Tomato_On_Burger.png");
        EXPECT_EQ(burger_->Wrong_Mark[9]->pictureName(), "Wrong_Object_Icon.png");

        // Tomato in play: placed when it is wanted, else shown as wrong on the empty bottom layer.
        const int layer = burger_->layerOf(9);
        dragTo(9, kOnBun);
        step(0.55);
        if (seed == 1) {
            ASSERT_GE(layer, 0);
            EXPECT_EQ(burger_->UseItem[9]->getOpacity(), 254);
            EXPECT_EQ(burger_->Top_Placed + burger_->Middle_Placed + burger_->Bottom_Placed, 1);
        } else {
            ASSERT_LT(layer, 0);
            EXPECT_EQ(burger_->UseItem[9]->getPosition(), Vec2(333, 299));
            EXPECT_EQ(burger_->Wrong_Mark[9]->getPosition(), Vec2(442, 305));
        }
        EXPECT_EQ(burger_->Background->getPosition(), Vec2(512, 384)) << "the background stays put";
        TearDown();
        ResetGameGlobals();
    }
}

// A whole burger: each wanted ingredient settles into its layer with its sign; the burger closes, row 7
// is got, and the scene pops about 1.8 s after the last one settles. Touch never comes back once the
// burger starts to close (the last release's switch-on would otherwise land in the closing).
TEST_F(BurgerCounter, ThreeLayersCloseTheBurgerAndReturnAsGot) {
    open();
    const int order[3] = {Burger_View::Bottom, Burger_View::Top, Burger_View::Middle};
    for (int layer : order) {
        const int i = wantedFor(layer);
        dragTo(i, kOnBun);
        step(0.55);
        EXPECT_EQ(burger_->UseItem[i]->getPosition(), slotOf(layer));
        EXPECT_EQ(burger_->UseItem[i]->getLocalZOrder(), slotZ(layer));
        EXPECT_EQ(burger_->UseItem[i]->getOpacity(), 254);
        const int k = layer == Burger_View::Top ? 0 : layer == Burger_View::Middle ? 1 : 2;
        EXPECT_EQ(burger_->Frame.Entries[k]->getOpacity(), 254);
        if (layer != Burger_View::Middle) {
            step(0.5);
            EXPECT_TRUE(burger_->Frame.RightSigns[k]->isVisible());
        }
    }
    EXPECT_EQ(burger_->Top_Placed + burger_->Middle_Placed + burger_->Bottom_Placed, 3);
    EXPECT_EQ(playedCount("Food Put On Bread.mp3"), 3);

    bool touchCameBack = false, keyCameBack = false;
    bool closed = false;
    double closedAt = 0, gotAt = 0;
    for (int f = 0; f < 60 * 5 && !popped(); ++f) {
        harness->stepFrames(1);
        if (popped()) break;
        if (!closed && burger_->closing()) {
            closed = true;
            closedAt = harness->time();
            EXPECT_EQ(burger_->Cream->getScale(), 1.0f);
        }
        if (closed) {
            touchCameBack |= burger_->isTouchEnabled();
            keyCameBack |= burger_->isKeypadEnabled();
        }
        if (gotAt == 0 && Items_To_Get[7][1] == -1) {
            gotAt = harness->time();
            EXPECT_EQ(burger_->Cream->pictureName(), "Burger_View_cream4.png");
            EXPECT_NEAR(burger_->Upper_Bun->getPositionY(), 561 - 180 - 50, 0.01);
            EXPECT_NEAR(burger_->Lower_Bun->getPositionY(), 208 + 30 - 50, 0.01);
            // Each layer goes down by its own squeeze and 50 more.
            EXPECT_NEAR(burger_->UseItem[wantedFor(Burger_View::Top)]->getPositionY(), 449 - 120 - 50, 0.01);
            EXPECT_NEAR(burger_->UseItem[wantedFor(Burger_View::Middle)]->getPositionY(), 363 - 65 - 50,
                        0.01);
            EXPECT_NEAR(burger_->UseItem[wantedFor(Burger_View::Bottom)]->getPositionY(), 299 - 30 - 50,
                        0.01);
        }
    }
    ASSERT_TRUE(closed);
    EXPECT_FALSE(touchCameBack) << "touch came back while the burger closed";
    EXPECT_FALSE(keyCameBack);
    EXPECT_NEAR(gotAt - closedAt, 0.7, 0.05);
    EXPECT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 7);
    EXPECT_EQ(Items_To_Get[7][1], -1);
    EXPECT_EQ(Items_To_Get[2][5], 5);
    EXPECT_EQ(playedCount("GREAT YOUR HAMBURGER IS READY .mp3"), 1);
    EXPECT_EQ(playedCount("particle.mp3"), 3);
    EXPECT_TRUE(harness->director().textures().missing().empty())
        << harness->director().textures().missing().front();
    EXPECT_TRUE(harness->director().audio().missing().empty())
        << harness->director().audio().missing().front();
}

// Each cheer is either "GREAT" and "PERFECT" together or "THAT'S AWESOME" alone; over a few burgers
// both forms are heard.
TEST_F(BurgerCounter, OneCheerInThreePlaysTwoClipsAtOnce) {
    int pairs = 0, singles = 0;
    for (uint64_t seed : {3u, 4u, 6u, 7u}) {
        open(seed);
        for (int layer : {Burger_View::Bottom, Burger_View::Middle, Burger_View::Top}) {
            dragTo(wantedFor(layer), kOnBun);
            step(0.6);
        }
        std::vector<double> great, perfect;
        int awesome = 0;
        for (auto& s : harness->sounds()) {
            if (s.file == "GREAT .mp3") great.push_back(s.time);
            if (s.file == "PERFECT .mp3") perfect.push_back(s.time);
            if (s.file == "THAT'S AWESOME.mp3") ++awesome;
        }
        ASSERT_EQ(great.size(), perfect.size());
        for (size_t k = 0; k < great.size(); ++k)
            EXPECT_DOUBLE_EQ(great[k], perfect[k]);
        EXPECT_EQ(int(great.size()) + awesome, 3);
        pairs += int(great.size());
        singles += awesome;
        TearDown();
        ResetGameGlobals();
    }
    EXPECT_GT(pairs, 0);
    EXPECT_GT(singles, 0);
}

// The release rules, in their order: zones, left of the bun, a tap, a long move, a short move.
struct Release {
    const char* name;
    bool wanted;
    Vec2 offset;     // from the ingredient's cell, when `to` is not set
    Vec2 to;         // absolute release point ((0, 0): use the offset)
    const char* how; // "placed", "back", "stays", "wrong"
    const char* vocal;
};
void PrintTo(const Release& r, std::ostream* os) {
    *os << r.name;
}
class BurgerReleases : public BurgerCounter, public ::testing::WithParamInterface<Release> {};

TEST_P(BurgerReleases, FollowTheRulesInOrder) {
    const Release r = GetParam();
    open(11);
    const int i = r.wanted ? wantedFor(Burger_View::Middle) : notWanted();
    ASSERT_NE(i, 0);
    const Vec2 from = cell(i);
    const Vec2 to = (r.to == Vec2(0, 0)) ? from + r.offset : r.to;
    waitForTouch();
    const size_t sounds = harness->sounds().size();
    if (from == to)
        harness->tap(from);
    else
        harness->drag(from, to, 4);
    EXPECT_FALSE(burger_->isTouchEnabled()) << "every release turns touch off";
    EXPECT_EQ(burger_->Selected_Ingredient, 0);
    step(0.3);
    cw::Sprite* picture = burger_->UseItem[i];
    const std::string how = r.how;
    if (how == "placed") {
        EXPECT_EQ(picture->getPosition(), slotOf(Burger_View::Middle));
        step(0.3);
        EXPECT_EQ(picture->getOpacity(), 254);
        EXPECT_EQ(burger_->Middle_Placed, 1);
    } else if (how == "stays") {
        step(2.0);
        EXPECT_EQ(picture->getPosition(), to);
        EXPECT_EQ(picture->getOpacity(), 255);
        EXPECT_EQ(burger_->Middle_Placed, 0);
    } else if (how == "back") {
        step(0.3);
        EXPECT_EQ(picture->getPosition(), kOffScreen);
        EXPECT_EQ(playedSince(sounds, "Food Put On Bread.mp3"), 0);
        EXPECT_EQ(playedSince(sounds, "NOT THAT 1.mp3") + playedSince(sounds, "TRY ANOTHER 1.mp3"), 0);
    } else {
        // Shown on the bottom layer (it is empty) with the cross beside it, then back and free again.
        step(0.55);
        EXPECT_EQ(picture->getPosition(), slotOf(Burger_View::Bottom));
        EXPECT_EQ(picture->getOpacity(), 254);
        EXPECT_EQ(burger_->Wrong_Mark[i]->getPosition(), wrongMarkOf(Burger_View::Bottom));
        EXPECT_EQ(playedSince(sounds, r.vocal), 1);
        step(1.2);
        EXPECT_EQ(picture->getPosition(), kOffScreen);
        EXPECT_EQ(picture->getOpacity(), 255);
        EXPECT_EQ(burger_->Wrong_Mark[i]->getPosition(), kOffScreen);
        EXPECT_EQ(burger_->Bottom_Placed, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BurgerReleases,
    ::testing::Values(Release{"WantedInAZone", true, {}, {330, 280}, "placed", ""},
                      Release{"WantedLeftOfTheBunOutsideTheZones", true, {}, {120, 650}, "placed", ""},
                      Release{"WrongLeftOfTheBunGoesBack", false, {}, {120, 650}, "back", ""},
                      Release{"WantedJustLeftOfX370IsPlaced", true, {}, {365, 650}, "placed", ""},
                      Release{"WantedJustRightOfX370GoesBack", true, {}, {375, 650}, "back", ""},
                      Release{"WantedTapped", true, {}, {}, "placed", ""},
                      Release{"WantedFarOutsideGoesBack", true, {}, {700, 720}, "back", ""},
                      Release{"WantedMovedSevenStays", true, {7, 0}, {}, "stays", ""},
                      Release{"WrongInZoneOne", false, {}, {330, 280}, "wrong", "NOT THAT 1.mp3"},
                      Release{"WrongTapped", false, {}, {}, "wrong", "TRY ANOTHER 1.mp3"},
                      Release{"WrongMovedEight", false, {0, 8}, {}, "wrong", "TRY ANOTHER 1.mp3"}),
    [](const ::testing::TestParamInfo<Release>& info) { return std::string(info.param.name); });

// The wrong display uses the bottom layer while it is empty, then the top one, and the middle only
// once both are filled; its vocal follows the layer.
TEST_F(BurgerCounter, WrongIngredientShowsOnTheFirstEmptyOfBottomThenTop) {
    open(12);
    const int wrong = notWanted(0);
    struct Stage {
        int fill; // layer placed first (-1: none)
        int shown;
        const char* vocal;
    };
    const Stage stages[] = {{-1, Burger_View::Bottom, "NOT THAT 1.mp3"},
                            {Burger_View::Bottom, Burger_View::Top, "TRY ANOTHER 1.mp3"},
                            {Burger_View::Top, Burger_View::Middle, "NOT THAT 1.mp3"}};
    for (const Stage& s : stages) {
        if (s.fill >= 0) {
            dragTo(wantedFor(s.fill), kOnBun);
            step(0.6);
        }
        dragTo(wrong, {330, 440}); // zone 3
        const size_t sounds = harness->sounds().size();
        step(0.55);
        EXPECT_EQ(burger_->UseItem[wrong]->getPositionY(), slotOf(s.shown).y) << s.vocal;
        EXPECT_EQ(burger_->Wrong_Mark[wrong]->getPosition(), wrongMarkOf(s.shown));
        EXPECT_EQ(playedSince(sounds, s.vocal), 1);
        step(1.5);
    }
    EXPECT_EQ(burger_->Middle_Placed, 0);
}

// Placed ingredients, and one being shown as wrong, cannot be picked up.
TEST_F(BurgerCounter, BusyIngredientsCannotBePicked) {
    open(13);
    const int placed = wantedFor(Burger_View::Top);
    dragTo(placed, kOnBun);
    step(2.1);
    ASSERT_TRUE(burger_->isTouchEnabled());
    const size_t sounds = harness->sounds().size();
    harness->down(cell(placed));
    harness->stepFrames(1);
    EXPECT_EQ(burger_->Selected_Ingredient, 0);
    EXPECT_EQ(playedSince(sounds, "tap.mp3"), 0);
    harness->up(cell(placed));
    harness->stepFrames(1);
    EXPECT_TRUE(burger_->isTouchEnabled()) << "a touch that picked nothing does not turn touch off";

    // While shown as wrong (opacity 254 from 0.81 s to 1.81 s after the release).
    const int wrong = notWanted();
    dragTo(wrong, kOnBun);
    step(0.9);
    ASSERT_EQ(burger_->UseItem[wrong]->getOpacity(), 254);
    // Touch is off for this release; switch it on by hand to try the opacity guard on its own.
    burger_->setTouchEnabled(true);
    harness->down(cell(wrong));
    harness->stepFrames(1);
    EXPECT_EQ(burger_->Selected_Ingredient, 0);
    harness->up(cell(wrong));
    harness->stepFrames(1);
    EXPECT_EQ(burger_->UseItem[wrong]->getPositionY(), slotOf(Burger_View::Bottom).y);
}

// The item-name timer is a node of its own: a name is said while the entry vocal plays, and names are
// at least 1.5 s apart.
TEST_F(BurgerCounter, EntryTapSaysTheIngredientWhileTheEntryVocalPlays) {
    open(14);
    auto entry = [this](int k) {
        auto* button = burger_->Frame.Entries[k].get();
        return button->getParent()->convertToWorldSpace(button->getPosition());
    };
    step(1.5); // the entry vocal is playing on the background
    ASSERT_GT(burger_->Background->getNumberOfRunningActions(), 0u);
    const std::string name = nameVocal(burger_->WhichItem1);
    harness->tap(entry(1));
    EXPECT_EQ(playedCount("Other button.mp3"), 1);
    EXPECT_EQ(playedCount("tap.mp3"), 1);
    EXPECT_EQ(playedCount(name), 1);
    step(0.4);
    EXPECT_NEAR(burger_->Frame.Entries[1]->getScale(), 0.78f, 0.001f);
    step(1.0); // 1.4 s after the first name
    harness->tap(entry(2));
    EXPECT_EQ(playedCount("Other button.mp3"), 2);
    EXPECT_EQ(playedCount(nameVocal(burger_->WhichItem2)), 0) << "the 1.5 s timer runs";
    step(0.2);
    harness->tap(entry(2));
    EXPECT_EQ(playedCount(nameVocal(burger_->WhichItem2)), 1);
    EXPECT_EQ(playedCount("tap.mp3"), 2);
}

TEST_F(BurgerCounter, BackKeyLeavesEarlyWithTheRowUntouched) {
    open();
    step(2.0);
    harness->back();
    harness->stepFrames(2);
    EXPECT_FALSE(popped()) << "the back key is off for 3 s";
    dragTo(wantedFor(Burger_View::Top), kOnBun);
    step(1.2);
    harness->back();
    harness->stepFrames(2);
    EXPECT_TRUE(popped());
    EXPECT_EQ(isBackToLevel, 20);
    EXPECT_EQ(Items_To_Get[7][1], 1);
}

// The self-playing mode reads the recipe off the panel and builds the burger with gestures alone.
TEST_F(BurgerCounter, SelfPlayingModeBuildsTheBurger) {
    for (uint64_t seed : {21u, 22u}) {
        open(seed);
        cwtest::PlayUntil(*harness, 40, [&] { return popped(); });
        EXPECT_TRUE(popped()) << "seed " << seed;
        EXPECT_EQ(isBackToLevel, 7);
        EXPECT_EQ(Items_To_Get[7][1], -1);
        TearDown();
        ResetGameGlobals();
    }
}
