// The shared department frame on a small probe department: paging the side panel, the right signs
// going behind and in front, the back key, the home button, vocals and completion.

#include "DepartmentFrame.h"
#include "GameGlobals.h"

#include "cw/director/Director.h"
#include "cw/testing/Harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using cw::Vec2;

namespace {

// A department with nothing but the frame: row 3, signs on the layer, tap sound and pulses.
class FrameProbe : public cw::Layer {
  public:
    explicit FrameProbe(DepartmentFrameValues v) : values_(std::move(v)) {}
    bool init() override {
        if (!cw::Layer::init()) return false;
        setClassName("FrameProbe");
        // Attach comes first because it ties the frame to this layer, and the later steps build on
        // it. The whole build runs inside init, so the globals that the panel is made from must be
        // filled before open() is called.
        Frame.Attach(this, values_);
        Frame.Begin_Build();
        Frame.Read_Own_Entries();
        Frame.Create_Scroll();
        Frame.Scroll_In();
        Frame.TouchOn();
        Frame.Create_Home_Button();
        return true;
    }
    void onKeyBack() override { Frame.On_Key_Back(); }
    DepartmentFrame Frame;

  private:
    DepartmentFrameValues values_;
};

DepartmentFrameValues probeValues() {
    DepartmentFrameValues v;
    v.Department = 3;
    v.ClassName = "FrameProbe";
    v.OwnThumbWithVariant = true;
    v.RightSigns = DepartmentFrameValues::Signs::OnLayer;
    // Added to an entry's position to place its sign: entry 1 at (65, 293) gets a sign at (80,
    // 278).
    v.SignOffset = {15, -15};
    v.OwnTap = {true, 0.8f, 0.78f};
    v.NamedEntries = 2;
    v.ItemName = [](int column) {
        return column == 2 ? std::string("CUP .mp3") : std::string("TISSUE BOX .mp3");
    };
    return v;
}

class Frame : public ::testing::Test {
  protected:
    void SetUp() override { ResetGameGlobals(); }

    // Row 3 holds the own entries; the rest of the list comes from other rows, up to `total` entries.
    void list(int total, std::vector<std::pair<int, int>> own = {{2, 2}, {5, 5}}) {
        // The own cells are written whatever the total is, so a total below own.size() would leave
        // more cells set than Total_Scroll_Item says.
        for (auto [column, value] : own)
            Items_To_Get[3][column] = value;
        // These numbers end up last in the own thumbnail names: column 2 with 1 gives
        // Level_3_thumb_2_1.png, column 5 with 3 gives Level_3_thumb_5_3.png.
        Commodity_Item[2] = 1;
        Commodity_Item[5] = 3;
        // Taken in this order until the total is reached, so list(4) adds row 1, columns 1 and 4.
        // With two own entries the six cells here allow a total of at most 8.
        const std::pair<int, int> others[] = {{1, 1}, {1, 4}, {2, 3}, {2, 8}, {5, 1}, {5, 6}};
        int placed = int(own.size());
        for (auto [row, column] : others) {
            if (placed >= total) break;
            Items_To_Get[row][column] = column;
            ++placed;
        }
        Total_Scroll_Item = total;
    }

    void open(DepartmentFrameValues v = probeValues()) {
        harness = std::make_unique<cw::testing::Harness>();
        // The base scene stays under the department, so leaving it brings the stack from two
        // scenes down to one, which is what stillOpen() looks at.
        base = cw::Scene::create();
        harness->run(base);
        harness->stepFrames(1);
        auto scene = cw::Scene::create();
        auto layer = cw::createNode<FrameProbe>(std::move(v));
        probe = layer.get();
        scene->addChild(layer);
        harness->director().pushScene(scene);
        harness->stepFrames(1);
        step(0.6); // the panel has grown in
    }

    void step(double seconds) { harness->stepSeconds(seconds); }
    DepartmentFrame& frame() { return probe->Frame; }
    // The tap lands on the node's centre on screen and goes through touch handling, so a locked
    // menu can refuse it as it would a player's tap.
    void press(cw::Node* button) { harness->tap(cw::testing::Harness::worldCenter(button)); }
    bool stillOpen() const { return harness->director().sceneStack().size() == 2; }

    // The page on show has its entries at 0.75 and every other entry at 0; the buttons and the signs
    // agree with the counter.
    void expectPage(int counter) {
        const int total = int(frame().Entries.size());
        // A failed ASSERT returns from this helper only, and the calling test carries on.
        ASSERT_EQ(frame().Scroll_Counter, counter);
        // The counter is the number of entries up to the end of the page on show, so the page
        // start is found by rounding down to a multiple of three. Counter 3 gives 0, 6 gives 3,
        // and 8 gives 6, where only entries 6 and 7 show.
        const int first = ((counter - 1) / 3) * 3;
        for (int k = 0; k < total; ++k) {
            const bool shown = k >= first && k < counter;
            EXPECT_FLOAT_EQ(frame().Entries[k]->getScale(), shown ? 0.75f : 0.0f) << "entry " << k;
        }
        // A dimmed button marks an end of the list. With three entries in all, both buttons are
        // dimmed at once.
        EXPECT_EQ(frame().UpButton->getOpacity(), counter <= 3 ? 150 : 255);
        EXPECT_EQ(frame().DownButton->getOpacity(), counter == total ? 150 : 255);
        // The signs belong to own entries, which sit on the first page, so they go behind as soon
        // as another page is on show.
        for (auto& sign : frame().RightSigns)
            EXPECT_EQ(sign->getLocalZOrder(), counter <= 3 ? 35 : -1);
    }

    std::unique_ptr<cw::testing::Harness> harness;
    cw::RefPtr<cw::Scene> base;
    // Not an owner: the scene on the director's stack keeps the layer alive, so the pointer must
    // not be used once the department has been left.
    FrameProbe* probe = nullptr;
};

TEST_F(Frame, PanelHoldsOwnEntriesFirstAndTintsTheOthers) {
    list(4);
    open();
    ASSERT_EQ(frame().Entries.size(), 4u);
    // Counts the own entries alone, not the four on the panel.
    EXPECT_EQ(frame().Total_Item, 2);
    EXPECT_EQ(frame().Thumbnails[0]->pictureName(), "Level_3_thumb_2_1.png");
    EXPECT_EQ(frame().Thumbnails[1]->pictureName(), "Level_3_thumb_5_3.png");
    EXPECT_EQ(frame().Thumbnails[2]->pictureName(), "Level_1_thumb_1.png");
    EXPECT_EQ(frame().Thumbnails[3]->pictureName(), "Level_1_thumb_4.png");
    EXPECT_EQ(frame().Entries[2]->getOpacity(), 150);
    EXPECT_EQ(frame().Entries[2]->getColor(), (cw::Color3B{50, 50, 50}));
    EXPECT_EQ(frame().Thumbnails[2]->getColor(), (cw::Color3B{100, 100, 100}));
    EXPECT_EQ(frame().Entries[0]->getOpacity(), 255);
    EXPECT_EQ(frame().RightSigns[1]->getPosition(), Vec2(65 + 15, 293 - 15));
    // The sign is already in place but has no size until it is shown.
    EXPECT_EQ(frame().RightSigns[1]->getScale(), 0.0f);
    EXPECT_EQ(frame().Entry_Position(1), Vec2(65, 293));
    expectPage(3);
}

// Each press is followed by the 1.0 s lock; 'd' is down, 'u' is up; the counter after each press.
struct PagingCase {
    int total;
    std::string presses;
    std::vector<int> counters;
};
class FramePaging : public Frame, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(FramePaging, PagesThreeAtATime) {
    const PagingCase c = GetParam();
    list(c.total);
    open();
    for (size_t i = 0; i < c.presses.size(); ++i) {
        press(c.presses[i] == 'd' ? frame().DownButton.get() : frame().UpButton.get());
        step(1.1);
        SCOPED_TRACE("after press " + std::to_string(i));
        expectPage(c.counters[i]);
    }
}

// Paging up from a short last page lands on the end of the page before it: 8 goes back to 6, not
// 5. The cases with 3 entries and the third 'd' of "ddd" press a dimmed button, so the counter
// stays put.
INSTANTIATE_TEST_SUITE_P(Lists, FramePaging,
                         ::testing::Values(PagingCase{3, "du", {3, 3}}, PagingCase{4, "dud", {4, 3, 4}},
                                           PagingCase{8, "dduu", {6, 8, 6, 3}},
                                           PagingCase{8, "ddd", {6, 8, 8}}));

TEST_F(Frame, PressFeedbackOnlyWhenThePressPages) {
    list(4);
    open();
    press(frame().UpButton.get()); // opacity 150: nothing
    EXPECT_FALSE(harness->soundPlayed("tap.mp3"));
    // A refused press starts no lock, so the menu stays open for the next one.
    EXPECT_TRUE(frame().PanelMenu->isEnabled());
    press(frame().DownButton.get());
    EXPECT_TRUE(harness->soundPlayed("tap.mp3"));
    EXPECT_FALSE(frame().PanelMenu->isEnabled());
    step(0.2);
    EXPECT_GT(frame().DownButton->getScale(), 1.05f);
}

TEST_F(Frame, SecondPressWithinTheLockDoesNothing) {
    list(8);
    open();
    press(frame().DownButton.get());
    step(0.5);
    // Ignored at 0.5 s. The next press comes 1.1 s after the first but only 0.6 s after this one,
    // so reaching 8 also shows that an ignored press doesn't restart the lock.
    press(frame().DownButton.get());
    step(0.6);
    expectPage(6);
    press(frame().DownButton.get());
    step(1.1);
    expectPage(8);
}

TEST_F(Frame, ScrollToFirstFromTheLastPage) {
    list(8);
    open();
    press(frame().DownButton.get());
    step(1.1);
    press(frame().DownButton.get());
    step(1.1);
    // Goes from counter 8 to 3 in one call, under the same menu lock as a press.
    frame().Scroll_To_First();
    EXPECT_FALSE(frame().PanelMenu->isEnabled());
    step(1.1);
    EXPECT_TRUE(frame().PanelMenu->isEnabled());
    expectPage(3);
}

TEST_F(Frame, ReminderPulsesOnlyEntriesNotGotAndOnlyOnTheFirstPage) {
    list(4);
    open();
    // Showing the sign marks entry 0 as got, so the reminder must leave it still and pulse entry
    // 1.
    frame().Show_Right_Sign(0);
    step(0.3);
    frame().Common_Panel_Zoom();
    EXPECT_EQ(frame().Entries[0]->getNumberOfRunningActions(), 0u);
    EXPECT_GT(frame().Entries[1]->getNumberOfRunningActions(), 0u);
    step(0.7);
    EXPECT_FLOAT_EQ(frame().Entries[1]->getScale(), 0.75f);
    press(frame().DownButton.get());
    // The page change has to finish first, or its own actions on entry 1 would be counted as a
    // pulse.
    step(1.1);
    frame().Common_Panel_Zoom();
    EXPECT_EQ(frame().Entries[1]->getNumberOfRunningActions(), 0u);
}

// The panel shrinks away over 0.5 s, easing in (it is still above half its size halfway).
TEST_F(Frame, ScrollOutShrinksThePanelAwayInHalfASecond) {
    list(3);
    open();
    ASSERT_FLOAT_EQ(frame().ScrollLayer->getScale(), 1.0f);
    frame().Scroll_Out();
    step(0.25);
    const float halfway = frame().ScrollLayer->getScale();
    EXPECT_GT(halfway, 0.5f);
    EXPECT_LT(halfway, 1.0f);
    step(0.3);
    EXPECT_FLOAT_EQ(frame().ScrollLayer->getScale(), 0.0f);
}

TEST_F(Frame, OwnEntryTapSaysTheNameOnceWithinTheTimer) {
    list(3);
    open();
    cw::RefPtr<cw::Sprite> timer = cw::Sprite::create();
    probe->addChild(timer);
    frame().ItemNameTimer = timer.get();
    // Entry 1 is column 5, for which ItemName gives the tissue box; entry 0 is column 2, the cup.
    press(frame().Entries[1].get());
    EXPECT_TRUE(harness->soundPlayed("tap.mp3"));
    EXPECT_TRUE(harness->soundPlayed("TISSUE BOX .mp3"));
    step(0.2);
    EXPECT_GT(frame().Entries[1]->getScale(), 0.76f);
    step(0.5);
    // 0.7 s after the first name the tap is silent; at 2.7 s the same tap speaks.
    press(frame().Entries[0].get());
    EXPECT_FALSE(harness->soundPlayed("CUP .mp3"));
    step(2.0);
    press(frame().Entries[0].get());
    EXPECT_TRUE(harness->soundPlayed("CUP .mp3"));
}

TEST_F(Frame, BackKeyComesOnAfterThreeSeconds) {
    list(3);
    open();
    step(1.4); // 2 s after the build
    harness->back();
    harness->stepFrames(2);
    EXPECT_TRUE(stillOpen());
    // The early press must leave the return code untouched, as well as the scene.
    EXPECT_EQ(isBackToLevel, -1);
    step(1.1);
    harness->back();
    harness->stepFrames(2);
    EXPECT_FALSE(stillOpen());
    // Leaving with items still to get returns 20, not the department's number, and the cells keep
    // their values.
    EXPECT_EQ(isBackToLevel, 20);
    EXPECT_EQ(Items_To_Get[3][2], 2);
}

TEST_F(Frame, HomeButtonDuringAPageChangeLeavesAtOnce) {
    list(8);
    isBackToLevel = 5;
    open();
    press(frame().DownButton.get());
    // The page change has locked the panel menu, but the home button still answers.
    press(frame().HomeButton.get());
    EXPECT_FALSE(probe->isTouchEnabled());
    EXPECT_TRUE(harness->soundPlayed("Other button.mp3"));
    step(1.7);
    ASSERT_EQ(harness->director().sceneStack().size(), 1u);
    EXPECT_NE(harness->findByClass("LevelScreen"), nullptr);
    // Unlike the back key, the home button leaves the return code as it found it.
    EXPECT_EQ(isBackToLevel, 5);
}

TEST_F(Frame, CellsGotEarlierCountAsOwnEntriesAndAreWrittenAgain) {
    // A cell of -1 is already got. It must still count as an own entry, or the panel would hold
    // one item fewer.
    list(4, {{2, -1}, {5, 5}});
    open();
    EXPECT_EQ(frame().Total_Item, 2);
    EXPECT_EQ(frame().OwnColumns, (std::vector<int>{2, 5}));
    EXPECT_EQ(frame().Thumbnails[0]->pictureName(), "Level_3_thumb_2_1.png");
    frame().Complete(nullptr, {512, 384}, 0, true);
    EXPECT_EQ(Items_To_Get[3][2], -1);
    EXPECT_EQ(Items_To_Get[3][5], -1);
    EXPECT_FALSE(probe->isTouchEnabled());
    EXPECT_FALSE(frame().PanelMenu->isEnabled());
    step(0.9);
    EXPECT_TRUE(stillOpen());
    step(0.2);
    EXPECT_FALSE(stillOpen());
    // A completed department returns its own number, here row 3.
    EXPECT_EQ(isBackToLevel, 3);
}

// Once the own row has nothing left to get, the department can only return as completed.
TEST_F(Frame, DoneRowKeepsTheBackKeyOff) {
    list(3);
    open();
    Items_To_Get[3][2] = -1;
    Items_To_Get[3][5] = -1;
    frame().Row_Written();
    // 3.6 s after opening, well past the moment when the back key would come on.
    step(3.0);
    EXPECT_FALSE(probe->isKeypadEnabled());
    frame().Enable_KeyBack();
    EXPECT_FALSE(probe->isKeypadEnabled());
}

TEST_F(Frame, BackPressOnADoneRowReportsTheDepartment) {
    list(3);
    open();
    step(2.5);
    ASSERT_TRUE(probe->isKeypadEnabled());
    Items_To_Get[3][2] = -1;
    Items_To_Get[3][5] = -1; // written without Row_Written
    // The key was switched on before the row was done, so the press itself has to look at the row:
    // the result is 3, not 20.
    harness->back();
    harness->stepFrames(2);
    EXPECT_FALSE(stillOpen());
    EXPECT_EQ(isBackToLevel, 3);
}

TEST_F(Frame, CheeringIsDroppedWhileBusy) {
    list(3);
    open();
    EXPECT_TRUE(frame().Appriciation_Right());
    const int first = frame().VocalId;
    // A refused vocal returns false and leaves VocalId on the one still speaking.
    EXPECT_FALSE(frame().Appriciation_Wrong());
    EXPECT_EQ(frame().VocalId, first);
    step(1.6);
    EXPECT_TRUE(frame().Appriciation_Wrong());
    EXPECT_NE(frame().VocalId, first);
    bool firstStopped = false;
    // Finds the first vocal by its id; a stop time in its record shows that it no longer sounds
    // once the second has begun.
    for (const auto& s : harness->sounds())
        if (s.id == first) firstStopped = s.stopped.has_value();
    EXPECT_TRUE(firstStopped);
}

TEST_F(Frame, IndexedVocalOutsideTheTablePlaysNothing) {
    list(3);
    open();
    const std::vector<std::string> table = {"AWESOME .mp3", "GENIUS .mp3"};
    const size_t before = harness->sounds().size();
    // Indices count from 1, so in a table of two, 0 and 3 both fall outside and 2 is the last
    // entry.
    frame().playVocal(table, 3);
    frame().playVocal(table, 0);
    EXPECT_EQ(harness->sounds().size(), before);
    frame().playVocal(table, 2);
    EXPECT_TRUE(harness->soundPlayed("GENIUS .mp3"));
}

} // namespace
