#pragma once
// Localisation: the language ids, the device-language code table, and the texts of
// "MultiLanguage.plist" (keys are the English texts, values arrays indexed by language id).

#include <string>

// The eleven language ids the game speaks, in the order of the pop-up buttons 0..10.
constexpr int kLanguageIdsByButton[11] = {54, 19, 10, 15, 41, 29, 26, 34, 2, 21, 13};
constexpr int kEnglishLanguageId = 13;

// Whether `id` is one of the eleven ids.
bool IsSupportedLanguageID(int id);
// The id of a two-letter device language code: its position in the 55-code list, 13 when not listed.
int LanguageIdForCode(const std::string& code);
// The two-letter code of a language id ("" outside 0..54): the name of its voice folder.
std::string LanguageCodeForId(int id);
// The language of spoken lines follows LanguageID from now on (the resource layer asks for it each time
// a line is played).
void FollowLanguageWithVoices();
// The language id of a pop-up button (0..10); English for any other number.
int LanguageIdForButton(int button);

// The localised text for `key` in LanguageID (after applying a saved in-game choice). An unsupported
// saved id counts as English; a missing table, key or entry gives the English entry, else the key.
std::string QivMultiLanguageString(const std::string& key);
// The English day name for a "Day_Count" (1 = "Monday" .. 7 = "Sunday"; "Monday" when out of range).
std::string WeekdayKey(int dayCount);
// The localised day name for a "Day_Count", through QivMultiLanguageString.
std::string QivWeekdayString(int dayCount);
