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

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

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

namespace {

// A list thumbnail and the thing the child must find in the department, one row per column.
struct Match {
    std::string thumb, object;
};

std::vector<Match> numbered(const std::string& thumb, const std::string& object, int first, int last,
                            int objectOffset) {
    std::vector<Match> out;
    for (int i = first; i <= last; ++i)
        out.push_back(
            {thumb + std::to_string(i) + ".png", object + std::to_string(i + objectOffset) + ".png"});
    return out;
}

} // namespace

TEST(ArtFit, ListThumbnailsShowTheObjectToFind) {
    const struct {
        const char* department;
        std::vector<Match> rows;
    } departments[] = {
        {"cakes", numbered("Level_4_thumb_", "Ph3_Panel0_tem", 1, 4, -1)},
        {"drinks", numbered("Level_5_thumb_", "P5_Used_Object", 1, 8, -1)},
        {"toys", numbered("Level_6_thumb_", "Toy_View_Use_", 1, 12, 0)},
        {"clothes", numbered("Level_8_thumb_", "P8_BoyGirl1_Small", 1, 3, 0)},
        {"make-up", numbered("Level_10_thumb_", "P10_Tool", 1, 4, -1)},
        // The tank's creatures are skeletons: their atlas page holds every part in its colours.
        {"aquarium",
         {{"Level_9_thumb_1.png", "Fish_1.png"},
          {"Level_9_thumb_2.png", "Sea_Horse.png"},
          {"Level_9_thumb_3.png", "Fish_3.png"},
          {"Level_9_thumb_4.png", "Fish_19.png"},
          {"Level_9_thumb_5.png", "octopus.png"}}},
    };
    for (const auto& d : departments) {
        std::vector<Px> thumbs, objects;
        for (const auto& row : d.rows) {
            auto thumb = load(row.thumb), object = load(row.object);
            ASSERT_TRUE(thumb && object) << row.thumb << " / " << row.object;
            thumbs.push_back(meanColour(*thumb));
            objects.push_back(meanColour(*object));
        }
        for (size_t i = 0; i < d.rows.size(); ++i) {
            // Its colours are the object's, and nearer to its own object than to any other column's.
            EXPECT_LT(distance(thumbs[i], objects[i]), 45.0)
                << d.department << ": " << d.rows[i].thumb << " is not coloured like " << d.rows[i].object;
            for (size_t j = 0; j < d.rows.size(); ++j) {
                if (j == i) continue;
                EXPECT_LT(distance(thumbs[i], objects[i]), distance(thumbs[i], objects[j]))
                    << d.department << ": " << d.rows[i].thumb << " looks more like " << d.rows[j].object;
            }
        }
    }
}

TEST(ArtFit, NoPictureCarriesADeveloperCaptionOrAnEnglishSign) {
    // Words that may stay on a picture: the burger's ingredient cards (spelt for display), the tissue
    // boxes' print, the game's name on the splash and logo and the language button's sign. Symbols and
    // numbers are fine.
    const std::set<std::string> allowed = {"Cabbage",  "Cheese",      "Cucumber", "Meat",
                                           "Omelette", "Onion",       "Patty",    "Sausage",
                                           "Tomato",   "Cartwhistle", "Tissue",   "A文"};
    int pictures = 0;
    for (const auto& e : manifest().entries) {
        if (e.kind != "png") continue;
        const std::string look = e.get("look");
        if (look == "title" || look == "langbutton") continue; // real localised text
        // The label the generator draws: the `label` value with the entry's numbers, else the file name.
        std::string label = e.has("label") ? e.get("label") : e.name.substr(0, e.name.rfind('.'));
        for (size_t i = 0; i < e.numbers.size(); ++i)
            for (size_t p; (p = label.find("{" + std::to_string(i + 1) + "}")) != std::string::npos;)
                label.replace(p, 3, std::to_string(e.numbers[i]));
        for (size_t p; (p = label.find("{s}")) != std::string::npos;)
            label.replace(p, 3, e.word);
        const bool hasLetters =
            std::any_of(label.begin(), label.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
        EXPECT_TRUE(!hasLetters || allowed.count(label)) << e.name << " shows \"" << label << "\"";
        ++pictures;
    }
    EXPECT_GT(pictures, 500);
    // The spoken names say the words, whatever the file names' spelling.
    const std::map<std::string, std::string> spoken = {{"Cabage.mp3", "Cabbage"},
                                                       {"Chees.mp3", "Cheese"},
                                                       {"Omlet.mp3", "Omelette"},
                                                       {"Petty.mp3", "Patty"}};
    for (const auto& [file, words] : spoken) {
        const auto it =
            std::find_if(manifest().entries.begin(), manifest().entries.end(),
                         [&](const artgen::Entry& e) { return e.kind == "voice" && e.name == file; });
        ASSERT_NE(it, manifest().entries.end()) << file;
        EXPECT_EQ(it->get("text"), words) << file;
    }
}

TEST(ArtFit, CashCounterBeltItemsAndCarrierStayOnScreen) {
    // Every picture the belt can carry, shown 1.2 times its size, centred at each of the eight places.
    std::vector<std::string> items = {"Ph11_P2_Packet_Small_1.png", "Ph11_Burger_Packet_1.png",
                                      "Ph11_Fish_Packet_bag.png"};
    for (int c = 1; c <= 6; ++c) {
        items.push_back("Ph11_Packet_Small_" + std::to_string(c) + ".png");
        for (int v = 1; v <= 3; ++v)
            items.push_back("Level_3_thumb_" + std::to_string(c) + "_" + std::to_string(v) + ".png");
    }
    for (int c = 1; c <= 4; ++c) {
        items.push_back("Ph3_Panel3_tem" + std::to_string(c - 1) + ".png");
        items.push_back("Level_10_thumb_" + std::to_string(c) + ".png");
    }
    for (int c = 1; c <= 8; ++c)
        items.push_back("Level_5_thumb_" + std::to_string(c) + ".png");
    for (int c = 1; c <= 12; ++c)
        items.push_back("Level_6_thumb_" + std::to_string(c) + ".png");
    for (int c = 1; c <= 3; ++c)
        items.push_back("Level_8_thumb_" + std::to_string(c) + ".png");
    const float places[8][2] = {{939, 55},  {761, 60},  {803, 101}, {909, 102},
                                {753, 183}, {823, 140}, {899, 158}, {942, 191}};
    struct Placed {
        std::string name;
        float x, y, scale;
    };
    std::vector<Placed> shown;
    for (const auto& item : items)
        for (const auto& p : places)
            shown.push_back({item, p[0], p[1], 1.2f});
    // The customer's basket.
    for (const Placed& piece :
         {Placed{"P11_BasketBack.png", 843, 111, 1}, Placed{"P11_basketFront.png", 843, 67, 1},
          Placed{"p11_basketAngel1.png", 997, 77, 1}, Placed{"p11_basketAngel2.png", 685, 78, 1},
          Placed{"p11_basketAngel3.png", 1017, 83, 1}, Placed{"p11_basketAngel4.png", 659, 95, 1}})
        shown.push_back(piece);
    for (const auto& s : shown) {
        auto t = load(s.name);
        ASSERT_TRUE(t) << s.name;
        const Box b = opaqueBox(*t);
        ASSERT_GT(b.width(), 0) << s.name;
        // Screen edges of the opaque part (y up), the picture centred at (x, y).
        const double left = s.x + (b.left - t->width() / 2.0) * s.scale;
        const double right = s.x + (b.right + 1 - t->width() / 2.0) * s.scale;
        const double bottom = s.y - (b.bottom + 1 - t->height() / 2.0) * s.scale;
        const double top = s.y + (t->height() / 2.0 - b.top) * s.scale;
        EXPECT_GE(left, 0) << s.name << " at " << s.x << "," << s.y;
        EXPECT_LE(right, 1024) << s.name << " at " << s.x << "," << s.y;
        EXPECT_GE(bottom, 0) << s.name << " at " << s.x << "," << s.y;
        EXPECT_LE(top, 768) << s.name << " at " << s.x << "," << s.y;
    }
}

TEST(ArtFit, PriceDisplaysCarryAPictureMarkEach) {
    // The display at (548, 431), 300 x 200: the price to pay at x 508, the amount paid at x 588, both
    // labels 50 high around y 480. Above each, between the labels' top (y 505) and the display's rim
    // (its top 8 rows), a mark in colours of its own, not the display's face.
    auto display = load("Phase11_MoneyDisplay.png");
    ASSERT_TRUE(display);
    const double left = 548 - display->width() / 2.0, top = 431 + display->height() / 2.0;
    const Px face = pixel(*display, display->width() / 2, display->height() / 2);
    for (double markX : {508.0, 588.0}) {
        int marked = 0;
        for (double y = 507; y < top - 8; ++y)
            for (double x = markX - 30; x <= markX + 30; ++x) {
                const Px p = pixel(*display, int(x - left), int(top - y));
                marked += p.a > 200 && distance(p, face) > 120;
            }
        EXPECT_GT(marked, 150) << "no mark above the price at x " << markX;
    }
}

TEST(ArtFit, EveryTargetIsAtLeastSixtyUnitsSquareWhereItIsShown) {
    struct Target {
        std::string name;
        float scaleX, scaleY;
    };
    std::vector<Target> targets = {{"Common_SidePanel_Up.png", 1, 1},
                                   {"Common_SidePanel_Down.png", 1, 1},
                                   {"Common_SidePanel_ItemBG.png", 0.75f, 0.75f},
                                   {"P5_Button.png", 1, 1},
                                   {"Setting_2_1.png", 0.8f, 1.0f},
                                   {"home.png", 1, 1.3f},
                                   {"PopUp_Close.png", 1, 1},
                                   {"Fish_Net_1.png", 1, 1}};
    for (int k = 1; k <= 15; ++k)
        for (int f = 1; f <= 2; ++f) // fresh and rotten pieces of the fruit stand
            targets.push_back({"Ph2_Fruits_" + std::to_string(k) + "_" + std::to_string(f) + ".png", 1, 1});
    for (int k = 1; k <= 3; ++k) {
        targets.push_back({"P8_BoyGirl1_Small" + std::to_string(k) + ".png", 1, 1});
        targets.push_back({"P8_BoyGirl1_Big" + std::to_string(k) + ".png", 1, 1});
    }
    for (int k = 0; k < 8; ++k)
        targets.push_back({"P5_Used_Object" + std::to_string(k) + ".png", 1, 1});
    for (int k = 1; k <= 12; ++k)
        targets.push_back({"Toy_View_Use_" + std::to_string(k) + ".png", 1, 1});
    for (int k = 0; k < 4; ++k)
        targets.push_back({"P10_Tool" + std::to_string(k) + ".png", 1, 1});
    for (int k = 1; k <= 7; ++k)
        targets.push_back({"P11_Money_" + std::to_string(k) + ".png", 1, 1});
    for (int k = 0; k < 6; ++k)
        for (int v = 0; v < 3; ++v) // the shelves' products
            targets.push_back(
                {"P4_Panel" + std::to_string(k) + "_Object" + std::to_string(v) + ".png", 1, 1});
    for (int stage = 0; stage < 5; ++stage)
        for (int i = 0; i < 4; ++i) // the cake counter's choices
            targets.push_back(
                {"Ph3_Panel" + std::to_string(stage) + "_tem" + std::to_string(i) + ".png", 1, 1});
    for (const char* ingredient :
         {"Cabage", "Chees", "Cucumber", "Meat", "Omlet", "Onion", "Petty", "Sausage", "Tomato"})
        targets.push_back({std::string(ingredient) + "_Thumb.png", 0.8f, 0.8f}); // the burger's grid cards
    for (const auto& t : targets) {
        auto picture = load(t.name);
        ASSERT_TRUE(picture) << t.name;
        EXPECT_GE(picture->width() * t.scaleX, 60.0f) << t.name << " is too narrow for a finger";
        EXPECT_GE(picture->height() * t.scaleY, 60.0f) << t.name << " is too low for a finger";
    }
}
