// The cheering and try-again table the product shelves and the drinks machine speak from.

#include "DepartmentVocals.h"

#include <gtest/gtest.h>

namespace {

struct VocalRow {
    int index;
    const char* shelves;
    const char* drinks;
};

// Index -> file of the product shelves' table and of the drinks machine's, which opens with its two
// entry prompts.
constexpr VocalRow kRows[] = {
    {1, "AWESOME .mp3", "CHOOSE THE DRINK THAT SHOWN ON THE LIST .mp3"},
    {2, "FANTASTIC .mp3", "CHOOSE THE RIGHT DRINK FOR THEM .mp3"},
    {3, "GENIUS .mp3", "GENIUS .mp3"},
    {4, "GOOD JOB .mp3", "GOOD JOB .mp3"},
    {5, "GREAT .mp3", "GREAT .mp3"},
    {6, "IMPRESSIVE .mp3", "IMPRESSIVE .mp3"},
    {7, "THAT'S AWESOME.mp3", "THAT'S AWESOME.mp3"},
    {8, "THAT'S NICE .mp3", "THAT'S NICE .mp3"},
    {9, "WONDERFUL .mp3", "WONDERFUL .mp3"},
    {10, "YOU ARE CLEVER .mp3", "YOU ARE CLEVER .mp3"},
    {11, "YOU ARE GREAT .mp3", "YOU ARE GREAT .mp3"},
    {12, "NOT THAT 1.mp3", "NOT THAT 1.mp3"},
    {13, "OH NOT THAT 1 .mp3", "OH NOT THAT 1 .mp3"},
    {14, "TRY ANOTHER 1.mp3", "TRY ANOTHER 1.mp3"},
};

TEST(DepartmentVocals, EachIndexSpeaksItsFile) {
    const std::vector<std::string>& shelves = CheerVocals();
    const std::vector<std::string> drinks = CheerVocalsOpeningWith(
        {"CHOOSE THE DRINK THAT SHOWN ON THE LIST .mp3", "CHOOSE THE RIGHT DRINK FOR THEM .mp3"});
    ASSERT_EQ(shelves.size(), 14u);
    ASSERT_EQ(drinks.size(), 14u);
    for (const VocalRow& row : kRows) {
        EXPECT_EQ(shelves[size_t(row.index - 1)], row.shelves) << "index " << row.index;
        EXPECT_EQ(drinks[size_t(row.index - 1)], row.drinks) << "index " << row.index;
    }
    // The ranges the departments draw from: cheering 1..11, trying again 12..14.
    EXPECT_EQ(kFirstCheerVocal, 1);
    EXPECT_EQ(kCheerVocalCount, 11);
    EXPECT_EQ(kFirstTryAgainVocal, 12);
    EXPECT_EQ(kTryAgainVocalCount, 3);
}

} // namespace
