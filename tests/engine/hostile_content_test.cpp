// Content that declares absurd sizes, counts or lengths: each reader refuses it from what it declares,
// before allocating for it, names the reason, and the game goes on. JPEG pictures (files and pictures
// embedded in particle files), compressed embedded pictures, binary property lists, atlases, skeleton
// JSON and fonts.
#include "cw/base/Log.h"
#include "cw/plist/PropertyList.h"
#include "cw/render/Texture.h"
#include "cw/scene/Label.h"
#include "cw/skeleton/Atlas.h"
#include "cw/skeleton/SkeletonData.h"
#include "cw/testing/Harness.h"
#include "particles/ParticleTexture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

bool logHas(const std::string& text) {
    for (const auto& line : cw::allLog())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

class HostileContent : public ::testing::Test {
  protected:
    void SetUp() override {
        cw::setLogQuiet(true);
        cw::clearLog();
        char tmpl[] = "/tmp/cw_hostile_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A real 8 x 8 JPEG whose frame header is then made to declare width x height.
    std::string jpegDeclaring(int width, int height) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
        const std::string path = dir_ + "/small.jpg";
        EXPECT_EQ(IMG_SaveJPG(s, path.c_str(), 90), 0);
        SDL_FreeSurface(s);
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t i = 2; i + 9 < bytes.size(); ++i) {
            const auto m = uint8_t(bytes[i + 1]);
            if (uint8_t(bytes[i]) == 0xFF && (m == 0xC0 || m == 0xC1 || m == 0xC2)) {
                bytes[i + 5] = char(height >> 8), bytes[i + 6] = char(height & 0xFF);
                bytes[i + 7] = char(width >> 8), bytes[i + 8] = char(width & 0xFF);
                return bytes;
            }
        }
        ADD_FAILURE() << "no frame header in the JPEG";
        return bytes;
    }

    std::string dir_;
};

// A picture embedded in a particle file is a small sprite (at most 4096 per side): a JPEG declaring
// 16000 x 16000 (within the limit for picture files, so the decoder would allocate about 1 GB) is
// refused from its header.
TEST_F(HostileContent, EmbeddedJpegDeclaringAHugeSizeIsRefusedByItsHeader) {
    std::string error;
    auto t = cw::decodeEmbeddedTexture(jpegDeclaring(16000, 16000), true, "burst.plist:spark", error);
    EXPECT_EQ(t, nullptr);
    EXPECT_NE(error.find("declares 16000x16000"), std::string::npos) << error;
    // The unpatched size still decodes.
    t = cw::decodeEmbeddedTexture(jpegDeclaring(8, 8), true, "burst.plist:spark", error);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 8);
}

TEST_F(HostileContent, JpegFileDeclaringAHugeSizeIsRefusedByItsHeader) {
    const std::string path = dir_ + "/huge.jpg";
    std::ofstream(path, std::ios::binary) << jpegDeclaring(60000, 60000);
    EXPECT_EQ(cw::Texture::loadFile(path, "huge.jpg"), nullptr);
    EXPECT_TRUE(logHas("declares 60000x60000"));
}

// 66 MiB of zeros compress to a few tens of kilobytes; inflating stops at 64 MiB.
TEST_F(HostileContent, CompressedEmbeddedPictureThatInflatesPastItsLimitIsRefused) {
    const std::string zeros(66u << 20, '\0');
    uLongf size = compressBound(uLong(zeros.size()));
    std::string packed(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(zeros.data()), uLong(zeros.size()), 1),
              Z_OK);
    packed.resize(size);
    ASSERT_LT(packed.size(), 1u << 20);
    std::string error;
    EXPECT_EQ(cw::decodeEmbeddedTexture(packed, true, "bomb.plist", error), nullptr);
    EXPECT_NE(error.find("larger than 64 MiB"), std::string::npos) << error;
}

// Binary property lists whose trailer or objects declare absurd counts and offsets.
TEST_F(HostileContent, BinaryPlistWithAbsurdCountsIsRefused) {
    auto be64 = [](uint64_t v) {
        std::string s(8, '\0');
        for (int i = 7; i >= 0; --i, v >>= 8)
            s[size_t(i)] = char(v & 0xFF);
        return s;
    };
    auto plist = [&](const std::string& objects, uint64_t count, uint64_t offsetTable) {
        std::string s = "bplist00" + objects;
        s += char(8); // offset table: one entry, object 0 at offset 8
        s += std::string(6, '\0') + char(1) + char(1) + be64(count) + be64(0) + be64(offsetTable);
        return s;
    };
    // An array declaring 2^56 elements.
    const std::string hugeArray = std::string("\xAF\x13", 2) + be64(uint64_t(1) << 56);
    const std::string cases[] = {
        plist(hugeArray, 1, 8 + hugeArray.size()), plist("\x09", uint64_t(1) << 62, 9), // 2^62 objects
        plist("\x09", 1, uint64_t(1) << 60),                           // offset table far beyond the file
        plist(std::string("\x5F\x13", 2) + be64(~uint64_t(0)), 1, 18), // a string of 2^64 - 1 bytes
    };
    for (const std::string& bytes : cases) {
        cw::PlistResult r = cw::parsePropertyList(bytes);
        EXPECT_FALSE(r.value) << "accepted";
        EXPECT_FALSE(r.error.empty());
    }
}

TEST_F(HostileContent, AtlasWithAbsurdSizesIsRefused) {
    std::string error;
    EXPECT_EQ(cw::TextureAtlas::parse("page.png\nsize: 2000000000,2000000000\nformat: RGBA8888\n", &error),
              nullptr);
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    EXPECT_EQ(
        cw::TextureAtlas::parse("page.png\nsize: 64,64\nhat\n  xy: 0,0\n  size: 99999999999,1\n", &error),
        nullptr);
    EXPECT_FALSE(error.empty());
}

// Skeleton JSON: a weighted vertex declaring a billion bones, and nesting far deeper than any export.
TEST_F(HostileContent, SkeletonJsonWithAbsurdCountsOrNestingIsRefused) {
    const std::string weighted = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],
        "skins":{"default":{"s":{"m":{"type":"mesh","uvs":[0,0,1,0,1,1],"triangles":[0,1,2],
        "vertices":[1000000000,0,0,0,1, 1,0,1,0,1, 1,0,1,1,1],"hull":3}}}}})";
    std::string error;
    EXPECT_EQ(cw::SkeletonData::parse(weighted, nullptr, 1.0f, &error), nullptr);
    EXPECT_NE(error.find("bad bone count"), std::string::npos) << error;

    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    error.clear();
    EXPECT_EQ(cw::SkeletonData::parse(deep, nullptr, 1.0f, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

// A font file of garbage, and one whose table directory declares 65535 tables of 4 GB each: the label
// is still made (with a fallback font or none), and the file is named in the log.
TEST_F(HostileContent, DamagedFontsGiveALabelAndALogLine) {
    fs::create_directories(dir_ + "/res");
    std::ofstream(dir_ + "/res/Garbage.ttf", std::ios::binary) << std::string(5000, '\x5A');
    std::string ttf("\x00\x01\x00\x00\xFF\xFF\x00\x10\x00\x0F\x00\x20", 12);
    for (int i = 0; i < 64; ++i)
        ttf += std::string("glyf\x00\x00\x00\x00\x00\x00\x00\x10\xFF\xFF\xFF\xFF", 16);
    std::ofstream(dir_ + "/res/Tables.ttf", std::ios::binary) << ttf;

    cw::testing::HarnessOptions options;
    options.resourceDir = dir_ + "/res";
    cw::testing::Harness h(options);
    cw::clearLog();
    for (const char* font : {"Garbage.ttf", "Tables.ttf"}) {
        auto label = cw::Label::create("Hello", font, 40);
        ASSERT_NE(label, nullptr) << font;
        EXPECT_TRUE(logHas(font)) << font;
    }
}

} // namespace
