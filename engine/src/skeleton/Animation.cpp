// Applying animations to a skeleton pose. Bone keys are offsets from the setup pose (scale keys are
// factors); slot colour keys are absolute; deform keys are offsets added to a mesh's vertices. Between keys
// the value follows the key's curve; after the last key it holds; before the first key the lowest track shows
// the setup value and higher tracks leave the property as the tracks below made it.

#include "cw/skeleton/Skeleton.h"

#include "base/FloatBits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace cw {

namespace {

// Bezier solves of one pose. Keys made together share their times and curve, so many timelines of an
// animation ask for the same solve at the same time: the answer is kept for the rest of the pose. The
// lookup compares bits, so it returns exactly what the solve would.
class EaseMemo {
  public:
    float ease(const Curve& c, float t0, float t1, float time) {
        if (c.kind != Curve::Bezier) return c.ease((time - t0) / (t1 - t0));
        const Key key = {bits(t0), bits(t1), bits(c.cx1), bits(c.cy1), bits(c.cx2), bits(c.cy2)};
        for (int i = 0; i < used_; ++i)
            if (entries_[size_t(i)].key == key) return entries_[size_t(i)].value;
        const float value = c.ease((time - t0) / (t1 - t0));
        entries_[size_t(next_)] = {key, value};
        next_ = (next_ + 1) % kEntries;
        used_ = std::max(used_, next_ == 0 ? kEntries : next_);
        return value;
    }

  private:
    static constexpr int kEntries = 4;
    using Key = std::array<uint32_t, 6>;
    static uint32_t bits(float f) { return floatBits(f); }
    struct Entry {
        Key key;
        float value;
    };
    std::array<Entry, kEntries> entries_{};
    int used_ = 0, next_ = 0;
};

// Where `time` lies between key `k` (the last key at or before it) and the next: hold key k after the
// last key, take the next one when it has the same time, else `p`, eased by key k's curve. Solved once
// per timeline and frame, however many values the key has.
struct Between {
    enum { Hold, Next, Ease } mode = Hold;
    float p = 0;
};

Between between(const Timeline& t, int k, float time, EaseMemo& memo) {
    if (size_t(k) + 1 >= t.keyCount()) return {Between::Hold, 0};
    float t0 = t.times[size_t(k)], t1 = t.times[size_t(k) + 1];
    if (t1 <= t0) return {Between::Next, 1};
    return {Between::Ease, memo.ease(t.curves[size_t(k)], t0, t1, time)};
}

// Value `v` (0..stride-1) of the timeline at the point `at` after key `k`.
float sample(const Timeline& t, int k, Between at, int v) {
    size_t stride = size_t(t.stride);
    float a = t.values[size_t(k) * stride + size_t(v)];
    if (at.mode == Between::Hold) return a;
    float b = t.values[(size_t(k) + 1) * stride + size_t(v)];
    if (at.mode == Between::Next) return b;
    return a + (b - a) * at.p;
}

float sampleAngle(const Timeline& t, int k, float time, EaseMemo& memo) {
    float a = t.values[size_t(k)];
    if (size_t(k) + 1 >= t.keyCount()) return a;
    float b = t.values[size_t(k) + 1];
    float t0 = t.times[size_t(k)], t1 = t.times[size_t(k) + 1];
    if (t1 <= t0) return b;
    float p = memo.ease(t.curves[size_t(k)], t0, t1, time);
    return a + t.shortestTurn(k) * p;
}

void setupBone(Bone& bone, TimelineKind kind) {
    const BoneData& d = *bone.data;
    switch (kind) {
    case TimelineKind::Rotate:
        bone.rotation = d.rotation;
        break;
    case TimelineKind::Translate:
        bone.x = d.x;
        bone.y = d.y;
        break;
    case TimelineKind::Scale:
        bone.scaleX = d.scaleX;
        bone.scaleY = d.scaleY;
        break;
    case TimelineKind::Shear:
        bone.shearX = d.shearX;
        bone.shearY = d.shearY;
        break;
    default:
        break;
    }
}

void setupSlot(Skeleton& skeleton, int index, TimelineKind kind) {
    Slot& slot = skeleton.slots()[size_t(index)];
    if (kind == TimelineKind::Color)
        slot.color = slot.data->color;
    else if (kind == TimelineKind::Attachment)
        skeleton.setAttachment(index, slot.data->attachmentName);
}

void setupDrawOrder(Skeleton& skeleton) {
    auto& order = skeleton.drawOrder();
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
}

void applyTimeline(const Timeline& t, Skeleton& skeleton, float time, bool firstTrack, EaseMemo& memo) {
    int k = t.keyBefore(time);
    switch (t.kind) {
    case TimelineKind::Rotate:
    case TimelineKind::Translate:
    case TimelineKind::Scale:
    case TimelineKind::Shear: {
        Bone& bone = skeleton.bones()[size_t(t.target)];
        if (k < 0) {
            if (firstTrack) setupBone(bone, t.kind);
            return;
        }
        const BoneData& d = *bone.data;
        if (t.kind == TimelineKind::Rotate) {
            bone.rotation = d.rotation + sampleAngle(t, k, time, memo);
            return;
        }
        const Between at = between(t, k, time, memo); // one curve solve for both values
        if (t.kind == TimelineKind::Translate) {
            bone.x = d.x + sample(t, k, at, 0);
            bone.y = d.y + sample(t, k, at, 1);
        } else if (t.kind == TimelineKind::Scale) {
            bone.scaleX = d.scaleX * sample(t, k, at, 0);
            bone.scaleY = d.scaleY * sample(t, k, at, 1);
        } else {
            bone.shearX = d.shearX + sample(t, k, at, 0);
            bone.shearY = d.shearY + sample(t, k, at, 1);
        }
        return;
    }
    case TimelineKind::Color: {
        if (k < 0) {
            if (firstTrack) setupSlot(skeleton, t.target, t.kind);
            return;
        }
        Slot& slot = skeleton.slots()[size_t(t.target)];
        const Between at = between(t, k, time, memo);
        slot.color = {sample(t, k, at, 0), sample(t, k, at, 1), sample(t, k, at, 2), sample(t, k, at, 3)};
        return;
    }
    case TimelineKind::Attachment: {
        if (k < 0) {
            if (firstTrack) setupSlot(skeleton, t.target, t.kind);
            return;
        }
        Slot& slot = skeleton.slots()[size_t(t.target)];
        const std::string& name = t.names[size_t(k)];
        // Looking the name up only when it changes keeps the per-frame cost down.
        if (name.empty())
            skeleton.setAttachment(t.target, "");
        else if (!slot.attachment || slot.attachment->name != name) {
            if (!skeleton.setAttachment(t.target, name)) skeleton.setAttachment(t.target, "");
        }
        return;
    }
    case TimelineKind::DrawOrder: {
        if (k < 0) {
            if (firstTrack) setupDrawOrder(skeleton);
            return;
        }
        const auto& order = t.drawOrders[size_t(k)];
        if (order.empty())
            setupDrawOrder(skeleton);
        else
            skeleton.drawOrder() = order;
        return;
    }
    case TimelineKind::Deform: {
        Slot& slot = skeleton.slots()[size_t(t.target)];
        if (!slot.attachment || slot.attachment->deformTarget != t.attachment) return;
        if (k < 0) {
            if (firstTrack) slot.deform.clear();
            return;
        }
        size_t n = size_t(t.stride);
        slot.deform.resize(n);
        const Between at = between(t, k, time, memo);
        for (size_t i = 0; i < n; ++i)
            slot.deform[i] = sample(t, k, at, int(i));
        return;
    }
    case TimelineKind::Event:
        return; // events are not delivered to the game
    }
}

} // namespace

void applyAnimation(const SkeletonAnimation& animation, Skeleton& skeleton, float time, bool firstTrack) {
    EaseMemo memo;
    for (const auto& t : animation.timelines)
        applyTimeline(t, skeleton, time, firstTrack, memo);
}

void resetAnimatedToSetup(const SkeletonAnimation& animation, Skeleton& skeleton) {
    for (const auto& t : animation.timelines) {
        switch (t.kind) {
        case TimelineKind::Rotate:
        case TimelineKind::Translate:
        case TimelineKind::Scale:
        case TimelineKind::Shear:
            setupBone(skeleton.bones()[size_t(t.target)], t.kind);
            break;
        case TimelineKind::Color:
        case TimelineKind::Attachment:
            setupSlot(skeleton, t.target, t.kind);
            break;
        case TimelineKind::DrawOrder:
            setupDrawOrder(skeleton);
            break;
        case TimelineKind::Deform:
            skeleton.slots()[size_t(t.target)].deform.clear();
            break;
        case TimelineKind::Event:
            break;
        }
    }
}

} // namespace cw
