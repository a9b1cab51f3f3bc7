/*
 * Turns UTF-8 text into coloured canvases and stamps labels onto pictures. A label goes from
 * drawLabel to renderText, which detects the script, opens or reuses a font of that size and
 * copies the glyph coverage into a Canvas. The open fonts and the ready flag are shared state
 * under one mutex. textInit must succeed first: before that, and again after textQuit, renderText
 * yields its 1x1 canvas.
 */
#include "Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

namespace artgen {

namespace {

// Not recursive: openFont relies on its caller holding it, and drawLabel must not hold it while
// calling renderText, which would deadlock.
std::mutex gTextMutex;
bool gReady = false;
std::map<std::pair<std::string, int>, TTF_Font*> gFonts;

enum class Script { Latin, Arabic, Devanagari, Cjk };

// The first character inside one of the ranges decides for the whole string; others are passed
// over. The bytes D8 B9, for example, give 0x18 << 6 | 0x39 = U+0639, so Arabic.
Script detectScript(const std::string& s) {
    // Decode UTF-8 just far enough to see the code point ranges.
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        int n = 1;
        if (c >= 0xF0) {
            cp = c & 0x07, n = 4;
        } else if (c >= 0xE0) {
            cp = c & 0x0F, n = 3;
        } else if (c >= 0xC0) {
            cp = c & 0x1F, n = 2;
        }
        // The size test keeps a sequence cut off at the end of the string from reading past it.
        for (int k = 1; k < n && i + size_t(k) < s.size(); ++k)
            cp = (cp << 6) | (s[i + size_t(k)] & 0x3F);
        i += size_t(n);
        if (cp >= 0x0600 && cp <= 0x06FF) return Script::Arabic;
        if (cp >= 0x0900 && cp <= 0x097F) return Script::Devanagari;
        if ((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF)) return Script::Cjk;
    }
    return Script::Latin;
}

std::string firstExisting(std::initializer_list<const char*> paths) {
    for (const char* p : paths)
        if (std::filesystem::exists(p)) return p;
    return {};
}

std::string fontFor(Script s) {
    switch (s) {
    case Script::Arabic:
        return firstExisting({"/usr/share/fonts/truetype/noto/NotoNaskhArabic-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
    case Script::Devanagari:
        return firstExisting({"/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf",
                              "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf"});
    case Script::Cjk:
        return firstExisting({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                              "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"});
    case Script::Latin:
        break;
    }
    return firstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
}

TTF_Font* openFont(Script script, int size) {
    std::string path = fontFor(script);
    if (path.empty()) return nullptr;
    // The script is part of the key because DejaVuSans-Bold can serve both Arabic and Latin, while
    // direction and script are set on the open font itself. Sharing one handle would lay out Latin
    // text right to left.
    auto key = std::make_pair(path + "#" + std::to_string(int(script)), size);
    auto it = gFonts.find(key);
    if (it != gFonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (f && script == Script::Arabic) {
        TTF_SetFontDirection(f, TTF_DIRECTION_RTL);
        TTF_SetFontScriptName(f, "Arab");
    } else if (f && script == Script::Devanagari) {
        TTF_SetFontScriptName(f, "Deva");
    }
    if (!f) std::fprintf(stderr, "artgen: cannot open font %s: %s\n", path.c_str(), TTF_GetError());
    // A failed open is stored as null too, so the message appears once per font and size and not
    // for every label.
    gFonts[key] = f;
    return f;
}

} // namespace

bool textInit() {
    std::lock_guard<std::mutex> lock(gTextMutex);
    if (!gReady) gReady = TTF_Init() == 0;
    return gReady;
}

void textQuit() {
    std::lock_guard<std::mutex> lock(gTextMutex);
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& [k, f] : gFonts)
        if (f) TTF_CloseFont(f);
    gFonts.clear();
    if (gReady) TTF_Quit();
    gReady = false;
}

Canvas renderText(const std::string& utf8, int pixelSize, Rgba color) {
    std::lock_guard<std::mutex> lock(gTextMutex);
    if (!gReady || utf8.empty()) return Canvas(1, 1);
    TTF_Font* font = openFont(detectScript(utf8), std::max(6, pixelSize));
    if (!font) return Canvas(1, 1);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
    if (!s) return Canvas(1, 1);
    // RGBA32 fixes the byte order in memory on any machine, so byte 3 of each pixel is its alpha.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!conv) return Canvas(1, 1);
    Canvas out(conv->w, conv->h);
    for (int y = 0; y < conv->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(conv->pixels) + size_t(y) * size_t(conv->pitch);
        for (int x = 0; x < conv->w; ++x) {
            // The glyphs are drawn in white and just their coverage is used; the colour comes from
            // the caller, its alpha scaled by that coverage.
            float a = row[x * 4 + 3] / 255.f;
            out.at(x, y) = {color.r, color.g, color.b, a * color.a};
        }
    }
    SDL_FreeSurface(conv);
    return out;
}

void drawLabel(Canvas& canvas, const std::string& utf8, float cx, float cy, float maxW, float maxH,
               Rgba color, bool outline) {
    if (utf8.empty() || maxW < 4 || maxH < 4) return;
    int size = std::max(6, int(maxH * 0.8f));
    Canvas text = renderText(utf8, size, color);
    // Shrink until it fits; a couple of tries is enough because width scales with the size.
    for (int tries = 0; tries < 4 && (float(text.width()) > maxW || float(text.height()) > maxH * 1.25f);
         ++tries) {
        // Either overflow makes k less than 1, so the size shrinks. With maxW 100 and maxH 40 the
        // size starts at 32; a 200x38 result gives k = 0.5 and a new size of int(15.52) = 15. The
        // floor of 6 wins over the box, so a very long text can still stick out.
        float k = std::min(maxW / float(text.width()), maxH * 1.2f / float(text.height()));
        size = std::max(6, int(float(size) * k * 0.97f));
        text = renderText(utf8, size, color);
    }
    int x = int(cx - float(text.width()) / 2), y = int(cy - float(text.height()) / 2);
    if (outline) {
        Rgba dark = withAlpha(shade(color, 0.15f), 0.85f);
        // A dark text would vanish in a dark outline, so it gets a white one: grey 0.3 sums to 0.9
        // and falls under the limit.
        if (color.r + color.g + color.b < 1.2f) dark = {1, 1, 1, 0.85f};
        Canvas shadow = renderText(utf8, size, dark);
        // r is also the loop step, so it must not be 0 or the loops would never end. Size 32 gives
        // 2, and the shadow lands at eight offsets around the text.
        int r = std::max(1, size / 14);
        for (int dy = -r; dy <= r; dy += r)
            for (int dx = -r; dx <= r; dx += r)
                if (dx || dy) canvas.draw(shadow, x + dx, y + dy);
    }
    canvas.draw(text, x, y);
}

} // namespace artgen
