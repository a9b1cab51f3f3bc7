// Spoken lines in the child's language: the language pop-up switches the voice from the next line, and
// a whole day played in a language opens only that language's voice files.

#include "helpers/GameTestHelpers.h"

#include "Autoplay.h"
#include "GameGlobals.h"
#include "Toolkit.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr cw::Vec2 kLanguageButton(70, 545);
constexpr cw::Vec2 kFrenchButton(440, 594); // pop-up button 1

class VoiceLanguage : public cwtest::GameTest {
  protected:
    // The records of every play of `file`, in order.
    std::vector<cw::SoundRecord> PlaysOf(const std::string& file) const {
        std::vector<cw::SoundRecord> out;
        for (const auto& r : harness_->sounds())
            if (r.file == file) out.push_back(r);
        return out;
    }
};

TEST_F(VoiceLanguage, ThePopupSwitchesTheVoiceFromTheNextLine) {
    LaunchToMainScreen({.deviceLanguage = "en"});
    h().stepSeconds(1.1); // the title voice starts 1.0 s after the main screen is built
    auto titles = PlaysOf("CARTWHISTLE .mp3");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].opened, "voices/en/CARTWHISTLE .mp3");

    h().tap(kLanguageButton);
    h().tap(kFrenchButton);
    ASSERT_EQ(LanguageID, 19);
    // The very next line is French, before the main screen is rebuilt.
    PlayEffect("GREAT .mp3");
    ASSERT_FALSE(PlaysOf("GREAT .mp3").empty());
    EXPECT_EQ(PlaysOf("GREAT .mp3").back().opened, "voices/fr/GREAT .mp3");
    // Effects are the same in every language.
    ASSERT_FALSE(PlaysOf("Other button.mp3").empty());
    EXPECT_EQ(PlaysOf("Other button.mp3").back().opened, "Other button.mp3");

    h().stepSeconds(0.25 + 1.1); // rebuilt main screen, then its title voice
    titles = PlaysOf("CARTWHISTLE .mp3");
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1].opened, "voices/fr/CARTWHISTLE .mp3");
}

// One parameter per language: its device code.
class VoiceLanguageDay : public VoiceLanguage, public ::testing::WithParamInterface<const char*> {};

TEST_P(VoiceLanguageDay, ADayOpensOnlyThatLanguagesVoices) {
    const std::string code = GetParam();

    auto& h = Launch({.seed = 6, .deviceLanguage = code});
    autoplay::Autoplay player(1);
    for (int f = 0; f < 15 * 60 * 60 && !player.finished(); ++f) {
        player.frame(h.director());
        h.stepFrames(1);
    }
    ASSERT_TRUE(player.finished()) << "stuck in " << RunningClass();

    const cw::Resources& resources = h.director().resources();
    std::set<std::string> spoken;
    for (const auto& r : h.sounds()) {
        EXPECT_FALSE(r.missing) << r.file;
        if (!resources.isSpokenLine(r.file)) {
            EXPECT_EQ(r.opened.rfind("voices/", 0), std::string::npos) << r.file << " is no spoken line";
            continue;
        }
        spoken.insert(r.file);
        EXPECT_EQ(r.opened, "voices/" + code + "/" + r.file);
    }
    // A day says a good many different lines: the greeting, the list, names, cheers, the bill.
    EXPECT_GE(spoken.size(), 10u);
    for (const char* line : {"CARTWHISTLE .mp3", "HI GOOD MORNING.mp3",
                             "THEY NEED TO BUY THIS THINGS TODAY CAN YOU HELP THEM .mp3"})
        EXPECT_EQ(spoken.count(line), 1u) << line;
}

INSTANTIATE_TEST_SUITE_P(Languages, VoiceLanguageDay,
                         ::testing::Values("en", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi", "zh"));

} // namespace
