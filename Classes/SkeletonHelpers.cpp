#include "SkeletonHelpers.h"
#include "SavedKeys.h"

#include "cw/base/Log.h"
#include "cw/director/Director.h"
#include "cw/skeleton/SkeletonData.h"

#include <vector>

namespace {

// The skeleton data of this run, by cache entry number (entry 0 unused). It owns every data it holds
// (and the atlas inside it) until the process ends; nodes share it, so none is freed while in use.
struct SkeletonCache {
    std::vector<cw::RefPtr<cw::SkeletonData>> entries;
    int fileReads = 0;
};

SkeletonCache& cache() {
    static SkeletonCache instance;
    return instance;
}

void setAndFlush(cw::KeyValueStore& store, const std::string& key, int value) {
    store.setInt(key, value);
    store.flush();
}

void setAndFlush(cw::KeyValueStore& store, const std::string& key, bool value) {
    store.setBool(key, value);
    store.flush();
}

// Puts data into the cache and returns the entry number used. The saved next-entry number is trusted
// only when it names a free entry; otherwise the data goes to a new entry at the end.
int storeEntry(cw::KeyValueStore& store, cw::RefPtr<cw::SkeletonData> data) {
    auto& entries = cache().entries;
    int index = store.getInt(SavedKey::SkeletonIndex);
    if (index < 1 || index > int(entries.size()) || (index < int(entries.size()) && entries[size_t(index)]))
        index = int(entries.size());
    if (index == int(entries.size()))
        entries.push_back(std::move(data));
    else
        entries[size_t(index)] = std::move(data);
    return index;
}

} // namespace

cw::RefPtr<cw::SkeletonNode> CreateSkeleton(const std::string& json, const std::string& atlas, float scale) {
    auto& store = cw::Director::instance()->store();
    auto& entries = cache().entries;

    if (!store.getBool(SavedKey::SkeletonFirstRun)) {
        // First skeleton of the run: the table starts empty (launch cleared the flags).
        entries.assign(size_t(kSkeletonCacheEntries) + 1, nullptr);
        setAndFlush(store, SavedKey::SkeletonIndex, 1);
        setAndFlush(store, SavedKey::SkeletonFirstRun, true);
        setAndFlush(store, SavedKey::SkeletonNextRecord, kFirstSkeletonRecord);
    }
    if (entries.empty()) entries.assign(size_t(kSkeletonCacheEntries) + 1, nullptr);

    const std::string flagKey = SavedKey::skeletonFlagKey(atlas);
    const std::string indexKey = SavedKey::skeletonIndexKey(atlas);
    cw::RefPtr<cw::SkeletonData> data;
    if (store.getBool(flagKey)) {
        const int index = store.getInt(indexKey);
        if (index >= 1 && index < int(entries.size())) data = entries[size_t(index)];
        // Bookkeeping from a damaged store or an earlier process: the data is not here, read it.
        if (!data) cw::logf("skeleton cache: %s is marked cached but is not; reading it", atlas.c_str());
    }

    if (!data) {
        ++cache().fileReads;
        data = cw::SkeletonData::load(json, atlas, scale);
        if (!data) {
            // Logged by the loader; the node has no data and draws nothing.
            return cw::SkeletonNode::create(json, atlas, scale);
        }
        setAndFlush(store, flagKey, true);
        const int index = storeEntry(store, data);
        setAndFlush(store, indexKey, index);
        setAndFlush(store, SavedKey::SkeletonIndex, index + 1);

        int record = store.getInt(SavedKey::SkeletonNextRecord);
        if (record < kFirstSkeletonRecord) record = kFirstSkeletonRecord;
        if (record < kFirstSkeletonRecord + kMaxSkeletonRecords) {
            store.setString(SavedKey::skeletonRecordKey(record), atlas);
            store.flush();
            setAndFlush(store, SavedKey::SkeletonNextRecord, record + 1);
        } else {
            cw::logf("skeleton cache: no record left for %s (kept in memory only)", atlas.c_str());
        }
    }
    return cw::SkeletonNode::createWithData(data);
}

void ResetSkeletonBookkeeping() {
    auto& store = cw::Director::instance()->store();
    // One transaction for the whole reset: a damaged counter means thousands of records, and a flush
    // to disk for each would stall the start for seconds.
    cw::KeyValueStore::Transaction reset(store);
    // Records run from 1000 up to the stored counter; a counter below 1000 means none were written,
    // and no run writes more than kMaxSkeletonRecords, so a damaged counter cannot stall the start.
    const int last = store.getInt(SavedKey::SkeletonNextRecord);
    if (last >= kFirstSkeletonRecord) {
        const int bound = std::min(last, kFirstSkeletonRecord + kMaxSkeletonRecords);
        for (int n = kFirstSkeletonRecord; n <= bound; ++n) {
            // The counter names the next free record, so at least its own number holds no name: no
            // flag to clear (and no "SpineDataFlag_" key to invent).
            const std::string name = store.getString(SavedKey::skeletonRecordKey(n));
            if (name.empty()) continue;
            store.setBool(SavedKey::skeletonFlagKey(name), false);
            store.flush();
        }
    }
    setAndFlush(store, SavedKey::SkeletonIndex, 1);
    setAndFlush(store, SavedKey::SkeletonFirstRun, false);
    setAndFlush(store, SavedKey::SkeletonNextRecord, kFirstSkeletonRecord);
}

void ReleaseSkeletonCache() {
    cache().entries.clear();
    cache().entries.shrink_to_fit();
}

int SkeletonCacheFileReads() {
    return cache().fileReads;
}

float GetAnimationDuration(cw::SkeletonNode* skeleton, std::string_view animation) {
    if (!skeleton) return 0;
    return skeleton->animationDuration(animation);
}

namespace {
void setSlotAlpha(cw::SkeletonNode* skeleton, const std::string& slot, float alpha) {
    if (!skeleton) return;
    cw::Color4F color;
    if (!skeleton->getSlotColor(slot, color)) return;
    color.a = alpha;
    skeleton->setSlotColor(slot, color);
}
} // namespace

void HideSlot(cw::SkeletonNode* skeleton, const std::string& slot) {
    setSlotAlpha(skeleton, slot, 0);
}
void ShowSlot(cw::SkeletonNode* skeleton, const std::string& slot) {
    setSlotAlpha(skeleton, slot, 1);
}

void HideAllSlot(cw::SkeletonNode* skeleton) {
    if (!skeleton) return;
    for (const std::string& slot : skeleton->slotNames())
        setSlotAlpha(skeleton, slot, 0);
}

cw::RefPtr<SkeletonSprite> SkeletonSprite::create(const std::string& picture, cw::SkeletonNode* skeleton) {
    cw::RefPtr<SkeletonSprite> sprite(new SkeletonSprite());
    sprite->setTexture(picture);
    if (!sprite->hasTexture() || !skeleton) return nullptr;
    sprite->skeleton_ = skeleton;
    skeleton->addChild(sprite);
    sprite->scheduleUpdate();
    return sprite;
}

void SkeletonSprite::AttachBone(const std::string& bone, float x, float y) {
    cw::BoneInfo info;
    if (!skeleton_ || !skeleton_->findBone(bone, info)) {
        cw::log("Argument must be non-NULL, Can not find Bone");
        return;
    }
    boneName_ = bone;
    boneAttached_ = true;
    offsetX_ = x;
    offsetY_ = y;
}

void SkeletonSprite::update(float /*dt*/) {
    if (!boneAttached_ || !skeleton_) return;
    cw::BoneInfo bone;
    if (!skeleton_->findBone(boneName_, bone)) return;
    if (updateScaling_) setScale(bone.worldScaleX + offsetScaleX_, bone.worldScaleY + offsetScaleY_);
    // Skeleton angles turn counter-clockwise, node rotation clockwise.
    if (updateRotation_) setRotation(offsetRotation_ - bone.rotation);
    if (updatePosition_) setPosition(bone.worldX + offsetX_, bone.worldY + offsetY_);
}
