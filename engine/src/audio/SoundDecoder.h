#pragma once
// Real lengths of sound files, found by decoding them with SDL2_mixer. Headless runs open the mixer on
// SDL's dummy audio driver (no device, no noise) just to decode; the lengths are cached per file.

#include <string>

struct Mix_Chunk;

namespace cw::audio {

// Makes sure a mixer is open (the real one if a backend opened it, else the dummy driver).
bool ensureMixerOpen();
// Seconds of sound in a decoded chunk at the mixer's output format.
double chunkSeconds(const Mix_Chunk* chunk);
// Length of the file in seconds, or a negative value when it cannot be decoded.
double decodedLength(const std::string& path);

} // namespace cw::audio
