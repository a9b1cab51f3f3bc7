// The cash counter, headless: the belt laid from the day's snapshot, the two cashier copies, scanning,
// the notes asked for by the total (96, 120, 280), paying by dragging notes onto the cashier, the
// change, the bill printed once, taking it, and leaving early.

#include "GameGlobals.h"
#include "Phase_11_CaseCounter.h"

#include "cw/cw.h"
#include "cw/testing/Harness.h"
#include "helpers/GameTestHelpers.h"

#include "Autoplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using cw::Vec2;
using Counter = Phase_11_CaseCounter;

namespace {

// The seven denominations by picture: rows 3..6 ("P11_Money_4..7.png") are wallet notes, rows 0..2
// the change; five copies of each.
constexpr int kMoneyRows = 7, kMoneyCopies = 5;
// Reads the value from the picture, so the tests check what the child sees and not a number kept
// by the game. A picture outside the table gives 0, which would stand out in the compared lists.
int valueOf(const cw::Sprite* money) {
    static const std::pair<const char*, int> table[] = {
        {"P11_Money_7.png", 100}, {"P11_Money_6.png", 50}, {"P11_Money_5.png", 20}, {"P11_Money_4.png", 10},
        {"P11_Money_3.png", 5},   {"P11_Money_2.png", 2},  {"P11_Money_1.png", 1}};
    for (const auto& [picture, value] : table)
        if (money->pictureName() == picture) return value;
    return 0;
}

// A point on the cashier where payOne() lets go of a note, and towards which the paid-note test
// moves its finger.
constexpr Vec2 kTarget{608, 211};

// Fixture for the cash counter. open() lays out the day's purchases, scanAndWaitForPayment()
// brings the scene to the paying stage, and payOne() hands over one note at a time. The value
// helpers read visible money from the sprites, so most tests compare lists of denominations.
class CashCounter : public cwtest::GameTest {
  protected:
    // Lets go of the scene and the raw pointers before the base fixture ends the game.
    void TearDown() override {
        cash_ = nullptr;
        base.reset();
        harness = nullptr;
        GameTest::TearDown();
    }

    // Puts the bought items {row, column} into the day's snapshot (they are -1 in the list, as after
    // shopping) and pushes the cash counter on a stand-in hub. `prices` fixes the scanned prices.
    void open(const std::vector<std::pair<int, int>>& items, std::vector<int> prices = {},
              uint64_t seed = 7) {
        // The counter is expected to build its belt from the backup table; the -1 in the list
        // proper is what a finished purchase leaves behind.
        for (auto [r, c] : items) {
            Items_To_Get_backup[r][c] = c;
            Items_To_Get[r][c] = -1;
        }
        Total_Scroll_Item = int(items.size());
        cwtest::GameOptions options;
        options.seed = seed;
        // Written before the game launches, so that it starts with these stored values. The last
        // test relies on Day_Count being 1 here when it expects 2 at the end.
        options.beforeLaunch = [](cw::KeyValueStore& s) {
            for (int d = 1; d <= 4; ++d)
                s.setInt("IsLevel_Unlock_" + std::to_string(d), 2);
            s.setInt("Day_Count", 1);
        };
        harness = &StartHarness(options);
        base = cw::Scene::create();
        harness->run(base);
        harness->stepFrames(1);
        harness->director().pushScene(Counter::scene());
        harness->stepFrames(1);
        cash_ = dynamic_cast<Counter*>(harness->findByClass("Phase_11_CaseCounter"));
        ASSERT_NE(cash_, nullptr);
        if (!prices.empty()) {
            prices_ = std::move(prices);
            // Prices are handed out in turn and start over at the end, so {35} prices eight items
            // at 35 each, 280 in all. With an empty list the game's own prices stay, and those are
            // tested to lie between 30 and 35. The list is kept in the fixture because this
            // function is called long after open() has returned.
            cash_->Next_Price = [this] {
                const int p = prices_[next_ % prices_.size()];
                ++next_;
                return p;
            };
        }
    }

    void step(double seconds) { harness->stepSeconds(seconds); }

    bool waitFor(const std::function<bool()>& done, double seconds) {
        // Tests before each step, so a condition that already holds costs no time. The final call
        // after the loop covers the last frame stepped.
        for (int f = 0; f < cwtest::GameTest::Frames(seconds); ++f) {
            if (done()) return true;
            harness->stepFrames(1);
        }
        return done();
    }

    // The object a tap at the centre of object j scans: the topmost unscanned one under the finger.
    int topmostAt(int j) const {
        const Vec2 p = cw::testing::Harness::worldCenter(cash_->object(j));
        // Walks from the last object to the first, because all belt objects share one z and the
        // later one is drawn on top. Scanned objects are passed over, as they no longer take the
        // tap.
        for (int k = cash_->Total_Object - 1; k >= 0; --k)
            if (!cash_->isSelected(k) && cash_->object(k)->getBoundingBox().containsPoint(p)) return k;
        return -1;
    }

    // Scans every object on the belt, one tap each once touch is on.
    void scanAll() {
        for (int n = 0; n < cash_->Total_Object; ++n) {
            // Touch is off while an item is being scanned, so tapping without this wait would lose
            // the tap.
            ASSERT_TRUE(waitFor([&] { return cash_->isTouchEnabled(); }, 4.0)) << "scan " << n;
            int j = 0;
            // Ends within the belt, because at this point only n objects are scanned and n is
            // below the total.
            while (cash_->isSelected(j))
                ++j;
            // Worked out before the tap, since the tap itself changes which objects count as
            // unscanned. It may differ from j: when object 2 covers the centre of object 1, a tap
            // meant for 1 scans 2, and 1 is picked again in a later round.
            const int expected = topmostAt(j);
            harness->tap(cw::testing::Harness::worldCenter(cash_->object(j)));
            ASSERT_TRUE(cash_->isSelected(expected)) << "the topmost item under the finger is scanned";
            ASSERT_EQ(cash_->Scanned_Count, n + 1);
        }
    }

    // Scans everything and waits for the notes to be shown.
    void scanAndWaitForPayment() {
        scanAll();
        ASSERT_TRUE(waitFor([&] { return cash_->Payment_Phase; }, 6.0));
    }

    // Visible wallet notes not yet paid, largest first.
    std::vector<std::pair<int, int>> walletNotes() const {
        std::vector<std::pair<int, int>> notes;
        // Row 6 holds the 100s and row 3 the 10s, so walking the rows downwards gives the notes
        // from largest to smallest without sorting.
        for (int r = kMoneyRows - 1; r >= 3; --r)
            for (int c = 0; c < kMoneyCopies; ++c)
                if (cash_->money(r, c)->isVisible() && !cash_->isPaid(r, c)) notes.push_back({r, c});
        return notes;
    }
    std::vector<int> walletValues() const {
        std::vector<int> values;
        for (auto [r, c] : walletNotes())
            values.push_back(valueOf(cash_->money(r, c)));
        return values;
    }
    std::vector<int> changeValues() const {
        std::vector<int> values;
        // Same idea for the change: row 2 holds the 5s, row 1 the 2s and row 0 the 1s.
        for (int r = 2; r >= 0; --r)
            for (int c = 0; c < kMoneyCopies; ++c)
                if (cash_->money(r, c)->isVisible()) values.push_back(valueOf(cash_->money(r, c)));
        return values;
    }

    // Drags one wallet note onto the cashier and lifts the finger there.
    void payOne() {
        auto notes = walletNotes();
        ASSERT_FALSE(notes.empty());
        // The front note is the largest one left. For a total of 96 the paid sum therefore runs
        // 50, 70, 90, 100, which the colour test depends on.
        auto [r, c] = notes.front();
        harness->drag(cw::testing::Harness::worldCenter(cash_->money(r, c)), kTarget, 12);
        harness->stepFrames(1);
    }

    // Finds a visible piece of change by its value. A value that is not on show gives (-1, -1), so
    // check changeValues() first when the tap has to hit.
    Vec2 changePoint(int value) const {
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < kMoneyCopies; ++c)
                if (valueOf(cash_->money(row, c)) == value && cash_->money(row, c)->isVisible())
                    return cw::testing::Harness::worldCenter(cash_->money(row, c));
        return {-1, -1};
    }

    int played(const std::string& file) const {
        int n = 0;
        for (auto& s : harness->sounds())
            if (s.file == file) ++n;
        return n;
    }

    cw::Color4F slot(cw::SkeletonNode* dog, const std::string& name) const {
        cw::Color4F c;
        EXPECT_TRUE(dog->getSlotColor(name, c)) << name;
        return c;
    }

    cw::testing::Harness* harness = nullptr;
    cw::RefPtr<cw::Scene> base;
    Counter* cash_ = nullptr;
    // These two belong together: next_ counts the prices handed out and picks the next one modulo
    // the length of the list.
    std::vector<int> prices_;
    size_t next_ = 0;
};

TEST_F(CashCounter, BeltHoldsTheDaysItemsInListOrder) {
    // These choices must be set before open(), which builds the belt. They pick pictures: item {3,
    // 5} with choice 2 shows "Level_3_thumb_5_2.png", and wrapper 2 shows "Ph3_Panel3_tem2.png".
    Commodity_Item[5] = 2;
    Global_Wraper = 2;
    Global_Ribbon = 3;
    // Given out of order on purpose of the check: the belt is expected by row, so {1, 6} comes
    // first and {9, 4} last, although {9, 4} is named first here.
    open({{9, 4}, {1, 6}, {3, 5}, {4, 1}, {7, 1}, {2, 11}});
    ASSERT_EQ(cash_->Total_Object, 6);
    const char* expected[] = {"Ph11_Packet_Small_6.png",  "Ph11_P2_Packet_Small_1.png",
                              "Level_3_thumb_5_2.png",    "Ph3_Panel3_tem2.png",
                              "Ph11_Burger_Packet_1.png", "Ph11_Fish_Packet_bag.png"};
    const Vec2 places[] = {{939, 55}, {761, 60}, {803, 101}, {909, 102}, {753, 183}, {823, 140}};
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(cash_->object(j)->pictureName(), expected[j]) << j;
        EXPECT_EQ(cash_->object(j)->getPosition(), places[j]);
        EXPECT_FLOAT_EQ(cash_->object(j)->getScale(), 1.2f);
        EXPECT_EQ(cash_->object(j)->getLocalZOrder(), 20);
    }
    // The cake box wears the wrapper and ribbon chosen at the cake counter.
    ASSERT_EQ(cash_->object(3)->getChildrenCount(), 1u);
    // The ribbon is a child of the box, so it travels with the box when that is scanned. Its
    // number comes from Global_Ribbon: 3 gives "Ph3_Panel4_tem3.png".
    auto* ribbon = dynamic_cast<cw::Sprite*>(cash_->object(3)->getChildren()[0].get());
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->pictureName(), "Ph3_Panel4_tem3.png");
    EXPECT_FLOAT_EQ(ribbon->getScale(), 0.9f);
    EXPECT_FALSE(cash_->isTouchEnabled());
    EXPECT_TRUE(cash_->isKeypadEnabled());
    // The message may call front() because GoogleTest evaluates it only when the check fails,
    // which means that the list is not empty.
    EXPECT_TRUE(harness->director().textures().missing().empty())
        << harness->director().textures().missing().front();
}

TEST_F(CashCounter, TheCashierIsTwoCopiesOfOneDog) {
    open({{1, 2}, {2, 3}, {3, 1}});
    cw::SkeletonNode* body = cash_->dogBody();
    cw::SkeletonNode* front = cash_->dogFront();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(body->hasData());
    EXPECT_EQ(body->getLocalZOrder(), 0);
    // Body at z 0 and front at z 11 leave room for things drawn between them. Each copy hides
    // slots by alpha: the body lacks "Hand_RS", and the front lacks the six slots listed below but
    // keeps the head.
    EXPECT_EQ(front->getLocalZOrder(), 11);
    EXPECT_EQ(body->getPosition(), Vec2(796, 148));
    EXPECT_EQ(slot(body, "Hand_RS").a, 0.0f);
    EXPECT_EQ(slot(body, "body").a, 1.0f);
    for (const char* s : {"hand_r", "body", "leg_r", "leg_l", "Hand_RS", "hand_l"})
        EXPECT_EQ(slot(front, s).a, 0.0f) << s;
    EXPECT_EQ(slot(front, "head").a, 1.0f);
    EXPECT_EQ(body->trackNames().at(1), "Idle");
    step(1.05);
    // Both copies must play the same animation, or the parts shown by one would drift from those
    // shown by the other.
    EXPECT_EQ(body->trackNames().at(1), "Speech_EB");
    EXPECT_EQ(front->trackNames().at(1), "Speech_EB");
    // The sum of the two counts is 1 when exactly one of the two greetings was spoken, whichever
    // it was.
    EXPECT_EQ(played("LET' ME SEE WHAT HE BOUGHT.mp3") + played("LET' ME CYHECK  WHAT HE BOUGHT.mp3"), 1);
}

TEST_F(CashCounter, ScanningOneObjectAddsARandomPriceAndSendsItOff) {
    open({{1, 2}, {2, 3}, {3, 1}});
    step(2.0);
    ASSERT_TRUE(cash_->isTouchEnabled());
    auto rails = cash_->conveyor();
    harness->tap(cw::testing::Harness::worldCenter(cash_->object(0)));
    EXPECT_EQ(cash_->object(0)->getOpacity(), 254);
    EXPECT_FALSE(cash_->isTouchEnabled());
    EXPECT_EQ(played("I NEED TO SCAN IT .mp3"), 1);
    // Taken after the tap, so the comparison half a second later shows that the belt has stopped.
    // The same point is used again 2.6 s after the tap to show that it has started to move.
    const Vec2 railAt = rails[0]->getPosition();
    step(0.5);
    EXPECT_EQ(rails[0]->getPosition(), railAt) << "the belt stops while an item is scanned";
    EXPECT_EQ(cash_->object(0)->getPosition(), Vec2(195, 250));
    step(0.6);
    // No prices were passed to open(), so this is the game's own price. With one item scanned the
    // total equals that single price.
    EXPECT_GE(cash_->Total_Price, 30);
    EXPECT_LE(cash_->Total_Price, 35);
    EXPECT_EQ(cash_->totalDisplay()->getString(), std::to_string(cash_->Total_Price));
    step(1.5);
    EXPECT_TRUE(cash_->isTouchEnabled());
    EXPECT_NE(rails[0]->getPosition(), railAt);
    // Item 1 lies under item 2: a tap on it scans item 2, the one on top.
    harness->tap(cw::testing::Harness::worldCenter(cash_->object(1)));
    EXPECT_TRUE(cash_->isSelected(2));
    EXPECT_FALSE(cash_->isSelected(1));
    EXPECT_EQ(played("I NEED TO SCAN IT .mp3"), 1) << "said the first time only";
    step(3.5);
    // A finished object is parked far off screen rather than removed, so object(0) can still be
    // asked for its position.
    EXPECT_EQ(cash_->object(0)->getPosition(), Vec2(10000, 10000));
    EXPECT_EQ(cash_->Scanned_Count, 2);
    // Two of the three objects are scanned, and paying must wait for the last one.
    EXPECT_FALSE(cash_->Payment_Phase);
}

// What the wallet holds for a total, what comes back, and when the bill prints.
struct TotalCase {
    const char* name;
    std::vector<std::pair<int, int>> items;
    // Used in turn for the scanned items, so the list may be shorter than the items; total is what
    // the sum must come to.
    std::vector<int> prices;
    int total;
    std::vector<int> notes;  // largest first
    std::vector<int> change; // largest first
};
void PrintTo(const TotalCase& c, std::ostream* os) {
    *os << c.name;
}
class CashTotals : public CashCounter, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(CashTotals, NotesChangeAndBill) {
    const TotalCase tc = GetParam();
    open(tc.items, tc.prices);
    scanAndWaitForPayment();
    EXPECT_EQ(cash_->Total_Price, tc.total);
    EXPECT_EQ(walletValues(), tc.notes);
    EXPECT_EQ(cash_->Notes_Left, int(tc.notes.size()));
    // The wallet on screen and the static rule must agree, which lets the units-digit test check
    // the rule without a running game.
    EXPECT_EQ(Counter::NotesToPay(tc.total), tc.notes);
    step(0.2);
    EXPECT_EQ(cash_->dogBody()->trackNames().at(1), "Get_Money_Step_1");

    // The wallet is checked as well because payOne() returns early when it is empty; with
    // Notes_Left alone the loop could then run for ever.
    while (cash_->Notes_Left > 0 && !walletNotes().empty())
        payOne();
    EXPECT_EQ(cash_->Notes_Left, 0);
    int paid = 0;
    for (int n : tc.notes)
        paid += n;
    EXPECT_EQ(cash_->Paid_Amount, paid);
    EXPECT_EQ(cash_->paidDisplay()->getString(), std::to_string(paid));
    EXPECT_TRUE(cash_->Payment_Done);

    if (tc.change.empty()) {
        // With no change due the bill prints by itself: not yet at 1.9 s after the last note, but
        // printed at 2.1 s.
        step(1.9);
        EXPECT_FALSE(cash_->billPrinted());
        step(0.2);
        EXPECT_TRUE(cash_->billPrinted()) << "the bill prints 2.0 s after the last note";
        EXPECT_TRUE(changeValues().empty());
        EXPECT_EQ(played("DON;T FORGET TO COLLECT YOUR CHANGE .mp3"), 0);
    } else {
        step(3.6);
        EXPECT_EQ(changeValues(), tc.change);
        EXPECT_EQ(played("DON;T FORGET TO COLLECT YOUR CHANGE .mp3"), 1);
        // With change due the bill waits for the child. After 3.6 s it is still not printed, and
        // the first piece of change tapped starts it, with 2.1 s allowed for the printing to
        // begin.
        EXPECT_FALSE(cash_->billPrinted());
        harness->tap(changePoint(tc.change.front()));
        step(2.1);
        EXPECT_TRUE(cash_->billPrinted());
    }
    EXPECT_EQ(cash_->billText()->getString(), std::to_string(tc.total) + ".00");
    step(1.2);
    EXPECT_TRUE(cash_->Bill_Ready);
    EXPECT_EQ(cash_->bill()->getPosition(), Vec2(484, 442));
}

// Total96 is 30 + 31 + 35; it is paid with 50 + 20 + 20 + 10 = 100, so 2 + 2 comes back. Total101
// is 33 + 33 + 35, paid with 110, and 9 comes back as 5 + 2 + 2. Total120 and Total280 end in 0
// and are paid exactly, which takes the branch without change.
INSTANTIATE_TEST_SUITE_P(
    Totals, CashTotals,
    ::testing::Values(
        TotalCase{"Total96", {{1, 2}, {2, 3}, {3, 1}}, {30, 31, 35}, 96, {50, 20, 20, 10}, {2, 2}},
        TotalCase{"Total120", {{1, 2}, {2, 3}, {3, 1}, {4, 2}}, {30, 30, 30, 30}, 120, {100, 20}, {}},
        TotalCase{"Total280",
                  {{1, 1}, {1, 4}, {2, 2}, {2, 5}, {2, 9}, {3, 3}, {3, 6}, {4, 1}},
                  {35},
                  280,
                  {100, 100, 50, 20, 10},
                  {}},
        TotalCase{"Total101", {{1, 2}, {2, 3}, {3, 1}}, {33, 33, 35}, 101, {100, 10}, {5, 2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CashCounter, ChangeTableForEveryUnitsDigit) {
    // Indexed by the last digit of the total. Digit 3 needs 7 back, given as 5 + 2; digit 0 needs
    // nothing. For 93 the notes paid come to 100, and 100 - 7 gives 93 again in the check below.
    const std::vector<int> expected[10] = {{},  {5, 2, 2}, {5, 2, 1}, {5, 2}, {5, 1},
                                           {5}, {2, 2},    {2, 1},    {2},    {1}};
    for (int u = 0; u < 10; ++u) {
        EXPECT_EQ(Counter::ChangeNotes(90 + u), expected[u]) << u;
        int pay = 0;
        for (int n : Counter::NotesToPay(90 + u))
            pay += n;
        int back = 0;
        for (int n : expected[u])
            back += n;
        EXPECT_EQ(pay - back, 90 + u) << "what is paid less the change is the total";
    }
}

// While the notes wait to be handed over the cashier keeps its hands out: the idle play every 6.0 s
// does not replace the Get_Money pose, however long the child takes to pay.
TEST_F(CashCounter, TheCashierHoldsOutItsHandsUntilPaid) {
    open({{1, 2}, {2, 3}, {5, 1}}, {30, 31, 35});
    scanAndWaitForPayment();
    step(0.15);
    int sad = played("Doa_Sad.mp3");
    ASSERT_EQ(played("Doa_Get_Money_Step_1.mp3"), 1);
    auto handsOut = [](const std::string& name) {
        return name == "Get_Money_Step_1" || name == "Get_Money_Step_2";
    };
    int frames = 0;
    // 13 s spans two of the idle plays, at 6.0 s each. The loop stops at the first frame in which
    // either copy leaves the pose, so the frame count tells when it went wrong.
    for (; frames < Frames(13.0); ++frames) {
        harness->stepFrames(1);
        if (!handsOut(cash_->dogBody()->trackNames().at(1)) ||
            !handsOut(cash_->dogFront()->trackNames().at(1)))
            break;
    }
    EXPECT_EQ(frames, Frames(13.0)) << "after " << frames / 60.0 << " s the cashier plays "
                                    << cash_->dogBody()->trackNames().at(1);
    EXPECT_EQ(played("Doa_Sad.mp3"), sad);
    EXPECT_EQ(cash_->dogBody()->trackNames().at(1), "Get_Money_Step_2");
    EXPECT_EQ(slot(cash_->dogFront(), "Hand_RS").a, 1.0f);
    EXPECT_EQ(slot(cash_->dogFront(), "hand_l").a, 1.0f);
}

TEST_F(CashCounter, PaidDisplayTurnsRedOnceMoreThanTheTotalIsPaid) {
    open({{1, 2}, {2, 3}, {3, 1}}, {30, 31, 35});
    scanAndWaitForPayment();
    // The first three notes bring the paid sum to 50, 70 and 90, all below 96, so the display
    // stays white. The fourth makes 100 and turns it red.
    for (int i = 0; i < 3; ++i) {
        payOne();
        EXPECT_EQ(cash_->paidDisplay()->getColor(), (cw::Color3B{255, 255, 255})) << cash_->Paid_Amount;
    }
    ASSERT_EQ(cash_->Paid_Amount, 90);
    payOne();
    EXPECT_EQ(cash_->Paid_Amount, 100);
    EXPECT_EQ(cash_->paidDisplay()->getColor(), (cw::Color3B{255, 0, 0}));
}

TEST_F(CashCounter, SameChangeDenominationTappedTwiceTapsOnce) {
    open({{1, 2}, {2, 3}, {3, 1}}, {30, 31, 35});
    scanAndWaitForPayment();
    while (cash_->Notes_Left > 0)
        payOne();
    step(3.6);
    ASSERT_EQ(changeValues(), (std::vector<int>{2, 2}));
    const int taps = played("tap.mp3");
    harness->tap(changePoint(2));
    // Both pieces of change are 2s. The first tap plays the sound and removes one piece; the
    // second removes the other but leaves the sound count where it was.
    EXPECT_EQ(played("tap.mp3"), taps + 1);
    EXPECT_EQ(changeValues(), std::vector<int>{2});
    harness->tap(changePoint(2));
    EXPECT_EQ(played("tap.mp3"), taps + 1);
    EXPECT_TRUE(changeValues().empty());
}

TEST_F(CashCounter, NoteDroppedElsewhereGoesBackToTheWallet) {
    open({{1, 2}, {2, 3}, {3, 1}}, {30, 30, 30});
    scanAndWaitForPayment();
    auto [r, c] = walletNotes().front();
    // Well away from the cashier, so the note has to return to its home place and its z of 50. A
    // paid note is expected at z 49 instead.
    harness->drag(cw::testing::Harness::worldCenter(cash_->money(r, c)), Vec2(500, 600), 8);
    harness->stepFrames(1);
    EXPECT_EQ(cash_->money(r, c)->getPosition(), cash_->moneyHome(r, c));
    EXPECT_EQ(cash_->money(r, c)->getLocalZOrder(), 50);
    EXPECT_FALSE(cash_->isPaid(r, c));
    EXPECT_EQ(cash_->Paid_Amount, 0);
}

// A note is counted once: the finger that paid it keeps moving over the cashier and is lifted there.
TEST_F(CashCounter, APaidNoteIsNotDraggedOrCountedAgain) {
    open({{1, 2}, {2, 3}, {3, 1}}, {30, 30, 30});
    scanAndWaitForPayment();
    ASSERT_EQ(walletValues(), (std::vector<int>{50, 20, 20}));
    auto [r, c] = walletNotes().front();
    const Vec2 start = cw::testing::Harness::worldCenter(cash_->money(r, c));
    // Done by hand rather than through payOne(), because the finger has to stay down after the
    // note has been paid.
    harness->down(start);
    harness->stepFrames(1);
    for (int i = 1; i <= 10; ++i) {
        harness->move(start + (kTarget - start) * (float(i) / 10));
        harness->stepFrames(1);
    }
    ASSERT_TRUE(cash_->isPaid(r, c));
    // The drag ends the moment the note is paid, not when the finger lifts. The wiggle below
    // therefore has nothing to carry, and 50 must not be counted a second time.
    EXPECT_EQ(cash_->draggedRow(), -1);
    // Wiggle over the cashier.
    for (Vec2 p : {Vec2(620, 215), Vec2(600, 205), Vec2(615, 220), Vec2(640, 200)}) {
        harness->move(p);
        harness->stepFrames(1);
    }
    harness->up({640, 200});
    harness->stepFrames(1);
    EXPECT_EQ(cash_->Notes_Left, 2);
    EXPECT_EQ(cash_->Paid_Amount, 50);
    EXPECT_EQ(cash_->money(r, c)->getPosition(), Vec2(656, 172));
    EXPECT_EQ(cash_->money(r, c)->getLocalZOrder(), 49);
    EXPECT_FALSE(cash_->Payment_Done);
    payOne();
    payOne();
    EXPECT_EQ(cash_->Notes_Left, 0);
    // 50 + 20 + 20 = 90 equals the total, so each note has counted exactly once.
    EXPECT_EQ(cash_->Paid_Amount, 90);
    EXPECT_TRUE(cash_->Payment_Done);
}

// The bill prints once, however many change notes are collected and whenever.
TEST_F(CashCounter, ChangeTappedAfterTheBillPrintsNoSecondBill) {
    open({{1, 2}, {2, 3}, {3, 1}}, {30, 31, 31}); // 92: change 8 = 5 + 2 + 1
    scanAndWaitForPayment();
    while (cash_->Notes_Left > 0)
        payOne();
    step(3.6);
    ASSERT_EQ(changeValues(), (std::vector<int>{5, 2, 1}));
    harness->tap(changePoint(5));
    // Longer than the 2.0 s the bill takes to print after the tap, so the next two taps come when
    // it already exists. The counts of 1 at the end would rise if either tap started it again.
    step(2.5);
    ASSERT_TRUE(cash_->billPrinted());
    harness->tap(changePoint(2));
    step(2.5);
    harness->tap(changePoint(1));
    step(3.0);
    EXPECT_EQ(played("bill come out from machine.mp3"), 1);
    EXPECT_EQ(played("IT;S TIME TO PAY THE BILL .mp3"), 1);
    EXPECT_EQ(played("Doa_Happy.mp3"), 1);
    EXPECT_TRUE(changeValues().empty());
}

TEST_F(CashCounter, TakingTheBillLeadsToTheRewardScreen) {
    // One price of 30 for four items makes 120, which is paid exactly. The bill then comes without
    // tapping any change.
    open({{1, 2}, {2, 3}, {3, 1}, {4, 2}}, {30});
    scanAndWaitForPayment();
    while (cash_->Notes_Left > 0)
        payOne();
    ASSERT_TRUE(waitFor([&] { return cash_->Bill_Ready; }, 4.0));
    int printing = 0;
    for (auto& s : harness->sounds())
        if (s.file == "bill come out from machine.mp3") {
            EXPECT_TRUE(s.loop);
            EXPECT_TRUE(s.stopped.has_value()) << "the printing sound stops when the bill is ready";
            ++printing;
        }
    EXPECT_EQ(printing, 1);
    harness->tap(cw::testing::Harness::worldCenter(cash_->bill()));
    EXPECT_TRUE(harness->soundPlayed("bill tear.mp3"));
    EXPECT_FALSE(cash_->isTouchEnabled());
    EXPECT_EQ(cash_->bill()->getLocalZOrder(), 100);
    EXPECT_FALSE(cash_->billEdge()->isVisible());
    // The bill has reached its reading place by now. The steps 2.4, 2.5 and 0.2 s add up to 4.9 s,
    // still at the counter, and then 5.1 s, on the reward screen.
    step(2.4);
    EXPECT_EQ(cash_->bill()->getPosition(), Vec2(635, 356));
    EXPECT_TRUE(cash_->billText()->isVisible());
    step(2.5);
    EXPECT_EQ(RunningClass(), "Phase_11_CaseCounter") << "the reward screen follows 5.0 s after the tap";
    step(0.2);
    // A single scene on the stack shows that the hub below was dropped along with the counter, and
    // the reward screen was not pushed on top of them.
    ASSERT_EQ(harness->director().sceneStack().size(), 1u);
    EXPECT_EQ(RunningClass(), "Complete_Screen");
}

struct LeaveCase {
    const char* name;
    bool homeButton;
    // Seconds the way out takes; the test waits 0.2 s longer, so 1.7 s for the home button and 1.2
    // s for the back key.
    float fade;
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}
class CashLeaving : public CashCounter, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(CashLeaving, LeavingEarlyStartsANewDay) {
    const LeaveCase lc = GetParam();
    open({{1, 2}, {2, 3}, {3, 1}});
    step(2.5);
    if (lc.homeButton)
        harness->tap({60, 700});
    else
        harness->back();
    harness->stepFrames(1);
    EXPECT_FALSE(cash_->isTouchEnabled());
    EXPECT_FALSE(cash_->isKeypadEnabled());
    EXPECT_EQ(played("Other button.mp3"), lc.homeButton ? 1 : 0);
    // Cleared before the fade, because the counter goes away with its scene and the pointer must
    // not be used after that.
    cash_ = nullptr;
    step(lc.fade + 0.2);
    ASSERT_EQ(harness->director().sceneStack().size(), 1u);
    EXPECT_EQ(RunningClass(), "LevelScreen");
}

INSTANTIATE_TEST_SUITE_P(Ways, CashLeaving,
                         ::testing::Values(LeaveCase{"HomeButton", true, 1.5f},
                                           LeaveCase{"BackKey", false, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The self-playing mode scans, pays, collects the change, takes the bill and watches the reward
// screen until the next day's hub: one whole day's end, by gestures alone.
TEST_F(CashCounter, PlayerPaysAndReachesTheNextDay) {
    for (uint64_t seed : {7u, 19u}) {
        SCOPED_TRACE(seed);
        // The list and the snapshot must be emptied between seeds, or the second belt would start
        // from the first round's data.
        ResetGameGlobals();
        open({{1, 3}, {2, 6}, {3, 2}, {4, 1}, {2, 12}}, {}, seed);
        autoplay::Autoplay player(1);
        bool sawReward = false;
        for (int f = 0; f < 60 * 60 && !player.finished(); ++f) {
            player.frame(harness->director());
            harness->stepFrames(1);
            // Remembered across frames, since the reward screen has already given way to the hub
            // when the loop ends.
            sawReward |= RunningClass() == "Complete_Screen";
        }
        cash_ = nullptr;
        ASSERT_TRUE(player.finished()) << "stuck in " << RunningClass();
        EXPECT_TRUE(sawReward);
        EXPECT_EQ(RunningClass(), "LevelScreen");
        EXPECT_EQ(harness->store().getInt("Game_Total_Coin"), 1);
        // One more than the 1 stored by open(), so the day was closed exactly once; the single
        // coin shows the same for the reward.
        EXPECT_EQ(harness->store().getInt("Day_Count"), 2);
        EXPECT_EQ(played("bill tear.mp3"), 1);
        for (const auto& m : harness->director().textures().missing())
            ADD_FAILURE() << "missing picture " << m;
        for (const auto& m : harness->director().audio().missing())
            ADD_FAILURE() << "missing sound " << m;
        // Ends this round by hand so that the next seed can launch a new game. The scene is
        // released first, in the same order as in TearDown().
        base.reset();
        harness = nullptr;
        StopGame();
    }
}

} // namespace
