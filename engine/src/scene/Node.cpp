// Node: transform, hierarchy, lifecycle, and the forwarding of actions and callbacks to the director's
// action manager and scheduler.
//
// Sections: transform | hierarchy | geometry | actions | scheduler | lifecycle | drawing

#include "cw/scene/Node.h"

#include "cw/actions/Action.h"
#include "cw/base/Assert.h"
#include "cw/base/Log.h"
#include "cw/director/Director.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cw {

namespace {

// Breaks z ties: a later insertion (or z change) draws in front.
uint64_t nextArrival() {
    // One counter serves all parents, so a node that moves to another parent still gets a number
    // that none of its new siblings has.
    static uint64_t counter = 0;
    return ++counter;
}

// The key of the per-frame update() callback; not a name the game can use by accident.
const std::string kUpdateKey = "\x01update";

// The methods below ask here each time instead of keeping a pointer, so a node can be changed or
// destroyed while no director exists.
Director* director() {
    return Director::exists() ? Director::instance() : nullptr;
}

} // namespace

RefPtr<Node> Node::create() {
    return createNode<Node>();
}

Node::Node() = default;

Node::~Node() {
    // Children that are also held elsewhere outlive this node and must not keep a pointer to it.
    for (auto& child : children_)
        child->parent_ = nullptr;
    if (Director* d = director()) {
        // The node is gone: its callbacks must never run, and its actions are stopped now (their stop()
        // sees a plain Node, as the derived parts are already destroyed).
        d->scheduler().unscheduleAll(this);
        d->actionManager().forgetTarget(this);
    }
}

// --- transform ---

void Node::setPosition(Vec2 p) {
    position_ = p;
}
void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
}
void Node::setContentSize(Size s) {
    contentSize_ = s;
}
void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setScaleX(float sx) {
    scaleX_ = sx;
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

// The anchor point is the fixed point of scaling and rotation. With size 100x50, anchor (0.5,
// 0.5), position (200, 100), scale 2 and no rotation, ap is (50, 25) and the translation is (200 -
// 100, 100 - 50) = (100, 50).
Affine Node::nodeToParentTransform() const {
    // local = translate(position) * rotate(clockwise) * scale * translate(-anchor in points).
    const Vec2 ap = getAnchorPointInPoints();
    Vec2 pos = position_;
    // This cancels the anchor shift at scale 1 without rotation, so the position is that of the
    // lower-left corner, while turning and scaling still act about the anchor.
    if (ignoreAnchorForPosition_) pos += ap;
    float cosr = 1, sinr = 0;
    if (rotation_ != 0) {
        const float rad = rotation_ * std::numbers::pi_v<float> / 180.0f;
        cosr = std::cos(rad);
        sinr = std::sin(rad);
    }
    Affine m;
    m.a = cosr * scaleX_;
    // The signs make positive angles clockwise with y pointing up: at 90 degrees, local (1, 0)
    // maps to (0, -1).
    m.b = -sinr * scaleX_;
    m.c = sinr * scaleY_;
    m.d = cosr * scaleY_;
    m.tx = pos.x - (m.a * ap.x + m.c * ap.y);
    m.ty = pos.y - (m.b * ap.x + m.d * ap.y);
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so a point passes through the nearest parent first
    // and the root last. Nothing is cached; the cost grows with the depth of the node.
    for (const Node* p = parent_; p; p = p->parent_)
        m = p->nodeToParentTransform() * m;
    return m;
}

Affine Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}
Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}
Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
    // The AR variants measure from the anchor point instead of the lower-left corner: in a 100x50
    // node anchored at its centre, local (50, 25) becomes (0, 0).
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(Vec2 local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    // The result is in the parent's coordinates and covers this node's own content size, not
    // children that reach beyond it.
    return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- hierarchy ---

void Node::setLocalZOrder(int z) {
    // Setting the same z keeps the place among siblings, but a real change takes a new arrival
    // number. With A and B both at z 0, moving A to 1 and back to 0 leaves it in front of B.
    // Without a parent only z is stored, as addChild gives out the number.
    if (z == zOrder_) return;
    zOrder_ = z;
    if (parent_) {
        orderOfArrival_ = nextArrival();
        parent_->childrenDirty_ = true;
    }
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : -1);
}

void Node::addChild(Node* child, int z) {
    addChild(child, z, child ? child->tag_ : -1);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        logMisuse("Node: addChild with a null child ignored");
        return;
    }
    // A child must be removed from its old parent first; it is never moved implicitly.
    if (child->parent_ || child == this) {
        logMisuse("Node: addChild of a %s that already has a parent ignored", child->typeName());
        return;
    }
    // A root ancestor has no parent and so passes the check above. Accepting it would close a
    // loop, and the walks along parent_ would never end.
    for (const Node* p = parent_; p; p = p->parent_) {
        if (p == child) {
            logMisuse("Node: addChild of an ancestor ignored");
            return;
        }
    }
    // This reference keeps the child alive while its enter handlers run, even if one of them
    // removes it again.
    RefPtr<Node> keep(child);
    child->parent_ = this;
    child->zOrder_ = z;
    child->tag_ = tag;
    child->orderOfArrival_ = nextArrival();
    children_.push_back(keep);
    childrenDirty_ = true;
    // Under a running parent the child gets both enter notifications at once. Otherwise it gets
    // them later, when this node enters.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    onChildrenChanged();
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Children are sorted lazily: adding or reordering many of them costs one sort at the next
    // getChildren() or visit(). Code that reads children_ directly may see them unsorted.
    childrenDirty_ = false;
    // Arrival numbers differ between siblings, so the order is total and a plain sort gives the stable
    // order without the scratch storage a stable sort takes.
    std::sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // If several children share the tag, the first in the list's current order is returned, and a
    // later sort can change which one that is.
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    // A null pointer or a child of another node is ignored without a log entry.
    if (!child || child->parent_ != this) return;
    RefPtr<Node> keep(child);
    // The child is still linked during the exit notifications and cleanup, so its handlers can
    // reach their parent. The local reference keeps it alive until the end.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The notifications above may have changed the children: look the child up again.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const RefPtr<Node>& c) { return c.get() == child; });
    // A handler has already removed the child, so that nested call did the unlinking and the
    // notification.
    if (it == children_.end()) return;
    CW_ASSERT(child->parent_ == this, "a child in the list has another parent");
    child->parent_ = nullptr;
    children_.erase(it);
    onChildrenChanged();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag))
        removeChild(c, cleanup);
    else
        logMisuse("Node: removeChildByTag(%d): no such child", tag);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<RefPtr<Node>> old;
    // The list is emptied before any handler runs, so nodes that handlers add to this parent go
    // into the new list and stay.
    old.swap(children_);
    for (auto& child : old) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    onChildrenChanged();
}

// --- actions ---

Action* Node::runAction(RefPtr<Action> action) {
    Director* d = director();
    if (!action || !d) {
        logMisuse("%s", action ? "Node: runAction without a director ignored"
                               : "Node: runAction with a null action ignored");
        return nullptr;
    }
    // The pointer is read before the move empties action. It does not own the action, so it is
    // valid only as long as something else holds it.
    Action* raw = action.get();
    // On a node that is not running or is paused, the action starts paused; resume(), which
    // onEnter() also calls, sets it going.
    d->actionManager().addAction(std::move(action), this, !running_ || paused_);
    return raw;
}

void Node::stopAllActions() {
    if (Director* d = director()) d->actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (Director* d = director()) d->actionManager().removeActionFromTarget(action, this);
}

void Node::stopActionByTag(int tag) {
    if (Director* d = director()) d->actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    Director* d = director();
    return d ? d->actionManager().getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    Director* d = director();
    return d ? d->actionManager().numberOfRunningActions(this) : 0;
}

// --- scheduler ---

void Node::schedule(ScheduleCallback cb, const std::string& key) {
    if (Director* d = director())
        d->scheduler().schedule(this, key, std::move(cb), 0, Scheduler::kRepeatForever, 0,
                                !running_ || paused_);
}

// The interval is passed as the delay too, so the first call comes after one interval, not at
// once.
void Node::schedule(ScheduleCallback cb, float interval, const std::string& key) {
    if (Director* d = director())
        d->scheduler().schedule(this, key, std::move(cb), interval, Scheduler::kRepeatForever, interval,
                                !running_ || paused_);
}

void Node::schedule(ScheduleCallback cb, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    if (Director* d = director())
        d->scheduler().schedule(this, key, std::move(cb), interval, repeat, delay, !running_ || paused_);
}

void Node::scheduleOnce(ScheduleCallback cb, float delay, const std::string& key) {
    // A repeat count of 0 means a single call, made after the delay.
    if (Director* d = director())
        d->scheduler().schedule(this, key, std::move(cb), 0, 0, delay, !running_ || paused_);
}

void Node::unschedule(const std::string& key) {
    if (Director* d = director()) d->scheduler().unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    // The per-frame update is removed along with the other callbacks, so its flag is cleared too.
    updateScheduled_ = false;
    if (Director* d = director()) d->scheduler().unscheduleAll(this);
}

bool Node::isScheduled(const std::string& key) const {
    Director* d = director();
    return d && d->scheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() {
    updateScheduled_ = true;
    // The callback holds a plain pointer to this node, which is why the destructor must unschedule
    // everything. The fixed key lets unscheduleUpdate() find it.
    schedule([this](float dt) { update(dt); }, kUpdateKey);
}

void Node::unscheduleUpdate() {
    updateScheduled_ = false;
    unschedule(kUpdateKey);
}

void Node::pause() {
    // The flag is kept as well, so actions and callbacks added during the pause also start paused.
    paused_ = true;
    if (Director* d = director()) {
        d->scheduler().pauseTarget(this);
        d->actionManager().pauseTarget(this);
    }
}

void Node::resume() {
    paused_ = false;
    if (Director* d = director()) {
        d->scheduler().resumeTarget(this);
        d->actionManager().resumeTarget(this);
    }
}

void Node::pauseTree() {
    pause();
    std::vector<RefPtr<Node>> copy = children_;
    for (auto& c : copy)
        c->pauseTree();
}

void Node::resumeTree() {
    // Pauses are not counted: a node that was paused on its own before pauseTree() is resumed here
    // as well.
    resume();
    std::vector<RefPtr<Node>> copy = children_;
    for (auto& c : copy)
        c->resumeTree();
}

// --- lifecycle ---
// The notifications walk a copy of the children: a handler may add or remove nodes.

void Node::onEnter() {
    // This must be set before the children are walked: a child added by a handler is missing from
    // the copy, and addChild enters it only if this node is running.
    running_ = true;
    // Entering also clears a pause that was set before the node came on stage.
    resume();
    std::vector<RefPtr<Node>> copy = children_;
    // The parent check skips children that an earlier handler in this walk has removed.
    for (auto& c : copy)
        if (c->parent_ == this) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> copy = children_;
    for (auto& c : copy)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> copy = children_;
    for (auto& c : copy)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // Actions and callbacks are only paused here, so a node removed without cleanup goes on with
    // them when it enters again.
    pause();
    running_ = false;
    std::vector<RefPtr<Node>> copy = children_;
    for (auto& c : copy)
        if (c->parent_ == this) c->onExit();
}

// Actions and callbacks are dropped in the whole subtree, whether or not it is running, but the
// children stay attached.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> copy = children_;
    for (auto& c : copy)
        c->cleanup();
}

// --- drawing ---

void Node::draw(Renderer& /*renderer*/, const DrawContext& /*ctx*/) {}

void Node::visit(Renderer& renderer, const Affine& parentWorld, float parentOpacity, Color3B parentColor) {
    // A hidden node hides its whole subtree, as the children are not visited either.
    if (!visible_) return;
    DrawContext ctx;
    ctx.world = parentWorld * nodeToParentTransform();
    // Opacity and colour multiply down the tree: under a parent opacity of 0.5, a node at 51 gets
    // 0.5 * 51 / 255 = 0.1. For colour, 128 under 128 gives 64, rounded down.
    ctx.opacity = parentOpacity * float(opacity_) / 255.0f;
    ctx.color = {uint8_t(unsigned(parentColor.r) * color_.r / 255),
                 uint8_t(unsigned(parentColor.g) * color_.g / 255),
                 uint8_t(unsigned(parentColor.b) * color_.b / 255)};
    // The two loops rely on sorted children: those with negative z come first and are drawn behind
    // this node. With z values -1, 0 and 2, the order is -1, the node itself, 0, 2.
    sortChildrenIfNeeded();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(renderer, ctx.world, ctx.opacity, ctx.color);
    draw(renderer, ctx);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, ctx.world, ctx.opacity, ctx.color);
}

} // namespace cw
