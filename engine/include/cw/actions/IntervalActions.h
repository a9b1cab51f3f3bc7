#pragma once
// The timed actions. Durations in seconds, positions in the parent's design units, angles in degrees
// clockwise, opacity 0..255. "To" actions read the start value when they start; "By" actions add.

#include "cw/actions/Action.h"
#include "cw/base/Types.h"
#include "cw/render/Texture.h"

#include <string>
#include <vector>

namespace cw {

class MoveBy : public ActionInterval {
  public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;

  protected:
    Vec2 delta_, start_, previous_;
};

class MoveTo : public MoveBy {
  public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override { return nullptr; }

  private:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
  public:
    static RefPtr<ScaleTo> create(float duration, float s);
    static RefPtr<ScaleTo> create(float duration, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;

  protected:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1, deltaX_ = 0, deltaY_ = 0;
    float finalX_ = 1, finalY_ = 1; // the exact scale the last update lands on
};

class ScaleBy : public ScaleTo {
  public:
    static RefPtr<ScaleBy> create(float duration, float s);
    static RefPtr<ScaleBy> create(float duration, float sx, float sy);
    void startWithTarget(Node* t) override;
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;
};

// Turns the shortest way to the given angle, as a player would see it.
class RotateTo : public ActionInterval {
  public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;

  private:
    float end_ = 0, start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
  public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;

  private:
    float delta_ = 0, start_ = 0;
};

class JumpBy : public ActionInterval {
  public:
    static RefPtr<JumpBy> create(float duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;

  protected:
    Vec2 delta_, start_, previous_;
    float height_ = 0;
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
  public:
    static RefPtr<JumpTo> create(float duration, Vec2 position, float height, int jumps);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override { return nullptr; }

  private:
    Vec2 end_;
};

class FadeTo : public ActionInterval {
  public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;

  protected:
    uint8_t to_ = 255, from_ = 255;
};

class FadeIn : public FadeTo {
  public:
    static RefPtr<FadeIn> create(float duration);
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;
};

class FadeOut : public FadeTo {
  public:
    static RefPtr<FadeOut> create(float duration);
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;
};

class TintTo : public ActionInterval {
  public:
    static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;

  private:
    Color3B to_, from_;
};

class TintBy : public ActionInterval {
  public:
    static RefPtr<TintBy> create(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;

  private:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

class Blink : public ActionInterval {
  public:
    static RefPtr<Blink> create(float duration, int times);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;

  private:
    int times_ = 1;
    bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
  public:
    static RefPtr<DelayTime> create(float duration);
    // A new length for a kept delay (as create would set it); a sequence holding it needs retime().
    void setDelay(float duration) { initWithDuration(duration); }
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;
};

// Runs actions one after the other. Instant actions take effect at their place in the sequence.
class Sequence : public ActionInterval {
  public:
    static RefPtr<Sequence> createWithVector(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <class... A> static RefPtr<Sequence> create(A&&... actions) {
        return createWithVector({RefPtr<FiniteTimeAction>(std::forward<A>(actions))...});
    }
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;
    // Takes the children's durations again, after one of them changed (a kept sequence about to be
    // run again; never while it runs).
    void retime();

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<float> ends_;     // cumulative end time of each action
    int current_ = -1;            // index of the action now running
    bool currentRunning_ = false; // the current action was started and not yet stopped
};

// Runs actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    static RefPtr<Spawn> createWithVector(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <class... A> static RefPtr<Spawn> create(A&&... actions) {
        return createWithVector({RefPtr<FiniteTimeAction>(std::forward<A>(actions))...});
    }
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
  public:
    static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> action, unsigned times);
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;

  private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1, total_ = 0;
};

// Runs an action again and again until stopped; never done.
class RepeatForever : public ActionInterval {
  public:
    static RefPtr<RepeatForever> create(RefPtr<ActionInterval> action);
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;

  private:
    RefPtr<ActionInterval> inner_;
};

// Runs an action faster or slower.
class Speed : public Action {
  public:
    static RefPtr<Speed> create(RefPtr<ActionInterval> action, float speed);
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
    float getSpeed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }

  private:
    RefPtr<ActionInterval> inner_;
    float speed_ = 1;
};

// A frame animation: picture names shown one after the other, `delayPerFrame` seconds each.
class Animation : public Ref {
  public:
    static RefPtr<Animation> create(std::vector<std::string> pictures, float delayPerFrame,
                                    bool restoreOriginalFrame = false, unsigned loops = 1);
    const std::vector<std::string>& pictures() const { return pictures_; }
    float delayPerFrame() const { return delay_; }
    bool restoreOriginalFrame() const { return restore_; }
    unsigned loops() const { return loops_; }
    float duration() const { return delay_ * float(pictures_.size()) * float(loops_); }

  private:
    std::vector<std::string> pictures_;
    float delay_ = 0.1f;
    bool restore_ = false;
    unsigned loops_ = 1;
};

// Plays an Animation on a Sprite target; the first frame shows at once.
class Animate : public ActionInterval {
  public:
    static RefPtr<Animate> create(RefPtr<Animation> animation);
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    RefPtr<ActionInterval> cloneInterval() const override;
    RefPtr<Action> reverse() const override;
    Animation* getAnimation() const { return animation_.get(); }

  private:
    RefPtr<Animation> animation_;
    std::string originalPicture_;
    RefPtr<Texture> originalTexture_;
    int shown_ = -1;
};

} // namespace cw
