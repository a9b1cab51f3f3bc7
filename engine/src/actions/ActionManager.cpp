// The action manager: per-target lists of running actions, stepped once per frame.
//
// Callbacks run inside update() may add, stop or remove anything. While the manager is busy nothing is
// erased: entries are only marked, and compact() drops them at the end of the next update() (so that
// tearing down a scene of many nodes stays linear). Each
// stepped action and its target are held by a RefPtr for the length of the step.

#include "cw/actions/ActionManager.h"

#include "cw/base/Log.h"
#include "cw/scene/Node.h"

#include <algorithm>

namespace cw {

namespace {

// Counts nested calls so that only the outermost one compacts.
struct Busy {
    int& depth;
    explicit Busy(int& d) : depth(d) { ++depth; }
    ~Busy() { --depth; }
};

} // namespace

ActionManager::TargetState* ActionManager::state(const Node* target) const {
    auto it = index_.find(target);
    if (it == index_.end() || it->second->removed) return nullptr;
    return it->second;
}

ActionManager::TargetState* ActionManager::stateOrCreate(Node* target) {
    if (TargetState* ts = state(target)) return ts;
    auto owned = std::make_unique<TargetState>(TargetState{target, false, false, 0, {}});
    TargetState* ts = owned.get();
    targets_.push_back(std::move(owned));
    index_[target] = ts;
    return ts;
}

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    if (!action || !target) {
        logMisuse("ActionManager: addAction with a null %s", action ? "target" : "action");
        return;
    }
    TargetState* ts = stateOrCreate(target);
    ts->paused = paused;
    ts->actions.push_back(Running{std::move(action), false, false, now_});
    ++ts->live;
    ++live_;
}

void ActionManager::stopEntries(TargetState* ts, const std::vector<size_t>& which) {
    // Mark first, stop afterwards: a stop() hook may run actions or remove more, and must see a
    // consistent state.
    std::vector<RefPtr<Action>> toStop;
    for (size_t i : which) {
        Running& r = ts->actions[i];
        if (r.removed) continue;
        r.removed = true;
        --ts->live;
        --live_;
        if (r.started) toStop.push_back(r.action);
    }
    if (!which.empty()) dirty_ = true;
    for (auto& a : toStop)
        a->stop();
}

// The one-entry case, taken whenever an action ends or is removed: no lists to build.
void ActionManager::stopEntry(TargetState* ts, size_t which) {
    dirty_ = true;
    Running& r = ts->actions[which];
    if (r.removed) return;
    r.removed = true;
    --ts->live;
    --live_;
    if (!r.started) return;
    // Held here: stop() may run actions, which can move the entry.
    RefPtr<Action> action = r.action;
    action->stop();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetState* ts = state(target);
    if (!ts || ts->live == 0) return;
    Busy busy(busy_);
    std::vector<size_t> all;
    for (size_t i = 0; i < ts->actions.size(); ++i)
        if (!ts->actions[i].removed) all.push_back(i);
    stopEntries(ts, all);
}

void ActionManager::forgetTarget(Node* target) {
    removeAllActionsFromTarget(target);
    auto it = index_.find(target);
    if (it == index_.end()) return;
    it->second->removed = true;
    index_.erase(it);
    dirty_ = true;
}

void ActionManager::removeActionFromTarget(Action* action, Node* target) {
    TargetState* ts = state(target);
    if (!ts || !action) return;
    Busy busy(busy_);
    for (size_t i = 0; i < ts->actions.size(); ++i) {
        if (!ts->actions[i].removed && ts->actions[i].action.get() == action) {
            stopEntry(ts, i);
            break;
        }
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    if (Node* t = action->getOriginalTarget()) {
        if (TargetState* ts = state(t)) {
            for (auto& r : ts->actions) {
                if (!r.removed && r.action.get() == action) {
                    removeActionFromTarget(action, t);
                    return;
                }
            }
        }
    }
    // Not started yet (or moved): look through every target.
    for (auto& ts : targets_) {
        if (ts->removed) continue;
        for (auto& r : ts->actions) {
            if (!r.removed && r.action.get() == action) {
                removeActionFromTarget(action, ts->target);
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetState* ts = state(target);
    if (!ts) return;
    Busy busy(busy_);
    for (size_t i = 0; i < ts->actions.size(); ++i) {
        if (!ts->actions[i].removed && ts->actions[i].action->getTag() == tag) {
            stopEntry(ts, i);
            break;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    TargetState* ts = state(target);
    if (!ts) return nullptr;
    for (auto& r : ts->actions)
        if (!r.removed && r.action->getTag() == tag) return r.action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
    TargetState* ts = state(target);
    return ts ? ts->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    stateOrCreate(target)->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetState* ts = state(target)) {
        ts->paused = false;
        if (ts->live == 0) dirty_ = true; // an empty, unpaused state can go
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    TargetState* ts = state(target);
    return ts && ts->paused;
}

size_t ActionManager::totalActions() const {
    return live_;
}

void ActionManager::update(float dt) {
    {
        Busy busy(busy_);
        // Targets and actions added during this update wait for the next one: a callback that runs a
        // new instant action cannot make this loop endless.
        const size_t targetCount = targets_.size();
        for (size_t ti = 0; ti < targetCount; ++ti) {
            TargetState* ts = targets_[ti].get();
            if (ts->removed || ts->paused || ts->live == 0) continue;
            RefPtr<Node> keepTarget(ts->target);
            const size_t actionCount = ts->actions.size();
            for (size_t ai = 0; ai < actionCount; ++ai) {
                if (ts->removed || ts->paused) break;
                if (ts->actions[ai].removed) continue;
                RefPtr<Action> action = ts->actions[ai].action;
                if (!ts->actions[ai].started) {
                    ts->actions[ai].started = true;
                    const float lead = std::clamp(float(now_ - ts->actions[ai].addedAt), 0.0f, dt);
                    action->startWithTarget(ts->target);
                    if (ts->removed || ts->actions[ai].removed) continue;
                    // The first step shows progress 0 (and instant actions act); then the time since
                    // the action was run.
                    action->step(0.0f);
                    if (ts->removed || ts->actions[ai].removed) continue;
                    if (lead > 0 && !action->isDone()) action->step(lead);
                } else {
                    action->step(dt);
                }
                if (ts->removed || ts->actions[ai].removed) continue;
                if (action->isDone()) stopEntry(ts, ai);
            }
        }
    }
    if (busy_ == 0 && dirty_) compact();
}

void ActionManager::compact() {
    if (!dirty_) return;
    dirty_ = false;
    for (auto& ts : targets_) {
        if (ts->removed) continue;
        auto& v = ts->actions;
        v.erase(std::remove_if(v.begin(), v.end(), [](const Running& r) { return r.removed; }), v.end());
        if (v.empty() && !ts->paused) {
            ts->removed = true;
            index_.erase(ts->target);
        }
    }
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [](const std::unique_ptr<TargetState>& ts) { return ts->removed; }),
                   targets_.end());
}

} // namespace cw
