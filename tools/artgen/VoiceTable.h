#pragma once
// The translation table of the spoken lines ("voices.tsv" in the manifest folder): one row per spoken
// line, keyed by its file name, one column per language. The pack voices each cell into
// "voices/<code>/<file name>", and lists the spoken file names in "voices/spoken.txt", which the game
// reads to know which sounds follow the language.
//
// Format: tab-separated UTF-8. Lines starting with '#' and blank lines are skipped. The first other
// line is the header: "file", "cut" and then the language codes. Every further line is a file name
// exactly as the game plays it, the seconds after which the game cuts the line (empty when it lets it
// finish), then one text per language, in the header's order.

#include "Manifest.h"

#include <map>
#include <string>
#include <vector>

namespace artgen {

inline constexpr const char* kVoiceTableFile = "voices.tsv";
inline constexpr const char* kVoiceFolder = "voices";
inline constexpr const char* kSpokenListFile = "voices/spoken.txt";

struct VoiceRow {
    std::string file;
    double cut = 0;                          // seconds the game gives the line; 0 = no cut
    std::map<std::string, std::string> text; // language code -> what is said
    int line = 0;
};

struct VoiceTable {
    std::vector<std::string> codes; // in the header's order
    std::vector<VoiceRow> rows;     // in file order, duplicates removed
    std::vector<std::string> errors;
    const VoiceRow* row(const std::string& file) const;
};

VoiceTable parseVoiceTable(const std::string& text, const std::string& source);
// Reads `dir`/voices.tsv; a missing table is an empty table with one error.
VoiceTable readVoiceTable(const std::string& dir);

// The file names of the manifest's spoken lines (its `voice` entries), in manifest order.
std::vector<std::string> spokenLines(const Manifest& manifest);

// Problems between the manifest and the table: a spoken line without a row, a row that is no spoken
// line, an empty cell, a Japanese cell with kanji (the Japanese voice reads kana only), a pinyin cell
// with characters, a missing column (each language, and "zh-pinyin" for Chinese).
std::vector<std::string> checkVoiceTable(const VoiceTable& table, const Manifest& manifest,
                                         const std::vector<std::string>& languages);

// Whether UTF-8 text holds a CJK ideograph (U+3400..U+9FFF, U+F900..U+FAFF).
bool hasIdeograph(const std::string& utf8);

} // namespace artgen
