#pragma once
// Timed callbacks keyed by (target node, name). Scheduling a key that is already pending replaces its
// interval, repeat and delay instead of adding a second entry. Callbacks of a node that is gone never
// run; a paused target's callbacks wait. A target is kept alive while its callback runs. Callbacks may
// schedule and unschedule anything, themselves included, from inside a call.

#include "cw/scene/Node.h"

#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cw {

class Scheduler {
  public:
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    // interval 0 = every frame; repeat = number of extra calls after the first (kRepeatForever).
    void schedule(Node* target, const std::string& key, ScheduleCallback cb, float interval, unsigned repeat,
                  float delay, bool paused);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Advances every entry by dt seconds, in the order they were scheduled.
    void update(float dt);
    // Live entries (pending and repeating callbacks).
    size_t entryCount() const { return liveCount_; }

  private:
    struct Entry {
        Node* target;
        std::string key;
        ScheduleCallback cb;
        float interval, delay, elapsed;
        unsigned repeat, timesCalled;
        bool paused, removed, useDelay;
    };
    struct TargetInfo {
        std::vector<Entry*> entries; // live entries of the target
        bool paused = false;
    };
    Entry* find(const Node* target, const std::string& key) const;
    void markRemoved(Entry* e);
    void compact();

    // Entries in scheduling order; removed ones are dropped at the end of an update (or at once when
    // not updating), so a callback may unschedule anything while the list is walked.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, TargetInfo> targets_;
    size_t liveCount_ = 0;
    bool updating_ = false;
    bool dirty_ = false;
};

} // namespace cw
