// SDL2_mixer backend: effects on mixer channels, one streamed music. Channel handles are unique per
// play so that stopping an old effect never halts a newer sound that reuses its channel.

#include "SoundDecoder.h"
#include "SoundHeader.h"
#include "cw/audio/Audio.h"
#include "cw/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace cw {

namespace {

class MixerAudioBackend final : public AudioBackend {
  public:
    MixerAudioBackend() {
        Mix_AllocateChannels(32);
        owners_.assign(32, 0);
    }

    ~MixerAudioBackend() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [path, decoded] : chunks_)
            if (decoded.chunk) Mix_FreeChunk(decoded.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    double load(const std::string& path) override {
        Mix_Chunk* chunk = chunk_(path);
        return chunk ? audio::chunkSeconds(chunk) : -1.0;
    }

    int play(const std::string& path, bool loop) override {
        Mix_Chunk* chunk = chunk_(path);
        if (!chunk) return -1;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            // Every channel busy: grow the pool rather than drop the sound.
            int n = Mix_AllocateChannels(-1);
            Mix_AllocateChannels(n * 2);
            Mix_Volume(-1, volume_);
            owners_.resize(size_t(n) * 2, 0);
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
            if (channel < 0) return -1;
        }
        if (size_t(channel) >= owners_.size()) owners_.resize(size_t(channel) + 1, 0);
        owners_[size_t(channel)] = nextHandle_;
        if (paused_) Mix_Pause(channel);
        return nextHandle_++;
    }

    void stop(int handle) override {
        if (handle <= 0) return;
        for (size_t ch = 0; ch < owners_.size(); ++ch) {
            if (owners_[ch] == handle) {
                Mix_HaltChannel(int(ch));
                owners_[ch] = 0;
            }
        }
    }

    void pauseAll() override {
        paused_ = true;
        Mix_Pause(-1);
    }
    void resumeAll() override {
        paused_ = false;
        Mix_Resume(-1);
    }
    void setEffectsVolume(float v) override {
        volume_ = int(v * MIX_MAX_VOLUME + 0.5f);
        Mix_Volume(-1, volume_);
    }

    bool playMusic(const std::string& path, bool loop) override {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            logf("Audio: cannot open music \"%s\": %s", path.c_str(), Mix_GetError());
            return false;
        }
        return Mix_PlayMusic(music_, loop ? -1 : 1) == 0;
    }
    void stopMusic() override { Mix_HaltMusic(); }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void setMusicVolume(float v) override { Mix_VolumeMusic(int(v * MIX_MAX_VOLUME + 0.5f)); }

  private:
    Mix_Chunk* chunk_(const std::string& path) {
        ++useClock_;
        auto it = chunks_.find(path);
        if (it != chunks_.end()) {
            it->second.lastUse = useClock_;
            return it->second.chunk;
        }
        Mix_Chunk* chunk = nullptr;
        bool refused = false;
        audio::readSoundHeader(path, &refused); // an absurd declared length is not decoded at all
        if (!refused) {
            chunk = Mix_LoadWAV(path.c_str());
            if (!chunk) logf("Audio: cannot decode \"%s\": %s", path.c_str(), Mix_GetError());
        }
        chunks_[path] = Decoded{chunk, useClock_};
        if (chunk) {
            bytes_ += chunk->alen;
            trim(chunk);
        }
        return chunk;
    }

    bool isPlaying(const Mix_Chunk* chunk) const {
        for (size_t ch = 0; ch < owners_.size(); ++ch)
            if (Mix_Playing(int(ch)) && Mix_GetChunk(int(ch)) == chunk) return true;
        return false;
    }

    // Decoded sounds that are not playing stay within a small byte budget: the least recently asked for
    // go first (decoded again when next played). Playing ones always stay, and so does `keep`, the one
    // just loaded to be played.
    void trim(const Mix_Chunk* keep) {
        for (;;) {
            size_t idle = 0;
            auto oldest = chunks_.end();
            for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
                if (!it->second.chunk || it->second.chunk == keep || isPlaying(it->second.chunk)) continue;
                idle += it->second.chunk->alen;
                if (oldest == chunks_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
            }
            if (idle <= kIdleDecodedBytes || oldest == chunks_.end()) return;
            bytes_ -= oldest->second.chunk->alen;
            Mix_FreeChunk(oldest->second.chunk);
            chunks_.erase(oldest);
        }
    }

    size_t decodedBytes() const override { return bytes_; }

    static constexpr size_t kIdleDecodedBytes = 4u << 20;
    struct Decoded {
        Mix_Chunk* chunk = nullptr; // null: could not be decoded (asked once)
        uint64_t lastUse = 0;
    };
    std::map<std::string, Decoded> chunks_;
    size_t bytes_ = 0;
    uint64_t useClock_ = 0;
    std::vector<int> owners_;
    Mix_Music* music_ = nullptr;
    int nextHandle_ = 1;
    int volume_ = MIX_MAX_VOLUME;
    bool paused_ = false;
};

} // namespace

namespace {

// Runs `f` with the process's standard error pointed at /dev/null: the sound libraries under SDL print
// pages of errors of their own while a driver is tried on a machine without that sound system.
template <class F> auto withQuietStderr(F f) {
    fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    auto result = f();
    fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return result;
}

// Starts SDL's audio on one driver (null: SDL's own choice) and opens the mixer on it.
bool openMixerOn(const char* driver, std::string& why) {
    if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<AudioBackend> createMixerAudioBackend() {
    // SDL would otherwise take over SIGINT/SIGTERM, and a stuck test or headless run could not be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);

    // A driver the user named is the only one tried, and its errors are shown.
    if (const char* chosen = SDL_getenv("SDL_AUDIODRIVER"); chosen && *chosen) {
        std::string why;
        if (openMixerOn(nullptr, why)) return std::make_unique<MixerAudioBackend>();
        logf("Audio: cannot play sound on SDL_AUDIODRIVER=%s (%s); playing silently", chosen, why.c_str());
        return createHeadlessAudioBackend();
    }
    // Otherwise every real driver in SDL's order, quietly; the first that opens a device plays.
    std::vector<std::string> drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        if (name != "dummy" && name != "disk") drivers.push_back(name);
    }
    for (const std::string& driver : drivers) {
        std::string why;
        if (withQuietStderr([&] { return openMixerOn(driver.c_str(), why); })) {
            logf("Audio: playing on the %s driver", driver.c_str());
            return std::make_unique<MixerAudioBackend>();
        }
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    log("Audio: no sound device found; playing silently (SDL_AUDIODRIVER=dummy skips the search; a driver "
        "name there picks that driver)");
    return createHeadlessAudioBackend();
}

} // namespace cw
