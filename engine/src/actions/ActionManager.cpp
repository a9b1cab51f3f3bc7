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
    std::unique_ptr<TargetState> owned;
    if (spares_) {
        owned = std::move(spares_);
        spares_ = std::move(owned->nextSpare);
    } else {
        owned = std::make_unique<TargetState>();
    }
    TargetState* ts = owned.get();
    ts->target = target;
    ts->paused = false;
    ts->removed = false;
    ts->live = 0;
    Index::node_type entry = std::move(ts->indexEntry.empty() ? spareEntry_ : ts->indexEntry);
    targets_.push_back(std::move(owned));
    // A target forgotten while the manager was busy may still have its (removed) entry here.
    if (auto old = index_.find(target); old != index_.end()) unindex(old);
    if (entry.empty()) {
        index_.emplace(target, ts);
    } else {
        entry.key() = target;
        entry.mapped() = ts;
        index_.insert(std::move(entry));
    }
    return ts;
}

void ActionManager::reserveTargets(size_t count) {
    size_t spare = 0;
    for (TargetState* ts = spares_.get(); ts; ts = ts->nextSpare.get())
        ++spare;
    index_.reserve(index_.size() + count);
    targets_.reserve(targets_.size() + count);
    for (; spare < count; ++spare) {
        auto ts = std::make_unique<TargetState>();
        ts->actions.reserve(2);
        // An index entry made under the state's own address (never a node's, both being live objects) and
        // taken out again at once: the storage a target's entry will need.
        auto made = index_.emplace(reinterpret_cast<const Node*>(ts.get()), nullptr);
        ts->indexEntry = index_.extract(made.first);
        ts->nextSpare = std::move(spares_);
        spares_ = std::move(ts);
    }
}

void ActionManager::unindex(Index::iterator it) {
    // The entry's storage is kept with the state it named, which becomes a spare in compact().
    Index::node_type entry = index_.extract(it);
    TargetState* ts = entry.mapped();
    Index::node_type& keep = ts->indexEntry.empty() ? ts->indexEntry : spareEntry_;
    keep = std::move(entry);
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

// Marks one entry removed and stops it (an action that ends or is removed).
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
    // Mark first, stop afterwards: a stop() hook may run actions or remove more, and must see a
    // consistent state.
    std::vector<RefPtr<Action>> nested;
    const bool outermost = !stoppingInUse_;
    std::vector<RefPtr<Action>>& toStop = outermost ? stopping_ : nested;
    stoppingInUse_ = true;
    for (Running& r : ts->actions) {
        if (r.removed) continue;
        r.removed = true;
        --ts->live;
        --live_;
        if (r.started) toStop.push_back(r.action);
    }
    dirty_ = true;
    for (auto& a : toStop)
        a->stop();
    toStop.clear();
    if (outermost) stoppingInUse_ = false;
}

void ActionManager::forgetTarget(Node* target) {
    removeAllActionsFromTarget(target);
    auto it = index_.find(target);
    if (it == index_.end()) return;
    it->second->removed = true;
    unindex(it);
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
            if (auto it = index_.find(ts->target); it != index_.end() && it->second == ts.get()) unindex(it);
        }
    }
    // Removed states become spares, in order; their actions are let go after the list is whole again,
    // since an action's release may free a node, which then tells this manager to forget it.
    std::unique_ptr<TargetState> released;
    TargetState* releasedTail = nullptr;
    size_t kept = 0;
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (!targets_[i]->removed) {
            if (kept != i) targets_[kept] = std::move(targets_[i]);
            ++kept;
            continue;
        }
        TargetState* ts = targets_[i].get();
        if (releasedTail)
            releasedTail->nextSpare = std::move(targets_[i]);
        else
            released = std::move(targets_[i]);
        releasedTail = ts;
    }
    targets_.resize(kept);
    for (TargetState* ts = released.get(); ts; ts = ts->nextSpare.get()) {
        ts->actions.clear();
        ts->target = nullptr;
    }
    if (releasedTail) {
        releasedTail->nextSpare = std::move(spares_);
        spares_ = std::move(released);
    }
}

} // namespace cw
