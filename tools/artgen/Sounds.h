#pragma once
// Sounds of the pack: spoken lines (espeak-ng), short effects and gentle music loops (sox), all encoded
// as real MP3 (lame). Tools are started with an argument vector, never through a shell, so names with
// blanks, apostrophes and semicolons pass unchanged. Each result is cached under the hash of what made it.

#include "Manifest.h"

#include <string>
#include <vector>

namespace artgen {

// Hash of everything that decides the sound's bytes (text, voice, kind, parameters).
uint64_t soundKey(const Entry& entry);
// The words a voice entry speaks: its `text`, or the words of its file name.
std::string spokenText(const Entry& entry);
// Makes the sound (or takes it from `cacheDir`) and writes it as outDir/NAME.
bool writeSound(const Entry& entry, const std::string& outDir, const std::string& cacheDir,
                std::string& error);
// Runs a program with arguments; true when it exits with status 0.
bool runTool(const std::vector<std::string>& argv, std::string& error);

} // namespace artgen
