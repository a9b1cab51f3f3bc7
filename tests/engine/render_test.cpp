#include "cw/base/Log.h"
#include "cw/cw.h"
#include "cw/render/SdlRenderer.h"
#include "cw/testing/Harness.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A 64 x 32 picture: left half red, right half blue, opaque.
cw::RefPtr<cw::Texture> twoColourTexture() {
    auto t = cw::Texture::createBlank(64, 32, {255, 0, 0, 255});
    SDL_Rect right{32, 0, 32, 32};
    SDL_FillRect(t->surface(), &right, SDL_MapRGBA(t->surface()->format, 0, 0, 255, 255));
    return t;
}

struct Pixels {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    // Pixel at a design point (y up) on a 1024 x 768 target.
    const uint8_t* at(float x, float y) const {
        int px = int(x * w / 1024.0f), py = int((768.0f - y) * h / 768.0f);
        return rgb.data() + (size_t(py) * size_t(w) + size_t(px)) * 3;
    }
    bool near(float x, float y, int r, int g, int b, int tolerance = 12) const {
        const uint8_t* p = at(x, y);
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
               std::abs(p[2] - b) <= tolerance;
    }
    int brightIn(float x0, float y0, float x1, float y1) const {
        int n = 0;
        for (float y = y0; y < y1; y += 1)
            for (float x = x0; x < x1; x += 1) {
                const uint8_t* p = at(x, y);
                n += p[0] + p[1] + p[2] > 200;
            }
        return n;
    }
};

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cw::setLogQuiet(true);
        cw::testing::HarnessOptions o;
        o.resourceDir = CW_TEST_DATA "/particles";
        harness_ = std::make_unique<cw::testing::Harness>(o);
        auto scene = cw::Scene::create();
        auto tex = twoColourTexture();
        auto add = [&](cw::Vec2 at) {
            auto s = cw::Sprite::createWithTexture(tex);
            s->setPosition(at);
            scene->addChild(s);
            return s;
        };
        add({200, 600});
        add({600, 600})->setFlippedX(true);
        add({200, 300})->setRotation(90);
        add({600, 300})->setColor({128, 255, 255});
        auto mirroredRotated = add({850, 600});
        mirroredRotated->setScaleX(-1);
        mirroredRotated->setRotation(90);
        auto label = cw::Label::create("Hello", "Arial", 40);
        label->setPosition(512, 100);
        scene->addChild(label);
        auto burst = cw::ParticleSystem::create("burst.plist");
        burst->setPosition(850, 250);
        scene->addChild(burst);
        harness_->run(scene);
        harness_->stepSeconds(0.3);
    }
    void TearDown() override { harness_.reset(); }

    Pixels draw(std::unique_ptr<cw::SdlRenderer> r) {
        cw::SdlRenderer* raw = r.get();
        harness_->director().setRenderer(std::move(r));
        raw->captureNextFrame(); // a window's frame is gone once shown unless kept
        harness_->director().drawFrame();
        Pixels p;
        EXPECT_TRUE(raw->readPixels(p.rgb, p.w, p.h));
        return p;
    }

    void checkScene(const Pixels& p) {
        EXPECT_TRUE(p.near(200 - 16, 600, 255, 0, 0)) << "plain: left red";
        EXPECT_TRUE(p.near(200 + 16, 600, 0, 0, 255)) << "plain: right blue";
        EXPECT_TRUE(p.near(600 - 16, 600, 0, 0, 255)) << "mirrored: left blue";
        EXPECT_TRUE(p.near(600 + 16, 600, 255, 0, 0)) << "mirrored: right red";
        // 90 degrees clockwise: the right half ends up below the centre.
        EXPECT_TRUE(p.near(200, 300 - 16, 0, 0, 255)) << "rotated: bottom blue";
        EXPECT_TRUE(p.near(200, 300 + 16, 255, 0, 0)) << "rotated: top red";
        EXPECT_TRUE(p.near(200 - 24, 300, 0, 0, 0)) << "rotated: 32 wide now";
        EXPECT_TRUE(p.near(600 - 16, 300, 128, 0, 0)) << "tinted red";
        EXPECT_TRUE(p.near(600 + 16, 300, 0, 0, 255)) << "tint keeps blue";
        // Mirrored then rotated clockwise: red (now on the right) goes down.
        EXPECT_TRUE(p.near(850, 600 - 16, 255, 0, 0)) << "mirrored+rotated: bottom red";
        EXPECT_TRUE(p.near(850, 600 + 16, 0, 0, 255)) << "mirrored+rotated: top blue";
        EXPECT_GT(p.brightIn(440, 80, 584, 120), 100) << "label text";
        EXPECT_EQ(p.brightIn(440, 150, 584, 200), 0) << "nothing above the label";
        EXPECT_GT(p.brightIn(750, 150, 950, 400), 20) << "particle burst";
        EXPECT_TRUE(p.near(20, 20, 0, 0, 0)) << "background";
    }

    std::unique_ptr<cw::testing::Harness> harness_;
};

TEST_F(RenderTest, SoftwareTargetDrawsTheScene) {
    Pixels p = draw(cw::SdlRenderer::createHeadless(1024, 768));
    ASSERT_EQ(p.w, 1024);
    checkScene(p);
}

TEST_F(RenderTest, DesignAreaStretchesToTheTarget) {
    // Exact fit: a 512 x 768 target squeezes x by half.
    Pixels p = draw(cw::SdlRenderer::createHeadless(512, 768, {1024, 768}));
    ASSERT_EQ(p.w, 512);
    checkScene(p);
}

TEST_F(RenderTest, SavedFrameIsOpaqueRgb) {
    auto r = cw::SdlRenderer::createHeadless(1024, 768);
    cw::SdlRenderer* raw = r.get();
    harness_->director().setRenderer(std::move(r));
    harness_->director().drawFrame();
    const std::string path = harness_->saveDir() + "/frame.png";
    ASSERT_TRUE(raw->saveFrame(path, false));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->format->BytesPerPixel, 3);
    EXPECT_EQ(s->w, 1024);
    SDL_FreeSurface(s);
}

TEST_F(RenderTest, GlRendererMatchesTheSoftwareOne) {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's GL driver keeps allocations that LeakSanitizer reports as leaks at exit; the software
    // renderer tests above cover our own code under the sanitizers.
    GTEST_SKIP() << "GL driver under LeakSanitizer";
#endif
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("t", 0, 0, 1024, 768, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!w) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GL window: " << SDL_GetError();
    }
    {
        auto r = cw::SdlRenderer::createForWindow(w, false);
        ASSERT_TRUE(r);
        if (!r->batchesQuads()) GTEST_SKIP() << "renderer is " << r->driverName();
        cw::SdlRenderer* raw = r.get();
        Pixels gl = draw(std::move(r));
        checkScene(gl);
        // A frame nobody asked to keep is not read back: the kept one stays what it was.
        harness_->runningScene()->removeAllChildren();
        harness_->director().drawFrame();
        Pixels again;
        ASSERT_TRUE(raw->readPixels(again.rgb, again.w, again.h));
        EXPECT_TRUE(again.near(200 - 16, 600, 255, 0, 0)) << "the kept frame";
        raw->captureNextFrame();
        harness_->director().drawFrame();
        ASSERT_TRUE(raw->readPixels(again.rgb, again.w, again.h));
        EXPECT_TRUE(again.near(200 - 16, 600, 0, 0, 0)) << "the new kept frame is empty";
        harness_->director().setRenderer(std::make_unique<cw::NullRenderer>());
    }
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(RenderTest, RenderTextureSavesJpegInTheSaveFolder) {
    auto rt = cw::RenderTexture::create(1024, 768);
    ASSERT_TRUE(rt);
    rt->render(harness_->runningScene());
    ASSERT_TRUE(rt->saveToFile("Image_Save.png", true));
    const std::string path = harness_->saveDir() + "/Image_Save.png";
    ASSERT_TRUE(fs::exists(path));
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    ASSERT_NE(rw, nullptr);
    EXPECT_TRUE(IMG_isJPG(rw)); // JPEG content whatever the name says
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    ASSERT_NE(s, nullptr);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    Pixels p;
    p.w = rgb->w;
    p.h = rgb->h;
    for (int y = 0; y < rgb->h; ++y) {
        const uint8_t* row = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch;
        p.rgb.insert(p.rgb.end(), row, row + rgb->w * 3);
    }
    EXPECT_TRUE(p.near(200 - 16, 600, 255, 0, 0, 30));
    EXPECT_TRUE(p.near(600 - 16, 600, 0, 0, 255, 30));
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(s);
    EXPECT_FALSE(rt->saveToFile("../escape.png", false));
    EXPECT_FALSE(cw::RenderTexture::create(0, 10));
}

} // namespace

// A picture blown up far past the target (the round-fade wipe at scale 17) is cut to the target before
// SDL scales it, and still lands exactly where its transform puts it.
TEST(RenderClipTest, HugeScaledPictureKeepsItsPlaceWhenCutToTheTarget) {
    cw::setLogQuiet(true);
    cw::testing::HarnessOptions o;
    o.resourceDir = CW_TEST_DATA "/particles";
    cw::testing::Harness h(o);
    auto scene = cw::Scene::create();
    auto sprite = cw::Sprite::createWithTexture(twoColourTexture());
    // 64 x 32 at scale 40: 2560 x 1280; the red/blue seam sits at x = 300 on screen.
    sprite->setScale(40);
    sprite->setPosition(300, 384);
    scene->addChild(sprite);
    h.run(scene);
    h.stepFrames(1);
    auto r = cw::SdlRenderer::createHeadless(1024, 768);
    cw::SdlRenderer* raw = r.get();
    h.director().setRenderer(std::move(r));
    h.director().drawFrame();
    Pixels p;
    ASSERT_TRUE(raw->readPixels(p.rgb, p.w, p.h));
    EXPECT_TRUE(p.near(10, 384, 255, 0, 0));
    EXPECT_TRUE(p.near(290, 700, 255, 0, 0));
    EXPECT_TRUE(p.near(310, 50, 0, 0, 255));
    EXPECT_TRUE(p.near(1010, 384, 0, 0, 255));
}

namespace {

// Draws 64 one-pixel stripes (red, blue, red, ...) at a scale a hair under 1, turned by `rotation`,
// centred at (500, 384) on a headless software target, and reads the frame back into `p`.
void drawNearlyWholeStripes(float rotation, Pixels& p) {
    cw::setLogQuiet(true);
    cw::testing::HarnessOptions o;
    o.resourceDir = CW_TEST_DATA "/particles";
    cw::testing::Harness h(o);
    auto stripes = cw::Texture::createBlank(64, 8, {255, 0, 0, 255});
    for (int x = 1; x < 64; x += 2) {
        SDL_Rect column{x, 0, 1, 8};
        SDL_FillRect(stripes->surface(), &column, SDL_MapRGBA(stripes->surface()->format, 0, 0, 255, 255));
    }
    auto scene = cw::Scene::create();
    auto sprite = cw::Sprite::createWithTexture(stripes);
    sprite->setScale(0.99999f);
    sprite->setRotation(rotation);
    sprite->setPosition(500, 384);
    scene->addChild(sprite);
    h.run(scene);
    h.stepFrames(1);
    auto r = cw::SdlRenderer::createHeadless(1024, 768);
    cw::SdlRenderer* raw = r.get();
    h.director().setRenderer(std::move(r));
    h.director().drawFrame();
    ASSERT_TRUE(raw->readPixels(p.rgb, p.w, p.h));
}

} // namespace

// A quad whose size comes out a hair under whole pixels (63.9994 for 64) is drawn texel for texel: a
// truncated size would squeeze 64 one-pixel stripes into 63 and merge two of them.
TEST(RenderClipTest, NearlyWholePixelSizesDrawTexelForTexel) {
    Pixels p;
    ASSERT_NO_FATAL_FAILURE(drawNearlyWholeStripes(0, p));
    const int row = 384;
    for (int x = 0; x < 64; ++x) {
        const uint8_t* px = p.rgb.data() + (size_t(row) * 1024 + size_t(468 + x)) * 3;
        const bool blue = x % 2 == 1;
        EXPECT_EQ(px[0], blue ? 0 : 255) << "column " << x;
        EXPECT_EQ(px[2], blue ? 255 : 0) << "column " << x;
    }
}

// The same for a quarter turn (drawn rotated): the 64 stripes become 64 one-pixel rows, none lost.
TEST(RenderClipTest, NearlyWholePixelSizesDrawTexelForTexelWhenRotated) {
    Pixels p;
    ASSERT_NO_FATAL_FAILURE(drawNearlyWholeStripes(90, p)); // clockwise: the picture's left column on top
    const int column = 500;
    for (int y = 0; y < 64; ++y) {
        const uint8_t* px = p.rgb.data() + (size_t(352 + y) * 1024 + size_t(column)) * 3;
        const bool blue = y % 2 == 1;
        EXPECT_EQ(px[0], blue ? 0 : 255) << "row " << y;
        EXPECT_EQ(px[2], blue ? 255 : 0) << "row " << y;
    }
}

namespace {

// A picture whose every texel differs from its neighbours, so that a quad shifted or stretched by one
// texel shows. `margin` texels round the edge are fully transparent; `alpha` is the inner texels'.
cw::RefPtr<cw::Texture> patternTexture(int w, int h, int margin, uint8_t alpha) {
    auto t = cw::Texture::createBlank(w, h, {0, 0, 0, 0});
    SDL_Surface* s = t->surface();
    for (int y = margin; y < h - margin; ++y)
        for (int x = margin; x < w - margin; ++x) {
            const auto a = uint8_t(alpha == 255 ? 255 : std::min(255, alpha + (x * 7 + y * 3) % 60));
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, uint8_t(x * 37), uint8_t(y * 53), uint8_t((x ^ y) * 29), a);
        }
    return t;
}

} // namespace

// Skipping what is off the target, cutting transparent margins and drawing opaque pictures unblended
// must not change one pixel, at any scale, rotation, mirroring, opacity, blend mode or texture rect.
TEST(RenderShortcutTest, GlShortcutsLeaveEveryPixelAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "GL driver under LeakSanitizer";
#endif
    cw::setLogQuiet(true);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
    // Made as the game makes its window (SDL makes it a GL one for the renderer).
    SDL_Window* w = SDL_CreateWindow("t", 0, 0, 1024, 768, SDL_WINDOW_HIDDEN);
    if (!w) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GL window: " << SDL_GetError();
    }
    // Texels are sampled nearest by default; filtered sampling blends in the texels round a texel
    // rectangle, so a rectangle of transparent ones beside visible ones then shows.
    for (const char* sampling : {"nearest", "linear"}) {
        SCOPED_TRACE(sampling);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, sampling);
        cw::testing::HarnessOptions o;
        o.resourceDir = CW_TEST_DATA "/particles";
        cw::testing::Harness h(o);
        auto r = cw::SdlRenderer::createForWindow(w, false);
        ASSERT_TRUE(r);
        if (!r->batchesQuads()) GTEST_SKIP() << "renderer is " << r->driverName();
        cw::SdlRenderer* raw = r.get();
        h.director().setRenderer(std::move(r));

        const auto margins = patternTexture(41, 29, 6, 90);
        const auto opaque = patternTexture(37, 23, 0, 255);
        const auto empty = patternTexture(16, 16, 8, 255); // nothing but margin
        auto scene = cw::Scene::create();
        struct Case {
            const cw::RefPtr<cw::Texture>* texture;
            float x, y, scaleX, scaleY, rotation;
            uint8_t opacity;
            cw::BlendMode blend;
            bool flipX;
        };
        const cw::BlendMode alpha = cw::BlendMode::Alpha;
        const Case cases[] = {
            {&opaque, 0, 0, 40, 40, 0, 255, cw::BlendMode::Alpha, false}, // opaque backdrop over all
            {&margins, 100, 650, 1, 1, 0, 255, alpha, false},
            {&margins, 220, 650, 0.73f, 0.73f, 0, 255, alpha, false},
            {&margins, 340, 650, 1.37f, 2.11f, 0, 255, alpha, true},
            {&margins, 480, 650, 3.3f, 3.3f, 17, 255, alpha, false},
            {&margins, 640, 650, 2.5f, 2.5f, 90, 200, alpha, false},
            {&margins, 800, 650, -1.9f, 1.4f, 180, 255, alpha, false},
            {&margins, 930, 650, 2.3f, 0.6f, 30, 255, alpha, false}, // skewed under rotation
            {&margins, 100, 400, 4.1f, 4.1f, 0, 255, cw::BlendMode::Additive, false},
            {&margins, 300, 400, 4.1f, 4.1f, 0, 255, cw::BlendMode::Multiply, false},
            {&margins, 500, 400, 4.1f, 4.1f, 45, 255, cw::BlendMode::None, false},
            {&margins, -60, 400, 5.7f, 5.7f, 0, 255, alpha, false}, // partly off the left edge
            {&margins, 1100, 400, 2, 2, 0, 255, alpha, false},      // wholly off the right edge
            {&opaque, 700, 400, 2.7f, 1.9f, 0, 255, alpha, false},
            {&opaque, 880, 400, 2.7f, 1.9f, 0, 254, alpha, false},
            {&opaque, 700, 180, 3.1f, 3.1f, 33, 255, alpha, true},
            {&opaque, 1020, 180, 3, 3, 0, 255, alpha, false}, // mostly off the right edge
            {&empty, 400, 180, 3, 3, 0, 255, alpha, false},
            {&empty, 500, 180, 3, 3, 0, 255, cw::BlendMode::None, false}, // its transparent black shows
        };
        for (const Case& c : cases) {
            auto s = cw::Sprite::createWithTexture(*c.texture);
            s->setPosition(c.x, c.y);
            s->setScaleX(c.scaleX);
            s->setScaleY(c.scaleY);
            s->setRotation(c.rotation);
            s->setOpacity(c.opacity);
            s->setBlendMode(c.blend);
            s->setFlippedX(c.flipX);
            scene->addChild(s);
        }
        // A sub-rectangle reaching into the margin, and one inside the opaque part.
        auto part = cw::Sprite::createWithTexture(margins);
        part->setTextureRect({2, 3, 20, 15});
        part->setPosition(250, 180);
        part->setScale(3.7f);
        scene->addChild(part);
        auto inner = cw::Sprite::createWithTexture(margins);
        inner->setTextureRect({9, 8, 13, 11});
        inner->setPosition(150, 180);
        inner->setScale(2.9f);
        scene->addChild(inner);
        // Only the left margin, right beside the first visible column.
        auto margin = cw::Sprite::createWithTexture(margins);
        margin->setTextureRect({0, 0, 6, 29});
        margin->setPosition(60, 80);
        margin->setScale(5.3f);
        scene->addChild(margin);
        // Meshes: particle bursts on the target, across its right edge and wholly off it.
        for (cw::Vec2 at : {cw::Vec2{600, 120}, cw::Vec2{1015, 560}, cw::Vec2{-400, 300}}) {
            auto burst = cw::ParticleSystem::create("burst.plist");
            ASSERT_TRUE(burst);
            burst->setPosition(at);
            scene->addChild(burst);
        }
        h.run(scene);
        h.stepSeconds(0.3);

        auto frame = [&](bool shortcuts) {
            raw->setDrawShortcuts(shortcuts);
            raw->captureNextFrame();
            h.director().drawFrame();
            Pixels p;
            EXPECT_TRUE(raw->readPixels(p.rgb, p.w, p.h));
            return p;
        };
        const Pixels plain = frame(false);
        const Pixels quick = frame(true);
        ASSERT_EQ(plain.rgb.size(), size_t(1024) * 768 * 3);
        ASSERT_EQ(quick.rgb.size(), plain.rgb.size());
        size_t differing = 0, firstDiffering = 0;
        for (size_t i = 0; i < plain.rgb.size(); ++i)
            if (plain.rgb[i] != quick.rgb[i] && differing++ == 0) firstDiffering = i;
        EXPECT_EQ(differing, 0u) << "first at pixel " << firstDiffering / 3 % 1024 << ", "
                                 << firstDiffering / 3 / 1024;
        // The scene drew what it should: the backdrop everywhere, and the empty picture with no blending
        // punched a black square into it.
        EXPECT_FALSE(plain.near(20, 20, 0, 0, 0, 0));
        EXPECT_TRUE(plain.near(500, 180, 0, 0, 0, 0));
        h.director().setRenderer(std::make_unique<cw::NullRenderer>());
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
