#pragma once
// Real lengths of sound files: what SDL2_mixer's chunk loader makes of them, read from the file header
// where that is known exactly (see SoundHeader.h), else found by decoding. Headless runs open the mixer
// on SDL's dummy audio driver (no device, no noise) only when they have to decode; the lengths are
// cached per file.

#include <string>

struct Mix_Chunk;

namespace cw::audio {

// Makes sure a mixer is open (the real one if a backend opened it, else the dummy driver).
bool ensureMixerOpen();
// Seconds of sound in a decoded chunk at the mixer's output format.
double chunkSeconds(const Mix_Chunk* chunk);
// Length of the file in seconds, or a negative value when it cannot be decoded.
double soundLength(const std::string& path);
// Length by decoding the whole file (what soundLength must agree with).
double decodedLength(const std::string& path);
// Forgets every length learned (benchmarks that measure a cold start).
void clearLengthCache();
// The rate the engine opens the mixer at.
constexpr int kMixerRate = 44100;

} // namespace cw::audio
