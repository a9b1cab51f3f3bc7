/*
 * Picks and opens an SDL_ttf font for a piece of label text. The text is decoded to code points,
 * which decide its script and whether a font has the needed glyphs. The named game font or
 * absolute path is tried first, then the system list for the script, where a font with gaps is
 * kept as a last resort. Opened fonts and failed attempts share one cache, so the returned
 * pointers belong to the catalog and end with it. SDL_ttf is started by the first request and
 * stopped after the fonts are closed.
 */
#include "FontCatalog.h"

#include "cw/base/Log.h"
#include "cw/resources/Resources.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace cw::fonts {

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Debian's free fonts, best first, per script.
const std::vector<std::string>& systemFonts(Script s) {
    // Each list is built once, on the first call, so returning a reference to it is valid for the
    // rest of the run.
    static const std::vector<std::string> latin = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                   "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"};
    static const std::vector<std::string> arabic = {
        "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
        "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    static const std::vector<std::string> deva = {
        "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
        "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf"};
    static const std::vector<std::string> cjk = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                                 "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
    switch (s) {
    case Script::Arabic:
        return arabic;
    case Script::Devanagari:
        return deva;
    case Script::Cjk:
        return cjk;
    default:
        return latin;
    }
}

// The lead byte gives the sequence length and its first bits; each following byte adds six more.
// For C3 A9, 0xC3 leaves 3 with n = 2, and (3 << 6) | 0x29 gives 0xE9.
std::vector<uint32_t> codePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        uint8_t c = uint8_t(s[i]);
        uint32_t cp;
        int n;
        if (c < 0x80)
            cp = c, n = 1;
        else if ((c >> 5) == 6)
            cp = c & 0x1F, n = 2;
        else if ((c >> 4) == 14)
            cp = c & 0x0F, n = 3;
        else if ((c >> 3) == 30)
            cp = c & 0x07, n = 4;
        else {
            ++i;
            continue; // stray byte
        }
        // A sequence cut off by the end of the string is dropped, and the characters decoded
        // before it are kept.
        if (i + size_t(n) > s.size()) break;
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (uint8_t(s[i + size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += size_t(n);
    }
    return out;
}

Script scriptOfCodePoint(uint32_t cp) {
    if ((cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) || (cp >= 0x08A0 && cp <= 0x08FF) ||
        (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF))
        return Script::Arabic;
    if (cp >= 0x0900 && cp <= 0x097F) return Script::Devanagari;
    if ((cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
        (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF))
        return Script::Cjk;
    // Latin also stands for everything not listed above, such as Greek or Cyrillic, so the font
    // must still pass covers().
    return Script::Latin;
}

// Skipping controls matters for multi-line text: a newline has no glyph to look for and must not
// rule a font out. An empty list is covered by any font.
bool covers(TTF_Font* f, const std::vector<uint32_t>& cps) {
    for (uint32_t cp : cps) {
        if (cp < 0x20 || cp == 0x200C || cp == 0x200D) continue; // controls and joiners
        if (!TTF_GlyphIsProvided32(f, cp)) return false;
    }
    return true;
}

} // namespace

Script scriptOf(const std::string& utf8) {
    for (uint32_t cp : codePoints(utf8)) {
        Script s = scriptOfCodePoint(cp);
        if (s != Script::Latin) return s;
    }
    return Script::Latin;
}

FontCatalog::~FontCatalog() {
    // The fonts must be closed before TTF_Quit; null entries are remembered failures.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (started_) TTF_Quit();
}

TTF_Font* FontCatalog::open(const std::string& path, int size, Script script) {
    // The script is part of the key because direction and script name are set on the font object
    // itself. DejaVuSans.ttf is in both the Latin and the Arabic list, and needs a separate object
    // for each.
    std::tuple<std::string, int, int> key{path, size, int(script)};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (f) {
        if (script == Script::Arabic) {
            TTF_SetFontDirection(f, TTF_DIRECTION_RTL);
            TTF_SetFontScriptName(f, "Arab");
        } else if (script == Script::Devanagari) {
            TTF_SetFontScriptName(f, "Deva");
        }
    } else {
        logf("Label: cannot open font \"%s\": %s", path.c_str(), TTF_GetError());
    }
    fonts_[key] = f;
    return f;
}

TTF_Font* FontCatalog::fontFor(const std::string& fontName, int size, const std::string& text) {
    if (!started_) {
        if (startFailed_) return nullptr;
        // SDL_ttf counts its starts: each catalog stops only its own.
        if (TTF_Init() != 0) {
            logf("Label: cannot start SDL_ttf: %s", TTF_GetError());
            startFailed_ = true;
            return nullptr;
        }
        started_ = true;
    }
    size = std::clamp(size, 1, 1000);
    const Script script = scriptOf(text);
    const std::vector<uint32_t> cps = codePoints(text);

    // The game's own font file, when it is one and covers the text.
    std::optional<std::string> path;
    if (resources_ && !fontName.empty() && Resources::isSafeName(fontName)) {
        path = resources_->resolve(fontName);
        // Only a name without a dot gets the suffix: "Title" is also tried as "Title.ttf",
        // "Title.otf" is not.
        if (!path && fontName.find('.') == std::string::npos) path = resources_->resolve(fontName + ".ttf");
    } else if (!fontName.empty() && fontName.front() == '/' && exists(fontName)) {
        path = fontName;
    }
    if (path) {
        if (TTF_Font* f = open(*path, size, script); f && covers(f, cps)) return f;
    }
    TTF_Font* fallback = nullptr;
    for (const std::string& p : systemFonts(script)) {
        if (!exists(p)) continue;
        TTF_Font* f = open(p, size, script);
        if (!f) continue;
        // The first system font that opens is used if none covers the whole text, so some glyphs
        // may be missing.
        if (!fallback) fallback = f;
        if (covers(f, cps)) return f;
    }
    if (fallback) return fallback;
    if (reported_.insert(int(script)).second)
        logf("Label: no font found for \"%s\" (install fonts-dejavu-core, fonts-noto-core, "
             "fonts-wqy-microhei)",
             fontName.c_str());
    return nullptr;
}

} // namespace cw::fonts
