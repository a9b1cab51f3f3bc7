#pragma once
// Skeleton data: the setup pose, skins, attachments and animations read from a skeleton JSON export
// (3.5 to 3.8, tolerant of the 4.x skins array) together with its texture atlas. Read once and shared
// by every node showing that skeleton (RefPtr); a pose instance never modifies it.
//
// Units: lengths in skeleton units multiplied by the load scale; angles in degrees, counter-clockwise,
// y up; times in seconds; colours 0..1.

#include "cw/base/Ref.h"
#include "cw/base/Types.h"
#include "cw/skeleton/Atlas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cw {

// How a bone takes its parent's transform.
enum class TransformMode : uint8_t {
    Normal,
    OnlyTranslation,
    NoRotationOrReflection,
    NoScale,
    NoScaleOrReflection
};

enum class SlotBlend : uint8_t { Normal, Additive, Multiply, Screen };

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1; // always an earlier bone, -1 for the root
    float length = 0;
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    TransformMode mode = TransformMode::Normal;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    Color4F color;
    std::string attachmentName; // shown in the setup pose; empty for none
    SlotBlend blend = SlotBlend::Normal;
};

enum class AttachmentType : uint8_t { Region, Mesh, LinkedMesh, BoundingBox, Clipping, Point, Path };

struct Attachment {
    AttachmentType type = AttachmentType::Region;
    std::string name;
    std::string path; // atlas region name
    Color4F color;
    const AtlasRegion* region = nullptr; // null when the atlas has no such region (not drawn)

    // Region: the quad's corners BL, UL, UR, BR in the slot bone's space (x, y pairs) and their UVs.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    float offsets[8] = {};
    float regionUVs[8] = {};

    // Mesh (and the other vertex attachments): `vertexCount` vertices. Unweighted: `vertices` holds x, y
    // pairs in the slot bone's space and `bones` is empty. Weighted: `bones` holds, per vertex, a count n
    // followed by n bone indices; `vertices` holds x, y, weight for each of those influences.
    int vertexCount = 0;
    std::vector<int> bones;
    std::vector<float> vertices;
    std::vector<float> uvs;     // page texture coordinates, 2 per vertex
    std::vector<int> triangles; // 3 vertex indices per triangle
    int hullLength = 0;
    // Linked meshes that share their parent's deform keys point at the parent; others at themselves.
    const Attachment* deformTarget = this;
    // Floats a deform key holds: x, y per vertex (unweighted) or per bone influence (weighted).
    size_t deformLength() const { return isWeighted() ? vertices.size() / 3 * 2 : vertices.size(); }

    bool isWeighted() const { return !bones.empty(); }
    // Region and mesh attachments are drawn; the other kinds are kept only as data.
    bool isDrawable() const { return type == AttachmentType::Region || type == AttachmentType::Mesh; }
};

struct Skin {
    std::string name;
    // Per slot index: (placeholder name, attachment) pairs; slots past the end have none.
    std::vector<std::vector<std::pair<std::string, const Attachment*>>> entries;
    const Attachment* find(int slot, std::string_view name) const;
};

// Interpolation from one key to the next.
struct Curve {
    enum Kind : uint8_t { Linear, Stepped, Bezier };
    Kind kind = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // Fraction of the value change at a fraction `p` (0..1) of the time between the keys.
    float ease(float p) const;
};

enum class TimelineKind : uint8_t {
    Rotate,
    Translate,
    Scale,
    Shear,
    Color,
    Attachment,
    DrawOrder,
    Event,
    Deform
};

struct Timeline {
    TimelineKind kind = TimelineKind::Rotate;
    int target = -1;                        // bone index for bone timelines, slot index for slot timelines
    const Attachment* attachment = nullptr; // deform: the mesh whose vertices it moves
    int stride = 1;                         // values per key
    std::vector<float> times;
    std::vector<float> values;                // `stride` per key (angle; x, y; r, g, b, a; vertex offsets)
    std::vector<Curve> curves;                // per key, towards the next key
    std::vector<std::string> names;           // attachment names (empty: none) or event names
    std::vector<std::vector<int>> drawOrders; // per key: slot drawn at each position; empty = setup

    size_t keyCount() const { return times.size(); }
    // Index of the last key at or before `time`; -1 before the first key. Starts from the key found last
    // time (animations mostly move on by less than a key per frame), else searches.
    int keyBefore(float time) const {
        const int n = int(times.size());
        for (int k = lastKey_; k >= 0 && k < n && k <= lastKey_ + 1; ++k) {
            if (times[size_t(k)] > time) break;
            if (k + 1 == n || times[size_t(k) + 1] > time) return lastKey_ = k;
        }
        return searchKeyBefore(time);
    }
    // Rotate timelines: the turn from key k to the next the short way round, in [-180, 180) degrees.
    float shortestTurn(int k) const {
        return size_t(k) < turns_.size() ? turns_[size_t(k)]
                                         : wrapTurn(values[size_t(k) + 1] - values[size_t(k)]);
    }
    // Works out what the keys imply once they are read (the turns between rotation keys).
    void prepare();

  private:
    static float wrapTurn(float degrees);
    int searchKeyBefore(float time) const;
    std::vector<float> turns_;
    mutable int lastKey_ = -1;
};

struct SkeletonAnimation {
    std::string name;
    float duration = 0;
    std::vector<Timeline> timelines;
};

class SkeletonData : public Ref {
  public:
    // Reads the atlas and the skeleton JSON through the director's resources. On failure logs
    // "Error reading atlas file." or "Error reading skeleton data file." and a line naming the file and
    // the reason, and returns null.
    static RefPtr<SkeletonData> load(const std::string& jsonFile, const std::string& atlasFile,
                                     float scale = 1);
    // Parses skeleton JSON held in memory. `atlas` may be null: attachments then get their geometry but no
    // picture. Null with the reason in `error` when the text is malformed or hostile.
    static RefPtr<SkeletonData> parse(std::string_view json, RefPtr<TextureAtlas> atlas, float scale,
                                      std::string* error = nullptr);

    const std::string& name() const { return name_; }
    const std::string& version() const { return version_; }
    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<SlotData>& slots() const { return slots_; }
    const std::vector<Skin>& skins() const { return skins_; }
    const std::vector<SkeletonAnimation>& animations() const { return animations_; }
    TextureAtlas* atlas() const { return atlas_.get(); }
    const Skin* defaultSkin() const { return defaultSkin_ < 0 ? nullptr : &skins_[size_t(defaultSkin_)]; }

    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    // Exact name; null when none.
    const Skin* findSkin(std::string_view name) const;
    // Exact name first, then one that differs only in letter case; null when none.
    const Skin* findSkinIgnoringCase(std::string_view name) const;
    const SkeletonAnimation* findAnimation(std::string_view name) const;

  private:
    friend class SkeletonJsonReader;
    std::string name_, version_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<Skin> skins_;
    int defaultSkin_ = -1;
    std::vector<SkeletonAnimation> animations_;
    std::vector<std::unique_ptr<Attachment>> attachments_;
    RefPtr<TextureAtlas> atlas_;
};

} // namespace cw
