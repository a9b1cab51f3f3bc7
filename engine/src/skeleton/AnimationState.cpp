// Animation tracks: setting, queueing, advancing and applying entries.

#include "cw/skeleton/AnimationState.h"

#include "cw/base/Log.h"

#include <algorithm>
#include <cmath>

namespace cw {

float TrackEntry::animationTime() const {
    if (loop) return duration > 0 ? std::fmod(trackTime, duration) : 0;
    return std::min(trackTime, duration);
}

// Room for the resets of a few replaced animations between two applies, so replacing one does not grow
// the list in the middle of a scene.
constexpr size_t kResetRoom = 8;

AnimationState::AnimationState() {
    toReset_.reserve(kResetRoom);
}

AnimationState::~AnimationState() = default;

AnimationState::Track* AnimationState::track(int index, bool create) {
    if (index < 0 || index >= kMaxTracks) {
        if (create) logMisuse("Skeleton: track %d is out of range (0..%d); ignored", index, kMaxTracks - 1);
        return nullptr;
    }
    if (size_t(index) >= tracks_.size()) {
        if (!create) return nullptr;
        tracks_.resize(size_t(index) + 1);
    }
    return &tracks_[size_t(index)];
}

void AnimationState::recycle(TrackEntry* entry) {
    entry->next = spare_;
    spare_ = entry;
}

void AnimationState::retire(TrackEntry* entry) {
    // What the old animation keyed returns to the setup pose, so the next one starts from a clean pose.
    // Each animation is listed once, so a node that is never updated cannot grow the list without bound.
    if (entry->animation && std::find(toReset_.begin(), toReset_.end(), entry->animation) == toReset_.end())
        toReset_.push_back(entry->animation);
    recycle(entry);
}

void AnimationState::recycleAll(Track& t) {
    for (TrackEntry* e : t.entries)
        recycle(e);
    t.entries.clear();
}

void AnimationState::relink(Track& t) {
    for (size_t i = 0; i < t.entries.size(); ++i)
        t.entries[i]->next = i + 1 < t.entries.size() ? t.entries[i + 1] : nullptr;
}

TrackEntry* AnimationState::makeEntry(const SkeletonAnimation* animation, bool loop) {
    TrackEntry* e = spare_;
    if (e) {
        spare_ = e->next;
    } else {
        owned_.push_back(std::make_unique<TrackEntry>());
        e = owned_.back().get();
    }
    // Field by field: the name keeps the storage it already has.
    e->animationName.assign(animation->name);
    e->loop = loop;
    e->delay = 0;
    e->trackTime = 0;
    e->duration = animation->duration;
    e->next = nullptr;
    e->animation = animation;
    e->startAt = 0;
    return e;
}

TrackEntry* AnimationState::setAnimation(int index, const SkeletonAnimation* animation, bool loop) {
    Track* t = track(index, true);
    if (!t || !animation) return nullptr;
    if (!t->entries.empty()) {
        retire(t->entries.front());
        t->entries.erase(t->entries.begin());
    }
    recycleAll(*t);
    t->entries.push_back(makeEntry(animation, loop));
    return t->entries.front();
}

TrackEntry* AnimationState::addAnimation(int index, const SkeletonAnimation* animation, bool loop,
                                         float delay) {
    Track* t = track(index, true);
    if (!t || !animation) return nullptr;
    if (t->entries.empty()) {
        TrackEntry* e = setAnimation(index, animation, loop);
        // On an empty track the delay counts from now.
        if (e && delay > 0) e->trackTime = -delay;
        if (e) e->delay = delay;
        return e;
    }
    const TrackEntry& last = *t->entries.back();
    // The previous entry ends at the end of its current loop (looping), at its duration or now
    // (whichever is later), or now for an empty animation.
    float d = last.duration, end;
    if (d <= 0)
        end = std::max(0.0f, last.trackTime);
    else if (last.loop)
        end = d * (1 + std::floor(std::max(0.0f, last.trackTime) / d));
    else
        end = std::max(d, last.trackTime);
    TrackEntry* e = makeEntry(animation, loop);
    e->delay = delay;
    e->startAt = end + delay;
    t->entries.push_back(e);
    relink(*t);
    return e;
}

void AnimationState::clearTrack(int index) {
    Track* t = track(index, false);
    if (!t) return;
    recycleAll(*t);
}

void AnimationState::clearTracks() {
    for (auto& t : tracks_)
        recycleAll(t);
}

TrackEntry* AnimationState::getCurrent(int index) const {
    if (index < 0 || size_t(index) >= tracks_.size()) return nullptr;
    const Track& t = tracks_[size_t(index)];
    return t.entries.empty() ? nullptr : t.entries.front();
}

bool AnimationState::hasQueued(int index) const {
    if (index < 0 || size_t(index) >= tracks_.size()) return false;
    return tracks_[size_t(index)].entries.size() > 1;
}

void AnimationState::update(float dt) {
    if (!std::isfinite(dt) || dt < 0) return;
    dt *= timeScale_;
    for (auto& t : tracks_) {
        if (t.entries.empty()) continue;
        t.entries.front()->trackTime += dt;
        // Hand over to queued entries whose start has come; a long step may pass through several.
        while (t.entries.size() > 1) {
            TrackEntry& cur = *t.entries.front();
            TrackEntry& next = *t.entries[1];
            if (cur.trackTime < next.startAt) break;
            next.trackTime = cur.trackTime - next.startAt;
            retire(t.entries.front());
            t.entries.erase(t.entries.begin());
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    for (const SkeletonAnimation* a : toReset_)
        resetAnimatedToSetup(*a, skeleton);
    toReset_.clear();
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const Track& t = tracks_[i];
        if (t.entries.empty()) continue;
        const TrackEntry& e = *t.entries.front();
        if (e.trackTime < 0) continue; // still waiting for its delay
        applyAnimation(*e.animation, skeleton, e.animationTime(), i == 0);
    }
}

} // namespace cw
