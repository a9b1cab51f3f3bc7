/*
 * Draws one picture of the art pack from its entry. drawPicture finds the function for the entry's
 * look in lookTable, builds a Style from the entry and the canvas, and passes both to that
 * function. The Style carries the parsed colours, label, part, shape, family position and random
 * generator, so the drawing functions read settings from it and paint back to front, later shapes
 * covering earlier ones. Most measures are fractions of the canvas, with y running down. The
 * generator is shared by everything one picture draws, so the order of its calls decides the
 * result.
 */
#include "Looks.h"

#include "Languages.h"
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

// Sections: style and helpers · scenes · containers · food · clothes and toys · makeup · signs and
// buttons · frame families · language pictures · dispatch.

namespace artgen {

namespace {

constexpr float kPi = 3.14159265f;

// Everything a drawing function needs to know about one entry, worked out once. It keeps a
// reference to the entry rather than a copy, so the entry has to outlive it; drawPicture builds it
// on the stack for a single call. The size is that of the canvas it is given, which layoutPicture
// may have made smaller or taller than the final picture.
struct Style {
    const Entry& e;
    // Canvas size as floats, so that the fractions used by the drawing functions are not cut to
    // whole pixels.
    float w, h;
    Rgba c1, c2, text;
    std::string label;
    // part picks the layer of a picture that is split in two (back, front, lid, top), shape picks
    // a variant inside one look, and frameMod is this frame's own item of the frames list, such as
    // rotten. Each is empty when the entry does not set it, and the drawing functions then take
    // their general branch.
    std::string part, shape, frameMod;
    bool glow = false;
    float t = 0;               // position in the family, 0..1
    std::vector<Rgba> palette; // `colors`: one colour per member of the family (the last range)
    // Seeded from the seed key, or else from the entry's name, so drawing the same entry again
    // starts the same sequence. Entries that give the same seed share their random details, which
    // is how two states of one thing can keep matching spots and blocks. An extra draw in the
    // middle of a function shifts everything drawn from the generator after it.
    Rng rng;

    // The order of the steps matters: the palette may replace c1, c2 is by default derived from
    // c1, and the placeholders can be filled once the label is known.
    explicit Style(const Entry& entry, const Canvas& c)
        : e(entry), w(float(c.width())), h(float(c.height())),
          rng(fnv1a(entry.has("seed") ? entry.get("seed") : entry.name)) {
        uint8_t b[4];
        // A missing or unreadable colour ends up as mid grey, so a drawing function can rely on c1
        // being set.
        c1 = parseColor(e.get("color", "#888888"), b) ? fromBytes(b) : rgba(0x888888);
        for (const auto& item : splitList(e.get("colors")))
            if (parseColor(item, b)) palette.push_back(fromBytes(b));
        // The frame picks its colour and wraps round when the family is longer than the list: with
        // three colours, frame 4 takes index 4 % 3 = 1. Items that could not be parsed were not
        // added, so they do not hold a place in this count.
        if (!palette.empty()) c1 = palette[size_t(e.frame) % palette.size()];
        // Comes after the palette choice, because the fallback is a darker shade of the final c1.
        // Looks that want a light second colour by default have to test for color2 themselves, as
        // lookCreature does.
        c2 = parseColor(e.get("color2", ""), b) ? fromBytes(b) : shade(c1, 0.6f);
        text = parseColor(e.get("labelcolor", ""), b) ? fromBytes(b) : rgba(0xffffff);
        // An entry without a label key shows its cleaned-up file name, so looks that treat an
        // empty label as a sign to draw something else depend on the entry setting one that is
        // empty.
        label = e.has("label") ? e.get("label") : defaultLabel(e);
        // Placeholders count from 1 while the numbers count from 0: with the numbers 3 and 12 the
        // label {1}-{2} becomes 3-12. The inner loop replaces repeated uses of the same
        // placeholder and ends because the digits put in contain no brace. A placeholder with no
        // matching number stays in the text.
        for (size_t i = 0; i < e.numbers.size(); ++i) {
            std::string key = "{" + std::to_string(i + 1) + "}";
            for (size_t p; (p = label.find(key)) != std::string::npos;)
                label.replace(p, key.size(), std::to_string(e.numbers[i]));
        }
        // Filled in after the numbers, so a number placeholder inside the word itself is left as
        // it stands.
        for (size_t p; (p = label.find("{s}")) != std::string::npos;)
            label.replace(p, 3, e.word);
        part = e.get("part");
        shape = e.get("shape");
        glow = e.get("glow") == "yes";
        // Runs from 0 on the first frame to 1 on the last: frame 2 of 5 gives 2 / 4 = 0.5. A
        // family of one stays at 0, which also avoids dividing by zero.
        t = e.frameCount > 1 ? float(e.frame) / float(e.frameCount - 1) : 0.f;
        auto mods = splitList(e.get("frames"));
        // A frames list shorter than the family leaves the remaining frames without a modifier.
        if (size_t(e.frame) < mods.size()) frameMod = mods[size_t(e.frame)];
    }
    // The shorter side, used for radii, corners and line widths so that round things stay round
    // and borders stay in proportion on a wide or a tall picture.
    float m() const { return std::min(w, h); }
    // The entry's number at index i, counted from 0, or the fallback when the entry has fewer
    // numbers.
    int number(size_t i, int fallback = 0) const { return i < e.numbers.size() ? e.numbers[i] : fallback; }
};

// The outline tone that goes with a fill. Outlines and shading are derived from the base colour
// this way, so recolouring an entry needs just its one colour changed.
Rgba dark(Rgba c) {
    return shade(c, 0.55f);
}
Rgba light(Rgba c) {
    return shade(c, 1.45f);
}
const Rgba kWhite = rgba(0xffffff);
const Rgba kBlack = rgba(0x000000);

// Writes the style's label, centred on (cx, cy) in a box of mw by mh, in the label colour. That
// colour is white unless labelcolor is set, so looks with a light card call drawLabel themselves
// with a dark tone. An empty label draws nothing, and callers need no test of their own.
void labelIn(Canvas& c, Style& s, float cx, float cy, float mw, float mh) {
    if (!s.label.empty()) drawLabel(c, s.label, cx, cy, mw, mh, s.text);
}

// Adds the yellow rim of a lit picture, and does nothing unless glow is yes. It paints over what
// is already there, so it belongs at the end of a look, after the shapes it should light up.
void glowAround(Canvas& c, Style& s) {
    if (!s.glow) return;
    Rgba g = rgba(0xfff176, 0.55f);
    c.fillSdf(
        0, 0, s.w, s.h,
        [&](float x, float y) {
            return sdRoundRect(x, y, s.w / 2, s.h / 2, s.w / 2 - 2, s.h / 2 - 2, s.m() * 0.2f);
        },
        [&](float x, float y) {
            // The signed distance is negative inside the shape, so the minus sign turns it into
            // the depth below the rim. The rounded rectangle must be the same one as in the shape
            // function above, or the fade would start away from the visible edge.
            float d = -sdRoundRect(x, y, s.w / 2, s.h / 2, s.w / 2 - 2, s.h / 2 - 2, s.m() * 0.2f);
            // Full strength at the rim, falling to nothing at a depth of 12% of the shorter side.
            // With a shorter side of 200 the band is 24 pixels wide, and 12 pixels in, k is 0.5
            // and the alpha 0.55 * 0.5 = 0.275. The clamp keeps the middle of the picture at zero.
            float k = std::clamp(1 - d / (s.m() * 0.12f), 0.f, 1.f);
            return withAlpha(g, g.a * k);
        });
}

// Coloured blocks standing for goods on a shelf board.
void goodsRow(Canvas& c, Style& s, float x0, float x1, float baseY, float maxH) {
    static const uint32_t palette[] = {0xe53935, 0x1e88e5, 0xfdd835, 0x43a047, 0x8e24aa, 0xfb8c00, 0x00acc1};
    // Blocks are placed left to right until fewer than 20 pixels remain. A block may be 40 wide,
    // so the last one can reach up to 20 pixels past x1; callers leave a margin for that. The
    // blocks stand on baseY and grow upwards, between 45% and 100% of maxH.
    for (float x = x0; x < x1 - 20;) {
        // Each block takes width, height, colour and gap from the generator in that order.
        // Changing the number of draws here alters the blocks that follow and anything the look
        // draws at random later.
        float bw = s.rng.uniform(18, 40), bh = s.rng.uniform(maxH * 0.45f, maxH);
        Rgba col = rgba(palette[s.rng.next() % 7]);
        c.framedRoundRect(x, baseY - bh, bw, bh, 4, col, dark(col), 2);
        x += bw + s.rng.uniform(3, 8);
    }
}

// --- scenes ---------------------------------------------------------------------------------------

void themedRow(Canvas& c, Style& s, const std::string& kind, float x0, float x1, float baseY, float maxH);

// In place of a word on a sign or header (`goods KIND`): a row of the department's goods, or for `list`
// a shopping list with ticks, so that every language reads the same picture. Otherwise the label.
void goodsOrLabel(Canvas& c, Style& s, float cx, float cy, float mw, float mh) {
    const std::string goods = s.e.get("goods");
    if (goods == "list") {
        // The list is sized from mh alone and mw plays no part. With mh 56 the sheet is about 49
        // by 62, and with the trolley beside it the drawing runs from about 25 pixels left of cx
        // to 80 pixels right of it, so the caller needs more room on the right.
        const float h = mh * 1.1f, w = h * 0.8f, x = cx - w / 2, y = cy - h / 2;
        c.framedRoundRect(x, y, w, h, w * 0.1f, kWhite, rgba(0x90a4ae), std::max(2.f, w * 0.05f));
        for (int i = 0; i < 3; ++i) {
            // Three lines at a quarter, a half and three quarters of the sheet. Each has a tick
            // made of a short falling and a longer rising stroke that share their lowest point,
            // then a grey bar for the text.
            const float ly = y + h * (0.25f + 0.25f * float(i));
            c.line(x + w * 0.18f, ly - h * 0.02f, x + w * 0.28f, ly + h * 0.06f, std::max(2.f, h * 0.05f),
                   rgba(0x2eb84b));
            c.line(x + w * 0.28f, ly + h * 0.06f, x + w * 0.42f, ly - h * 0.1f, std::max(2.f, h * 0.05f),
                   rgba(0x2eb84b));
            c.rect(x + w * 0.5f, ly - h * 0.03f, w * 0.36f, std::max(2.f, h * 0.05f), rgba(0x90a4ae));
        }
        // A small trolley beside the list says "shopping".
        const float tx = cx + w * 0.75f, ty = cy + h * 0.1f, tw = h * 0.7f;
        c.polygon(
            {{tx, ty - tw * 0.45f}, {tx + tw, ty - tw * 0.45f}, {tx + tw * 0.85f, ty}, {tx + tw * 0.15f, ty}},
            rgba(0x3a8fd8));
        c.circle(tx + tw * 0.25f, ty + tw * 0.12f, tw * 0.1f, rgba(0x37474f));
        c.circle(tx + tw * 0.75f, ty + tw * 0.12f, tw * 0.1f, rgba(0x37474f));
    } else if (!goods.empty()) {
        // The board is put at the lower edge of the label's box and the goods are as high as the
        // box, so they fill the same space that the word would have taken.
        themedRow(c, s, goods, cx - mw / 2, cx + mw / 2, cy + mh / 2, mh);
    } else {
        labelIn(c, s, cx, cy, mw, mh);
    }
}

// A gradient with a sun near the upper right corner and four clouds at random places. The clouds
// are drawn after the sun, so one of them may partly cover it.
void lookSky(Canvas& c, Style& s) {
    c.verticalGradient(s.c1, s.c2);
    c.circle(s.w * 0.85f, s.h * 0.15f, s.m() * 0.08f, rgba(0xfff59d));
    for (int i = 0; i < 4; ++i) {
        float x = s.rng.uniform(0.05f, 0.8f) * s.w, y = s.rng.uniform(0.08f, 0.5f) * s.h, r = s.m() * 0.05f;
        // A cloud is four overlapping circles spaced 0.9 radii apart, every second one raised by
        // 0.4 radii, which makes the bumpy upper edge.
        for (int k = 0; k < 4; ++k)
            c.circle(x + float(k) * r * 0.9f, y + (k % 2 ? -r * 0.4f : 0), r, rgba(0xffffff, 0.9f));
    }
}

// Water over a strip of sand that takes the lowest 14% of the height. The rings for bubbles keep
// their centres in the upper 80% and the light shafts end there too, so both stay with the water.
void lookWater(Canvas& c, Style& s) {
    c.verticalGradient(s.c2, s.c1);
    c.rect(0, s.h * 0.86f, s.w, s.h * 0.14f, rgba(0xe6cf9a));
    for (int i = 0; i < 14; ++i)
        c.ring(s.rng.uniform(0, s.w), s.rng.uniform(0, s.h * 0.8f), s.rng.uniform(4, 12), 2,
               rgba(0xffffff, 0.5f));
    for (int i = 0; i < 5; ++i)
        c.line(s.w * (0.1f + 0.2f * float(i)), 0, s.w * (0.2f + 0.2f * float(i)), s.h * 0.8f, 30,
               rgba(0xffffff, 0.06f));
}

void lookBackground(Canvas& c, Style& s) {
    // The horizon between wall and floor, used by the gradients, the skirting and the floor lines
    // alike. Moving it moves all of them together.
    float floorY = s.h * 0.64f;
    c.verticalGradient(light(s.c1), s.c1);
    c.roundRectGradient(0, floorY, s.w, s.h - floorY, 0, s.c2, dark(s.c2));
    // The floor lines start on the bottom edge and run towards the middle, keeping 35% of their
    // distance from it at the horizon. The start range is three pictures wide for this reason:
    // with a width of 1000 the line from -1000 meets the horizon at 500 - 1500 * 0.35 = -25, just
    // outside, so the far edge of the floor is covered from side to side.
    for (float x = -s.w; x < s.w * 2; x += 90)
        c.line(x, s.h, s.w / 2 + (x - s.w / 2) * 0.35f, floorY, 2, withAlpha(dark(s.c2), 0.4f));
    c.rect(0, floorY - 12, s.w, 12, dark(s.c1));
    // `goods none`: a bare wall, for scenes whose own shelves carry the things to find.
    for (int row = 0; row < (s.e.get("goods") == "none" ? 0 : 2); ++row) {
        float y = s.h * (0.30f + 0.17f * float(row));
        c.rect(s.w * 0.05f, y, s.w * 0.9f, 10, shade(s.c2, 0.7f));
        goodsRow(c, s, s.w * 0.06f, s.w * 0.94f, y, s.h * 0.1f);
    }
    // The sign is drawn after the shelves and hangs above them; without a label both the board and
    // the text are left out.
    if (!s.label.empty()) {
        c.framedRoundRect(s.w * 0.3f, s.h * 0.03f, s.w * 0.4f, s.h * 0.11f, 16, dark(s.c2), kWhite, 4);
        labelIn(c, s, s.w / 2, s.h * 0.085f, s.w * 0.36f, s.h * 0.08f);
    }
}

// A wall with three shelf units full of random goods. The units start at 6%, 38% and 70% of the
// width and are 24% wide, so the margins left and right are both 6%.
void lookWall(Canvas& c, Style& s) {
    c.verticalGradient(light(s.c1), s.c1);
    c.rect(0, s.h - 40, s.w, 40, s.c2);
    c.rect(0, s.h - 46, s.w, 6, dark(s.c2));
    for (int i = 0; i < 3; ++i) {
        float x = s.w * (0.06f + 0.32f * float(i));
        float top = s.h * 0.18f, sw = s.w * 0.24f, sh = s.h * 0.62f;
        c.framedRoundRect(x, top, sw, sh, 10, shade(s.c1, 0.9f), dark(s.c2), 5);
        // Boards stand at b / 3.5 of the unit's height, about 29%, 57% and 86%. Goods are at most
        // 18% high, less than the 29% between boards, so a row never touches the board above it,
        // and some space is left under the lowest board.
        for (int b = 1; b <= 3; ++b) {
            float y = top + sh * float(b) / 3.5f;
            c.rect(x + 6, y, sw - 12, 8, dark(s.c2));
            goodsRow(c, s, x + 10, x + sw - 10, y, sh * 0.18f);
        }
    }
    c.rect(0, 0, s.w, 24, shade(s.c2, 0.8f));
}

void lookFloor(Canvas& c, Style& s) {
    // At least 24 pixels, otherwise an eighth of the shorter side. A picture of 1024 by 768 gets
    // tiles of 96 pixels, eight full rows and eleven columns with the last one cut by the right
    // edge.
    float tile = std::max(24.f, s.m() / 8);
    for (int y = 0; y * tile < s.h; ++y)
        for (int x = 0; x * tile < s.w; ++x)
            c.rect(float(x) * tile, float(y) * tile, tile, tile, ((x + y) % 2) ? s.c1 : s.c2);
    for (int y = 0; y * tile < s.h; ++y)
        c.rect(0, float(y) * tile, s.w, 1.5f, withAlpha(dark(s.c2), 0.5f));
}

// A shop front built around its doorway. The door key gives the doorway's centre x, the centre's
// height above the bottom edge, the width and the height; a shorter list keeps the default for
// each value it lacks. Items that are given have to be numbers, since std::stof throws on other
// text.
void lookStorefront(Canvas& c, Style& s) {
    auto door = splitList(s.e.get("door", "508,312,330,250"));
    float dx = door.size() > 0 ? std::stof(door[0]) : 508, dyUp = door.size() > 1 ? std::stof(door[1]) : 312;
    float dw = door.size() > 2 ? std::stof(door[2]) : 330, dh = door.size() > 3 ? std::stof(door[3]) : 250;
    // The door key measures upwards while the canvas runs downwards. With a height of 768 and the
    // default 312 the centre lies at 456, so a doorway 250 high goes from 331 to 581.
    float dy = s.h - dyUp; // the doorway's centre, y down
    // The front ends 6 pixels below the doorway, so the wall follows the door when the entry moves
    // it. The roof, sign and awning hang from top instead and stay where they are.
    float left = s.w * 0.12f, right = s.w * 0.88f, top = s.h * 0.14f, bottom = dy + dh / 2 + 6;
    c.framedRoundRect(left, top, right - left, bottom - top, 8, s.c1, dark(s.c1), 6);
    c.polygon({{left - 30, top + 20}, {s.w / 2, top - 70}, {right + 30, top + 20}}, s.c2);
    c.framedRoundRect(s.w * 0.28f, top + 18, s.w * 0.44f, 74, 14, s.c2, kWhite, 5);
    goodsOrLabel(c, s, s.w / 2, top + 55, s.w * 0.4f, 56);
    for (int i = 0; i < 2; ++i) {
        float wx = i == 0 ? left + 40 : right - 40 - 150;
        c.framedRoundRect(wx, dy - dh / 2, 150, dh * 0.6f, 6, rgba(0xbfe7ff), dark(s.c1), 5);
        c.rect(wx + 5, dy - dh / 2 + dh * 0.3f, 140, 4, dark(s.c1));
    }
    // The frame is 10 pixels wider on both sides and at the top but ends level with the opening,
    // so there is no sill across the threshold. It must come before the dark opening that covers
    // its middle.
    c.rect(dx - dw / 2 - 10, dy - dh / 2 - 10, dw + 20, dh + 10, dark(s.c1));
    c.rect(dx - dw / 2, dy - dh / 2, dw, dh, rgba(0x37474f));
    for (int i = 0; i < 5; ++i)
        c.rect(left + float(i) * (right - left) / 5, top + 100, (right - left) / 10, 16,
               withAlpha(s.c2, 0.7f));
}

// The bands have fixed heights measured from the bottom edge: 24 pixels of grass, 40 of pavement
// and 136 of road, 200 in all. The area above them is not painted, and a picture lower than 200
// pixels would lose the upper bands.
void lookStreet(Canvas& c, Style& s) {
    float grass = s.h - 200;
    c.rect(0, grass, s.w, 24, s.c2);
    c.rect(0, grass + 24, s.w, 40, rgba(0xd7ccc8));
    c.rect(0, grass + 64, s.w, s.h - grass - 64, s.c1);
    for (float x = 20; x < s.w; x += 120)
        c.rect(x, grass + 130, 60, 10, rgba(0xffffff, 0.9f));
}

// Bars along the four edges and one across at 56% of the height. Nothing is painted between them,
// so what the canvas already holds there stays visible.
void lookFrame(Canvas& c, Style& s) {
    float b = s.m() * 0.035f;
    c.rect(0, 0, s.w, b, s.c1);
    c.rect(0, s.h - b, s.w, b, s.c1);
    c.rect(0, 0, b, s.h, s.c1);
    c.rect(s.w - b, 0, b, s.h, s.c1);
    c.rect(0, s.h * 0.56f, s.w, b * 0.6f, s.c1);
}

void lookDoorway(Canvas& c, Style& s) {
    c.framedRoundRect(0, 0, s.w, s.h, 8, s.c1, dark(s.c1), 10);
    // The opening runs down to the bottom edge, 8% plus 92% of the height, so the doorway has no
    // lower bar.
    c.rect(s.w * 0.1f, s.h * 0.08f, s.w * 0.8f, s.h * 0.92f, shade(s.c1, 0.6f));
}

// --- containers ---------------------------------------------------------------------------------

void snackPiece(Canvas& c, const std::string& shape, float x, float y, float w, float h, Rgba col, Rgba col2);
// A jar in one of four forms. The back and front parts share the same outline, so something placed
// between the two pictures appears inside the glass. The part is tested first, which means pieces
// counts just for an entry that is neither back nor front.
void lookJar(Canvas& c, Style& s) {
    float x = s.w * 0.1f, y = s.h * 0.18f, w = s.w * 0.8f, h = s.h * 0.8f;
    if (s.part == "back") {
        c.framedRoundRect(x, y, w, h, w * 0.2f, withAlpha(s.c1, 0.45f), withAlpha(dark(s.c1), 0.8f), 4);
        c.roundRect(x + w * 0.15f, y - s.h * 0.08f, w * 0.7f, s.h * 0.12f, 8, withAlpha(dark(s.c1), 0.7f));
    } else if (s.part == "front") {
        // The front layer is mostly a faint white veil, because whatever lies behind it has to
        // remain visible. Only the highlight and the label plate are close to solid.
        c.roundRect(x + 4, y + 4, w - 8, h - 8, w * 0.2f, withAlpha(kWhite, 0.12f));
        c.roundRect(x + w * 0.12f, y + h * 0.1f, w * 0.1f, h * 0.65f, 6, withAlpha(kWhite, 0.55f));
        c.roundRect(x + w * 0.2f, y + h * 0.35f, w * 0.6f, h * 0.25f, 8, withAlpha(rgba(0xfff8e1), 0.9f));
        labelIn(c, s, s.w / 2, y + h * 0.475f, w * 0.55f, h * 0.2f);
    } else if (s.e.has("pieces")) { // a jar of the snack itself (list thumbnails)
        c.framedRoundRect(x, y, w, h, w * 0.2f, rgba(0xe3f2fd, 0.8f), rgba(0x90a4ae), 3);
        const std::string shape = s.e.get("pieces");
        const float pw = w * 0.3f, ph = h * 0.26f;
        int k = 0;
        // Eight pieces in a heap, two in the top row and three in each of the others. The counter
        // k runs on from row to row, so the colours keep cycling instead of starting again with
        // each row.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3 - (row == 0 ? 1 : 0); ++col, ++k) {
                // The top row moves half a piece to the right to sit over the gap, and the middle
                // row a little so the heap looks loose. The widest case is 0.06 + 3 * 0.3 + 0.12 *
                // 0.3 = 0.996 of the jar's width, so the last piece still ends inside the glass.
                float px =
                    x + w * 0.06f + float(col) * pw + (row == 0 ? pw / 2 : 0) + (row == 1 ? pw * 0.12f : 0);
                float py = y + h * 0.2f + float(row) * ph * 0.95f;
                Rgba pc = s.palette.empty() ? s.c1 : s.palette[size_t(k) % s.palette.size()];
                snackPiece(c, shape, px, py, pw, ph, pc, s.c2);
            }
        // The highlight is drawn over the snacks, which puts them behind the glass; the lid
        // follows and covers the jar's upper edge.
        c.roundRect(x + w * 0.12f, y + h * 0.1f, w * 0.1f, h * 0.7f, 6, withAlpha(kWhite, 0.45f));
        c.roundRect(x + w * 0.08f, y - s.h * 0.12f, w * 0.84f, s.h * 0.16f, 8, rgba(0xe53935));
    } else {
        c.framedRoundRect(x, y, w, h, w * 0.2f, rgba(0xe3f2fd, 0.8f), rgba(0x90a4ae), 3);
        c.roundRect(x + 6, y + h * 0.35f, w - 12, h * 0.6f, w * 0.18f, s.c1);
        c.roundRect(x + w * 0.08f, y - s.h * 0.12f, w * 0.84f, s.h * 0.16f, 8, rgba(0xe53935));
        labelIn(c, s, s.w / 2, y + h * 0.6f, w * 0.8f, h * 0.3f);
    }
}

// A cardboard box as lid, back or open front. The parts are measured from the same rectangle, so
// their pictures can be laid on one another without shifting.
void lookBox(Canvas& c, Style& s) {
    float x = s.w * 0.08f, y = s.h * 0.22f, w = s.w * 0.84f, h = s.h * 0.74f;
    if (s.part == "lid") { // the closed top of a box of the same size, taped shut; the rest is clear
        c.framedRoundRect(x - s.w * 0.03f, y - s.h * 0.06f, w + s.w * 0.06f, s.h * 0.24f, 6, light(s.c1),
                          dark(s.c1), 4);
        c.rect(s.w / 2 - s.w * 0.004f, y - s.h * 0.06f, s.w * 0.008f, s.h * 0.24f, dark(s.c1));
        c.rect(s.w * 0.38f, y - s.h * 0.06f, s.w * 0.24f, s.h * 0.24f, withAlpha(rgba(0xd7ccc8), 0.85f));
        return;
    }
    c.framedRoundRect(x, y, w, h, 6, s.c1, dark(s.c1), 4);
    // Anything but the back gets two open flaps, which rise 16% of the height above the box and
    // need the 22% left free at the top. The back shows the dark inside along its upper edge
    // instead.
    if (s.part != "back") {
        c.polygon(
            {{x, y}, {x + w * 0.5f, y}, {x + w * 0.42f, y - s.h * 0.16f}, {x - w * 0.05f, y - s.h * 0.12f}},
            light(s.c1));
        c.polygon({{x + w * 0.5f, y},
                   {x + w, y},
                   {x + w * 1.04f, y - s.h * 0.12f},
                   {x + w * 0.58f, y - s.h * 0.16f}},
                  light(s.c1));
    } else {
        c.rect(x + 6, y + 6, w - 12, h * 0.3f, dark(s.c1));
    }
    c.rect(x, y + h * 0.45f, w, h * 0.12f, withAlpha(kWhite, 0.35f));
    labelIn(c, s, s.w / 2, y + h * 0.55f, w * 0.85f, h * 0.4f);
}

// The packet's bag, shared by the still picture and the packet frames. closeT goes from 0 to 1 and
// lowers the upper edge from 10% to 20% of the height while the bottom stays put, so the bag
// appears to be folded shut.
void packetShape(Canvas& c, Style& s, float closeT) {
    float x = s.w * 0.12f, w = s.w * 0.76f, top = s.h * (0.1f + 0.1f * closeT), bottom = s.h * 0.97f;
    std::vector<Pt> body = {{x + w * 0.05f, top}, {x + w * 0.95f, top}, {x + w, bottom}, {x, bottom}};
    c.polygon(body, dark(s.c1));
    // The same outline 4 pixels further in, painted over the dark one, leaves a border 4 pixels
    // wide.
    std::vector<Pt> inner = {{x + w * 0.05f + 4, top + 4},
                             {x + w * 0.95f - 4, top + 4},
                             {x + w - 4, bottom - 4},
                             {x + 4, bottom - 4}};
    c.polygon(inner, s.c1);
    // The toothed edge of the bag, with teeth 10 pixels wide standing 7 pixels above the upper
    // edge. They take their height from top, so they move down with it as the packet closes.
    for (float zx = x + w * 0.05f; zx < x + w * 0.95f; zx += 10)
        c.polygon({{zx, top}, {zx + 5, top - 7}, {zx + 10, top}}, dark(s.c1));
}

void lookPacket(Canvas& c, Style& s) {
    // The back shows the dark mouth of the bag and stops there; the window and its contents belong
    // to the layer in front of it.
    if (s.part == "back") {
        packetShape(c, s, 0);
        c.rect(s.w * 0.2f, s.h * 0.1f, s.w * 0.6f, s.h * 0.25f, withAlpha(kBlack, 0.35f));
        return;
    }
    packetShape(c, s, 0);
    c.roundRect(s.w * 0.24f, s.h * 0.42f, s.w * 0.52f, s.h * 0.32f, 10, withAlpha(kWhite, 0.85f));
    if (s.e.has("pieces")) { // a window showing the snack inside: colour `color2` (or `snackcolors`), detail
                             // `color3`
        uint8_t b[4];
        const Rgba detail = parseColor(s.e.get("color3"), b) ? fromBytes(b) : dark(s.c2);
        // Colours that cannot be parsed are dropped. When none is left the pieces take c2, which
        // is the colour the window's snack has by default.
        std::vector<Rgba> snack;
        for (const auto& item : splitList(s.e.get("snackcolors")))
            if (parseColor(item, b)) snack.push_back(fromBytes(b));
        const float pw = s.w * 0.25f, ph = s.h * 0.15f;
        // Two by two pieces, k % 2 giving the column and k / 2 the row. The grid covers 25% to 75%
        // of the width and 43% to 73% of the height, a small margin inside the white window drawn
        // before it.
        for (int k = 0; k < 4; ++k) {
            Rgba pc = snack.empty() ? s.c2 : snack[size_t(k) % snack.size()];
            snackPiece(c, s.e.get("pieces"), s.w * 0.25f + float(k % 2) * pw, s.h * 0.43f + float(k / 2) * ph,
                       pw, ph, pc, detail);
        }
        return;
    }
    goodsOrLabel(c, s, s.w / 2, s.h * 0.58f, s.w * 0.48f, s.h * 0.26f);
    if (s.part == "front") c.rect(s.w * 0.12f, s.h * 0.08f, s.w * 0.76f, s.h * 0.06f, withAlpha(kWhite, 0));
}

void lookBottle(Canvas& c, Style& s) {
    // The neck overlaps the body: it goes down to 36% of the height while the body begins at 32%,
    // so the rounded shoulders leave no gap.
    float cx = s.w / 2, bw = s.w * 0.7f, neck = s.w * 0.3f;
    c.framedRoundRect(cx - bw / 2, s.h * 0.32f, bw, s.h * 0.66f, bw * 0.25f, s.c1, dark(s.c1), 3);
    c.rect(cx - neck / 2, s.h * 0.14f, neck, s.h * 0.22f, s.c1);
    if (s.shape == "spray") {
        c.rect(cx - neck / 2, s.h * 0.06f, neck * 1.6f, s.h * 0.08f, rgba(0x455a64));
        c.rect(cx + neck * 0.6f, s.h * 0.08f, neck * 0.8f, s.h * 0.03f, rgba(0x455a64));
    } else {
        c.rect(cx - neck * 0.6f, s.h * 0.06f, neck * 1.2f, s.h * 0.09f, dark(s.c1));
    }
    c.roundRect(cx - bw / 2 + 6, s.h * 0.5f, bw - 12, s.h * 0.22f, 6, withAlpha(kWhite, 0.85f));
    labelIn(c, s, cx, s.h * 0.61f, bw - 16, s.h * 0.18f);
    c.roundRect(cx - bw / 2 + 6, s.h * 0.36f, bw * 0.12f, s.h * 0.5f, 4, withAlpha(kWhite, 0.4f));
}

void lookCan(Canvas& c, Style& s) {
    // The width is held to 55% of the height, so a can on a wide card keeps its shape: on a card
    // of 100 by 100 it is 55 wide, not 70.
    float cx = s.w / 2, cw = std::min(s.w * 0.7f, s.h * 0.55f), top = s.h * 0.1f, bot = s.h * 0.92f;
    c.rect(cx - cw / 2, top, cw, bot - top, s.c1);
    c.ellipse(cx, bot, cw / 2, cw * 0.15f, dark(s.c1));
    // The body goes over the base ellipse and hides its upper half, which leaves the lower half as
    // the can's curved bottom. The lid ellipse follows and is fully visible, as if seen from
    // slightly above.
    c.rect(cx - cw / 2, top, cw, bot - top, s.c1);
    c.ellipse(cx, top, cw / 2, cw * 0.15f, rgba(0xcfd8dc));
    c.rect(cx - cw / 2 + 4, top + (bot - top) * 0.1f, cw * 0.12f, (bot - top) * 0.75f,
           withAlpha(kWhite, 0.4f));
    labelIn(c, s, cx, (top + bot) / 2, cw * 0.9f, (bot - top) * 0.3f);
}

void lookCup(Canvas& c, Style& s) {
    float cx = s.w * 0.45f, top = s.h * 0.25f, bot = s.h * 0.92f, tw = s.w * 0.66f, bw = s.w * 0.48f;
    // The handle is a whole ring drawn first; the cup then covers its inner side. The cup's middle
    // lies at 45% of the width to leave room for it.
    c.ring(cx + tw * 0.48f, (top + bot) / 2, s.m() * 0.15f, s.m() * 0.06f, dark(s.c1));
    c.polygon({{cx - tw / 2, top}, {cx + tw / 2, top}, {cx + bw / 2, bot}, {cx - bw / 2, bot}}, s.c1);
    c.ellipse(cx, top, tw / 2, s.h * 0.05f, light(s.c1));
    labelIn(c, s, cx, (top + bot) / 2 + 4, bw, (bot - top) * 0.3f);
}

void lookBag(Canvas& c, Style& s) {
    float x = s.w * 0.12f, y = s.h * 0.3f, w = s.w * 0.76f, h = s.h * 0.66f;
    // A full ring centred on the bag's upper edge. The bag painted next hides the lower half and a
    // handle remains.
    c.ring(s.w / 2, y, w * 0.25f, std::max(3.f, s.m() * 0.05f), dark(s.c1));
    c.framedRoundRect(x, y, w, h, s.m() * 0.08f, s.c1, dark(s.c1), 3);
    goodsOrLabel(c, s, s.w / 2, y + h / 2, w * 0.85f, h * 0.4f);
}

// Wickerwork for the basket: horizontal strands every 14 pixels and vertical ones every 18. The
// spacing is in pixels, so a larger basket gets more strands, not thicker ones.
void weave(Canvas& c, float x, float y, float w, float h, Rgba col) {
    for (float yy = y + 8; yy < y + h; yy += 14)
        c.rect(x, yy, w, 3, col);
    for (float xx = x + 8; xx < x + w; xx += 18)
        c.rect(xx, y, 3, h, col);
}

// A basket as a whole, as its back, or as its front. Items shown between the back and front
// pictures are hidden by the lower part and stick out at the top.
void lookBasket(Canvas& c, Style& s) {
    float top = s.h * 0.38f, x = s.w * 0.06f, w = s.w * 0.88f, bot = s.h * 0.97f;
    if (s.part != "front") {
        c.ring(s.w / 2, top, w * 0.33f, std::max(4.f, s.m() * 0.05f), dark(s.c1));
        c.polygon({{x, top}, {x + w, top}, {x + w * 0.9f, bot}, {x + w * 0.1f, bot}}, s.c1);
        c.ellipse(s.w / 2, top, w / 2, s.h * 0.06f, dark(s.c1));
        weave(c, x + w * 0.1f, top + 6, w * 0.8f, bot - top - 10, withAlpha(dark(s.c1), 0.6f));
    }
    if (s.part == "front") {
        // The front begins 35% of the way down: with a height of 200 the rim is at 76, the bottom
        // at 194 and the front's edge at about 117. Its upper corners are drawn in by 3% of the
        // width, close to the 3.5% that the sloping sides of the whole basket have at that height,
        // so the two layers line up.
        float mid = top + (bot - top) * 0.35f;
        c.polygon({{x + w * 0.03f, mid}, {x + w * 0.97f, mid}, {x + w * 0.9f, bot}, {x + w * 0.1f, bot}},
                  s.c1);
        weave(c, x + w * 0.1f, mid + 4, w * 0.8f, bot - mid - 8, withAlpha(dark(s.c1), 0.6f));
        c.rect(x + w * 0.03f, mid - 4, w * 0.94f, 8, dark(s.c1));
    }
    glowAround(c, s);
}

// A trolley split like the basket. The handle, tinted body, legs and wheels belong to every part
// except the front, which consists of the lower wires alone.
void lookTrolley(Canvas& c, Style& s) {
    Rgba wire = s.c1, wheel = rgba(0x263238);
    float x = s.w * 0.14f, top = s.h * 0.18f, w = s.w * 0.72f, bot = s.h * 0.72f;
    if (s.part != "front") {
        c.line(s.w * 0.04f, s.h * 0.08f, x + 4, top + 6, 8, wire);
        c.polygon({{x, top}, {x + w, top}, {x + w * 0.9f, bot}, {x + w * 0.12f, bot}},
                  withAlpha(wire, 0.25f));
        c.line(x + w * 0.15f, bot, x + w * 0.15f, s.h * 0.88f, 6, wire);
        c.line(x + w * 0.85f, bot, x + w * 0.85f, s.h * 0.88f, 6, wire);
        c.line(x, s.h * 0.88f, x + w, s.h * 0.88f, 6, wire);
        c.circle(x + w * 0.12f, s.h * 0.92f, s.m() * 0.06f, wheel);
        c.circle(x + w * 0.88f, s.h * 0.92f, s.m() * 0.06f, wheel);
    }
    // The front's wires begin 35% of the way down, so goods placed between the two layers can be
    // seen above them.
    float gridTop = s.part == "front" ? top + (bot - top) * 0.35f : top;
    for (float yy = gridTop; yy <= bot; yy += (bot - top) / 5)
        c.line(x + 3, yy, x + w - 3, yy, 4, wire);
    // Each upright leans towards the middle by a tenth of its distance from it. With a width of
    // 100 the left one moves 5 pixels to the right on its way down, the middle one stays straight
    // and the right one moves 5 to the left, following the narrowing basket.
    for (float xx = x; xx <= x + w; xx += w / 7)
        c.line(xx, gridTop, xx - (xx - x - w / 2) * 0.1f, bot, 4, wire);
    glowAround(c, s);
}

void lookBin(Canvas& c, Style& s) {
    c.polygon({{s.w * 0.12f, s.h * 0.2f},
               {s.w * 0.88f, s.h * 0.2f},
               {s.w * 0.8f, s.h * 0.98f},
               {s.w * 0.2f, s.h * 0.98f}},
              s.c1);
    c.roundRect(s.w * 0.06f, s.h * 0.1f, s.w * 0.88f, s.h * 0.12f, 8, dark(s.c1));
    for (int i = 1; i <= 3; ++i)
        c.rect(s.w * (0.2f + 0.15f * float(i)), s.h * 0.3f, 6, s.h * 0.58f, dark(s.c1));
}

void lookScoop(Canvas& c, Style& s) {
    c.line(s.w * 0.55f, s.h * 0.45f, s.w * 0.98f, s.h * 0.15f, s.h * 0.12f, rgba(0x8d6e63));
    c.polygon({{s.w * 0.05f, s.h * 0.3f},
               {s.w * 0.6f, s.h * 0.3f},
               {s.w * 0.6f, s.h * 0.9f},
               {s.w * 0.12f, s.h * 0.9f}},
              s.c1);
    c.rect(s.w * 0.05f, s.h * 0.3f, s.w * 0.55f, 6, dark(s.c1));
}

// --- food -----------------------------------------------------------------------------------------

void lookFruit(Canvas& c, Style& s) {
    // Set through the frames list, so one line can give the fresh and the rotten fruit of a
    // family. It mixes brown into the colour, turns the leaf olive and adds dark spots.
    bool rotten = s.frameMod == "rotten";
    Rgba col = rotten ? mix(s.c1, rgba(0x6d4c41), 0.6f) : s.c1;
    float r = s.m() * 0.36f, cx = s.w / 2, cy = s.h * 0.55f;
    // The ellipse grows sideways on wide pictures but is never narrower than a circle: at 200 by
    // 100 the radius is 36 and the half width 72.
    c.framedEllipse(cx, cy, r * std::max(1.f, s.w / s.h), r, col, dark(col), 2);
    c.ellipse(cx - r * 0.35f, cy - r * 0.35f, r * 0.25f, r * 0.18f, withAlpha(kWhite, 0.5f));
    c.line(cx, cy - r, cx + 2, cy - r * 1.35f, std::max(2.f, r * 0.12f), rgba(0x6d4c41));
    c.ellipse(cx + r * 0.3f, cy - r * 1.2f, r * 0.3f, r * 0.14f, rotten ? rgba(0x827717) : rgba(0x43a047));
    if (rotten)
        for (int i = 0; i < 4; ++i)
            c.circle(cx + s.rng.uniform(-r, r) * 0.6f, cy + s.rng.uniform(-r, r) * 0.6f, r * 0.15f,
                     rgba(0x3e2723, 0.8f));
    if (!s.label.empty()) labelIn(c, s, cx, s.h * 0.9f, s.w * 0.9f, s.h * 0.16f);
}

// One vegetable or fruit chosen by shape, with a plain round one for any other value. The branches
// draw the thing itself, and the signs of rot are added at the end for all of them alike.
void lookVeg(Canvas& c, Style& s) {
    bool rotten = s.frameMod == "rotten";
    Rgba col = rotten ? mix(s.c1, rgba(0x6d4c41), 0.6f) : s.c1;
    float w = s.w, h = s.h;
    const std::string& sh = s.shape;
    if (sh == "banana") {
        // Three bananas, each a piece of a large ring whose centre lies above the picture, and
        // each one 12% of the height lower than the last. Later ones cover the lower edge of those
        // before.
        for (int i = 0; i < 3; ++i) {
            float off = float(i) * h * 0.12f;
            c.fillSdf(
                0, 0, w, h,
                [&](float x, float y) {
                    float d = std::sqrt((x - w * 0.5f) * (x - w * 0.5f) +
                                        (y + h * 0.4f - off) * (y + h * 0.4f - off));
                    // The first term is a band 0.1 h to either side of a circle with radius 0.85
                    // h, the second an upright strip; the larger distance keeps what lies in both.
                    // For the first banana the circle's centre is at -0.4 h, so in the middle the
                    // band covers 0.35 h to 0.55 h.
                    return std::max(std::fabs(d - h * 0.85f) - h * 0.1f, std::fabs(x - w / 2) - w * 0.45f);
                },
                i % 2 ? shade(col, 0.9f) : col);
        }
    } else if (sh == "long") {
        c.fillSdf(
            0, 0, w, h,
            [&](float x, float y) { return sdEllipse(x, y, w * 0.55f, h * 0.55f, w * 0.42f, h * 0.3f); },
            col);
        c.ellipse(w * 0.14f, h * 0.45f, w * 0.1f, h * 0.14f, rgba(0x2e7d32));
    } else if (sh == "tree") {
        c.rect(w * 0.42f, h * 0.5f, w * 0.16f, h * 0.48f, rgba(0x9ccc65));
        for (int i = 0; i < 5; ++i)
            c.circle(w * (0.25f + 0.12f * float(i)), h * (0.32f + 0.08f * float(i % 2)), w * 0.18f,
                     shade(col, 0.9f + 0.05f * float(i)));
    } else if (sh == "carrot") {
        c.polygon({{w * 0.18f, h * 0.2f}, {w * 0.82f, h * 0.2f}, {w * 0.5f, h * 0.98f}}, col);
        for (int i = -1; i <= 1; ++i)
            c.line(w * 0.5f, h * 0.2f, w * (0.5f + 0.25f * float(i)), h * 0.02f, w * 0.12f, rgba(0x43a047));
    } else if (sh == "corn") {
        c.ellipse(w / 2, h * 0.5f, w * 0.32f, h * 0.42f, col);
        for (float y = h * 0.15f; y < h * 0.85f; y += h * 0.08f)
            c.line(w * 0.25f, y, w * 0.75f, y, 1.5f, dark(col));
        c.polygon({{w * 0.1f, h * 0.98f}, {w * 0.4f, h * 0.3f}, {w * 0.5f, h * 0.98f}}, rgba(0x66bb6a));
        c.polygon({{w * 0.9f, h * 0.98f}, {w * 0.6f, h * 0.3f}, {w * 0.5f, h * 0.98f}}, rgba(0x43a047));
    } else if (sh == "grapes") {
        float r = w * 0.12f;
        // Rows of 4, 3, 2 and 1 grapes, ten in all. Subtracting half of 3 - row centres each row
        // on the stalk.
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k <= 3 - row; ++k)
                c.framedEllipse(w / 2 + (float(k) - float(3 - row) / 2) * r * 1.8f,
                                h * 0.25f + float(row) * r * 1.6f, r, r, col, dark(col), 1.5f);
        c.line(w / 2, h * 0.05f, w / 2, h * 0.2f, 4, rgba(0x6d4c41));
    } else if (sh == "mushroom") {
        c.roundRect(w * 0.4f, h * 0.45f, w * 0.2f, h * 0.5f, 6, rgba(0xfff8e1));
        c.fillSdf(
            0, 0, w, h,
            [&](float x, float y) {
                // Taking the larger of the ellipse and y - h / 2 cuts the ellipse at half height,
                // which leaves a cap with a flat lower edge resting on the stem.
                return std::max(sdEllipse(x, y, w / 2, h * 0.5f, w * 0.46f, h * 0.45f), y - h * 0.5f);
            },
            col);
    } else if (sh == "potato") {
        c.framedEllipse(w / 2, h / 2, w * 0.44f, h * 0.36f, col, dark(col), 2);
        for (int i = 0; i < 4; ++i)
            c.circle(w * s.rng.uniform(0.3f, 0.7f), h * s.rng.uniform(0.35f, 0.65f), 2, dark(col));
    } else if (sh == "berry") {
        c.fillSdf(
            0, 0, w, h,
            [&](float x, float y) {
                // Subtracting 0.08 w from the distance grows the triangle by that much and rounds
                // its corners. The upper corners lie 0.08 w from the sides, so the grown shape
                // just reaches the picture's edge.
                return sdPolygon(x, y,
                                 {{w * 0.08f, h * 0.3f}, {w * 0.92f, h * 0.3f}, {w * 0.5f, h * 0.98f}}) -
                       w * 0.08f;
            },
            col);
        for (int i = 0; i < 6; ++i)
            c.circle(w * s.rng.uniform(0.3f, 0.7f), h * s.rng.uniform(0.4f, 0.75f), 1.6f, rgba(0xfff59d));
        c.ellipse(w / 2, h * 0.22f, w * 0.35f, h * 0.1f, rgba(0x43a047));
    } else if (sh == "melon") {
        c.framedEllipse(w / 2, h / 2, w * 0.46f, h * 0.44f, col, dark(col), 3);
        for (int i = -2; i <= 2; ++i)
            c.fillSdf(
                0, 0, w, h,
                [&, i](float x, float y) {
                    return std::fabs(sdEllipse(x, y, w / 2, h / 2, w * (0.12f + 0.07f * float(std::abs(i))),
                                               h * 0.42f)) -
                           2;
                },
                withAlpha(dark(col), 0.7f));
    } else {
        c.framedEllipse(w / 2, h / 2, w * 0.4f, h * 0.4f, col, dark(col), 2);
    }
    // The rot comes after the shape's own random details, so the eyes of a potato or the seeds of
    // a berry stay in the same places in the fresh and the rotten picture when both have the same
    // seed.
    if (rotten)
        for (int i = 0; i < 4; ++i)
            c.circle(w * s.rng.uniform(0.3f, 0.7f), h * s.rng.uniform(0.3f, 0.7f), s.m() * 0.07f,
                     rgba(0x3e2723, 0.75f));
}

// One loose snack in the box (x, y, w, h): gummy, nut, roll, wrapped, square or cookie.
void snackPiece(Canvas& c, const std::string& shape, float x, float y, float w, float h, Rgba col,
                Rgba col2) {
    // All measures come from the given box, which lets the jar, the packet window and a picture of
    // a single piece share this code. The second colour has a role of its own in each shape: the
    // shell of the nut, the paper of the wrapped sweet, the chips of the cookie. Gummy, roll and
    // square do without it.
    const float cx = x + w / 2, cy = y + h / 2, m = std::min(w, h);
    if (shape == "gummy") { // a little jelly bear
        c.framedEllipse(cx, cy + h * 0.14f, w * 0.3f, h * 0.32f, col, dark(col), 1.5f);
        c.framedEllipse(cx, cy - h * 0.2f, w * 0.24f, h * 0.24f, col, dark(col), 1.5f);
        c.circle(cx - w * 0.2f, cy - h * 0.38f, m * 0.1f, col);
        c.circle(cx + w * 0.2f, cy - h * 0.38f, m * 0.1f, col);
        c.ellipse(cx - w * 0.08f, cy - h * 0.26f, w * 0.07f, h * 0.05f, withAlpha(kWhite, 0.7f));
    } else if (shape == "nut") { // a pistachio: pale shell opening on a green kernel
        c.framedEllipse(cx, cy, w * 0.44f, h * 0.36f, col2, dark(col2), 1.5f);
        c.ellipse(cx + w * 0.06f, cy - h * 0.02f, w * 0.22f, h * 0.18f, col);
        c.line(cx - w * 0.4f, cy, cx - w * 0.12f, cy, 1.2f, dark(col2));
    } else if (shape == "roll") { // a small bread roll with baked cuts
        c.framedEllipse(cx, cy, w * 0.45f, h * 0.36f, col, dark(col), 1.5f);
        // Lines and chips have a lower limit on their width so they do not vanish on small pieces:
        // with a shorter side of 10 the cut would be 0.7 wide and is drawn at 1.2.
        for (int i = -1; i <= 1; ++i)
            c.line(cx + float(i) * w * 0.18f - w * 0.05f, cy + h * 0.18f,
                   cx + float(i) * w * 0.18f + w * 0.07f, cy - h * 0.2f, std::max(1.2f, m * 0.07f),
                   light(col));
    } else if (shape == "wrapped") { // a toffee in twisted paper
        c.polygon({{x + w * 0.02f, cy}, {x + w * 0.26f, y + h * 0.12f}, {x + w * 0.26f, y + h * 0.88f}},
                  light(col2));
        c.polygon({{x + w * 0.98f, cy}, {x + w * 0.74f, y + h * 0.12f}, {x + w * 0.74f, y + h * 0.88f}},
                  light(col2));
        c.framedEllipse(cx, cy, w * 0.28f, h * 0.36f, col, dark(col), 1.5f);
        c.line(cx - w * 0.1f, cy - h * 0.3f, cx - w * 0.1f, cy + h * 0.3f, std::max(1.f, m * 0.06f),
               withAlpha(light(col2), 0.9f));
    } else if (shape == "square") { // a chocolate piece with its grooves
        c.framedRoundRect(x + w * 0.1f, y + h * 0.12f, w * 0.8f, h * 0.76f, m * 0.12f, col, dark(col), 1.5f);
        c.line(cx, y + h * 0.16f, cx, y + h * 0.84f, std::max(1.f, m * 0.05f), dark(col));
        c.line(x + w * 0.14f, cy, x + w * 0.86f, cy, std::max(1.f, m * 0.05f), dark(col));
        c.rect(x + w * 0.16f, y + h * 0.18f, w * 0.25f, h * 0.1f, withAlpha(kWhite, 0.25f));
    } else { // cookie: round, with chocolate chips
        c.framedEllipse(cx, cy, w * 0.44f, h * 0.42f, col, dark(col), 1.5f);
        const float chips[][2] = {
            {-0.2f, -0.15f}, {0.15f, -0.2f}, {0.05f, 0.15f}, {-0.18f, 0.18f}, {0.24f, 0.08f}};
        for (const auto& p : chips)
            c.circle(cx + p[0] * w, cy + p[1] * h, std::max(1.2f, m * 0.07f), col2);
    }
}

void lookPiece(Canvas& c, Style& s) {
    if (!s.shape.empty()) {
        snackPiece(c, s.shape, 0, 0, s.w, s.h, s.c1, s.c2);
        return;
    }
    // Without a shape the entry's second number picks the form: a remainder of 0 gives a rounded
    // square, 1 an oval and 2 a wrapped sweet. A second number of 6 therefore gives the square. An
    // entry with fewer than two numbers gets the oval.
    int kind = s.number(1, 1) % 3;
    float cx = s.w / 2, cy = s.h / 2;
    if (kind == 0) {
        c.framedRoundRect(s.w * 0.1f, s.h * 0.15f, s.w * 0.8f, s.h * 0.7f, 5, s.c1, dark(s.c1), 2);
    } else if (kind == 1) {
        c.framedEllipse(cx, cy, s.w * 0.42f, s.h * 0.38f, s.c1, dark(s.c1), 2);
    } else {
        c.polygon({{s.w * 0.05f, cy}, {s.w * 0.25f, s.h * 0.15f}, {s.w * 0.25f, s.h * 0.85f}}, light(s.c1));
        c.polygon({{s.w * 0.95f, cy}, {s.w * 0.75f, s.h * 0.15f}, {s.w * 0.75f, s.h * 0.85f}}, light(s.c1));
        c.framedEllipse(cx, cy, s.w * 0.3f, s.h * 0.36f, s.c1, dark(s.c1), 2);
    }
    c.ellipse(cx - s.w * 0.15f, cy - s.h * 0.15f, s.w * 0.1f, s.h * 0.07f, withAlpha(kWhite, 0.5f));
}

// The base colour of a burger ingredient by name. The keys have to match the words in the entries
// letter for letter, including their spelling, and so do the comparisons in drawIngredient; a word
// that is not listed gets a common brown tone.
Rgba ingredientColor(const std::string& w) {
    static const std::map<std::string, uint32_t> colors = {
        {"Cabage", 0x7cb342}, {"Chees", 0xfdd835},   {"Cucumber", 0x558b2f},
        {"Meat", 0x8d4a24},   {"Omlet", 0xffee58},   {"Onion", 0xe1bee7},
        {"Petty", 0x6d3b1f},  {"Sausage", 0xc0392b}, {"Tomato", 0xe53935}};
    auto it = colors.find(w);
    return rgba(it == colors.end() ? 0xc8742f : it->second);
}

// Draws one layer of the burger into the given box. Cheese, slices, cabbage, sausage and omelette
// have their own forms; Meat, Petty and words it does not know share the last branch, a rounded
// slab with dark specks.
void drawIngredient(Canvas& c, const std::string& word, Rgba col, float x, float y, float w, float h) {
    if (word == "Chees") {
        c.polygon({{x, y + h * 0.2f},
                   {x + w, y + h * 0.2f},
                   {x + w * 0.8f, y + h * 0.9f},
                   {x + w * 0.2f, y + h * 0.9f}},
                  col);
    } else if (word == "Tomato" || word == "Cucumber" || word == "Onion") {
        int n = 3;
        for (int i = 0; i < n; ++i) {
            float cx = x + w * (0.2f + 0.3f * float(i));
            c.framedEllipse(cx, y + h / 2, w * 0.16f, h * 0.42f,
                            word == "Onion" ? rgba(0xf3e5f5) : light(col), col, 4);
        }
    } else if (word == "Cabage") {
        for (float xx = x; xx < x + w; xx += w / 6)
            c.circle(xx + w / 12, y + h * 0.5f, h * 0.45f, shade(col, 0.9f + 0.1f * float(int(xx) % 2)));
    } else if (word == "Sausage") {
        c.roundRect(x + w * 0.05f, y + h * 0.2f, w * 0.9f, h * 0.6f, h * 0.3f, col);
        c.roundRect(x + w * 0.1f, y + h * 0.3f, w * 0.8f, h * 0.12f, 4, withAlpha(kWhite, 0.3f));
    } else if (word == "Omlet") {
        c.ellipse(x + w / 2, y + h / 2, w * 0.48f, h * 0.45f, rgba(0xfffde7));
        c.circle(x + w / 2, y + h / 2, h * 0.3f, col);
    } else {
        c.framedRoundRect(x + w * 0.03f, y + h * 0.15f, w * 0.94f, h * 0.7f, h * 0.3f, col, dark(col), 3);
        for (int i = 0; i < 5; ++i)
            c.circle(x + w * (0.15f + 0.17f * float(i)), y + h * 0.4f, 2.5f, dark(col));
    }
}

void lookFood(Canvas& c, Style& s) {
    // `word W` names the ingredient of a single line (whose label may spell it differently).
    const std::string word = s.e.has("word") ? s.e.get("word") : s.e.word;
    // An entry's own color wins over the ingredient's. A colors list alone does not count here, so
    // the colour comes from the word in that case even though the palette has already set c1.
    Rgba col = s.e.has("color") ? s.c1 : ingredientColor(word);
    if (word.empty()) {
        // A whole burger (thumbnails).
        c.ellipse(s.w / 2, s.h * 0.35f, s.w * 0.4f, s.h * 0.25f, rgba(0xe0a050));
        c.rect(s.w * 0.1f, s.h * 0.45f, s.w * 0.8f, s.h * 0.1f, rgba(0x7cb342));
        c.roundRect(s.w * 0.1f, s.h * 0.52f, s.w * 0.8f, s.h * 0.15f, 8, rgba(0x6d3b1f));
        c.roundRect(s.w * 0.1f, s.h * 0.66f, s.w * 0.8f, s.h * 0.14f, 8, rgba(0xe0a050));
        labelIn(c, s, s.w / 2, s.h * 0.9f, s.w * 0.9f, s.h * 0.16f);
        return;
    }
    // With a label the ingredient becomes a card with its name below; with an empty label it is
    // drawn bare and fills the picture, ready to be stacked as a layer.
    bool card = !s.label.empty();
    if (card) {
        c.framedRoundRect(2, 2, s.w - 4, s.h - 4, 12, rgba(0xffffff, 0.95f), withAlpha(col, 1), 3);
        drawIngredient(c, word, col, s.w * 0.1f, s.h * 0.12f, s.w * 0.8f, s.h * 0.5f);
        // The card is white and the usual label colour is white as well, so the name takes a dark
        // shade of the ingredient instead.
        drawLabel(c, s.label, s.w / 2, s.h * 0.8f, s.w * 0.85f, s.h * 0.22f, dark(col), false);
    } else {
        drawIngredient(c, word, col, 2, 2, s.w - 4, s.h - 4);
    }
}

void lookBun(Canvas& c, Style& s) {
    if (s.part == "top") {
        c.fillSdf(
            0, 0, s.w, s.h,
            [&](float x, float y) {
                // The upper half of an ellipse centred at 95% of the height: the second term cuts
                // off what lies below that line, giving a dome with a flat underside. Its top is
                // at 0.95 - 0.9 = 5% of the height.
                return std::max(sdEllipse(x, y, s.w / 2, s.h * 0.95f, s.w * 0.48f, s.h * 0.9f),
                                y - s.h * 0.95f);
            },
            s.c1);
        for (int i = 0; i < 9; ++i)
            c.ellipse(s.w * s.rng.uniform(0.2f, 0.8f), s.h * s.rng.uniform(0.3f, 0.7f), 5, 3, rgba(0xfff8e1));
    } else {
        c.framedRoundRect(s.w * 0.03f, s.h * 0.1f, s.w * 0.94f, s.h * 0.8f, s.h * 0.35f, s.c1, dark(s.c1), 3);
    }
}

// One cake, or one of the five things that make up a finished order: cake, plate, toppings, box
// and bow. The first of two or more numbers picks the thing, the last one the colour, and the name
// decides between the item on offer and the layer on the counter.
void lookCake(Canvas& c, Style& s) {
    static const uint32_t cakeColors[] = {0xf48fb1, 0x8d6e63, 0xfff59d, 0x81d4fa};
    // The odd spelling is what the picture names contain. Correcting it here alone would turn the
    // counter's layers into the larger stand-alone items.
    bool used = s.e.name.find("Usedtem") != std::string::npos;
    // An entry with fewer than two numbers has no stage and is a thumbnail. The numbers 2 and 5
    // mean the toppings in colour 5 % 4 = 1, while a single 7 means a whole cake with item 7 - 1 =
    // 6 and colour 2.
    int stage = s.e.numbers.size() >= 2 ? s.e.numbers[0] : -1;
    int item = s.e.numbers.empty() ? 0 : s.e.numbers.back();
    if (stage < 0) item -= 1; // list thumbnails count cakes from 1, the counter's items from 0
    // The absolute value is needed because an entry without numbers arrives here with item -1,
    // which would be a huge index after the conversion to size_t.
    Rgba col = rgba(cakeColors[size_t(std::abs(item)) % 4]);
    float w = s.w, h = s.h;
    // The helpers below take their colour from col and their position from the caller, so the
    // thumbnail, the single items and the counter's layers are made of the same shapes at
    // different sizes.
    auto body = [&](float x, float y, float bw, float bh) {
        c.framedRoundRect(x, y, bw, bh, 10, col, dark(col), 3);
        c.roundRect(x, y, bw, bh * 0.25f, 10, rgba(0xfffde7));
    };
    auto plate = [&](float cx, float y, float pw) {
        c.ellipse(cx, y, pw / 2, pw * 0.1f, mix(rgba(0xb0bec5), col, 0.3f));
    };
    auto toppings = [&](float cx, float y, float tw) {
        for (int i = 0; i < 3; ++i)
            c.circle(cx + (float(i) - 1) * tw * 0.3f, y, tw * 0.1f, i == 1 ? rgba(0xd32f2f) : col);
    };
    auto wrapper = [&](float x, float y, float bw, float bh) {
        c.framedRoundRect(x, y, bw, bh, 8, col, dark(col), 3);
        for (float xx = x + 10; xx < x + bw; xx += 24)
            c.rect(xx, y + 4, 8, bh - 8, withAlpha(kWhite, 0.35f));
    };
    auto ribbon = [&](float cx, float y, float rw) {
        c.ellipse(cx - rw * 0.28f, y, rw * 0.28f, rw * 0.16f, col);
        c.ellipse(cx + rw * 0.28f, y, rw * 0.28f, rw * 0.16f, col);
        c.circle(cx, y, rw * 0.1f, dark(col));
    };
    if (stage < 0) { // a whole cake (list thumbnail)
        plate(w / 2, h * 0.86f, w * 0.8f);
        body(w * 0.18f, h * 0.35f, w * 0.64f, h * 0.5f);
        toppings(w / 2, h * 0.33f, w * 0.5f);
        return;
    }
    // Items on offer stand alone and are drawn large in the middle of their picture. They are not
    // meant to line up with one another, unlike the layers further down.
    if (!used) {
        switch (stage) {
        case 0:
            body(w * 0.18f, h * 0.25f, w * 0.64f, h * 0.55f);
            break;
        case 1:
            plate(w / 2, h * 0.6f, w * 0.9f);
            break;
        case 2:
            toppings(w / 2, h * 0.5f, w * 0.8f);
            break;
        case 3:
            wrapper(w * 0.15f, h * 0.15f, w * 0.7f, h * 0.7f);
            break;
        default:
            ribbon(w / 2, h / 2, w * 0.8f);
            break;
        }
        return;
    }
    // On the counter the layers stack: base under the cake, toppings on top, box around, bow on the box.
    switch (stage) {
    case 0:
        // The cake's body ends at 84% of the height, just above the plate's centre at 86%, and the
        // toppings at 40% sit on its upper edge at 42%. Changing one of these numbers means
        // adjusting the others, since each layer is a picture of its own.
        body(w * 0.2f, h * 0.42f, w * 0.6f, h * 0.42f);
        break;
    case 1:
        plate(w / 2, h * 0.86f, w * 0.9f);
        break;
    case 2:
        toppings(w / 2, h * 0.4f, w * 0.55f);
        break;
    case 3:
        wrapper(w * 0.1f, h * 0.3f, w * 0.8f, h * 0.62f);
        break;
    default:
        // The ribbon's upright band has the same top and height as the box in stage 3, so it runs
        // over the whole front, and the bow is centred just above the box's upper edge.
        c.rect(w * 0.46f, h * 0.3f, w * 0.08f, h * 0.62f, col);
        ribbon(w / 2, h * 0.28f, w * 0.6f);
        break;
    }
}

// --- clothes and toys ---------------------------------------------------------------------------

void lookClothTop(Canvas& c, Style& s) {
    float w = s.w, h = s.h;
    c.polygon({{w * 0.3f, h * 0.05f},
               {w * 0.7f, h * 0.05f},
               {w * 0.98f, h * 0.3f},
               {w * 0.85f, h * 0.45f},
               {w * 0.75f, h * 0.38f},
               {w * 0.75f, h * 0.97f},
               {w * 0.25f, h * 0.97f},
               {w * 0.25f, h * 0.38f},
               {w * 0.15f, h * 0.45f},
               {w * 0.02f, h * 0.3f}},
              s.c1);
    // The neckline, centred on the shirt's upper edge. It has to follow the outline because it is
    // a darker patch on top of it.
    c.ellipse(w / 2, h * 0.05f, w * 0.12f, h * 0.06f, dark(s.c1));
    c.circle(w / 2, h * 0.55f, s.m() * 0.12f, withAlpha(kWhite, 0.7f));
    labelIn(c, s, w / 2, h * 0.75f, w * 0.45f, h * 0.15f);
}

void lookClothBottom(Canvas& c, Style& s) {
    float w = s.w, h = s.h;
    c.polygon({{w * 0.15f, h * 0.03f},
               {w * 0.85f, h * 0.03f},
               {w * 0.95f, h * 0.97f},
               {w * 0.58f, h * 0.97f},
               {w * 0.5f, h * 0.3f},
               {w * 0.42f, h * 0.97f},
               {w * 0.05f, h * 0.97f}},
              s.c1);
    c.rect(w * 0.15f, h * 0.03f, w * 0.7f, h * 0.06f, dark(s.c1));
}

void lookShoe(Canvas& c, Style& s) {
    // A pair of shoes side by side. Each is 46% of the width and the second is moved by half the
    // width, so the pair ends at 98%.
    for (int i = 0; i < 2; ++i) {
        float x = s.w * (0.02f + 0.5f * float(i)), w = s.w * 0.46f;
        c.roundRect(x, s.h * 0.2f, w * 0.5f, s.h * 0.6f, 8, s.c1);
        c.roundRect(x, s.h * 0.45f, w, s.h * 0.4f, s.h * 0.18f, s.c1);
        c.rect(x, s.h * 0.82f, w, s.h * 0.12f, rgba(0xeeeeee));
    }
}

void lookHanger(Canvas& c, Style& s) {
    c.ring(s.w / 2, s.h * 0.2f, s.h * 0.12f, 4, s.c1);
    c.polygon({{s.w / 2, s.h * 0.3f}, {s.w * 0.98f, s.h * 0.9f}, {s.w * 0.02f, s.h * 0.9f}}, s.c1);
    c.polygon({{s.w / 2, s.h * 0.42f}, {s.w * 0.85f, s.h * 0.82f}, {s.w * 0.15f, s.h * 0.82f}}, {0, 0, 0, 0});
}

// A toy chosen by shape, with a simple box and head for any other value. The label, if there is
// one, goes over the lower edge of the toy in every case.
void lookToy(Canvas& c, Style& s) {
    float w = s.w, h = s.h;
    Rgba col = s.c1, wheel = rgba(0x263238);
    const std::string& sh = s.shape;
    if (sh == "ball") {
        c.framedEllipse(w / 2, h / 2, s.m() * 0.45f, s.m() * 0.45f, col, dark(col), 3);
        c.rect(w * 0.08f, h * 0.45f, w * 0.84f, h * 0.1f, kWhite);
    } else if (sh == "car" || sh == "train") {
        c.framedRoundRect(w * 0.05f, h * 0.35f, w * 0.9f, h * 0.4f, 10, col, dark(col), 3);
        // Car and train share body, cabin and wheels. The train's cabin sits further back, at 55%
        // instead of 25%, which leaves the front free for the chimney.
        c.framedRoundRect(w * (sh == "car" ? 0.25f : 0.55f), h * 0.1f, w * 0.4f, h * 0.3f, 8, light(col),
                          dark(col), 3);
        c.circle(w * 0.25f, h * 0.8f, h * 0.14f, wheel);
        c.circle(w * 0.75f, h * 0.8f, h * 0.14f, wheel);
        if (sh == "train") c.rect(w * 0.12f, h * 0.15f, w * 0.1f, h * 0.22f, dark(col));
    } else if (sh == "scooter") {
        c.line(w * 0.2f, h * 0.8f, w * 0.8f, h * 0.8f, h * 0.08f, col);
        c.line(w * 0.75f, h * 0.8f, w * 0.65f, h * 0.1f, h * 0.07f, col);
        c.line(w * 0.55f, h * 0.1f, w * 0.78f, h * 0.1f, h * 0.07f, dark(col));
        c.circle(w * 0.2f, h * 0.85f, h * 0.12f, wheel);
        c.circle(w * 0.8f, h * 0.85f, h * 0.12f, wheel);
    } else if (sh == "trumpet") {
        c.line(w * 0.08f, h * 0.5f, w * 0.7f, h * 0.5f, h * 0.14f, col);
        c.polygon(
            {{w * 0.65f, h * 0.45f}, {w * 0.98f, h * 0.1f}, {w * 0.98f, h * 0.9f}, {w * 0.65f, h * 0.55f}},
            col);
        for (int i = 0; i < 3; ++i)
            c.rect(w * (0.3f + 0.1f * float(i)), h * 0.25f, 6, h * 0.2f, dark(col));
    } else if (sh == "bunny" || sh == "teddy") {
        bool bunny = sh == "bunny";
        c.framedEllipse(w / 2, h * 0.7f, w * 0.35f, h * 0.28f, col, dark(col), 2);
        c.framedEllipse(w / 2, h * 0.38f, w * 0.3f, h * 0.2f, col, dark(col), 2);
        // Bunny and teddy differ in their ears alone: long ovals or round circles. The ears are
        // drawn after the head, so their lower ends lie over its outline.
        if (bunny) {
            c.ellipse(w * 0.38f, h * 0.14f, w * 0.08f, h * 0.15f, col);
            c.ellipse(w * 0.62f, h * 0.14f, w * 0.08f, h * 0.15f, col);
        } else {
            c.circle(w * 0.27f, h * 0.22f, w * 0.1f, col);
            c.circle(w * 0.73f, h * 0.22f, w * 0.1f, col);
        }
        c.circle(w * 0.42f, h * 0.36f, 3, kBlack);
        c.circle(w * 0.58f, h * 0.36f, 3, kBlack);
        c.circle(w * 0.5f, h * 0.43f, 4, dark(col));
    } else if (sh == "ufo") {
        c.ellipse(w / 2, h * 0.4f, w * 0.22f, h * 0.28f, rgba(0xb3e5fc, 0.9f));
        c.framedEllipse(w / 2, h * 0.6f, w * 0.47f, h * 0.18f, col, dark(col), 3);
        for (int i = 0; i < 5; ++i)
            c.circle(w * (0.2f + 0.15f * float(i)), h * 0.62f, 4, rgba(0xffeb3b));
    } else if (sh == "plane") {
        c.roundRect(w * 0.05f, h * 0.4f, w * 0.9f, h * 0.2f, h * 0.1f, col);
        c.polygon(
            {{w * 0.4f, h * 0.45f}, {w * 0.6f, h * 0.45f}, {w * 0.45f, h * 0.05f}, {w * 0.35f, h * 0.05f}},
            dark(col));
        c.polygon(
            {{w * 0.4f, h * 0.55f}, {w * 0.6f, h * 0.55f}, {w * 0.45f, h * 0.95f}, {w * 0.35f, h * 0.95f}},
            dark(col));
        c.polygon({{w * 0.05f, h * 0.45f}, {w * 0.15f, h * 0.45f}, {w * 0.08f, h * 0.15f}}, dark(col));
    } else if (sh == "tortoise") {
        c.ellipse(w * 0.85f, h * 0.6f, w * 0.12f, h * 0.15f, rgba(0xaed581));
        for (int i = 0; i < 4; ++i)
            c.ellipse(w * (0.25f + 0.16f * float(i)), h * 0.88f, w * 0.06f, h * 0.08f, rgba(0xaed581));
        c.fillSdf(
            0, 0, w, h,
            [&](float x, float y) {
                // The shell is a large ellipse cut off at 82% of the height, which gives it a flat
                // underside. The legs were drawn before it, so their upper ends disappear under
                // the shell.
                return std::max(sdEllipse(x, y, w * 0.48f, h * 0.8f, w * 0.38f, h * 0.6f), y - h * 0.82f);
            },
            col);
        for (int i = 0; i < 3; ++i)
            c.ring(w * (0.3f + 0.18f * float(i)), h * 0.6f, h * 0.1f, 2, dark(col));
    } else if (sh == "caterpillar") {
        // Five overlapping segments from left to right. The last one is lighter and serves as the
        // head; its centre is at 0.12 + 4 * 0.17 = 80% of the width, where the eye is placed.
        for (int i = 0; i < 5; ++i)
            c.framedEllipse(w * (0.12f + 0.17f * float(i)), h * 0.6f, h * 0.25f, h * 0.25f,
                            i == 4 ? light(col) : col, dark(col), 2);
        c.circle(w * 0.8f, h * 0.55f, 3, kBlack);
    } else {
        c.framedRoundRect(w * 0.15f, h * 0.3f, w * 0.7f, h * 0.6f, 10, col, dark(col), 3);
        c.circle(w / 2, h * 0.25f, s.m() * 0.18f, light(col));
    }
    if (!s.label.empty()) labelIn(c, s, w / 2, h * 0.9f, w * 0.9f, h * 0.18f);
}

// --- makeup ---------------------------------------------------------------------------------------

// A tank creature as its skeleton shows it (`shape fish|seahorse|octopus|crab`, body `color`, belly
// `color2`), for list thumbnails: the same parts, colours and facing.
void lookCreature(Canvas& c, Style& s) {
    const float w = s.w, h = s.h;
    // The belly tests for color2 because the style's own fallback for c2 is darker than the body,
    // and a belly should be lighter.
    const Rgba body = s.c1, belly = s.e.has("color2") ? s.c2 : light(s.c1), line = dark(s.c1);
    // The pupil is moved to the right by a fifth of the eye's radius, so each creature looks to
    // the right.
    auto eye = [&](float x, float y, float r) {
        c.circle(x, y, r, kWhite);
        c.circle(x + r * 0.2f, y, r * 0.55f, rgba(0x212121));
    };
    if (s.shape == "seahorse") {
        c.framedRoundRect(w * 0.36f, h * 0.62f, w * 0.14f, h * 0.34f, w * 0.07f, shade(body, 0.85f), line, 2);
        c.framedEllipse(w * 0.45f, h * 0.52f, w * 0.2f, h * 0.26f, body, line, 2);
        c.ellipse(w * 0.45f, h * 0.56f, w * 0.12f, h * 0.15f, belly);
        c.polygon({{w * 0.25f, h * 0.5f}, {w * 0.12f, h * 0.38f}, {w * 0.14f, h * 0.62f}}, belly);
        c.framedEllipse(w * 0.5f, h * 0.2f, w * 0.16f, h * 0.15f, body, line, 2);
        c.roundRect(w * 0.6f, h * 0.17f, w * 0.22f, h * 0.08f, h * 0.04f, body);
        eye(w * 0.52f, h * 0.17f, h * 0.05f);
    } else if (s.shape == "octopus") {
        // The arms are drawn first and start at half height, behind the lower part of the head,
        // which hides where they join.
        for (int i = 0; i < 4; ++i) {
            const float x = w * (0.2f + 0.17f * float(i));
            c.framedRoundRect(x, h * 0.5f, w * 0.11f, h * 0.45f, w * 0.055f, shade(body, 0.9f), line, 2);
        }
        c.framedEllipse(w / 2, h * 0.38f, w * 0.36f, h * 0.3f, body, line, 2);
        c.ellipse(w / 2, h * 0.43f, w * 0.22f, h * 0.17f, belly);
        eye(w * 0.4f, h * 0.36f, h * 0.07f);
        eye(w * 0.6f, h * 0.36f, h * 0.07f);
    } else if (s.shape == "crab") {
        c.framedRoundRect(w * 0.08f, h * 0.6f, w * 0.84f, h * 0.1f, h * 0.05f, shade(body, 0.8f), line, 2);
        c.framedEllipse(w * 0.14f, h * 0.35f, w * 0.12f, h * 0.14f, body, line, 2);
        c.framedEllipse(w * 0.86f, h * 0.35f, w * 0.12f, h * 0.14f, body, line, 2);
        c.framedEllipse(w / 2, h * 0.55f, w * 0.32f, h * 0.24f, body, line, 2);
        c.ellipse(w / 2, h * 0.6f, w * 0.2f, h * 0.13f, belly);
        eye(w * 0.42f, h * 0.33f, h * 0.07f);
        eye(w * 0.58f, h * 0.33f, h * 0.07f);
    } else { // fish, facing right
        c.polygon({{w * 0.28f, h / 2}, {w * 0.04f, h * 0.22f}, {w * 0.1f, h / 2}, {w * 0.04f, h * 0.78f}},
                  body);
        c.framedEllipse(w * 0.55f, h / 2, w * 0.38f, h * 0.32f, body, line, 2);
        c.ellipse(w * 0.58f, h * 0.6f, w * 0.22f, h * 0.13f, belly);
        c.polygon({{w * 0.5f, h * 0.4f}, {w * 0.38f, h * 0.22f}, {w * 0.62f, h * 0.3f}}, shade(body, 0.8f));
        eye(w * 0.75f, h * 0.44f, h * 0.07f);
    }
}

void lookTool(Canvas& c, Style& s) {
    float w = s.w, h = s.h;
    // Three tools by shape: a dryer, a palette with four fixed colours, and for any other value a
    // round case with its filling in c1.
    if (s.shape == "dryer") {
        c.framedEllipse(w * 0.4f, h * 0.35f, w * 0.32f, h * 0.26f, s.c1, dark(s.c1), 3);
        c.rect(w * 0.65f, h * 0.25f, w * 0.3f, h * 0.2f, dark(s.c1));
        c.roundRect(w * 0.28f, h * 0.5f, w * 0.18f, h * 0.45f, 6, s.c1);
    } else if (s.shape == "palette") {
        c.framedEllipse(w / 2, h / 2, w * 0.45f, h * 0.38f, rgba(0xfafafa), dark(s.c1), 3);
        static const uint32_t dots[] = {0x43a047, 0x8e24aa, 0xfdd835, 0xf06292};
        for (int i = 0; i < 4; ++i)
            c.circle(w * (0.25f + 0.17f * float(i)), h * 0.5f, w * 0.07f, rgba(dots[i]));
    } else {
        c.framedEllipse(w / 2, h / 2, w * 0.44f, h * 0.44f, rgba(0xfafafa), dark(s.c1), 4);
        c.circle(w / 2, h / 2, w * 0.3f, s.c1);
    }
}

void lookBrush(Canvas& c, Style& s) {
    c.roundRect(s.w * 0.4f, s.h * 0.35f, s.w * 0.2f, s.h * 0.62f, 6, rgba(0x5d4037));
    c.rect(s.w * 0.36f, s.h * 0.28f, s.w * 0.28f, s.h * 0.1f, rgba(0xb0bec5));
    c.ellipse(s.w / 2, s.h * 0.16f, s.w * 0.3f, s.h * 0.15f, s.c1);
}

void lookLipstick(Canvas& c, Style& s) {
    float w = s.w, h = s.h;
    // Limited by both width and height, so the lipstick stays slim on a wide card. The metal
    // collar and the stick overlap by a hundredth of the height, and no line of background shows
    // between them.
    float bw = std::min(w * 0.6f, h * 0.35f), cx = w / 2;
    c.framedRoundRect(cx - bw / 2, h * 0.5f, bw, h * 0.45f, 5, rgba(0x37474f), rgba(0x212121), 2);
    c.rect(cx - bw * 0.4f, h * 0.35f, bw * 0.8f, h * 0.17f, rgba(0xffd54f));
    c.polygon({{cx - bw * 0.35f, h * 0.36f},
               {cx + bw * 0.35f, h * 0.36f},
               {cx + bw * 0.35f, h * 0.12f},
               {cx - bw * 0.35f, h * 0.2f}},
              s.c1);
}

void lookNecklace(Canvas& c, Style& s) {
    float cx = s.w / 2, cy = s.h * 0.05f, rx = s.w * 0.42f, ry = s.h * 0.75f;
    for (int i = 0; i <= 14; ++i) {
        // The beads follow the lower part of an ellipse from 0.08 to 0.92 of a half turn, left to
        // right because of the minus sign before the cosine. The middle bead, i = 7, has exactly a
        // quarter turn and lies at the lowest point, where the pendant is attached.
        float a = kPi * (0.08f + 0.84f * float(i) / 14);
        c.framedEllipse(cx - std::cos(a) * rx, cy + std::sin(a) * ry, s.m() * 0.07f, s.m() * 0.07f, s.c1,
                        dark(s.c1), 1.5f);
    }
    c.circle(cx, cy + ry + s.m() * 0.08f, s.m() * 0.12f, light(s.c1));
}

void lookSwatch(Canvas& c, Style& s) {
    c.framedEllipse(s.w / 2, s.h / 2, s.w * 0.45f, s.h * 0.45f, s.c1, kWhite, 5);
    c.ellipse(s.w * 0.38f, s.h * 0.35f, s.w * 0.1f, s.h * 0.07f, withAlpha(kWhite, 0.5f));
}

// --- signs, buttons and small things -------------------------------------------------------------

// The price display's marks (`marks "X1,Y1,X2,Y2"`, picture pixels, y down): a basket with a price
// tag over the amount to pay, a hand holding out a note over the amount paid.
void displayMarks(Canvas& c, Style& s) {
    auto at = splitList(s.e.get("marks"));
    // The list needs two complete points; any other count means no marks at all, which is the
    // normal case for a panel that shows no prices.
    if (at.size() != 4) return;
    // A fixed size in pixels, like the positions in the list: the marks do not grow with the
    // panel.
    const float r = 13;
    const float bx = std::stof(at[0]), by = std::stof(at[1]), hx = std::stof(at[2]), hy = std::stof(at[3]);
    // Basket: a weave-coloured trapezoid with a handle and an orange price tag on a string.
    c.ring(bx - 3, by - 2, r * 0.55f, 2.5f, rgba(0xffcc80));
    // The basket is moved 3 pixels to the left of the given point to make room for the tag. It
    // spans from 16 pixels left of the point to 10 right of it, and the tag ends 25 to the right.
    c.polygon({{bx - r - 3, by - 2},
               {bx + r - 3, by - 2},
               {bx + r * 0.7f - 3, by + r},
               {bx - r * 0.7f - 3, by + r}},
              rgba(0xffb74d));
    c.line(bx + r - 3, by - 2, bx + r + 4, by + 3, 1.5f, kWhite);
    c.polygon({{bx + r + 2, by + 1}, {bx + r + 12, by + 1}, {bx + r + 12, by + 11}, {bx + r + 2, by + 11}},
              rgba(0xff7043));
    c.circle(bx + r + 5, by + 4, 1.5f, kWhite);
    // Hand and note: a green note held by a round hand with a thumb.
    c.framedRoundRect(hx - r * 0.2f, hy - r * 0.75f, r * 1.5f, r * 0.9f, 2, rgba(0x81c784), rgba(0x2e7d32),
                      1.5f);
    c.circle(hx + r * 0.55f, hy - r * 0.3f, r * 0.22f, rgba(0x2e7d32));
    c.ellipse(hx - r * 0.45f, hy + r * 0.15f, r * 0.7f, r * 0.5f, rgba(0xffcc80));
    c.ellipse(hx - r * 0.05f, hy - r * 0.25f, r * 0.3f, r * 0.18f, rgba(0xffcc80));
}

void lookPanel(Canvas& c, Style& s) {
    float b = std::max(3.f, s.m() * 0.03f);
    c.framedRoundRect(1, 1, s.w - 2, s.h - 2, s.m() * 0.1f, s.c1, s.c2, b);
    displayMarks(c, s);
    // A header plate appears for a label or for goods. goodsOrLabel then prefers the goods, so a
    // panel that has both shows the goods alone.
    if (!s.label.empty() || s.e.has("goods")) {
        c.framedRoundRect(s.w * 0.25f, b * 2, s.w * 0.5f, s.h * 0.13f, 12, s.c2, shade(s.c2, 1.3f), 3);
        goodsOrLabel(c, s, s.w / 2, b * 2 + s.h * 0.065f, s.w * 0.46f, s.h * 0.1f);
    }
}

void lookButton(Canvas& c, Style& s) {
    c.roundRectGradient(1, 1, s.w - 2, s.h - 2, s.m() * 0.3f, light(s.c1), dark(s.c1));
    c.roundRect(4, 4, s.w - 8, s.h * 0.5f - 4, s.m() * 0.25f, withAlpha(kWhite, 0.25f));
    labelIn(c, s, s.w / 2, s.h / 2, s.w * 0.8f, s.h * 0.6f);
}

void lookRoundButton(Canvas& c, Style& s) {
    // The radius stays 2 pixels inside the shorter side. The layers are a shadow 3 pixels lower, a
    // white disc, and the coloured face 5 pixels smaller, which leaves a white rim of that width.
    float r = s.m() / 2 - 2, cx = s.w / 2, cy = s.h / 2;
    c.circle(cx, cy + 3, r, withAlpha(kBlack, 0.3f));
    c.circle(cx, cy, r, kWhite);
    c.fillSdf(
        0, 0, s.w, s.h, [&](float x, float y) { return sdEllipse(x, y, cx, cy, r - 5, r - 5); },
        [&](float, float y) {
            // Light at the top and dark at the bottom: cy - r gives 0, the centre 0.5 and cy + r
            // gives 1. The face is a little smaller than r, so neither end value is quite reached.
            return mix(light(s.c1), dark(s.c1), std::clamp((y - cy + r) / (2 * r), 0.f, 1.f));
        });
    if (s.e.get("symbol") == "speaker") { // sound effects (the music button carries notes)
        const float u = r * 0.1f;
        c.rect(cx - 5 * u, cy - 2 * u, 3 * u, 4 * u, kWhite);
        c.polygon({{cx - 3 * u, cy - 2 * u},
                   {cx + 1 * u, cy - 5.5f * u},
                   {cx + 1 * u, cy + 5.5f * u},
                   {cx - 3 * u, cy + 2 * u}},
                  kWhite);
        // Two sound waves to the right of the speaker, as arcs around the button's centre with
        // radii of 4.2 and 6.4 units and a width of one unit. On a button with radius 100 the unit
        // is 10 pixels, so the arcs lie at 42 and 64.
        for (int i = 1; i <= 2; ++i)
            c.fillSdf(
                0, 0, s.w, s.h,
                [&, i](float x, float y) {
                    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                    const float ring = std::fabs(d - (2.f + 2.2f * float(i)) * u) - 0.5f * u;
                    // The second term cuts the full ring down to an arc: it keeps what lies right
                    // of the speaker, and the limit moves outwards with the distance from the
                    // middle line, so the ends of the arcs are slanted.
                    return std::max(ring, (cx + 2.2f * u) - x + std::fabs(y - cy) * 0.2f);
                },
                kWhite);
    }
    labelIn(c, s, cx, cy, r * 1.3f, r * 1.1f);
    // The stroke for a switched-off button comes last so that it crosses the symbol and the label.
    if (s.e.get("off") == "yes")
        c.line(cx - r * 0.6f, cy + r * 0.6f, cx + r * 0.6f, cy - r * 0.6f, r * 0.18f, rgba(0xe53935));
}

void lookArrow(Canvas& c, Style& s) {
    std::string dir = s.e.get("dir", "right");
    float w = s.w, h = s.h;
    // The arrow pointing right, in fractions of the picture. The other directions are made from
    // these seven points, so the form has to be changed in one place only.
    std::vector<Pt> p = {{0.05f, 0.35f}, {0.55f, 0.35f}, {0.55f, 0.08f}, {0.97f, 0.5f},
                         {0.55f, 0.92f}, {0.55f, 0.65f}, {0.05f, 0.65f}};
    for (auto& q : p) {
        float x = q.x, y = q.y;
        if (dir == "left") x = 1 - x;
        // Both steps belong to the condition, joined by the comma. The tip (0.97, 0.5) becomes
        // (0.5, 0.97) through the swap, which points down, and (0.5, 0.03) through the flip. Down
        // needs the swap alone, and a direction that is not known leaves the arrow pointing right.
        if (dir == "up") std::swap(x, y), y = 1 - y;
        if (dir == "down") std::swap(x, y);
        q = {x * w, y * h};
    }
    // The outline is the same polygon grown by 2.5 pixels; the coloured arrow painted over it
    // leaves a dark edge of that width.
    c.fillSdf(
        0, 0, w, h, [&](float x, float y) { return sdPolygon(x, y, p) - 2.5f; }, dark(s.c1));
    c.polygon(p, s.c1);
}

// A row of the department's own goods standing on a board at baseY (`goods KIND` of an icon), so that the
// icon reads without its label; unknown kinds get the generic coloured packs.
void themedRow(Canvas& c, Style& s, const std::string& kind, float x0, float x1, float baseY, float maxH) {
    static const uint32_t bright[] = {0xe53935, 0xfb8c00, 0xfdd835, 0x43a047, 0x1e88e5, 0x8e24aa, 0xec407a};
    // Items are 80% as wide as they are high, with a gap of at least 18% of the height, so the
    // number of items follows from the row's length.
    const float iw = maxH * 0.8f, gap = maxH * 0.18f;
    // As many items as fit, and at least one. For a row of 300 with a height of 50 the item is 40
    // and the gap 9 wide, so 309 / 49 gives 6 items.
    const int count = std::max(1, int((x1 - x0 + gap) / (iw + gap)));
    // Spreads the items so that the first touches x0 and the last touches x1: in the same example
    // 260 / 5 = 52 from one to the next. The lower limit of 1 avoids a division by zero for a
    // single item, which then stands at x0.
    const float step = (x1 - x0 - iw) / float(std::max(1, count - 1));
    for (int i = 0; i < count; ++i) {
        const float x = x0 + float(i) * step, cx = x + iw / 2, top = baseY - maxH;
        // The board's height is part of the colour index, so rows on different boards can start
        // with different colours. Steps of 3 in a list of 7 give seven neighbours seven different
        // colours. No random draw is involved, which keeps the row the same for any seed.
        const Rgba col = rgba(bright[size_t(i * 3 + int(baseY)) % 7]);
        if (kind == "snacks") { // small jars of sweets
            c.framedRoundRect(x, top + maxH * 0.18f, iw, maxH * 0.82f, iw * 0.2f, rgba(0xe3f2fd, 0.9f),
                              rgba(0x90a4ae), 2);
            for (int k = 0; k < 4; ++k)
                c.circle(x + iw * (0.3f + 0.4f * float(k % 2)), baseY - maxH * (0.2f + 0.22f * float(k / 2)),
                         iw * 0.15f, rgba(bright[size_t(i + k) % 7]));
            c.roundRect(x + iw * 0.05f, top + maxH * 0.06f, iw * 0.9f, maxH * 0.16f, 4, rgba(0xe53935));
        } else if (kind == "fruit") {
            const uint32_t fruit[] = {0xe53935, 0xff9800, 0x9ccc65, 0x7b1fa2, 0xfdd835};
            const size_t which = size_t(i + int(baseY / 7)) % 5;
            const Rgba fc = rgba(fruit[which]);
            if (which == 3) { // grapes
                // Seven circles make a bunch: three across, three closer together below them, and
                // a single one at the bottom.
                for (int k = 0; k < 6; ++k)
                    c.circle(cx + iw * (float(k % 3) - 1) * 0.22f * (k < 3 ? 1.f : 0.7f),
                             top + maxH * (0.3f + 0.22f * float(k / 3)), iw * 0.14f, fc);
                c.circle(cx, top + maxH * 0.82f, iw * 0.14f, fc);
            } else {
                const float r = std::min(iw, maxH) * 0.42f;
                c.framedEllipse(cx, baseY - r, r, r, fc, dark(fc), 2);
                c.line(cx, baseY - 2 * r + r * 0.1f, cx + r * 0.1f, baseY - 2 * r - r * 0.3f, r * 0.15f,
                       rgba(0x5d4037));
                c.ellipse(cx + r * 0.35f, baseY - 2 * r - r * 0.15f, r * 0.35f, r * 0.16f, rgba(0x1b5e20));
            }
        } else if (kind == "cakes") {
            const uint32_t cakes[] = {0xf48fb1, 0x8d6e63, 0xfff59d, 0x81d4fa};
            const Rgba cc = rgba(cakes[size_t(i) % 4]);
            c.framedRoundRect(x, top + maxH * 0.35f, iw, maxH * 0.65f, 6, cc, dark(cc), 2);
            c.roundRect(x, top + maxH * 0.35f, iw, maxH * 0.18f, 6, rgba(0xfffde7));
            c.circle(cx, top + maxH * 0.28f, iw * 0.12f, rgba(0xd32f2f));
        } else if (kind == "drinks") { // cans and bottles
            if (i % 2) {
                c.framedRoundRect(x + iw * 0.2f, top + maxH * 0.35f, iw * 0.6f, maxH * 0.65f, 5, col,
                                  dark(col), 2);
                c.rect(cx - iw * 0.1f, top, iw * 0.2f, maxH * 0.4f, col);
            } else {
                c.framedRoundRect(x + iw * 0.1f, top + maxH * 0.2f, iw * 0.8f, maxH * 0.8f, 3, col, dark(col),
                                  2);
                c.ellipse(cx, top + maxH * 0.2f, iw * 0.4f, maxH * 0.07f, rgba(0xcfd8dc));
            }
        } else if (kind == "toys") { // balls and blocks
            // Balls and blocks alternate with the item's position, as cans and bottles do, so a
            // row of toys shows both.
            if (i % 2) {
                const float r = std::min(iw, maxH) * 0.45f;
                c.framedEllipse(cx, baseY - r, r, r, col, dark(col), 2);
                c.rect(cx - r, baseY - r - r * 0.15f, 2 * r, r * 0.3f, kWhite);
            } else {
                c.framedRoundRect(x + iw * 0.1f, baseY - iw * 0.8f, iw * 0.8f, iw * 0.8f, 4, col, dark(col),
                                  2);
                c.circle(cx, baseY - iw * 0.4f, iw * 0.16f, light(col));
            }
        } else if (kind == "burgers") {
            // The first four arguments are the corners of the area to fill, not a position and a
            // size. The shape is the upper half of an ellipse cut at 55% of the height, where the
            // salad begins.
            c.fillSdf(
                x, top, x + iw, baseY,
                [&](float px, float py) {
                    return std::max(sdEllipse(px, py, cx, top + maxH * 0.55f, iw * 0.48f, maxH * 0.4f),
                                    py - (top + maxH * 0.55f));
                },
                rgba(0xe0a34a));
            c.rect(x + iw * 0.02f, top + maxH * 0.55f, iw * 0.96f, maxH * 0.1f, rgba(0x7cb342));
            c.roundRect(x, top + maxH * 0.64f, iw, maxH * 0.16f, 5, rgba(0x6d3b1f));
            c.roundRect(x + iw * 0.04f, top + maxH * 0.8f, iw * 0.92f, maxH * 0.2f, 6, rgba(0xe0a34a));
        } else if (kind == "clothes") { // T-shirts
            const float y0 = top + maxH * 0.1f, sh = maxH * 0.9f;
            c.polygon({{x + iw * 0.3f, y0},
                       {x + iw * 0.7f, y0},
                       {x + iw, y0 + sh * 0.3f},
                       {x + iw * 0.82f, y0 + sh * 0.42f},
                       {x + iw * 0.75f, y0 + sh * 0.36f},
                       {x + iw * 0.75f, baseY},
                       {x + iw * 0.25f, baseY},
                       {x + iw * 0.25f, y0 + sh * 0.36f},
                       {x + iw * 0.18f, y0 + sh * 0.42f},
                       {x, y0 + sh * 0.3f}},
                      col);
        } else if (kind == "fish") {
            const uint32_t fish[] = {0xff9800, 0xfdd835, 0xef5350, 0x4fc3f7};
            const Rgba fc = rgba(fish[size_t(i) % 4]);
            const float fy = baseY - maxH * 0.45f;
            c.polygon({{x, fy - maxH * 0.25f}, {x + iw * 0.3f, fy}, {x, fy + maxH * 0.25f}}, dark(fc));
            c.ellipse(x + iw * 0.6f, fy, iw * 0.38f, maxH * 0.28f, fc);
            c.circle(x + iw * 0.8f, fy - maxH * 0.06f, iw * 0.06f, kBlack);
        } else if (kind == "makeup") { // lipsticks, in shades that show on a pink stand
            const uint32_t shades[] = {0xff8a65, 0xffcdd2, 0x8e24aa, 0xfff59d};
            c.roundRect(x + iw * 0.25f, top + maxH * 0.5f, iw * 0.5f, maxH * 0.5f, 3, rgba(0x37474f));
            c.polygon({{x + iw * 0.3f, top + maxH * 0.5f},
                       {x + iw * 0.7f, top + maxH * 0.5f},
                       {x + iw * 0.7f, top + maxH * 0.18f},
                       {x + iw * 0.3f, top + maxH * 0.05f}},
                      rgba(shades[size_t(i + int(baseY)) % 4]));
        } else {
            // goodsRow fills the whole length by itself, so the function returns at the first
            // item; otherwise the row would be drawn over itself once for each item. This branch
            // is the one that uses the random generator.
            goodsRow(c, s, x0, x1, baseY, maxH);
            return;
        }
    }
}

void lookIcon(Canvas& c, Style& s) {
    float w = s.w, h = s.h;
    // The lit frame is the same icon with a glowing rim on top, so swapping the two does not jump.
    float inset = 2;
    c.framedRoundRect(inset, inset, w - 2 * inset, h - 2 * inset, s.m() * 0.12f, s.c1, dark(s.c1), 6);
    c.framedRoundRect(w * 0.1f, h * 0.08f, w * 0.8f, h * 0.3f, 14, kWhite, dark(s.c1), 4);
    // The goods stand on both boards and, without a label, also on the plate. Without a goods key,
    // or with an unknown kind, the rows are random blocks, and a plain and a lit icon then match
    // when they share a seed.
    const std::string goods = s.e.get("goods");
    if (s.label.empty()) // the plate shows the goods larger instead of a name
        themedRow(c, s, goods, w * 0.16f, w * 0.84f, h * 0.34f, h * 0.2f);
    else
        drawLabel(c, s.label, w / 2, h * 0.23f, w * 0.74f, h * 0.22f, dark(s.c1), false);
    c.rect(w * 0.1f, h * 0.62f, w * 0.8f, 8, dark(s.c1));
    // Goods on the middle board reach up to 44% of the height and those on the lower one to 70%,
    // so they stay below the plate, which ends at 38%, and below the board above.
    themedRow(c, s, goods, w * 0.12f, w * 0.88f, h * 0.62f, h * 0.18f);
    c.rect(w * 0.1f, h * 0.86f, w * 0.8f, 8, dark(s.c1));
    themedRow(c, s, goods, w * 0.12f, w * 0.88f, h * 0.86f, h * 0.16f);
    glowAround(c, s);
}

void lookSign(Canvas& c, Style& s) {
    c.framedRoundRect(1, 1, s.w - 2, s.h - 2, s.m() * 0.25f, s.c1, dark(s.c1), std::max(3.f, s.m() * 0.05f));
    goodsOrLabel(c, s, s.w / 2, s.h / 2, s.w * 0.86f, s.h * 0.62f);
}

// A rug seen from the front: a border stripe, a simple pattern and fringes at both ends.
void lookRug(Canvas& c, Style& s) {
    const float fringe = s.w * 0.04f;
    // The fringes are drawn before the rug and run 2 pixels under its edge, so there is no gap
    // between the threads and the cloth.
    for (float y = s.h * 0.12f; y < s.h * 0.88f; y += 6) {
        c.line(1, y, fringe + 2, y, 2, light(s.c1));
        c.line(s.w - fringe - 2, y, s.w - 1, y, 2, light(s.c1));
    }
    c.framedRoundRect(fringe, s.h * 0.05f, s.w - 2 * fringe, s.h * 0.9f, s.m() * 0.08f, s.c1, dark(s.c1), 3);
    c.framedRoundRect(fringe + s.m() * 0.12f, s.h * 0.05f + s.m() * 0.12f, s.w - 2 * fringe - s.m() * 0.24f,
                      s.h * 0.9f - s.m() * 0.24f, s.m() * 0.05f, shade(s.c1, 0.85f), light(s.c1), 4);
    // Five diamonds in a row, centred between 20% and 80% of the width. Their size depends on the
    // shorter side, so on a long rug they stand apart and on a short one they move together.
    for (int i = 0; i < 5; ++i) {
        float cx = s.w * (0.2f + 0.15f * float(i)), cy = s.h / 2, r = s.m() * 0.14f;
        c.polygon({{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}}, light(s.c1));
    }
}

void lookPlain(Canvas& c, Style& s) {
    c.framedRoundRect(1, 1, s.w - 2, s.h - 2, s.m() * 0.2f, s.c1, dark(s.c1), std::max(2.f, s.m() * 0.06f));
    labelIn(c, s, s.w / 2, s.h / 2, s.w * 0.85f, s.h * 0.6f);
}

void lookThumb(Canvas& c, Style& s) {
    c.framedRoundRect(2, 2, s.w - 4, s.h - 4, 12, kWhite, s.c1, 4);
    c.circle(s.w / 2, s.h * 0.4f, s.m() * 0.25f, s.c1);
    // Like the icon, the card is white, so the name is written in a dark shade of c1 and not in
    // the label colour.
    drawLabel(c, s.label, s.w / 2, s.h * 0.82f, s.w * 0.85f, s.h * 0.22f, dark(s.c1), false);
}

void lookMoney(Canvas& c, Style& s) {
    c.framedRoundRect(1, 1, s.w - 2, s.h - 2, 6, s.c1, dark(s.c1), 3);
    c.ring(s.w / 2, s.h / 2, s.h * 0.32f, 3, dark(s.c1));
    // The value appears twice, small in the upper left corner and large inside the ring, both in
    // the note's dark tone.
    drawLabel(c, s.label, s.w * 0.18f, s.h * 0.3f, s.w * 0.25f, s.h * 0.3f, dark(s.c1), false);
    drawLabel(c, s.label, s.w / 2, s.h / 2, s.w * 0.3f, s.h * 0.5f, dark(s.c1), false);
}

void lookDigit(Canvas& c, Style& s) {
    // The digit itself is drawn in c1, so the color key sets the colour of the text here and
    // labelcolor has no effect.
    drawLabel(c, s.label, s.w / 2, s.h / 2, s.w, s.h * 0.9f, s.c1, false);
}

void lookTick(Canvas& c, Style& s) {
    c.circle(s.w / 2, s.h / 2, s.m() * 0.48f, kWhite);
    c.circle(s.w / 2, s.h / 2, s.m() * 0.42f, s.c1);
    // The strokes are measured from the upper left corner in units of the shorter side, while the
    // discs are centred in the picture. The two agree on a square picture, which is the form this
    // look is meant for.
    float k = s.m();
    c.line(k * 0.28f, k * 0.52f, k * 0.44f, k * 0.68f, k * 0.12f, kWhite);
    c.line(k * 0.44f, k * 0.68f, k * 0.74f, k * 0.34f, k * 0.12f, kWhite);
}

void lookCross(Canvas& c, Style& s) {
    c.circle(s.w / 2, s.h / 2, s.m() * 0.48f, kWhite);
    c.circle(s.w / 2, s.h / 2, s.m() * 0.42f, s.c1);
    // As with the tick, the strokes start from the upper left corner, so the picture has to be
    // square for the cross to sit in the middle of its disc.
    float k = s.m();
    c.line(k * 0.32f, k * 0.32f, k * 0.68f, k * 0.68f, k * 0.12f, kWhite);
    c.line(k * 0.68f, k * 0.32f, k * 0.32f, k * 0.68f, k * 0.12f, kWhite);
}

// A padlock. The shackle is a full ring centred on the upper edge of the body, which covers its
// lower half; for the open lock the ring is raised by 16% of the height while the body stays where
// it is.
void lookLock(Canvas& c, Style& s, bool open) {
    float w = s.w, h = s.h, bodyTop = h * 0.45f;
    float lift = open ? h * 0.16f : 0;
    c.ring(w / 2, bodyTop - lift, w * 0.26f, w * 0.1f, dark(s.c1));
    if (open) c.rect(w * 0.62f, bodyTop - lift, w * 0.2f, lift + 4, {0, 0, 0, 0});
    c.framedRoundRect(w * 0.12f, bodyTop, w * 0.76f, h * 0.52f, 10, rgba(0xffc107), rgba(0xb28704), 4);
    c.circle(w / 2, bodyTop + h * 0.22f, w * 0.07f, rgba(0x5d4037));
    c.rect(w / 2 - 3, bodyTop + h * 0.24f, 6, h * 0.14f, rgba(0x5d4037));
}

void lookCoin(Canvas& c, Style& s) {
    float r = s.m() * 0.46f;
    c.circle(s.w / 2, s.h / 2, r, dark(s.c1));
    c.circle(s.w / 2, s.h / 2, r * 0.85f, s.c1);
    c.ring(s.w / 2, s.h / 2, r * 0.7f, 3, dark(s.c1));
    labelIn(c, s, s.w / 2, s.h / 2, r, r);
}

void lookCoinPanel(Canvas& c, Style& s) {
    c.framedRoundRect(1, 1, s.w - 2, s.h - 2, s.h * 0.4f, s.c1, dark(s.c1), 4);
    // The coin is sized and placed by the height alone, so it stays round at the left end however
    // long the panel is. The rest of the panel is left empty, and the label is not drawn.
    float r = s.h * 0.36f;
    c.circle(s.h * 0.5f, s.h / 2, r, dark(s.c2));
    c.circle(s.h * 0.5f, s.h / 2, r * 0.82f, s.c2);
    drawLabel(c, "★", s.h * 0.5f, s.h / 2, r, r, dark(s.c2), false);
}

void lookCloud(Canvas& c, Style& s) {
    float w = s.w, h = s.h;
    c.ellipse(w * 0.5f, h * 0.65f, w * 0.45f, h * 0.3f, s.c1);
    c.circle(w * 0.35f, h * 0.5f, h * 0.3f, s.c1);
    c.circle(w * 0.6f, h * 0.4f, h * 0.36f, s.c1);
}

void lookTree(Canvas& c, Style& s) {
    float w = s.w, h = s.h;
    c.roundRect(w * 0.42f, h * 0.55f, w * 0.16f, h * 0.45f, 6, rgba(0x795548));
    // Five overlapping circles form the crown, from 85% of the base brightness on the left to 113%
    // on the right, which makes it look lit from that side.
    for (int i = 0; i < 5; ++i)
        c.circle(w * (0.3f + 0.1f * float(i)), h * (0.3f + 0.08f * float(i % 2)), w * 0.28f,
                 shade(s.c1, 0.85f + 0.07f * float(i)));
}

void lookFlower(Canvas& c, Style& s) {
    float w = s.w, h = s.h, cx = w / 2, cy = h * 0.3f, r = w * 0.18f;
    c.line(cx, cy, cx, h, 5, rgba(0x43a047));
    c.ellipse(cx + w * 0.15f, h * 0.7f, w * 0.15f, h * 0.05f, rgba(0x66bb6a));
    for (int i = 0; i < 6; ++i) {
        // Six petals, one every 60 degrees. Their circles overlap, and the yellow centre drawn
        // last hides where they meet.
        float a = float(i) * kPi / 3;
        c.circle(cx + std::cos(a) * r, cy + std::sin(a) * r, r * 0.75f, s.c1);
    }
    c.circle(cx, cy, r * 0.7f, rgba(0xffeb3b));
}

void lookHouse(Canvas& c, Style& s) {
    float w = s.w, h = s.h;
    c.framedRoundRect(w * 0.12f, h * 0.42f, w * 0.76f, h * 0.56f, 4, s.c1, dark(s.c1), 4);
    c.polygon({{w * 0.04f, h * 0.45f}, {w * 0.5f, h * 0.04f}, {w * 0.96f, h * 0.45f}}, s.c2);
    c.framedRoundRect(w * 0.43f, h * 0.66f, w * 0.14f, h * 0.32f, 4, rgba(0x8d6e63), rgba(0x5d4037), 3);
    for (int i = 0; i < 2; ++i)
        c.framedRoundRect(w * (0.2f + 0.42f * float(i)), h * 0.55f, w * 0.16f, h * 0.16f, 3, rgba(0xbbdefb),
                          kWhite, 4);
}

void lookFence(Canvas& c, Style& s) {
    c.rect(0, s.h * 0.35f, s.w, s.h * 0.1f, shade(s.c1, 0.85f));
    c.rect(0, s.h * 0.7f, s.w, s.h * 0.1f, shade(s.c1, 0.85f));
    float pw = std::max(10.f, s.h * 0.18f);
    // A post is drawn just where its full width fits, so none is cut off at the right edge. With a
    // height of 100 the posts are 18 wide and begin every 32.4 pixels.
    for (float x = 4; x < s.w - pw; x += pw * 1.8f)
        c.polygon({{x, s.h * 0.15f}, {x + pw / 2, 0}, {x + pw, s.h * 0.15f}, {x + pw, s.h}, {x, s.h}}, s.c1);
}

void lookShadow(Canvas& c, Style& s) {
    c.fillSdf(
        0, 0, s.w, s.h,
        [&](float x, float y) { return sdEllipse(x, y, s.w / 2, s.h / 2, s.w / 2 - 1, s.h / 2 - 1); },
        [&](float x, float y) {
            float dx = (x - s.w / 2) / (s.w / 2), dy = (y - s.h / 2) / (s.h / 2);
            // 1 in the centre and 0 at the rim of the ellipse, measured in half widths and half
            // heights so that the fade follows a flat shadow too. The square root keeps the middle
            // dark for longer: halfway out the strength is still 0.71. The clamp prevents the root
            // of a negative number.
            float k = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            return withAlpha(s.c1, s.c1.a * std::sqrt(k));
        });
}

void lookVeil(Canvas& c, Style& s) {
    c.fill(s.c1);
}

void lookGlass(Canvas& c, Style& s) {
    c.framedRoundRect(0, 0, s.w, s.h, 10, withAlpha(s.c1, 0.12f), withAlpha(rgba(0x90a4ae), 0.9f), 6);
    for (int i = 0; i < 2; ++i)
        c.line(s.w * (0.15f + 0.1f * float(i)), s.h * 0.8f, s.w * (0.35f + 0.1f * float(i)), s.h * 0.15f, 8,
               withAlpha(kWhite, 0.35f));
}

void lookWindow(Canvas& c, Style& s) {
    c.framedRoundRect(0, 0, s.w, s.h, 6, rgba(0xbfe7ff), s.c1, 8);
}

void lookMachine(Canvas& c, Style& s) {
    c.framedRoundRect(2, 2, s.w - 4, s.h - 4, s.m() * 0.08f, s.c1, dark(s.c1), 5);
    c.framedRoundRect(s.w * 0.12f, s.h * 0.1f, s.w * 0.76f, s.h * 0.35f, 6, rgba(0x263238), dark(s.c1), 3);
    // The lamp and the rim around the machine show the same state, so a running machine needs glow
    // and nothing else.
    c.circle(s.w * 0.8f, s.h * 0.7f, s.m() * 0.07f, s.glow ? rgba(0xffeb3b) : rgba(0x616161));
    for (int i = 0; i < 3; ++i)
        c.rect(s.w * 0.15f, s.h * (0.58f + 0.1f * float(i)), s.w * 0.45f, 5, dark(s.c1));
    if (s.glow) glowAround(c, s);
    labelIn(c, s, s.w / 2, s.h * 0.27f, s.w * 0.7f, s.h * 0.25f);
}

void lookShelf(Canvas& c, Style& s) {
    c.framedRoundRect(0, 0, s.w, s.h, 6, shade(s.c1, 1.2f), dark(s.c1), 6);
    // `boards "Y1,Y2"`: the top faces of the boards, in pixels from the top (goods stand on them).
    auto rows = splitList(s.e.get("boards"));
    if (!rows.empty()) {
        const float thick = std::max(10.f, s.h * 0.035f);
        for (const auto& r : rows) {
            // std::strtof reads text that is not a number as 0, so such an item puts a board at
            // the very top of the shelf.
            float y = std::strtof(r.c_str(), nullptr);
            c.rect(4, y, s.w - 8, thick, dark(s.c1));
            c.rect(4, y + thick, s.w - 8, thick * 0.5f, withAlpha(kBlack, 0.15f));
        }
        return;
    }
    // Without given positions a high picture gets three boards at 25%, 50% and 75%. A picture up
    // to 200 pixels high gets one, moved from the middle down to 80%, so that goods have room
    // above it.
    int boards = s.h > 200 ? 3 : 1;
    for (int i = 1; i <= boards; ++i)
        c.rect(4, s.h * float(i) / float(boards + 1) + (boards == 1 ? s.h * 0.3f : 0), s.w - 8,
               std::max(6.f, s.h * 0.04f), dark(s.c1));
}

void lookTable(Canvas& c, Style& s) {
    // `front closed`: a shop counter, closed down to `frontto` (a fraction of the height, default 1);
    // right of `closedfrom` (a fraction of the width) it reaches the bottom edge.
    if (s.e.get("front") == "closed") {
        // The lower end of the closed front. The default of 1 reaches the bottom edge, and the
        // clamp keeps the front from ending above 35% of the height, so it always shows below the
        // tabletop, which takes the upper 30%.
        float bottom = s.h * std::clamp(std::strtof(s.e.get("frontto", "1").c_str(), nullptr), 0.35f, 1.f);
        // The part that reaches the floor is drawn first, and the shorter front with its panels
        // then covers its upper section, so both appear as one counter.
        if (s.e.has("closedfrom")) {
            float x = s.w * std::clamp(std::strtof(s.e.get("closedfrom").c_str(), nullptr), 0.f, 1.f);
            c.framedRoundRect(x, s.h * 0.2f, s.w * 0.98f - x, s.h * 0.8f, 6, shade(s.c1, 0.85f), dark(s.c1),
                              4);
        }
        c.framedRoundRect(s.w * 0.02f, s.h * 0.2f, s.w * 0.96f, bottom - s.h * 0.2f, 6, shade(s.c1, 0.85f),
                          dark(s.c1), 4);
        // Four panels, the last ending at 0.05 + 3 * 0.235 + 0.2 = 95.5% of the width. They end 6%
        // of the height above the front's lower edge and so follow frontto.
        for (int i = 0; i < 4; ++i) {
            float x = s.w * (0.05f + 0.235f * float(i));
            c.framedRoundRect(x, s.h * 0.36f, s.w * 0.2f, bottom - s.h * 0.42f, 6, shade(s.c1, 0.95f),
                              dark(s.c1), 3);
        }
        // The tabletop comes last because the front begins at 20% of the height, behind it; drawn
        // earlier, it would be crossed by the front's outline.
        c.framedRoundRect(0, 0, s.w, s.h * 0.3f, 8, s.c1, dark(s.c1), 4);
        return;
    }
    c.framedRoundRect(0, 0, s.w, s.h * 0.3f, 8, s.c1, dark(s.c1), 4);
    c.rect(s.w * 0.06f, s.h * 0.3f, s.w * 0.06f, s.h * 0.7f, dark(s.c1));
    c.rect(s.w * 0.88f, s.h * 0.3f, s.w * 0.06f, s.h * 0.7f, dark(s.c1));
    // The rail under the tabletop goes over the legs and ties them together; the space below it
    // stays open.
    c.rect(s.w * 0.03f, s.h * 0.3f, s.w * 0.94f, s.h * 0.25f, shade(s.c1, 0.8f));
}

void lookLamp(Canvas& c, Style& s) {
    c.rect(s.w * 0.47f, 0, s.w * 0.06f, s.h * 0.4f, rgba(0x424242));
    c.polygon({{s.w * 0.2f, s.h * 0.4f},
               {s.w * 0.8f, s.h * 0.4f},
               {s.w * 0.98f, s.h * 0.7f},
               {s.w * 0.02f, s.h * 0.7f}},
              s.c1);
    c.ellipse(s.w / 2, s.h * 0.82f, s.w * 0.35f, s.h * 0.15f, withAlpha(rgba(0xfff9c4), 0.7f));
}

void lookPipe(Canvas& c, Style& s) {
    c.line(s.w * 0.3f, s.h, s.w * 0.3f, s.h * 0.25f, s.w * 0.22f, s.c1);
    c.line(s.w * 0.3f, s.h * 0.25f, s.w * 0.75f, s.h * 0.5f, s.w * 0.2f, s.c1);
    c.circle(s.w * 0.75f, s.h * 0.5f, s.w * 0.15f, dark(s.c1));
}

void lookPlant(Canvas& c, Style& s) {
    // The entry's first number picks the plant: 0 water weed, 1 stones, 2 a coral fan, and higher
    // numbers start again, so 4 gives stones. Without a number it is weed.
    int kind = s.number(0, 0) % 3;
    float w = s.w, h = s.h;
    if (kind == 0) {
        for (int i = 0; i < 4; ++i) {
            float x = w * (0.2f + 0.2f * float(i));
            // A strand is built from the bottom edge upwards out of leaves that swing up to 6
            // pixels to either side. Every second strand is shorter and stops at 25% of the height
            // instead of 15%.
            for (float y = h; y > h * (0.15f + 0.1f * float(i % 2)); y -= h * 0.1f)
                c.ellipse(x + std::sin(y * 0.08f) * 6, y, w * 0.07f, h * 0.07f,
                          shade(s.c1, 0.9f + 0.08f * float(i)));
        }
    } else if (kind == 1) {
        c.framedEllipse(w / 2, h * 0.78f, w * 0.45f, h * 0.22f, rgba(0x90a4ae), rgba(0x607d8b), 3);
        c.framedEllipse(w * 0.35f, h * 0.7f, w * 0.22f, h * 0.15f, rgba(0xb0bec5), rgba(0x607d8b), 3);
    } else {
        c.fillSdf(
            0, 0, w, h,
            [&](float x, float y) {
                return std::max(sdEllipse(x, y, w / 2, h * 0.95f, w * 0.4f, h * 0.5f), y - h * 0.95f);
            },
            rgba(0xff8a65));
        for (int i = -2; i <= 2; ++i)
            c.line(w / 2, h * 0.95f, w / 2 + float(i) * w * 0.15f, h * 0.5f, 3, rgba(0xd84315));
    }
}

void lookBubble(Canvas& c, Style& s) {
    c.ring(s.w / 2, s.h / 2, s.m() * 0.4f, std::max(2.f, s.m() * 0.08f), s.c1);
    c.circle(s.w * 0.38f, s.h * 0.38f, s.m() * 0.1f, withAlpha(kWhite, 0.8f));
}

void lookInk(Canvas& c, Style& s) {
    // Seven blobs on top of one another, slightly transparent so that the overlaps are darker. On
    // a square picture the farthest centre plus the largest radius is 0.7 + 0.3 = 1, so the ink
    // stays within the edges.
    for (int i = 0; i < 7; ++i)
        c.circle(s.w * s.rng.uniform(0.3f, 0.7f), s.h * s.rng.uniform(0.3f, 0.7f),
                 s.m() * s.rng.uniform(0.15f, 0.3f), withAlpha(s.c1, 0.85f));
}

void lookRail(Canvas& c, Style& s) {
    c.rect(0, s.h * 0.15f, s.w, s.h * 0.7f, s.c1);
    for (float x = 10; x < s.w; x += 40)
        c.rect(x, s.h * 0.2f, 16, s.h * 0.6f, shade(s.c1, 1.4f));
}

void lookFlare(Canvas& c, Style& s) {
    float cx = s.w / 2, cy = s.h / 2, r = s.m() / 2;
    for (int i = 0; i < 12; ++i) {
        // Twelve rays start 30 degrees apart and each is about 13 degrees wide, so the gaps are a
        // little wider than the rays.
        float a0 = float(i) * kPi / 6, a1 = a0 + kPi / 14;
        c.polygon({{cx, cy},
                   {cx + std::cos(a0) * r, cy + std::sin(a0) * r},
                   {cx + std::cos(a1) * r, cy + std::sin(a1) * r}},
                  withAlpha(s.c1, 0.55f));
    }
    c.circle(cx, cy, r * 0.3f, withAlpha(kWhite, 0.7f));
}

void lookSpinner(Canvas& c, Style& s) {
    float cx = s.w / 2, cy = s.h / 2, r = s.m() * 0.4f;
    for (int i = 0; i < 12; ++i) {
        // The dots go round clockwise because y runs down, and their strength rises evenly from
        // 0.25 on the first to 1 on the last, like a tail behind a moving dot.
        float a = float(i) * kPi / 6;
        c.circle(cx + std::cos(a) * r, cy + std::sin(a) * r, s.m() * 0.05f,
                 withAlpha(s.c1, 0.25f + 0.75f * float(i) / 11));
    }
    labelIn(c, s, cx, cy, r * 1.3f, r * 0.5f);
}

void lookPanda(Canvas& c, Style& s) {
    float w = s.w, h = s.h;
    Rgba fur = s.c1, black = s.c2;
    // The order builds the face and body: the light belly over the dark body, the head over the
    // ears, then the eye patches with the small white eyes on top.
    c.ellipse(w / 2, h * 0.7f, w * 0.38f, h * 0.28f, black);
    c.ellipse(w / 2, h * 0.72f, w * 0.26f, h * 0.2f, fur);
    c.circle(w * 0.25f, h * 0.12f, w * 0.1f, black);
    c.circle(w * 0.75f, h * 0.12f, w * 0.1f, black);
    c.ellipse(w / 2, h * 0.3f, w * 0.34f, h * 0.22f, fur);
    c.ellipse(w * 0.38f, h * 0.28f, w * 0.08f, h * 0.06f, black);
    c.ellipse(w * 0.62f, h * 0.28f, w * 0.08f, h * 0.06f, black);
    c.circle(w * 0.4f, h * 0.28f, w * 0.025f, kWhite);
    c.circle(w * 0.6f, h * 0.28f, w * 0.025f, kWhite);
    c.ellipse(w / 2, h * 0.37f, w * 0.05f, h * 0.03f, black);
}

void lookNet(Canvas& c, Style& s) {
    float cx = s.w * 0.45f, cy = s.h * 0.35f, r = s.m() * 0.3f;
    // The bag swings from 20% of the radius to the left in the first frame to 20% to the right in
    // the last, while the hoop and handle keep their place in all frames. An entry without a
    // family has t at 0 and so shows the bag at the left.
    float sway = (s.t - 0.5f) * r * 0.4f;
    c.fillSdf(
        0, 0, s.w, s.h,
        [&](float x, float y) { return sdEllipse(x, y, cx + sway, cy + r * 0.6f, r * 0.8f, r * 0.9f); },
        withAlpha(kWhite, 0.35f));
    for (int i = -3; i <= 3; ++i)
        c.line(cx + float(i) * r * 0.28f, cy, cx + sway + float(i) * r * 0.15f, cy + r * 1.4f, 1.5f,
               withAlpha(kWhite, 0.8f));
    c.ring(cx, cy, r, 6, s.c1);
    c.line(cx + r * 0.7f, cy + r * 0.7f, s.w * 0.98f, s.h * 0.98f, 10, s.c1);
}

// --- frame families -------------------------------------------------------------------------------

void lookDoor(Canvas& c, Style& s) {
    c.framedRoundRect(0, 0, s.w, s.h, 6, withAlpha(s.c1, 0.85f), rgba(0x546e7a), 8);
    c.line(s.w * 0.25f, s.h * 0.75f, s.w * 0.55f, s.h * 0.2f, 10, withAlpha(kWhite, 0.45f));
    c.rect(s.w * 0.45f, s.h * 0.48f, s.w * 0.1f, s.h * 0.06f, rgba(0x37474f));
}

void lookDoorFrames(Canvas& c, Style& s) {
    // Two glass panels that slide apart: frame 0 closed, the last frame fully open.
    float frameW = s.w * 0.05f;
    c.rect(0, 0, s.w, s.h, s.c2);
    c.rect(frameW, frameW, s.w - 2 * frameW, s.h - frameW, rgba(0x263238));
    // At most 92% of the way, so a strip of glass stays visible when the door is open. With a
    // width of 400 the frame is 20 and the panel 180 wide, and the panels move by up to 165.6,
    // which leaves 14.4 pixels of each.
    float open = s.t * (s.w / 2 - frameW) * 0.92f;
    float panelW = (s.w - 2 * frameW) / 2;
    for (int side = 0; side < 2; ++side) {
        float x = side == 0 ? frameW - open : s.w / 2 + open;
        // A panel slides behind the frame, so what is drawn is cut to the space between the
        // frame's posts. A panel that is hidden completely has no width left and is skipped.
        float px0 = std::max(x, frameW), px1 = std::min(x + panelW, s.w - frameW);
        if (px1 <= px0) continue;
        c.rect(px0, frameW, px1 - px0, s.h - frameW, withAlpha(s.c1, 0.9f));
        c.rect(px0, frameW, px1 - px0, 6, rgba(0x546e7a));
        float hx = side == 0 ? x + panelW - 14 : x + 8;
        // The handle moves with the panel's inner edge and is drawn only while it is wholly inside
        // the visible part, so it never lies on the frame.
        if (hx >= px0 && hx + 6 <= px1) c.rect(hx, s.h * 0.45f, 6, s.h * 0.12f, rgba(0x37474f));
    }
    c.rect(0, 0, s.w, frameW, s.c2);
}

void lookTearFrames(Canvas& c, Style& s) {
    // Frames 1..7 tear the bill off from one side to the other, 8 is the whole bill, 9 the lit bill.
    int n = s.number(0, 8);
    float w = s.w, h = s.h;
    // A lit bill has cream paper in place of c1 and gets a yellow wash over the finished picture
    // further down, so its lines glow as well.
    Rgba paper = n == 9 ? rgba(0xfffde7) : s.c1;
    c.rect(w * 0.05f, h * 0.05f, w * 0.9f, h * 0.9f, paper);
    for (float x = w * 0.05f; x < w * 0.95f; x += 12)
        c.polygon({{x, h * 0.95f}, {x + 6, h}, {x + 12, h * 0.95f}}, paper);
    for (int i = 0; i < 6; ++i)
        c.rect(w * 0.15f, h * (0.3f + 0.09f * float(i)), w * (i % 2 ? 0.5f : 0.7f), 4, rgba(0xbdbdbd));
    c.rect(w * 0.15f, h * 0.12f, w * 0.7f, h * 0.08f, rgba(0x90a4ae));
    if (n >= 1 && n <= 7) {
        // The tear advances by an eighth of the bill's width per frame: frame 4 reaches the
        // middle, 0.05 + 0.9 * 4 / 8 = 50% of the picture, and frame 7 about 84%. The whole bill
        // and the lit one have no tear.
        float tear = w * 0.05f + w * 0.9f * float(n) / 8;
        for (float x = w * 0.05f; x < tear; x += 10)
            c.polygon({{x, h * 0.2f}, {x + 5, h * 0.26f}, {x + 10, h * 0.2f}}, rgba(0xe0e0e0));
        c.line(w * 0.05f, h * 0.23f, tear, h * 0.23f, 3, rgba(0x9e9e9e));
    }
    if (n == 9)
        c.fillSdf(
            0, 0, w, h,
            [&](float x, float y) { return sdRoundRect(x, y, w / 2, h / 2, w * 0.47f, h * 0.47f, 6); },
            withAlpha(rgba(0xfff176), 0.25f));
}

void lookSmokeFrames(Canvas& c, Style& s) {
    // The cloud grows from 30% to full size over the family. It keeps its strength for the first
    // 60% and then fades to about 11%, since 0.4 / 0.45 is less than 1, so the last frame is faint
    // but not empty.
    float grow = 0.3f + 0.7f * s.t, fade = s.t < 0.6f ? 1.f : 1.f - (s.t - 0.6f) / 0.45f;
    // A generator of its own with a fixed seed gives each puff the same relative size in every
    // frame. The style's generator may be seeded by the picture's name, which could make the puffs
    // jump from frame to frame.
    Rng rng(77);
    for (int i = 0; i < 9; ++i) {
        float a = float(i) * 2 * kPi / 9;
        float r = s.m() * 0.3f * grow;
        c.circle(s.w / 2 + std::cos(a) * r, s.h / 2 + std::sin(a) * r,
                 s.m() * rng.uniform(0.12f, 0.2f) * grow, withAlpha(s.c1, 0.85f * fade));
    }
    c.circle(s.w / 2, s.h / 2, s.m() * 0.25f * grow, withAlpha(s.c1, 0.9f * fade));
}

void lookCreamFrames(Canvas& c, Style& s) {
    // The blob loses up to half its height while it gets wider, from 40% to 48% of the width on
    // either side, and the three drips below it grow with t from a thin trace, so the cream looks
    // as if it is being pressed down.
    float squash = 1 - 0.5f * s.t;
    c.ellipse(s.w / 2, s.h * 0.6f, s.w * (0.4f + 0.08f * s.t), s.h * 0.35f * squash, s.c1);
    for (int i = 0; i < 3; ++i)
        c.ellipse(s.w * (0.3f + 0.2f * float(i)), s.h * (0.75f + 0.1f * s.t), s.w * 0.06f,
                  s.h * 0.2f * s.t + 2, s.c1);
}

void lookIris(Canvas& c, Style& s) {
    // Black everywhere except a small clear circle at the centre. Scaled by 17 around the centre, the hole
    // (radius 44) covers the whole 1024x768 view; at scale 1 only a small peephole is left.
    c.fill(rgba(0x000000));
    // Has to follow the fill, since it takes the black away again. Scaled by 17 the radius is 44 *
    // 17 = 748, more than the 640 pixels from the centre of the view to its corner, so no black
    // remains in sight.
    c.eraseCircle(s.w / 2, s.h / 2, 44);
}

// --- language pictures ----------------------------------------------------------------------------

int languageIdFor(const Style& s, bool button) {
    // Without a number the result is 13, English, on both paths: as a button position 13 lies
    // outside the table and falls back to the same id. A button's number is its place in the
    // pop-up, so 1 gives kButtonLanguage[1] = 19, French. For other pictures the number is the id
    // itself and need not belong to a known language, so callers test the lookup.
    int n = s.number(0, 13);
    if (button) return (n >= 0 && n < int(kButtonLanguage.size())) ? kButtonLanguage[size_t(n)] : 13;
    return n;
}

void lookTitle(Canvas& c, Style& s) {
    const Language* lang = languageById(languageIdFor(s, false));
    // An id that is not in the table falls back to English. That entry exists, so lang can be used
    // from here on without a further test.
    if (!lang) lang = languageById(13);
    // English has a single line in the middle. The other languages have their own word higher up
    // and smaller, to make room for the second line in Latin letters.
    bool english = lang->id == 13;
    c.framedRoundRect(4, 4, s.w - 8, s.h - 8, s.h * 0.3f, s.c2, s.c1, 8);
    if (english) {
        drawLabel(c, lang->supermarket, s.w / 2, s.h / 2, s.w * 0.85f, s.h * 0.5f, s.c1);
    } else {
        drawLabel(c, lang->supermarket, s.w / 2, s.h * 0.4f, s.w * 0.85f, s.h * 0.4f, s.c1);
        drawLabel(c, "Cartwhistle", s.w / 2, s.h * 0.75f, s.w * 0.6f, s.h * 0.2f, dark(s.c1), false);
    }
}

void lookLangButton(Canvas& c, Style& s) {
    const Language* lang = languageById(languageIdFor(s, true));
    if (!lang) lang = languageById(13);
    c.framedRoundRect(3, 3, s.w - 6, s.h - 6, s.h * 0.25f, s.c1, s.c2, 6);
    // The name is written in its own script and comes from the language table, not from the
    // entry's label.
    drawLabel(c, lang->nativeName, s.w / 2, s.h * 0.45f, s.w * 0.8f, s.h * 0.45f, s.c2, false);
    std::string code = lang->code;
    // The codes are plain ASCII, so each character can be changed by itself. The cast is needed
    // because std::toupper is undefined for negative values, which a char may have.
    for (auto& ch : code)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    drawLabel(c, code, s.w / 2, s.h * 0.8f, s.w * 0.3f, s.h * 0.16f, dark(s.c2), false);
}

using LookFn = void (*)(Canvas&, Style&);

// Connects the names used by the look key with their functions. A new look needs a function above
// and a line here, and a renamed key makes entries that still use the old name fail in
// drawPicture. The table is built on the first call and then kept. Variants that need an extra
// argument, such as the two locks, are lambdas without captures, since just those convert to a
// plain function pointer.
const std::map<std::string, LookFn>& lookTable() {
    static const std::map<std::string, LookFn> table = {
        {"background", lookBackground},
        {"rug", lookRug},
        {"sky", lookSky},
        {"water", lookWater},
        {"wall", lookWall},
        {"floor", lookFloor},
        {"storefront", lookStorefront},
        {"street", lookStreet},
        {"frame", lookFrame},
        {"doorway", lookDoorway},
        {"panel", lookPanel},
        {"window", lookWindow},
        {"button", lookButton},
        {"round-button", lookRoundButton},
        {"arrow", lookArrow},
        {"icon", lookIcon},
        {"jar", lookJar},
        {"box", lookBox},
        {"packet", lookPacket},
        {"packet-frames",
         [](Canvas& c, Style& s) {
             // The packet and the strip over its mouth use the same t: the strip begins at the
             // bag's upper edge, moving from 10% to 20% of the height, and grows from 8% to 16%,
             // so it stays attached while the packet closes.
             packetShape(c, s, s.t);
             c.rect(s.w * 0.15f, s.h * (0.1f + 0.1f * s.t), s.w * 0.7f, s.h * 0.08f * (1 + s.t), dark(s.c1));
         }},
        {"bottle", lookBottle},
        {"can", lookCan},
        {"cup", lookCup},
        {"bag", lookBag},
        {"basket", lookBasket},
        {"trolley", lookTrolley},
        {"bin", lookBin},
        {"scoop", lookScoop},
        {"fruit", lookFruit},
        {"veg", lookVeg},
        {"piece", lookPiece},
        {"food", lookFood},
        {"bun", lookBun},
        {"cake", lookCake},
        {"cloth-top", lookClothTop},
        {"cloth-bottom", lookClothBottom},
        {"shoe", lookShoe},
        {"hanger", lookHanger},
        {"toy", lookToy},
        {"tool", lookTool},
        {"creature", lookCreature},
        {"brush", lookBrush},
        {"lipstick", lookLipstick},
        {"necklace", lookNecklace},
        {"swatch", lookSwatch},
        {"money", lookMoney},
        {"digit", lookDigit},
        {"tick", lookTick},
        {"cross", lookCross},
        {"lock", [](Canvas& c, Style& s) { lookLock(c, s, false); }},
        {"lock-open", [](Canvas& c, Style& s) { lookLock(c, s, true); }},
        {"coin", lookCoin},
        {"coinpanel", lookCoinPanel},
        {"cloud", lookCloud},
        {"tree", lookTree},
        {"flower", lookFlower},
        {"house", lookHouse},
        {"fence", lookFence},
        {"shadow", lookShadow},
        {"veil", lookVeil},
        {"glass", lookGlass},
        {"machine", lookMachine},
        {"shelf", lookShelf},
        {"table", lookTable},
        {"lamp", lookLamp},
        {"pipe", lookPipe},
        {"plant", lookPlant},
        {"bubble", lookBubble},
        {"ink", lookInk},
        {"rail", lookRail},
        {"flare", lookFlare},
        {"spinner", lookSpinner},
        {"panda", lookPanda},
        {"net", lookNet},
        {"door", lookDoor},
        {"door-frames", lookDoorFrames},
        {"tear-frames", lookTearFrames},
        {"smoke-frames", lookSmokeFrames},
        {"cream-frames", lookCreamFrames},
        {"iris", lookIris},
        {"title", lookTitle},
        {"langbutton", lookLangButton},
        {"sign", lookSign},
        {"thumb", lookThumb},
        {"plain", lookPlain},
    };
    return table;
}

} // namespace

// Turns a picture's name into readable text: the part from the last dot on is removed, and
// underscores and hyphens become spaces, so shop_door-2.png gives shop door 2. Earlier dots stay,
// and a name without a dot is used whole.
std::string defaultLabel(const Entry& e) {
    std::string base = e.name;
    size_t dot = base.rfind('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    for (auto& ch : base)
        if (ch == '_' || ch == '-') ch = ' ';
    return base;
}

// The entry point used by layoutPicture. An entry without a look gets the plain one. The name is
// checked before anything is drawn, so on failure the canvas is untouched, error says which look
// was asked for and the result is false; on success error is left as it was.
bool drawPicture(const Entry& entry, Canvas& canvas, std::string& error) {
    std::string look = entry.get("look", "plain");
    auto it = lookTable().find(look);
    if (it == lookTable().end()) {
        error = "unknown look '" + look + "'";
        return false;
    }
    // Built anew for each call, so every picture starts with a freshly seeded generator and does
    // not depend on which pictures were drawn before it.
    Style style(entry, canvas);
    it->second(canvas, style);
    return true;
}

} // namespace artgen
