// A whole self-played stretch of days on an empty art folder and on a folder where every file of the
// art pack holds garbage: the game never crashes, names what it cannot read in the log, keeps its save
// sound, and the run ends within its bound of game time (20 minutes; the loop is the bound).
#include "helpers/GameTestHelpers.h"

#include "Autoplay.h"

#include "cw/base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kFps = 60;
constexpr int kBoundSeconds = 20 * 60;

class HostileArt : public cwtest::GameTest {
  protected:
    void TearDown() override {
        GameTest::TearDown();
        cwtest::RemoveDir(art_);
    }

    // Plays for the bound and reports days finished and given up.
    void playOn(const std::string& dir) {
        auto& h = Launch({.seed = 9, .persistent = true, .resourceDir = dir});
        autoplay::Autoplay player(0);
        for (int f = 0; f < kBoundSeconds * kFps; ++f) {
            player.frame(h.director());
            h.stepFrames(1);
        }
        int unreadable = 0;
        for (const auto& line : cw::allLog())
            unreadable +=
                line.find("Texture") != std::string::npos || line.find("cannot") != std::string::npos;
        EXPECT_GT(unreadable, 0) << "what could not be read is logged";
        // The save is sound whatever happened on screen.
        auto& s = h.store();
        EXPECT_TRUE(s.getBool("First_Install"));
        for (int d = 1; d <= 4; ++d)
            EXPECT_EQ(s.getInt("IsLevel_Unlock_" + std::to_string(d)), 2);
        EXPECT_EQ(s.getInt("Day_Count"), s.getInt("Game_Total_Coin") % 7 + 1);
        std::printf("[ art ] %d days finished, %d given up in %d s of game time\n", player.daysFinished(),
                    player.daysAbandoned(), kBoundSeconds);
    }

    std::string art_;
};

TEST_F(HostileArt, EmptyArtFolder) {
    art_ = cwtest::MakeTempDir("cw_empty_art_");
    playOn(art_);
}

TEST_F(HostileArt, ArtFolderOfGarbageFiles) {
    art_ = cwtest::MakeTempDir("cw_garbage_art_");
    std::mt19937 rng(77);
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(cwtest::ArtDir())) {
        if (!e.is_regular_file()) continue;
        const fs::path target = fs::path(art_) / fs::relative(e.path(), cwtest::ArtDir());
        fs::create_directories(target.parent_path());
        std::string bytes(64 + rng() % 512, '\0');
        for (char& c : bytes)
            c = char(rng());
        // Some files keep the first bytes of their kind, so that the readers go past the magic.
        if (rng() % 2 == 0) {
            std::ifstream in(e.path(), std::ios::binary);
            std::string head(24, '\0');
            in.read(head.data(), 24);
            bytes.replace(0, size_t(in.gcount()), head.substr(0, size_t(in.gcount())));
        }
        std::ofstream(target, std::ios::binary) << bytes;
        ++files;
    }
    ASSERT_GT(files, 100);
    playOn(art_);
}

} // namespace
