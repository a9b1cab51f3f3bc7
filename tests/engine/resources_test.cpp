#include "cw/base/Log.h"
#include "cw/resources/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cw::setLogQuiet(true);
        char tmpl[] = "/tmp/cw_res_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        fs::create_directories(root_ + "/res/fonts");
        fs::create_directories(root_ + "/save");
        std::ofstream(root_ + "/res/Other button.mp3") << "x";
        std::ofstream(root_ + "/res/fonts/a.ttf") << "y";
        std::ofstream(root_ + "/secret.txt") << "outside";
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string root_;
};

TEST_F(ResourcesTest, ResolvesExactNamesInsideTheFolder) {
    cw::Resources r(root_ + "/res/", root_ + "/save");
    EXPECT_EQ(r.resolve("Other button.mp3"), root_ + "/res/Other button.mp3");
    EXPECT_EQ(r.resolve("fonts/a.ttf"), root_ + "/res/fonts/a.ttf");
    EXPECT_EQ(r.resolve("other button.mp3"), std::nullopt);
    EXPECT_EQ(r.resolve("fonts"), std::nullopt); // a folder is not a resource
    EXPECT_EQ(r.readText("fonts/a.ttf"), "y");
}

TEST_F(ResourcesTest, RefusesNamesThatLeaveTheFolder) {
    cw::Resources r(root_ + "/res", root_ + "/save");
    const std::string refused[] = {"../secret.txt",
                                   "fonts/../../secret.txt",
                                   root_ + "/secret.txt",
                                   "..",
                                   "fonts\\..\\..\\secret.txt",
                                   std::string("a\0b", 3),
                                   ""};
    for (const std::string& name : refused) {
        cw::clearLog();
        EXPECT_FALSE(cw::Resources::isSafeName(name)) << name;
        EXPECT_EQ(r.resolve(name), std::nullopt) << name;
        EXPECT_EQ(r.readFile(name), std::nullopt) << name;
        if (!name.empty()) {
            ASSERT_FALSE(cw::allLog().empty()) << name;
            EXPECT_NE(cw::allLog().back().find("refused"), std::string::npos) << name;
        }
    }
    // Dots inside a name are fine.
    EXPECT_TRUE(cw::Resources::isSafeName("a..b.png"));
    EXPECT_TRUE(cw::Resources::isSafeName("./fonts/a.ttf"));
}

// Symbolic links are followed only while they stay inside the folder: a link to a file or a folder
// outside is refused (and logged), for pictures, texts and sounds alike; a link within the folder works.
// The folder itself may be reached through a link.
TEST_F(ResourcesTest, RefusesLinksThatLeadOutOfTheFolder) {
    fs::create_directories(root_ + "/outside");
    std::ofstream(root_ + "/outside/Elsewhere.mp3") << "far";
    fs::create_symlink(root_ + "/secret.txt", root_ + "/res/Panda.png");
    fs::create_symlink("../secret.txt", root_ + "/res/Relative.plist");
    fs::create_directory_symlink(root_ + "/outside", root_ + "/res/sounds");
    fs::create_directories(root_ + "/res/voices/en");
    fs::create_symlink(root_ + "/outside/Elsewhere.mp3", root_ + "/res/voices/en/Hello.mp3");
    fs::create_symlink("fonts/a.ttf", root_ + "/res/Same.ttf");
    fs::create_directory_symlink(root_ + "/res", root_ + "/linked-res");

    cw::Resources r(root_ + "/linked-res", root_ + "/save");
    r.setVoiceLanguage([] { return std::string("en"); });
    for (const char* name : {"Panda.png", "Relative.plist", "sounds/Elsewhere.mp3"}) {
        cw::clearLog();
        EXPECT_EQ(r.resolve(name), std::nullopt) << name;
        EXPECT_EQ(r.readFile(name), std::nullopt) << name;
        ASSERT_FALSE(cw::allLog().empty()) << name;
        EXPECT_NE(cw::allLog().back().find("outside the resource folder"), std::string::npos) << name;
    }
    EXPECT_EQ(r.resolveSoundName("Hello.mp3"), std::nullopt);
    EXPECT_EQ(r.resolveSoundName("sounds/Elsewhere.mp3"), std::nullopt);
    EXPECT_EQ(r.readText("Same.ttf"), "y");
    EXPECT_EQ(r.readText("Other button.mp3"), "x");
}

TEST_F(ResourcesTest, WritablePathsArePlainNamesInTheSaveFolder) {
    cw::Resources r(root_ + "/res", root_ + "/save");
    EXPECT_EQ(r.writablePath("Image_Save.png"), root_ + "/save/Image_Save.png");
    for (const char* bad : {"sub/Image_Save.png", "../Image_Save.png", "/tmp/x.png", "..", ".", ""})
        EXPECT_EQ(r.writablePath(bad), std::nullopt) << bad;
}

// Spoken lines in the child's language: a listed line comes from voices/<code>/ when that language has
// it, from the top of the folder otherwise; effects never do, even with a file of the same name there.
TEST_F(ResourcesTest, SpokenLinesComeFromTheLanguageFolder) {
    const std::string res = root_ + "/res";
    fs::create_directories(res + "/voices/fr");
    fs::create_directories(res + "/voices/de");
    for (const char* f : {"APPLE .mp3", "GREAT .mp3", "tap.mp3"})
        std::ofstream(res + "/" + f) << "en";
    std::ofstream(res + "/voices/fr/APPLE .mp3") << "fr";
    std::ofstream(res + "/voices/fr/tap.mp3") << "not a voice";
    std::ofstream(res + "/voices/de/GREAT .mp3") << "de";
    std::ofstream(res + "/voices/spoken.txt") << "APPLE .mp3\r\nGREAT .mp3\nONLY FRENCH .mp3\n";
    std::ofstream(res + "/voices/fr/ONLY FRENCH .mp3") << "fr";

    cw::Resources r(res, root_ + "/save");
    std::string code = "fr";
    r.setVoiceLanguage([&] { return code; });
    struct Case {
        const char* language;
        const char* name;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {"fr", "APPLE .mp3", "voices/fr/APPLE .mp3"},
        {"fr", "GREAT .mp3", "GREAT .mp3"}, // not voiced in French: the top-level file
        {"fr", "tap.mp3", "tap.mp3"},       // an effect
        {"fr", "ONLY FRENCH .mp3", "voices/fr/ONLY FRENCH .mp3"},
        {"fr", "Nothing.mp3", std::nullopt},
        {"de", "APPLE .mp3", "APPLE .mp3"},
        {"de", "GREAT .mp3", "voices/de/GREAT .mp3"},
        {"de", "ONLY FRENCH .mp3", std::nullopt},
        {"en", "APPLE .mp3", "APPLE .mp3"}, // no English folder
        {"", "APPLE .mp3", "APPLE .mp3"},
        {"../fr", "APPLE .mp3", "APPLE .mp3"}, // a code is never a path
        {"voices/fr", "APPLE .mp3", "APPLE .mp3"},
    };
    for (const Case& c : cases) {
        code = c.language;
        EXPECT_EQ(r.resolveSoundName(c.name), c.opened) << c.language << " " << c.name;
        // The kept look-up gives the same file, with its full path, as the language changes.
        const cw::Resources::SoundFile* found = r.findSound(c.name);
        ASSERT_EQ(found != nullptr, c.opened.has_value()) << c.language << " " << c.name;
        if (!found) continue;
        EXPECT_EQ(found->name, *c.opened) << c.language << " " << c.name;
        EXPECT_EQ(found->path, res + "/" + *c.opened) << c.language << " " << c.name;
    }
    EXPECT_TRUE(r.isSpokenLine("APPLE .mp3"));
    EXPECT_FALSE(r.isSpokenLine("tap.mp3"));
    EXPECT_EQ(r.resolveSoundName("../secret.txt"), std::nullopt);

    cw::Resources noLanguage(res, root_ + "/save");
    EXPECT_EQ(noLanguage.resolveSoundName("APPLE .mp3"), "APPLE .mp3");
}

// A real art folder without the list: whatever its language folder holds is spoken.
TEST_F(ResourcesTest, WithoutAListTheLanguageFolderDecides) {
    const std::string res = root_ + "/res";
    fs::create_directories(res + "/voices/ko");
    std::ofstream(res + "/APPLE .mp3") << "en";
    std::ofstream(res + "/voices/ko/APPLE .mp3") << "ko";
    cw::Resources r(res, root_ + "/save");
    r.setVoiceLanguage([] { return std::string("ko"); });
    EXPECT_EQ(r.resolveSoundName("APPLE .mp3"), "voices/ko/APPLE .mp3");
    EXPECT_EQ(r.resolveSoundName("Other button.mp3"), "Other button.mp3");
    EXPECT_TRUE(r.isSpokenLine("APPLE .mp3"));
    EXPECT_FALSE(r.isSpokenLine("Other button.mp3"));
}

} // namespace
