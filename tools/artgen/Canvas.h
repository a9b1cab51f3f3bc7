#pragma once
// A small RGBA drawing surface for the placeholder art: anti-aliased shapes from signed distances,
// "over" compositing in straight alpha, and a deterministic PNG encoder (zlib).
// Coordinates are pixels with y down, (0, 0) the top-left corner of the picture.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0; // 0..1, straight alpha
};

Rgba rgba(uint32_t hex, float alpha = 1); // 0xRRGGBB
Rgba fromBytes(const uint8_t c[4]);
Rgba mix(Rgba a, Rgba b, float t);
Rgba shade(Rgba c, float k); // k < 1 darker, k > 1 lighter; alpha kept
Rgba withAlpha(Rgba c, float a);

struct Pt {
    float x = 0, y = 0;
};

class Canvas {
  public:
    Canvas(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    Rgba& at(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    const Rgba& at(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }

    void fill(Rgba c);
    // Blends `c` with coverage `cov` (0..1) over the pixel.
    void blend(int x, int y, Rgba c, float cov);
    // Fills where the signed distance (pixels, negative inside) is below zero, within the box.
    void fillSdf(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                 const std::function<Rgba(float, float)>& paint);
    void fillSdf(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                 Rgba c);

    void circle(float cx, float cy, float r, Rgba c);
    void ellipse(float cx, float cy, float rx, float ry, Rgba c);
    void ring(float cx, float cy, float r, float thickness, Rgba c);
    void roundRect(float x, float y, float w, float h, float radius, Rgba c);
    void roundRectGradient(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom);
    void rect(float x, float y, float w, float h, Rgba c) { roundRect(x, y, w, h, 0, c); }
    void line(float x0, float y0, float x1, float y1, float width, Rgba c);
    void polygon(const std::vector<Pt>& pts, Rgba c);
    // A framed block: fill with a darker outline of `border` pixels.
    void framedRoundRect(float x, float y, float w, float h, float radius, Rgba fillColor, Rgba borderColor,
                         float border);
    void framedEllipse(float cx, float cy, float rx, float ry, Rgba fillColor, Rgba borderColor,
                       float border);
    void verticalGradient(Rgba top, Rgba bottom);
    // Composites another canvas (straight alpha) with its top-left at (x, y).
    void draw(const Canvas& src, int x, int y, float opacity = 1);
    // Sets alpha to 0 where the shape covers (punches a hole), smoothly at the edge.
    void eraseCircle(float cx, float cy, float r);
    // The same picture resampled to another height (box filter over rows, premultiplied alpha).
    Canvas withHeight(int height) const;

    // Encodes as an 8-bit RGBA PNG; same pixels give the same bytes.
    std::vector<uint8_t> encodePng() const;
    bool savePng(const std::string& path) const;

  private:
    int w_, h_;
    std::vector<Rgba> px_;
};

float sdRoundRect(float px, float py, float cx, float cy, float hw, float hh, float r);
float sdEllipse(float px, float py, float cx, float cy, float rx, float ry);
float sdSegment(float px, float py, float ax, float ay, float bx, float by);
float sdPolygon(float px, float py, const std::vector<Pt>& pts);

// Deterministic small random numbers for decoration (xorshift).
class Rng {
  public:
    explicit Rng(uint64_t seed) : s_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
    uint32_t next();
    float uniform(float a, float b) { return a + (b - a) * float(next() % 1000000) / 1000000.0f; }

  private:
    uint64_t s_;
};

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool writeText(const std::string& path, const std::string& text);

} // namespace artgen
