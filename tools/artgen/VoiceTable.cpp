/*
 * Reads the tab-separated table into rows and compares it with the manifest. readVoiceTable loads
 * the bytes and passes them to parseVoiceTable, which notes bad lines in the table's errors and
 * carries on with the next line, except after a bad header. checkVoiceTable starts from those
 * errors and adds the mismatches it finds, so the caller gets one list of problems in place of a
 * stop at the first.
 */
#include "VoiceTable.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace artgen {

namespace {

// Empty cells are kept, also at the end of the line: "a", tab, tab gives three cells. The column
// count check in parseVoiceTable depends on this.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return cells;
}

// Tabs are left alone because they separate cells; a string of blanks alone becomes empty.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \r");
    return s.substr(a, b - a + 1);
}

} // namespace

// The pointer refers into `rows`, so it holds only as long as the table lives and its rows are not
// changed.
const VoiceRow* VoiceTable::row(const std::string& file) const {
    for (const auto& r : rows)
        if (r.file == file) return &r;
    return nullptr;
}

VoiceTable parseVoiceTable(const std::string& text, const std::string& source) {
    VoiceTable table;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    std::set<std::string> seen;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // trim finding something proves that raw is not empty, which makes raw[0] valid.
        if (trim(raw).empty() || raw[0] == '#') continue;
        auto where = source + ":" + std::to_string(lineNo) + ": ";
        auto cells = splitTabs(raw);
        // No codes yet means the header has not been seen. A good header has at least three cells
        // and so fills `codes`, which makes every later line a row.
        if (table.codes.empty()) {
            if (cells.size() < 3 || trim(cells[0]) != "file" || trim(cells[1]) != "cut") {
                table.errors.push_back(where + "the header must be \"file\", \"cut\" and the language codes");
                return table;
            }
            for (size_t i = 2; i < cells.size(); ++i)
                table.codes.push_back(trim(cells[i]));
            continue;
        }
        // File names keep their blanks (the game asks for "APPLE .mp3"); only the texts are trimmed.
        VoiceRow row;
        row.file = cells[0];
        row.line = lineNo;
        // This must come before cells[1] and cells[i + 2] are read, as it guarantees that they
        // exist. With 11 languages a row needs 13 cells. The count in the message is signed, so a
        // line with a single cell reports -1 and not a huge number.
        if (cells.size() != table.codes.size() + 2) {
            table.errors.push_back(where + "\"" + row.file + "\" has " +
                                   std::to_string(int(cells.size()) - 2) + " texts for " +
                                   std::to_string(table.codes.size()) + " languages");
            continue;
        }
        const std::string cut = trim(cells[1]);
        if (!cut.empty()) {
            char* end = nullptr;
            row.cut = std::strtod(cut.c_str(), &end);
            // strtod stops at the first character it cannot use, so "2.5s" leaves `end` on the "s"
            // and is refused. The row itself stays, with no cut.
            if (end == cut.c_str() || *end != '\0' || row.cut <= 0) {
                table.errors.push_back(where + "\"" + row.file + "\": bad cut time \"" + cut + "\"");
                row.cut = 0;
            }
        }
        // Names are recorded after the cell count check, so a malformed row does not block a
        // correct one further down. Of two well-formed rows the first is kept.
        if (!seen.insert(row.file).second) {
            table.errors.push_back(where + "\"" + row.file + "\" has a row already");
            continue;
        }
        for (size_t i = 0; i < table.codes.size(); ++i)
            row.text[table.codes[i]] = trim(cells[i + 2]);
        table.rows.push_back(std::move(row));
    }
    // Reached without codes when the text holds nothing but comments and blank lines.
    if (table.codes.empty()) table.errors.push_back(source + ": no header line");
    return table;
}

VoiceTable readVoiceTable(const std::string& dir) {
    std::ifstream in(dir + "/" + kVoiceTableFile, std::ios::binary);
    if (!in) {
        VoiceTable t;
        t.errors.push_back(std::string(kVoiceTableFile) + ": cannot be read");
        return t;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseVoiceTable(ss.str(), kVoiceTableFile);
}

std::vector<std::string> spokenLines(const Manifest& manifest) {
    std::vector<std::string> names;
    for (const auto& e : manifest.entries)
        if (e.kind == "voice") names.push_back(e.name);
    return names;
}

// Kana lie below U+3400 and do not count. The bytes E6 BC A2 give 0x6000 | 0xF00 | 0x22 = U+6F22,
// which does.
bool hasIdeograph(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            n = 2;
        } else if ((c >> 4) == 14 && i + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            n = 3;
        } else {
            // Four-byte characters, stray bytes and sequences cut off at the end leave cp at 0,
            // which matches neither range; the scan just moves on.
            n = (c >> 3) == 30 ? 4 : 1;
        }
        if ((cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF)) return true;
        i += n;
    }
    return false;
}

// When the table could not be read, the list holds that error, a missing column for each language
// and a missing row for each spoken line.
std::vector<std::string> checkVoiceTable(const VoiceTable& table, const Manifest& manifest,
                                         const std::vector<std::string>& languages) {
    std::vector<std::string> problems = table.errors;
    for (const auto& code : languages) {
        bool present = false;
        for (const auto& c : table.codes)
            present = present || c == code;
        if (!present) problems.push_back(std::string(kVoiceTableFile) + ": no column " + code);
    }
    const auto spoken = spokenLines(manifest);
    // A set for the reverse check, from each row back to the manifest; the vector keeps the
    // messages about missing rows in manifest order.
    const std::set<std::string> spokenSet(spoken.begin(), spoken.end());
    for (const auto& name : spoken)
        if (!table.row(name))
            problems.push_back(std::string(kVoiceTableFile) + ": spoken line \"" + name + "\" has no row");
    for (const auto& row : table.rows) {
        auto where = std::string(kVoiceTableFile) + ":" + std::to_string(row.line) + ": \"" + row.file + "\"";
        if (!spokenSet.count(row.file)) problems.push_back(where + " is no spoken line of the manifest");
        // Goes through every column the table has, including those not asked for in `languages`,
        // so an extra column must be filled too.
        for (const auto& [code, text] : row.text) {
            if (text.empty()) problems.push_back(where + " has no " + code + " text");
            if (code == "ja" && hasIdeograph(text)) problems.push_back(where + ": the ja text has kanji");
            if (code == "zh-pinyin" && hasIdeograph(text))
                problems.push_back(where + ": the zh-pinyin text has characters, not pinyin");
        }
    }
    return problems;
}

} // namespace artgen
