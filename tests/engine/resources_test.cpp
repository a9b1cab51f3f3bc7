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

TEST_F(ResourcesTest, WritablePathsArePlainNamesInTheSaveFolder) {
    cw::Resources r(root_ + "/res", root_ + "/save");
    EXPECT_EQ(r.writablePath("Image_Save.png"), root_ + "/save/Image_Save.png");
    for (const char* bad : {"sub/Image_Save.png", "../Image_Save.png", "/tmp/x.png", "..", ".", ""})
        EXPECT_EQ(r.writablePath(bad), std::nullopt) << bad;
}

} // namespace
