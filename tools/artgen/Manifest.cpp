/*
 * Turns line-based manifest text into a flat list of entries, one for each concrete resource name.
 * A line is split into tokens, checked, and then expanded over its words and number ranges. A
 * faulty line adds to the errors and yields no entries, while parsing goes on with the next line;
 * a repeated resource only leaves a note. Reading a folder feeds its files one after another into
 * the same Manifest, so the first listing wins across files too.
 */
#include "Manifest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace artgen {

namespace {

// The parser reports a line of any kind not in this set as an error, so a new kind must be added
// here first.
const std::set<std::string> kKinds = {"png", "skeleton", "slot", "particle", "voice",
                                      "sfx", "music",    "font", "strings"};

// The quoted flag matters to the parser: a kind, a range and a key must be bare, the resource name
// must be quoted, and a value may be either.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into bare words and "quoted strings". A '#' that starts the line or is followed by a
// blank starts a comment; "#rrggbb" colours are words.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
    // The caller passes an empty list, because out.empty() is how a '#' at the start of the line,
    // even after blanks, is recognised as a comment.
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#' && (out.empty() || i + 1 >= line.size() ||
                                std::isspace(static_cast<unsigned char>(line[i + 1])))) {
            break;
        } else if (c == '"') {
            // There are no escapes: the next quote always ends the string, and "" gives an empty
            // quoted token.
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                error = "unterminated quoted string";
                return false;
            }
            out.push_back({line.substr(i + 1, end - i - 1), true});
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) &&
                   line[end] != '"')
                ++end;
            out.push_back({line.substr(i, end - i), false});
            i = end;
        }
    }
    return true;
}

// Accepts digits with an optional leading '-', and nothing else: no '+', no blanks, no lone '-'.
// When it returns false, v is unchanged.
bool parseInt(const std::string& s, int& v) {
    if (s.empty()) return false;
    size_t i = (s[0] == '-') ? 1 : 0;
    if (i >= s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    v = std::stoi(s);
    return true;
}

// "A..B", "A,B,C" or a mix ("1..6,8,10") -> the values; false when the token is not a range.
bool parseRange(const std::string& s, std::vector<int>& values) {
    // A single number counts as a range of one value, and "1..3,8" gives 1, 2, 3, 8. After a false
    // return the list may be partly filled.
    values.clear();
    for (const auto& part : splitList(s)) {
        size_t dots = part.find("..");
        if (dots == std::string::npos) {
            int v = 0;
            if (!parseInt(part, v)) return false;
            values.push_back(v);
            continue;
        }
        int a = 0, b = 0;
        // Equal ends are allowed, reversed ones are not. The span limit keeps one "A..B" part to
        // 10001 values at most.
        if (!parseInt(part.substr(0, dots), a) || !parseInt(part.substr(dots + 2), b) || b < a ||
            b - a > 10000)
            return false;
        for (int v = a; v <= b; ++v)
            values.push_back(v);
    }
    return !values.empty();
}

// "%%" is skipped as a pair, so "%%d" holds no placeholder. This must agree with expand(), since
// the parser uses the count to check the number of ranges. A form with a width, such as "%02d", is
// not counted and expand() copies it unchanged.
int countPlaceholders(const std::string& pattern, char which) {
    int n = 0;
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (pattern[i + 1] == '%') {
            ++i;
        } else if (pattern[i + 1] == which) {
            ++n;
        }
    }
    return n;
}

// Fills %d from `numbers` in order and %s from `word`.
std::string expand(const std::string& pattern, const std::vector<int>& numbers, const std::string& word) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            char c = pattern[i + 1];
            if (c == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (c == 'd' && next < numbers.size()) {
                out += std::to_string(numbers[next++]);
                ++i;
                continue;
            }
            if (c == 's') {
                out += word;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

std::string stripExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Two entries with the same key are the same resource. Slots write no file, so they are told apart
// by skeleton and name; the others go by their first output, whatever their kind.
std::string dedupKey(const Entry& e) {
    if (e.kind == "slot") return "slot:" + e.get("of") + ":" + e.name;
    auto outs = e.outputs();
    return outs.empty() ? e.kind + ":" + e.name : outs.front();
}

} // namespace

// Parts are trimmed of blanks and tabs, and empty ones dropped: " a, ,b " gives "a" and "b". Text
// with nothing but separators gives an empty list, which callers test for.
std::vector<std::string> splitList(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    for (auto& part : out) {
        size_t a = part.find_first_not_of(" \t");
        size_t b = part.find_last_not_of(" \t");
        part = (a == std::string::npos) ? std::string() : part.substr(a, b - a + 1);
    }
    out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
    return out;
}

// Passing the previous result as h continues the hash as if the strings were joined. The loop
// takes unsigned bytes because a sign-extended char would change the upper bits in the xor.
uint64_t fnv1a(const std::string& s, uint64_t h) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Splits at the first 'x', so "640x480" gives 640 and 480 while "1x2x3" fails on "2x3". Each side
// must be 1 to 8192; w and h may already be written when it returns false.
bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    if (!parseInt(s.substr(0, x), w) || !parseInt(s.substr(x + 1), h)) return false;
    return w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

bool parseColor(const std::string& s, uint8_t rgba[4]) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    // Opaque unless the text has a fourth pair: "#ff8000" has three channels and gives 255, 128,
    // 0, 255.
    rgba[3] = 255;
    const size_t channels = (s.size() - 1) / 2;
    for (size_t i = 0; i < channels; ++i)
        rgba[i] = static_cast<uint8_t>(std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16));
    return true;
}

std::string particleTextureName(const std::string& plistName) {
    return stripExtension(plistName) + "_texture.png";
}

// The order matters, because the first name serves as the key for finding duplicates. Skeleton
// names arrive without their extension, and a particle with no 'texture' key counts as "file".
std::vector<std::string> Entry::outputs() const {
    if (kind == "slot") return {};
    if (kind == "skeleton") return {name + ".json", name + ".atlas", name + ".png"};
    if (kind == "particle" && get("texture", "file") == "file") return {name, particleTextureName(name)};
    return {name};
}

// The fallback is for a missing key only; a key given as "" returns the empty string.
std::string Entry::get(const std::string& key, const std::string& fallback) const {
    auto it = keys.find(key);
    return it == keys.end() ? fallback : it->second;
}

// Covers what the entry expands to, not its source file, line number or raw text, so moving a line
// keeps the hash. The separators stop neighbouring fields from running together: numbers 1, 23 and
// 12, 3 would otherwise hash alike.
uint64_t Entry::hash(const std::string& generatorVersion) const {
    uint64_t h = fnv1a(generatorVersion);
    h = fnv1a(kind + "\n" + name + "\n" + word + "\n", h);
    for (int n : numbers)
        h = fnv1a(std::to_string(n) + ",", h);
    h = fnv1a(std::to_string(frame) + "/" + std::to_string(frameCount) + "\n", h);
    for (const auto& [k, v] : keys)
        h = fnv1a(k + "=" + v + "\n", h);
    return h;
}

void parseManifestText(const std::string& text, const std::string& source, Manifest& out) {
    // Filled from the entries already in out, so that duplicates are caught across several calls
    // with the same Manifest.
    std::set<std::string> seen;
    for (const auto& e : out.entries)
        seen.insert(dedupKey(e));

    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // The text may come from a file read in binary mode, where CRLF endings keep their '\r'.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto where = source + ":" + std::to_string(lineNo) + ": ";
        std::vector<Token> tokens;
        std::string error;
        if (!tokenize(line, tokens, error)) {
            out.errors.push_back(where + error);
            continue;
        }
        if (tokens.empty()) continue;
        const std::string kind = tokens[0].text;
        if (tokens[0].quoted || !kKinds.count(kind)) {
            out.errors.push_back(where + "unknown kind '" + kind + "'");
            continue;
        }
        if (tokens.size() < 2 || !tokens[1].quoted || tokens[1].text.empty()) {
            out.errors.push_back(where + "expected the resource name in double quotes after '" + kind + "'");
            continue;
        }
        Entry base;
        base.kind = kind;
        base.pattern = tokens[1].text;
        base.source = source;
        base.line = lineNo;
        base.text = line;

        size_t i = 2;
        std::vector<std::vector<int>> ranges;
        std::vector<int> values;
        // Ranges come directly after the name. The first token that is not a range starts the key
        // and value pairs.
        while (i < tokens.size() && !tokens[i].quoted && parseRange(tokens[i].text, values)) {
            ranges.push_back(values);
            ++i;
        }
        bool ok = true;
        for (; i < tokens.size(); i += 2) {
            if (tokens[i].quoted) {
                out.errors.push_back(where + "expected a key, found \"" + tokens[i].text + "\"");
                ok = false;
                break;
            }
            if (i + 1 >= tokens.size()) {
                out.errors.push_back(where + "key '" + tokens[i].text + "' has no value");
                ok = false;
                break;
            }
            // A key given twice keeps its last value.
            base.keys[tokens[i].text] = tokens[i + 1].text;
        }
        if (!ok) continue;

        const int wantRanges = countPlaceholders(base.pattern, 'd');
        if (int(ranges.size()) != wantRanges) {
            out.errors.push_back(where + "the name has " + std::to_string(wantRanges) + " %d but " +
                                 std::to_string(ranges.size()) + " ranges are given");
            continue;
        }
        // One empty word makes the expansion loop run once for names without %s.
        std::vector<std::string> words{""};
        if (countPlaceholders(base.pattern, 's') > 0) {
            words = splitList(base.get("names"));
            if (words.empty()) {
                out.errors.push_back(where + "the name has %s but no 'names' list");
                continue;
            }
        }
        if (base.has("size")) {
            int w = 0, h = 0;
            if (!parseSize(base.get("size"), w, h)) {
                out.errors.push_back(where + "bad size '" + base.get("size") + "' (want WxH)");
                continue;
            }
        } else if (kind == "png") {
            out.errors.push_back(where + "a png needs 'size WxH'");
            continue;
        }
        // Every bad colour on the line is reported before the line is dropped.
        bool badColor = false;
        for (const char* key : {"color", "color2", "labelcolor"}) {
            uint8_t rgba[4];
            if (base.has(key) && !parseColor(base.get(key), rgba)) {
                out.errors.push_back(where + "bad colour '" + base.get(key) + "' (want #rrggbb)");
                badColor = true;
            }
        }
        if (badColor) continue;
        if (kind == "slot" && !base.has("of")) {
            out.errors.push_back(where + "a slot needs 'of SKELETON'");
            continue;
        }

        // Cartesian product of the ranges; the last range varies fastest and counts the frames.
        size_t total = 1;
        for (const auto& r : ranges)
            total *= r.size();
        const int lastSize = ranges.empty() ? 1 : int(ranges.back().size());
        for (const auto& word : words) {
            for (size_t k = 0; k < total; ++k) {
                Entry e = base;
                // Treats k as a number whose digits index the ranges, last range first. With
                // ranges 1..2 and 1..3 there are 6 entries; k = 4 gives 4 % 3 = 1, so 2 from the
                // last range, then 4 / 3 = 1, so 2 from the first.
                size_t rest = k;
                e.numbers.assign(ranges.size(), 0);
                for (size_t r = ranges.size(); r-- > 0;) {
                    e.numbers[r] = ranges[r][rest % ranges[r].size()];
                    rest /= ranges[r].size();
                }
                e.word = word;
                // A position, not the number itself: a last range of 5..7 gives frames 0, 1 and 2
                // with a frameCount of 3.
                e.frame = ranges.empty() ? 0 : int(k % size_t(lastSize));
                e.frameCount = lastSize;
                e.name = expand(base.pattern, e.numbers, word);
                // Must come before dedupKey(), whose key is built from the name through outputs().
                if (kind == "skeleton") e.name = stripExtension(e.name);
                const std::string key = dedupKey(e);
                if (!seen.insert(key).second) {
                    out.notes.push_back(where + "'" + e.name +
                                        "' is already listed earlier; this line is skipped");
                    continue;
                }
                out.entries.push_back(std::move(e));
            }
        }
    }
}

Manifest readManifestDir(const std::string& dir) {
    Manifest m;
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& de : std::filesystem::directory_iterator(dir, ec))
        if (de.path().extension() == ".txt") files.push_back(de.path().filename().string());
    // With ec passed in, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the failure is reported here.
    if (ec) {
        m.errors.push_back(dir + ": cannot read the manifest folder (" + ec.message() + ")");
        return m;
    }
    // Directory order is unspecified, and the first listing of a resource wins, so a fixed order
    // keeps the result repeatable. common.txt sorts ahead of the others, so its entries take
    // precedence.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        if ((a == "common.txt") != (b == "common.txt")) return a == "common.txt";
        return a < b;
    });
    for (const auto& f : files) {
        std::ifstream in(dir + "/" + f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        parseManifestText(ss.str(), f, m);
    }
    return m;
}

} // namespace artgen
