// The generated art pack: every file the manifest names exists and loads with the engine's own readers,
// the pictures that carry behaviour (the round-fade wipe, the door frames) behave, the localisation
// table holds the day names, and the generator is deterministic and tolerant of bad manifest lines.

#include "Manifest.h"

#include "cw/audio/Audio.h"
#include "cw/particles/ParticleSystem.h"
#include "cw/plist/PropertyList.h"
#include "cw/render/Texture.h"
#include "cw/skeleton/SkeletonNode.h"
#include "cw/testing/Harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Directory of the generated pack, fixed at build time. It is joined to names with an explicit
// "/", so the names themselves are relative to it.
const std::string kArtDir = CW_DEFAULT_RESOURCES;

// The manifest is parsed on the first call and then shared read-only by the pack tests. References
// and pointers into its entries stay valid for the rest of the process, which the skeleton test
// relies on.
const artgen::Manifest& manifest() {
    static const artgen::Manifest m = artgen::readManifestDir(CW_ARTGEN_MANIFEST_DIR);
    return m;
}

// A file that is missing or unreadable comes back as an empty string, not as an error, so callers
// check the size before they index or compare the bytes.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Assumes four bytes per pixel and coordinates inside the picture; neither is checked here.
// SDL_GetRGBA decodes through the surface's own format, so the channel order does not matter.
uint8_t alphaAt(const cw::Texture& t, int x, int y) {
    const SDL_Surface* s = t.surface();
    // Rows are stepped by pitch, not width * 4, because a surface may pad its rows.
    const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    uint32_t px = 0;
    // memcpy reads the pixel without any alignment or aliasing assumption about the byte buffer.
    std::memcpy(&px, row + size_t(x) * 4, 4);
    uint8_t r, g, b, a;
    SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
    return a;
}

// Brightness as the plain mean of the three colour channels, with alpha ignored: (255, 128, 0)
// gives 383 / 3 = 127. It has the same four-byte and in-range preconditions as alphaAt.
uint8_t lumaAt(const cw::Texture& t, int x, int y) {
    const SDL_Surface* s = t.surface();
    const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    uint32_t px = 0;
    std::memcpy(&px, row + size_t(x) * 4, 4);
    uint8_t r, g, b, a;
    SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
    return uint8_t((int(r) + int(g) + int(b)) / 3);
}

// The result can be null when loading fails, so each test asserts on it before dereferencing.
cw::RefPtr<cw::Texture> loadPicture(const std::string& name) {
    return cw::Texture::loadFile(kArtDir + "/" + name, name);
}

} // namespace

TEST(ArtPack, ManifestParsesWithoutErrors) {
    for (const auto& e : manifest().errors)
        ADD_FAILURE() << e;
    // An empty manifest would let the loops in the other pack tests pass without checking
    // anything, so it counts as a failure here.
    EXPECT_FALSE(manifest().entries.empty());
}

TEST(ArtPack, EveryListedFileExists) {
    // One entry can produce several files. EXPECT keeps the loop going, so a single run lists each
    // missing file with the manifest line that asked for it.
    for (const auto& e : manifest().entries)
        for (const auto& f : e.outputs())
            EXPECT_TRUE(fs::exists(kArtDir + "/" + f)) << f << " (" << e.source << ":" << e.line << ")";
}

TEST(ArtPack, PicturesDecodeAtTheirManifestSize) {
    for (const auto& e : manifest().entries) {
        if (e.kind != "png") continue;
        auto t = loadPicture(e.name);
        // ASSERT, because the size checks below dereference the texture.
        ASSERT_TRUE(t) << e.name;
        int w = 0, h = 0;
        ASSERT_TRUE(artgen::parseSize(e.get("size"), w, h));
        EXPECT_EQ(t->width(), w) << e.name;
        EXPECT_EQ(t->height(), h) << e.name;
    }
}

TEST(ArtPack, RoundFadeWipeClosesAtScaleOneAndClearsTheViewAtSeventeen) {
    auto t = loadPicture("RoundFade_Wipe.png");
    ASSERT_TRUE(t);
    const int cx = t->width() / 2, cy = t->height() / 2;
    // The centre has to be almost fully transparent and two opposite corners fully opaque: a hole
    // in a solid sheet.
    EXPECT_LT(alphaAt(*t, cx, cy), 10);
    EXPECT_EQ(alphaAt(*t, 0, 0), 255);
    EXPECT_EQ(alphaAt(*t, t->width() - 1, t->height() - 1), 255);
    // Measures the hole by walking right from the centre until alpha reaches 128, the middle of
    // its soft edge. The width bound ends the walk if no edge is found.
    int radius = 0;
    while (cx + radius < t->width() && alphaAt(*t, cx + radius, cy) < 128)
        ++radius;
    // Scaled by 17 around the centre the hole must reach the corners of the 1024x768 view ...
    EXPECT_GE(radius * 17.0, std::hypot(512.0, 384.0));
    // ... and at scale 1 leave only a small peephole.
    EXPECT_LT(radius, 80);
}

TEST(ArtPack, EntranceDoorOpensStepByStep) {
    // The middle column of the door is glass while closed and the dark doorway once open.
    auto first = loadPicture("Level_Gate_1.png"), middle = loadPicture("Level_Gate_11.png"),
         last = loadPicture("Level_Gate_21.png");
    ASSERT_TRUE(first && middle && last);
    // The sample points come from the first frame and are used on all three, which relies on the
    // frames having the same size.
    const int y = first->height() / 2;
    const int quarter = first->width() / 4 + 4; // where a closed panel is, and an open one is not
    // The sum is done in int, so adding 60 to a bright pixel cannot wrap round at 255. The margin
    // keeps small shading differences from counting as an opening.
    EXPECT_GT(lumaAt(*first, quarter, y), lumaAt(*last, quarter, y) + 60);
    const int nearMiddle = first->width() / 2 + 30; // clear of the door handles
    // Near the middle the doorway must already be dark by frame 11, while the quarter point above
    // is only compared with the last frame.
    EXPECT_GT(lumaAt(*first, nearMiddle, y), lumaAt(*middle, nearMiddle, y) + 60);
}

TEST(ArtPack, SkeletonsCarryTheirAnimationsSlotsSkinsAndBones) {
    cw::testing::Harness harness;
    // Slots are manifest entries of their own that name their skeleton in "of", so they are
    // grouped by owner before the skeletons are visited.
    std::map<std::string, std::vector<const artgen::Entry*>> slotsOf;
    for (const auto& e : manifest().entries)
        if (e.kind == "slot") slotsOf[e.get("of")].push_back(&e);
    for (const auto& e : manifest().entries) {
        if (e.kind != "skeleton") continue;
        auto node = cw::SkeletonNode::create(e.name + ".json", e.name + ".atlas", 1);
        ASSERT_TRUE(node && node->hasData()) << e.name;
        for (const auto& spec : artgen::splitList(e.get("anims"))) {
            // Only the part before the first "=" or ":" is the animation name. With neither
            // present, find_first_of returns npos and substr keeps the whole item, so "Idle" stays
            // "Idle".
            std::string name = spec.substr(0, spec.find_first_of("=:"));
            EXPECT_TRUE(node->hasAnimation(name)) << e.name << " lacks animation " << name;
            EXPECT_GT(node->animationDuration(name), 0.f) << e.name << " " << name;
            EXPECT_NE(node->setAnimation(1, name, false), nullptr) << e.name << " " << name;
        }
        auto slots = node->slotNames();
        // For a skeleton without slot entries the lookup creates an empty list and the loop does
        // nothing.
        for (const auto* s : slotsOf[e.name])
            EXPECT_NE(std::find(slots.begin(), slots.end(), s->name), slots.end())
                << e.name << " lacks slot " << s->name;
        // A skeleton that lists no skins must still accept one called "default".
        for (const auto& skin : artgen::splitList(e.get("skins", "default")))
            EXPECT_TRUE(node->setSkin(skin)) << e.name << " " << skin;
        // Bone items may carry extra data after a colon; only the name before it is looked up.
        for (const auto& spec : artgen::splitList(e.get("bones"))) {
            cw::BoneInfo bone;
            EXPECT_TRUE(node->findBone(spec.substr(0, spec.find(':')), bone))
                << e.name << " lacks bone " << spec;
        }
        // Advances one frame before measuring, so the box is taken from an updated skeleton.
        node->update(1.0f / 60);
        cw::Rect box = node->getBoundingBox();
        // The drawn figure must be taller than 40% of its manifest height: more than 80 for a
        // height of 200, or more than 40 when the default of 100 applies.
        EXPECT_GT(box.size.height, 0.4f * std::stof(e.get("height", "100"))) << e.name;
    }
}

TEST(ArtPack, BipedSlotsTheCashCounterHides) {
    cw::testing::Harness harness;
    auto dog = cw::SkeletonNode::create("dog_front.json", "dog_front.atlas", 1);
    ASSERT_TRUE(dog->hasData());
    auto slots = dog->slotNames();
    // The names are spelled out here instead of being read from the manifest, and the match is
    // case-sensitive: "Hand_RS" and "hand_r" are different slots.
    for (const char* name : {"hand_r", "body", "leg_r", "leg_l", "Hand_RS", "hand_l"})
        EXPECT_NE(std::find(slots.begin(), slots.end(), name), slots.end()) << name;
}

TEST(ArtPack, WalkingMovesTheLegs) {
    cw::testing::Harness harness;
    auto panda = cw::SkeletonNode::create("Side.json", "Side.atlas", 1);
    ASSERT_TRUE(panda->hasData());
    panda->setAnimation(0, "Walk_EB", true);
    // A zero-length update applies the pose at the start of the walk, giving the later reading a
    // defined starting point.
    panda->update(0);
    cw::BoneInfo start, later;
    ASSERT_TRUE(panda->findBone("leg_l", start));
    panda->update(0.25f);
    ASSERT_TRUE(panda->findBone("leg_l", later));
    // The absolute difference is used because the leg may swing either way in the first quarter
    // second.
    EXPECT_GT(std::fabs(later.worldRotation - start.worldRotation), 10.f);
}

TEST(ArtPack, ParticleFilesLoadWithTheirTextures) {
    cw::testing::Harness harness;
    for (const auto& e : manifest().entries) {
        if (e.kind != "particle") continue;
        auto ps = cw::ParticleSystem::create(e.name);
        EXPECT_TRUE(ps->isLoaded()) << e.name;
        auto plist = cw::parsePropertyListFile(kArtDir + "/" + e.name);
        ASSERT_TRUE(plist.value) << e.name << ": " << plist.error;
        // Either key may be absent, so both pointers are tested before use, and an empty string
        // counts as absent too.
        const auto* data = plist.value->get("textureImageData");
        const auto* file = plist.value->get("textureFileName");
        bool embedded = data && data->asString() && !data->asString()->empty();
        bool named = file && file->asString() && !file->asString()->empty() &&
                     fs::exists(kArtDir + "/" + *file->asString());
        EXPECT_TRUE(embedded || named) << e.name << " has no usable texture";
        // The manifest must agree with the file about where the texture lives. When it does not
        // say "embedded", image data in the plist is a failure, so together with the check above a
        // texture file must exist on disk.
        EXPECT_EQ(e.get("texture", "file") == "embedded", embedded) << e.name;
    }
}

TEST(ArtPack, SoundsDecodeToAudibleLengths) {
    cw::testing::Harness harness;
    auto backend = cw::createHeadlessAudioBackend();
    for (const auto& e : manifest().entries) {
        if (e.kind != "voice" && e.kind != "sfx" && e.kind != "music") continue;
        std::string bytes = readBytes(kArtDir + "/" + e.name);
        // Guarantees the bytes that the signature test below indexes.
        ASSERT_GE(bytes.size(), 3u) << e.name;
        // MPEG audio: an ID3 tag or a frame sync at the start.
        bool mp3 = bytes.compare(0, 3, "ID3") == 0 ||
                   (uint8_t(bytes[0]) == 0xFF && (uint8_t(bytes[1]) & 0xE0) == 0xE0);
        // The casts to uint8_t matter where char is signed: there a 0xFF byte would read as -1 and
        // never match. A start of FF FB passes, since FB & E0 is E0.
        EXPECT_TRUE(mp3) << e.name;
        // A matching signature alone is not enough; the audio backend also has to load the file
        // and return more than 0.05.
        EXPECT_GT(backend->load(kArtDir + "/" + e.name), 0.05) << e.name;
    }
}

TEST(ArtPack, LocalisationTableHoldsNativeDayNames) {
    auto r = cw::parsePropertyListFile(kArtDir + "/MultiLanguage.plist");
    ASSERT_TRUE(r.value && r.value->isDict()) << r.error;
    // One lookup: the day's key in the table, the index into that key's array, and the expected
    // UTF-8 text.
    struct Case {
        const char* key;
        int id;
        const char* text;
    };
    const Case cases[] = {
        {"Monday", 13, "Monday"},   {"Monday", 10, "Montag"},   {"Wednesday", 19, "Mercredi"},
        {"Sunday", 15, "Domingo"},  {"Friday", 34, "Vrijdag"},  {"Tuesday", 41, "Вторник"},
        {"Thursday", 26, "木曜日"}, {"Saturday", 29, "토요일"}, {"Monday", 54, "星期一"},
        {"Sunday", 2, "الأحد"},     {"Monday", 21, "सोमवार"}};
    for (const auto& c : cases) {
        const auto* days = r.value->get(c.key);
        ASSERT_TRUE(days && days->isArray()) << c.key;
        // The highest index used in the cases is 54, so 55 elements are needed before any of them
        // is read.
        ASSERT_GE(days->array->size(), 55u) << c.key;
        // An element that is not a string becomes "" and shows up as a mismatch instead of an
        // access to an empty value.
        EXPECT_EQ((*days->array)[size_t(c.id)].asString().value_or(""), c.text) << c.key << " " << c.id;
    }
}

TEST(ArtPack, FontsAreTrueTypeFiles) {
    for (const char* name : {"Candarab_0.ttf", "Digital-7.ttf"}) {
        std::string bytes = readBytes(kArtDir + "/" + name);
        ASSERT_GE(bytes.size(), 4u) << name;
        // The length 4 is passed explicitly because this signature starts with a zero byte; built
        // from the bare literal, the string would end before its first character.
        bool ttf = bytes.compare(0, 4, std::string("\0\1\0\0", 4)) == 0 || bytes.compare(0, 4, "true") == 0 ||
                   bytes.compare(0, 4, "OTTO") == 0;
        EXPECT_TRUE(ttf) << name;
    }
}

TEST(ArtManifest, FamiliesExpandAndDuplicatesKeepTheFirst) {
    artgen::Manifest m;
    // The third line repeats a name that the first line's range has already produced. The fourth
    // expands from a word list instead of numbers.
    artgen::parseManifestText("png \"Gate_%d.png\" 1..3 size 10x10 look plain # a door\n"
                              "png \"Thumb_%d_%d.png\" 1,2 0..1 size 8x8\n"
                              "png \"Gate_2.png\" size 20x20 look plain\n"
                              "voice \"%s.mp3\" names Cabage,Chees\n",
                              "a.txt", m);
    // A duplicate name is not an error; it is recorded in notes, checked below.
    EXPECT_TRUE(m.errors.empty());
    std::vector<std::string> names;
    for (const auto& e : m.entries)
        names.push_back(e.name);
    // With two placeholders the last one runs fastest: 1_0, 1_1, 2_0, 2_1. The lines give 3 + 4 +
    // 2 = 9 entries in manifest order, the duplicate adding none.
    EXPECT_EQ(names, (std::vector<std::string>{"Gate_1.png", "Gate_2.png", "Gate_3.png", "Thumb_1_0.png",
                                               "Thumb_1_1.png", "Thumb_2_0.png", "Thumb_2_1.png",
                                               "Cabage.mp3", "Chees.mp3"}));
    EXPECT_EQ(m.entries[1].get("size"), "10x10"); // the first Gate_2 line won
    ASSERT_EQ(m.notes.size(), 1u);
    EXPECT_NE(m.notes[0].find("a.txt:3"), std::string::npos);
    // Frames count from zero within their family, so Gate_3, the third of three, has frame 2 and
    // frameCount 3.
    EXPECT_EQ(m.entries[2].frame, 2);
    EXPECT_EQ(m.entries[2].frameCount, 3);
}

TEST(ArtManifest, BadLinesAreReportedWithTheirLineAndSkipped) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each message is only a fragment of the expected error text, so the rest of the wording can
    // change without breaking the test.
    const Case cases[] = {{"jpeg \"a.jpg\" size 4x4", "unknown kind"},
                          {"png a.png size 4x4", "double quotes"},
                          {"png \"a_%d.png\" size 4x4", "ranges"},
                          {"png \"a.png\" size big", "bad size"},
                          {"png \"a.png\"", "needs 'size"},
                          {"png \"a.png\" size 4x4 color red", "bad colour"},
                          {"png \"a.png\" size 4x4 label \"open", "unterminated"},
                          {"slot \"Riban\" bone head", "needs 'of"}};
    for (const auto& c : cases) {
        artgen::Manifest m;
        artgen::parseManifestText(std::string("png \"ok.png\" size 2x2\n") + c.line + "\n", "b.txt", m);
        // Exactly one error per bad line: a single mistake must not be reported twice.
        ASSERT_EQ(m.errors.size(), 1u) << c.line;
        EXPECT_NE(m.errors[0].find("b.txt:2"), std::string::npos) << m.errors[0];
        EXPECT_NE(m.errors[0].find(c.message), std::string::npos) << m.errors[0];
        ASSERT_EQ(m.entries.size(), 1u) << c.line;
        EXPECT_EQ(m.entries[0].name, "ok.png");
    }
}

TEST(ArtGenerator, SameManifestGivesTheSameBytes) {
    // The process id keeps test processes running at the same time out of each other's
    // directories, and the removal clears leftovers from an earlier process with the same id.
    const fs::path root = fs::temp_directory_path() / ("artgen_det_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "manifest");
    // The stream is a temporary that is closed at the end of this statement, so the manifest is
    // completely on disk before the generator starts.
    std::ofstream(root / "manifest" / "common.txt")
        << "png \"Jar.png\" size 90x110 look jar color #c0793a label \"Jam\"\n"
           "png \"Door_%d.png\" 1..3 size 60x80 look door-frames color #9fd8f5\n"
           "particle \"Pop.plist\" look burst texture embedded\n"
           "skeleton \"Bear\" body panda height 200 anims \"Idle,Walk_EB\"\n"
           "slot \"Hat\" of Bear bone head shape bow at 0,40 size 40x20\n"
           "broken line here\n";
    // Runs the generator into `out`; its exit code, or -1 when the process could not be started (a
    // busy machine can refuse a fork now and then: that is tried again, a failing generator is not).
    auto runOnce = [&](const std::string& out) {
        // Paths are quoted for the shell because the temporary directory may contain spaces. Each
        // run has its own output directory and log, while both use one cache directory.
        std::string cmd = std::string("\"") + CW_ARTGEN_EXE + "\" --manifest \"" +
                          (root / "manifest").string() + "\" --out \"" + (root / out).string() +
                          "\" --cache \"" + (root / "cache").string() + "\" --jobs 2 > \"" +
                          (root / (out + ".log")).string() + "\" 2>&1";
        for (int attempt = 0; attempt < 5; ++attempt) {
            int status = std::system(cmd.c_str());
            // system() gives -1 when no child could be created, and status 127 when the shell
            // could not run the command. Only these are retried, up to five times with 200 ms
            // pauses.
            if (status == -1 || (WIFEXITED(status) && WEXITSTATUS(status) == 127)) {
                usleep(200 * 1000);
                continue;
            }
            // Death by signal is mapped to 128 plus the signal number, as shells do. Signal 11
            // gives 139, which cannot be mistaken for the expected exit code 1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return -1;
    };
    // The broken line makes the run report failure (exit code 1), but everything else is still written.
    EXPECT_EQ(runOnce("a"), 1) << readBytes((root / "a.log").string());
    EXPECT_EQ(runOnce("b"), 1) << readBytes((root / "b.log").string());
    for (const char* f :
         {"Jar.png", "Door_1.png", "Door_3.png", "Pop.plist", "Bear.json", "Bear.atlas", "Bear.png"}) {
        std::string a = readBytes((root / "a" / f).string()), b = readBytes((root / "b" / f).string());
        // Needed beside the comparison: a file missing from both runs would read as two equal
        // empty strings.
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_EQ(a, b) << f;
    }
    // Equal bytes between runs would also hold if every frame were drawn alike, so two frames of
    // one family must differ.
    EXPECT_NE(readBytes((root / "a" / "Door_1.png").string()),
              readBytes((root / "a" / "Door_3.png").string()));
    EXPECT_NE(readBytes((root / "a" / "Bear.json").string()).find("\"Hat\""), std::string::npos);
    fs::remove_all(root);
}

TEST(ArtGenerator, LayoutKeysPlaceTheDrawing) {
    const fs::path root = fs::temp_directory_path() / ("artgen_layout_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "manifest");
    // Every picture shares this look, so any difference from Plain comes from the layout keys
    // alone.
    const std::string look = " look round-button color #e53935 label \"\"\n";
    std::ofstream(root / "manifest" / "common.txt")
        << "png \"Plain.png\" size 40x40" << look                        //
        << "png \"Flip.png\" size 40x40 flip v" << look                  // upside down
        << "png \"Pad.png\" size 40x60 padtop 20" << look                // 20 rows lower
        << "png \"Crop.png\" size 30x30 crop 40x40 cropat 15,-5" << look // a window onto Plain
        << "png \"Card.png\" size 60x60 content 20x40" << look           // small, centred
        << "png \"Hung.png\" size 60x60 content 20x40 align top" << look // small, at the top
        << "png \"Squeezed.png\" size 40x20 yscale 2" << look;           // shown twice as tall
    std::string cmd = std::string("\"") + CW_ARTGEN_EXE + "\" --manifest \"" + (root / "manifest").string() +
                      "\" --out \"" + (root / "out").string() + "\" --cache \"" + (root / "cache").string() +
                      "\" > /dev/null 2>&1";
    // Unlike the manifest with the broken line, this one must be accepted completely, with exit
    // code 0.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto pic = [&](const char* name) { return cw::Texture::loadFile((root / "out" / name).string(), name); };
    auto plain = pic("Plain.png"), flip = pic("Flip.png"), pad = pic("Pad.png"), crop = pic("Crop.png");
    auto card = pic("Card.png"), hung = pic("Hung.png"), squeezed = pic("Squeezed.png");
    ASSERT_TRUE(plain && flip && pad && crop && card && hung && squeezed);
    // Returns the packed pixel without decoding it. Comparing two pictures this way requires both
    // to have the same pixel format.
    auto rgba = [](const cw::Texture& t, int x, int y) {
        const SDL_Surface* s = t.surface();
        uint32_t v = 0;
        std::memcpy(&v, static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) + size_t(x) * 4,
                    4);
        return v;
    };
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Row 0 of the flipped picture must be row 39 of the plain one, with the columns
            // unchanged.
            ASSERT_EQ(rgba(*flip, x, y), rgba(*plain, x, 39 - y)) << x << "," << y;
            ASSERT_EQ(rgba(*pad, x, y + 20), rgba(*plain, x, y)) << x << "," << y;
        }
    for (int x = 0; x < 40; ++x) // the padding repeats the drawing's first row
        EXPECT_EQ(rgba(*pad, x, 5), rgba(*plain, x, 0)) << x;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // The crop origin is (15, -5), so crop pixel (0, 5) shows Plain's (15, 0). Crop rows 0
            // to 4 and columns 25 to 29 fall outside Plain and must be transparent.
            const int px = x + 15, py = y - 5;
            if (px < 40 && py >= 0) {
                ASSERT_EQ(rgba(*crop, x, y), rgba(*plain, px, py)) << x << "," << y;
            } else {
                ASSERT_EQ(alphaAt(*crop, x, y), 0) << x << "," << y;
            }
        }
    // A 20x40 drawing: centred it covers x 20..39, y 10..49; hung from the top, y 0..39.
    auto coveredRows = [](const cw::Texture& t, int x) {
        int first = -1, last = -1;
        for (int y = 0; y < t.height(); ++y)
            if (alphaAt(t, x, y) > 128) last = y, first = first < 0 ? y : first;
        return std::make_pair(first, last);
    };
    // These columns lie on both sides of the 20 to 39 band, so nothing may be drawn in them.
    for (int x : {0, 15, 45, 59})
        EXPECT_EQ(coveredRows(*card, x).first, -1) << x;
    EXPECT_NEAR(coveredRows(*card, 30).first, 20, 2); // the circle's top in a 20x40 box: 10 + 10
    EXPECT_NEAR(coveredRows(*card, 30).second, 39, 2);
    // Hung from the top, the same circle sits 10 rows higher than on the card: rows 10 to 29
    // instead of 20 to 39.
    EXPECT_NEAR(coveredRows(*hung, 30).first, 10, 2);
    EXPECT_NEAR(coveredRows(*hung, 30).second, 29, 2);
    // Drawn at 40x40 and squeezed into 40x20: the circle spans the full width and the full height.
    int left = 40, right = -1;
    // Row 10 is the middle of the 20 rows, where the circle is widest.
    for (int x = 0; x < 40; ++x)
        if (alphaAt(*squeezed, x, 10) > 128) left = std::min(left, x), right = std::max(right, x);
    // Both limits allow the soft edge to take 15%: 34 of 40 columns here and 17 of 20 rows below.
    EXPECT_GE(right - left + 1, 34);
    EXPECT_GE(coveredRows(*squeezed, 20).second - coveredRows(*squeezed, 20).first + 1, 17);
    fs::remove_all(root);
}
