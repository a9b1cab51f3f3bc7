#pragma once
// TrueType fonts for labels: one open font per (file, size, script), the free system fonts that stand
// in for font names that are not files, and the choice of a font that covers a text's script.

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace cw::fonts {

enum class Script { Latin, Arabic, Devanagari, Cjk };

// The script a text needs beyond Latin (the first non-Latin letter found decides).
Script scriptOf(const std::string& utf8);
// An open font for the label: the named resource font when it covers the text, else a system font for
// the script. Null (logged once) only when no font at all can be opened.
TTF_Font* fontFor(const std::string& fontName, int size, const std::string& text);

} // namespace cw::fonts
