#pragma once
// Actions that sit inside action sequences: a sound heard for a given time, a z-order change, a picture
// swap, and setting or queueing a skeleton animation.

#include "cw/actions/Action.h"
#include "cw/skeleton/SkeletonNode.h"

#include <string>

// Plays a sound effect once when it starts and stops it when the action ends (its duration elapsed or
// the node's actions were stopped), so the duration limits how long the sound is heard.
class SoundAction : public cw::ActionInterval {
  public:
    static cw::RefPtr<SoundAction> create(const std::string& file, float duration);
    void startWithTarget(cw::Node* target) override;
    void stop() override;
    cw::RefPtr<cw::ActionInterval> cloneInterval() const override;
    cw::RefPtr<cw::Action> reverse() const override;
    // Id of the effect played (0 before it starts).
    int getID() const { return id_; }
    const std::string& file() const { return file_; }

  private:
    std::string file_;
    int id_ = 0;
};

// Sets the target's z-order when the sequence reaches it; completes at once.
class ZorderChange : public cw::ActionInterval {
  public:
    static cw::RefPtr<ZorderChange> create(unsigned int zOrder);
    void startWithTarget(cw::Node* target) override;
    cw::RefPtr<cw::ActionInterval> cloneInterval() const override;
    cw::RefPtr<cw::Action> reverse() const override;

  private:
    unsigned int zOrder_ = 0;
};

// Makes a sprite show another picture after `delay` seconds (a one-frame animation, 0.1 s per frame),
// run as a separate action on the sprite; stopping the sprite's actions before then cancels it.
class ImageChange : public cw::ActionInterval {
  public:
    static cw::RefPtr<ImageChange> create(const std::string& file);
    static cw::RefPtr<ImageChange> create(const std::string& file, float delay);
    void startWithTarget(cw::Node* target) override;
    cw::RefPtr<cw::ActionInterval> cloneInterval() const override;
    cw::RefPtr<cw::Action> reverse() const override;

  private:
    std::string file_;
};

// Sets `name` on track 0 of the given skeleton (not of the node running the action).
class SetAnimation : public cw::ActionInstant {
  public:
    static cw::RefPtr<SetAnimation> create(cw::SkeletonNode* skeleton, const std::string& name, bool loop);
    void startWithTarget(cw::Node* target) override;
    cw::RefPtr<cw::Action> clone() const override;

  private:
    cw::RefPtr<cw::SkeletonNode> skeleton_;
    std::string name_;
    bool loop_ = false;
};

// Queues `name` on track 0 of the given skeleton after the current entry, delay 0.
class AddAnimation : public cw::ActionInstant {
  public:
    static cw::RefPtr<AddAnimation> create(cw::SkeletonNode* skeleton, const std::string& name, bool loop);
    void startWithTarget(cw::Node* target) override;
    cw::RefPtr<cw::Action> clone() const override;

  private:
    cw::RefPtr<cw::SkeletonNode> skeleton_;
    std::string name_;
    bool loop_ = false;
};
