/*
 * Finds a sound's length in seconds, from its header where mixerSeconds can tell it, else by
 * decoding the whole file. Decoding needs an open mixer, since a chunk's byte count only means
 * time at the mixer's output format. SoundLengths keeps results per path, failures included. A
 * negative length means failure throughout.
 */
#include "SoundDecoder.h"

#include "SoundHeader.h"

#include "cw/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

namespace cw::audio {

bool ensureMixerOpen() {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) != 0) return true;
    // Checked after the query above, so a failed attempt is not repeated for each file, yet a
    // mixer opened elsewhere later is still used.
    static bool failedBefore = false;
    if (failedBefore) return false;
    // A previous attempt may have left the subsystem up on a driver without a device.
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    // SDL would otherwise take over SIGINT/SIGTERM, and a stuck test or headless run could not be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logf("Audio: cannot open the decoder (dummy audio driver): %s", SDL_GetError());
        failedBefore = true;
        return false;
    }
    return true;
}

double chunkSeconds(const Mix_Chunk* chunk) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!chunk || Mix_QuerySpec(&freq, &format, &channels) == 0 || freq <= 0 || channels <= 0) return -1;
    // With 16-bit stereo a frame is 2 * 2 = 4 bytes, so at 44100 Hz 176400 bytes last one second.
    const double bytesPerFrame = double(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    return double(chunk->alen) / (bytesPerFrame * freq);
}

double decodedLength(const std::string& path) {
    if (!ensureMixerOpen()) return -1;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        logf("Audio: cannot decode \"%s\": %s", path.c_str(), Mix_GetError());
        return -1;
    }
    const double length = chunkSeconds(chunk);
    Mix_FreeChunk(chunk);
    return length;
}

namespace {

double lengthFromFile(const std::string& path) {
    std::optional<double> length;
    bool refused = false;
    if (auto header = readSoundHeader(path, &refused)) length = mixerSeconds(*header, kMixerRate);
    // Filling in -1 for a refused file keeps the fallback below from decoding it; an unknown
    // length stays empty and is decoded.
    if (refused) length = -1.0;
    if (!length) length = decodedLength(path);
    return *length;
}

bool isRegularFile(const std::string& path, struct stat& st) {
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

double soundLength(const std::string& path) {
    struct stat st {};
    return isRegularFile(path, st) ? lengthFromFile(path) : -1.0;
}

double SoundLengths::length(const std::string& path) {
    struct stat st {};
    if (!isRegularFile(path, st)) return -1;
    auto it = entries_.find(path);
    // A changed size or modification time falls through, and the new entry replaces the old one.
    if (it != entries_.end() && it->second.mtime == (long long)st.st_mtime && it->second.size == st.st_size)
        return it->second.length;
    const double length = lengthFromFile(path);
    entries_[path] = Entry{(long long)st.st_mtime, (long long)st.st_size, length};
    return length;
}

} // namespace cw::audio
