// Scene transitions: a scene that shows an outgoing and an incoming scene while it animates.

#include "cw/director/Transition.h"

#include "cw/actions/InstantActions.h"
#include "cw/actions/IntervalActions.h"
#include "cw/base/Log.h"
#include "cw/director/Director.h"

namespace cw {

bool TransitionScene::initWithDuration(float duration, RefPtr<Scene> in) {
    if (!Scene::init()) return false;
    if (!in) {
        logMisuse("TransitionScene: no incoming scene");
        return false;
    }
    duration_ = duration > 0 ? duration : 0;
    in_ = std::move(in);
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // The incoming scene starts now; the outgoing one is frozen, so a pending step of the scene being
    // left cannot push, pop or replace scenes in the middle of the fade.
    if (in_ && !in_->isRunning()) in_->onEnter();
    if (out_) out_->pauseTree();
    onTransitionStart();
}

void TransitionScene::onExit() {
    Scene::onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
}

void TransitionScene::hideOutShowIn() {
    if (in_) in_->setVisible(true);
    if (out_) out_->setVisible(false);
}

void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    if (in_) in_->setVisible(true);
    if (Director::exists()) Director::instance()->transitionFinished(this);
}

void TransitionScene::visit(Renderer& renderer, const Affine& parentWorld, float parentOpacity,
                            Color3B parentColor) {
    if (!visible_) return;
    Scene* first = inOnTop_ ? out_.get() : in_.get();
    Scene* second = inOnTop_ ? in_.get() : out_.get();
    if (first) first->visit(renderer, parentWorld, parentOpacity, parentColor);
    if (second) second->visit(renderer, parentWorld, parentOpacity, parentColor);
    // The transition's own nodes (a wipe, a colour layer) go above both scenes.
    Scene::visit(renderer, parentWorld, parentOpacity, parentColor);
}

RefPtr<TransitionFade> TransitionFade::create(float duration, RefPtr<Scene> in, Color3B color) {
    RefPtr<TransitionFade> t(new TransitionFade());
    t->color_ = color;
    if (!t->initWithDuration(duration, std::move(in))) return nullptr;
    return t;
}

void TransitionFade::onTransitionStart() {
    if (in_) in_->setVisible(false);
    RefPtr<LayerColor> veil = LayerColor::create({color_.r, color_.g, color_.b, 0});
    addChild(veil.get(), 2);
    const float half = duration_ / 2;
    veil->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] { hideOutShowIn(); }),
                                     FadeOut::create(half), CallFunc::create([this] { finish(); })));
}

} // namespace cw
