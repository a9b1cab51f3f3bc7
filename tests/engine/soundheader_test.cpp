// Sound lengths from file headers against what the mixer's decoder really hands out.

#include "audio/SoundDecoder.h"
#include "audio/SoundHeader.h"
#include "cw/base/Log.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// 16-bit PCM WAV bytes: `frames` frames of silence, `declared` data bytes in the chunk header.
std::vector<uint8_t> wav(uint32_t frames, int rate, int channels, uint32_t declared = 0) {
    const uint32_t data = frames * 2 * uint32_t(channels);
    if (declared == 0) declared = data;
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    u32(36 + declared);
    tag("WAVE");
    tag("LIST"); // a chunk before the format, as some editors write
    u32(3);
    for (uint8_t c : {'a', 'b', 'c', '\0'})
        b.push_back(c);
    tag("fmt ");
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * 2 * channels));
    u16(uint16_t(2 * channels));
    u16(16);
    tag("data");
    u32(declared);
    b.resize(b.size() + data, 0);
    return b;
}

class SoundHeaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cw::setLogQuiet(true);
        char tmpl[] = "/tmp/cw_soundheader_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Every sound of the art pack: the header gives what the mixer's decoder gives, to a fraction of one
// output sample, so sounds end on exactly the same frame as they did when each was decoded.
TEST_F(SoundHeaderTest, ArtPackLengthsMatchTheDecoder) {
    const fs::path pack = CW_DEFAULT_RESOURCES;
    if (!fs::is_directory(pack)) GTEST_SKIP() << "no art pack at " << pack;
    int checked = 0;
    for (const auto& e : fs::directory_iterator(pack)) {
        const std::string ext = e.path().extension().string();
        if (ext != ".mp3" && ext != ".wav") continue;
        auto h = cw::audio::readSoundHeader(e.path().string());
        ASSERT_TRUE(h) << e.path();
        auto seconds = cw::audio::mixerSeconds(*h, cw::audio::kMixerRate);
        ASSERT_TRUE(seconds) << e.path() << " at " << h->rate << " Hz";
        EXPECT_NEAR(*seconds, cw::audio::decodedLength(e.path().string()), 0.5 / 44100) << e.path();
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

// Encoded files of chosen lengths around the decoder's 512- and 2,048-sample steps, at the mixer's rate
// and at half of it, MP3 (with and without the encoder's tag) and WAV.
TEST_F(SoundHeaderTest, EncodedLengthsMatchTheDecoder) {
    if (std::system("lame --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no MP3 encoder";
    const uint32_t lengths[] = {300, 511, 512, 513, 2047, 2048, 2049, 2559, 2560, 2561, 4096, 4607, 4608, 20000};
    for (int rate : {22050, 44100}) {
        for (uint32_t frames : lengths) {
            const fs::path in = dir_ / ("in" + std::to_string(rate) + "_" + std::to_string(frames) + ".wav");
            writeAll(in, wav(frames, rate, 1));
            for (const char* flags : {"", "-t"}) {
                const fs::path out = dir_ / (in.stem().string() + flags + ".mp3");
                const std::string cmd = std::string("lame --quiet -b 64 ") + flags + " '" + in.string() +
                                        "' '" + out.string() + "' 2>/dev/null";
                ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
                const std::string name = out.filename().string();
                auto h = cw::audio::readSoundHeader(out.string());
                ASSERT_TRUE(h) << name;
                auto seconds = cw::audio::mixerSeconds(*h, cw::audio::kMixerRate);
                ASSERT_TRUE(seconds) << name;
                EXPECT_NEAR(*seconds, cw::audio::decodedLength(out.string()), 0.5 / 44100) << name;
            }
            auto h = cw::audio::readSoundHeader(in.string());
            ASSERT_TRUE(h);
            auto seconds = cw::audio::mixerSeconds(*h, cw::audio::kMixerRate);
            ASSERT_TRUE(seconds);
            EXPECT_NEAR(*seconds, cw::audio::decodedLength(in.string()), 0.5 / 44100) << in.filename();
        }
    }
    // Other rates are not known without decoding: the length then comes from the decoder.
    writeAll(dir_ / "odd.wav", wav(4800, 48000, 1));
    auto odd = cw::audio::readSoundHeader((dir_ / "odd.wav").string());
    ASSERT_TRUE(odd);
    EXPECT_FALSE(cw::audio::mixerSeconds(*odd, cw::audio::kMixerRate));
    EXPECT_NEAR(cw::audio::soundLength((dir_ / "odd.wav").string()), 0.1, 0.001);
}

TEST_F(SoundHeaderTest, WavFromItsChunks) {
    struct Case {
        uint32_t frames;
        int rate, channels;
        uint32_t declared; // 0: the real size
        double seconds;
    };
    const Case cases[] = {
        {11025, 22050, 1, 0, 0.5},
        {44100, 44100, 2, 0, 1.0},
        {4800, 48000, 2, 0, 0.1},
        // A data chunk declared far longer than the file: only what is there counts.
        {22050, 22050, 1, 0x7FFFFFF0u, 1.0},
    };
    for (const Case& c : cases) {
        auto h = cw::audio::readSoundHeader(wav(c.frames, c.rate, c.channels, c.declared), "t.wav");
        ASSERT_TRUE(h) << c.frames;
        EXPECT_EQ(h->rate, c.rate);
        EXPECT_EQ(h->channels, c.channels);
        EXPECT_DOUBLE_EQ(h->seconds(), c.seconds);
    }
}

TEST_F(SoundHeaderTest, Mp3FromItsTagOrItsFrames) {
    const fs::path pack = CW_DEFAULT_RESOURCES;
    const fs::path sample = pack / "APPLES.mp3";
    if (!fs::exists(sample)) GTEST_SKIP() << "no art pack";
    std::vector<uint8_t> bytes = readAll(sample);
    const double decoded = cw::audio::decodedLength(sample.string());
    auto tagged = cw::audio::readSoundHeader(bytes, "tagged");
    ASSERT_TRUE(tagged);
    EXPECT_NEAR(*cw::audio::mixerSeconds(*tagged, cw::audio::kMixerRate), decoded, 0.5 / 44100);

    // An ID3v2 tag in front changes nothing.
    std::vector<uint8_t> id3 = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
    id3.resize(30, 0);
    std::vector<uint8_t> withId3 = id3;
    withId3.insert(withId3.end(), bytes.begin(), bytes.end());
    auto h = cw::audio::readSoundHeader(withId3, "id3");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->samples, tagged->samples);

    // A tag declaring more frames than the file can hold is not believed: the frames are counted
    // (without the encoder's trimming, so a little longer than the tagged length, never hours).
    std::vector<uint8_t> lying = bytes;
    const size_t xing = 4 + 9; // MPEG-2 mono side information
    ASSERT_EQ(std::string(lying.begin() + xing, lying.begin() + xing + 4), "Info");
    for (int i = 0; i < 4; ++i)
        lying[xing + 8 + size_t(i)] = 0x7F;
    auto counted = cw::audio::readSoundHeader(lying, "lying");
    ASSERT_TRUE(counted);
    EXPECT_GE(counted->seconds(), tagged->seconds());
    EXPECT_LT(counted->seconds(), tagged->seconds() + 0.2);
}

TEST_F(SoundHeaderTest, DamagedOrAbsurdHeadersAreRefused) {
    EXPECT_FALSE(cw::audio::readSoundHeader(std::vector<uint8_t>{}, "empty"));
    EXPECT_FALSE(cw::audio::readSoundHeader(std::vector<uint8_t>(4096, 0x55), "garbage"));
    std::vector<uint8_t> cut = wav(100, 22050, 1);
    cut.resize(30); // ends inside the format chunk
    EXPECT_FALSE(cw::audio::readSoundHeader(cut, "cut"));
    // More than an hour of sound is refused by its header: at a rate of 1 Hz, 7,200 frames are two
    // hours; 3,000 frames (fifty minutes) are still taken.
    bool refused = false;
    EXPECT_FALSE(cw::audio::readSoundHeader(wav(7200, 1, 1), "two hours", &refused));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(cw::audio::readSoundHeader(wav(3000, 1, 1), "fifty minutes", &refused));
    EXPECT_FALSE(refused);
    // A refused file is not decoded either: its length is unknown.
    writeAll(dir_ / "long.wav", wav(7200, 1, 1));
    EXPECT_LT(cw::audio::soundLength((dir_ / "long.wav").string()), 0);
}

} // namespace
