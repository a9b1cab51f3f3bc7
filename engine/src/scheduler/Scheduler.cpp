// Timed callbacks keyed by (target, name).
//
// Entries live in scheduling order; each target also lists its live entries so that per-node calls
// (unschedule all, pause, a lookup by key) do not walk every entry. Nothing is erased while update()
// walks the list: entries are marked removed and compact() drops them afterwards. An entry replaced
// from inside its own callback becomes a new entry, so a running std::function is never overwritten.
// Compaction happens only at the end of update(): tearing down a scene of many nodes stays linear.

#include "cw/scheduler/Scheduler.h"

#include "actions/ActionTime.h"
#include "cw/base/Log.h"

#include <algorithm>

namespace cw {

Scheduler::Entry* Scheduler::find(const Node* target, const std::string& key) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (Entry* e : it->second.entries)
        if (e->key == key) return e;
    return nullptr;
}

void Scheduler::markRemoved(Entry* e) {
    if (e->removed) return;
    e->removed = true;
    --liveCount_;
    dirty_ = true;
    auto it = targets_.find(e->target);
    if (it != targets_.end()) {
        auto& v = it->second.entries;
        v.erase(std::remove(v.begin(), v.end(), e), v.end());
        if (v.empty() && !it->second.paused) targets_.erase(it);
    }
}

void Scheduler::schedule(Node* target, const std::string& key, ScheduleCallback cb, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!target || !cb) {
        logMisuse("Scheduler: schedule \"%s\" with a null %s", key.c_str(), target ? "callback" : "target");
        return;
    }
    interval = std::max(interval, 0.0f);
    delay = std::max(delay, 0.0f);
    Entry* existing = find(target, key);
    if (existing && !updating_) {
        // Scheduling a pending key again replaces it: the new timing starts now.
        existing->cb = std::move(cb);
        existing->interval = interval;
        existing->delay = delay;
        existing->elapsed = 0;
        existing->repeat = repeat;
        existing->timesCalled = 0;
        existing->paused = paused;
        existing->useDelay = true;
        return;
    }
    if (existing) markRemoved(existing);
    auto e = std::make_unique<Entry>(
        Entry{target, key, std::move(cb), interval, delay, 0.0f, repeat, 0u, paused, false, true});
    TargetInfo& info = targets_[target];
    if (info.paused) e->paused = true;
    info.entries.push_back(e.get());
    entries_.push_back(std::move(e));
    ++liveCount_;
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Entry* e = find(target, key)) markRemoved(e);
}

void Scheduler::unscheduleAll(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    std::vector<Entry*> list = it->second.entries;
    for (Entry* e : list)
        markRemoved(e);
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

void Scheduler::pauseTarget(Node* target) {
    if (!target) return;
    TargetInfo& info = targets_[target];
    info.paused = true;
    for (Entry* e : info.entries)
        e->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    it->second.paused = false;
    for (Entry* e : it->second.entries)
        e->paused = false;
    if (it->second.entries.empty()) targets_.erase(it);
}

bool Scheduler::isTargetPaused(const Node* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Entries scheduled by a callback in this frame start counting in the next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i].get();
        if (e->removed || e->paused) continue;
        e->elapsed += dt;
        const float due = e->useDelay ? e->delay : e->interval;
        if (!timeReached(e->elapsed, due)) continue;
        const float passed = e->elapsed;
        // Keep the phase of repeating timers (a 1.0 s timer fires at 1, 2, 3 s), but fire at most once
        // per frame: a long frame does not make a burst of calls.
        e->elapsed = due > 0 ? std::clamp(e->elapsed - due, 0.0f, e->interval) : 0.0f;
        if (e->interval > 0 && e->elapsed >= e->interval) e->elapsed = 0;
        e->useDelay = false;
        ++e->timesCalled;
        const bool last = e->repeat != kRepeatForever && e->timesCalled > e->repeat;
        RefPtr<Node> keep(e->target);
        // A finished entry goes before its last call, so that the callback may schedule its key again.
        if (last) markRemoved(e);
        e->cb(passed);
    }
    updating_ = false;
    compact();
}

void Scheduler::compact() {
    if (!dirty_) return;
    dirty_ = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::unique_ptr<Entry>& e) { return e->removed; }),
                   entries_.end());
}

} // namespace cw
