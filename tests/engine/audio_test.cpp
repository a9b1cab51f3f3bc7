#include "cw/audio/Audio.h"
#include "cw/base/Log.h"
#include "cw/resources/Resources.h"
#include "cw/testing/Harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

// ALSA's library keeps a small output buffer for its error messages for the life of the process; the
// device search of the MixerAudio test makes it allocate one. It is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libasound.so\n";
}

namespace {

// A mono 16-bit PCM WAV of `seconds` of silence.
void writeWav(const std::string& path, double seconds, int rate = 22050) {
    const uint32_t frames = uint32_t(seconds * rate + 0.5);
    const uint32_t dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    std::string zeros(dataBytes, '\0');
    out.write(zeros.data(), std::streamsize(zeros.size()));
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cw::setLogQuiet(true);
        char tmpl[] = "/tmp/cw_audio_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        quarter_ = dir_ + "/PARTICLE 1.mp3"; // a WAV under an MP3 name: detected by content
        writeWav(quarter_, 0.25);
        second_ = dir_ + "/Other button.wav";
        writeWav(second_, 1.0, 44100);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_, quarter_, second_;
};

TEST_F(AudioTest, HeadlessBackendKnowsRealLengths) {
    auto backend = cw::createHeadlessAudioBackend();
    EXPECT_NEAR(backend->load(quarter_), 0.25, 0.002);
    EXPECT_NEAR(backend->load(second_), 1.0, 0.002);
    EXPECT_LT(backend->load(dir_ + "/none.wav"), 0);
}

TEST_F(AudioTest, EffectsEndByThemselvesAtTheirLength) {
    cw::Audio audio(cw::createHeadlessAudioBackend());
    audio.update(1.0);
    int a = audio.playEffect(quarter_);
    int b = audio.playEffect(second_, true);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    audio.update(1.2);
    EXPECT_TRUE(audio.isEffectPlaying(a));
    audio.update(1.3);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    ASSERT_TRUE(audio.played()[0].stopped);
    EXPECT_NEAR(*audio.played()[0].stopped, 1.25, 0.002);
    audio.update(50);
    EXPECT_TRUE(audio.isEffectPlaying(b)); // looped: never ends by itself
    audio.stopEffect(b);
    EXPECT_FALSE(audio.isEffectPlaying(b));
    EXPECT_EQ(*audio.played()[1].stopped, 50);
    EXPECT_EQ(audio.playEffect(quarter_), 3); // ids are never reused
}

TEST_F(AudioTest, PauseHoldsTheEndOfPlayingEffects) {
    cw::Audio audio(cw::createHeadlessAudioBackend());
    int id = audio.playEffect(second_);
    audio.update(0.5);
    audio.pauseAllEffects();
    audio.update(3.0);
    EXPECT_TRUE(audio.isEffectPlaying(id));
    audio.resumeAllEffects();
    audio.update(3.4);
    EXPECT_TRUE(audio.isEffectPlaying(id));
    audio.update(3.6);
    EXPECT_FALSE(audio.isEffectPlaying(id));
    EXPECT_NEAR(*audio.played()[0].stopped, 3.5, 0.002);
}

TEST_F(AudioTest, MissingSoundIsSilenceAndOneLogLine) {
    cw::Audio audio(cw::createHeadlessAudioBackend());
    cw::clearLog();
    int a = audio.playEffect(dir_ + "/Nothing Here.mp3");
    int b = audio.playEffect(dir_ + "/Nothing Here.mp3");
    EXPECT_NE(a, b);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    ASSERT_EQ(audio.played().size(), 2u);
    EXPECT_TRUE(audio.played()[0].missing);
    int lines = 0;
    for (const auto& l : cw::allLog())
        lines += l.find("Nothing Here.mp3") != std::string::npos;
    EXPECT_EQ(lines, 1);
    ASSERT_EQ(audio.missing().size(), 1u);
    EXPECT_EQ(audio.missing()[0], dir_ + "/Nothing Here.mp3");
}

TEST_F(AudioTest, MusicStateAndVolumes) {
    cw::Audio audio(cw::createHeadlessAudioBackend());
    audio.playBackgroundMusic(second_, true);
    EXPECT_TRUE(audio.music().playing);
    EXPECT_TRUE(audio.music().loop);
    audio.pauseBackgroundMusic();
    EXPECT_TRUE(audio.music().paused);
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.music().paused);
    audio.setBackgroundMusicVolume(0.0f);
    audio.setEffectsVolume(2.0f); // clamped
    EXPECT_EQ(audio.backgroundMusicVolume(), 0.0f);
    EXPECT_EQ(audio.effectsVolume(), 1.0f);
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.music().playing);
    audio.playBackgroundMusic(dir_ + "/absent.mp3");
    EXPECT_FALSE(audio.music().playing);
    EXPECT_EQ(audio.music().file, dir_ + "/absent.mp3");
}

// Each effect records the file it opened: a spoken line in the language asked for at the moment it
// starts, so switching the language switches the next line; music stays the top-level file.
TEST_F(AudioTest, RecordsTheFileOpenedForTheLanguageOfTheMoment) {
    fs::create_directories(dir_ + "/voices/ja");
    writeWav(dir_ + "/HELLO .mp3", 0.5);
    writeWav(dir_ + "/voices/ja/HELLO .mp3", 0.75);
    writeWav(dir_ + "/voices/ja/tune.mp3", 0.5);
    writeWav(dir_ + "/tune.mp3", 0.5);
    std::ofstream(dir_ + "/voices/spoken.txt") << "HELLO .mp3\n";

    cw::testing::Harness harness({.resourceDir = dir_});
    auto& audio = harness.director().audio();
    std::string code = "en";
    harness.director().resources().setVoiceLanguage([&] { return code; });
    audio.playEffect("HELLO .mp3");
    code = "ja";
    audio.playEffect("HELLO .mp3");
    audio.playEffect("tune.mp3");
    audio.playEffect("ABSENT .mp3");
    code = "en";
    audio.playEffect("HELLO .mp3");
    audio.playBackgroundMusic("tune.mp3");

    const auto& played = audio.played();
    ASSERT_EQ(played.size(), 5u);
    EXPECT_EQ(played[0].opened, "HELLO .mp3");
    EXPECT_EQ(played[1].opened, "voices/ja/HELLO .mp3");
    EXPECT_EQ(played[1].file, "HELLO .mp3");
    EXPECT_EQ(played[2].opened, "tune.mp3");
    EXPECT_EQ(played[3].opened, "");
    EXPECT_TRUE(played[3].missing);
    EXPECT_EQ(played[4].opened, "HELLO .mp3");
    EXPECT_TRUE(audio.music().playing);

    // The Japanese line is longer: its own length decides when it ends.
    harness.stepSeconds(0.6);
    EXPECT_TRUE(played[0].stopped.has_value());
    EXPECT_FALSE(played[1].stopped.has_value());
    harness.stepSeconds(0.3);
    EXPECT_TRUE(played[1].stopped.has_value());
}

// An Audio built with its own resource folder and clock resolves names and stamps times through them,
// even while a director with another folder and another time runs.
TEST_F(AudioTest, UsesTheResourcesAndClockItWasBuiltWith) {
    const std::string other = dir_ + "/other";
    fs::create_directories(other);
    writeWav(dir_ + "/CLICK .mp3", 1.0);
    writeWav(other + "/CLICK .mp3", 0.25);
    cw::testing::Harness harness({.resourceDir = dir_});
    harness.stepSeconds(2.0);

    cw::Resources resources(other, other);
    double clock = 7.0;
    cw::Audio audio(cw::createHeadlessAudioBackend(), &resources, [&] { return clock; });
    const int id = audio.playEffect("CLICK .mp3");
    ASSERT_EQ(audio.played().size(), 1u);
    EXPECT_DOUBLE_EQ(audio.played()[0].time, 7.0);
    EXPECT_FALSE(audio.played()[0].missing);
    clock = 7.2;
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(id));
    EXPECT_DOUBLE_EQ(*audio.played()[0].stopped, 7.2);

    // The quarter-second file of its own folder decides the natural end, not the director's.
    audio.playEffect("CLICK .mp3");
    audio.update(7.5);
    ASSERT_EQ(audio.played().size(), 2u);
    EXPECT_NEAR(*audio.played()[1].stopped, 7.45, 0.002);
    EXPECT_TRUE(harness.director().audio().played().empty());

    // Without resources a name is a path: the folder's short name is not found.
    cw::Audio bare(cw::createHeadlessAudioBackend());
    bare.playEffect("CLICK .mp3");
    EXPECT_TRUE(bare.played()[0].missing);
}

// Sound lengths are learned per director: a director made after another one reads a file again, even
// one that kept its size and modification time.
TEST_F(AudioTest, ANewDirectorLearnsSoundLengthsAfresh) {
    const std::string sound = dir_ + "/BELL .mp3";
    writeWav(sound, 0.5, 22050); // 11025 samples
    const auto when = fs::last_write_time(sound);
    double ended = 0;
    {
        cw::testing::Harness harness({.resourceDir = dir_});
        harness.director().audio().playEffect("BELL .mp3");
        harness.stepSeconds(1.0);
        ended = *harness.director().audio().played()[0].stopped;
    }
    EXPECT_NEAR(ended, 0.5, 0.002);
    // The same bytes of samples at twice the rate: a quarter of a second, same size, same time.
    writeWav(sound, 0.25, 44100);
    fs::last_write_time(sound, when);
    ASSERT_EQ(fs::file_size(sound), 44u + 11025u * 2);
    cw::testing::Harness harness({.resourceDir = dir_});
    harness.director().audio().playEffect("BELL .mp3");
    harness.stepSeconds(1.0);
    EXPECT_NEAR(*harness.director().audio().played()[0].stopped, 0.25, 0.002);
}

// Opening the sound device when the user named no driver: whatever this machine has (a sound card or
// none), the search prints nothing of its own on standard error and at most one line to the log.
TEST(MixerAudio, FindingADeviceIsQuiet) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = was ? was : "";
    unsetenv("SDL_AUDIODRIVER");
    const std::string captured = (fs::temp_directory_path() / "cw_audio_stderr.txt").string();
    const size_t logBefore = cw::recentLog().size();

    std::fflush(stderr);
    const int keep = dup(STDERR_FILENO);
    const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    auto backend = cw::createMixerAudioBackend();
    std::fflush(stderr);
    dup2(keep, STDERR_FILENO);
    close(keep);
    close(file);
    if (!saved.empty()) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);

    ASSERT_NE(backend, nullptr);
    backend.reset();
    std::ifstream in(captured);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(captured);
    // Our own log goes to standard error too; nothing but that one line may be there.
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_LE(lines, 1u) << text;
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    EXPECT_LE(cw::recentLog().size() - logBefore, 1u);
}

// Decoded sounds on a device: those playing always stay; of the others only the most recently played
// up to 4 MiB are kept. A sound let go is decoded again, to the same length, when it is next played.
TEST_F(AudioTest, MixerKeepsPlayingSoundsAndAFewRecentOnes) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = was ? was : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = cw::createMixerAudioBackend();
    if (saved.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    ASSERT_NE(backend, nullptr);
    // Nine seconds of mono at the device's rate: 9 * 44100 frames of 16-bit stereo once decoded.
    const size_t decoded = 9 * 44100 * 4;
    std::vector<std::string> files;
    for (char c : std::string("ABCDEF")) {
        files.push_back(dir_ + "/long " + c + ".wav");
        writeWav(files.back(), 9.0, 44100);
    }
    ASSERT_NEAR(backend->load(files[0]), 9.0, 0.001);
    ASSERT_EQ(backend->decodedBytes(), decoded); // a mixer on SDL's dummy driver, not the silent fallback
    const int looped = backend->play(files[0], true); // keeps playing throughout
    ASSERT_GT(looped, 0);
    for (size_t i = 1; i <= 4; ++i) { // B..E played and stopped: idle, 4 x 1.5 MiB
        const int h = backend->play(files[i], false);
        ASSERT_GT(h, 0);
        backend->stop(h);
    }
    // Loading F leaves A and F (both about to play or playing) and the two most recent idle ones, D and E:
    // B and C would take the idle sounds past 4 MiB.
    EXPECT_NEAR(backend->load(files[5]), 9.0, 0.001);
    EXPECT_EQ(backend->decodedBytes(), 4 * decoded);
    // B comes back decoded anew, as long as before; D, now the oldest idle one, goes.
    EXPECT_NEAR(backend->load(files[1]), 9.0, 0.001);
    EXPECT_EQ(backend->decodedBytes(), 4 * decoded);
    backend->stop(looped);
}

TEST_F(AudioTest, MusicDipsSmoothlyUnderSpokenLinesAndComesBack) {
    cw::Audio audio(cw::createHeadlessAudioBackend());
    audio.setSpokenTest([&](const std::string& f) {
        return f == second_;
    }); // a one-second spoken line; the quarter second is an effect
    audio.playBackgroundMusic(second_, true);
    audio.update(1.0);
    audio.playEffect(quarter_);
    audio.update(1.2);
    EXPECT_EQ(audio.music().duck, 1.0f) << "an effect leaves the music alone";
    EXPECT_TRUE(audio.musicDips().empty());

    audio.playEffect(second_); // speaks from 1.2 to 2.2
    ASSERT_EQ(audio.musicDips().size(), 1u);
    EXPECT_DOUBLE_EQ(audio.musicDips()[0].start, 1.2);
    // It falls in steps, not at once, and settles a few dB down while the line goes on.
    float previous = 1.0f;
    for (double t = 1.2 + 1.0 / 60; t < 1.6; t += 1.0 / 60) {
        audio.update(t);
        EXPECT_LE(audio.music().duck, previous);
        EXPECT_GT(audio.music().duck, previous - 0.2f) << "a jump at " << t;
        previous = audio.music().duck;
    }
    const float dipped = audio.music().duck;
    EXPECT_GT(20 * std::log10(dipped), -9.0);
    EXPECT_LT(20 * std::log10(dipped), -3.0);
    audio.update(2.1);
    EXPECT_EQ(audio.music().duck, dipped);
    EXPECT_FALSE(audio.musicDips()[0].end);

    // After the line it rises smoothly back to full, and the dip is closed.
    previous = dipped;
    for (double t = 2.2 + 1.0 / 60; t < 3.5; t += 1.0 / 60) {
        audio.update(t);
        EXPECT_GE(audio.music().duck, previous);
        EXPECT_LT(audio.music().duck, previous + 0.2f) << "a jump at " << t;
        previous = audio.music().duck;
    }
    EXPECT_EQ(audio.music().duck, 1.0f);
    ASSERT_TRUE(audio.musicDips()[0].end);
    EXPECT_GT(*audio.musicDips()[0].end, 2.2);
    EXPECT_LT(*audio.musicDips()[0].end, 3.5);

    // A line stopped early lets the music back as well; the volume setting is kept apart from the dip.
    audio.setBackgroundMusicVolume(0.5f);
    int id = audio.playEffect(second_);
    audio.update(3.8);
    EXPECT_LT(audio.music().duck, 1.0f);
    EXPECT_EQ(audio.backgroundMusicVolume(), 0.5f);
    audio.stopEffect(id);
    audio.update(5.0);
    EXPECT_EQ(audio.music().duck, 1.0f);
    EXPECT_EQ(audio.musicDips().size(), 2u);
}

} // namespace
