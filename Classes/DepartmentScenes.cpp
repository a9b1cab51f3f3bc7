/*
 * Turns a department number into its scene or into the name of that scene's class. Both functions
 * accept 1 to 11, and the name table and the switch have to be changed together, because neither
 * is checked against the other.
 */
#include "DepartmentScenes.h"

#include "AquariumView.h"
#include "Burger_View.h"
#include "Phase_1.h"
#include "Phase_10.h"
#include "Phase_11_CaseCounter.h"
#include "Phase_2_Veg.h"
#include "Phase_3.h"
#include "Phase_4.h"
#include "Phase_5.h"
#include "Phase_8.h"
#include "Toy_View.h"

#include "cw/base/Log.h"

#include <array>

std::string DepartmentClassName(int level) {
    static const std::array<const char*, 12> names = {
        "",         "Phase_1",     "Phase_2_Veg", "Phase_3",      "Phase_4",  "Phase_5",
        "Toy_View", "Burger_View", "Phase_8",     "AquariumView", "Phase_10", "Phase_11_CaseCounter"};
    // Row 0 of the table is an empty filler, so a level indexes it directly: 7 gives Burger_View.
    // The range test comes before the cast, since a negative level would turn into a huge index.
    if (level < 1 || level > 11) return "";
    return names[size_t(level)];
}

cw::RefPtr<cw::Scene> CreateDepartmentScene(int level) {
    switch (level) {
    case 1:
        return Phase_1::scene();
    case 2:
        return Phase_2_Veg::scene();
    case 3:
        return Phase_3::scene();
    case 4:
        return Phase_4::scene();
    case 5:
        return Phase_5::scene();
    case 6:
        return Toy_View::scene();
    case 7:
        return Burger_View::scene();
    case 8:
        return Phase_8::scene();
    case 9:
        return AquariumView::scene();
    case 10:
        return Phase_10::scene();
    case 11:
        return Phase_11_CaseCounter::scene();
    default:
        cw::logf("CreateDepartmentScene: no scene for whichLevel %d", level);
        return nullptr;
    }
}
