#pragma once
// Skeleton helpers: the per-run cache of skeleton data (with its bookkeeping in the saved settings),
// animation durations, slot visibility, and a sprite that follows a bone of a skeleton.
//
// Cache bookkeeping keys: "SpineDataFlag_<atlas>", "SpineDataIndexNumber_<atlas>", "SpineIndex",
// "SpineResetData" (next record number, from 1000), "<record number>" (atlas name of that record),
// "IsAppOpenFirsTime_Spine". Launch clears them (ResetSkeletonBookkeeping) so that the first load of
// each atlas in a run reads its files again.

#include "cw/scene/Sprite.h"
#include "cw/skeleton/SkeletonNode.h"

#include <string>
#include <string_view>

// First record number and the most records one run writes (launch never looks past them, so a damaged
// "SpineResetData" cannot make it loop for long).
constexpr int kFirstSkeletonRecord = 1000;
constexpr int kMaxSkeletonRecords = 4096;
// Entries of the cache table; atlases past it are still cached (the table grows) and never freed.
constexpr int kSkeletonCacheEntries = 100;

// A skeleton node from a JSON and an atlas file at `scale`. The data of an atlas is read once per run
// and shared by every node built from it (the scale of the first load holds). Never null: unreadable
// files give a node without data (logged).
cw::RefPtr<cw::SkeletonNode> CreateSkeleton(const std::string& json, const std::string& atlas, float scale);

// Launch's reset of the saved bookkeeping: clears the flags of the atlases named by the records
// 1000..min("SpineResetData", 1000 + kMaxSkeletonRecords) (none when below 1000; a record without a name
// is skipped), then "SpineIndex" = 1, "IsAppOpenFirsTime_Spine" = false, "SpineResetData" = 1000. All in
// one store transaction.
void ResetSkeletonBookkeeping();
// Drops the in-memory cache (end of the process; tests simulating a restart).
void ReleaseSkeletonCache();
// How many times skeleton files were read since the process started (diagnostics, tests).
int SkeletonCacheFileReads();

// Duration in seconds of the named animation of the node's skeleton; 0 when there is none.
float GetAnimationDuration(cw::SkeletonNode* skeleton, std::string_view animation);
// Slot colour alpha 0 (hidden) or 1 (shown); an unknown slot changes nothing.
void HideSlot(cw::SkeletonNode* skeleton, const std::string& slot);
void ShowSlot(cw::SkeletonNode* skeleton, const std::string& slot);
// Alpha 0 on every slot.
void HideAllSlot(cw::SkeletonNode* skeleton);

// A sprite added to a skeleton node that follows one of its bones every frame: scale = bone world scale
// + offsets, rotation = offset - bone local rotation, position = bone world position + offsets (in the
// skeleton node's space). Each part can be switched off.
class SkeletonSprite : public cw::Sprite {
  public:
    // Null when the picture cannot be loaded. The sprite becomes a child of `skeleton`.
    static cw::RefPtr<SkeletonSprite> create(const std::string& picture, cw::SkeletonNode* skeleton);
    const char* typeName() const override { return "SkeletonSprite"; }

    // Follows `bone` with position offsets (x, y). An unknown bone is logged and nothing is attached.
    void AttachBone(const std::string& bone, float x, float y);
    void CanUpdateScaling(bool on) { updateScaling_ = on; }
    void CanUpdateRotation(bool on) { updateRotation_ = on; }
    void CanUpdatePosition(bool on) { updatePosition_ = on; }
    void setOffsetRotation(float degrees) { offsetRotation_ = degrees; }
    void setOffsetScale(float sx, float sy) {
        offsetScaleX_ = sx;
        offsetScaleY_ = sy;
    }
    const std::string& boneName() const { return boneName_; }
    bool hasBone() const { return boneAttached_; }

    void update(float dt) override;

  private:
    cw::SkeletonNode* skeleton_ = nullptr; // the parent; the sprite lives inside it
    std::string boneName_;
    bool boneAttached_ = false;
    float offsetX_ = 0, offsetY_ = 0, offsetRotation_ = 0, offsetScaleX_ = 0, offsetScaleY_ = 0;
    bool updateScaling_ = true, updateRotation_ = true, updatePosition_ = true;
};
