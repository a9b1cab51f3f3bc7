#pragma once
// The localisation table "MultiLanguage.plist": a dict whose keys are the English texts and whose values
// are arrays of 55 strings indexed by language id (English where a language is not one of the game's).

#include "Manifest.h"

#include <string>

namespace artgen {

std::string multiLanguagePlist();
bool writeStrings(const Entry& entry, const std::string& outDir, std::string& error);
bool writeFont(const Entry& entry, const std::string& outDir, std::string& error);

} // namespace artgen
