// The silent backend: knows each sound's real length (learned once per file for its own life), plays
// nothing.

#include "SoundDecoder.h"
#include "cw/audio/Audio.h"

#include <sys/stat.h>

namespace cw {

namespace {

class HeadlessAudioBackend final : public AudioBackend {
  public:
    double load(const std::string& path) override { return lengths_.length(path); }
    int play(const std::string&, bool) override { return nextHandle_++; }
    void stop(int) override {}
    void pauseAll() override {}
    void resumeAll() override {}
    void setEffectsVolume(float) override {}
    bool playMusic(const std::string& path, bool) override {
        // Music is streamed by a real device; here it is enough that the file is there and not empty.
        struct stat st {};
        return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    }
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}

  private:
    audio::SoundLengths lengths_;
    int nextHandle_ = 1;
};

} // namespace

std::unique_ptr<AudioBackend> createHeadlessAudioBackend() {
    return std::make_unique<HeadlessAudioBackend>();
}

} // namespace cw
