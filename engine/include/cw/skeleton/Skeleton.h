#pragma once
// A posed skeleton: per-instance bone and slot state on shared SkeletonData, so that several nodes on
// the same data animate independently. World transforms are in the skeleton's own space (y up,
// degrees counter-clockwise); the node that shows it maps that space into the scene.

#include "cw/skeleton/SkeletonData.h"

#include <string_view>
#include <vector>

namespace cw {

struct Bone {
    const BoneData* data = nullptr;
    // Local pose (the setup values unless animated).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // World transform: point (px, py) in bone space -> (a*px + b*py + worldX, c*px + d*py + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

    // What the world transform was last computed from, so that a bone whose pose and parent did not move
    // keeps its matrices instead of computing the same sines again. Kept by Skeleton::updateWorldTransform.
    struct Computed {
        float x = 0, y = 0, rotation = 0, scaleX = 0, scaleY = 0, shearX = 0, shearY = 0;
        float la = 0, lb = 0, lc = 0, ld = 0; // the local matrix of rotation, scale and shear
        bool valid = false;                   // the fields above hold a computed pose
        bool moved = true;                    // the world transform changed in the last update
    } computed;

    float worldRotationX() const; // degrees
    float worldScaleX() const;
    float worldScaleY() const;
};

struct Slot {
    const SlotData* data = nullptr;
    Color4F color;
    const Attachment* attachment = nullptr;
    // Offsets added to the mesh's vertices by a deform key (empty: none). Cleared when the attachment
    // changes.
    std::vector<float> deform;
};

class Skeleton {
  public:
    explicit Skeleton(RefPtr<SkeletonData> data);

    SkeletonData& data() const { return *data_; }
    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    // Slot indices in drawing order, back to front.
    std::vector<int>& drawOrder() { return drawOrder_; }
    const std::vector<int>& drawOrder() const { return drawOrder_; }

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Computes every bone's world transform from the local poses, parents first.
    void updateWorldTransform();

    // Active skin (null: only the default skin is used). Switching keeps each slot's attachment by name.
    void setSkin(const Skin* skin);
    const Skin* skin() const { return skin_; }
    // The attachment of that name for a slot: active skin first, then the default skin.
    const Attachment* getAttachment(int slot, std::string_view name) const;
    // Shows attachment `name` in the slot (empty: none). False when the slot or attachment is unknown.
    bool setAttachment(int slot, std::string_view name);

    // Skeleton-wide tint multiplied into every slot.
    Color4F color;

    // World positions (x, y pairs) of a drawable attachment in the slot; `out` is resized and reused.
    void computeWorldVertices(const Slot& slot, std::vector<float>& out) const;
    // Axis-aligned bounds of the drawable attachments of slots that are not fully transparent;
    // false when there is none.
    bool bounds(Rect& out, std::vector<float>& scratch) const;

  private:
    RefPtr<SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<int> drawOrder_;
    const Skin* skin_ = nullptr;
};

// Applies an animation at `time` (seconds into it) to the skeleton with full weight. `firstTrack`:
// properties before their first key show the setup pose (otherwise they are left as they are).
void applyAnimation(const SkeletonAnimation& animation, Skeleton& skeleton, float time, bool firstTrack);
// Puts every property that the animation keys back to its setup value.
void resetAnimatedToSetup(const SkeletonAnimation& animation, Skeleton& skeleton);

} // namespace cw
