#pragma once
// Animation tracks of one skeleton instance. Track 0 poses the whole skeleton; higher tracks are applied
// on top in index order, each with full weight. A track has a current entry and a queue of entries that
// follow it. A finished non-looping entry stays current and holds its last pose. When an entry is
// replaced, what its animation keyed goes back to the setup pose before the next one is applied.
// Entries are recycled: one that leaves its track is kept and handed out again by a later set or add, so
// an animation queued again and again costs no allocation once the first ones exist (a pointer to an
// entry is valid while it is on its track).

#include "cw/skeleton/Skeleton.h"

#include <memory>
#include <string>
#include <vector>

namespace cw {

// One animation playing (or queued) on a track.
struct TrackEntry {
    std::string animationName;
    bool loop = false;
    float delay = 0;            // seconds before a queued entry starts after the previous one ends
    float trackTime = 0;        // seconds played
    float duration = 0;         // the animation's duration
    TrackEntry* next = nullptr; // queued after this one (owned by the animation state)

    const SkeletonAnimation* animation = nullptr;
    // For a queued entry: the previous entry's trackTime at which this one becomes current.
    float startAt = 0;
    // Seconds into the animation for the current trackTime (wrapped when looping, held at the end).
    float animationTime() const;
};

class AnimationState {
  public:
    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Highest track number accepted (a bad track number must not allocate without bound).
    static constexpr int kMaxTracks = 64;

    // Makes `animation` current on the track now, discarding what was queued. Null for a bad track.
    TrackEntry* setAnimation(int track, const SkeletonAnimation* animation, bool loop);
    // Queues `animation` after the last entry of the track, `delay` seconds after that one ends (acts as
    // setAnimation on an empty track).
    TrackEntry* addAnimation(int track, const SkeletonAnimation* animation, bool loop, float delay);
    // Empties a track; the pose stays as the track left it.
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* getCurrent(int track) const;
    bool hasQueued(int track) const;
    // Tracks in use so far (empty ones included), for dumps.
    int trackCount() const { return int(tracks_.size()); }

    // Advances every track by dt seconds times the time scale; queued entries whose start time has come
    // become current (the leftover time carried over).
    void update(float dt);
    // Poses the skeleton (local values only; call updateWorldTransform afterwards).
    void apply(Skeleton& skeleton);

    void setTimeScale(float s) { timeScale_ = s; }
    float timeScale() const { return timeScale_; }

  private:
    struct Track {
        std::vector<TrackEntry*> entries; // [0] current, then the queue in order
    };
    Track* track(int index, bool create);
    TrackEntry* makeEntry(const SkeletonAnimation* animation, bool loop);
    // Back to the spares; retire() also lists the animation for the reset to the setup pose.
    void recycle(TrackEntry* entry);
    void retire(TrackEntry* entry);
    void recycleAll(Track& t);
    void relink(Track& t);

    std::vector<std::unique_ptr<TrackEntry>> owned_; // every entry made so far
    TrackEntry* spare_ = nullptr;                    // entries off every track, linked through `next`
    std::vector<Track> tracks_;
    std::vector<const SkeletonAnimation*> toReset_;
    float timeScale_ = 1;
};

} // namespace cw
