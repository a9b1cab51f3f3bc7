// The game's codes by name: each department's number opens the scene the hub pushes for it.

#include "DepartmentScenes.h"
#include "GameCodes.h"

#include <gtest/gtest.h>

namespace {

// Checks that DepartmentClassName turns each department code into the class name of its scene,
// using a table with one code and one expected name per row.
struct DepartmentCase {
    int code;
    const char* scene;
};

TEST(GameCodes, EachDepartmentNumberNamesItsScene) {
    const DepartmentCase cases[] = {{kSnacksDepartment, "Phase_1"},
                                    {kFruitDepartment, "Phase_2_Veg"},
                                    {kProductDepartment, "Phase_3"},
                                    {kCakeDepartment, "Phase_4"},
                                    {kDrinksDepartment, "Phase_5"},
                                    {kToyDepartment, "Toy_View"},
                                    {kBurgerDepartment, "Burger_View"},
                                    {kClothesDepartment, "Phase_8"},
                                    {kAquariumDepartment, "AquariumView"},
                                    {kMakeupDepartment, "Phase_10"},
                                    {kLevelCashCounter, "Phase_11_CaseCounter"}};
    // The rows share one assertion, so the code is added to the message to tell which one failed.
    // EXPECT lets the remaining rows run after a mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(DepartmentClassName(c.code), c.scene) << "code " << c.code;
}

} // namespace
