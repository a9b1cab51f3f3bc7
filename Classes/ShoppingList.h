#pragma once
// The day's shopping list: drawing it into the shared tables (Items_To_Get and its copies, see
// GameGlobals.h), the order of the hub's scroll box, and the names of every picture and vocal that
// stands for a listed item. Rows are departments 1..10, columns items 1..15.
//
// Contents
//   department table (caps, column counts, vocals)
//   clearing and drawing
//   scroll box order
//   pictures per item (pop-up, scroll box, packet)

#include <string>
#include <vector>

// One listed item: its department (row), item (column) and, for the product shelves, the variant.
struct ListedItem {
    int department = 0;
    int column = 0;
    int variant = 0;
};

// --- department table ---

// Most items one department may contribute to a day (0 outside 1..10).
int DepartmentCap(int department);
// Number of items (columns) the department offers (0 outside 1..10).
int DepartmentItemCount(int department);
// The vocal that names an item in the hub ("" outside the table).
std::string ItemNameVocal(int department, int column);
// The department's name spoken when it is entered by its icon ("" outside 1..10).
std::string DepartmentNameVocal(int department);

// --- clearing and drawing ---

// Sets rows 1..10, columns 1..15 of Items_To_Get to 0: a new day.
void ClearShoppingList();
// Departments whose saved "IsLevel_Unlock_%d" is above 0, ascending.
std::vector<int> UnlockedDepartments();
// Draws the day's list among the given unlocked departments (ascending): writes the cells of
// Items_To_Get, Commodity_Item, the snapshot Items_To_Get_backup and Total_Scroll_Item, and returns
// the items in drawing order. Never loops for ever: with no department given it falls back to the
// first-install set 1..4, and the item count never exceeds what the departments' caps allow.
std::vector<ListedItem> DrawShoppingList(const std::vector<int>& unlocked);

// --- scroll box order ---

// Gives every listed item its scroll box entry in department order (row 1..10, then column 1..15):
// sets Items_To_Get_LevelScrollBox (entry index, -1 elsewhere) and returns the entries.
std::vector<ListedItem> AssignScrollEntries();

// --- pictures ---

// The item's picture in the list pop-up.
std::string PopupPictureName(const ListedItem& item);
// The item's thumbnail in the scroll box (department 3 reads its variant from Commodity_Item).
std::string ScrollThumbnailName(int department, int column);
// The packet that drops into the carrier when the item is got, and its scale.
std::string PacketPictureName(int department, int column);
float PacketScale(int department);
