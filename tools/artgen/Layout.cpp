#include "Layout.h"

#include "Looks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace artgen {

namespace {

// `crop WxH` with `cropat X,Y`: the look is drawn at WxH and the picture shows it from (X, Y) on — a
// part of another picture drawn the same way (a machine's front that hides what waits inside it).
bool drawCropped(const Entry& e, Canvas& canvas, std::string& error) {
    int sw = 0, sh = 0;
    parseSize(e.get("crop"), sw, sh);
    int ox = 0, oy = 0;
    auto at = splitList(e.get("cropat"));
    if (at.size() == 2) ox = std::atoi(at[0].c_str()), oy = std::atoi(at[1].c_str());
    Canvas source(std::max(1, sw), std::max(1, sh));
    if (!drawPicture(e, source, error)) return false;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const int sx = x + ox, sy = y + oy;
            if (sx >= 0 && sy >= 0 && sx < source.width() && sy < source.height())
                canvas.at(x, y) = source.at(sx, sy);
        }
    return true;
}

} // namespace

bool layoutPicture(const Entry& e, Canvas& canvas, std::string& error) {
    if (e.has("crop")) return drawCropped(e, canvas, error);
    const int w = canvas.width(), h = canvas.height();
    // `yscale F`: the scene shows the picture stretched F times vertically, so it is drawn at its
    // shown proportions and squeezed back. `padtop N`: the drawing starts N rows lower, the rows
    // above repeating its first row (for a picture placed N units higher than its neighbours).
    const float yscale = std::clamp(std::strtof(e.get("yscale", "1").c_str(), nullptr), 0.25f, 4.f);
    const int padTop = std::clamp(std::atoi(e.get("padtop", "0").c_str()), 0, h - 1);
    // `content WxH`: the look is drawn at that size, centred in the picture (a small thing on a
    // larger card, e.g. a carrot on a list thumbnail); `align top` hangs it from the top edge.
    int drawnW = w, drawnH = h - padTop;
    if (e.has("content")) {
        int cw = 0, ch = 0;
        if (parseSize(e.get("content"), cw, ch)) drawnW = std::min(cw, w), drawnH = std::min(ch, drawnH);
    }
    Canvas work(drawnW, std::max(1, int(std::lround(float(drawnH) * yscale))));
    if (!drawPicture(e, work, error)) return false;
    const Canvas body = work.height() == drawnH ? work : work.withHeight(drawnH);
    const int x0 = (w - drawnW) / 2, y0 = padTop + (e.get("align") == "top" ? 0 : (h - padTop - drawnH) / 2);
    const bool flip = e.get("flip") == "v"; // upside down (a hanging lamp becomes a light on a post)
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int bx = x - x0, by = std::max(0, y - y0);
            if (bx < 0 || bx >= drawnW || by >= drawnH || (y < y0 && padTop == 0)) continue;
            canvas.at(x, y) = body.at(bx, flip ? drawnH - 1 - by : by);
        }
    return true;
}

} // namespace artgen
