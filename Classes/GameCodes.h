#pragma once
// The numeric codes the scenes hand each other through the globals, by name. The numbers are the
// codes themselves (saved nowhere, but tests and the self-playing mode read them), so they stay.

// whichLevel, the navigation target chosen in the hub: a department 1..10, or one of these.
inline constexpr int kFirstDepartment = 1;
inline constexpr int kDepartmentCount = 10;
inline constexpr int kLevelCashCounter = 11;
inline constexpr int kLevelTitle = 12;
inline constexpr int kLevelHub = 13;

// The departments by number: the whichLevel that opens one, its row of Items_To_Get and the
// isBackToLevel it reports when its row is done.
inline constexpr int kSnacksDepartment = 1;   // Phase_1
inline constexpr int kFruitDepartment = 2;    // Phase_2_Veg
inline constexpr int kProductDepartment = 3;  // Phase_3, the product shelves
inline constexpr int kCakeDepartment = 4;     // Phase_4
inline constexpr int kDrinksDepartment = 5;   // Phase_5
inline constexpr int kToyDepartment = 6;      // Toy_View
inline constexpr int kBurgerDepartment = 7;   // Burger_View
inline constexpr int kClothesDepartment = 8;  // Phase_8
inline constexpr int kAquariumDepartment = 9; // AquariumView
inline constexpr int kMakeupDepartment = 10;  // Phase_10
static_assert(kMakeupDepartment == kFirstDepartment + kDepartmentCount - 1);

// isBackToLevel, what a closing department reports: its own number when its row is done, or one of
// these.
inline constexpr int kBackByBackKey = 20;
inline constexpr int kNoDepartmentReport = -1;

// The carrier the child picked in the hub (LevelScreen::Carrier; 0 before the choice).
inline constexpr int kTrolley = 1;
inline constexpr int kBasket = 2;
