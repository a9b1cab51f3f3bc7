/*
 * Builds a Spine skeleton from a manifest entry and saves it as a packed page picture, an atlas
 * and a JSON file. A body template fills a model with bones and parts sized from the height, and
 * extra bones and slot entries are added to it. The parts are then drawn, packed row by row and
 * listed in the order they were added, which is also their drawing order from back to front.
 * Motions are keyframe lists addressed to bones by name, and names a body lacks are skipped. Bone
 * and part names therefore tie templates, motions, atlas and JSON together.
 */
#include "Skeletons.h"

#include "Canvas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

// Sections: model · body templates · part pictures · motions · atlas and JSON output.

namespace artgen {

namespace {

using Json = nlohmann::ordered_json;

// Position and rotation (degrees, counter-clockwise) are relative to the parent, which is looked
// up by name and must stand earlier in the list. An empty parent marks the root.
struct Bone {
    std::string name, parent;
    float x = 0, y = 0, rotation = 0, length = 0;
};

// One slot with one region attachment of the same name; the picture is drawn from `shape`.
struct Part {
    // The name serves as slot, attachment and atlas region at once, so two parts of a model need
    // different names.
    std::string name, bone, shape;
    float x = 0, y = 0, w = 10, h = 10; // attachment centre in the bone's space, size in skeleton units
    Rgba color, color2;
};

// Order matters in both lists: parents come before children, and later parts are drawn over
// earlier ones. The height is the scale for the template's measures, and the body name also steers
// the choice of motions.
struct Model {
    std::vector<Bone> bones;
    std::vector<Part> parts;
    float height = 300;
    std::string body;
    bool has(const std::string& bone) const {
        return std::any_of(bones.begin(), bones.end(), [&](const Bone& b) { return b.name == bone; });
    }
};

// A colour that does not parse gives the fallback and no message.
Rgba colorKey(const Entry& e, const char* key, uint32_t fallback) {
    uint8_t b[4];
    return parseColor(e.get(key), b) ? fromBytes(b) : rgba(fallback);
}

// --- body templates -------------------------------------------------------------------------------

struct Biped {
    // Measures are fractions of the model's height: a leg length of 0.30 is 90 units at height
    // 300.
    float hipY, torsoH, torsoW, headR, legLen, legW, armLen, armW;
    std::string ears; // round, floppy, pointy
    bool tail;
};

// In every row the hip height equals the leg length, which puts the feet at y 0. Keep the two
// equal when adding a body.
Biped bipedFor(const std::string& body) {
    if (body == "dog") return {0.30f, 0.35f, 0.38f, 0.18f, 0.30f, 0.12f, 0.27f, 0.09f, "floppy", true};
    if (body == "squirrel") return {0.28f, 0.34f, 0.36f, 0.18f, 0.28f, 0.11f, 0.24f, 0.08f, "pointy", true};
    if (body == "cat") return {0.25f, 0.22f, 0.42f, 0.17f, 0.25f, 0.12f, 0.26f, 0.09f, "pointy", true};
    return {0.30f, 0.36f, 0.42f, 0.18f, 0.30f, 0.13f, 0.28f, 0.10f, "round", false}; // panda
}

void buildBiped(Model& m, const Entry& e) {
    const float H = m.height;
    Biped p = bipedFor(m.body);
    bool side = e.get("view") == "side";
    Rgba fur = colorKey(e, "color", 0xffffff), second = colorKey(e, "color2", 0x262626);
    bool panda = m.body == "panda";
    // Pandas take the second colour for arms, legs and ears; the other bodies use a darker fur.
    Rgba limbs = panda ? second : shade(fur, 0.85f);
    // The 0.85 lets the head overlap the torso. For a panda of height 300 the torso ends at 108
    // and the head centre lies at 153.9, so with a radius of 54 the chin reaches down to 99.9.
    float headY = p.torsoH * H + p.headR * H * 0.85f;
    float face = side ? p.headR * H * 0.3f : 0; // side view: the face turns towards +x

    // Limb bones point along their own x axis, so -90 turns a leg straight down, and -100 and -80
    // let the arms hang slightly outwards. Motions add their angles to these.
    m.bones = {{"root", "", 0, 0, 0, 0},
               {"hip", "root", 0, p.hipY * H, 0, 0},
               {"torso", "hip", 0, 0.0f, 0, p.torsoH * H},
               {"head", "torso", 0, headY, 0, p.headR * H},
               {"leg_l", "hip", -p.torsoW * H * 0.22f, 0, -90, p.legLen * H},
               {"leg_r", "hip", p.torsoW * H * 0.22f, 0, -90, p.legLen * H},
               {"hand_l", "torso", -p.torsoW * H * 0.46f, p.torsoH * H * 0.8f, -100, p.armLen * H},
               {"hand_r", "torso", p.torsoW * H * 0.46f, p.torsoH * H * 0.8f, -80, p.armLen * H},
               {"eye_l", "head", -p.headR * H * 0.38f + face, p.headR * H * 0.1f, 0, 0},
               {"eye_r", "head", p.headR * H * 0.38f + face, p.headR * H * 0.1f, 0, 0},
               {"mouth", "head", face, -p.headR * H * 0.45f, 0, 0},
               {"ear_l", "head", -p.headR * H * 0.7f, p.headR * H * 0.75f, 0, 0},
               {"ear_r", "head", p.headR * H * 0.7f, p.headR * H * 0.75f, 0, 0}};
    if (p.tail)
        m.bones.push_back({"tail", "hip", -p.torsoW * H * 0.45f, p.torsoH * H * 0.1f, 150, p.torsoH * H});

    float legL = p.legLen * H, armL = p.armLen * H;
    if (p.tail) {
        float tw = m.body == "squirrel" ? p.torsoH * H * 1.3f : p.torsoH * H * 0.9f;
        float th = m.body == "squirrel" ? p.torsoW * H * 0.55f : p.legW * H * 0.7f;
        // The tail goes in first so that it lies behind the body. Its centre is half its length
        // along the bone, which keeps the near end on the joint.
        m.parts.push_back({"tail", "tail", m.body == "squirrel" ? "bushy" : "capsule", tw / 2, 0, tw, th,
                           shade(fur, 0.8f), fur});
    }
    // Centred at half the limb's length, the picture starts at the joint, so rotating the bone
    // swings the limb around its upper end.
    m.parts.push_back({"leg_l", "leg_l", "capsule", legL / 2, 0, legL, p.legW * H, limbs, limbs});
    m.parts.push_back({"leg_r", "leg_r", "capsule", legL / 2, 0, legL, p.legW * H, limbs, limbs});
    m.parts.push_back({"body", "torso", "belly", 0, p.torsoH * H * 0.5f, p.torsoW * H, p.torsoH * H * 1.05f,
                       fur, panda ? second : shade(fur, 1.25f)});
    m.parts.push_back({"hand_l", "hand_l", "capsule", armL / 2, 0, armL, p.armW * H, limbs, limbs});
    m.parts.push_back({"hand_r", "hand_r", "capsule", armL / 2, 0, armL, p.armW * H, limbs, limbs});
    float er = p.headR * H * (p.ears == "floppy" ? 0.5f : 0.42f);
    std::string earShape = p.ears == "floppy" ? "ear-floppy" : (p.ears == "pointy" ? "ear-pointy" : "circle");
    Rgba earColor = panda ? second : shade(fur, 0.8f);
    m.parts.push_back({"ear_l", "ear_l", earShape, 0, 0, er * 2, er * 2.2f, earColor, fur});
    m.parts.push_back({"ear_r", "ear_r", earShape, 0, 0, er * 2, er * 2.2f, earColor, fur});
    m.parts.push_back({"head", "head", side ? "head-side" : "head", 0, 0, p.headR * H * 2.2f, p.headR * H * 2,
                       fur, second});
    float eye = p.headR * H * 0.42f;
    std::string eyeShape = panda ? "eye-patch" : "eye";
    m.parts.push_back({"eye_l", "eye_l", eyeShape, 0, 0, eye, eye * 1.1f, second, fur});
    m.parts.push_back({"eye_r", "eye_r", eyeShape, 0, 0, eye, eye * 1.1f, second, fur});
    m.parts.push_back({"mouth", "mouth", "mouth", 0, 0, p.headR * H * 0.55f, p.headR * H * 0.32f,
                       rgba(0x8e2430), rgba(0x212121)});
}

// The fish faces +x and its height key acts as the body length: 200 gives a body picture of 150 by
// 90. The root lies in the middle of the body, not at its foot.
void buildFish(Model& m, const Entry& e) {
    const float L = m.height;
    Rgba c1 = colorKey(e, "color", 0xff9800), c2 = colorKey(e, "color2", 0xffe0b2);
    m.bones = {{"root", "", 0, 0, 0, 0},
               {"body", "root", 0, 0, 0, L * 0.5f},
               {"tail", "body", -L * 0.3f, 0, 180, L * 0.3f},
               {"fin", "body", -L * 0.02f, L * 0.1f, 120, L * 0.15f},
               {"eye", "body", L * 0.25f, L * 0.06f, 0, 0},
               {"mouth", "body", L * 0.42f, -L * 0.05f, 0, 0}};
    m.parts = {{"tail", "tail", "fin-tail", L * 0.14f, 0, L * 0.3f, L * 0.36f, c1, c2},
               {"body", "body", "fish-body", 0, 0, L * 0.75f, L * 0.45f, c1, c2},
               {"fin", "fin", "fin", L * 0.07f, 0, L * 0.16f, L * 0.12f, shade(c1, 0.8f), c2},
               {"eye", "eye", "eye", 0, 0, L * 0.1f, L * 0.1f, rgba(0x212121), rgba(0xffffff)},
               {"mouth", "mouth", "mouth", 0, 0, L * 0.07f, L * 0.05f, rgba(0x8e2430), rgba(0x212121)}};
}

void buildSeahorse(Model& m, const Entry& e) {
    const float H = m.height;
    Rgba c1 = colorKey(e, "color", 0xffb300), c2 = colorKey(e, "color2", 0xfff8e1);
    m.bones = {{"root", "", 0, 0, 0, 0},
               {"body", "root", 0, H * 0.45f, 0, 0},
               {"head", "body", H * 0.05f, H * 0.28f, 0, 0},
               {"tail", "body", 0, -H * 0.18f, -90, H * 0.3f},
               {"fin", "body", -H * 0.12f, H * 0.05f, 180, H * 0.1f},
               {"eye", "head", H * 0.04f, H * 0.03f, 0, 0}};
    m.parts = {{"tail", "tail", "capsule", H * 0.14f, 0, H * 0.3f, H * 0.1f, shade(c1, 0.85f), c2},
               {"body", "body", "belly", 0, 0, H * 0.26f, H * 0.4f, c1, c2},
               {"fin", "fin", "fin", H * 0.05f, 0, H * 0.12f, H * 0.12f, c2, c1},
               {"head", "head", "snout", 0, 0, H * 0.3f, H * 0.18f, c1, c2},
               {"eye", "eye", "eye", 0, 0, H * 0.06f, H * 0.06f, rgba(0x212121), rgba(0xffffff)}};
}

// The head takes the place of a body bone. Legs hang from the root, so they stay put when the head
// bobs.
void buildOctopus(Model& m, const Entry& e) {
    const float H = m.height;
    Rgba c1 = colorKey(e, "color", 0xec407a), c2 = colorKey(e, "color2", 0xf8bbd0);
    m.bones = {{"root", "", 0, 0, 0, 0}, {"head", "root", 0, H * 0.6f, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        std::string n = "leg" + std::to_string(i + 1);
        // The four legs stand at -0.24, -0.08, 0.08 and 0.24 of the height and fan out at -108,
        // -96, -84 and -72 degrees.
        float x = H * (-0.24f + 0.16f * float(i));
        m.bones.push_back({n, "root", x, H * 0.32f, -90.f + (float(i) - 1.5f) * 12.f, H * 0.3f});
        m.parts.push_back({n, n, "capsule", H * 0.15f, 0, H * 0.32f, H * 0.09f, shade(c1, 0.9f), c2});
    }
    m.bones.push_back({"eye_l", "head", -H * 0.08f, 0, 0, 0});
    m.bones.push_back({"eye_r", "head", H * 0.08f, 0, 0, 0});
    m.parts.push_back({"head", "head", "belly", 0, 0, H * 0.55f, H * 0.5f, c1, c2});
    m.parts.push_back({"eye_l", "eye_l", "eye", 0, 0, H * 0.09f, H * 0.1f, rgba(0x212121), rgba(0xffffff)});
    m.parts.push_back({"eye_r", "eye_r", "eye", 0, 0, H * 0.09f, H * 0.1f, rgba(0x212121), rgba(0xffffff)});
}

// Left and right limbs are mirrored around the vertical: 150 against 30 degrees for the claws,
// -140 against -40 for the legs. Legs are drawn behind the body, claws in front.
void buildCrab(Model& m, const Entry& e) {
    const float H = m.height;
    Rgba c1 = colorKey(e, "color", 0xe53935), c2 = colorKey(e, "color2", 0xffcdd2);
    m.bones = {{"root", "", 0, 0, 0, 0},
               {"body", "root", 0, H * 0.4f, 0, 0},
               {"claw_l", "body", -H * 0.4f, H * 0.1f, 150, H * 0.35f},
               {"claw_r", "body", H * 0.4f, H * 0.1f, 30, H * 0.35f},
               {"legs_l", "body", -H * 0.3f, -H * 0.1f, -140, H * 0.3f},
               {"legs_r", "body", H * 0.3f, -H * 0.1f, -40, H * 0.3f},
               {"eye_l", "body", -H * 0.12f, H * 0.32f, 0, 0},
               {"eye_r", "body", H * 0.12f, H * 0.32f, 0, 0}};
    m.parts = {{"legs_l", "legs_l", "capsule", H * 0.15f, 0, H * 0.32f, H * 0.08f, shade(c1, 0.8f), c2},
               {"legs_r", "legs_r", "capsule", H * 0.15f, 0, H * 0.32f, H * 0.08f, shade(c1, 0.8f), c2},
               {"body", "body", "belly", 0, 0, H * 0.8f, H * 0.5f, c1, c2},
               {"claw_l", "claw_l", "claw", H * 0.25f, 0, H * 0.3f, H * 0.28f, c1, c2},
               {"claw_r", "claw_r", "claw", H * 0.25f, 0, H * 0.3f, H * 0.28f, c1, c2},
               {"eye_l", "eye_l", "eye", 0, 0, H * 0.12f, H * 0.14f, rgba(0x212121), rgba(0xffffff)},
               {"eye_r", "eye_r", "eye", 0, 0, H * 0.12f, H * 0.14f, rgba(0x212121), rgba(0xffffff)}};
}

// --- part pictures --------------------------------------------------------------------------------

Canvas drawPart(const Part& p) {
    // Sizes are rounded up to whole pixels and are at least 4, so 113.4 becomes 114. Canvas y runs
    // downwards, while y in the skeleton runs upwards.
    int w = std::max(4, int(std::ceil(p.w))), h = std::max(4, int(std::ceil(p.h)));
    Canvas c(w, h);
    float W = float(w), Hh = float(h);
    Rgba a = p.color, b = p.color2, outline = shade(p.color, 0.55f);
    const std::string& s = p.shape;
    if (s == "capsule" || s == "arm" || s == "strap") {
        c.framedRoundRect(0, 0, W, Hh, std::min(W, Hh) / 2, a, outline, 2);
    } else if (s == "belly") {
        c.framedEllipse(W / 2, Hh / 2, W / 2 - 1, Hh / 2 - 1, a, outline, 2);
        c.ellipse(W / 2, Hh * 0.55f, W * 0.32f, Hh * 0.32f, b);
    } else if (s == "head" || s == "head-side") {
        c.framedEllipse(W / 2, Hh / 2, W / 2 - 1, Hh / 2 - 1, a, outline, 2);
        c.ellipse(W / 2 + (s == "head-side" ? W * 0.15f : 0), Hh * 0.66f, W * 0.2f, Hh * 0.14f,
                  shade(a, 1.1f));
        c.ellipse(W / 2 + (s == "head-side" ? W * 0.22f : 0), Hh * 0.56f, W * 0.07f, Hh * 0.05f, b);
    } else if (s == "eye-patch") {
        c.ellipse(W / 2, Hh / 2, W / 2 - 1, Hh / 2 - 1, a);
        c.circle(W / 2, Hh * 0.45f, W * 0.22f, rgba(0xffffff));
        c.circle(W / 2, Hh * 0.45f, W * 0.11f, rgba(0x111111));
    } else if (s == "eye") {
        // Here the second colour fills the eyeball and the first is the pupil, the other way round
        // from the shapes that use the first colour as their base.
        c.ellipse(W / 2, Hh / 2, W / 2 - 1, Hh / 2 - 1, b);
        c.circle(W / 2, Hh / 2, std::min(W, Hh) * 0.28f, a);
        c.circle(W * 0.4f, Hh * 0.4f, std::min(W, Hh) * 0.1f, rgba(0xffffff));
    } else if (s == "mouth") {
        c.fillSdf(
            0, 0, W, Hh,
            [&](float x, float y) {
                // The larger of two signed distances is the overlap of their shapes. The second
                // one is negative below a fifth of the height, so the ellipse loses its upper half
                // and a flat-topped open mouth is left.
                return std::max(sdEllipse(x, y, W / 2, Hh * 0.2f, W / 2 - 1, Hh * 0.8f), Hh * 0.2f - y);
            },
            a);
    } else if (s == "ear-floppy") {
        c.framedEllipse(W / 2, Hh * 0.6f, W * 0.35f, Hh * 0.4f, a, outline, 2);
    } else if (s == "ear-pointy") {
        c.polygon({{W * 0.05f, Hh * 0.95f}, {W * 0.5f, Hh * 0.02f}, {W * 0.95f, Hh * 0.95f}}, a);
        c.polygon({{W * 0.25f, Hh * 0.9f}, {W * 0.5f, Hh * 0.3f}, {W * 0.75f, Hh * 0.9f}}, shade(b, 1.2f));
    } else if (s == "bushy") {
        for (int i = 0; i < 5; ++i)
            c.circle(W * (0.15f + 0.18f * float(i)), Hh / 2 + (i % 2 ? -Hh * 0.1f : Hh * 0.05f), Hh * 0.42f,
                     shade(a, 0.9f + 0.05f * float(i)));
    } else if (s == "fish-body") {
        c.framedEllipse(W / 2, Hh / 2, W / 2 - 1, Hh / 2 - 1, a, outline, 2);
        c.ellipse(W * 0.55f, Hh * 0.65f, W * 0.3f, Hh * 0.2f, b);
        for (int i = 0; i < 3; ++i)
            c.ring(W * (0.3f + 0.12f * float(i)), Hh * 0.45f, Hh * 0.12f, 1.5f, withAlpha(outline, 0.6f));
    } else if (s == "fin-tail" || s == "fin") {
        c.polygon({{0, Hh / 2}, {W, 0}, {W * 0.8f, Hh / 2}, {W, Hh}}, a);
    } else if (s == "snout") {
        c.framedEllipse(W * 0.35f, Hh / 2, W * 0.33f, Hh * 0.45f, a, outline, 2);
        c.roundRect(W * 0.5f, Hh * 0.4f, W * 0.48f, Hh * 0.22f, Hh * 0.1f, a);
    } else if (s == "claw") {
        c.framedEllipse(W / 2, Hh / 2, W / 2 - 1, Hh / 2 - 1, a, outline, 2);
        c.line(W * 0.55f, Hh * 0.5f, W, Hh * 0.45f, 3, outline);
    } else if (s == "bow") {
        c.ellipse(W * 0.28f, Hh / 2, W * 0.27f, Hh * 0.45f, a);
        c.ellipse(W * 0.72f, Hh / 2, W * 0.27f, Hh * 0.45f, a);
        c.circle(W / 2, Hh / 2, Hh * 0.22f, shade(a, 0.7f));
    } else if (s == "bag") {
        c.ring(W / 2, Hh * 0.3f, W * 0.25f, 4, shade(a, 0.6f));
        c.framedRoundRect(0, Hh * 0.3f, W, Hh * 0.7f, 8, a, outline, 2);
    } else if (s == "paw-up") {
        c.framedRoundRect(W * 0.2f, Hh * 0.25f, W * 0.6f, Hh * 0.75f, W * 0.3f, a, outline, 2);
        c.framedEllipse(W / 2, Hh * 0.28f, W * 0.45f, Hh * 0.25f, a, outline, 2);
    } else if (s == "blush") {
        c.ellipse(W / 2, Hh / 2, W / 2 - 1, Hh / 2 - 1, a);
    } else if (s == "lid") {
        // Same overlap as for the mouth, with the ellipse centred on the bottom edge: a dome with
        // a flat lower side remains.
        c.fillSdf(
            0, 0, W, Hh,
            [&](float x, float y) { return std::max(sdEllipse(x, y, W / 2, Hh, W / 2 - 1, Hh - 1), y - Hh); },
            a);
    } else if (s == "necklace") {
        for (int i = 0; i <= 12; ++i) {
            // The angle runs from 18 to 162 degrees, so 13 beads hang in an arc: both ends are
            // high and the seventh bead, at 90 degrees, is lowest.
            float t = 3.14159f * (0.1f + 0.8f * float(i) / 12);
            c.circle(W / 2 - std::cos(t) * W * 0.42f, std::sin(t) * Hh * 0.75f + 6, std::min(W, Hh) * 0.09f,
                     a);
        }
        c.circle(W / 2, Hh * 0.84f, std::min(W, Hh) * 0.14f, shade(a, 1.3f));
    } else { // circle and anything unknown
        // A misspelt shape name lands here as well and draws an ellipse without a message.
        c.framedEllipse(W / 2, Hh / 2, W / 2 - 1, Hh / 2 - 1, a, outline, 2);
    }
    return c;
}

// --- motions --------------------------------------------------------------------------------------

struct Key {
    float t, a, b; // time, value(s)
};

// Collects the timelines of one animation, keyed by bone. It keeps a reference to the model, which
// must outlive it.
struct AnimBuilder {
    Json bones = Json::object();
    const Model& m;
    float d;
    explicit AnimBuilder(const Model& model, float duration) : m(model), d(duration) {}

    // Rotation offsets (degrees) at evenly spaced times over the whole duration.
    void rotate(const std::string& bone, std::vector<float> angles) {
        // Skipping unknown bones lets one motion list the bones of several bodies. At least two
        // keys are needed because the time step divides by the count less one.
        if (!m.has(bone) || angles.size() < 2) return;
        Json keys = Json::array();
        // Five angles over 1.5 seconds fall at 0, 0.375, 0.75, 1.125 and 1.5.
        for (size_t i = 0; i < angles.size(); ++i)
            keys.push_back(
                {{"time", round3(d * float(i) / float(angles.size() - 1))}, {"angle", round3(angles[i])}});
        // A second call for the same bone replaces its rotation keys but leaves its translate and
        // scale keys alone.
        bones[bone]["rotate"] = keys;
    }
    void translate(const std::string& bone, std::vector<std::pair<float, float>> xy) {
        if (!m.has(bone) || xy.size() < 2) return;
        Json keys = Json::array();
        for (size_t i = 0; i < xy.size(); ++i)
            keys.push_back({{"time", round3(d * float(i) / float(xy.size() - 1))},
                            {"x", round3(xy[i].first)},
                            {"y", round3(xy[i].second)}});
        bones[bone]["translate"] = keys;
    }
    void scale(const std::string& bone, std::vector<std::pair<float, float>> xy) {
        if (!m.has(bone) || xy.size() < 2) return;
        Json keys = Json::array();
        for (size_t i = 0; i < xy.size(); ++i)
            keys.push_back({{"time", round3(d * float(i) / float(xy.size() - 1))},
                            {"x", round3(xy[i].first)},
                            {"y", round3(xy[i].second)}});
        bones[bone]["scale"] = keys;
    }
    // Goes through double so that the JSON shows 0.1 rather than the longer decimal of the float
    // 0.1f.
    static double round3(float v) { return std::round(double(v) * 1000.0) / 1000.0; }
};

// Tests run in order and the first match wins, so a name with both "Walk" and "Happy" walks. Short
// names such as "Hi" and "Up" must match exactly, since they could sit inside longer words.
std::string guessMotion(const std::string& name) {
    auto has = [&](const char* w) { return name.find(w) != std::string::npos; };
    if (has("Walk")) return "walk";
    if (has("Push")) return "push";
    if (has("Clap")) return "clap";
    if (name == "Hi") return "wave";
    if (has("Lips") || has("Speech")) return "talk";
    if (has("Swim")) return "swim";
    if (has("Happy")) return "happy";
    if (has("Smile")) return "smile";
    if (has("Sad") || has("Lose")) return "sad";
    if (has("_EB")) return "blink";
    if (name == "Left") return "look-left";
    if (name == "Right") return "look-right";
    if (name == "Up") return "look-up";
    if (name == "Down") return "look-down";
    return "idle";
}

// Angles and offsets are added to the rest pose. Apart from medal, reach and give, each key list
// ends on the value it began with, so a repeated animation does not jump.
void addMotion(AnimBuilder& a, const std::string& motion, const Model& m) {
    const float H = m.height;
    bool swimmer = m.body == "fish" || m.body == "seahorse" || m.body == "octopus" || m.body == "crab";
    // Bipeds answer to torso, the fish, seahorse and crab to body; the missing name drops out.
    auto breathe = [&]() {
        a.scale("torso", {{1, 1}, {1.02f, 1.03f}, {1, 1}});
        a.scale("body", {{1, 1}, {1.02f, 1.03f}, {1, 1}});
        a.rotate("head", {0, 2, 0, -2, 0});
    };
    auto blink = [&]() {
        // Only the fourth of six keys closes the eyes: over 1.5 seconds they shut between 0.6 and
        // 0.9 and are open again at 1.2.
        std::vector<std::pair<float, float>> k = {{1, 1}, {1, 1}, {1, 1}, {1, 0.1f}, {1, 1}, {1, 1}};
        a.scale("eye_l", k), a.scale("eye_r", k), a.scale("eye", k);
    };
    if (motion == "walk" || motion == "push") {
        // Each arm swings against the leg on its side, and the hip rises twice per cycle, once for
        // each step.
        a.rotate("leg_l", {0, 25, 0, -25, 0});
        a.rotate("leg_r", {0, -25, 0, 25, 0});
        if (motion == "push") {
            // Added to the rest angles of -100 and -80, 70 gives -30 and -10, so both arms point
            // towards +x.
            a.rotate("hand_l", {70, 75, 70, 75, 70});
            a.rotate("hand_r", {70, 75, 70, 75, 70});
        } else {
            a.rotate("hand_l", {0, -20, 0, 20, 0});
            a.rotate("hand_r", {0, 20, 0, -20, 0});
        }
        a.translate("hip", {{0, 0}, {0, H * 0.02f}, {0, 0}, {0, H * 0.02f}, {0, 0}});
        blink();
    } else if (motion == "clap") {
        // Opposite signs bring the hands together: -100 + 75 is -25 and -80 - 75 is -155, both
        // turned inwards.
        a.rotate("hand_l", {0, 75, 55, 75, 55, 75, 0});
        a.rotate("hand_r", {0, -75, -55, -75, -55, -75, 0});
        a.translate("hip", {{0, 0}, {0, H * 0.03f}, {0, 0}});
    } else if (motion == "wave") {
        a.rotate("hand_r", {0, 150, 130, 160, 130, 150, 0});
        a.rotate("head", {0, 5, 5, 5, 0});
    } else if (motion == "talk" || motion == "lips") {
        a.scale("mouth", {{1, 1}, {1.1f, 2.2f}, {1, 0.6f}, {1.1f, 2.0f}, {1, 0.7f}, {1.1f, 1.8f}, {1, 1}});
        a.rotate("head", {0, 3, -2, 3, 0});
        if (motion == "lips") a.rotate("hand_r", {0, 120, 125, 120, 125, 0});
    } else if (motion == "swim") {
        a.rotate("tail", {0, 22, 0, -22, 0});
        a.rotate("fin", {0, -20, 0, 20, 0});
        a.rotate("body", {0, 3, 0, -3, 0});
        for (int i = 1; i <= 4; ++i)
            a.rotate("leg" + std::to_string(i), {0, i % 2 ? 15.f : -15.f, 0, i % 2 ? -15.f : 15.f, 0});
        a.translate("body", {{0, 0}, {0, H * 0.03f}, {0, 0}, {0, -H * 0.03f}, {0, 0}});
        a.translate("head", {{0, 0}, {0, H * 0.03f}, {0, 0}});
        a.rotate("legs_l", {0, 10, 0, -10, 0});
        a.rotate("legs_r", {0, -10, 0, 10, 0});
    } else if (motion == "happy") {
        a.translate("hip", {{0, 0}, {0, H * 0.06f}, {0, 0}, {0, H * 0.06f}, {0, 0}});
        a.translate("body", {{0, 0}, {0, H * 0.06f}, {0, 0}, {0, H * 0.06f}, {0, 0}});
        a.rotate("hand_l", {0, -60, 0, -60, 0});
        a.rotate("hand_r", {0, 60, 0, 60, 0});
        a.scale("mouth", {{1, 1}, {1.4f, 1.3f}, {1.4f, 1.3f}, {1, 1}});
    } else if (motion == "smile") {
        a.scale("mouth", {{1, 1}, {1.5f, 1.2f}, {1.5f, 1.2f}, {1, 1}});
        a.rotate("head", {0, 6, 6, 0});
    } else if (motion == "sad") {
        a.rotate("head", {0, -12, -12, -12, 0});
        a.translate("head", {{0, 0}, {0, -H * 0.02f}, {0, -H * 0.02f}, {0, 0}});
        a.rotate("hand_l", {0, 10, 10, 0});
        a.rotate("hand_r", {0, -10, -10, 0});
        a.scale("mouth", {{1, 1}, {0.7f, 0.5f}, {0.7f, 0.5f}, {1, 1}});
    } else if (motion == "blink") {
        breathe();
        blink();
    } else if (motion == "look-left" || motion == "look-right") {
        // A positive head rotation is counter-clockwise, tilting the top of the head towards
        // negative x, the side the eyes move to.
        float dir = motion == "look-left" ? 1.f : -1.f;
        a.rotate("head", {0, 12 * dir, 12 * dir, 0});
        a.translate("eye_l", {{0, 0}, {-H * 0.01f * dir, 0}, {-H * 0.01f * dir, 0}, {0, 0}});
        a.translate("eye_r", {{0, 0}, {-H * 0.01f * dir, 0}, {-H * 0.01f * dir, 0}, {0, 0}});
    } else if (motion == "look-up" || motion == "look-down") {
        float dir = motion == "look-up" ? 1.f : -1.f;
        a.translate("head", {{0, 0}, {0, H * 0.015f * dir}, {0, H * 0.015f * dir}, {0, 0}});
        a.translate("eye_l", {{0, 0}, {0, H * 0.01f * dir}, {0, H * 0.01f * dir}, {0, 0}});
        a.translate("eye_r", {{0, 0}, {0, H * 0.01f * dir}, {0, H * 0.01f * dir}, {0, 0}});
    } else if (motion == "look-around") {
        a.translate("eye", {{0, 0}, {H * 0.02f, 0}, {-H * 0.02f, 0}, {0, 0}});
    } else if (motion == "bubble") {
        a.scale("mouth", {{1, 1}, {1.6f, 1.6f}, {1, 1}, {1.6f, 1.6f}, {1, 1}});
        a.rotate("tail", {0, 10, 0, -10, 0});
    } else if (motion == "shake") {
        // The octopus has no body bone and shakes its head instead; bipeds shake the torso.
        a.rotate(swimmer ? (m.has("body") ? "body" : "head") : "torso", {0, 10, -10, 10, -10, 0});
        a.rotate("claw_l", {0, 20, 0, 20, 0});
        a.rotate("claw_r", {0, -20, 0, -20, 0});
    } else if (motion == "medal") {
        a.rotate("hand_r", {0, 110, 110, 110, 110});
        a.translate("hip", {{0, 0}, {0, H * 0.02f}, {0, 0}, {0, 0}});
    } else if (motion == "reach" || motion == "give") {
        a.rotate("hand_r", {0, 80, 80});
        a.rotate("hand_l", {0, -60, -60});
    } else if (motion == "hold") {
        a.rotate("hand_r", {80, 85, 80});
        a.rotate("hand_l", {-60, -65, -60});
    } else if (motion == "rub" || motion == "rub-eyes") {
        // Both arms mirror each other: 125 lifts them to 45 and 135 degrees, 140 to 60 and 120,
        // nearer to upright.
        float up = motion == "rub" ? 125.f : 140.f;
        a.rotate("hand_r", {0, up, up - 15, up, up - 15, up, 0});
        a.rotate("hand_l", {0, -up, -up + 15, -up, -up + 15, -up, 0});
    } else { // idle
        // An unknown motion name from the manifest also ends up here.
        breathe();
    }
}

// --- atlas and JSON output ------------------------------------------------------------------------

struct Placed {
    // Points into the model's part list, so that list must not grow once pictures are placed.
    const Part* part;
    Canvas picture;
    int x = 0, y = 0;
};

} // namespace

// Checks body, bones and slots before writing anything. Animation durations are read only after
// the page and atlas are saved, so a false result can leave files behind.
bool writeSkeleton(const Entry& e, const std::vector<const Entry*>& slotEntries, const std::string& outDir,
                   std::string& error) {
    Model m;
    m.body = e.get("body", "panda");
    try {
        m.height = std::stof(e.get("height", "300"));
    } catch (...) {
        error = "bad height '" + e.get("height") + "'";
        return false;
    }
    if (m.height < 20 || m.height > 4000) {
        error = "height out of range";
        return false;
    }
    if (m.body == "fish") {
        buildFish(m, e);
    } else if (m.body == "seahorse") {
        buildSeahorse(m, e);
    } else if (m.body == "octopus") {
        buildOctopus(m, e);
    } else if (m.body == "crab") {
        buildCrab(m, e);
    } else if (m.body == "panda" || m.body == "dog" || m.body == "squirrel" || m.body == "cat") {
        buildBiped(m, e);
    } else {
        error = "unknown body '" + m.body + "'";
        return false;
    }
    // Extra bones "name:parent:x:y".
    for (const auto& spec : splitList(e.get("bones"))) {
        auto f = splitList(spec, ':');
        // A parent may come from the template or from earlier in this list, which keeps parents
        // ahead of their children. "hat:head:0:40" puts a bone 40 units above the head bone;
        // omitted coordinates are 0.
        if (f.size() < 2 || !m.has(f[1])) {
            error = "bad bone '" + spec + "' (want name:parent:x:y with a known parent)";
            return false;
        }
        Bone b{f[0], f[1], 0, 0, 0, 0};
        try {
            if (f.size() > 2) b.x = std::stof(f[2]);
            if (f.size() > 3) b.y = std::stof(f[3]);
        } catch (...) {
            error = "bad bone position in '" + spec + "'";
            return false;
        }
        m.bones.push_back(b);
    }
    // Runs after the extra bones so that slots can hang on them, and after the template so that
    // slots are drawn on top of the body.
    for (const Entry* s : slotEntries) {
        Part p;
        p.name = s->name;
        p.bone = s->get("bone", "root");
        if (!m.has(p.bone)) {
            error = "slot '" + p.name + "' names bone '" + p.bone + "', which " + e.name + " does not have";
            return false;
        }
        p.shape = s->get("shape", "circle");
        p.color = colorKey(*s, "color", 0xff4081);
        p.color2 = shade(p.color, 1.3f);
        auto at = splitList(s->get("at", "0,0"));
        try {
            // Anything but two values leaves the part at the bone's origin.
            if (at.size() == 2) p.x = std::stof(at[0]), p.y = std::stof(at[1]);
        } catch (...) {
            error = "bad 'at' of slot '" + p.name + "'";
            return false;
        }
        int w = 40, h = 40;
        if (s->has("size")) parseSize(s->get("size"), w, h);
        p.w = float(w), p.h = float(h);
        m.parts.push_back(p);
    }

    // Pack the part pictures into one page, row by row.
    std::vector<Placed> placed;
    for (const auto& p : m.parts)
        placed.push_back({&p, drawPart(p)});
    // The gap keeps linear filtering from mixing in pixels of a neighbouring picture.
    const int pageW = 1024, pad = 2;
    int x = pad, y = pad, rowH = 0;
    for (auto& pl : placed) {
        // Pictures 500, 500 and 100 wide: the first two sit at x 2 and 504, the third would need
        // 1108 and so starts a new row. rowH must be used before it is reset.
        if (x + pl.picture.width() + pad > pageW) x = pad, y += rowH + pad, rowH = 0;
        pl.x = x, pl.y = y;
        x += pl.picture.width() + pad;
        rowH = std::max(rowH, pl.picture.height());
    }
    int pageH = y + rowH + pad;
    Canvas page(pageW, pageH);
    for (auto& pl : placed)
        page.draw(pl.picture, pl.x, pl.y);
    if (!page.savePng(outDir + "/" + e.name + ".png")) {
        error = "cannot write " + e.name + ".png";
        return false;
    }
    // In this text format a blank line precedes each page. The region names below must equal the
    // attachment names in the JSON, because that is how pictures are found.
    std::string atlas = "\n" + e.name + ".png\nsize: " + std::to_string(pageW) + "," + std::to_string(pageH) +
                        "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (auto& pl : placed) {
        std::string w = std::to_string(pl.picture.width()), h = std::to_string(pl.picture.height());
        // Pictures are neither rotated nor trimmed, so size and orig are equal and the offset is
        // zero.
        atlas += pl.part->name + "\n  rotate: false\n  xy: " + std::to_string(pl.x) + ", " +
                 std::to_string(pl.y) + "\n  size: " + w + ", " + h + "\n  orig: " + w + ", " + h +
                 "\n  offset: 0, 0\n  index: -1\n";
    }
    if (!writeText(outDir + "/" + e.name + ".atlas", atlas)) {
        error = "cannot write " + e.name + ".atlas";
        return false;
    }

    Json j;
    j["skeleton"] = {{"hash", std::to_string(e.hash("skeleton"))},
                     {"spine", "3.7.94"},
                     {"width", m.height},
                     {"height", m.height},
                     {"images", "./"}};
    Json bones = Json::array();
    for (const auto& b : m.bones) {
        Json jb = {{"name", b.name}};
        // Zero values are left out because the format reads a missing number as 0.
        if (!b.parent.empty()) jb["parent"] = b.parent;
        if (b.length != 0) jb["length"] = AnimBuilder::round3(b.length);
        if (b.x != 0) jb["x"] = AnimBuilder::round3(b.x);
        if (b.y != 0) jb["y"] = AnimBuilder::round3(b.y);
        if (b.rotation != 0) jb["rotation"] = AnimBuilder::round3(b.rotation);
        bones.push_back(jb);
    }
    j["bones"] = bones;
    Json slots = Json::array();
    Json attachments = Json::object();
    for (auto& pl : placed) {
        const Part& p = *pl.part;
        slots.push_back({{"name", p.name}, {"bone", p.bone}, {"attachment", p.name}});
        // Width and height come from the drawn picture, not from the part, because rounding up may
        // have made it larger.
        attachments[p.name][p.name] = {{"x", AnimBuilder::round3(p.x)},
                                       {"y", AnimBuilder::round3(p.y)},
                                       {"width", pl.picture.width()},
                                       {"height", pl.picture.height()}};
    }
    j["slots"] = slots;
    Json skins = Json::object();
    skins["default"] = attachments;
    // Extra skins carry the same attachments under another name, so switching skins does not
    // change the look.
    for (const auto& name : splitList(e.get("skins", "default")))
        if (name != "default") skins[name] = attachments;
    j["skins"] = skins;
    Json anims = Json::object();
    for (const auto& spec : splitList(e.get("anims", "Idle"))) {
        std::string name = spec, motion, secs;
        size_t colon = name.find(':');
        // The form is name=motion:seconds with the last two optional. "Jump=happy:2.5" is first
        // cut at the colon and then at the equals sign, giving Jump, happy and 2.5.
        if (colon != std::string::npos) secs = name.substr(colon + 1), name = name.substr(0, colon);
        size_t eq = name.find('=');
        if (eq != std::string::npos) motion = name.substr(eq + 1), name = name.substr(0, eq);
        if (motion.empty()) motion = guessMotion(name);
        float d = 1.5f;
        if (!secs.empty()) {
            try {
                d = std::stof(secs);
            } catch (...) {
                error = "bad duration in '" + spec + "'";
                return false;
            }
        }
        // Resting swimmers keep moving, even when idle was asked for by name. The crab is left out
        // and breathes.
        if (m.body == "fish" || m.body == "seahorse" || m.body == "octopus") {
            if (motion == "idle") motion = "swim";
        }
        // The floor of 0.1 seconds keeps key times apart, also for zero or negative durations.
        AnimBuilder a(m, std::max(0.1f, d));
        addMotion(a, motion, m);
        // An animation with no matching bone would be empty. "happy" on an octopus is such a case,
        // and its head, the first bone after the root, rocks by 2 degrees instead.
        if (a.bones.empty()) a.rotate(m.bones.size() > 1 ? m.bones[1].name : "root", {0, 2, 0});
        anims[name] = {{"bones", a.bones}};
    }
    j["animations"] = anims;
    if (!writeText(outDir + "/" + e.name + ".json", j.dump(1) + "\n")) {
        error = "cannot write " + e.name + ".json";
        return false;
    }
    return true;
}

} // namespace artgen
