#pragma once
// Text for the placeholder pictures, drawn with SDL2_ttf and the free Debian fonts. The font is chosen
// by the text's script (Arabic is shaped right to left, Devanagari with its own script); rendering is
// serialised because the font library is not safe to use from several threads at once.

#include "Canvas.h"

#include <string>

namespace artgen {

bool textInit();
void textQuit();
// Renders `utf8` at `pixelSize`; an empty canvas (0x0 is not allowed, so 1x1 transparent) on failure.
Canvas renderText(const std::string& utf8, int pixelSize, Rgba color);
// Draws the text centred on (cx, cy), shrunk to fit maxW x maxH, with an optional dark outline.
void drawLabel(Canvas& canvas, const std::string& utf8, float cx, float cy, float maxW, float maxH,
               Rgba color, bool outline = true);

} // namespace artgen
