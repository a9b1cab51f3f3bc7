#pragma once
// Every key the game keeps in the saved settings (the engine's key-value store), with its type and
// who writes it. A key never written reads false, 0, 0.0 or ""; every write is flushed at once.
// Use these names rather than string literals, so that a misspelt key does not compile.

#include <array>
#include <string>

namespace SavedKey {

// bool: launch, true once the first-run defaults were written.
inline constexpr const char* FirstInstall = "First_Install";
// int 1..7: first launch 1; the reward screen adds one per day, 8 wraps to 1 (read by the hub).
inline constexpr const char* DayCount = "Day_Count";
// int: first launch 0; the reward screen adds one per day.
inline constexpr const char* TotalCoins = "Game_Total_Coin";
// bool: the language pop-up (the child chose a language in the game).
inline constexpr const char* LanguageChosen = "IsLocalAppLanguage";
// int: the language pop-up (one of the eleven language ids).
inline constexpr const char* LanguageId = "MyMultiLanguageID";
// float: launch 1.0; the view scaling.
inline constexpr const char* ScaleRatio = "Scale_Ratio";
// bool: launch true (read by the view scaling).
inline constexpr const char* AdGravityBottom = "Ad_Gravity_Bottom";
// int: the title's sound button, 1 on / 0 off.
inline constexpr const char* SoundUi = "sound_UI";
// bool: host callbacks.
inline constexpr const char* AdAvailable = "isAdColonyAdAvailable";
// int: 1 (or absent) keeps the grown-ups' gate in front of share on, 0 turns it off.
inline constexpr const char* ParentalGate = "Parental_Gate";

// int per department 1..10, one of the UnlockState values: first launch Open for 1..4, Locked for
// 5..10; the reward screen sets Earned, the hub sets Open after showing the unlock.
std::string unlockKey(int department);
enum UnlockState : int { Locked = 0, Earned = 1, Open = 2 };

// Skeleton cache bookkeeping (SkeletonHelpers.h).
inline constexpr const char* SkeletonFirstRun = "IsAppOpenFirsTime_Spine"; // bool
inline constexpr const char* SkeletonIndex = "SpineIndex";                 // int
inline constexpr const char* SkeletonNextRecord = "SpineResetData";        // int, from 1000
// bool: the atlas's skeleton data is cached.
std::string skeletonFlagKey(const std::string& atlas);
// int: the cache index of the atlas.
std::string skeletonIndexKey(const std::string& atlas);
// string: the atlas name kept under a record number.
std::string skeletonRecordKey(int record);

} // namespace SavedKey

// The departments that the coins unlock, and the coin totals at which they are earned.
inline constexpr int kFirstEarnedDepartment = 5;
inline constexpr int kLastDepartment = 10;
inline constexpr std::array<int, 6> kUnlockCoins = {1, 2, 4, 6, 8, 10}; // departments 5..10
// Coins at which department d (5..10) is earned; 0 for the departments open from the start.
constexpr int unlockCoins(int department) {
    return department >= kFirstEarnedDepartment && department <= kLastDepartment
               ? kUnlockCoins[size_t(department - kFirstEarnedDepartment)]
               : 0;
}
