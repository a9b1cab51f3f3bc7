#pragma once
// Node: the element of the scene graph. A node has a transform (position of its anchor in the parent's
// space, anchor point as a fraction of its content size, scale, clockwise rotation in degrees), opacity
// and colour that cascade to children when drawn (each node keeps its own value readable), a z-order
// (ties broken by insertion order), a tag and a name. A parent owns its children (RefPtr).
//
// Lifecycle: a node is "running" between onEnter and onExit, i.e. while it is part of the running scene.
// Actions and scheduled callbacks of a node that is not running are paused; they start when it enters.
// Removing a node with cleanup (the default) stops its actions and unschedules its callbacks. A node
// removed while one of its own callbacks runs stays alive until that callback returns.

#include "cw/base/Ref.h"
#include "cw/base/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cw {

class Action;
class Renderer;
struct DrawContext;

using ScheduleCallback = std::function<void(float dt)>;

class Node : public Ref {
  public:
    static RefPtr<Node> create();

    // Build step run by create(); false makes create() return null.
    virtual bool init() { return true; }
    // Short engine type name used in dumps ("Node", "Sprite", "Layer", ...).
    virtual const char* typeName() const { return "Node"; }
    // Game class name of a layer ("LevelScreen"); empty for plain engine nodes.
    const std::string& className() const { return className_; }
    void setClassName(std::string name) { className_ = std::move(name); }

    // --- transform (design units, degrees clockwise) ---
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    // The anchor in node units (anchor fraction times the content size).
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    // Scenes, layers and menus: the position is the lower-left corner; scale and rotation still turn
    // about the anchor.
    void setIgnoreAnchorPointForPosition(bool on) { ignoreAnchorForPosition_ = on; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    // getScale() is the horizontal scale (the game reads it as "the" scale of uniformly scaled nodes).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // --- appearance ---
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }

    // --- hierarchy ---
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& getName() const { return name_; }

    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    // Children sorted by z-order, then by insertion order (the drawing order, back to front).
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    // Room for `more` children beyond those there now, for a node whose children come and go while it
    // runs (the list then never grows in the middle of a scene).
    void reserveChildren(size_t more) { children_.reserve(children_.size() + more); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    Node* getParent() const { return parent_; }
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);

    // --- geometry ---
    // The node's content rectangle transformed into its parent's space (axis-aligned bounds).
    virtual Rect getBoundingBox() const;
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    // Point conversions; the AR forms measure node-space points from the anchor point.
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    Vec2 convertToNodeSpaceAR(Vec2 world) const;
    Vec2 convertToWorldSpaceAR(Vec2 local) const;

    // --- actions (run by the director's action manager) ---
    // Starts the action on this node and returns it (the node keeps it alive while it runs).
    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Exact count of actions started on this node that have not finished or been stopped.
    size_t getNumberOfRunningActions() const;

    // --- scheduler (callbacks keyed by name; scheduling an existing key replaces it) ---
    // Every frame.
    void schedule(ScheduleCallback cb, const std::string& key);
    // Every `interval` seconds, for ever.
    void schedule(ScheduleCallback cb, float interval, const std::string& key);
    // After `delay`, then every `interval`, `repeat` more times (so repeat + 1 calls in all).
    void schedule(ScheduleCallback cb, float interval, unsigned repeat, float delay, const std::string& key);
    // Once, `delay` seconds from now.
    void scheduleOnce(ScheduleCallback cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    // Pauses / resumes this node's actions and scheduled callbacks (not its children's).
    void pause();
    void resume();
    // The same for the whole subtree.
    void pauseTree();
    void resumeTree();

    // --- lifecycle notifications ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and unschedules callbacks of this node and its subtree.
    virtual void cleanup();

    // --- drawing ---
    // Draws this node's own content with the given world transform; opacity (0..1) and colour are the
    // cascaded values, multiplied down the tree.
    virtual void draw(Renderer& renderer, const DrawContext& ctx);
    // Sorts, recurses and draws: children with z < 0, self, then the others.
    virtual void visit(Renderer& renderer, const Affine& parentWorld, float parentOpacity,
                       Color3B parentColor);

    // Draw order sequence number of the last insertion (used to break z ties).
    uint64_t orderOfArrival() const { return orderOfArrival_; }

    Node();
    ~Node() override;

  protected:
    void sortChildrenIfNeeded() const;
    virtual void onChildrenChanged() {}

    std::string className_;
    std::string name_;
    Vec2 position_;
    Vec2 anchor_{0, 0};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int zOrder_ = 0;
    int tag_ = -1;
    uint64_t orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenDirty_ = false;
    bool running_ = false;
    bool paused_ = false; // pause() without resume(): new actions and callbacks start paused
    bool ignoreAnchorForPosition_ = false;
    bool updateScheduled_ = false;
};

// Cascaded state handed to draw().
struct DrawContext {
    Affine world;      // node space -> world design space
    float opacity = 1; // 0..1, product of the node's and its ancestors' opacity
    Color3B color;     // product of the node's and its ancestors' colour
};

// Helper for factories: allocate, run init(), and hand back null when init fails.
template <class T, class... Args> RefPtr<T> createNode(Args&&... args) {
    RefPtr<T> node(new T(std::forward<Args>(args)...));
    if (!node->init()) return nullptr;
    return node;
}

} // namespace cw
