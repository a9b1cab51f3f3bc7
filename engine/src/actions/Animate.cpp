// Frame animations: an Animation lists picture names; Animate shows them on a Sprite by name.

#include "cw/actions/IntervalActions.h"

#include "cw/base/Log.h"
#include "cw/scene/Sprite.h"

namespace cw {

// A negative delay becomes 0 and zero loops become 1, so with at least one picture the frame total
// in Animate::update is never 0 and `total - 1` cannot wrap around.
RefPtr<Animation> Animation::create(std::vector<std::string> pictures, float delayPerFrame,
                                    bool restoreOriginalFrame, unsigned loops) {
    RefPtr<Animation> a(new Animation());
    a->pictures_ = std::move(pictures);
    a->delay_ = delayPerFrame > 0 ? delayPerFrame : 0;
    a->restore_ = restoreOriginalFrame;
    a->loops_ = loops > 0 ? loops : 1;
    return a;
}

RefPtr<Animate> Animate::create(RefPtr<Animation> animation) {
    RefPtr<Animate> a(new Animate());
    if (!animation) {
        logMisuse("Animate: null animation");
        animation = Animation::create({}, 0.0f);
    }
    // The duration has to be read before the next line moves the pointer away.
    a->initWithDuration(animation->duration());
    a->animation_ = std::move(animation);
    return a;
}

void Animate::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // No index equals -1, so the update(0) below shows the first picture at once.
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(t);
    if (!sprite) {
        logMisuse("Animate: the target is not a sprite; nothing is shown");
        return;
    }
    // Picture and texture are saved before update(0) replaces them; stop() puts them back when the
    // animation asks for it.
    originalPicture_ = sprite->pictureName();
    originalTexture_ = sprite->getTexture();
    update(0.0f);
}

// Restoring needs target_, which ActionInterval::stop() clears, so the base call comes last.
void Animate::stop() {
    if (animation_->restoreOriginalFrame()) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
            if (!originalPicture_.empty())
                sprite->setTexture(originalPicture_);
            else
                sprite->setTexture(originalTexture_);
        }
    }
    originalTexture_.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& pictures = animation_->pictures();
    if (!sprite || pictures.empty()) return;
    const size_t n = pictures.size();
    const size_t total = n * animation_->loops();
    // With 4 pictures and 2 loops the total is 8: t = 0.6 gives frame 4, which is picture 0 of the
    // second loop, and t = 1 gives frame 7, picture 3.
    size_t frame = t >= 1.0f ? total - 1 : std::min(size_t(t * float(total)), total - 1);
    int index = int(frame % n);
    if (index == shown_) return;
    shown_ = index;
    sprite->setTexture(pictures[size_t(index)]);
}

RefPtr<ActionInterval> Animate::cloneInterval() const {
    return Animate::create(animation_);
}

// Builds a new Animation from the reversed list, since the current one may be shared with clones.
RefPtr<Action> Animate::reverse() const {
    std::vector<std::string> reversed(animation_->pictures().rbegin(), animation_->pictures().rend());
    return Animate::create(Animation::create(std::move(reversed), animation_->delayPerFrame(),
                                             animation_->restoreOriginalFrame(), animation_->loops()));
}

} // namespace cw
