/*
 * Turns one particle entry of the manifest into an emitter plist and a 64 by 64 picture. The
 * entry's look picks both a table of emitter values and a drawing; the entry's own colours, count
 * and life then replace table values. The picture is either saved beside the plist or compressed,
 * encoded as text and placed inside it. Numbers and strings meet in one sorted map just before the
 * XML is built, and the plist is written last. Failures come back as false with a message in the
 * caller's error string.
 */
#include "Particles.h"

#include "Canvas.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace artgen {

namespace {

// Takes three bytes at a time as one 24-bit number and writes it as four 6-bit characters. A short
// last group is filled with zero bits and padded with '=', so the single byte 0x4D becomes "TQ=="
// and empty input gives an empty string.
std::string base64(const std::vector<uint8_t>& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += t[(v >> 18) & 63];
        out += t[(v >> 12) & 63];
        out += i + 1 < in.size() ? t[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? t[v & 63] : '=';
    }
    return out;
}

// gzip with a zero time stamp, so the same picture always gives the same text.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& in) {
    z_stream z{};
    // Adding 16 to the window size of 15 asks zlib for a gzip header and trailer in place of the
    // zlib ones.
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is an upper limit for the compressed size, so the single Z_FINISH call below
    // has room for the whole result and needs no loop.
    std::vector<uint8_t> out(deflateBound(&z, uLong(in.size())) + 32);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Canvas particleTexture(const std::string& look) {
    Canvas c(64, 64);
    if (look == "stars" || look == "burst" || look == "sparkle" || look == "jet") {
        std::vector<Pt> star;
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart alternate between radius 30 and 12, which makes five
            // points. The start angle of minus a quarter turn puts the first corner at (32, 2),
            // near the top of the picture.
            float a = -1.5708f + float(i) * 3.14159f / 5, r = i % 2 ? 12.f : 30.f;
            star.push_back({32 + std::cos(a) * r, 32 + std::sin(a) * r});
        }
        c.polygon(star, rgba(0xffffff));
    } else if (look == "confetti") {
        c.roundRect(14, 22, 36, 20, 3, rgba(0xffffff));
    } else if (look == "bubbles") {
        c.ring(32, 32, 24, 5, rgba(0xffffff));
        c.circle(24, 24, 6, rgba(0xffffff, 0.9f));
    } else {
        // Soft round puff (smoke, sky, ink, flare).
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // 31.5 is the middle of pixels 0 to 63, so the puff is symmetric. Opacity is the
                // square of k: halfway out k is 0.5 and alpha 0.25, and from distance 1 on, as in
                // the corners, it is clamped to 0.
                float dx = (float(x) - 31.5f) / 32, dy = (float(y) - 31.5f) / 32;
                float k = std::max(0.f, 1 - std::sqrt(dx * dx + dy * dy));
                c.at(x, y) = {1, 1, 1, k * k};
            }
    }
    return c;
}

struct Preset {
    std::map<std::string, double> v;
};

// Starts from the values of a short burst and lets a known look overwrite or add keys. A look
// without a branch, such as "burst", keeps the base table unchanged.
Preset presetFor(const std::string& look) {
    Preset p;
    auto& v = p.v;
    v = {{"maxParticles", 80},
         {"duration", 0.4},
         {"emitterType", 0},
         {"particleLifespan", 1.0},
         {"particleLifespanVariance", 0.3},
         {"angle", 90},
         {"angleVariance", 180},
         {"speed", 180},
         {"speedVariance", 60},
         {"gravityx", 0},
         {"gravityy", -150},
         {"sourcePositionx", 0},
         {"sourcePositiony", 0},
         {"sourcePositionVariancex", 8},
         {"sourcePositionVariancey", 8},
         {"startParticleSize", 28},
         {"startParticleSizeVariance", 10},
         {"finishParticleSize", 8},
         {"finishParticleSizeVariance", 4},
         {"rotationStart", 0},
         {"rotationStartVariance", 180},
         {"rotationEnd", 360},
         {"rotationEndVariance", 90},
         {"radialAcceleration", 0},
         {"radialAccelVariance", 0},
         {"tangentialAcceleration", 0},
         {"tangentialAccelVariance", 0},
         {"blendFuncSource", 770},
         {"blendFuncDestination", 771},
         {"startColorAlpha", 1},
         {"finishColorAlpha", 0},
         {"startColorVarianceRed", 0.1},
         {"startColorVarianceGreen", 0.1},
         {"startColorVarianceBlue", 0.1}};
    if (look == "confetti") {
        v["maxParticles"] = 250, v["duration"] = 2.5, v["particleLifespan"] = 3.0, v["angle"] = 270,
        v["angleVariance"] = 25;
        v["speed"] = 120, v["gravityy"] = -120, v["sourcePositionVariancex"] = 520,
        v["sourcePositionVariancey"] = 10;
        v["startParticleSize"] = 22, v["finishParticleSize"] = 18, v["finishColorAlpha"] = 0.8;
        v["startColorVarianceRed"] = 0.5, v["startColorVarianceGreen"] = 0.5,
        v["startColorVarianceBlue"] = 0.5;
    } else if (look == "smoke") {
        v["maxParticles"] = 40, v["duration"] = -1, v["particleLifespan"] = 2.0, v["angle"] = 90,
        v["angleVariance"] = 15;
        v["speed"] = 40, v["speedVariance"] = 15, v["gravityy"] = 10, v["startParticleSize"] = 30,
        v["finishParticleSize"] = 70;
        v["startColorAlpha"] = 0.6, v["sourcePositionVariancex"] = 20;
    } else if (look == "bubbles") {
        v["maxParticles"] = 30, v["duration"] = -1, v["particleLifespan"] = 2.5, v["angle"] = 90,
        v["angleVariance"] = 10;
        v["speed"] = 70, v["speedVariance"] = 20, v["gravityy"] = 20, v["gravityx"] = 0,
        v["startParticleSize"] = 18;
        v["finishParticleSize"] = 26, v["sourcePositionVariancex"] = 10, v["finishColorAlpha"] = 0.3;
    } else if (look == "sky") {
        v["maxParticles"] = 25, v["duration"] = -1, v["particleLifespan"] = 6.0, v["angle"] = 0,
        v["angleVariance"] = 5;
        // A source at x 512 with a variance of 512 covers 0 to 1024.
        v["speed"] = 25, v["gravityy"] = 0, v["sourcePositionx"] = 512, v["sourcePositiony"] = 600;
        v["sourcePositionVariancex"] = 512, v["sourcePositionVariancey"] = 150, v["startParticleSize"] = 14;
        v["finishParticleSize"] = 6, v["startColorAlpha"] = 0.8, v["blendFuncDestination"] = 1;
    } else if (look == "jet") {
        v["maxParticles"] = 60, v["duration"] = -1, v["particleLifespan"] = 0.6, v["angleVariance"] = 30,
        v["speed"] = 120;
        v["gravityy"] = 0, v["startParticleSize"] = 24, v["blendFuncDestination"] = 1;
    } else if (look == "ink") {
        v["maxParticles"] = 40, v["duration"] = 0.6, v["particleLifespan"] = 1.5, v["speed"] = 60,
        v["gravityy"] = 0;
        v["startParticleSize"] = 40, v["finishParticleSize"] = 80, v["startColorAlpha"] = 0.9;
    } else if (look == "sparkle") {
        v["maxParticles"] = 30, v["duration"] = 0.5, v["particleLifespan"] = 0.8, v["speed"] = 90,
        v["gravityy"] = 0;
        v["startParticleSize"] = 24, v["blendFuncDestination"] = 1;
    } else if (look == "stars") {
        // Emitter type 1 moves particles on a circle, so this look adds radius and rotation keys
        // that the base table lacks. The speed and gravity keys of the base table are still
        // written.
        v["maxParticles"] = 40, v["duration"] = -1, v["emitterType"] = 1, v["maxRadius"] = 140,
        v["maxRadiusVariance"] = 30;
        v["minRadius"] = 10, v["rotatePerSecond"] = 60, v["rotatePerSecondVariance"] = 20,
        v["particleLifespan"] = 2.0;
        v["startParticleSize"] = 26, v["blendFuncDestination"] = 1;
    }
    return p;
}

// Six significant digits without trailing zeros: 180.0 becomes "180" and 0.3 stays "0.3".
std::string fmt(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Looks at each input character once, so the ampersands it adds are not escaped again. Quotes pass
// through, which suits element text but would not suit an attribute value.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

} // namespace

// Stops at the first problem. A bad count or life is found before anything is written, but a plist
// that cannot be written leaves an already saved picture in the folder.
bool writeParticle(const Entry& e, const std::string& outDir, std::string& error) {
    std::string look = e.get("look", "burst");
    Preset p = presetFor(look);
    uint8_t b[4];
    Rgba c1 = parseColor(e.get("color", "#ffd23f"), b) ? fromBytes(b) : rgba(0xffd23f);
    // Without a readable second colour the particles keep the first one for their whole life.
    Rgba c2 = parseColor(e.get("color2", ""), b) ? fromBytes(b) : c1;
    p.v["startColorRed"] = c1.r, p.v["startColorGreen"] = c1.g, p.v["startColorBlue"] = c1.b;
    p.v["finishColorRed"] = c2.r, p.v["finishColorGreen"] = c2.g, p.v["finishColorBlue"] = c2.b;
    try {
        if (e.has("count")) p.v["maxParticles"] = std::stod(e.get("count"));
        if (e.has("life")) p.v["particleLifespan"] = std::stod(e.get("life"));
    } catch (...) {
        error = "bad count or life";
        return false;
    }
    Canvas tex = particleTexture(look);
    std::string texName, texData;
    // A missing texture key counts as "file", and a value other than "file" embeds the picture.
    if (e.get("texture", "file") == "file") {
        texName = particleTextureName(e.name);
        if (!tex.savePng(outDir + "/" + texName)) {
            error = "cannot write " + texName;
            return false;
        }
    } else {
        texData = base64(gzip(tex.encodePng()));
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n";
    std::map<std::string, std::string> strings = {{"textureFileName", texName}};
    if (!texData.empty()) strings["textureImageData"] = texData;
    // Keys in sorted order, as the editor writes them.
    std::map<std::string, std::string> all;
    for (const auto& [k, v] : p.v)
        all[k] = "<real>" + fmt(v) + "</real>";
    for (const auto& [k, v] : strings)
        all[k] = "<string>" + xmlEscape(v) + "</string>";
    for (const auto& [k, v] : all)
        xml += "\t<key>" + k + "</key>\n\t" + v + "\n";
    xml += "</dict>\n</plist>\n";
    if (!writeText(outDir + "/" + e.name, xml)) {
        error = "cannot write " + e.name;
        return false;
    }
    return true;
}

} // namespace artgen
