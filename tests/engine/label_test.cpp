// Labels and the fonts they are drawn with: open fonts belong to the director, so a director made
// after another one opens a font file afresh.

#include "cw/base/Log.h"
#include "cw/scene/Label.h"
#include "cw/testing/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class LabelFonts : public ::testing::Test {
  protected:
    void SetUp() override {
        cw::setLogQuiet(true);
        ASSERT_TRUE(fs::exists(kSans) && fs::exists(kMono)) << "scripts/deps.sh installs fonts-dejavu-core";
        char tmpl[] = "/tmp/cw_label_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Puts `font` in the resource folder as "Face.ttf", replacing the file (a new inode, as an update of
    // the game's files would).
    void installFace(const std::string& font) {
        fs::copy_file(font, dir_ + "/Face.new", fs::copy_options::overwrite_existing);
        fs::rename(dir_ + "/Face.new", dir_ + "/Face.ttf");
    }
    float widthUnderANewDirector(const std::string& fontName) {
        cw::testing::Harness h({.resourceDir = dir_});
        return cw::Label::create("iiiiiiii", fontName, 40)->getContentSize().width;
    }
    std::string dir_;
};

TEST_F(LabelFonts, ANewDirectorOpensTheFontFileAgain) {
    installFace(kSans);
    const float proportional = widthUnderANewDirector("Face.ttf");
    installFace(kMono);
    const float monospaced = widthUnderANewDirector("Face.ttf");
    // In a monospaced face an "i" is as wide as an "m": far wider than a proportional "i".
    EXPECT_GT(monospaced, proportional * 1.5f);
    EXPECT_FLOAT_EQ(monospaced, widthUnderANewDirector(kMono));
    EXPECT_FLOAT_EQ(proportional, widthUnderANewDirector(kSans));
}

TEST_F(LabelFonts, WithoutADirectorALabelUsesASystemFont) {
    ASSERT_FALSE(cw::Director::exists());
    auto label = cw::Label::create("iiiiiiii", kMono, 40);
    const float alone = label->getContentSize().width;
    EXPECT_GT(alone, 0);
    EXPECT_FLOAT_EQ(alone, widthUnderANewDirector(kMono));
    // A name that is not a file stands for a system font; a resource name needs a director to be found.
    EXPECT_GT(cw::Label::create("Hello", "Arial", 40)->getContentSize().width, 0);
}

} // namespace
