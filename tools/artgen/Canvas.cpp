/*
 * Paints anti-aliased shapes into an array of float pixels and writes the result as a PNG. Most
 * shapes pass fillSdf a bounding box and a signed distance function; it turns distance into
 * coverage and hands each touched pixel to blend, which composites it over what is there. Fills,
 * gradients over the whole canvas, erasing and resampling set pixels directly. For output,
 * encodePng rounds the floats to bytes, compresses them and wraps them in chunks, and writeFile
 * puts them on disk.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <zlib.h>

namespace artgen {

Rgba rgba(uint32_t hex, float alpha) {
    return {float((hex >> 16) & 255) / 255.f, float((hex >> 8) & 255) / 255.f, float(hex & 255) / 255.f,
            alpha};
}
Rgba fromBytes(const uint8_t c[4]) {
    return {c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f};
}
// Alpha is mixed like the colours, and t is not clamped, so callers keep it within 0..1.
Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Rgba shade(Rgba c, float k) {
    // Up to 1, k scales towards black; above 1 it moves the channel towards white by k - 1. A
    // value of 0.5 with k = 1.2 becomes 0.6, and k = 2 gives white.
    auto f = [k](float v) { return k <= 1 ? v * k : v + (1 - v) * (k - 1); };
    return {std::clamp(f(c.r), 0.f, 1.f), std::clamp(f(c.g), 0.f, 1.f), std::clamp(f(c.b), 0.f, 1.f), c.a};
}
Rgba withAlpha(Rgba c, float a) {
    return {c.r, c.g, c.b, a};
}

float sdRoundRect(float px, float py, float cx, float cy, float hw, float hh, float r) {
    // A radius larger than the shorter half side would turn the box inside out, so it is limited
    // to that.
    r = std::min(r, std::min(hw, hh));
    float qx = std::fabs(px - cx) - (hw - r);
    float qy = std::fabs(py - cy) - (hh - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    // The root measures points beyond the inner box and the min term those within it. With hw =
    // 10, hh = 5, r = 0, a point 13 right and 9 below the centre gives q = (3, 4) and distance 5;
    // the centre itself gives -5.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

float sdEllipse(float px, float py, float cx, float cy, float rx, float ry) {
    // Scaled-circle approximation, corrected by the gradient length: good enough for anti-aliasing.
    float dx = (px - cx) / rx, dy = (py - cy) / ry;
    // k is 1 on the outline and smaller inside. For rx = 10 and a point 12 to the right of the
    // centre, k = 1.2 and g = 0.1, so the result is 2 pixels.
    float k = std::sqrt(dx * dx + dy * dy);
    // At the centre the gradient would divide by zero; the distance there is the shorter radius.
    if (k < 1e-6f) return -std::min(rx, ry);
    float gx = dx / (rx * k), gy = dy / (ry * k);
    float g = std::sqrt(gx * gx + gy * gy);
    return (k - 1) / g;
}

float sdSegment(float px, float py, float ax, float ay, float bx, float by) {
    float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
    float len = bax * bax + bay * bay;
    // h is the nearest position along the segment, held to its ends. A segment of zero length uses
    // h = 0 and so measures the distance to its single point.
    float h = len > 0 ? std::clamp((pax * bax + pay * bay) / len, 0.f, 1.f) : 0.f;
    float dx = pax - bax * h, dy = pay - bay * h;
    return std::sqrt(dx * dx + dy * dy);
}

float sdPolygon(float px, float py, const std::vector<Pt>& v) {
    // Too few points give a huge distance, which means no coverage.
    if (v.size() < 3) return 1e9f;
    float d = 1e30f;
    bool inside = false;
    // j trails i and starts at the last point, so the outline closes without repeating the first
    // one.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        float wx = px - v[i].x, wy = py - v[i].y;
        float len = ex * ex + ey * ey;
        float t = len > 0 ? std::clamp((wx * ex + wy * ey) / len, 0.f, 1.f) : 0.f;
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // Even-odd rule: each edge crossed to the right of the point flips inside. The first test
        // also rules out horizontal edges, whose equal y values would make the division fail.
        if (((v[i].y > py) != (v[j].y > py)) &&
            (px < (v[j].x - v[i].x) * (py - v[i].y) / (v[j].y - v[i].y) + v[i].x))
            inside = !inside;
    }
    return (inside ? -1.f : 1.f) * std::sqrt(d);
}

// Each step depends only on the state, so a seed repeats its sequence. A zero state would stay
// zero, which is why the constructor replaces a zero seed.
uint32_t Rng::next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return uint32_t(s_ >> 16);
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h)) {}

void Canvas::fill(Rgba c) {
    std::fill(px_.begin(), px_.end(), c);
}

void Canvas::blend(int x, int y, Rgba c, float cov) {
    // Pixels off the canvas are ignored, so draw may place a picture partly outside.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float sa = std::clamp(c.a * cov, 0.f, 1.f);
    if (sa <= 0) return;
    Rgba& d = at(x, y);
    // Straight alpha needs the weighted colours divided by the new alpha. Half coverage of an
    // opaque colour over an empty pixel gives alpha 0.5 with the colour unchanged; over an opaque
    // pixel it gives an even mix with alpha 1.
    float oa = sa + d.a * (1 - sa);
    if (oa <= 0) {
        d = {};
        return;
    }
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
}

void Canvas::fillSdf(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                     const std::function<Rgba(float, float)>& paint) {
    // The box grows by a pixel so the soft edge is not cut off, then is clipped to the canvas.
    int ix0 = std::max(0, int(std::floor(x0 - 1))), iy0 = std::max(0, int(std::floor(y0 - 1)));
    int ix1 = std::min(w_ - 1, int(std::ceil(x1 + 1))), iy1 = std::min(h_ - 1, int(std::ceil(y1 + 1)));
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            float d = sdf(fx, fy);
            // Measured at the pixel centre: distance 0 gives half coverage, -0.5 or less gives
            // full, 0.5 or more gives none.
            float cov = std::clamp(0.5f - d, 0.f, 1.f);
            if (cov > 0) blend(x, y, paint(fx, fy), cov);
        }
    }
}

void Canvas::fillSdf(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                     Rgba c) {
    fillSdf(x0, y0, x1, y1, sdf, [c](float, float) { return c; });
}

void Canvas::circle(float cx, float cy, float r, Rgba c) {
    ellipse(cx, cy, r, r, c);
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, Rgba c) {
    // Also stops framedEllipse from painting an interior when the border uses up a radius.
    if (rx <= 0 || ry <= 0) return;
    fillSdf(
        cx - rx, cy - ry, cx + rx, cy + ry, [=](float x, float y) { return sdEllipse(x, y, cx, cy, rx, ry); },
        c);
}

void Canvas::ring(float cx, float cy, float r, float t, Rgba c) {
    fillSdf(
        cx - r - t, cy - r - t, cx + r + t, cy + r + t,
        [=](float x, float y) {
            float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            // The band is centred on r: r = 20 with t = 4 covers radii 18 to 22.
            return std::fabs(d - r) - t / 2;
        },
        c);
}

void Canvas::roundRect(float x, float y, float w, float h, float radius, Rgba c) {
    if (w <= 0 || h <= 0) return;
    fillSdf(
        x, y, x + w, y + h,
        [=](float px, float py) { return sdRoundRect(px, py, x + w / 2, y + h / 2, w / 2, h / 2, radius); },
        c);
}

void Canvas::roundRectGradient(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom) {
    if (w <= 0 || h <= 0) return;
    fillSdf(
        x, y, x + w, y + h,
        [=](float px, float py) { return sdRoundRect(px, py, x + w / 2, y + h / 2, w / 2, h / 2, radius); },
        [=](float, float py) { return mix(top, bottom, std::clamp((py - y) / h, 0.f, 1.f)); });
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, Rgba c) {
    float r = width / 2;
    fillSdf(
        std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
        [=](float x, float y) { return sdSegment(x, y, x0, y0, x1, y1) - r; }, c);
}

void Canvas::polygon(const std::vector<Pt>& pts, Rgba c) {
    if (pts.size() < 3) return;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    fillSdf(
        x0, y0, x1, y1, [&pts](float x, float y) { return sdPolygon(x, y, pts); }, c);
}

void Canvas::framedRoundRect(float x, float y, float w, float h, float radius, Rgba f, Rgba b, float border) {
    roundRect(x, y, w, h, radius, b);
    // The smaller radius keeps the corners concentric, for example 12 with a border of 4 becomes
    // 8. When the border leaves no interior, roundRect draws nothing and the block stays in the
    // border colour.
    roundRect(x + border, y + border, w - 2 * border, h - 2 * border, std::max(0.f, radius - border), f);
}

void Canvas::framedEllipse(float cx, float cy, float rx, float ry, Rgba f, Rgba b, float border) {
    ellipse(cx, cy, rx, ry, b);
    ellipse(cx, cy, rx - border, ry - border, f);
}

void Canvas::verticalGradient(Rgba top, Rgba bottom) {
    for (int y = 0; y < h_; ++y) {
        // The last row gets exactly the bottom colour; a canvas one row high takes the top colour
        // instead of dividing by zero.
        Rgba c = mix(top, bottom, h_ > 1 ? float(y) / float(h_ - 1) : 0.f);
        for (int x = 0; x < w_; ++x)
            at(x, y) = c;
    }
}

void Canvas::draw(const Canvas& src, int x, int y, float opacity) {
    for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx) {
            const Rgba& s = src.at(sx, sy);
            if (s.a > 0) blend(x + sx, y + sy, s, opacity);
        }
}

void Canvas::eraseCircle(float cx, float cy, float r) {
    int ix0 = std::max(0, int(cx - r - 2)), iy0 = std::max(0, int(cy - r - 2));
    int ix1 = std::min(w_ - 1, int(cx + r + 2)), iy1 = std::min(h_ - 1, int(cy + r + 2));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy) - r;
            // The reverse of the coverage in fillSdf: 0 well inside, 0.5 on the outline, 1
            // outside. Only alpha changes, so the colour values remain.
            float keep = std::clamp(0.5f + d, 0.f, 1.f);
            at(x, y).a *= keep;
        }
}

Canvas Canvas::withHeight(int height) const {
    Canvas out(w_, std::max(1, height));
    const float k = float(h_) / float(out.h_); // source rows per output row
    for (int y = 0; y < out.h_; ++y) {
        // Each output row covers source rows s0 to s1. Going from 3 rows to 2, k is 1.5, so row 0
        // takes all of source row 0 and half of row 1.
        const float s0 = float(y) * k, s1 = float(y + 1) * k;
        for (int x = 0; x < w_; ++x) {
            float r = 0, g = 0, b = 0, a = 0, total = 0;
            for (int sy = int(s0); sy < h_ && float(sy) < s1; ++sy) {
                const float wgt = std::min(s1, float(sy + 1)) - std::max(s0, float(sy));
                if (wgt <= 0) continue;
                const Rgba& p = at(x, sy);
                // Weighting by alpha keeps transparent pixels from tinting the result; the
                // division by a below undoes it.
                r += p.r * p.a * wgt;
                g += p.g * p.a * wgt;
                b += p.b * p.a * wgt;
                a += p.a * wgt;
                total += wgt;
            }
            Rgba& o = out.at(x, y);
            if (total <= 0 || a <= 0) {
                o = Rgba{};
                continue;
            }
            o = Rgba{r / a, g / a, b / a, a / total};
        }
    }
    return out;
}

namespace {

// PNG stores its integers with the highest byte first.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length, so start is taken after the
    // length is written.
    uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    put32(out, uint32_t(crc));
}

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

} // namespace

std::vector<uint8_t> Canvas::encodePng() const {
    std::vector<uint8_t> raw;
    raw.reserve(size_t(h_) * (size_t(w_) * 4 + 1));
    for (int y = 0; y < h_; ++y) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < w_; ++x) {
            const Rgba& p = at(x, y);
            uint8_t a = toByte(p.a);
            // Fully transparent pixels are written as zero so equal pictures give equal bytes.
            if (a == 0) {
                raw.insert(raw.end(), {0, 0, 0, 0});
            } else {
                raw.insert(raw.end(), {toByte(p.r), toByte(p.g), toByte(p.b), a});
            }
        }
    }
    // compressBound gives the worst-case size; compress2 replaces it with the size used, to which
    // the buffer is then cut.
    uLongf bound = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(bound);
    compress2(z.data(), &bound, raw.data(), uLong(raw.size()), 6);
    z.resize(bound);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    put32(ihdr, uint32_t(w_));
    put32(ihdr, uint32_t(h_));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8 bit, RGBA, deflate, no filter set, no interlace
    // PNG wants IHDR first and IEND last; all pixel data goes into a single IDAT.
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

bool Canvas::savePng(const std::string& path) const {
    return writeFile(path, encodePng());
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // An error here is not reported by itself; if the folder is missing, opening the file below
    // fails and returns false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Write aside and rename, so an interrupted run never leaves half a file under the real name.
    std::string tmp = path + ".part";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

bool writeText(const std::string& path, const std::string& text) {
    return writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace artgen
