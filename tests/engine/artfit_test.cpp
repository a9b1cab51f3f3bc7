// The generated pictures fit the places the scenes give them: buttons shown stretched still look round,
// the carriers to pick stay on screen, the hub's walls and floors line up across their seams, the three
// variants of a product tell apart (and their list thumbnails match them), the cash counter's front
// pieces hide what they must, and a lit icon differs from its icon only at the rim.

#include "Manifest.h"
#include "audio/SoundDecoder.h"
#include "cw/render/Texture.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

const std::string kArtDir = CW_DEFAULT_RESOURCES;

struct Px {
    int r = 0, g = 0, b = 0, a = 0;
};

Px pixel(const cw::Texture& t, int x, int y) {
    const SDL_Surface* s = t.surface();
    const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    uint32_t v = 0;
    std::memcpy(&v, row + size_t(x) * 4, 4);
    uint8_t r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

bool same(Px p, Px q) {
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}

cw::RefPtr<cw::Texture> load(const std::string& name) {
    return cw::Texture::loadFile(kArtDir + "/" + name, name);
}

// Rows and columns (in picture pixels, y down) holding any clearly opaque pixel.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

Box opaqueBox(const cw::Texture& t) {
    Box b{t.width(), t.height(), -1, -1};
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (pixel(t, x, y).a > 128) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// Mean colour of the clearly opaque pixels.
Px meanColour(const cw::Texture& t) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            Px p = pixel(t, x, y);
            if (p.a > 200) r += p.r, g += p.g, b += p.b, ++n;
        }
    if (n == 0) return {};
    return {int(r / n), int(g / n), int(b / n), 255};
}

double distance(Px p, Px q) {
    return std::sqrt(
        double((p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) + (p.b - q.b) * (p.b - q.b)));
}

// RMS level in dBFS (a full-scale sine is -3) of a sound file as the game's mixer decodes it; NaN when
// it cannot be decoded.
double rmsDb(const std::string& name) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!cw::audio::ensureMixerOpen() || Mix_QuerySpec(&freq, &format, &channels) == 0 ||
        format != AUDIO_S16SYS)
        return std::nan("");
    Mix_Chunk* chunk = Mix_LoadWAV((kArtDir + "/" + name).c_str());
    if (!chunk) return std::nan("");
    const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    const size_t n = chunk->alen / 2;
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += double(samples[i]) * double(samples[i]);
    Mix_FreeChunk(chunk);
    return n ? 10.0 * std::log10(sum / double(n) / (32768.0 * 32768.0)) : std::nan("");
}

const artgen::Manifest& manifest() {
    static const artgen::Manifest m = artgen::readManifestDir(CW_ARTGEN_MANIFEST_DIR);
    return m;
}

} // namespace

TEST(ArtFit, ButtonsShownStretchedLookRound) {
    struct Case {
        const char* name;
        float scaleX, scaleY; // as the scene shows it
    };
    const Case cases[] = {{"home.png", 1.0f, 1.3f},             // hub home button
                          {"MainScreen_multy.png", 1.0f, 1.3f}, // title's language button
                          {"Setting_2_1.png", 0.8f, 1.0f}};     // departments' home button
    for (const auto& c : cases) {
        auto t = load(c.name);
        ASSERT_TRUE(t) << c.name;
        const Box b = opaqueBox(*t);
        ASSERT_GT(b.width(), 0) << c.name;
        const double shown = (b.width() * c.scaleX) / (b.height() * c.scaleY);
        EXPECT_NEAR(shown, 1.0, 0.08) << c.name << ": the circle shows " << shown << " times as wide as tall";
    }
}

TEST(ArtFit, CarriersToPickStayOnScreen) {
    // Centred at these heights and shown 1.3 times taller: nothing may hang below the screen's edge.
    const struct {
        const char* name;
        float centreY;
    } cases[] = {{"level_Cart_1.png", 117},
                 {"level_Cart_1_Light.png", 117},
                 {"Level_Bucket_2.png", 80},
                 {"Level_Bucket_2_Light.png", 80}};
    for (const auto& c : cases) {
        auto t = load(c.name);
        ASSERT_TRUE(t) << c.name;
        const Box b = opaqueBox(*t);
        const double below = (b.bottom + 1 - t->height() / 2.0) * 1.3; // from the centre down, on screen
        EXPECT_LE(below, c.centreY) << c.name << " reaches " << c.centreY - below << " on screen";
    }
}

TEST(ArtFit, HubWallsAndFloorsLineUpAcrossTheirSeams) {
    // Walls 2..4 hang 20 units higher than wall 1, floors 2..4 sit 20 higher with twice the padding
    // (their anchor is the middle): the same row on screen must show the same pixels.
    auto wall1 = load("Level_BG_1.png"), wall2 = load("Level_BG_2.png");
    auto floor1 = load("Level_Floor_1.png"), floor3 = load("Level_Floor_3.png");
    ASSERT_TRUE(wall1 && wall2 && floor1 && floor3);
    ASSERT_EQ(wall2->height(), wall1->height() + 20);
    ASSERT_EQ(floor3->height(), floor1->height() + 40);
    for (int x : {3, 1020}) // beside the shelves
        for (int y = 0; y < wall1->height(); ++y)
            ASSERT_TRUE(same(pixel(*wall1, x, y), pixel(*wall2, x, y + 20)))
                << "wall column " << x << " row " << y;
    for (int x : {0, 100, 517, 1023})
        for (int y = 0; y < floor1->height(); ++y)
            ASSERT_TRUE(same(pixel(*floor1, x, y), pixel(*floor3, x, y + 40)))
                << "floor column " << x << " row " << y;
}

TEST(ArtFit, ProductVariantsTellApartAndTheirThumbnailsMatch) {
    for (int kind = 0; kind < 6; ++kind) {
        Px objects[3], thumbs[3];
        for (int v = 0; v < 3; ++v) {
            auto object = load("P4_Panel" + std::to_string(kind) + "_Object" + std::to_string(v) + ".png");
            auto thumb =
                load("Level_3_thumb_" + std::to_string(kind + 1) + "_" + std::to_string(v + 1) + ".png");
            ASSERT_TRUE(object && thumb) << kind << "/" << v;
            objects[v] = meanColour(*object);
            thumbs[v] = meanColour(*thumb);
        }
        for (int v = 0; v < 3; ++v) {
            for (int w = v + 1; w < 3; ++w)
                EXPECT_GT(distance(objects[v], objects[w]), 60.0)
                    << "kind " << kind << ": variants " << v << ", " << w;
            // The thumbnail of variant v looks most like object v.
            for (int w = 0; w < 3; ++w) {
                if (w == v) continue;
                EXPECT_LT(distance(thumbs[v], objects[v]), distance(thumbs[v], objects[w]))
                    << "kind " << kind << ": thumbnail " << v << " looks like object " << w;
            }
        }
    }
}

TEST(ArtFit, CashCounterPiecesCoverWhatTheyMust) {
    // The price display at (548, 431) holds both prices (labels at y 480, 50 high, x 508 and 588).
    auto display = load("Phase11_MoneyDisplay.png");
    ASSERT_TRUE(display);
    const double top = 431 + display->height() / 2.0, left = 548 - display->width() / 2.0;
    for (double y : {457.0, 480.0, 503.0})
        for (double x : {490.0, 508.0, 560.0, 610.0})
            EXPECT_GT(pixel(*display, int(x - left), int(top - y)).a, 200) << x << "," << y;

    // The counter at (512, 272) hides the cashier behind it (standing at x 796 from y 148 up), right of
    // x 640 down to its bottom edge.
    auto desk = load("P11_DeskCounter.png");
    ASSERT_TRUE(desk);
    const double deskTop = 272 + desk->height() / 2.0, deskLeft = 512 - desk->width() / 2.0;
    EXPECT_LE(272 - desk->height() / 2.0, 148.0);
    for (double x = 720; x <= 880; x += 20)
        for (double y = 150; y < deskTop; y += 8)
            EXPECT_GT(pixel(*desk, int(x - deskLeft), int(deskTop - y)).a, 200) << x << "," << y;

    // The machine's front at (472, 321) is the bill machine at (485, 326) itself where they overlap.
    auto machine = load("P11_Billmachin.png"), front = load("Bill_MachineDummy.png");
    ASSERT_TRUE(machine && front);
    const int dx = int(472 - front->width() / 2.0) - int(485 - machine->width() / 2.0);
    const int dy = int(326 + machine->height() / 2.0) - int(321 + front->height() / 2.0);
    int compared = 0;
    for (int y = 0; y < front->height(); ++y)
        for (int x = 0; x < front->width(); ++x) {
            const int mx = x + dx, my = y + dy;
            if (mx < 0 || my < 0 || mx >= machine->width() || my >= machine->height()) continue;
            ASSERT_TRUE(same(pixel(*front, x, y), pixel(*machine, mx, my))) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, front->width() * front->height() / 2);
}

TEST(ArtFit, LitIconDiffersFromItsIconOnlyAtTheRim) {
    for (int k : {1, 4, 7, 9}) {
        auto icon = load("Level_Icon_" + std::to_string(k) + ".png");
        auto lit = load("Level_Icon_" + std::to_string(k) + "_1.png");
        ASSERT_TRUE(icon && lit) << k;
        ASSERT_EQ(icon->width(), lit->width());
        ASSERT_EQ(icon->height(), lit->height());
        const int rim = std::min(icon->width(), icon->height()) / 4; // the glow and the rounded corners
        for (int y = rim; y < icon->height() - rim; y += 3)
            for (int x = rim; x < icon->width() - rim; x += 3)
                ASSERT_TRUE(same(pixel(*icon, x, y), pixel(*lit, x, y)))
                    << "icon " << k << " at " << x << "," << y;
        EXPECT_FALSE(same(pixel(*icon, 3, icon->height() / 2), pixel(*lit, 3, icon->height() / 2))) << k;
    }
}

TEST(ArtFit, SpeechIsOneLoudnessAndTheMusicSitsWellUnderIt) {
    // Every spoken line at -18 dBFS RMS within 1 dB; the music loops 10 to 12 dB under the speech.
    double sum = 0;
    int lines = 0;
    for (const auto& e : manifest().entries) {
        if (e.kind != "voice") continue;
        const std::string& line = e.name;
        const double db = rmsDb(line);
        ASSERT_FALSE(std::isnan(db)) << line;
        EXPECT_NEAR(db, -18.0, 1.0) << "\"" << line << "\"";
        sum += db, ++lines;
    }
    ASSERT_GT(lines, 100);
    const double speech = sum / lines;
    int loops = 0;
    for (const auto& e : manifest().entries) {
        if (e.kind != "music") continue;
        const double db = rmsDb(e.name);
        ASSERT_FALSE(std::isnan(db)) << e.name;
        EXPECT_GE(speech - db, 10.0) << e.name << " at " << db << " dB against speech at " << speech;
        EXPECT_LE(speech - db, 12.0) << e.name << " at " << db << " dB against speech at " << speech;
        ++loops;
    }
    EXPECT_GE(loops, 2);
}
