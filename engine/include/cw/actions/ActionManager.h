#pragma once
// Runs actions on their targets once per frame. Keeps each running action (and its target) alive during
// its step, removes finished actions after calling their stop(), and lets an action's callback stop any
// action, remove any node or replace the scene safely.

#include "cw/actions/Action.h"
#include "cw/base/Ref.h"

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

private:
    struct Running {
        RefPtr<Action> action;
        Node* target;
        bool removed;
    };
    struct TargetState {
        Node* target;
        bool paused;
    };
    std::vector<Running> actions_;
    std::vector<TargetState> targets_;
    bool updating_ = false;
};

} // namespace cw
