#pragma once
// Scene transitions. A transition is a scene that holds an outgoing and an incoming scene and draws
// both. While it runs, input is not delivered and the outgoing scene's actions and scheduled callbacks
// are paused (a pending step of a scene being left cannot push, pop or replace scenes mid-fade).
// A subclass animates in onTransitionStart() and calls finish() when done; the director then runs the
// incoming scene.

#include "cw/scene/Layer.h"

namespace cw {

class TransitionScene : public Scene {
  public:
    const char* typeName() const override { return "TransitionScene"; }
    Scene* inScene() const { return in_.get(); }
    Scene* outScene() const { return out_.get(); }
    float duration() const { return duration_; }
    // Hides the outgoing scene and shows the incoming one (the midpoint of a wipe).
    void hideOutShowIn();
    // Ends the transition: the director makes the incoming scene the running scene.
    void finish();
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const Affine& parentWorld, float parentOpacity,
               Color3B parentColor) override;
    void cleanup() override;

    // Set by the director when the transition replaces `out`.
    void setOutScene(RefPtr<Scene> out) { out_ = std::move(out); }

  protected:
    bool initWithDuration(float duration, RefPtr<Scene> in);
    // Called once the transition is on screen; start the animation here.
    virtual void onTransitionStart() {}
    RefPtr<Scene> in_, out_;
    float duration_ = 0;
    bool finished_ = false;
    bool inOnTop_ = true;
};

// Fades the outgoing scene to a colour, then the incoming scene from it.
class TransitionFade : public TransitionScene {
  public:
    static RefPtr<TransitionFade> create(float duration, RefPtr<Scene> in, Color3B color = {0, 0, 0});
    const char* typeName() const override { return "TransitionFade"; }

  protected:
    void onTransitionStart() override;
    Color3B color_;
};

} // namespace cw
