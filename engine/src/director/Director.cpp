// The director: the scene stack, the frame clock, input dispatch and the backends.
//
// Sections: lifetime | scenes | clock | input | drawing

#include "cw/director/Director.h"

#include "cw/base/Log.h"
#include "cw/director/Transition.h"
#include "cw/scene/Menu.h"
#include "particles/EmitterCache.h"
#include "scene/FontCatalog.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace cw {

namespace {

Director* gInstance = nullptr;

enum TouchPhase { kBegan, kMoved, kEnded, kCancelled };

// Front to back, the order in which a finger meets them: the reverse of the drawing order (children
// with z < 0, the node itself, then the other children).
void collectFrontToBack(Node* node, std::vector<RefPtr<Node>>& out) {
    const auto& children = node->getChildren();
    size_t split = 0;
    while (split < children.size() && children[split]->getLocalZOrder() < 0)
        ++split;
    for (size_t i = children.size(); i > split; --i)
        collectFrontToBack(children[i - 1].get(), out);
    out.push_back(RefPtr<Node>(node));
    for (size_t i = split; i > 0; --i)
        collectFrontToBack(children[i - 1].get(), out);
}

} // namespace

// --- lifetime ---

Director* Director::create(DirectorConfig config) {
    if (gInstance) {
        log("Director: create() while a director exists; the old one is destroyed first");
        destroy();
    }
    gInstance = new Director(std::move(config));
    return gInstance;
}

void Director::destroy() {
    if (!gInstance) return;
    gInstance->shutdown();
    Director* d = gInstance;
    // Nodes released from here on (held by callbacks and actions) find no director and just go.
    gInstance = nullptr;
    delete d;
}

Director* Director::instance() {
    return gInstance;
}
bool Director::exists() {
    return gInstance != nullptr;
}

Director::Director(DirectorConfig config)
    : renderer_(config.renderer ? std::move(config.renderer) : std::make_unique<NullRenderer>()),
      resources_(std::make_unique<Resources>(config.resourceDir, config.saveDir)),
      textures_(resources_.get()),
      audio_(std::make_unique<Audio>(config.audio ? std::move(config.audio) : createHeadlessAudioBackend(),
                                     resources_.get(), [this] { return time(); })),
      store_(config.store ? std::move(config.store) : KeyValueStore::inMemory()),
      host_(config.host ? std::move(config.host) : std::make_unique<Host>()),
      emitters_(std::make_unique<EmitterCache>(*resources_, textures_)),
      fonts_(std::make_unique<fonts::FontCatalog>(resources_.get())), headless_(config.headless) {
    textures_.setRenderer(renderer_.get());
    if (!config.host) host_->setLogging(false);
    host_->setClock([this] { return time(); });
}

Director::~Director() = default;

void Director::shutdown() {
    // Scenes leave as they would in play (onExit, cleanup) while the director is still there for them.
    touchTargets_.clear();
    touchDown_ = false;
    requests_.clear();
    if (!stack_.empty()) {
        RefPtr<Scene> top = stack_.back();
        if (top->isRunning()) leaveScene(top.get(), true);
        for (size_t k = 0; k + 1 < stack_.size(); ++k)
            stack_[k]->cleanup();
        if (auto* t = dynamic_cast<TransitionScene*>(top.get())) {
            if (Scene* in = t->inScene(); in && in->isRunning()) leaveScene(in, true);
            if (Scene* out = t->outScene(); out && out->isRunning()) leaveScene(out, true);
        }
    }
    stack_.clear();
    frameHook_ = nullptr;
}

void Director::setRenderer(std::unique_ptr<Renderer> r) {
    textures_.setRenderer(nullptr); // never left pointing at the renderer about to go
    renderer_ = r ? std::move(r) : std::make_unique<NullRenderer>();
    textures_.setRenderer(renderer_.get());
}

// --- scenes ---

void Director::enterScene(Scene* scene) {
    scene->onEnter();
    // A transition tells its incoming scene when it is over; a plain scene is there at once.
    if (!dynamic_cast<TransitionScene*>(scene)) scene->onEnterTransitionDidFinish();
}

void Director::leaveScene(Scene* scene, bool cleanup) {
    scene->onExitTransitionDidStart();
    scene->onExit();
    if (cleanup) scene->cleanup();
}

void Director::runWithScene(RefPtr<Scene> scene) {
    if (!scene) {
        logMisuse("Director: runWithScene(null) ignored");
        return;
    }
    if (!stack_.empty()) {
        replaceScene(std::move(scene));
        return;
    }
    stack_.push_back(scene);
    pushedByTransition_ = false;
    enterScene(scene.get());
}

void Director::replaceScene(RefPtr<Scene> scene) {
    if (!scene) {
        log("Director: replaceScene(null) ignored");
        return;
    }
    requests_.push_back({Pending::Replace, std::move(scene)});
}

void Director::pushScene(RefPtr<Scene> scene) {
    if (!scene) {
        log("Director: pushScene(null) ignored");
        return;
    }
    requests_.push_back({Pending::Push, std::move(scene)});
}

void Director::popScene() {
    requests_.push_back({Pending::Pop, nullptr});
}
void Director::popToRootScene() {
    requests_.push_back({Pending::PopToRoot, nullptr});
}

void Director::replaceAllScenes(RefPtr<Scene> scene) {
    if (!scene) {
        log("Director: replaceAllScenes(null) ignored");
        return;
    }
    requests_.push_back({Pending::ReplaceAll, std::move(scene)});
}

Scene* Director::getRunningScene() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}

bool Director::isInTransition() const {
    return !stack_.empty() && dynamic_cast<TransitionScene*>(stack_.back().get()) != nullptr;
}

void Director::transitionFinished(TransitionScene* t) {
    requests_.push_back({Pending::TransitionDone, RefPtr<Scene>(t)});
}

void Director::applyPendingScene() {
    // Requests made while these are applied (by onEnter / onExit handlers) join the queue. While a
    // transition runs only its own end is taken; the other requests wait, in order, for it.
    bool changed = false;
    // A bound on changes per frame: a scene whose onEnter asks for another scene every time would
    // otherwise never let the frame end. What is left waits for the next frame.
    for (int applied = 0; applied < 64; ++applied) {
        size_t i = 0;
        if (isInTransition()) {
            while (i < requests_.size() && requests_[i].kind != Pending::TransitionDone)
                ++i;
        }
        if (i >= requests_.size()) break;
        Request req = requests_[i];
        requests_.erase(requests_.begin() + std::ptrdiff_t(i));
        changed = true;
        RefPtr<Scene> top = stack_.empty() ? nullptr : stack_.back();
        auto* incomingTransition = dynamic_cast<TransitionScene*>(req.scene.get());
        switch (req.kind) {
        case Pending::Replace:
        case Pending::ReplaceAll:
        case Pending::Push: {
            const bool push = req.kind == Pending::Push;
            if (req.kind == Pending::ReplaceAll) {
                // The covered scenes are not running; they only need their cleanup.
                for (size_t k = 0; k + 1 < stack_.size(); ++k)
                    stack_[k]->cleanup();
                if (stack_.size() > 1) stack_.erase(stack_.begin(), stack_.end() - 1);
            }
            if (incomingTransition) {
                incomingTransition->setOutScene(top);
                pushedByTransition_ = push;
                if (top) top->onExitTransitionDidStart();
            } else if (top) {
                top->onExitTransitionDidStart();
                top->onExit();
                if (!push) top->cleanup();
            }
            if (push || stack_.empty())
                stack_.push_back(req.scene);
            else
                stack_.back() = req.scene;
            enterScene(req.scene.get());
            break;
        }
        case Pending::Pop:
        case Pending::PopToRoot: {
            if (stack_.empty()) break;
            if (stack_.size() == 1) {
                log("Director: popScene on the last scene; no scene is running now");
            }
            const size_t keep = req.kind == Pending::PopToRoot ? 1 : stack_.size() - 1;
            if (stack_.size() <= keep) break;
            leaveScene(top.get(), true);
            for (size_t k = keep; k + 1 < stack_.size(); ++k)
                stack_[k]->cleanup();
            stack_.resize(keep);
            if (!stack_.empty()) enterScene(stack_.back().get());
            break;
        }
        case Pending::TransitionDone: {
            auto* t = dynamic_cast<TransitionScene*>(req.scene.get());
            if (!t || stack_.empty() || stack_.back().get() != t) break;
            RefPtr<Scene> in(t->inScene());
            RefPtr<Scene> out(t->outScene());
            stack_.back() = in;
            t->onExit();
            t->cleanup();
            if (out) {
                out->setVisible(true); // the wipe hid it; a pushed scene must show again when popped to
                out->onExit();
                if (!pushedByTransition_) out->cleanup();
            }
            if (in) in->onEnterTransitionDidFinish();
            pushedByTransition_ = false;
            t->setOutScene(nullptr);
            break;
        }
        }
    }
    // A scene change ends the touch in progress: the layers that had it are gone or covered.
    if (changed) {
        touchTargets_.clear();
        touchDown_ = false;
        // Pictures only the scene that went away used go too (a few recent ones stay cached), and the
        // memory they took goes back to the system rather than staying resident until reused.
        textures_.releaseUnused();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
}

// --- clock ---

void Director::mainLoopStep(float dt) {
    // Everything the frame saves goes to disk in one durable write when the frame ends.
    KeyValueStore::Transaction frameWrites(*store_);
    ++frame_;
    // A headless frame adds the exact interval, so 60 frames make 1 s and not 1 s plus float error.
    time_ += dt == float(animationInterval_) ? animationInterval_ : double(dt);
    actions_.setTime(time_);
    if (animating_) {
        scheduler_.update(dt);
        actions_.update(dt);
    }
    if (frameHook_) frameHook_();
    audio_->update(time_);
    applyPendingScene();
}

Vec2 Director::windowToDesign(Vec2 pixel) const {
    const float fw = frameSize_.width > 0 ? frameSize_.width : designSize_.width;
    const float fh = frameSize_.height > 0 ? frameSize_.height : designSize_.height;
    return {pixel.x * designSize_.width / fw, designSize_.height - pixel.y * designSize_.height / fh};
}

// --- input ---

void Director::touchBegan(Vec2 p) {
    dispatchTouch(kBegan, p);
}
void Director::touchMoved(Vec2 p) {
    dispatchTouch(kMoved, p);
}
void Director::touchEnded(Vec2 p) {
    dispatchTouch(kEnded, p);
}
void Director::touchCancelled() {
    dispatchTouch(kCancelled, touch_.location);
}

void Director::dispatchTouch(int phase, Vec2 p) {
    Scene* scene = getRunningScene();
    if (phase == kBegan) {
        // One finger at a time; none during a transition.
        if (touchDown_ || !scene || isInTransition()) return;
        touchDown_ = true;
        touch_ = Touch{0, p, p, p};
        touchTargets_.clear();
        std::vector<RefPtr<Node>> order;
        collectFrontToBack(scene, order);
        for (auto& node : order) {
            if (!node->isRunning()) continue;
            if (auto* menu = dynamic_cast<Menu*>(node.get())) {
                // A menu under the finger takes the touch: nothing behind it sees it.
                if (menu->touchBegan(p)) {
                    touchTargets_.push_back(node);
                    return;
                }
                continue;
            }
            auto* layer = dynamic_cast<Layer*>(node.get());
            if (!layer || !layer->isTouchEnabled()) continue;
            if (layer->onTouchBegan(touch_)) touchTargets_.push_back(node);
            // The handler may have ended the touch (a scene change, or an injected up).
            if (!touchDown_) return;
        }
        return;
    }
    if (!touchDown_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = p;
    if (isInTransition()) {
        if (phase != kMoved) {
            touchDown_ = false;
            touchTargets_.clear();
        }
        return;
    }
    // Copies: a handler may change the targets (or end the touch) while we walk them.
    std::vector<RefPtr<Node>> targets = touchTargets_;
    const Touch touch = touch_;
    if (phase != kMoved) {
        touchDown_ = false;
        touchTargets_.clear();
    }
    for (auto& node : targets) {
        if (!node->isRunning()) continue; // removed or covered since the touch began
        if (auto* menu = dynamic_cast<Menu*>(node.get())) {
            if (phase == kMoved)
                menu->touchMoved(p);
            else if (phase == kEnded)
                menu->touchEnded(p);
            else
                menu->touchCancelled();
            continue;
        }
        auto* layer = static_cast<Layer*>(node.get());
        if (phase == kMoved)
            layer->onTouchMoved(touch);
        else if (phase == kEnded)
            layer->onTouchEnded(touch);
        else
            layer->onTouchCancelled(touch);
    }
}

void Director::keyBack() {
    Scene* scene = getRunningScene();
    if (!scene || isInTransition()) return;
    std::vector<RefPtr<Node>> order;
    collectFrontToBack(scene, order);
    for (auto& node : order) {
        auto* layer = dynamic_cast<Layer*>(node.get());
        if (layer && layer->isRunning() && layer->isKeypadEnabled()) layer->onKeyBack();
    }
}

// --- drawing ---

void Director::drawFrame() {
    // Pictures the loader has decoded since the last frame get their device copies first, a few at a
    // time, so that a scene's first frame does not make them all at once.
    textures_.uploadDecoded();
    renderer_->beginFrame({0, 0, 0, 255});
    if (Scene* scene = getRunningScene()) scene->visit(*renderer_, Affine{}, 1.0f, Color3B::white());
    renderer_->endFrame();
}

} // namespace cw
