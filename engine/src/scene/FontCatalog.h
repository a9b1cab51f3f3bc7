#pragma once
// TrueType fonts for labels: one open font per (file, size, script), the free system fonts that stand
// in for font names that are not files, and the choice of a font that covers a text's script. The
// director owns the catalog its labels use, so the open fonts are closed when it ends.

#include <map>
#include <set>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace cw {
class Resources;
}

namespace cw::fonts {

enum class Script { Latin, Arabic, Devanagari, Cjk };

// The script a text needs beyond Latin (the first non-Latin letter found decides).
Script scriptOf(const std::string& utf8);
class FontCatalog {
  public:
    // `resources` finds the game's own font files (null: only absolute paths and system fonts).
    explicit FontCatalog(const Resources* resources) : resources_(resources) {}
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // An open font for the label: the named resource font when it covers the text, else a system font
    // for the script. Null (logged once) only when no font at all can be opened.
    TTF_Font* fontFor(const std::string& fontName, int size, const std::string& text);
    // Fonts opened (or tried) so far.
    size_t size() const { return fonts_.size(); }

  private:
    TTF_Font* open(const std::string& path, int size, Script script);
    const Resources* resources_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_; // failures too (null): tried once
    std::set<int> reported_; // scripts for which no font at all was found (logged once each)
    bool started_ = false;   // this catalog started SDL_ttf (and stops it when it ends)
    bool startFailed_ = false;
};

} // namespace cw::fonts
