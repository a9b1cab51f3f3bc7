#pragma once
// The voice pack: every spoken line in every language of the translation table (VoiceTable.h), voiced
// with espeak-ng's voice for that language, trimmed of leading and trailing silence, brought to the
// speech loudness (Loudness.h) and encoded as MP3 (lame). Results are cached under the hash of what
// made them, so only a changed cell is voiced again.

#include "Manifest.h"

#include <string>
#include <vector>

namespace artgen {

// Appends the pack's entries to `manifest`: one `langvoice` entry per line and language
// ("voices/<code>/<file>") and the `spokenlist` entry ("voices/spoken.txt"). Returns the problems
// found between the manifest and the table (the pack is still written; a line without a row keeps
// its English file in every language).
std::vector<std::string> addVoicePack(const std::string& manifestDir, Manifest& manifest);

struct VoiceOf {
    const char* code;   // language code
    const char* espeak; // espeak-ng voice
    int wordsPerMinute; // espeak-ng rate
    const char* column; // the table column it reads aloud
};
// How a language code is voiced (null for a code the pack does not voice).
const VoiceOf* voiceOf(const std::string& code);

// Writes one `langvoice` or `spokenlist` entry into outDir.
bool writeVoicePackEntry(const Entry& entry, const std::string& outDir, const std::string& cacheDir,
                         std::string& error);

} // namespace artgen
