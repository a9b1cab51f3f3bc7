#pragma once
// The pack's sound levels, in dBFS RMS over the whole file (what `sox FILE -n stats` calls "RMS lev dB").
// Every spoken line, in every language, is brought to the speech level; the music loops sit about 11 dB
// under it so that a prompt is always heard over the music. Effects keep their own peak level.

#include <string>

namespace artgen {

inline constexpr double kSpeechRmsDb = -18.0;     // every spoken line
inline constexpr double kSpeechToleranceDb = 1.0; // how far a line may end up from it
inline constexpr double kMusicRmsDb = -29.0;      // every music loop
inline constexpr double kMusicToleranceDb = 1.0;

// RMS level of a 16-bit PCM WAV file in dBFS (full-scale sine = -3 dB); false when it cannot be read.
bool wavRmsDb(const std::string& wavPath, double& db, std::string& error);
// Writes `out` as `in` brought to `targetDb` RMS (peaks limited rather than clipped).
bool normaliseWav(const std::string& in, const std::string& out, double targetDb, std::string& error);

} // namespace artgen
