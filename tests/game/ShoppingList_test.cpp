// The day's shopping list: sizes, caps, unlocked departments only, no cell drawn twice, product
// variants, the snapshot, the scroll box order, and damaged saves that must not hang the drawing.

#include "helpers/GameTestHelpers.h"

#include "GameGlobals.h"
#include "ShoppingList.h"

#include "cw/base/Random.h"

#include <algorithm>
#include <set>

namespace {

// Per department: most items it may give to one day, and the spoken name of each of its items
// (column 1 first); the number of names is the number of columns it offers.
struct DepartmentRow {
    int cap;
    std::vector<std::string> names;
    // Compared with DepartmentNameVocal and separate from the item names, even where they look
    // alike: department 7 has "HAMBURGER .mp3" here but "HAMBURGER.mp3" as its item.
    const char* enteredName;
};
// Indexed by department number, so row 0 is an empty placeholder. The names are compared character
// for character, including the space some have before ".mp3", so tidying them here would break the
// match.
const DepartmentRow kDepartments[11] = {
    {0, {}, ""},
    {2,
     {"JELLY .mp3", "PISTESHIO .mp3", "ROLL S.mp3", "TOFFEES .mp3", "CHOCOLATE .mp3", "COOKIES.mp3"},
     "BREAD AND CAKES .mp3"},
    {3,
     {"APPLE .mp3", "BANANAS.mp3", "BRINGLE .mp3", "BROCCOLI .mp3", "CARROTS.mp3", "CORN .mp3", "GRAPES.mp3",
      "MUSHROOM .mp3", "ORANGES.mp3", "PEACH .mp3", "GUAVA.mp3", "POTATO .mp3", "STRAWBERRY .mp3",
      "TOMATOES .mp3", "WATERMELON .mp3"},
     "FRUITS AND VEGETABLES.mp3"},
    {2,
     {"BAG .mp3", "CUP .mp3", "HAIR DRYER .mp3", "SPRAY .mp3", "TISSUE BOX .mp3", "TOY .mp3"},
     "COSMATICS .mp3"},
    {1, {"ceke.mp3", "ceke.mp3", "ceke.mp3", "ceke.mp3"}, "ceke.mp3"},
    {3,
     {"SODA CAN .mp3", "GRAPE JUICE .mp3", "WATER .mp3", "BEENS .mp3", "MANGO JUICE .mp3", "GUAVA JUICE .mp3",
      "ICE CREAM .mp3", "COFFE.mp3"},
     "DRINKS .mp3"},
    {2,
     {"SCOOTER .mp3", "TRAIN .mp3", "BALL .mp3", "TRUMPET .mp3", "BUNNY .mp3", "CAR.mp3", "UFO .mp3",
      "AIROPLANE.mp3", "TRAIN ENGINE .mp3", "TORTOISE .mp3", "TEDDY .mp3", "CATTERPILLAR .mp3"},
     "TOYS .mp3"},
    {1, {"HAMBURGER.mp3"}, "HAMBURGER .mp3"},
    {1, {"BOTTOM.mp3", "SHOES .mp3", "TOP .mp3"}, "DRESSES.mp3"},
    {1, {"FISH.mp3", "FISH.mp3", "FISH.mp3", "FISH.mp3", "FISH.mp3"}, "FISH .mp3"},
    {1, {"BLUSH .mp3", "EYE SHADOW .mp3", "LIP STICK .mp3", "NECKLESS .mp3"}, "MAKE UP .mp3"},
};

// The index is not checked, so callers must pass 0 to 10. Department 2 gives 15, the widest row.
int Columns(int department) {
    return int(kDepartments[department].names.size());
}

class ShoppingListTest : public cwtest::GameTest {
  protected:
    // The harness is started after the base set-up and before each test body, which lets tests use
    // h() straight away.
    void SetUp() override {
        GameTest::SetUp();
        StartHarness();
    }

    // Builds the unbroken list 1 to upTo, so Departments(4) is {1, 2, 3, 4}. Lists with gaps are
    // written out by hand in the damaged-save test.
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

// Hard limits are asserted on every draw, while sizes, caps and columns that merely have to turn
// up at some point are gathered over all 300 seeds and checked once per case.
TEST_F(ShoppingListTest, EveryDrawKeepsSizesCapsAndCellsOverManySeeds) {
    const SizeCase cases[] = {{4, 3, 4}, {5, 4, 6}, {6, 4, 6}, {7, 5, 8}, {8, 5, 8}, {10, 5, 8}};
    for (const SizeCase& c : cases) {
        // These three collectors live outside the seed loop and start afresh for each case, so
        // what one unlock count produced cannot satisfy the checks of another.
        std::set<int> sizesSeen;
        std::set<std::pair<int, int>> everDrawn;
        int mostPerDepartment[11] = {};
        for (uint64_t seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE("unlocked " + std::to_string(c.unlocked) + " seed " + std::to_string(seed));
            // A fixed seed makes each draw repeatable, and the trace above names it, so a failing
            // day can be replayed alone.
            cw::seedRandom(seed);
            ResetGameGlobals();
            // The table is global and still holds the previous seed's cells. Without this call
            // they would show up as cells that the current draw did not return.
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
                ASSERT_LE(item.column, Columns(item.department));
                // insert reports false in its second member when the pair is already in the set,
                // which is how a repeated cell is caught.
                ASSERT_TRUE(drawn.insert({item.department, item.column}).second) << "cell drawn twice";
                ++perDepartment[item.department];
                if (item.department == 3) {
                    ASSERT_GE(item.variant, 1);
                    ASSERT_LE(item.variant, 3);
                    // The variant is stored per column and not per department and column, so
                    // Commodity_Item[5] belongs to column 5 of department 3.
                    ASSERT_EQ(Commodity_Item[item.column], item.variant);
                }
                if (item.department == 7) {
                    ASSERT_EQ(item.column, 1);
                }
            }
            for (int d = 1; d <= 10; ++d) {
                ASSERT_LE(perDepartment[d], kDepartments[d].cap);
                mostPerDepartment[d] = std::max(mostPerDepartment[d], perDepartment[d]);
            }
            everDrawn.insert(drawn.begin(), drawn.end());

            // The table holds exactly the drawn cells, each with its column number, and the snapshot
            // equals it; the unused border stays 0.
            for (int k = 0; k < 12; ++k)
                for (int j = 0; j < 17; ++j) {
                    // A drawn cell holds its own column number and not a plain flag: drawing
                    // department 2, column 5 puts 5 in Items_To_Get[2][5]. The loops run past the
                    // 10 departments and 15 columns to cover the border too.
                    int expected = drawn.count({k, j}) ? j : 0;
                    ASSERT_EQ(Items_To_Get[k][j], expected) << k << "," << j;
                    ASSERT_EQ(Items_To_Get_backup[k][j], expected) << k << "," << j;
                }
        }
        // Each size was already held within the limits, so matching the count of distinct sizes
        // proves that none was skipped. For 5 to 8 items that count is 4.
        EXPECT_EQ(int(sizesSeen.size()), c.maxItems - c.minItems + 1) << "every size occurs";
        // Over many days every department reaches its cap and offers every one of its columns.
        for (int d = 1; d <= c.unlocked; ++d) {
            // Equality is stricter than the per-draw limit: the cap must be reached in at least
            // one of the 300 draws, so a cap that became too low fails here.
            EXPECT_EQ(mostPerDepartment[d], kDepartments[d].cap)
                << "unlocked " << c.unlocked << " dept " << d;
            for (int j = 1; j <= Columns(d); ++j) {
                EXPECT_EQ(everDrawn.count({d, j}), 1u)
                    << "unlocked " << c.unlocked << " dept " << d << " column " << j;
            }
        }
    }
}

TEST_F(ShoppingListTest, DrawingStartsFromAClearedDay) {
    // Stale values of two kinds, a negative one and an ordinary column number, must both be wiped.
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
    // States 1 and 2 both count as unlocked. Department 5 with state 1 is therefore listed,
    // department 6 with 0 is skipped, and department 7 still appears after that gap.
    const int states[10] = {2, 2, 2, 2, 1, 0, 2, 0, 0, 0};
    for (int d = 1; d <= 10; ++d)
        store.setInt("IsLevel_Unlock_" + std::to_string(d), states[d - 1]);
    EXPECT_EQ(UnlockedDepartments(), (std::vector<int>{1, 2, 3, 4, 5, 7}));
}

// The unlocked list goes into the draw, and allowed is what may come out. They differ when nothing
// is unlocked, where the draw falls back to departments 1 to 4.
struct DamagedCase {
    const char* name;
    std::vector<int> unlocked;
    std::vector<int> allowed;
    int maxItems;
};

// A save that was damaged must not hang the drawing or pick a locked department.
TEST_F(ShoppingListTest, DamagedSavesNeverHangAndNeverPickALockedDepartment) {
    // Small unlock lists are bounded by the department caps: department 1 alone can give 2 items,
    // and departments 1 and 4 together 2 + 1 = 3.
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
            // Even an empty unlock list must yield an item, so a damaged save never leads to an
            // empty shopping day.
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
    // The cells are filled out of order on purpose, so the sorted result must come from
    // AssignScrollEntries and not from the order of writing.
    Items_To_Get[5][8] = 8;
    Items_To_Get[1][6] = 6;
    Items_To_Get[3][2] = 2;
    Items_To_Get[1][2] = 2;
    Commodity_Item[2] = 3;
    // Set by hand to match the four cells above, since this test does not call DrawShoppingList,
    // which otherwise leaves the count here.
    Total_Scroll_Item = 4;
    std::vector<ListedItem> entries = AssignScrollEntries();
    ASSERT_EQ(entries.size(), 4u);
    const int order[4][2] = {{1, 2}, {1, 6}, {3, 2}, {5, 8}};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(entries[size_t(s)].department, order[s][0]);
        EXPECT_EQ(entries[size_t(s)].column, order[s][1]);
        // The box table maps a cell back to its zero-based place in the list: department 1, column
        // 6 comes second and so holds 1.
        EXPECT_EQ(Items_To_Get_LevelScrollBox[order[s][0]][order[s][1]], s);
    }
    EXPECT_EQ(entries[2].variant, 3);
    EXPECT_EQ(ScrollThumbnailName(3, 2), "Level_3_thumb_2_3.png");
    // Unlisted cells must hold -1, because 0 is the valid place of the first entry. With four
    // cells listed, 150 - 4 = 146 remain.
    int unlisted = 0;
    for (int k = 1; k <= 10; ++k)
        for (int j = 1; j <= 15; ++j)
            if (Items_To_Get[k][j] == 0) unlisted += Items_To_Get_LevelScrollBox[k][j] == -1;
    EXPECT_EQ(unlisted, 10 * 15 - 4);
}

TEST_F(ShoppingListTest, DepartmentTableGivesCapsColumnsAndSpokenNames) {
    for (int d = 1; d <= 10; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(DepartmentCap(d), kDepartments[d].cap);
        EXPECT_EQ(DepartmentItemCount(d), Columns(d));
        EXPECT_EQ(DepartmentNameVocal(d), kDepartments[d].enteredName);
        for (int j = 1; j <= Columns(d); ++j)
            EXPECT_EQ(ItemNameVocal(d, j), kDepartments[d].names[size_t(j - 1)]) << "column " << j;
        // Columns are counted from 1, so both 0 and the one just past the last column must give an
        // empty name instead of reading outside the row.
        EXPECT_EQ(ItemNameVocal(d, Columns(d) + 1), "");
        EXPECT_EQ(ItemNameVocal(d, 0), "");
    }
    for (int d : {0, 11}) {
        EXPECT_EQ(DepartmentCap(d), 0);
        EXPECT_EQ(DepartmentItemCount(d), 0);
        EXPECT_EQ(DepartmentNameVocal(d), "");
    }
}

// The pictures that stand for one listed item: in the pop-up, in the scroll box, and as the packet
// dropped into the carrier (with its scale).
struct PictureCase {
    ListedItem item;
    const char* popup;
    const char* thumbnail;
    const char* packet;
    float packetScale;
};

TEST_F(ShoppingListTest, EveryItemHasItsPopupThumbnailAndPacketPicture) {
    const PictureCase cases[] = {
        {{1, 4, 0}, "Level_1_thumb_4.png", "Level_1_thumb_4.png", "Ph1_Packet_Small_4.png", 1},
        {{2, 13, 0}, "Level_2_thumb_13.png", "Level_2_thumb_13.png", "Ph2_Packet_Small_1.png", 1},
        {{3, 5, 2}, "Level_3_thumb_5_2.png", "Level_3_thumb_5_2.png", "Level_3_thumb_5_2.png", 0.5f},
        {{4, 3, 0}, "Level_4_thumb_3.png", "Level_4_thumb_3.png", "Ph3_Panel3_tem2.png", 0.6f},
        {{5, 8, 0}, "Level_5_thumb_8.png", "Level_5_thumb_8.png", "Level_5_thumb_8.png", 0.6f},
        {{6, 11, 0}, "Level_6_thumb_11.png", "Level_6_thumb_11.png", "Level_6_thumb_11.png", 0.5f},
        {{7, 1, 0}, "Level_7_thumb_1.png", "Level_7_thumb_1.png", "Burger_Packet_1.png", 1},
        {{8, 3, 0}, "Level_8_thumb_3.png", "Level_8_thumb_3.png", "Level_8_thumb_3.png", 0.8f},
        {{9, 4, 0}, "Fish_Packet_bag.png", "Fish_Packet_bag.png", "Fish_Packet_bag.png", 1},
        {{10, 2, 0}, "Level_10_thumb_2.png", "Level_10_thumb_2.png", "Level_10_thumb_2.png", 0.6f},
    };
    // The thumbnail and packet calls receive no variant, so the global must agree with the 2 in
    // the {3, 5, 2} case before the loop runs.
    Commodity_Item[5] = 2;
    Global_Wraper = 2;
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.item.department);
        EXPECT_EQ(PopupPictureName(c.item), c.popup);
        EXPECT_EQ(ScrollThumbnailName(c.item.department, c.item.column), c.thumbnail);
        EXPECT_EQ(PacketPictureName(c.item.department, c.item.column), c.packet);
        EXPECT_FLOAT_EQ(PacketScale(c.item.department), c.packetScale);
    }
    // The product shelves read the variant drawn with the item.
    Commodity_Item[5] = 3;
    EXPECT_EQ(ScrollThumbnailName(3, 5), "Level_3_thumb_5_3.png");
    EXPECT_EQ(PacketPictureName(3, 5), "Level_3_thumb_5_3.png");
    // The cake packet follows this global and not the column: column 3 gave "tem2" while it was 2,
    // and column 1 now gives "tem4".
    Global_Wraper = 4;
    EXPECT_EQ(PacketPictureName(4, 1), "Ph3_Panel3_tem4.png");
}

} // namespace
