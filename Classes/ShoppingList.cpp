/*
 * Draws a random shopping list within a cap per department, records it in global grids indexed by
 * department and column, and turns listed cells into picture and vocal names. ClearShoppingList
 * has to run before DrawShoppingList, which treats a nonzero cell as already listed.
 * AssignScrollEntries comes after the draw, because it numbers the filled cells and stops at the
 * total the draw stored. The product department also keeps a variant per column in Commodity_Item,
 * which the later name lookups read back.
 */
#include "ShoppingList.h"
#include "SavedKeys.h"
#include "Toolkit.h"

#include "GameCodes.h"
#include "GameGlobals.h"

#include "cw/base/Log.h"
#include "cw/base/Random.h"
#include "cw/director/Director.h"

#include <array>

namespace {

// Rows and columns count from 1, and every sweep over the grids uses these bounds. Fifteen columns
// are needed by the fruit row, the longest; shorter rows leave their tail at 0.
constexpr int kFirstRow = 1, kLastRow = 10, kFirstColumn = 1, kLastColumn = 15;

bool validDepartment(int d) {
    return d >= kFirstRow && d <= kLastRow;
}

// Item vocals per department, index = column - 1.
const std::vector<std::vector<std::string>>& itemVocals() {
    // Built once, on the first call. Row length doubles as the department's item count, so cakes
    // and fish repeat one file to keep a slot for each column. The names are returned unchanged,
    // including the space before some extensions.
    static const std::vector<std::vector<std::string>> table = {
        {},
        {"JELLY .mp3", "PISTESHIO .mp3", "ROLL S.mp3", "TOFFEES .mp3", "CHOCOLATE .mp3", "COOKIES.mp3"},
        {"APPLE .mp3", "BANANAS.mp3", "BRINGLE .mp3", "BROCCOLI .mp3", "CARROTS.mp3", "CORN .mp3",
         "GRAPES.mp3", "MUSHROOM .mp3", "ORANGES.mp3", "PEACH .mp3", "GUAVA.mp3", "POTATO .mp3",
         "STRAWBERRY .mp3", "TOMATOES .mp3", "WATERMELON .mp3"},
        {"BAG .mp3", "CUP .mp3", "HAIR DRYER .mp3", "SPRAY .mp3", "TISSUE BOX .mp3", "TOY .mp3"},
        {"ceke.mp3", "ceke.mp3", "ceke.mp3", "ceke.mp3"},
        {"SODA CAN .mp3", "GRAPE JUICE .mp3", "WATER .mp3", "BEENS .mp3", "MANGO JUICE .mp3",
         "GUAVA JUICE .mp3", "ICE CREAM .mp3", "COFFE.mp3"},
        {"SCOOTER .mp3", "TRAIN .mp3", "BALL .mp3", "TRUMPET .mp3", "BUNNY .mp3", "CAR.mp3", "UFO .mp3",
         "AIROPLANE.mp3", "TRAIN ENGINE .mp3", "TORTOISE .mp3", "TEDDY .mp3", "CATTERPILLAR .mp3"},
        {"HAMBURGER.mp3"},
        {"BOTTOM.mp3", "SHOES .mp3", "TOP .mp3"},
        {"FISH.mp3", "FISH.mp3", "FISH.mp3", "FISH.mp3", "FISH.mp3"},
        {"BLUSH .mp3", "EYE SHADOW .mp3", "LIP STICK .mp3", "NECKLESS .mp3"},
    };
    return table;
}

// Index 0 is a placeholder. No cap may exceed the number of columns its department can draw, or
// the search for a free column in DrawShoppingList would never end.
constexpr std::array<int, 11> kCaps = {0, 2, 3, 2, 1, 3, 2, 1, 1, 1, 1};

// One column drawn for department d, exactly as each department's rule draws it.
int drawColumn(int d) {
    // Each range starts at 1 and matches the length of the department's vocal row; a mask of 3
    // gives 1..4 and a mask of 7 gives 1..8. The product department is absent because it draws its
    // column together with a variant.
    switch (d) {
    case kSnacksDepartment:
        return int(arc4random() % 6 + 1);
    case kFruitDepartment:
        return int(arc4random() % 15 + 1);
    case kCakeDepartment:
        return int((arc4random() & 3) + 1);
    case kDrinksDepartment:
        return int((arc4random() & 7) + 1);
    case kToyDepartment:
        return int(arc4random() % 12 + 1);
    case kBurgerDepartment:
        return 1;
    case kClothesDepartment:
        return int(arc4random() % 3 + 1);
    case kAquariumDepartment:
        return int(arc4random() % 5 + 1);
    case kMakeupDepartment:
        return int((arc4random() & 3) + 1);
    default:
        return 0;
    }
}

int itemCountFor(size_t unlocked) {
    uint32_t r = arc4random();
    // Five or six departments give 4..6 items, seven to ten give 5..8, and any other number gives
    // 3 or 4. With r = 11 that is 6, 8 and 4.
    if (unlocked == 5 || unlocked == 6) return int(r % 3 + 4);
    if (unlocked >= 7 && unlocked <= 10) return int((r & 3) + 5);
    return int((r & 1) + 3);
}

} // namespace

int DepartmentCap(int department) {
    return validDepartment(department) ? kCaps[size_t(department)] : 0;
}

int DepartmentItemCount(int department) {
    return validDepartment(department) ? int(itemVocals()[size_t(department)].size()) : 0;
}

std::string ItemNameVocal(int department, int column) {
    // An invalid department has an item count of 0, so this one test rejects a bad department as
    // well as a bad column before the table is indexed.
    if (column < 1 || column > DepartmentItemCount(department)) return "";
    return itemVocals()[size_t(department)][size_t(column - 1)];
}

std::string DepartmentNameVocal(int department) {
    static const std::array<const char*, 11> names = {"",
                                                      "BREAD AND CAKES .mp3",
                                                      "FRUITS AND VEGETABLES.mp3",
                                                      "COSMATICS .mp3",
                                                      "ceke.mp3",
                                                      "DRINKS .mp3",
                                                      "TOYS .mp3",
                                                      "HAMBURGER .mp3",
                                                      "DRESSES.mp3",
                                                      "FISH .mp3",
                                                      "MAKE UP .mp3"};
    return validDepartment(department) ? names[size_t(department)] : "";
}

void ClearShoppingList() {
    // Only the main grid is reset. The backup grid is overwritten by the next draw and the scroll
    // grid by AssignScrollEntries.
    for (int k = kFirstRow; k <= kLastRow; ++k)
        for (int j = kFirstColumn; j <= kLastColumn; ++j)
            Items_To_Get[k][j] = 0;
}

std::vector<int> UnlockedDepartments() {
    std::vector<int> unlocked;
    auto& store = cw::Director::instance()->store();
    // Both Earned and Open count as unlocked, so a department can be drawn before the hub has
    // shown its unlock. The result is ascending and free of duplicates.
    for (int d = kFirstRow; d <= kLastRow; ++d)
        if (store.getInt(SavedKey::unlockKey(d)) > SavedKey::Locked) unlocked.push_back(d);
    return unlocked;
}

std::vector<ListedItem> DrawShoppingList(const std::vector<int>& unlockedIn) {
    // Numbers outside 1..10 are dropped, since they would index past the tables. Each department
    // may appear only once in the input: a repeat would add its cap twice to the capacity, and the
    // loop could wait for items that the caps forbid.
    std::vector<int> unlocked;
    for (int d : unlockedIn)
        if (validDepartment(d)) unlocked.push_back(d);
    if (unlocked.empty()) {
        // A damaged save with nothing unlocked would divide by zero below; draw from the
        // first-install departments instead.
        cw::log("ShoppingList: no department unlocked in the saved settings, drawing from 1..4");
        unlocked = {1, 2, 3, 4};
    }

    int count = itemCountFor(unlocked.size());
    int capacity = 0;
    for (int d : unlocked)
        capacity += DepartmentCap(d);
    // With only department 4 unlocked, the capacity is 1 while at least 3 items are wanted, so the
    // count drops to 1.
    if (count > capacity) {
        // Fewer than four departments (a damaged save): the caps could never be filled.
        cw::logf("ShoppingList: only %d items can be drawn from %zu departments (wanted %d)", capacity,
                 unlocked.size(), count);
        count = capacity;
    }

    std::array<int, 11> taken{};
    std::vector<ListedItem> items;
    while (int(items.size()) < count) {
        // Picking among the unlocked departments equals "r % Total_Level_Unlock + 1" whenever they
        // are 1..n, and never picks a locked one when the saved set has a gap.
        int d = unlocked[arc4random() % uint32_t(unlocked.size())];
        // A full department costs just another pick. The loop still ends, because count never
        // exceeds the sum of the caps.
        if (taken[size_t(d)] >= DepartmentCap(d)) continue;
        ListedItem item{d, 0, 0};
        if (d == kProductDepartment) {
            // A column that is already listed is redrawn whatever its variant, so one product
            // cannot appear in two variants.
            do {
                item.column = int(arc4random() % 6 + 1);
                item.variant = int(arc4random() % 3 + 1);
            } while (Items_To_Get[kProductDepartment][item.column] != 0);
            Commodity_Item[item.column] = item.variant;
        } else {
            do
                item.column = drawColumn(d);
            while (Items_To_Get[d][item.column] != 0);
        }
        // The cell stores its own column number, which is never 0, so nonzero can mean listed.
        Items_To_Get[d][item.column] = item.column;
        if (d == kProductDepartment) Items_To_Get_backup[kProductDepartment][item.column] = item.column;
        ++taken[size_t(d)];
        items.push_back(item);
    }

    for (int k = kFirstRow; k <= kLastRow; ++k)
        for (int j = kFirstColumn; j <= kLastColumn; ++j)
            Items_To_Get_backup[k][j] = Items_To_Get[k][j];
    // AssignScrollEntries uses this as its upper limit.
    Total_Scroll_Item = count;
    return items;
}

std::vector<ListedItem> AssignScrollEntries() {
    // The marker is -1 because 0 is the index of the first entry.
    for (int k = kFirstRow; k <= kLastRow; ++k)
        for (int j = kFirstColumn; j <= kLastColumn; ++j)
            Items_To_Get_LevelScrollBox[k][j] = -1;
    std::vector<ListedItem> entries;
    for (int k = kFirstRow; k <= kLastRow; ++k)
        for (int j = kFirstColumn; j <= kLastColumn; ++j) {
            // Entries follow department and then column, not the order of drawing: items drawn as
            // (5,2), (1,4), (1,1) become (1,1) = 0, (1,4) = 1, (5,2) = 2.
            if (Items_To_Get[k][j] == 0) continue;
            if (int(entries.size()) >= Total_Scroll_Item) return entries;
            Items_To_Get_LevelScrollBox[k][j] = int(entries.size());
            entries.push_back({k, j, k == kProductDepartment ? Commodity_Item[j] : 0});
        }
    return entries;
}

std::string PopupPictureName(const ListedItem& item) {
    switch (item.department) {
    case kProductDepartment:
        // The variant comes from the item itself, while the two lookups below take it from
        // Commodity_Item and so show the latest draw.
        return formatText("Level_3_thumb_%d_%d.png", item.column, item.variant);
    case kBurgerDepartment:
        return "Level_7_thumb_1.png";
    case kAquariumDepartment:
        return "Fish_Packet_bag.png";
    default:
        return formatText("Level_%d_thumb_%d.png", item.department, item.column);
    }
}

std::string ScrollThumbnailName(int department, int column) {
    switch (department) {
    // The range test keeps the index within the six product columns; any other column yields
    // variant 0 in the name.
    case kProductDepartment:
        return formatText("Level_%d_thumb_%d_%d.png", 3, column,
                          column >= 1 && column <= 6 ? Commodity_Item[column] : 0);
    case kBurgerDepartment:
        return "Level_7_thumb_1.png";
    case kClothesDepartment:
        return formatText("Level_8_thumb_%d.png", column);
    case kAquariumDepartment:
        return "Fish_Packet_bag.png";
    default:
        return formatText("Level_%d_thumb_%d.png", department, column);
    }
}

std::string PacketPictureName(int department, int column) {
    switch (department) {
    case kSnacksDepartment:
        return formatText("Ph1_Packet_Small_%d.png", column);
    case kFruitDepartment:
        return "Ph2_Packet_Small_1.png";
    case kProductDepartment:
        return formatText("Level_3_thumb_%d_%d.png", column,
                          column >= 1 && column <= 6 ? Commodity_Item[column] : 0);
    case kCakeDepartment:
        // The cake packet depends on the global wrapper choice and ignores the column.
        return formatText("Ph3_Panel3_tem%d.png", Global_Wraper);
    case kDrinksDepartment:
        return formatText("Level_5_thumb_%d.png", column);
    case kToyDepartment:
        return formatText("Level_6_thumb_%d.png", column);
    case kBurgerDepartment:
        return "Burger_Packet_1.png";
    case kClothesDepartment:
        return formatText("Level_8_thumb_%d.png", column);
    case kAquariumDepartment:
        return "Fish_Packet_bag.png";
    case kMakeupDepartment:
        return formatText("Level_10_thumb_%d.png", column);
    default:
        return "";
    }
}

float PacketScale(int department) {
    // Indexed by department, with slot 0 unused; an invalid department is left at full size.
    static constexpr std::array<float, 11> scales = {1, 1, 1, 0.5f, 0.6f, 0.6f, 0.5f, 1, 0.8f, 1, 0.6f};
    return validDepartment(department) ? scales[size_t(department)] : 1.0f;
}
