#pragma once
// The numeric codes the scenes hand each other through the globals, by name. The numbers are the
// codes themselves (saved nowhere, but tests and the self-playing mode read them), so they stay.

// whichLevel, the navigation target chosen in the hub: a department 1..10, or one of these.
inline constexpr int kFirstDepartment = 1;
inline constexpr int kDepartmentCount = 10;
inline constexpr int kLevelCashCounter = 11;
inline constexpr int kLevelTitle = 12;
inline constexpr int kLevelHub = 13;

// isBackToLevel, what a closing department reports: its own number when its row is done, or one of
// these.
inline constexpr int kBackByBackKey = 20;
inline constexpr int kNoDepartmentReport = -1;

// The carrier the child picked in the hub (LevelScreen::Carrier; 0 before the choice).
inline constexpr int kTrolley = 1;
inline constexpr int kBasket = 2;
