#pragma once
// The art pack manifest: one text line per resource or numbered family (see README.md). Parsing
// expands families into one Entry per output file; problems are collected as messages naming the
// manifest file and line, never thrown, so one bad line does not stop the rest of the pack.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace artgen {

struct Entry {
    std::string kind;         // png, skeleton, slot, particle, voice, sfx, music, font, strings
    std::string pattern;      // the name as written, with its %d / %s
    std::string name;         // the expanded name (for skeletons: without extension)
    std::vector<int> numbers; // the values that filled the %d placeholders
    std::string word;         // the value that filled %s
    int frame = 0;            // position of this entry in its family (0-based)
    int frameCount = 1;       // size of its family along the last range
    std::map<std::string, std::string> keys; // key -> value, quotes removed
    std::string source;                      // manifest file name
    int line = 0;
    std::string text; // the raw line, part of the entry's hash

    // Files this entry writes, relative to the pack folder (skeletons write three).
    std::vector<std::string> outputs() const;
    std::string get(const std::string& key, const std::string& fallback = "") const;
    bool has(const std::string& key) const { return keys.count(key) != 0; }
    // Hash of everything that decides the entry's bytes.
    uint64_t hash(const std::string& generatorVersion) const;
};

struct Manifest {
    std::vector<Entry> entries;      // in reading order, duplicates removed
    std::vector<std::string> errors; // malformed lines (the pack is incomplete)
    std::vector<std::string> notes;  // duplicates that were skipped
};

// Reads every *.txt of the folder (common.txt first, the others in name order).
Manifest readManifestDir(const std::string& dir);
// Parses one file's text; `source` names it in messages. Appends to `out`.
void parseManifestText(const std::string& text, const std::string& source, Manifest& out);

// Helpers shared by the generator and the tests.
bool parseSize(const std::string& s, int& w, int& h);
bool parseColor(const std::string& s, uint8_t rgba[4]);
std::vector<std::string> splitList(const std::string& s, char sep = ',');
// The picture a particle file with `texture file` names.
std::string particleTextureName(const std::string& plistName);
uint64_t fnv1a(const std::string& s, uint64_t h = 1469598103934665603ull);

} // namespace artgen
