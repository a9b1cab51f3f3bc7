// Localised texts and the language tables.

#include "helpers/GameTestHelpers.h"

#include "GameGlobals.h"
#include "MultiLanguage.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A localisation table where every text names its key and language: "Monday#19".
std::string tablePlist() {
    // Entries are numbered from 0, so an array of n texts ends at n - 1: Tiny with 5 runs from
    // Tiny#0 to Tiny#4. A returned text thus tells which index was read.
    auto array = [](const std::string& key, int n) {
        std::string s = "<key>" + key + "</key><array>";
        for (int i = 0; i < n; ++i)
            s += "<string>" + key + "#" + std::to_string(i) + "</string>";
        return s + "</array>";
    };
    std::string body;
    // 55 entries reach index 54, the highest language id used in these tests.
    for (const char* day : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
        body += array(day, 55);
    // 15 entries end at index 14, which takes in English at 13 but not French at 19.
    body += array("Short", 15); // has English but not French
    body += array("Tiny", 5);   // has neither
    body += "<key>Flat</key><string>not an array</string>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

// Each test writes its own table into a temporary resource directory, so the results do not depend
// on the texts of the art pack.
class Localisation : public cwtest::GameTest {
  protected:
    void SetUpTable(const std::string& text) {
        dir_ = cwtest::MakeTempDir("cw_lang_res_");
        // Empty text writes no file at all, which is how the case of the missing table is made.
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the game starts.
        if (!text.empty()) std::ofstream(dir_ + "/MultiLanguage.plist") << text;
        cwtest::GameOptions options;
        options.resourceDir = dir_;
        StartHarness(options);
    }
    void TearDown() override {
        // The game is stopped before its resource directory is deleted.
        cwtest::GameTest::TearDown();
        cwtest::RemoveDir(dir_);
    }
    std::string dir_;
};

TEST_F(Localisation, TextComesFromTheEntryOfTheCurrentLanguage) {
    SetUpTable(tablePlist());
    // The id is itself the index into the array. It is set after the game has started, so that
    // nothing done at the start can replace it.
    LanguageID = 19;
    EXPECT_EQ(QivMultiLanguageString("Monday"), "Monday#19");
    LanguageID = 54;
    EXPECT_EQ(QivMultiLanguageString("Sunday"), "Sunday#54");
}

TEST_F(Localisation, ASavedChoiceIsAppliedFirst) {
    SetUpTable(tablePlist());
    LanguageID = 13;
    h().store().setBool("IsLocalAppLanguage", true);
    h().store().setInt("MyMultiLanguageID", 26);
    // The saved id 26 wins over the current 13, and the lookup also writes it to LanguageID, so
    // asking for a text can change the global.
    EXPECT_EQ(QivMultiLanguageString("Friday"), "Friday#26");
    EXPECT_EQ(LanguageID, 26);
}

TEST_F(Localisation, MissingOrShortEntriesFallBackToEnglish) {
    SetUpTable(tablePlist());
    struct Case {
        int languageId;
        bool chosen;
        int saved;
        const char* key;
        const char* expected;
    };
    // The lookup goes from the wanted index to English at 13 and then to the key itself. Short has
    // no index 19 and gives Short#13, while Tiny ends at 4 and gives plain Tiny.
    const Case cases[] = {
        {19, false, 0, "Short", "Short#13"},    // array too short for French
        {19, false, 0, "Tiny", "Tiny"},         // too short for English as well
        {19, false, 0, "Holiday", "Holiday"},   // key missing
        {19, false, 0, "Flat", "Flat"},         // not an array
        {13, true, 999, "Monday", "Monday#13"}, // a damaged saved id counts as English
        {13, true, 37, "Monday", "Monday#13"},  // Polish is not one of the game's languages
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // All three settings are written again for each case, because a lookup may change
        // LanguageID and a saved choice would otherwise carry over to the next case.
        LanguageID = c.languageId;
        h().store().setBool("IsLocalAppLanguage", c.chosen);
        h().store().setInt("MyMultiLanguageID", c.saved);
        EXPECT_EQ(QivMultiLanguageString(c.key), c.expected);
    }
}

TEST_F(Localisation, AMissingOrBrokenTableShowsTheKey) {
    // The empty string leaves the table out, and the second text breaks off before its tags are
    // closed.
    for (const std::string& text : {std::string(), std::string("<plist><dict><key>Monday</key>")}) {
        SetUpTable(text);
        LanguageID = 19;
        EXPECT_EQ(QivMultiLanguageString("Monday"), "Monday");
        // Each pass starts a game and makes a directory of its own, so both are cleared away here.
        // TearDown still runs after the last pass and meets a stopped game and a directory already
        // gone.
        StopGame();
        cwtest::RemoveDir(dir_);
    }
}

TEST_F(Localisation, WeekdaysOutsideTheWeekShowMonday) {
    SetUpTable(tablePlist());
    LanguageID = 10;
    // Days outside 1 to 7 do not wrap round: 0 would otherwise give Sunday and -3 Thursday, but
    // both give Monday.
    const std::pair<int, const char*> cases[] = {{1, "Monday"}, {4, "Thursday"}, {7, "Sunday"},
                                                 {0, "Monday"}, {8, "Monday"},   {-3, "Monday"}};
    for (auto [day, key] : cases) {
        EXPECT_EQ(WeekdayKey(day), key) << day;
        EXPECT_EQ(QivWeekdayString(day), std::string(key) + "#10") << day;
    }
}

TEST_F(Localisation, TheArtPackTableHoldsEveryDayInEveryLanguage) {
    StartHarness();
    for (int id : kLanguageIdsByButton) {
        LanguageID = id;
        for (int day = 1; day <= 7; ++day) {
            const std::string text = QivWeekdayString(day);
            EXPECT_FALSE(text.empty()) << id << " " << day;
            // In English the text and the key are the same word. In any other language an equal
            // text would mean that the lookup had fallen back, so it must differ.
            if (id == 13) {
                EXPECT_EQ(text, WeekdayKey(day));
            } else {
                EXPECT_NE(text, WeekdayKey(day)) << id << " " << day;
            }
        }
    }
}

TEST(LanguageTables, CodesAndButtonsMapToTheirIds) {
    // A code can map to an id the game does not offer: pl gives 37, which IsSupportedLanguageID
    // refuses. Unknown and empty codes give English, 13.
    const std::pair<const char*, int> codes[] = {{"ar", 2},  {"de", 10}, {"en", 13}, {"es", 15}, {"fr", 19},
                                                 {"hi", 21}, {"ja", 26}, {"ko", 29}, {"nl", 34}, {"ru", 41},
                                                 {"zh", 54}, {"ad", 0},  {"pl", 37}, {"xx", 13}, {"", 13}};
    for (auto [code, id] : codes)
        EXPECT_EQ(LanguageIdForCode(code), id) << code;
    // The index is the button's number, so the order is that of the buttons and not of the ids.
    // Numbers off either end give English.
    const int buttons[11] = {54, 19, 10, 15, 41, 29, 26, 34, 2, 21, 13};
    for (int b = 0; b <= 10; ++b)
        EXPECT_EQ(LanguageIdForButton(b), buttons[b]) << b;
    EXPECT_EQ(LanguageIdForButton(11), 13);
    EXPECT_EQ(LanguageIdForButton(-1), 13);
    EXPECT_TRUE(IsSupportedLanguageID(41));
    EXPECT_FALSE(IsSupportedLanguageID(37));
    EXPECT_FALSE(IsSupportedLanguageID(0));
}

// The executable tells a grown-up which codes it knows and what an unknown one does.
std::string runGame(const std::string& arguments, const std::string& dir) {
    const std::string out = dir + "/out.txt";
    // Error output goes into the same file, so a message is found whichever stream it was written
    // to. The paths stand in single quotes and so must not contain one.
    const std::string command = "'" CW_CARTWHISTLE_EXE "' " + arguments + " > '" + out + "' 2>&1";
    // A failed run is reported, but the function still returns what was printed. Each run
    // overwrites the file, which is why the caller gets the text as a string.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(CommandLineLanguages, HelpListsTheCodesAndAnUnknownCodeIsNamedWithItsFallback) {
    const std::string dir = cwtest::MakeTempDir("cw_languages_");
    ASSERT_FALSE(dir.empty());
    const std::string help = runGame("--help", dir);
    // The leading space ties the match to the start of a word, so that en, for instance, is not
    // found inside a longer word.
    for (const char* code : {"en", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi", "zh"})
        EXPECT_NE(help.find(std::string(" ") + code), std::string::npos) << code << "\n" << help;

    // Without a window and limited to 0.1 s, the game ends by itself, and its save goes into the
    // temporary directory that is removed at the end.
    const std::string save = " --headless --seconds 0.1 --save-dir '" + dir + "/save'";
    // An unknown code is no error: runGame still expects exit status 0, and the output has to name
    // both the code and the language used instead.
    const std::string unknown = runGame("--language pt" + save, dir);
    EXPECT_NE(unknown.find("\"pt\""), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("English (en)"), std::string::npos) << unknown;
    for (const char* known : {"fr", "en"})
        EXPECT_EQ(runGame(std::string("--language ") + known + save, dir).find("does not speak"),
                  std::string::npos)
            << known;
    cwtest::RemoveDir(dir);
}

} // namespace
