/*
 * Checks for whole-day tests that read live state: the game's list table, what the running
 * director failed to load, and the log. The two checkers report problems as text, with an empty
 * result meaning none, so a test can print exactly what broke.
 */
#include "helpers/DayLoopHelpers.h"

#include "GameGlobals.h"
#include "ShoppingList.h"

#include "cw/base/Log.h"
#include "cw/director/Director.h"

#include <array>
#include <cstdlib>
#include <string>

namespace cwtest {

// Stops at the first fault, scanning row by row. The loops also cover the border, rows 0 and 11
// and columns 0 and 16, to catch stray writes.
std::string ListFault() {
    // Most items each department 1..10 may give to one day.
    static constexpr int caps[11] = {0, 2, 3, 2, 1, 3, 2, 1, 1, 1, 1};
    for (int k = 0; k < 12; ++k) {
        int listed = 0;
        for (int j = 0; j < 17; ++j) {
            const int v = Items_To_Get[k][j];
            const bool used = k >= 1 && k <= 10 && j >= 1 && j <= 15;
            if (!used && v != 0)
                return "cell " + std::to_string(k) + "," + std::to_string(j) + " outside the list holds " +
                       std::to_string(v);
            if (used && v != 0 && v != j && v != -1)
                return "cell " + std::to_string(k) + "," + std::to_string(j) + " holds " + std::to_string(v);
            // An item marked -1 still counts towards the cap: 4 and -1 in row 4 make two, over its
            // cap of 1.
            if (used && v != 0) ++listed;
        }
        if (k >= 1 && k <= 10 && listed > caps[k])
            return "department " + std::to_string(k) + " lists " + std::to_string(listed) + " items";
    }
    return "";
}

// Needs a live director, so call it before the game is stopped.
std::vector<std::string> ArtProblems() {
    std::vector<std::string> out;
    auto& d = *cw::Director::instance();
    for (const auto& m : d.textures().missing())
        out.push_back("missing picture " + m);
    for (const auto& m : d.audio().missing())
        out.push_back("missing sound " + m);
    static const std::array<const char*, 8> prefixes = {"Skeleton",   "Atlas",      "Error reading",
                                                        "Particles:", "Resources:", "MultiLanguage.plist",
                                                        "Plist",      "Texture:"};
    for (const auto& line : cw::allLog()) {
        for (const char* p : prefixes) {
            // Matches only at the start of a line; the break keeps a line from being reported
            // twice.
            if (line.rfind(p, 0) == 0) {
                out.push_back("log: " + line);
                break;
            }
        }
    }
    return out;
}

double LongRunScale() {
    if (const char* s = std::getenv("CW_TEST_SCALE")) {
        // Text that is not a number reads as 0 and, like zero or a negative value, falls through
        // to the build's default.
        double v = std::atof(s);
        if (v > 0) return v;
    }
#ifdef __OPTIMIZE__
    return 1.0;
#else
    return 0.25;
#endif
}

std::string WeekdayName(int dayCount) {
    static const std::array<const char*, 7> names = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                     "Friday", "Saturday", "Sunday"};
    if (dayCount < 1 || dayCount > 7) return "";
    return names[size_t(dayCount - 1)];
}

} // namespace cwtest
