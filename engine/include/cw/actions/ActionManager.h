#pragma once
// Runs actions on their targets once per frame. Keeps each running action (and its target) alive during
// its step, removes finished actions after calling their stop(), and lets an action's callback stop any
// action, remove any node or replace the scene safely. The bookkeeping of a target whose actions have all
// ended is kept for the next target that runs one, so a scene that keeps running actions on its nodes
// costs no allocation per action once it has run for a while.

#include "cw/actions/Action.h"
#include "cw/base/Ref.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace cw {

class ActionManager {
  public:
    void addAction(RefPtr<Action> action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActions(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);
    size_t totalActions() const;

    // Prepares the bookkeeping of `count` targets that run no action now (if fewer are spare), so that
    // that many nodes can start running actions later without an allocation.
    void reserveTargets(size_t count);

    // Stops and forgets one action of a known target.
    void removeActionFromTarget(Action* action, Node* target);
    bool isTargetPaused(const Node* target) const;
    // Called by a node's destructor: stops its actions and drops every trace of it.
    void forgetTarget(Node* target);
    // The game time of the frame being run (seconds), set by the director before each frame. An action
    // run at time t has advanced by (frame time - t) on its first step, at most one frame: so a
    // d-second action run between frames, from a scheduled callback or from another action's callback
    // ends exactly d seconds later, like a callback scheduled at the same moment.
    void setTime(double now) { now_ = now; }

  private:
    struct Running {
        RefPtr<Action> action;
        bool removed;
        bool started;   // startWithTarget() runs on the first update after addAction()
        double addedAt; // game time of addAction()
    };
    struct TargetState;
    using Index = std::unordered_map<const Node*, TargetState*>;
    struct TargetState {
        Node* target = nullptr;
        bool paused = false;
        bool removed = false;
        size_t live = 0; // actions not removed
        std::vector<Running> actions;
        // While the state is a spare: its former entry of the index (kept for the next target) and the
        // next spare.
        Index::node_type indexEntry;
        std::unique_ptr<TargetState> nextSpare;
    };
    TargetState* state(const Node* target) const;
    TargetState* stateOrCreate(Node* target);
    void stopEntry(TargetState* ts, size_t which);
    void unindex(Index::iterator it);
    void compact();

    // Targets in the order they first ran an action; each keeps its actions in the order they were run.
    // Entries are only marked while the manager is busy and dropped in compact().
    std::vector<std::unique_ptr<TargetState>> targets_;
    Index index_;
    std::unique_ptr<TargetState> spares_; // states no target uses, linked through nextSpare
    Index::node_type spareEntry_;         // an index entry taken out with no spare state to keep it
    // The actions being stopped by removeAllActionsFromTarget (kept for its storage; a nested call, from
    // a stop hook, uses a list of its own).
    std::vector<RefPtr<Action>> stopping_;
    bool stoppingInUse_ = false;
    size_t live_ = 0;
    double now_ = 0;
    int busy_ = 0;
    bool dirty_ = false;
};

} // namespace cw
