#pragma once
// Scene and Layer. A Scene is the root of what the director runs; game scenes hold one root Layer.
// A Layer can receive touches (setTouchEnabled) and the back key (setKeypadEnabled). Layers only track
// the point: every touch-enabled layer under a touch sees it (they never swallow); menus in front of a
// layer take touches that land on their enabled items first.

#include "cw/scene/Node.h"

namespace cw {

struct Touch;

class Scene : public Node {
  public:
    static RefPtr<Scene> create();
    const char* typeName() const override { return "Scene"; }
    // The scene's content size is the design size.
    bool init() override;
};

class Layer : public Node {
  public:
    static RefPtr<Layer> create();
    const char* typeName() const override { return "Layer"; }
    bool init() override;

    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // The back key (Escape / Backspace / Android back).
    void setKeypadEnabled(bool on) { keypadEnabled_ = on; }
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // Touch handlers, in design units (touch.location is in world space). Returning true from
    // onTouchBegan asks for the moved/ended/cancelled calls of that touch.
    virtual bool onTouchBegan(const Touch& /*touch*/) { return true; }
    virtual void onTouchMoved(const Touch& /*touch*/) {}
    virtual void onTouchEnded(const Touch& /*touch*/) {}
    virtual void onTouchCancelled(const Touch& touch) { onTouchEnded(touch); }
    virtual void onKeyBack() {}

  private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

// A layer filled with one colour (a dimming backdrop, a plain background).
class LayerColor : public Layer {
  public:
    static RefPtr<LayerColor> create(Color4B color);
    static RefPtr<LayerColor> create(Color4B color, float width, float height);
    const char* typeName() const override { return "LayerColor"; }
    void draw(Renderer& renderer, const DrawContext& ctx) override;
    Color4B fill() const { return fill_; }
    void setFill(Color4B c) { fill_ = c; }

    explicit LayerColor(Color4B c) : fill_(c) {}

  private:
    Color4B fill_;
};

} // namespace cw
