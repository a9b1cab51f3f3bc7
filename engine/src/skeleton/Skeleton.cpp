// Skeleton pose: setup pose, skins and attachments, world transforms, world vertices and bounds.

#include "cw/skeleton/Skeleton.h"

#include "base/FloatBits.h"

#include <cmath>
#include <cstdint>

namespace cw {

namespace {

// Poses a skeleton from shared SkeletonData and turns the pose into geometry. The constructor ties
// bones and slots to their data entries and applies the setup pose; afterwards callers change
// local bone values, skins or slot attachments, and updateWorldTransform turns the local values
// into world matrices. computeWorldVertices and bounds read those matrices without refreshing
// them, so after a pose change an update has to come first. The current skin, backed by the
// default skin, decides which attachment a name stands for.
constexpr float kDegToRad = float(M_PI) / 180.0f;
constexpr float kRadToDeg = 180.0f / float(M_PI);

// Exact at quarter turns, so that an unrotated bone has no stray 1e-8 terms in its matrix.
float sinDeg(float d) {
    float q = d / 90.0f;
    if (std::fabs(q) < 1e6f) {
        // A whole number of quarter turns (the range check also keeps NaN out of the conversion).
        const int turns = int(q);
        if (float(turns) == q) {
            static constexpr float kQuarter[4] = {0, 1, 0, -1};
            // Masking with 3 also wraps negative turns: for -90 degrees turns is -1, -1 & 3 is 3,
            // and the table gives -1.
            return kQuarter[turns & 3];
        }
    }
    return std::sin(d * kDegToRad);
}
// Going through sinDeg instead of std::cos keeps the exact quarter turns: cosDeg(90) becomes
// sinDeg(180), which is 0 from the table.
float cosDeg(float d) {
    return sinDeg(d + 90.0f);
}

} // namespace

// The matrix columns are the bone's axes in world space: (a, c) is where local x points and (b, d)
// where local y points. The angle is that of the x column, in degrees from -180 to 180.
float Bone::worldRotationX() const {
    return std::atan2(c, a) * kRadToDeg;
}
float Bone::worldScaleX() const {
    return std::sqrt(a * a + c * c);
}
float Bone::worldScaleY() const {
    return std::sqrt(b * b + d * d);
}

// Bones and slots keep raw pointers into the vectors of data_, so the reference held here must
// last as long as they do. The pointers have to be set before setToSetupPose, which reads through
// them, and the final update leaves the world matrices ready for use.
Skeleton::Skeleton(RefPtr<SkeletonData> data) : data_(std::move(data)) {
    bones_.resize(data_->bones().size());
    for (size_t i = 0; i < bones_.size(); ++i)
        bones_[i].data = &data_->bones()[i];
    slots_.resize(data_->slots().size());
    for (size_t i = 0; i < slots_.size(); ++i)
        slots_[i].data = &data_->slots()[i];
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (auto& b : bones_) {
        const BoneData& d = *b.data;
        b.x = d.x;
        b.y = d.y;
        b.rotation = d.rotation;
        b.scaleX = d.scaleX;
        b.scaleY = d.scaleY;
        b.shearX = d.shearX;
        b.shearY = d.shearY;
    }
}

// Resets draw order, colour, attachment and deform. Attachment names are looked up through the
// skin in use at the moment, so a skin set earlier stays in effect. An unknown name leaves the
// slot empty.
void Skeleton::setSlotsToSetupPose() {
    drawOrder_.resize(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        drawOrder_[i] = int(i);
        s.color = s.data->color;
        s.attachment =
            s.data->attachmentName.empty() ? nullptr : getAttachment(int(i), s.data->attachmentName);
        s.deform.clear();
    }
}

// Works in one pass over bones_, which needs parents to stand before their children: a child reads
// its parent's finished matrix and its moved flag from this same pass. The reader refuses a parent
// that is not an earlier bone. A bone whose local values are unchanged and whose parent did not
// move is skipped and keeps its old matrix.
void Skeleton::updateWorldTransform() {
    for (auto& bone : bones_) {
        const BoneData& data = *bone.data;
        Bone::Computed& done = bone.computed;
        // Bit for bit, so that a sign change of a zero still counts as a change.
        const auto same = [](float u, float v) { return floatBits(u) == floatBits(v); };
        const bool parentMoved = data.parent >= 0 && bones_[size_t(data.parent)].computed.moved;
        // The cached local matrix depends on rotation, scale and shear but not on position, so a
        // bone that merely slides, or whose parent moved, reuses la to ld and saves the sines.
        const bool sameShape = done.valid && same(bone.rotation, done.rotation) &&
                               same(bone.scaleX, done.scaleX) && same(bone.scaleY, done.scaleY) &&
                               same(bone.shearX, done.shearX) && same(bone.shearY, done.shearY);
        if (sameShape && !parentMoved && same(bone.x, done.x) && same(bone.y, done.y)) {
            done.moved = false;
            continue;
        }
        done.moved = true;
        done.x = bone.x;
        done.y = bone.y;
        float rot = bone.rotation, sx = bone.scaleX, sy = bone.scaleY, shx = bone.shearX, shy = bone.shearY;
        if (!sameShape) {
            if (shx == 0 && shy == 0) {
                // Without shear cos(rot) and sin(rot + 90) are the same sine: three instead of four.
                const float s90 = sinDeg(rot + 90);
                done.la = s90 * sx;
                // Since cos(rot + 90) equals sin(rot + 180), this is the x part of the y axis. For
                // rot 90 and scale 1 the four values are la 0, lb -1, lc 1, ld 0.
                done.lb = sinDeg(rot + 90 + 90) * sy;
                done.lc = sinDeg(rot) * sx;
                done.ld = s90 * sy;
            } else {
                done.la = cosDeg(rot + shx) * sx;
                done.lb = cosDeg(rot + 90 + shy) * sy;
                done.lc = sinDeg(rot + shx) * sx;
                done.ld = sinDeg(rot + 90 + shy) * sy;
            }
            done.rotation = rot;
            done.scaleX = sx;
            done.scaleY = sy;
            done.shearX = shx;
            done.shearY = shy;
            done.valid = true;
        }
        const float la = done.la, lb = done.lb, lc = done.lc, ld = done.ld;
        if (data.parent < 0) {
            // The node's transform places and scales the skeleton, so its own position is 0 and scale 1.
            bone.a = la;
            bone.b = lb;
            bone.c = lc;
            bone.d = ld;
            bone.worldX = bone.x;
            bone.worldY = bone.y;
            continue;
        }
        const Bone& p = bones_[size_t(data.parent)];
        float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
        // The position goes through the parent's full matrix in each transform mode; the modes
        // differ in how the 2x2 part is inherited.
        bone.worldX = pa * bone.x + pb * bone.y + p.worldX;
        bone.worldY = pc * bone.x + pd * bone.y + p.worldY;
        switch (data.mode) {
        case TransformMode::Normal:
            bone.a = pa * la + pb * lc;
            bone.b = pa * lb + pb * ld;
            bone.c = pc * la + pd * lc;
            bone.d = pc * lb + pd * ld;
            break;
        case TransformMode::OnlyTranslation:
            bone.a = la;
            bone.b = lb;
            bone.c = lc;
            bone.d = ld;
            break;
        case TransformMode::NoRotationOrReflection: {
            float s = pa * pa + pc * pc, prx;
            if (s > 0.0001f) {
                // Rebuilds the parent's y axis at a right angle to its x axis, with the absolute
                // determinant removing any mirroring. For a parent turned by 90 degrees, pa 0, pb
                // -1, pc 1 and pd 0 become pb 1 and pd 0 with prx 90; a child with rotation 0 then
                // gets rx -90 and ends up with the identity matrix, so the parent's turn is
                // cancelled.
                s = std::fabs(pa * pd - pb * pc) / s;
                pb = pc * s;
                pd = pa * s;
                prx = std::atan2(pc, pa) * kRadToDeg;
            } else {
                // The parent's x axis has nearly vanished, so it can serve neither as divisor nor
                // as source of an angle; the angle comes from the y axis instead.
                pa = 0;
                pc = 0;
                prx = 90 - std::atan2(pd, pb) * kRadToDeg;
            }
            float rx = rot + shx - prx, ry = rot + shy - prx + 90;
            float a2 = cosDeg(rx) * sx, b2 = cosDeg(ry) * sy, c2 = sinDeg(rx) * sx, d2 = sinDeg(ry) * sy;
            bone.a = pa * a2 - pb * c2;
            bone.b = pa * b2 - pb * d2;
            bone.c = pc * a2 + pd * c2;
            bone.d = pc * b2 + pd * d2;
            break;
        }
        case TransformMode::NoScale:
        case TransformMode::NoScaleOrReflection: {
            float cr = cosDeg(rot), sr = sinDeg(rot);
            // Takes the direction of the bone's x axis through the parent and cuts it to length 1,
            // which drops the parent's scale but keeps its rotation. With a parent scaled by 2 and
            // rot 0, za goes from 2 to 1. Below the threshold the division is left out.
            float za = pa * cr + pb * sr, zc = pc * cr + pd * sr;
            float len = std::sqrt(za * za + zc * zc);
            if (len > 0.00001f) {
                za /= len;
                zc /= len;
            }
            float s = std::sqrt(za * za + zc * zc);
            // A negative determinant means that the parent mirrors. NoScale keeps the mirroring by
            // flipping the perpendicular y axis built below; NoScaleOrReflection drops it.
            if (data.mode == TransformMode::NoScale && pa * pd - pb * pc < 0) s = -s;
            float r = float(M_PI) / 2 + std::atan2(zc, za);
            float zb = std::cos(r) * s, zd = std::sin(r) * s;
            // The bone's own rotation is already in za and zc, so only shear and scale are left to
            // apply here.
            float a2 = cosDeg(shx) * sx, b2 = cosDeg(90 + shy) * sy, c2 = sinDeg(shx) * sx,
                  d2 = sinDeg(90 + shy) * sy;
            bone.a = za * a2 + zb * c2;
            bone.b = za * b2 + zb * d2;
            bone.c = zc * a2 + zd * c2;
            bone.d = zc * b2 + zd * d2;
            break;
        }
        }
    }
}

// Passing null drops the skin but leaves the slots showing what they show. With no previous skin,
// slots take their setup attachment if the new skin has it. The skin is kept as a plain pointer,
// so it must outlive its use here.
void Skeleton::setSkin(const Skin* skin) {
    if (skin == skin_) return;
    if (skin) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            Slot& s = slots_[i];
            if (skin_) {
                // Switching: a slot showing an attachment of the old skin takes the same-named one.
                if (!s.attachment) continue;
                if (i >= skin_->entries.size()) continue;
                for (const auto& [key, att] : skin_->entries[i]) {
                    if (att != s.attachment) continue;
                    if (const Attachment* other = skin->find(int(i), key)) s.attachment = other;
                    break;
                }
            } else if (!s.data->attachmentName.empty()) {
                if (const Attachment* att = skin->find(int(i), s.data->attachmentName)) s.attachment = att;
            }
        }
    }
    // Assigned last, because the loop above needs the old skin to find the key under which a
    // slot's attachment was stored.
    skin_ = skin;
}

const Attachment* Skeleton::getAttachment(int slot, std::string_view name) const {
    if (skin_)
        if (const Attachment* att = skin_->find(slot, name)) return att;
    if (const Skin* def = data_->defaultSkin()) return def->find(slot, name);
    return nullptr;
}

// An empty name clears the slot and succeeds. A bad slot index or an unknown name returns false
// and changes nothing. Setting the attachment already shown keeps its deform offsets; a different
// one discards them.
bool Skeleton::setAttachment(int slot, std::string_view name) {
    if (slot < 0 || size_t(slot) >= slots_.size()) return false;
    Slot& s = slots_[size_t(slot)];
    const Attachment* att = name.empty() ? nullptr : getAttachment(slot, name);
    if (!name.empty() && !att) return false;
    if (att != s.attachment) s.deform.clear();
    s.attachment = att;
    return true;
}

// Fills out with x, y pairs. It stays empty for a slot without attachment and for types other than
// region and mesh, so callers can loop over the result without checking the type.
void Skeleton::computeWorldVertices(const Slot& slot, std::vector<float>& out) const {
    const Attachment* att = slot.attachment;
    out.clear();
    if (!att) return;
    const Bone& bone = bones_[size_t(slot.data->bone)];
    if (att->type == AttachmentType::Region) {
        out.resize(8);
        for (int i = 0; i < 4; ++i) {
            float x = att->offsets[2 * i], y = att->offsets[2 * i + 1];
            out[size_t(2 * i)] = bone.a * x + bone.b * y + bone.worldX;
            out[size_t(2 * i + 1)] = bone.c * x + bone.d * y + bone.worldY;
        }
        return;
    }
    if (att->type != AttachmentType::Mesh) return;
    out.resize(size_t(att->vertexCount) * 2);
    // Deform offsets apply only when they were made for this attachment's vertex layout.
    const float* deform = slot.deform.size() == att->deformLength() ? slot.deform.data() : nullptr;
    if (!att->isWeighted()) {
        for (size_t i = 0; i + 1 < att->vertices.size(); i += 2) {
            float x = att->vertices[i], y = att->vertices[i + 1];
            if (deform) {
                x += deform[i];
                y += deform[i + 1];
            }
            out[i] = bone.a * x + bone.b * y + bone.worldX;
            out[i + 1] = bone.c * x + bone.d * y + bone.worldY;
        }
        return;
    }
    // Three cursors run over differently packed lists: bones holds a count followed by that many
    // indices, vertices holds x, y, weight per influence, and deform holds x, y per influence. A
    // vertex with two bones moves bi by 3, vi by 6 and di by 4.
    size_t bi = 0, vi = 0, di = 0;
    for (int v = 0; v < att->vertexCount; ++v) {
        int n = att->bones[bi++];
        float wx = 0, wy = 0;
        for (int k = 0; k < n; ++k, vi += 3, di += 2) {
            const Bone& b = bones_[size_t(att->bones[bi++])];
            float x = att->vertices[vi], y = att->vertices[vi + 1], w = att->vertices[vi + 2];
            if (deform) {
                x += deform[di];
                y += deform[di + 1];
            }
            wx += (b.a * x + b.b * y + b.worldX) * w;
            wy += (b.c * x + b.d * y + b.worldY) * w;
        }
        out[size_t(2 * v)] = wx;
        out[size_t(2 * v + 1)] = wy;
    }
}

// Returns false and a default Rect when nothing visible is found. The result is in the skeleton's
// own space, and scratch is overwritten when a mesh is measured.
bool Skeleton::bounds(Rect& out, std::vector<float>& scratch) const {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    const auto include = [&](float x, float y) {
        // The first point sets both corners; starting from 0, 0 would wrongly pull the origin into
        // the box.
        if (!any) {
            x0 = x1 = x;
            y0 = y1 = y;
            any = true;
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    };
    for (int index : drawOrder_) {
        const Slot& slot = slots_[size_t(index)];
        const Attachment* att = slot.attachment;
        if (!att || !att->isDrawable()) continue;
        // Fully transparent slots are how the game hides parts; they take no room.
        if (slot.color.a * att->color.a * color.a <= 0) continue;
        if (att->type == AttachmentType::Region) {
            // A region's four corners, as computeWorldVertices places them, without the buffer.
            const Bone& bone = bones_[size_t(slot.data->bone)];
            for (int i = 0; i < 4; ++i) {
                const float x = att->offsets[2 * i], y = att->offsets[2 * i + 1];
                include(bone.a * x + bone.b * y + bone.worldX, bone.c * x + bone.d * y + bone.worldY);
            }
            continue;
        }
        computeWorldVertices(slot, scratch);
        for (size_t i = 0; i + 1 < scratch.size(); i += 2)
            include(scratch[i], scratch[i + 1]);
    }
    out = any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
    return any;
}

} // namespace cw
