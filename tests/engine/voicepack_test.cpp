// The voice pack: every spoken line of the manifest is voiced in every language folder, audible, at the
// speech loudness, and short enough for the time the game gives it before cutting it; the translation
// table matches the manifest; the list of spoken lines the game reads names exactly those lines.

#include "Manifest.h"
#include "VoiceTable.h"
#include "audio/SoundDecoder.h"

#include "cw/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

const std::string kArtDir = CW_DEFAULT_RESOURCES;
const char* const kLanguages[] = {"en", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi", "zh"};

// The lines the game stops after a fixed time (a timed sound action), with that time in seconds.
const std::map<std::string, double> kCutAfter = {
    {"CARTWHISTLE .mp3", 2.5},
    {"HI GOOD MORNING.mp3", 2.0},
    {"I NEED TO SHOP SOME GEOCERY POM POPM CAN YOU HELP ME.mp3", 5.0},
    {"SURE MOM I WILL HELP YOU.mp3", 3.0},
    {"THEY NEED TO BUY THIS THINGS TODAY CAN YOU HELP THEM .mp3", 4.0},
    {"SOME TOYS ARE HIDDEN HELP THEM FIND IT .mp3", 3.31},
    {"IT;S HIDDEN BEHIND TOYS LET'S FIND IT .mp3", 3.67},
    {"IT;S HIDDEN FIND IT LE'S FIND IT .mp3", 2.84},
    {"T'S CHOOSE THE INGREDIENTS THEY NEED .mp3", 2.48},
    {"HELP THEM FIND THE ITEMS THEY NEED .mp3", 2.24},
    {"LET'S FIND THE FISH YOU LIKE .mp3", 2.16},
    {"NOT THAT 1.mp3", 1.0},    // burger counter: a wrong ingredient's mark
    {"TRY ANOTHER 1.mp3", 1.0}, // the same
};

const artgen::Manifest& manifest() {
    static const artgen::Manifest m = artgen::readManifestDir(CW_ARTGEN_MANIFEST_DIR);
    return m;
}

struct Decoded {
    bool ok = false;
    double seconds = 0;
    double rmsDb = -200; // over the whole file
};

Decoded decode(const std::string& path) {
    Decoded d;
    if (!cw::audio::ensureMixerOpen()) return d;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return d;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    d.ok = format == AUDIO_S16SYS && channels > 0;
    d.seconds = cw::audio::chunkSeconds(chunk);
    if (d.ok) {
        const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t frames = chunk->alen / (2 * size_t(channels));
        double sum = 0;
        for (size_t f = 0; f < frames; ++f) {
            const double v = s[f * size_t(channels)] / 32768.0;
            sum += v * v;
        }
        if (frames > 0) d.rmsDb = 10.0 * std::log10(std::max(1e-20, sum / double(frames)));
    }
    Mix_FreeChunk(chunk);
    return d;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST(VoicePack, TheTableHasARowForEverySpokenLineAndATextInEveryLanguage) {
    const artgen::VoiceTable table = artgen::readVoiceTable(CW_ARTGEN_MANIFEST_DIR);
    std::vector<std::string> columns(std::begin(kLanguages), std::end(kLanguages));
    columns.push_back("zh-pinyin");
    for (const std::string& problem : artgen::checkVoiceTable(table, manifest(), columns))
        ADD_FAILURE() << problem;
    EXPECT_GE(table.rows.size(), 140u);
    // The cut times the table gives the generator are the game's.
    for (const auto& [file, seconds] : kCutAfter) {
        const artgen::VoiceRow* row = table.row(file);
        ASSERT_NE(row, nullptr) << file;
        EXPECT_DOUBLE_EQ(row->cut, seconds) << file;
    }
}

TEST(VoicePack, TheSpokenListNamesExactlyTheManifestsSpokenLines) {
    std::set<std::string> listed;
    std::istringstream lines(readText(kArtDir + "/voices/spoken.txt"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) listed.insert(line);
    const auto spoken = artgen::spokenLines(manifest());
    EXPECT_EQ(listed, std::set<std::string>(spoken.begin(), spoken.end()));
    // Effects and music are no spoken lines.
    for (const char* effect : {"Other button.mp3", "PARTICLE 1.mp3", "level  screen.mp3"})
        EXPECT_EQ(listed.count(effect), 0u) << effect;
}

// One parameter per language folder.
class VoicePackLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(VoicePackLanguage, EveryLineIsVoicedAudiblyAndFitsItsTime) {
    cw::setLogQuiet(true);
    const auto spoken = artgen::spokenLines(manifest());
    ASSERT_GE(spoken.size(), 140u);
    const std::string code = GetParam();
    for (const std::string& line : spoken) {
        const std::string where = code + "/" + line;
        const Decoded d = decode(kArtDir + "/voices/" + code + "/" + line);
        ASSERT_TRUE(d.ok) << where << " is missing or does not decode";
        EXPECT_GT(d.seconds, 0.2) << where;
        EXPECT_NEAR(d.rmsDb, -18.0, 1.0) << where << " (silent or not at the speech loudness)";
        auto cut = kCutAfter.find(line);
        if (cut != kCutAfter.end()) {
            EXPECT_LE(d.seconds, cut->second) << where << " is cut before it ends";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, VoicePackLanguage, ::testing::ValuesIn(kLanguages));

TEST(VoiceTable, BadRowsAreReportedAndSkipped) {
    const std::string text = "# a comment\n"
                             "file\tcut\ten\tja\n"
                             "A .mp3\t\tHello\tこんにちは\n"
                             "B .mp3\t1.5\tHi\n"               // a text short
                             "A .mp3\t\tAgain\tまた\n"         // a second row
                             "C .mp3\tsoon\tBye\tさようなら\n" // a bad cut time
                             "D .mp3\t\tCake\t今日\n"          // kanji
                             "E .mp3\t2.25\t\tえ\n";           // no English
    const artgen::VoiceTable t = artgen::parseVoiceTable(text, "t.tsv");
    EXPECT_EQ(t.codes, (std::vector<std::string>{"en", "ja"}));
    ASSERT_EQ(t.rows.size(), 4u); // A, C, D, E
    EXPECT_EQ(t.rows[0].file, "A .mp3");
    EXPECT_EQ(t.rows[0].text.at("ja"), "こんにちは");
    EXPECT_EQ(t.rows[3].cut, 2.25);
    EXPECT_EQ(t.errors.size(), 3u);

    artgen::Manifest m;
    artgen::parseManifestText("voice \"A .mp3\"\nvoice \"D .mp3\"\nvoice \"E .mp3\"\nvoice \"F .mp3\"\n"
                              "sfx \"C .mp3\" kind click\n",
                              "m.txt", m);
    const auto problems = artgen::checkVoiceTable(t, m, {"en", "ja", "fr"});
    auto mentions = [&](const std::string& a, const std::string& b) {
        for (const auto& p : problems)
            if (p.find(a) != std::string::npos && p.find(b) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("column", "fr"));
    EXPECT_TRUE(mentions("F .mp3", "no row"));
    EXPECT_TRUE(mentions("C .mp3", "no spoken line"));
    EXPECT_TRUE(mentions("D .mp3", "kanji"));
    EXPECT_TRUE(mentions("E .mp3", "no en text"));
    EXPECT_TRUE(mentions("A .mp3", "has a row already"));
    EXPECT_FALSE(mentions("A .mp3", "no row"));
}
