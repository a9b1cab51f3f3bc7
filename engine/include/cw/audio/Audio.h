#pragma once
// Sound effects and background music. File names are used exactly as given (spaces before ".mp3",
// apostrophes, semicolons) and resolved in the resource folder; a spoken line is opened from the
// language's voice folder when it has one (Resources::resolveSoundName). A missing sound is silence and one
// log line. Every effect played is recorded (time, file, loop, id, when it stopped), the same in a window and
// headless; a sound that ends by itself is marked stopped at the end of its real length. While
// a spoken line plays, the music dips (MusicDuck) and comes back after.

#include "cw/audio/MusicDuck.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cw {

class Resources;

struct SoundRecord {
    double time = 0; // game time when played
    std::string file;
    std::string opened; // the file actually opened, relative to the resource folder ("" when missing)
    bool loop = false;
    int id = 0;
    std::optional<double> stopped; // game time when it stopped or ended
    bool missing = false;          // the file could not be loaded
};

struct MusicState {
    std::string file;
    bool loop = false;
    bool playing = false;
    bool paused = false;
    float volume = 1;
    float duck = 1; // the dip under spoken lines now, as a factor on `volume` (1 = none)
};

// What actually makes noise. The headless backend makes none but knows each sound's length.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Loads (and caches) an effect; returns its length in seconds, or a negative value when missing.
    virtual double load(const std::string& path) = 0;
    // Starts an effect; returns a backend channel handle or -1.
    virtual int play(const std::string& path, bool loop) = 0;
    virtual void stop(int handle) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual void setEffectsVolume(float v) = 0;
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float v) = 0;
    // Bytes of decoded sound the backend holds now (0 for one that decodes nothing).
    virtual size_t decodedBytes() const { return 0; }
};

class Audio {
  public:
    // `resources` resolves sound names and knows the spoken lines (null: names are paths, nothing is
    // spoken); `clock` gives the game time effects are recorded at (null: the time of the last update).
    // The director builds its audio with its own resources and clock.
    explicit Audio(std::unique_ptr<AudioBackend> backend, const Resources* resources = nullptr,
                   std::function<double()> clock = nullptr);
    ~Audio();

    // Plays an effect once or looped; returns its id (ids start at 1 and are never reused).
    int playEffect(const std::string& file, bool loop = false);
    // Finds and loads an effect now (nothing is played or recorded), so that playing it later, in the
    // middle of a scene, reads no file.
    void preloadEffect(const std::string& file);
    void stopEffect(int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float v);
    float effectsVolume() const { return effectsVolume_; }
    bool isEffectPlaying(int id) const;

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float v);
    float backgroundMusicVolume() const { return music_.volume; }
    const MusicState& music() const { return music_; }

    // Whether an effect (its name as passed to playEffect) is a spoken line: the music dips under those.
    // By default the resource folder's list decides (Resources::isSpokenLine); no resources, no lines.
    void setSpokenTest(std::function<bool(const std::string&)> isSpoken);
    bool isSpoken(const std::string& file) const;
    // Every dip of the music so far (start, and when the music was back at full level).
    const std::vector<MusicDip>& musicDips() const { return duck_.dips(); }

    // Marks effects whose length has run out as stopped (called by the director every frame).
    void update(double now);
    const std::vector<SoundRecord>& played() const { return played_; }
    // Sound files asked for that could not be loaded.
    std::vector<std::string> missing() const;

  private:
    struct Playing {
        int id;
        int handle;
        double endsAt; // < 0 for looped
        size_t record;
        bool spoken;
    };
    void applyDuck(double now);
    double gameTime() const;
    std::unique_ptr<AudioBackend> backend_;
    const Resources* resources_ = nullptr;
    std::function<double()> clock_;
    std::vector<SoundRecord> played_;
    std::vector<Playing> playing_;
    std::vector<std::string> missingMusic_;
    MusicState music_;
    MusicDuck duck_;
    std::function<bool(const std::string&)> spoken_;
    float effectsVolume_ = 1;
    int nextId_ = 1;
    double now_ = 0;
    double pausedAt_ = 0;
    bool paused_ = false;
};

// Makes no noise; lengths come from decoding the files (so bookkeeping matches a real device).
std::unique_ptr<AudioBackend> createHeadlessAudioBackend();
// SDL2_mixer; falls back to the headless backend (and logs) when no audio device opens.
std::unique_ptr<AudioBackend> createMixerAudioBackend();

} // namespace cw
