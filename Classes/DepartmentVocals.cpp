/*
 * Holds the shared table of fourteen vocal file names and makes copies of it whose first rows are
 * a department's own prompts.
 */
#include "DepartmentVocals.h"

#include <algorithm>

const std::vector<std::string>& CheerVocals() {
    static const std::vector<std::string> table = {
        "AWESOME .mp3",       "FANTASTIC .mp3",      "GENIUS .mp3",        "GOOD JOB .mp3",
        "GREAT .mp3",         "IMPRESSIVE .mp3",     "THAT'S AWESOME.mp3", "THAT'S NICE .mp3",
        "WONDERFUL .mp3",     "YOU ARE CLEVER .mp3", "YOU ARE GREAT .mp3", "NOT THAT 1.mp3",
        "OH NOT THAT 1 .mp3", "TRY ANOTHER 1.mp3"};
    return table;
}

std::vector<std::string> CheerVocalsOpeningWith(const std::vector<std::string>& prompts) {
    std::vector<std::string> table = CheerVocals();
    // Prompts beyond the fourteenth are dropped, so the table keeps its length; with 2 prompts,
    // rows 3 to 14 keep their vocals.
    const size_t n = std::min(prompts.size(), table.size());
    std::copy_n(prompts.begin(), n, table.begin());
    return table;
}
