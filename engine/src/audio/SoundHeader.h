#pragma once
// Sound lengths read from file headers instead of a full decode: MP3 (the Xing/Info frame count with
// the encoder's delay and padding, or a walk over the frame headers) and WAV (the format and data
// chunks). The file is read, nothing is decoded; other formats are left to the decoder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cw::audio {

enum class SoundFormat { Wav, Mp3 };

struct SoundHeader {
    SoundFormat format = SoundFormat::Wav;
    int64_t samples = 0; // per channel, what a decoder hands out
    int rate = 0;        // samples per second
    int channels = 0;
    double seconds() const { return rate > 0 ? double(samples) / rate : -1.0; }
};

// Longest sound accepted, in seconds: a header declaring more is refused (a damaged or hostile file;
// the game's longest sound is a couple of minutes of music).
constexpr double kMaxSoundSeconds = 3600;

// Reads the header of the file at `path`. Empty when the format is not one of the above or the header
// is damaged; empty and `*refused` set (and a log line) when it declares more than the limit, or the
// file is too large to be a sound effect.
std::optional<SoundHeader> readSoundHeader(const std::string& path, bool* refused = nullptr);
// The same over bytes already in memory (the whole file).
std::optional<SoundHeader> readSoundHeader(const std::vector<uint8_t>& bytes, const std::string& name,
                                           bool* refused = nullptr);

// Seconds of sound the mixer's chunk loader makes of such a file at `outputRate`, where that is known
// exactly without decoding (the same rate, or twice it); empty otherwise (decode to know).
std::optional<double> mixerSeconds(const SoundHeader& h, int outputRate);

} // namespace cw::audio
