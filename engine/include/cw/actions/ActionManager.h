#pragma once
// Runs actions on their targets once per frame. Keeps each running action (and its target) alive during
// its step, removes finished actions after calling their stop(), and lets an action's callback stop any
// action, remove any node or replace the scene safely.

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
    struct TargetState {
        Node* target;
        bool paused;
        bool removed;
        size_t live; // actions not removed
        std::vector<Running> actions;
    };
    TargetState* state(const Node* target) const;
    TargetState* stateOrCreate(Node* target);
    void stopEntries(TargetState* ts, const std::vector<size_t>& which);
    void stopEntry(TargetState* ts, size_t which);
    void compact();

    // Targets in the order they first ran an action; each keeps its actions in the order they were run.
    // Entries are only marked while the manager is busy and dropped in compact().
    std::vector<std::unique_ptr<TargetState>> targets_;
    std::unordered_map<const Node*, TargetState*> index_;
    size_t live_ = 0;
    double now_ = 0;
    int busy_ = 0;
    bool dirty_ = false;
};

} // namespace cw
