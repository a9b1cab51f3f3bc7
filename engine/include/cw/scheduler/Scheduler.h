#pragma once
// Timed callbacks keyed by (target node, name). Scheduling a key that is already pending replaces its
// interval, repeat and delay instead of adding a second entry. Callbacks of a node that is gone never
// run; a paused target's callbacks wait. A target is kept alive while its callback runs. Callbacks may
// schedule and unschedule anything, themselves included, from inside a call.

#include "cw/scene/Node.h"

#include <limits>
#include <memory>
#include <string>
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
    size_t entryCount() const { return entries_.size(); }

private:
    struct Entry {
        Node* target;
        std::string key;
        ScheduleCallback cb;
        float interval, delay, elapsed;
        unsigned repeat, timesCalled;
        bool paused, removed, useDelay;
    };
    std::vector<std::unique_ptr<Entry>> entries_;
    bool updating_ = false;
};

} // namespace cw
