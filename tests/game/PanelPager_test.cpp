// The three-per-page paging shared by the hub's scroll box and the department side panel.
#include "PanelPager.h"

#include <gtest/gtest.h>

namespace {

struct DownCase {
    int counter, total;
    int hideFrom, hideTo, showFrom, showTo, after;
    bool lastPage;
};

TEST(PanelPager, DownShrinksThePageOnShowAndGrowsTheNextOne) {
    const DownCase cases[] = {
        // counter, total: hidden, shown, counter afterwards, last entry on show
        {3, 4, 0, 3, 3, 4, 4, true},  // to a last page of one
        {3, 5, 0, 3, 3, 5, 5, true},  // to a last page of two
        {3, 6, 0, 3, 3, 6, 6, true},  // to a full last page
        {3, 7, 0, 3, 3, 6, 6, false}, // a third page still follows
        {3, 8, 0, 3, 3, 6, 6, false}, {6, 7, 3, 6, 6, 7, 7, true}, {6, 8, 3, 6, 6, 8, 8, true},
    };
    for (const DownCase& c : cases) {
        const PageTurn t = PanelPager{c.counter, c.total}.down();
        SCOPED_TRACE(testing::Message() << "counter " << c.counter << ", total " << c.total);
        EXPECT_EQ(t.hideFrom, c.hideFrom);
        EXPECT_EQ(t.hideTo, c.hideTo);
        EXPECT_EQ(t.showFrom, c.showFrom);
        EXPECT_EQ(t.showTo, c.showTo);
        EXPECT_EQ(t.counter, c.after);
        EXPECT_EQ(t.lastPage, c.lastPage);
        EXPECT_FALSE(t.firstPage);
    }
}

struct UpCase {
    int counter, total;
    bool turns;
    int hideFrom, hideTo, showFrom, showTo, after;
    bool firstPage;
};

TEST(PanelPager, UpFromAPartialLastPageHidesOnlyItsEntries) {
    const UpCase cases[] = {
        {4, 4, true, 3, 4, 0, 3, 3, true},  // partial page of one
        {5, 5, true, 3, 5, 0, 3, 3, true},  // partial page of two
        {7, 7, true, 6, 7, 3, 6, 6, false}, // back to the full middle page
        {8, 8, true, 6, 8, 3, 6, 6, false},
        {6, 6, true, 3, 6, 0, 3, 3, true},   // a full last page goes back three
        {6, 8, true, 3, 6, 0, 3, 3, true},   // the middle page of three
        {3, 8, false, 0, 0, 0, 0, 0, false}, // the first page: nothing to do
        {3, 3, false, 0, 0, 0, 0, 0, false},
        {5, 8, false, 0, 0, 0, 0, 0, false}, // below six and not at a partial end
    };
    for (const UpCase& c : cases) {
        const std::optional<PageTurn> t = PanelPager{c.counter, c.total}.up();
        SCOPED_TRACE(testing::Message() << "counter " << c.counter << ", total " << c.total);
        ASSERT_EQ(t.has_value(), c.turns);
        if (!t) continue;
        EXPECT_EQ(t->hideFrom, c.hideFrom);
        EXPECT_EQ(t->hideTo, c.hideTo);
        EXPECT_EQ(t->showFrom, c.showFrom);
        EXPECT_EQ(t->showTo, c.showTo);
        EXPECT_EQ(t->counter, c.after);
        EXPECT_EQ(t->firstPage, c.firstPage);
        EXPECT_FALSE(t->lastPage);
    }
}

TEST(PanelPager, DownThenUpComesBackToEveryPageOfEightEntries) {
    PanelPager pager{3, 8};
    pager.counter = pager.down().counter;
    EXPECT_EQ(pager.counter, 6);
    pager.counter = pager.down().counter;
    EXPECT_EQ(pager.counter, 8);
    pager.counter = pager.up()->counter;
    EXPECT_EQ(pager.counter, 6);
    pager.counter = pager.up()->counter;
    EXPECT_EQ(pager.counter, 3);
    EXPECT_FALSE(pager.up().has_value());
}

TEST(PanelPager, SlotsAndTagsOfThePanel) {
    EXPECT_EQ(PanelPager::slot(0), (cw::Vec2{66, 407}));
    EXPECT_EQ(PanelPager::slot(1), (cw::Vec2{65, 293}));
    EXPECT_EQ(PanelPager::slot(2), (cw::Vec2{66, 181}));
    EXPECT_EQ(PanelPager::slot(3), (cw::Vec2{66, 407}));
    EXPECT_EQ(PanelPager::slot(7), (cw::Vec2{65, 293}));
    EXPECT_EQ(kPanelEntryTag, 1000);
    EXPECT_EQ(kPanelUpTag, 3000);
    EXPECT_EQ(kPanelDownTag, 4000);
}

} // namespace
