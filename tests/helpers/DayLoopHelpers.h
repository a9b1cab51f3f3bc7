#pragma once
// Checks shared by the whole-day tests: the shopping-list invariants that must hold in every frame,
// the art files the game asked for and did not find, and how much to scale long runs down in
// unoptimised (sanitizer) builds.

#include <string>
#include <vector>

namespace cwtest {

// "" when the list tables are sound: rows 1..10, columns 1..15 of Items_To_Get hold only 0, their
// column number or -1; the unused rows and columns stay 0; no department lists more items than its cap.
std::string ListFault();

// Pictures and sounds the game asked for that are missing, and log lines about unreadable skeletons,
// atlases, particle files, property lists and other resources.
std::vector<std::string> ArtProblems();

// Factor for long runs: CW_TEST_SCALE when set (e.g. 0.2 or 3), else 1 in optimised builds and 0.25
// in unoptimised ones (the sanitizer build is many times slower).
double LongRunScale();

// Name of the weekday shown for a "Day_Count" of 1..7 ("" outside).
std::string WeekdayName(int dayCount);

} // namespace cwtest
