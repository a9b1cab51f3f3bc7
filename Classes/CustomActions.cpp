/*
 * Each action takes effect in startWithTarget, when a sequence reaches it, and its duration only
 * makes the sequence wait before the next step. The sound, z-order and picture actions work on the
 * node that runs them or need none, while the two skeleton actions use the skeleton they were
 * created with. Clones and reversed copies are fresh actions built from the stored arguments, so
 * no running state such as an effect id passes over.
 */
#include "CustomActions.h"

#include "Toolkit.h"

#include "cw/actions/IntervalActions.h"
#include "cw/base/Log.h"
#include "cw/scene/Sprite.h"

namespace {
// ImageChange's one-frame animation.
constexpr float kImageChangeFrameTime = 0.1f;
} // namespace

// --- SoundAction ---

cw::RefPtr<SoundAction> SoundAction::create(const std::string& file, float duration) {
    cw::RefPtr<SoundAction> action(new SoundAction());
    action->file_ = file;
    action->initWithDuration(duration);
    return action;
}

void SoundAction::startWithTarget(cw::Node* target) {
    cw::ActionInterval::startWithTarget(target);
    id_ = PlayEffect(file_);
}

void SoundAction::stop() {
    // The id is still 0 if the action never started.
    StopEffect(id_);
    cw::ActionInterval::stop();
}

cw::RefPtr<cw::ActionInterval> SoundAction::cloneInterval() const {
    return create(file_, duration_);
}
// Reversed, the sound plays forwards again for the same time.
cw::RefPtr<cw::Action> SoundAction::reverse() const {
    return create(file_, duration_);
}

// --- ZorderChange ---

cw::RefPtr<ZorderChange> ZorderChange::create(unsigned int zOrder) {
    cw::RefPtr<ZorderChange> action(new ZorderChange());
    action->zOrder_ = zOrder;
    action->initWithDuration(0);
    return action;
}

void ZorderChange::startWithTarget(cw::Node* target) {
    cw::ActionInterval::startWithTarget(target);
    // A negative z-order converted to unsigned by the caller turns negative again in this cast.
    if (target) target->setLocalZOrder(int(zOrder_));
}

cw::RefPtr<cw::ActionInterval> ZorderChange::cloneInterval() const {
    return create(zOrder_);
}
// The z-order from before the change is not recorded, so reversing sets the same value again
// rather than restoring the old one.
cw::RefPtr<cw::Action> ZorderChange::reverse() const {
    return create(zOrder_);
}

// --- ImageChange ---

cw::RefPtr<ImageChange> ImageChange::create(const std::string& file) {
    return create(file, 0);
}

cw::RefPtr<ImageChange> ImageChange::create(const std::string& file, float delay) {
    cw::RefPtr<ImageChange> action(new ImageChange());
    action->file_ = file;
    action->initWithDuration(delay);
    return action;
}

void ImageChange::startWithTarget(cw::Node* target) {
    cw::ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<cw::Sprite*>(target);
    if (!sprite) {
        cw::logf("ImageChange(%s) runs on a node that is not a sprite; nothing changes", file_.c_str());
        return;
    }
    // A separate action on the sprite, so that stopping the sprite's actions cancels a pending change.
    auto frame = cw::Animation::create({file_}, kImageChangeFrameTime);
    // The spawned wait runs beside this action and lasts as long: with a delay of 0.5 the
    // enclosing sequence moves on after 0.5 s, about when the new picture appears.
    sprite->runAction(cw::Sequence::create(cw::DelayTime::create(duration_), cw::Animate::create(frame)));
}

cw::RefPtr<cw::ActionInterval> ImageChange::cloneInterval() const {
    return create(file_, duration_);
}
cw::RefPtr<cw::Action> ImageChange::reverse() const {
    return create(file_, duration_);
}

// --- SetAnimation / AddAnimation ---

cw::RefPtr<SetAnimation> SetAnimation::create(cw::SkeletonNode* skeleton, const std::string& name,
                                              bool loop) {
    cw::RefPtr<SetAnimation> action(new SetAnimation());
    action->skeleton_ = skeleton;
    action->name_ = name;
    action->loop_ = loop;
    return action;
}

// The target only satisfies the base class; a null skeleton makes this a step without effect.
void SetAnimation::startWithTarget(cw::Node* target) {
    cw::ActionInstant::startWithTarget(target);
    if (skeleton_) skeleton_->setAnimation(0, name_, loop_);
}

// The clone drives the same skeleton, which both actions keep alive through their references.
cw::RefPtr<cw::Action> SetAnimation::clone() const {
    return create(skeleton_.get(), name_, loop_);
}

cw::RefPtr<AddAnimation> AddAnimation::create(cw::SkeletonNode* skeleton, const std::string& name,
                                              bool loop) {
    cw::RefPtr<AddAnimation> action(new AddAnimation());
    action->skeleton_ = skeleton;
    action->name_ = name;
    action->loop_ = loop;
    return action;
}

void AddAnimation::startWithTarget(cw::Node* target) {
    cw::ActionInstant::startWithTarget(target);
    if (skeleton_) skeleton_->addAnimation(0, name_, loop_, 0);
}

cw::RefPtr<cw::Action> AddAnimation::clone() const {
    return create(skeleton_.get(), name_, loop_);
}
