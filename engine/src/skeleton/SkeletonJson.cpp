// Skeleton JSON reader.
//
// Sections: value helpers (typed getters that name the JSON path on error) · bones and slots · skins and
// attachments (region quads, meshes, linked meshes) · animations (curves, bone, slot, deform, draw order and
// event timelines). The entry point, read(), comes first.
//
// Every malformed or hostile value raises ReadError with a message naming where it is; parse() turns it
// into a null result. Sizes are checked against the arrays actually present, and the structures that a
// short entry can make large (draw orders, deform keys, linked-mesh copies) have a total budget, so the
// reader never allocates far more than the input holds.

#include "SkeletonJsonReader.h"

#include "cw/base/Log.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_map>

namespace cw {

using nlohmann::json;

namespace {

// Reads a skeleton JSON text into SkeletonData in a fixed series of passes. Bones, slots, events
// and skins come first and record their names in lookup tables, which later passes use to turn
// names into indices or pointers; linked meshes are completed once the skins are known, and
// animations come last because they refer to all of these. A problem is thrown from wherever it is
// found and caught in read, which returns false with the message and leaves the data partly
// filled, to be dropped by the caller. The limits below bound the work and memory a file can ask
// for.
constexpr size_t kMaxBones = 10000;
constexpr size_t kMaxSlots = 10000;
constexpr size_t kMaxVertices = 1 << 16;
constexpr int kMaxDepth = 64;
// This and the two limits below are totals over the whole file, counted in members of the reader.
// With 10000 slots, for instance, 419 draw order keys with offsets fit and the next one fails.
constexpr size_t kMaxDrawOrderEntries = size_t(1) << 22;
constexpr size_t kMaxDeformFloats = size_t(1) << 23;
constexpr size_t kMaxLinkedCopy = size_t(1) << 24;

// A type of its own lets read pass these messages on unchanged, while exceptions from the JSON
// library get a prefix.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it can end a branch that sets no value, as in readCurve, where the control
// points would otherwise be used unset.
[[noreturn]] void fail(const std::string& what) {
    throw ReadError(what);
}

// nlohmann's parser and destructor recurse per nesting level; refuse absurd nesting before parsing.
bool nestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (inString) {
            // Skips the escaped character, so that the quote in \" does not end the string and
            // brackets later in the same string are not counted.
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > maxDepth) return false;
        } else if (ch == ']' || ch == '}') {
            // Balance is not checked here; surplus or mismatched brackets are left for json::parse
            // to reject.
            --depth;
        }
    }
    return true;
}

// The limit of 1e30 lies well below the largest float, about 3.4e38, so the narrowing from double
// stays finite and leaves some room for the load scale applied by callers.
float toFloat(const json& v, const std::string& where) {
    if (!v.is_number()) fail(where + " must be a number");
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e30) fail(where + " is out of range (not finite, or huge)");
    return float(d);
}

// A missing key and an explicit null both give the default, but a value of the wrong type is an
// error instead of being replaced. text, flag and the optional getters follow the same rule.
float number(const json& obj, const char* key, float def, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return def;
    return toFloat(*it, where + "." + key);
}

// Accepts 3 and 3.0 alike and refuses 3.5. The bound of 1e9 keeps the conversion within the range
// of int.
int integer(const json& v, const std::string& where) {
    float f = toFloat(v, where);
    if (f != std::floor(f) || std::fabs(f) > 1e9f) fail(where + " must be a whole number");
    return int(f);
}

std::string text(const json& obj, const char* key, const std::string& def, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return def;
    if (!it->is_string()) fail(where + "." + key + " must be a string");
    return it->get<std::string>();
}

bool flag(const json& obj, const char* key, bool def, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return def;
    if (!it->is_boolean()) fail(where + "." + key + " must be true or false");
    return it->get<bool>();
}

// For required keys. A null counts as present here and is left to the typed getter that callers
// apply next, which then reports the wrong type. The reference points into obj, so it is valid as
// long as the document is.
const json& member(const json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) fail(where + "." + key + " is missing");
    return *it;
}

// Returns a pointer into the document, not a copy. Some callers ignore the result and use the call
// just to check the type of a section that is not read any further.
const json* optionalArray(const json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    if (!it->is_array()) fail(where + "." + key + " must be an array");
    return &*it;
}

const json* optionalObject(const json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    if (!it->is_object()) fail(where + "." + key + " must be an object");
    return &*it;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes an optional leading # and six or eight digits. With six, alpha keeps its initial 1. For
// ff8000 the pairs are 255, 128 and 0, giving 1, about 0.502 and 0.
Color4F parseColor(const std::string& s, const std::string& where) {
    std::string_view hex = s;
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) fail(where + " must be RRGGBB or RRGGBBAA");
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) fail(where + " has a character that is not hexadecimal");
        c[i] = float(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

Color4F color(const json& obj, const char* key, const std::string& where) {
    std::string s = text(obj, key, "", where);
    // An absent, null or empty colour gives a default-constructed Color4F instead of reaching
    // parseColor, which would refuse the length.
    if (s.empty()) return {};
    return parseColor(s, where + "." + key);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Entry point

bool SkeletonJsonReader::read(std::string_view source, std::string& error) {
    try {
        // The size and nesting checks have to come before json::parse, since the cost they limit
        // arises in the parsing itself.
        if (source.size() > (size_t(16) << 20)) fail("the file is larger than 16 MB");
        if (!nestingWithin(source, kMaxDepth)) fail("the JSON is nested too deeply");
        // The last argument turns exceptions off, so a syntax error comes back as a discarded
        // value and is reported with our own message.
        json root = json::parse(source.begin(), source.end(), nullptr, false);
        if (root.is_discarded()) fail("not valid JSON");
        if (!root.is_object()) fail("the top level must be an object");
        readSkeleton(root);
        readBones(root);
        readSlots(root);
        // These sections are not read, but one that is not an array still makes the load fail.
        for (const char* key : {"ik", "transform", "path"})
            optionalArray(root, key, "");
        readEvents(root);
        readSkins(root);
        // Waits until the skins are complete, because a linked mesh may name a parent in a skin
        // that is read after its own.
        resolveLinkedMeshes();
        readAnimations(root);
        return true;
    } catch (const ReadError& e) {
        error = e.what();
    } catch (const json::exception& e) {
        error = std::string("unexpected JSON value: ") + e.what();
    }
    return false;
}

void SkeletonJsonReader::readSkeleton(const json& root) {
    const json* skel = optionalObject(root, "skeleton", "");
    if (!skel) return;
    data_.version_ = text(*skel, "spine", "", "skeleton");
    // atoi stops at the first character that is not a digit, so "4.1.23" gives 4, and an empty
    // version gives 0. The number later decides whether curve control points are absolute.
    major_ = std::atoi(data_.version_.c_str());
}

// ---------------------------------------------------------------------------------------------------------
// Bones and slots

void SkeletonJsonReader::readBones(const json& root) {
    const json* bones = optionalArray(root, "bones", "");
    if (!bones) return;
    // Checked before reserve, so the count in the file cannot ask for more than the limit.
    if (bones->size() > kMaxBones) fail("too many bones (" + std::to_string(bones->size()) + ")");
    data_.bones_.reserve(bones->size());
    for (size_t i = 0; i < bones->size(); ++i) {
        const json& b = (*bones)[i];
        std::string where = "bones[" + std::to_string(i) + "]";
        if (!b.is_object()) fail(where + " must be an object");
        BoneData bone;
        bone.name = text(b, "name", "", where);
        if (bone.name.empty()) fail(where + " has no name");
        if (boneIndex_.count(bone.name)) fail("bone '" + bone.name + "' is defined twice");
        where = "bone '" + bone.name + "'";
        bone.index = int(i);
        std::string parent = text(b, "parent", "", where);
        if (!parent.empty()) {
            auto it = boneIndex_.find(parent);
            // The table holds just the bones read so far, so a parent must come earlier in the
            // array. This rules out cycles and lets Skeleton::updateWorldTransform work in a
            // single forward pass.
            if (it == boneIndex_.end()) fail(where + ": parent '" + parent + "' is not an earlier bone");
            bone.parent = it->second;
        }
        // The load scale applies to lengths and positions. Rotation, scale and shear do not depend
        // on the unit and are stored as written.
        bone.length = number(b, "length", 0, where) * scale_;
        bone.x = number(b, "x", 0, where) * scale_;
        bone.y = number(b, "y", 0, where) * scale_;
        bone.rotation = number(b, "rotation", 0, where);
        bone.scaleX = number(b, "scaleX", 1, where);
        bone.scaleY = number(b, "scaleY", 1, where);
        bone.shearX = number(b, "shearX", 0, where);
        bone.shearY = number(b, "shearY", 0, where);
        std::string mode = text(b, b.contains("inherit") ? "inherit" : "transform", "normal", where);
        if (mode == "normal")
            bone.mode = TransformMode::Normal;
        else if (mode == "onlyTranslation")
            bone.mode = TransformMode::OnlyTranslation;
        else if (mode == "noRotationOrReflection")
            bone.mode = TransformMode::NoRotationOrReflection;
        else if (mode == "noScale")
            bone.mode = TransformMode::NoScale;
        else if (mode == "noScaleOrReflection")
            bone.mode = TransformMode::NoScaleOrReflection;
        else
            fail(where + ": unknown transform mode '" + mode + "'");
        // Exports older than the modes wrote two booleans instead.
        bool inheritRotation = flag(b, "inheritRotation", true, where);
        bool inheritScale = flag(b, "inheritScale", true, where);
        // A boolean set to false overrides the mode chosen above; when both are true or absent,
        // that mode stands.
        if (!inheritRotation && !inheritScale)
            bone.mode = TransformMode::OnlyTranslation;
        else if (!inheritRotation)
            bone.mode = TransformMode::NoRotationOrReflection;
        else if (!inheritScale)
            bone.mode = TransformMode::NoScale;
        // Registered after the parent lookup, so a bone cannot name itself as parent, and before
        // the move below, which empties bone.name.
        boneIndex_[bone.name] = bone.index;
        data_.bones_.push_back(std::move(bone));
    }
}

void SkeletonJsonReader::readSlots(const json& root) {
    const json* slots = optionalArray(root, "slots", "");
    if (!slots) return;
    if (slots->size() > kMaxSlots) fail("too many slots (" + std::to_string(slots->size()) + ")");
    data_.slots_.reserve(slots->size());
    for (size_t i = 0; i < slots->size(); ++i) {
        const json& s = (*slots)[i];
        std::string where = "slots[" + std::to_string(i) + "]";
        if (!s.is_object()) fail(where + " must be an object");
        SlotData slot;
        slot.name = text(s, "name", "", where);
        if (slot.name.empty()) fail(where + " has no name");
        if (slotIndex_.count(slot.name)) fail("slot '" + slot.name + "' is defined twice");
        where = "slot '" + slot.name + "'";
        slot.index = int(i);
        std::string bone = text(s, "bone", "", where);
        auto it = boneIndex_.find(bone);
        // A slot needs a bone: when the key is missing the name is empty, and since bones without
        // a name are refused, the lookup fails here.
        if (it == boneIndex_.end()) fail(where + ": bone '" + bone + "' not found");
        slot.bone = it->second;
        slot.color = color(s, "color", where);
        if (s.contains("dark")) color(s, "dark", where); // two-colour tint is not drawn, but must be valid
        // Cannot be checked yet, as skins are read later. If no skin has the name,
        // Skeleton::getAttachment returns null and the slot starts empty.
        slot.attachmentName = text(s, "attachment", "", where);
        std::string blend = text(s, "blend", "normal", where);
        if (blend == "normal")
            slot.blend = SlotBlend::Normal;
        else if (blend == "additive")
            slot.blend = SlotBlend::Additive;
        else if (blend == "multiply")
            slot.blend = SlotBlend::Multiply;
        else if (blend == "screen")
            slot.blend = SlotBlend::Screen;
        else
            fail(where + ": unknown blend mode '" + blend + "'");
        slotIndex_[slot.name] = slot.index;
        data_.slots_.push_back(std::move(slot));
    }
}

void SkeletonJsonReader::readEvents(const json& root) {
    const json* events = optionalObject(root, "events", "");
    if (!events) return;
    // Just the names are kept, so that event keys in animations can be checked against them.
    // Without an events section, an animation that has an event key fails to load.
    for (auto it = events->begin(); it != events->end(); ++it)
        eventNames_.insert(it.key());
}

// ---------------------------------------------------------------------------------------------------------
// Skins and attachments

void SkeletonJsonReader::readSkins(const json& root) {
    auto it = root.find("skins");
    if (it == root.end() || it->is_null()) return;
    if (it->is_object()) {
        // Older exports: { skinName: { slotName: { placeholder: attachment } } }.
        for (auto s = it->begin(); s != it->end(); ++s)
            readSkin(s.key(), s.value());
    } else if (it->is_array()) {
        // Newer exports: [ { name, attachments: { slotName: { placeholder: attachment } } } ].
        for (size_t i = 0; i < it->size(); ++i) {
            const json& s = (*it)[i];
            std::string where = "skins[" + std::to_string(i) + "]";
            if (!s.is_object()) fail(where + " must be an object");
            std::string name = text(s, "name", "", where);
            if (name.empty()) fail(where + " has no name");
            const json* attachments = optionalObject(s, "attachments", where);
            // A skin without attachments is still passed on as an empty object, so that it is
            // registered and can be found by name.
            readSkin(name, attachments ? *attachments : json::object());
        }
    } else {
        fail("skins must be an object or an array");
    }
}

void SkeletonJsonReader::readSkin(const std::string& name, const json& slots) {
    std::string where = "skin '" + name + "'";
    if (!slots.is_object()) fail(where + " must be an object");
    // The index stored is the place the skin will take when it is pushed at the end of this
    // method, so nothing else may be added to data_.skins_ in between.
    if (!skinIndex_.emplace(name, data_.skins_.size()).second) fail(where + " is defined twice");
    // Remembered for linked meshes, which readAttachment queues together with the name of the skin
    // they belong to.
    currentSkin_ = name;
    Skin skin;
    skin.name = name;
    for (auto s = slots.begin(); s != slots.end(); ++s) {
        auto slot = slotIndex_.find(s.key());
        if (slot == slotIndex_.end()) fail(where + ": slot '" + s.key() + "' not found");
        if (!s.value().is_object()) fail(where + ", slot '" + s.key() + "' must be an object");
        for (auto a = s.value().begin(); a != s.value().end(); ++a) {
            std::string awhere = where + ", slot '" + s.key() + "', attachment '" + a.key() + "'";
            const Attachment* att = readAttachment(a.value(), a.key(), slot->second, awhere);
            // A null means that the type is unknown and was logged; the rest of the skin is still
            // read.
            if (!att) continue;
            // Linked meshes still have the type LinkedMesh here and are left out;
            // resolveLinkedMeshes adds them once they have geometry.
            if (att->type == AttachmentType::Mesh) meshes_[meshKey(name, slot->second, a.key())] = att;
            // Sized by the slots actually named, so many small skins cannot multiply memory by the slot
            // count.
            if (skin.entries.size() <= size_t(slot->second)) skin.entries.resize(size_t(slot->second) + 1);
            skin.entries[size_t(slot->second)].emplace_back(a.key(), att);
        }
    }
    // Taken before the push below, when the size equals the index this skin is about to get.
    if (name == "default") data_.defaultSkin_ = int(data_.skins_.size());
    data_.skins_.push_back(std::move(skin));
}

// Builds one attachment and hands it to data_.attachments_, which owns it; skins, meshes_ and
// links_ hold plain pointers. The object lives on the heap, so those pointers stay valid when the
// vector grows. The name falls back to the placeholder and the path to the name, so a short entry
// finds its atlas region by its key alone.
const Attachment* SkeletonJsonReader::readAttachment(const json& a, const std::string& placeholder, int slot,
                                                     const std::string& where) {
    if (!a.is_object()) fail(where + " must be an object");
    std::string type = text(a, "type", "region", where);
    auto att = std::make_unique<Attachment>();
    att->name = text(a, "name", placeholder, where);
    att->path = text(a, "path", att->name, where);
    att->color = color(a, "color", where);
    if (type == "region") {
        att->type = AttachmentType::Region;
        readRegion(*att, a, where);
    } else if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
        att->type = AttachmentType::Mesh;
        readMesh(*att, a, where);
    } else if (type == "linkedmesh" || type == "weightedlinkedmesh") {
        // A temporary type: the geometry is not available until the parent is known, so the entry
        // is queued with what is needed to find it, and resolveLinkedMeshes turns it into a Mesh.
        att->type = AttachmentType::LinkedMesh;
        findRegionFor(*att, where);
        PendingLink link;
        link.mesh = att.get();
        link.parent = text(a, "parent", "", where);
        link.skin = text(a, "skin", "default", where);
        link.slot = slot;
        link.where = where;
        link.ownSkin = currentSkin_;
        link.placeholder = placeholder;
        link.inheritDeform = flag(a, "deform", true, where);
        if (link.parent.empty()) fail(where + ": linked mesh without parent");
        links_.push_back(std::move(link));
    } else if (type == "boundingbox" || type == "clipping" || type == "path") {
        att->type = type == "boundingbox" ? AttachmentType::BoundingBox
                    : type == "clipping"  ? AttachmentType::Clipping
                                          : AttachmentType::Path;
        // Needed for these types because they have no uvs from which the number of vertices could
        // be worked out, as readMesh does.
        const json& count = member(a, "vertexCount", where);
        int n = integer(count, where + ".vertexCount");
        if (n < 0 || size_t(n) > kMaxVertices) fail(where + ".vertexCount is out of range");
        readVertices(*att, a, size_t(n), where);
        if (type == "clipping") {
            // The end slot is checked but not stored.
            std::string end = text(a, "end", "", where);
            if (!end.empty() && !slotIndex_.count(end)) fail(where + ": end slot '" + end + "' not found");
        }
    } else if (type == "point") {
        att->type = AttachmentType::Point;
        att->x = number(a, "x", 0, where) * scale_;
        att->y = number(a, "y", 0, where) * scale_;
        att->rotation = number(a, "rotation", 0, where);
    } else {
        logf("Skeleton: %s has unknown type '%s'; skipped", where.c_str(), type.c_str());
        return nullptr;
    }
    data_.attachments_.push_back(std::move(att));
    return data_.attachments_.back().get();
}

void SkeletonJsonReader::findRegionFor(Attachment& att, const std::string& where) {
    // Without an atlas, or without a matching region, the region pointer stays null and loading
    // goes on; the code that places corners and UVs handles that case.
    TextureAtlas* atlas = data_.atlas_.get();
    if (!atlas) return;
    att.region = atlas->findRegion(att.path);
    if (!att.region)
        logf("Skeleton: %s: region '%s' is not in the atlas; the attachment stays invisible", where.c_str(),
             att.path.c_str());
}

void SkeletonJsonReader::readRegion(Attachment& att, const json& a, const std::string& where) {
    att.x = number(a, "x", 0, where) * scale_;
    att.y = number(a, "y", 0, where) * scale_;
    att.rotation = number(a, "rotation", 0, where);
    att.scaleX = number(a, "scaleX", 1, where);
    att.scaleY = number(a, "scaleY", 1, where);
    att.width = toFloat(member(a, "width", where), where + ".width") * scale_;
    att.height = toFloat(member(a, "height", where), where + ".height") * scale_;
    findRegionFor(att, where);

    // Packed part inside the original picture; without stripping data the quad is width x height.
    float ow = att.width, oh = att.height, pw = att.width, ph = att.height, ox = 0, oy = 0;
    if (const AtlasRegion* r = att.region; r && r->originalWidth > 0 && r->originalHeight > 0) {
        ow = float(r->originalWidth);
        oh = float(r->originalHeight);
        pw = float(r->width);
        ph = float(r->height);
        ox = float(r->offsetX);
        oy = float(r->offsetY);
    }
    // Units per original pixel, including the attachment's scale. With width 100, an original
    // width of 50, scale 1, offset 5 and a packed width of 30, rsx is 2, x1 is -50 + 10 = -40 and
    // x2 is -40 + 60 = 20, so the quad covers just the packed part. The test for 0 avoids a
    // division by zero.
    float rsx = ow != 0 ? att.width / ow * att.scaleX : att.scaleX;
    float rsy = oh != 0 ? att.height / oh * att.scaleY : att.scaleY;
    float x1 = -att.width / 2 * att.scaleX + ox * rsx;
    float y1 = -att.height / 2 * att.scaleY + oy * rsy;
    float x2 = x1 + pw * rsx, y2 = y1 + ph * rsy;
    if (!att.region) {
        x1 = -att.width / 2 * att.scaleX;
        y1 = -att.height / 2 * att.scaleY;
        x2 = -x1;
        y2 = -y1;
    }
    const float corners[8] = {x1, y1, x1, y2, x2, y2, x2, y1}; // BL, UL, UR, BR
    float rad = att.rotation * float(M_PI) / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    for (int i = 0; i < 4; ++i) {
        float px = corners[2 * i], py = corners[2 * i + 1];
        // Rotates about the attachment's origin and then moves by its position. Doing this once at
        // load means that drawing has to apply just the bone's matrix to the stored corners.
        att.offsets[2 * i] = px * cs - py * sn + att.x;
        att.offsets[2 * i + 1] = px * sn + py * cs + att.y;
    }
    if (const AtlasRegion* r = att.region) {
        float u = r->u, v = r->v, u2 = r->u2, v2 = r->v2;
        // Listed in the same corner order as above. For a region stored rotated on the page, the
        // corners take the texture positions of their predecessors in that order: bottom left
        // reads what is bottom right in the plain table, upper left reads bottom left, and so on.
        const float plain[8] = {u, v2, u, v, u2, v, u2, v2};
        const float turned[8] = {u2, v2, u, v2, u, v, u2, v};
        std::copy_n(r->rotate ? turned : plain, 8, att.regionUVs);
    }
}

void SkeletonJsonReader::readVertices(Attachment& att, const json& a, size_t count,
                                      const std::string& where) {
    const json* verts = optionalArray(a, "vertices", where);
    if (!verts) fail(where + ".vertices is missing");
    att.vertexCount = int(count);
    std::string vwhere = where + ".vertices";
    // The length tells the two layouts apart. A weighted vertex takes at least five numbers, a
    // count and one group of four, so a valid weighted list with vertices in it cannot have
    // exactly two per vertex.
    if (verts->size() == count * 2) {
        att.vertices.resize(count * 2);
        for (size_t i = 0; i < verts->size(); ++i)
            att.vertices[i] = toFloat((*verts)[i], vwhere) * scale_;
        return;
    }
    // Weighted: per vertex a bone count n, then n groups of bone index, x, y, weight.
    size_t pos = 0, total = verts->size();
    int boneCount = int(data_.bones_.size());
    for (size_t v = 0; v < count; ++v) {
        if (pos >= total) fail(vwhere + " ends before vertex " + std::to_string(v));
        int n = integer((*verts)[pos++], vwhere);
        if (n < 1 || n > boneCount) fail(vwhere + ": vertex " + std::to_string(v) + " has a bad bone count");
        // Makes sure the whole group is there before it is read, so the loop below can index
        // without further checks. For a vertex with the numbers 2, then 0, x, y, w, then 1, x, y,
        // w, bones receives 2, 0, 1 and vertices receives six floats.
        if (total - pos < size_t(n) * 4) fail(vwhere + " ends inside vertex " + std::to_string(v));
        att.bones.push_back(n);
        for (int k = 0; k < n; ++k) {
            int bone = integer((*verts)[pos], vwhere);
            // Skeleton::computeWorldVertices uses these indices without checking them, so a bad
            // one has to be stopped here.
            if (bone < 0 || bone >= boneCount)
                fail(vwhere + ": vertex " + std::to_string(v) + " names bone " + std::to_string(bone) +
                     ", out of range");
            att.bones.push_back(bone);
            att.vertices.push_back(toFloat((*verts)[pos + 1], vwhere) * scale_);
            att.vertices.push_back(toFloat((*verts)[pos + 2], vwhere) * scale_);
            // The weight is a share, not a length, so the load scale does not apply to it.
            att.vertices.push_back(toFloat((*verts)[pos + 3], vwhere));
            pos += 4;
        }
    }
    // Leftover numbers mean that the counts and the list disagree, so the file is refused instead
    // of being read in part.
    if (pos != total) fail(vwhere + " has " + std::to_string(total - pos) + " values too many");
}

void SkeletonJsonReader::readMesh(Attachment& att, const json& a, const std::string& where) {
    const json* uvs = optionalArray(a, "uvs", where);
    const json* tris = optionalArray(a, "triangles", where);
    if (!uvs || !tris) fail(where + ": a mesh needs uvs and triangles");
    if (uvs->size() % 2 != 0) fail(where + ".uvs has an odd length");
    // The UV pairs set the number of vertices; the vertex list, the triangle indices and the hull
    // are then checked against it.
    size_t n = uvs->size() / 2;
    if (n > kMaxVertices) fail(where + " has too many vertices");
    readVertices(att, a, n, where);
    if (tris->size() % 3 != 0) fail(where + ".triangles is not a multiple of 3");
    att.triangles.reserve(tris->size());
    for (const auto& t : *tris) {
        int index = integer(t, where + ".triangles");
        if (index < 0 || size_t(index) >= n)
            fail(where + ".triangles has index " + std::to_string(index) + " for " + std::to_string(n) +
                 " vertices");
        att.triangles.push_back(index);
    }
    int hull = 0;
    if (auto h = a.find("hull"); h != a.end() && !h->is_null()) hull = integer(*h, where + ".hull");
    if (hull < 0 || size_t(hull) > n) fail(where + ".hull is larger than the vertex count");
    att.hullLength = hull;
    std::vector<float> raw(uvs->size());
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = toFloat((*uvs)[i], where + ".uvs");
    // The order matters: the region must be known before the UVs are mapped, and raw is moved away
    // last. The unmapped copy is kept because a linked mesh may use the same UVs with a different
    // region.
    findRegionFor(att, where);
    mapMeshUVs(att, raw);
    rawUVs_[&att] = std::move(raw);
}

void SkeletonJsonReader::mapMeshUVs(Attachment& att, const std::vector<float>& raw) {
    // Sets the size for the writes below and serves as the result when there is no region or the
    // page has no size.
    att.uvs = raw;
    const AtlasRegion* r = att.region;
    if (!r) return;
    const AtlasPage& page = data_.atlas_->pages()[size_t(r->page)];
    if (page.width <= 0 || page.height <= 0) return;
    // Mesh UVs address the original upright picture; map them onto the packed rectangle of the page.
    float W = float(page.width), H = float(page.height);
    float ow = float(r->originalWidth), oh = float(r->originalHeight);
    float pw = float(r->width), ph = float(r->height), ox = float(r->offsetX), oy = float(r->offsetY);
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        float U = raw[i], V = raw[i + 1];
        if (!r->rotate) {
            // Steps back from the region's edge by the stripped margin, then forward by U of the
            // original width. With a page 100 wide, u 0.1, ox 5 and ow 30, the original pixel 5
            // has U 5/30 and lands at 0.1 - 0.05 + 0.05 = 0.1, the region's left edge. oh - oy -
            // ph is the margin at the top, since oy counts from the bottom.
            att.uvs[i] = r->u - ox / W + U * ow / W;
            att.uvs[i + 1] = r->v - (oh - oy - ph) / H + V * oh / H;
        } else {
            // On a rotated region the axes change places: the page's x follows V, and its y
            // follows U in reverse, hence 1 - U.
            att.uvs[i] = r->u - (oh - oy - ph) / W + V * oh / W;
            att.uvs[i + 1] = r->v - (ow - ox - pw) / H + (1 - U) * ow / H;
        }
    }
}

std::string SkeletonJsonReader::meshKey(const std::string& skin, int slot, const std::string& name) {
    // The zero characters keep the parts apart. Without them skin "a1" with slot 2 and skin "a"
    // with slot 12 would give the same key.
    return skin + '\0' + std::to_string(slot) + '\0' + name;
}

void SkeletonJsonReader::resolveLinkedMeshes() {
    // Links are handled in the order they were read. A linked mesh may itself be a parent, but
    // only for links that come later, because it enters meshes_ further down in this loop.
    for (const auto& link : links_) {
        if (!skinIndex_.count(link.skin))
            fail(link.where + ": skin '" + link.skin + "' of the parent mesh not found");
        auto found = meshes_.find(meshKey(link.skin, link.slot, link.parent));
        if (found == meshes_.end()) fail(link.where + ": parent mesh '" + link.parent + "' not found");
        const Attachment* parent = found->second;
        // Each link copies its parent's geometry; a file of many short links to one big mesh must not
        // multiply memory without bound.
        linkedBudget_ += parent->vertices.size() + parent->bones.size() + parent->triangles.size();
        // Tested before the copies are made, so the link that goes over the limit does not
        // allocate its share.
        if (linkedBudget_ > kMaxLinkedCopy) fail(link.where + ": linked meshes copy too much geometry");
        Attachment& mesh = *link.mesh;
        mesh.type = AttachmentType::Mesh;
        mesh.vertexCount = parent->vertexCount;
        mesh.bones = parent->bones;
        mesh.vertices = parent->vertices;
        mesh.triangles = parent->triangles;
        mesh.hullLength = parent->hullLength;
        // Sharing the parent's deform target lets deform keys made for the parent apply to this
        // mesh too; with "deform" set to false the mesh keeps its own.
        if (link.inheritDeform) mesh.deformTarget = parent->deformTarget;
        meshes_[meshKey(link.ownSkin, link.slot, link.placeholder)] = &mesh;
        // The parent's UVs were already mapped into its own region; map the raw ones into ours.
        auto raw = rawUVs_.find(parent);
        std::vector<float> uvs = raw != rawUVs_.end() ? raw->second : parent->uvs;
        // The region was already found in readAttachment from the link's own path, so the same UVs
        // land on a different picture.
        mapMeshUVs(mesh, uvs);
        rawUVs_[&mesh] = std::move(uvs);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Animations

void SkeletonJsonReader::readAnimations(const json& root) {
    const json* anims = optionalObject(root, "animations", "");
    if (!anims) return;
    data_.animations_.reserve(anims->size());
    // A nlohmann object iterates by sorted key, so animations are stored by name and not in the
    // order of the file.
    for (auto it = anims->begin(); it != anims->end(); ++it) {
        SkeletonAnimation anim;
        anim.name = it.key();
        std::string where = "animation '" + anim.name + "'";
        if (!it.value().is_object()) fail(where + " must be an object");
        readAnimation(anim, it.value(), where);
        // Key times do not go backwards, so the last one is the longest time of its timeline.
        for (const auto& t : anim.timelines)
            if (!t.times.empty()) anim.duration = std::max(anim.duration, t.times.back());
        data_.animations_.push_back(std::move(anim));
    }
}

const json& SkeletonJsonReader::keyArray(const json& v, const std::string& where) {
    if (!v.is_array()) fail(where + " must be an array of keys");
    for (const auto& k : v)
        if (!k.is_object()) fail(where + " has a key that is not an object");
    // Returns its argument, so callers can check and bind in one step. Afterwards the keys can be
    // searched by name without testing their type again.
    return v;
}

void SkeletonJsonReader::readKeyTimes(Timeline& t, const json& keys, const std::string& where) {
    t.times.reserve(keys.size());
    for (const auto& k : keys) {
        float time = number(k, "time", 0, where);
        // Equal times are allowed, a step back is not: Timeline::searchKeyBefore does a binary
        // search, which needs sorted times. A key without a time counts as 0, so it fails if it
        // follows a later one.
        if (!t.times.empty() && time < t.times.back()) fail(where + ": key times go backwards");
        t.times.push_back(time);
    }
}

Curve SkeletonJsonReader::readCurve(const json& key, const std::string& where) {
    Curve c;
    auto it = key.find("curve");
    // The default Curve is also what the word "linear" returns below.
    if (it == key.end() || it->is_null()) return c;
    const json& v = *it;
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s == "stepped")
            c.kind = Curve::Stepped;
        else if (s != "linear")
            fail(where + ": unknown curve '" + s + "'");
        return c;
    }
    float cx1, cy1, cx2, cy2;
    // An older form spreads the control points over the key: curve is the first x, and c2, c3 and
    // c4 are the rest. A lone curve of 0.25 therefore means (0.25, 0) and (1, 1).
    if (v.is_number()) {
        cx1 = toFloat(v, where + ".curve");
        cy1 = number(key, "c2", 0, where);
        cx2 = number(key, "c3", 1, where);
        cy2 = number(key, "c4", 1, where);
    } else if (v.is_array() && v.size() >= 4) {
        cx1 = toFloat(v[0], where + ".curve");
        cy1 = toFloat(v[1], where + ".curve");
        cx2 = toFloat(v[2], where + ".curve");
        cy2 = toFloat(v[3], where + ".curve");
    } else {
        fail(where + ".curve must be \"stepped\", a number or four numbers");
    }
    c.kind = Curve::Bezier;
    c.cx1 = cx1;
    c.cy1 = cy1;
    c.cx2 = cx2;
    c.cy2 = cy2;
    return c;
}

void SkeletonJsonReader::readCurves(Timeline& t, const json& keys, const std::string& where) {
    t.curves.reserve(keys.size());
    // Needs times and values filled beforehand, because absoluteCurve measures the control points
    // against this key and the next. Deform curves skip that step and are taken as normalised
    // already.
    for (size_t i = 0; i < keys.size(); ++i) {
        Curve c = readCurve(keys[i], where);
        if (c.kind == Curve::Bezier && major_ >= 4 && t.kind != TimelineKind::Deform)
            c = absoluteCurve(t, i, c);
        // The time axis must stay monotonic for the curve to be a function of time.
        c.cx1 = std::clamp(c.cx1, 0.0f, 1.0f);
        c.cx2 = std::clamp(c.cx2, 0.0f, 1.0f);
        t.curves.push_back(c);
    }
}

// Newer exports give the control points in absolute time and value (of the first animated value);
// turn them into the normalised form.
Curve SkeletonJsonReader::absoluteCurve(const Timeline& t, size_t i, Curve c) {
    // The last key has no successor to ease towards, so its curve becomes the default one. The
    // same happens below when time or value does not change, as the division would have nothing to
    // divide by.
    if (i + 1 >= t.times.size()) return Curve{};
    float t0 = t.times[i], dt = t.times[i + 1] - t0;
    float v0 = t.values[i * size_t(t.stride)], dv = t.values[(i + 1) * size_t(t.stride)] - v0;
    if (dt <= 0 || dv == 0) return Curve{};
    Curve n;
    n.kind = Curve::Bezier;
    // Expresses the point as a share of the way to the next key. With times 1 and 3 and values 10
    // and 30, a control point at time 1.5 and value 15 becomes 0.25, 0.25.
    n.cx1 = (c.cx1 - t0) / dt;
    n.cy1 = (c.cy1 - v0) / dv;
    n.cx2 = (c.cx2 - t0) / dt;
    n.cy2 = (c.cy2 - v0) / dv;
    return n;
}

// Appends timelines for bones, slots, draw order, events and deforms. A name that refers to an
// undefined bone, slot or event fails the load, whereas an unknown kind of bone or slot timeline
// is logged and skipped.
void SkeletonJsonReader::readAnimation(SkeletonAnimation& anim, const json& a, const std::string& where) {
    if (const json* bones = optionalObject(a, "bones", where)) {
        for (auto b = bones->begin(); b != bones->end(); ++b) {
            auto bone = boneIndex_.find(b.key());
            std::string bwhere = where + ", bone '" + b.key() + "'";
            if (bone == boneIndex_.end()) fail(bwhere + " not found");
            if (!b.value().is_object()) fail(bwhere + " must be an object");
            for (auto tl = b.value().begin(); tl != b.value().end(); ++tl) {
                std::string twhere = bwhere + ", " + tl.key();
                // Runs before the kind is looked at, so even a timeline that will be skipped must
                // be an array of objects.
                const json& keys = keyArray(tl.value(), twhere);
                Timeline t;
                t.target = bone->second;
                const std::string& kind = tl.key();
                // A missing x or y means no change, which is 0 for most kinds but 1 for scale.
                // Translations are lengths and take the load scale; the others do not.
                float def = 0, valueScale = 1;
                if (kind == "rotate") {
                    t.kind = TimelineKind::Rotate;
                    t.stride = 1;
                } else if (kind == "translate") {
                    t.kind = TimelineKind::Translate;
                    t.stride = 2;
                    valueScale = scale_;
                } else if (kind == "scale") {
                    t.kind = TimelineKind::Scale;
                    t.stride = 2;
                    def = 1;
                } else if (kind == "shear") {
                    t.kind = TimelineKind::Shear;
                    t.stride = 2;
                } else {
                    logf("Skeleton: %s: unknown bone timeline skipped", twhere.c_str());
                    continue;
                }
                if (keys.empty()) continue;
                readKeyTimes(t, keys, twhere);
                t.values.reserve(keys.size() * size_t(t.stride));
                for (const auto& k : keys) {
                    if (t.stride == 1) {
                        // The key holds its rotation as "angle" or as "value", depending on the
                        // export; "angle" is used when both are there.
                        t.values.push_back(number(k, k.contains("angle") ? "angle" : "value", 0, twhere));
                    } else {
                        t.values.push_back(number(k, "x", def, twhere) * valueScale);
                        t.values.push_back(number(k, "y", def, twhere) * valueScale);
                    }
                }
                readCurves(t, keys, twhere);
                // Has to follow the filling of times and values, from which it works out the short
                // turns between rotate keys.
                t.prepare();
                anim.timelines.push_back(std::move(t));
            }
        }
    }
    if (const json* slots = optionalObject(a, "slots", where)) {
        for (auto s = slots->begin(); s != slots->end(); ++s) {
            auto slot = slotIndex_.find(s.key());
            std::string swhere = where + ", slot '" + s.key() + "'";
            if (slot == slotIndex_.end()) fail(swhere + " not found");
            if (!s.value().is_object()) fail(swhere + " must be an object");
            for (auto tl = s.value().begin(); tl != s.value().end(); ++tl) {
                std::string twhere = swhere + ", " + tl.key();
                const json& keys = keyArray(tl.value(), twhere);
                const std::string& kind = tl.key();
                Timeline t;
                t.target = slot->second;
                if (kind == "attachment") {
                    t.kind = TimelineKind::Attachment;
                    t.stride = 0;
                    readKeyTimes(t, keys, twhere);
                    for (const auto& k : keys)
                        t.names.push_back(text(k, "name", "", twhere));
                } else if (kind == "color" || kind == "twoColor" || kind == "rgba" || kind == "rgba2") {
                    t.kind = TimelineKind::Color;
                    t.stride = 4;
                    // Two-colour timelines carry a light and a dark colour; just the light one is
                    // read, in line with the slots, whose dark colour is not drawn.
                    const char* field = kind == "color" || kind == "rgba" ? "color" : "light";
                    readKeyTimes(t, keys, twhere);
                    for (const auto& k : keys) {
                        Color4F c = color(k, field, twhere);
                        t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a});
                    }
                    readCurves(t, keys, twhere);
                } else {
                    logf("Skeleton: %s: unknown slot timeline skipped", twhere.c_str());
                    continue;
                }
                if (!t.times.empty()) anim.timelines.push_back(std::move(t));
            }
        }
    }
    // Both spellings occur in exports; if both are present, "drawOrder" is used.
    const char* drawOrderKey = a.contains("drawOrder") ? "drawOrder" : "draworder";
    if (const json* order = optionalArray(a, drawOrderKey, where)) readDrawOrder(anim, *order, where);
    if (const json* events = optionalArray(a, "events", where)) {
        std::string ewhere = where + ", events";
        const json& keys = keyArray(*events, ewhere);
        Timeline t;
        t.kind = TimelineKind::Event;
        t.stride = 0;
        readKeyTimes(t, keys, ewhere);
        for (const auto& k : keys) {
            std::string name = text(k, "name", "", ewhere);
            if (!eventNames_.count(name)) fail(ewhere + ": event '" + name + "' is not defined");
            t.names.push_back(name);
        }
        if (!t.times.empty()) anim.timelines.push_back(std::move(t));
    }
    // Constraint and deform timelines are accepted but not played.
    if (const json* deform = optionalObject(a, "deform", where)) readDeform(anim, *deform, where);
    // Constraint timelines are accepted but not played.
    for (const char* key : {"ik", "transform", "path", "paths"})
        optionalObject(a, key, where);
}

void SkeletonJsonReader::readDeform(SkeletonAnimation& anim, const json& deform, const std::string& where) {
    for (auto sk = deform.begin(); sk != deform.end(); ++sk) {
        std::string kwhere = where + ", deform of skin '" + sk.key() + "'";
        auto skin = skinIndex_.find(sk.key());
        if (skin == skinIndex_.end()) fail(kwhere + ": skin not found");
        if (!sk.value().is_object()) fail(kwhere + " must be an object");
        for (auto sl = sk.value().begin(); sl != sk.value().end(); ++sl) {
            auto slot = slotIndex_.find(sl.key());
            if (slot == slotIndex_.end()) fail(kwhere + ": slot '" + sl.key() + "' not found");
            if (!sl.value().is_object()) fail(kwhere + ", slot '" + sl.key() + "' must be an object");
            for (auto at = sl.value().begin(); at != sl.value().end(); ++at) {
                std::string awhere = kwhere + ", slot '" + sl.key() + "', attachment '" + at.key() + "'";
                // Linked meshes are found here as well, since they entered meshes_ before the
                // animations are read.
                auto mesh = meshes_.find(meshKey(sk.key(), slot->second, at.key()));
                if (mesh == meshes_.end()) {
                    // Other vertex attachments (boxes, paths) may be deformed too, but are not drawn.
                    if (data_.skins_[skin->second].find(slot->second, at.key())) continue;
                    fail(awhere + " not found");
                }
                const json& keys = keyArray(at.value(), awhere);
                const Attachment* att = mesh->second;
                size_t length = att->deformLength();
                if (keys.empty() || length == 0) continue;
                // Every key stores the full vertex list; cap the total against tiny keys on big meshes.
                deformBudget_ += keys.size() * length;
                if (deformBudget_ > kMaxDeformFloats) fail(awhere + ": too many deform keys");
                Timeline t;
                t.kind = TimelineKind::Deform;
                t.target = slot->second;
                t.attachment = att;
                t.stride = int(length);
                readKeyTimes(t, keys, awhere);
                // Starts from zeros, so vertices that a key does not mention have no offset from
                // the mesh's own shape.
                t.values.assign(keys.size() * length, 0.0f);
                for (size_t k = 0; k < keys.size(); ++k) {
                    const json* verts = optionalArray(keys[k], "vertices", awhere);
                    if (!verts) continue; // no vertices: no deformation at this key
                    int offset = 0;
                    if (auto o = keys[k].find("offset"); o != keys[k].end() && !o->is_null())
                        offset = integer(*o, awhere + ".offset");
                    // Keys may store just the changed stretch of the list. With offset 4 and six
                    // numbers, floats 4 to 9 are set; the check keeps the writes below inside this
                    // key's block of length floats.
                    if (offset < 0 || size_t(offset) + verts->size() > length)
                        fail(awhere + ": vertices do not fit the attachment");
                    float* out = &t.values[k * length + size_t(offset)];
                    for (size_t i = 0; i < verts->size(); ++i)
                        out[i] = toFloat((*verts)[i], awhere + ".vertices") * scale_;
                }
                readCurves(t, keys, awhere);
                anim.timelines.push_back(std::move(t));
            }
        }
    }
}

// Turns the offsets of a key into a full order that lists, for each drawing position, the slot
// index shown there. Slots that are named move by their offset, and the rest fill the remaining
// places in their old sequence.
void SkeletonJsonReader::readDrawOrder(SkeletonAnimation& anim, const json& keys, const std::string& where) {
    std::string dwhere = where + ", drawOrder";
    keyArray(keys, dwhere);
    Timeline t;
    t.kind = TimelineKind::DrawOrder;
    t.stride = 0;
    readKeyTimes(t, keys, dwhere);
    int n = int(data_.slots_.size());
    for (const auto& k : keys) {
        const json* offsets = optionalArray(k, "offsets", dwhere);
        if (!offsets) {
            t.drawOrders.emplace_back(); // setup order
            continue;
        }
        // Each key stores a whole order; cap the total so a long list of tiny keys cannot exhaust memory.
        drawOrderBudget_ += size_t(n);
        if (drawOrderBudget_ > kMaxDrawOrderEntries) fail(dwhere + ": too many draw order keys");
        // A -1 marks a place that is still free; the test below uses it to refuse two slots moving
        // to the same place.
        std::vector<int> order(size_t(n), -1);
        std::vector<int> unchanged;
        int original = 0;
        for (const auto& o : *offsets) {
            if (!o.is_object()) fail(dwhere + ": an offset must be an object");
            std::string name = text(o, "slot", "", dwhere);
            auto slot = slotIndex_.find(name);
            if (slot == slotIndex_.end()) fail(dwhere + ": slot '" + name + "' not found");
            int index = slot->second;
            // Offsets must be listed by rising slot index. This also refuses a slot named twice,
            // because original has already moved past it.
            if (index < original) fail(dwhere + ": offsets are not in slot order");
            while (original != index)
                unchanged.push_back(original++);
            int offset = integer(member(o, "offset", dwhere), dwhere + ".offset");
            long pos = long(original) + offset;
            if (pos < 0 || pos >= n || order[size_t(pos)] != -1)
                fail(dwhere + ": offset of slot '" + name + "' is out of range");
            order[size_t(pos)] = original++;
        }
        while (original < n)
            unchanged.push_back(original++);
        // Filled from the end, taking the last unchanged slot first, which keeps their sequence.
        // With four slots and slot 0 moved by 2, order[2] is 0 and slots 1, 2 and 3 are left; they
        // go to places 0, 1 and 3, giving 1, 2, 0, 3.
        for (int i = n - 1; i >= 0; --i) {
            if (order[size_t(i)] != -1) continue;
            if (unchanged.empty()) fail(dwhere + ": offsets do not form an order");
            order[size_t(i)] = unchanged.back();
            unchanged.pop_back();
        }
        t.drawOrders.push_back(std::move(order));
    }
    if (!t.times.empty()) anim.timelines.push_back(std::move(t));
}

} // namespace cw
