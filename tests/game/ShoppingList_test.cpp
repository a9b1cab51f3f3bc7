// The day's shopping list: sizes, caps, unlocked departments only, no cell drawn twice, product
// variants, the snapshot, the scroll box order, and damaged saves that must not hang the drawing.

#include "helpers/GameTestHelpers.h"

#include "GameGlobals.h"
#include "ShoppingList.h"

#include "cw/base/Random.h"

#include <algorithm>
#include <set>

namespace {

class ShoppingListTest : public cwtest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        StartHarness();
    }

    static std::vector<int> Departments(int upTo) {
        std::vector<int> d;
        for (int i = 1; i <= upTo; ++i)
            d.push_back(i);
        return d;
    }
};

struct SizeCase {
    int unlocked;
    int minItems, maxItems;
};

TEST_F(ShoppingListTest, EveryDrawKeepsSizesCapsAndCellsOverManySeeds) {
    const SizeCase cases[] = {{4, 3, 4}, {5, 4, 6}, {6, 4, 6}, {7, 5, 8}, {8, 5, 8}, {10, 5, 8}};
    for (const SizeCase& c : cases) {
        std::set<int> sizesSeen;
        for (uint64_t seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE("unlocked " + std::to_string(c.unlocked) + " seed " + std::to_string(seed));
            cw::seedRandom(seed);
            ResetGameGlobals();
            ClearShoppingList();
            std::vector<ListedItem> items = DrawShoppingList(Departments(c.unlocked));

            ASSERT_GE(int(items.size()), c.minItems);
            ASSERT_LE(int(items.size()), c.maxItems);
            ASSERT_EQ(Total_Scroll_Item, int(items.size()));
            sizesSeen.insert(Total_Scroll_Item);

            std::set<std::pair<int, int>> drawn;
            int perDepartment[11] = {};
            for (const ListedItem& item : items) {
                ASSERT_GE(item.department, 1);
                ASSERT_LE(item.department, c.unlocked);
                ASSERT_GE(item.column, 1);
                ASSERT_LE(item.column, DepartmentItemCount(item.department));
                ASSERT_TRUE(drawn.insert({item.department, item.column}).second) << "cell drawn twice";
                ++perDepartment[item.department];
                if (item.department == 3) {
                    ASSERT_GE(item.variant, 1);
                    ASSERT_LE(item.variant, 3);
                    ASSERT_EQ(Commodity_Item[item.column], item.variant);
                }
                if (item.department == 7) {
                    ASSERT_EQ(item.column, 1);
                }
            }
            for (int d = 1; d <= 10; ++d) {
                ASSERT_LE(perDepartment[d], DepartmentCap(d));
            }

            // The table holds exactly the drawn cells, each with its column number, and the snapshot
            // equals it; the unused border stays 0.
            for (int k = 0; k < 12; ++k)
                for (int j = 0; j < 17; ++j) {
                    int expected = drawn.count({k, j}) ? j : 0;
                    ASSERT_EQ(Items_To_Get[k][j], expected) << k << "," << j;
                    ASSERT_EQ(Items_To_Get_backup[k][j], expected) << k << "," << j;
                }
        }
        EXPECT_EQ(int(sizesSeen.size()), c.maxItems - c.minItems + 1) << "every size occurs";
    }
}

TEST_F(ShoppingListTest, DrawingStartsFromAClearedDay) {
    Items_To_Get[2][5] = -1;
    Items_To_Get[9][3] = 3;
    ClearShoppingList();
    for (int k = 1; k <= 10; ++k)
        for (int j = 1; j <= 15; ++j) {
            ASSERT_EQ(Items_To_Get[k][j], 0);
        }
}

TEST_F(ShoppingListTest, UnlockedDepartmentsReadTheSavedStates) {
    auto& store = h().store();
    const int states[10] = {2, 2, 2, 2, 1, 0, 2, 0, 0, 0};
    for (int d = 1; d <= 10; ++d)
        store.setInt("IsLevel_Unlock_" + std::to_string(d), states[d - 1]);
    EXPECT_EQ(UnlockedDepartments(), (std::vector<int>{1, 2, 3, 4, 5, 7}));
}

struct DamagedCase {
    const char* name;
    std::vector<int> unlocked;
    std::vector<int> allowed;
    int maxItems;
};

// A save that was damaged must not hang the drawing or pick a locked department.
TEST_F(ShoppingListTest, DamagedSavesNeverHangAndNeverPickALockedDepartment) {
    const DamagedCase cases[] = {
        {"nothing unlocked", {}, {1, 2, 3, 4}, 4},
        {"snacks only", {1}, {1}, 2},
        {"snacks and cake", {1, 4}, {1, 4}, 3},
        {"a gap before the toys", {1, 2, 3, 4, 6}, {1, 2, 3, 4, 6}, 6},
    };
    for (const DamagedCase& c : cases) {
        for (uint64_t seed = 1; seed <= 100; ++seed) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            cw::seedRandom(seed);
            ClearShoppingList();
            std::vector<ListedItem> items = DrawShoppingList(c.unlocked);
            ASSERT_GE(items.size(), 1u);
            ASSERT_LE(int(items.size()), c.maxItems);
            for (const ListedItem& item : items)
                ASSERT_TRUE(std::count(c.allowed.begin(), c.allowed.end(), item.department))
                    << item.department;
        }
    }
}

TEST_F(ShoppingListTest, ScrollEntriesFollowDepartmentOrder) {
    ClearShoppingList();
    Items_To_Get[5][8] = 8;
    Items_To_Get[1][6] = 6;
    Items_To_Get[3][2] = 2;
    Items_To_Get[1][2] = 2;
    Commodity_Item[2] = 3;
    Total_Scroll_Item = 4;
    std::vector<ListedItem> entries = AssignScrollEntries();
    ASSERT_EQ(entries.size(), 4u);
    const int order[4][2] = {{1, 2}, {1, 6}, {3, 2}, {5, 8}};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(entries[size_t(s)].department, order[s][0]);
        EXPECT_EQ(entries[size_t(s)].column, order[s][1]);
        EXPECT_EQ(Items_To_Get_LevelScrollBox[order[s][0]][order[s][1]], s);
    }
    EXPECT_EQ(entries[2].variant, 3);
    EXPECT_EQ(ScrollThumbnailName(3, 2), "Level_3_thumb_2_3.png");
    int unlisted = 0;
    for (int k = 1; k <= 10; ++k)
        for (int j = 1; j <= 15; ++j)
            if (Items_To_Get[k][j] == 0) unlisted += Items_To_Get_LevelScrollBox[k][j] == -1;
    EXPECT_EQ(unlisted, 10 * 15 - 4);
}

} // namespace
