#pragma once
// Skeleton nodes: Spine-format skeletons (JSON of the 3.x exports, texture atlas) posed and animated
// on tracks, drawn through the renderer. SkeletonData is read once and shared by many nodes (RefPtr);
// a node never frees data that others still use. A missing or malformed file is logged ("Error reading
// atlas file." / "Error reading skeleton data file.") and gives a node without data that draws nothing,
// reports a zero bounding box and ignores animation calls.

#include "cw/base/Types.h"
#include "cw/scene/Node.h"
#include "cw/skeleton/AnimationState.h"

#include <string>
#include <string_view>
#include <vector>

namespace cw {

class SkeletonData; // defined in cw/skeleton/SkeletonData.h

// World pose of a bone, in the skeleton node's space (design units, y up).
struct BoneInfo {
    std::string name;
    float worldX = 0, worldY = 0;
    float worldScaleX = 1, worldScaleY = 1;
    float rotation = 0;      // local rotation, degrees counter-clockwise (skeleton convention)
    float worldRotation = 0; // degrees counter-clockwise
};

class SkeletonNode : public Node {
  public:
    // Reads both files (never null; a node without data when they cannot be read).
    static RefPtr<SkeletonNode> create(const std::string& jsonFile, const std::string& atlasFile,
                                       float scale = 1);
    // Builds a node on data that is already loaded (shared).
    static RefPtr<SkeletonNode> createWithData(RefPtr<SkeletonData> data);
    const char* typeName() const override { return "SkeletonNode"; }

    bool hasData() const;
    SkeletonData* data() const;
    const std::string& skeletonName() const { return skeletonName_; }

    // Skins by name; an exact match first, then a case-insensitive one (logged). False if none.
    bool setSkin(const std::string& name);
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    // Animations by name (views: a name given as a literal costs no string). Sets an animation on a
    // track now (clears what was queued). Null when the name does not exist.
    TrackEntry* setAnimation(int track, std::string_view name, bool loop);
    // Queues an animation after the last one of the track; `delay` seconds after it ends.
    TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay = 0);
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* getCurrent(int track) const;
    // Whether something is queued after the current entry of the track.
    bool hasQueued(int track) const;
    // Current animation name per track (empty string for an empty track), for dumps.
    std::vector<std::string> trackNames() const;
    void setTimeScale(float s);
    float getTimeScale() const;
    // Duration of the named animation, 0 when there is none.
    float animationDuration(std::string_view name) const;
    bool hasAnimation(std::string_view name) const;

    // Bones and slots by name; false / null when not there.
    bool findBone(const std::string& name, BoneInfo& out) const;
    // Slot colour (r, g, b, a in 0..1); the game hides a slot with alpha 0.
    bool getSlotColor(const std::string& slot, Color4F& out) const;
    bool setSlotColor(const std::string& slot, Color4F color);
    std::vector<std::string> slotNames() const;
    // Sets the attachment shown in a slot (empty name: none).
    bool setAttachment(const std::string& slot, const std::string& attachment);

    // Bounding box of the attachments' current vertices, in the parent's space.
    Rect getBoundingBox() const override;
    void update(float dt) override;
    void draw(Renderer& renderer, const DrawContext& ctx) override;
    void onEnter() override;

    // The posed skeleton and its tracks (null without data), for engine code and tests.
    Skeleton* skeleton() const;
    AnimationState* animationState() const;

    SkeletonNode();
    ~SkeletonNode() override;
    struct Instance;

  private:
    std::string skeletonName_;
    std::unique_ptr<Instance> instance_;
};

} // namespace cw
