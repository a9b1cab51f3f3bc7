// Pictures: sizes from headers, pixels decoded only when drawn or read and freed after upload, pictures
// declaring absurd sizes refused before decoding, and the cache letting go of unused pictures.

#include "cw/base/Log.h"
#include "cw/cw.h"
#include "cw/render/SdlRenderer.h"
#include "cw/testing/Harness.h"
#include "render/PictureLoader.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

void putBe32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}

void chunk(std::vector<uint8_t>& b, const char* type, const std::vector<uint8_t>& body) {
    putBe32(b, uint32_t(body.size()));
    const size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), body.begin(), body.end());
    putBe32(b, crc32(b.data() + start, b.size() - start));
}

// A PNG of a few dozen bytes whose header declares width x height RGBA pixels; its image data is a
// stored (uncompressed) zlib stream of one empty block: far too short for the size it claims.
std::vector<uint8_t> pngDeclaring(uint32_t width, uint32_t height) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    putBe32(ihdr, width);
    putBe32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(b, "IHDR", ihdr);
    chunk(b, "IDAT", {0x78, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01});
    chunk(b, "IEND", {});
    return b;
}

void writeAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool logMentions(const std::string& text) {
    for (const auto& line : cw::recentLog(400))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Waits (a generous bound, not a measure of speed) for the loader thread to reach a state.
bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 20000 && !done(); ++i)
        SDL_Delay(1);
    return done();
}

// The RGB of one pixel of what a headless renderer drew, at design coordinates (y up).
std::array<uint8_t, 3> pixelAt(cw::SdlRenderer& r, int x, int y) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (!r.readPixels(rgb, w, h) || x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0};
    const uint8_t* p = rgb.data() + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 3;
    return {p[0], p[1], p[2]};
}

class TextureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cw::setLogQuiet(true);
        cw::clearLog();
        char tmpl[] = "/tmp/cw_texture_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // A real 64 x 32 picture: left half red, right half blue.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_Rect right{32, 0, 32, 32};
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        ASSERT_EQ(IMG_SavePNG(s, (dir_ / "two.png").c_str()), 0);
        ASSERT_EQ(IMG_SaveJPG(s, (dir_ / "two.jpg").c_str(), 90), 0);
        SDL_FreeSurface(s);
        cw::testing::HarnessOptions o;
        o.resourceDir = dir_.string();
        harness_ = std::make_unique<cw::testing::Harness>(o);
    }
    void TearDown() override {
        harness_.reset();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::unique_ptr<cw::testing::Harness> harness_;
};

TEST_F(TextureTest, PictureDeclaringAHugeSizeIsRefusedBeforeDecoding) {
    writeAll(dir_ / "huge.png", pngDeclaring(40000, 40000));
    EXPECT_FALSE(cw::Texture::loadFile((dir_ / "huge.png").string(), "huge.png"));
    EXPECT_TRUE(logMentions("\"huge.png\" declares 40000x40000 pixels (limit 16384 per side); refused"));
    // Through the cache (what sprites use) it counts as missing; from memory (particle pictures) too.
    EXPECT_FALSE(harness_->director().textures().get("huge.png"));
    EXPECT_EQ(harness_->director().textures().missing(), std::vector<std::string>{"huge.png"});
    const std::vector<uint8_t> bytes = pngDeclaring(100000, 16);
    EXPECT_FALSE(cw::Texture::loadMemory(bytes.data(), bytes.size(), "wide"));
    EXPECT_TRUE(logMentions("\"wide\" declares 100000x16 pixels"));
    // A sprite of it is made (no picture), the game goes on.
    auto sprite = cw::Sprite::create("huge.png");
    EXPECT_TRUE(!sprite || sprite->getContentSize().width == 0);
    // The limit itself is still taken: 16384 wide by 1 high is a picture, not a refusal.
    writeAll(dir_ / "edge.png", pngDeclaring(16384, 1));
    auto edge = cw::Texture::loadFile((dir_ / "edge.png").string(), "edge.png");
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->width(), 16384);
}

TEST_F(TextureTest, SizeFromTheHeaderPixelsOnlyWhenDrawnAndFreedAfterUpload) {
    for (const char* name : {"two.png", "two.jpg"}) {
        auto t = harness_->director().textures().get(name);
        ASSERT_TRUE(t) << name;
        EXPECT_EQ(t->width(), 64) << name;
        EXPECT_EQ(t->height(), 32) << name;
        EXPECT_FALSE(t->hasDecodedPixels()) << name << ": nothing drew it yet";
    }
    auto scene = cw::Scene::create();
    auto sprite = cw::Sprite::create("two.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), cw::Size(64, 32));
    sprite->setPosition(200, 600);
    scene->addChild(sprite);
    harness_->run(scene);
    harness_->stepFrames(2);
    cw::Texture* t = sprite->getTexture();
    EXPECT_FALSE(t->hasDecodedPixels()) << "headless frames draw nothing";

    auto r = cw::SdlRenderer::createHeadless(1024, 768);
    cw::SdlRenderer* raw = r.get();
    harness_->director().setRenderer(std::move(r));
    for (int frame = 0; frame < 2; ++frame) {
        harness_->director().drawFrame();
        EXPECT_FALSE(t->hasDecodedPixels()) << "the device copy is enough";
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(raw->readPixels(rgb, w, h));
        const uint8_t* left = rgb.data() + (size_t(768 - 600) * 1024 + 200 - 16) * 3;
        const uint8_t* right = rgb.data() + (size_t(768 - 600) * 1024 + 200 + 16) * 3;
        EXPECT_EQ(left[0], 255);
        EXPECT_EQ(right[2], 255);
    }
    // Whoever reads the pixels gets them decoded again.
    ASSERT_TRUE(t->surface());
    EXPECT_EQ(t->surface()->w, 64);
    harness_->director().setRenderer(std::make_unique<cw::NullRenderer>());
}

TEST_F(TextureTest, DamagedPixelsBehindAGoodHeaderAreNotDrawn) {
    std::vector<uint8_t> bytes = pngDeclaring(16, 16); // image data far too short
    writeAll(dir_ / "cut.png", bytes);
    auto t = harness_->director().textures().get("cut.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 16);
    auto scene = cw::Scene::create();
    scene->addChild(cw::Sprite::createWithTexture(t));
    harness_->run(scene);
    harness_->director().setRenderer(cw::SdlRenderer::createHeadless(256, 256));
    harness_->director().drawFrame();
    harness_->director().drawFrame();
    EXPECT_FALSE(t->surface());
    EXPECT_TRUE(logMentions("cannot decode picture \"cut.png\""));
    int lines = 0;
    for (const auto& line : cw::recentLog(400))
        lines += line.find("\"cut.png\"") != std::string::npos;
    EXPECT_EQ(lines, 1) << "one log line, not one per frame";
    harness_->director().setRenderer(std::make_unique<cw::NullRenderer>());
}

TEST_F(TextureTest, CacheLetsGoOfPicturesNoNodeUses) {
    cw::TextureCache& cache = harness_->director().textures();
    auto held = cache.get("two.png");
    ASSERT_TRUE(cache.get("two.jpg"));
    ASSERT_EQ(cache.size(), 2u);
    // Within the budget the unused one stays; without one it goes, the held one never.
    cache.releaseUnused(1 << 20);
    EXPECT_EQ(cache.size(), 2u);
    cache.releaseUnused(0);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.get("two.png"), held);
    held = nullptr;
    cache.releaseUnused(0);
    EXPECT_EQ(cache.size(), 0u);
    // Asked for again, it comes back.
    EXPECT_TRUE(cache.get("two.png"));
}

TEST_F(TextureTest, SceneGoingAwayReleasesItsPicturesPastTheRecentBudget) {
    // Two pictures of 16 MiB each by their headers (never drawn, so never decoded): more than the
    // recent-picture budget, so once no scene shows them they cannot both stay.
    writeAll(dir_ / "big1.png", pngDeclaring(2048, 2048));
    writeAll(dir_ / "big2.png", pngDeclaring(2048, 2048));
    ASSERT_LT(cw::TextureCache::kRecentBytes, size_t(2048) * 2048 * 4);
    cw::TextureCache& cache = harness_->director().textures();
    auto first = cw::Scene::create();
    first->addChild(cw::Sprite::create("big1.png"));
    first->addChild(cw::Sprite::create("big2.png"));
    harness_->run(first);
    harness_->stepFrames(1);
    EXPECT_EQ(cache.size(), 2u);
    auto second = cw::Scene::create();
    second->addChild(cw::Sprite::create("two.png"));
    first = nullptr;
    harness_->director().replaceScene(second);
    harness_->stepFrames(1);
    EXPECT_EQ(cache.size(), 1u) << "only the shown picture stays";
    EXPECT_TRUE(cache.missing().empty());
}

TEST_F(TextureTest, DecodesAheadOnlyWhileTheRendererDraws) {
    cw::TextureCache& cache = harness_->director().textures();
    auto headless = cache.get("two.png");
    ASSERT_TRUE(headless);
    EXPECT_EQ(cache.pendingUploads(), 0u) << "nothing draws: nothing is decoded";
    harness_->director().setRenderer(cw::SdlRenderer::createHeadless(256, 256));
    auto drawn = cache.get("two.jpg");
    ASSERT_TRUE(drawn);
    EXPECT_EQ(cache.pendingUploads(), 1u) << "decoded ahead, awaiting its device copy";
    cache.get("two.png"); // already cached: not decoded again
    cache.get("two.jpg");
    EXPECT_EQ(cache.pendingUploads(), 1u);
    EXPECT_FALSE(headless->hasPixelsDecodedAhead());
    harness_->director().setRenderer(std::make_unique<cw::NullRenderer>());
}

TEST_F(TextureTest, PictureDecodedAheadGetsItsDeviceCopyBetweenFramesAndDrawsTheSame) {
    auto r = cw::SdlRenderer::createHeadless(1024, 768);
    cw::SdlRenderer* raw = r.get();
    harness_->director().setRenderer(std::move(r));
    cw::TextureCache& cache = harness_->director().textures();
    auto t = cache.get("two.png");
    ASSERT_TRUE(t);
    ASSERT_TRUE(eventually([&] { return t->hasPixelsDecodedAhead(); }));
    EXPECT_FALSE(t->hasDecodedPixels()) << "decoded pixels wait in the loader until taken";
    cache.uploadDecoded();
    EXPECT_EQ(cache.pendingUploads(), 0u);
    EXPECT_EQ(t->deviceOwner, raw) << "the device copy is made before any draw";
    EXPECT_FALSE(t->hasDecodedPixels()) << "and the decoded pixels freed";

    auto scene = cw::Scene::create();
    auto sprite = cw::Sprite::createWithTexture(t);
    sprite->setPosition(200, 600);
    scene->addChild(sprite);
    harness_->run(scene);
    harness_->director().drawFrame();
    EXPECT_EQ(pixelAt(*raw, 200 - 16, 600), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(pixelAt(*raw, 200 + 16, 600), (std::array<uint8_t, 3>{0, 0, 255}));
    harness_->director().setRenderer(std::make_unique<cw::NullRenderer>());
}

TEST_F(TextureTest, DeviceCopyOfAPictureOnlyTheCacheHoldsGoesWhenNotDrawnForAWhile) {
    auto r = cw::SdlRenderer::createHeadless(1024, 768);
    cw::SdlRenderer* raw = r.get();
    raw->setDeviceIdleFrames(30);
    harness_->director().setRenderer(std::move(r));
    fs::copy_file(dir_ / "two.png", dir_ / "hidden.png");
    fs::copy_file(dir_ / "two.png", dir_ / "frame.png");
    auto scene = cw::Scene::create();
    auto shown = cw::Sprite::create("two.png");
    auto hidden = cw::Sprite::create("hidden.png");
    auto animated = cw::Sprite::create("frame.png");
    // A picture with no file behind it: its pixels are the only other copy, so its device copy stays.
    auto blank = cw::Sprite::createWithTexture(cw::Texture::createBlank(8, 8, {0, 255, 0, 255}));
    ASSERT_TRUE(shown && hidden && animated && blank);
    shown->setPosition(200, 600);
    hidden->setPosition(500, 300);
    animated->setPosition(800, 600);
    blank->setPosition(800, 100);
    for (cw::Sprite* s : {shown.get(), hidden.get(), animated.get(), blank.get()})
        scene->addChild(s);
    harness_->run(scene);
    harness_->director().drawFrame();
    cw::Texture* h = hidden->getTexture();
    cw::Texture* f = animated->getTexture();
    cw::Texture* b = blank->getTexture();
    ASSERT_TRUE(h->hasDeviceCopy() && f->hasDeviceCopy() && b->hasDeviceCopy());
    // The animated sprite moves on to another frame: only the cache holds the first one now.
    animated->setTexture(harness_->director().textures().get("two.png"));
    hidden->setVisible(false);
    blank->setVisible(false);
    // Within the idle frames (and a sweep's lag) nothing goes; well past them only the cached one does.
    for (int frame = 0; frame < 25; ++frame)
        harness_->director().drawFrame();
    EXPECT_TRUE(f->hasDeviceCopy()) << "25 frames undrawn is not yet idle";
    for (int frame = 0; frame < 40; ++frame)
        harness_->director().drawFrame();
    EXPECT_FALSE(f->hasDeviceCopy()) << "65 frames undrawn, held by the cache alone";
    EXPECT_FALSE(f->hasDecodedPixels()) << "nor are its pixels kept instead";
    EXPECT_TRUE(h->hasDeviceCopy()) << "a hidden node shows again without waiting for a decode";
    EXPECT_TRUE(shown->getTexture()->hasDeviceCopy()) << "drawn every frame";
    EXPECT_TRUE(b->hasDeviceCopy()) << "could not be made again";
    EXPECT_EQ(raw->deviceCopies(), 3u);

    // The frame shows again: drawn that very frame with its own pixels.
    animated->setTexture(harness_->director().textures().get("frame.png"));
    hidden->setVisible(true);
    blank->setVisible(true);
    harness_->director().drawFrame();
    EXPECT_TRUE(f->hasDeviceCopy());
    EXPECT_EQ(pixelAt(*raw, 800 - 16, 600), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(pixelAt(*raw, 800 + 16, 600), (std::array<uint8_t, 3>{0, 0, 255}));
    EXPECT_EQ(pixelAt(*raw, 500 - 16, 300), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(pixelAt(*raw, 800, 100), (std::array<uint8_t, 3>{0, 255, 0}));
    harness_->director().setRenderer(std::make_unique<cw::NullRenderer>());
}

TEST_F(TextureTest, PictureAskedForAgainAfterItsDeviceCopyWentIsDecodedAhead) {
    auto r = cw::SdlRenderer::createHeadless(1024, 768);
    cw::SdlRenderer* raw = r.get();
    raw->setDeviceIdleFrames(30);
    harness_->director().setRenderer(std::move(r));
    cw::TextureCache& cache = harness_->director().textures();
    auto scene = cw::Scene::create();
    auto sprite = cw::Sprite::create("two.png");
    ASSERT_TRUE(sprite);
    sprite->setPosition(200, 600);
    scene->addChild(sprite);
    harness_->run(scene);
    harness_->director().drawFrame();
    cw::Texture* t = sprite->getTexture();
    sprite->removeFromParent();
    sprite = nullptr;
    for (int frame = 0; frame < 65; ++frame)
        harness_->director().drawFrame();
    ASSERT_FALSE(t->hasDeviceCopy());
    // An animation or a scene coming back asks the cache by name before drawing it.
    EXPECT_EQ(cache.get("two.png").get(), t);
    ASSERT_TRUE(eventually([&] { return t->hasPixelsDecodedAhead(); }));
    cache.uploadDecoded();
    EXPECT_TRUE(t->hasDeviceCopy()) << "made between frames, before it is drawn";
    EXPECT_FALSE(t->hasDecodedPixels());
    EXPECT_EQ(cache.pendingUploads(), 0u);
    harness_->director().setRenderer(std::make_unique<cw::NullRenderer>());
}

TEST_F(TextureTest, SceneDrawnAtOnceWaitsForItsPicturesDecodedAhead) {
    // However far the loader has got, the first frame shows every picture (the two ends of the
    // picture in each of eight sprites, built and drawn in the same frame as a scene change does).
    for (int i = 0; i < 8; ++i)
        fs::copy_file(dir_ / "two.png", dir_ / ("copy" + std::to_string(i) + ".png"));
    auto r = cw::SdlRenderer::createHeadless(1024, 768);
    cw::SdlRenderer* raw = r.get();
    harness_->director().setRenderer(std::move(r));
    auto scene = cw::Scene::create();
    for (int i = 0; i < 8; ++i) {
        auto sprite = cw::Sprite::create("copy" + std::to_string(i) + ".png");
        ASSERT_TRUE(sprite);
        sprite->setPosition(100 + 100 * i, 400);
        scene->addChild(sprite);
    }
    harness_->run(scene);
    harness_->director().drawFrame();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pixelAt(*raw, 100 + 100 * i - 16, 400), (std::array<uint8_t, 3>{255, 0, 0})) << i;
        EXPECT_EQ(pixelAt(*raw, 100 + 100 * i + 16, 400), (std::array<uint8_t, 3>{0, 0, 255})) << i;
    }
    harness_->director().setRenderer(std::make_unique<cw::NullRenderer>());
}

TEST_F(TextureTest, DamagedPictureDecodedAheadIsReportedOnceWhenFirstDrawn) {
    writeAll(dir_ / "cut.png", pngDeclaring(16, 16)); // image data far too short
    harness_->director().setRenderer(cw::SdlRenderer::createHeadless(256, 256));
    auto t = harness_->director().textures().get("cut.png");
    ASSERT_TRUE(t);
    for (int i = 0; i < 3; ++i)
        harness_->director().textures().uploadDecoded();
    EXPECT_FALSE(logMentions("\"cut.png\"")) << "not reported before anything draws it";
    auto scene = cw::Scene::create();
    scene->addChild(cw::Sprite::createWithTexture(t));
    harness_->run(scene);
    harness_->director().drawFrame();
    harness_->director().drawFrame();
    EXPECT_FALSE(t->surface());
    int lines = 0;
    for (const auto& line : cw::recentLog(400))
        lines += line.find("cannot decode picture \"cut.png\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
    harness_->director().setRenderer(std::make_unique<cw::NullRenderer>());
}

TEST_F(TextureTest, PictureOutlivingTheDirectorStillGetsItsPixels) {
    // The director (and its loader thread) goes while the decode may still be queued: whoever holds
    // the picture decodes it then, without waiting for a thread that is gone.
    harness_->director().setRenderer(cw::SdlRenderer::createHeadless(256, 256));
    auto t = harness_->director().textures().get("two.png");
    ASSERT_TRUE(t);
    harness_.reset();
    SDL_Surface* s = t->surface();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->w, 64);
    const auto* row = static_cast<const uint8_t*>(s->pixels);
    EXPECT_EQ(row[0], 255);          // left half red
    EXPECT_EQ(row[63 * 4 + 2], 255); // right half blue
}

TEST(TextureCacheTest, ResolvesNamesThroughTheResourcesItIsGiven) {
    char tmpl[] = "/tmp/cw_texcache_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    writeAll(dir / "tiny.png", pngDeclaring(4, 2));
    {
        cw::Resources resources(dir.string(), dir.string());
        cw::TextureCache cache(&resources); // no director anywhere
        auto t = cache.get("tiny.png");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width(), 4);
        cw::TextureCache without;
        EXPECT_FALSE(without.get("tiny.png"));
        EXPECT_EQ(without.missing(), std::vector<std::string>{"tiny.png"});
    }
    fs::remove_all(dir);
}

TEST_F(TextureTest, ThreadWaitingForADecodeTakesOnlyQueuedPicturesNoLargerThanIt) {
    // Nobody works this queue: what the waiting thread would take is seen alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(s, (dir_ / "small.png").c_str()), 0);
    SDL_FreeSurface(s);
    auto queue = std::make_shared<cw::PictureQueue>(1 << 20);
    auto large = std::make_shared<cw::PictureDecode>((dir_ / "two.png").string(), 64, 32);
    auto gone = std::make_shared<cw::PictureDecode>((dir_ / "small.png").string(), 8, 8);
    auto small = std::make_shared<cw::PictureDecode>((dir_ / "small.png").string(), 8, 8);
    queue->push(large);
    queue->push(gone);
    queue->push(small);
    gone.reset(); // its texture went: skipped, not decoded
    EXPECT_TRUE(queue->runOne(100));
    EXPECT_TRUE(small->ready());
    EXPECT_FALSE(large->ready()) << "larger than the one waited for";
    EXPECT_FALSE(queue->runOne(100)) << "nothing left that small";
    EXPECT_TRUE(queue->runOne(64 * 32));
    EXPECT_TRUE(large->ready());
}

TEST_F(TextureTest, LoaderStartsAboutAFramesShareOfPixelsPerFrame) {
    // Shares of 100 pixels, pictures of 64: a picture may start while any of the share is left (and
    // borrow the rest from the next frame); unused shares are not saved up; a frame waiting for a
    // picture lets as many pixels again start at once.
    auto queue = std::make_shared<cw::PictureQueue>(100);
    std::vector<std::shared_ptr<cw::PictureDecode>> held;
    auto push = [&](int n) {
        for (int i = 0; i < n; ++i) {
            held.push_back(std::make_shared<cw::PictureDecode>((dir_ / "two.png").string(), 8, 8));
            queue->push(held.back());
        }
    };
    auto startable = [&] {
        int n = 0;
        while (queue->takeAllowed())
            ++n;
        return n;
    };
    push(8);
    EXPECT_EQ(startable(), 2) << "100 -> 36 -> -28";
    queue->nextFrame();
    EXPECT_EQ(startable(), 2) << "-28 + 100 = 72 -> 8 -> -56";
    queue->nextFrame();
    queue->nextFrame();
    queue->nextFrame();
    EXPECT_EQ(startable(), 2) << "three idle frames still give one share";
    queue->hurry(64);
    EXPECT_EQ(startable(), 1) << "a debt is forgiven, then 64 more";
    EXPECT_EQ(startable(), 0);
    queue->nextFrame();
    EXPECT_EQ(startable(), 1) << "the last one queued";
}

} // namespace
