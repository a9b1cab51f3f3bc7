#pragma once
// Real lengths of sound files: what SDL2_mixer's chunk loader makes of them, read from the file header
// where that is known exactly (see SoundHeader.h), else found by decoding. Headless runs open the mixer
// on SDL's dummy audio driver (no device, no noise) only when they have to decode. A SoundLengths
// remembers what it learned for the life of its owner (the headless backend, so one director).

#include <map>
#include <string>

struct Mix_Chunk;

namespace cw::audio {

// Makes sure a mixer is open (the real one if a backend opened it, else the dummy driver).
bool ensureMixerOpen();
// Seconds of sound in a decoded chunk at the mixer's output format.
double chunkSeconds(const Mix_Chunk* chunk);
// Length of the file in seconds, or a negative value when it cannot be decoded (not remembered).
double soundLength(const std::string& path);
// Length by decoding the whole file (what soundLength must agree with).
double decodedLength(const std::string& path);

// Lengths learned per file; an entry holds while the file keeps its size and modification time.
class SoundLengths {
  public:
    double length(const std::string& path);
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        long long mtime, size;
        double length;
    };
    std::map<std::string, Entry> entries_;
};

// The rate the engine opens the mixer at.
constexpr int kMixerRate = 44100;

} // namespace cw::audio
