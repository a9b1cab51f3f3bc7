// The saved settings' keys are the ones earlier installs wrote: a renamed key would lose a child's
// coins and unlocked departments.
#include "SavedKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each key constant and key builder is set against a literal typed out here, so a changed spelling
// fails the test instead of making the game look up a key that existing saves lack.
TEST(SavedKeys, KeysAreTheNamesEarlierInstallsWrote) {
    const std::pair<std::string, const char*> keys[] = {
        {SavedKey::FirstInstall, "First_Install"},
        {SavedKey::DayCount, "Day_Count"},
        {SavedKey::TotalCoins, "Game_Total_Coin"},
        {SavedKey::LanguageChosen, "IsLocalAppLanguage"},
        {SavedKey::LanguageId, "MyMultiLanguageID"},
        {SavedKey::ScaleRatio, "Scale_Ratio"},
        {SavedKey::AdGravityBottom, "Ad_Gravity_Bottom"},
        {SavedKey::SoundUi, "sound_UI"},
        {SavedKey::AdAvailable, "isAdColonyAdAvailable"},
        {SavedKey::ParentalGate, "Parental_Gate"},
        {SavedKey::SkeletonFirstRun, "IsAppOpenFirsTime_Spine"},
        {SavedKey::SkeletonIndex, "SpineIndex"},
        {SavedKey::SkeletonNextRecord, "SpineResetData"},
        {SavedKey::unlockKey(1), "IsLevel_Unlock_1"},
        {SavedKey::unlockKey(10), "IsLevel_Unlock_10"},
        {SavedKey::skeletonFlagKey("Panda.atlas"), "SpineDataFlag_Panda.atlas"},
        {SavedKey::skeletonIndexKey("Panda.atlas"), "SpineDataIndexNumber_Panda.atlas"},
        {SavedKey::skeletonRecordKey(1000), "1000"},
    };
    for (const auto& [key, expected] : keys)
        EXPECT_EQ(key, expected);
    // The three state numbers are pinned as well, because the unlock keys hold them as plain
    // integers.
    EXPECT_EQ(SavedKey::Locked, 0);
    EXPECT_EQ(SavedKey::Earned, 1);
    EXPECT_EQ(SavedKey::Open, 2);
}

TEST(SavedKeys, DepartmentsFiveToTenAreEarnedAtTheirCoinTotals) {
    // Indexed by department, with slot 0 as padding. Departments 1 to 4 need 0 coins, and
    // department 7, for example, needs 4.
    const int coins[11] = {0, 0, 0, 0, 0, 1, 2, 4, 6, 8, 10};
    for (int d = 1; d <= 10; ++d)
        EXPECT_EQ(unlockCoins(d), coins[d]) << "department " << d;
    // Numbers outside 1 to 10 also give 0, so a result of 0 does not prove that the department
    // exists.
    EXPECT_EQ(unlockCoins(0), 0);
    EXPECT_EQ(unlockCoins(11), 0);
}

} // namespace
