/*
 * Gathers stateless helpers for sound, sprites, hit tests, text and random fractions, plus one
 * scene transition. The sound calls go through the director's audio and do nothing while no
 * director exists. The transition runs as a single action sequence on its wipe sprite, whose
 * callbacks swap the scenes and then finish.
 */
#include "Toolkit.h"

#include <cstdarg>
#include <cstdio>

#include "cw/actions/InstantActions.h"
#include "cw/actions/IntervalActions.h"
#include "cw/base/Random.h"
#include "cw/director/Director.h"

void TapSound() {
    PlayEffect("Other button.mp3");
}

int PlayEffect(const std::string& file, bool loop) {
    if (!cw::Director::exists()) return 0;
    return cw::Director::instance()->audio().playEffect(file, loop);
}

void StopEffect(int id) {
    // Ids of 0, which PlayEffect returns without a director, stop here and never reach the audio.
    if (id > 0 && cw::Director::exists()) cw::Director::instance()->audio().stopEffect(id);
}

void StopAllEffects() {
    if (cw::Director::exists()) cw::Director::instance()->audio().stopAllEffects();
}

cw::Sprite* AddSprite(cw::Node* parent, const std::string& file, cw::Vec2 position, int z, float scale) {
    auto sprite = cw::Sprite::create(file);
    sprite->setPosition(position);
    if (scale != 1.0f) sprite->setScale(scale);
    parent->addChild(sprite, z);
    return sprite.get();
}

bool isObjectIntersect_WithAnchor(cw::Vec2 point, cw::Node* node, cw::Node* space) {
    if (!node || !space) return false;
    if (node->getParent() == space) return node->getBoundingBox().containsPoint(point);

    cw::Node* parent = node->getParent();
    const cw::Vec2 world = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    const cw::Vec2 q = space->convertToNodeSpace(world);
    const cw::Size size = node->getContentSize();
    // The node's position is the middle of the bottom edge, so the box starts half a width to the
    // left: a 100 x 60 node at (200, 50) covers x 150..250 and y 50..110.
    const cw::Rect rect(q.x - size.width / 2, q.y, size.width, size.height);
    return rect.containsPoint(point);
}

cw::RefPtr<TransitionRoundFade> TransitionRoundFade::create(float duration, cw::RefPtr<cw::Scene> in) {
    cw::RefPtr<TransitionRoundFade> t(new TransitionRoundFade());
    if (!t->initWithDuration(duration, std::move(in))) return nullptr;
    return t;
}

void TransitionRoundFade::onTransitionStart() {
    // The incoming scene stays hidden until hideOutShowIn() runs at the halfway point, when the
    // wipe has shrunk to scale 1.
    if (in_) in_->setVisible(false);
    const cw::Size win = cw::Director::instance()->getWinSize();
    wipe_ = cw::Sprite::create("RoundFade_Wipe.png");
    wipe_->setPosition(win.width / 2, win.height / 2);
    wipe_->setScale(17.0f);
    addChild(wipe_, 2);

    const float half = duration_ / 2;
    wipe_->runAction(cw::Sequence::create(
        cw::ScaleTo::create(half, 1.0f), cw::CallFunc::create([this] { hideOutShowIn(); }),
        cw::ScaleTo::create(half, 17.0f), cw::CallFunc::create([this] { finish(); })));
}

void TransitionRoundFade::onExit() {
    cw::TransitionScene::onExit();
    if (wipe_) {
        wipe_->removeFromParent();
        wipe_.reset();
    }
}

std::string formatText(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    // The measuring pass uses up args, so the writing pass needs a copy taken beforehand.
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        // One extra byte holds the terminating zero and is cut off afterwards: "%d" with 125 gives
        // n = 3, a 4-byte buffer and a 3-character string. A failed or empty format leaves the
        // result empty.
        out.resize(size_t(n) + 1);
        std::vsnprintf(out.data(), out.size(), pattern, again);
        out.resize(size_t(n));
    }
    va_end(again);
    return out;
}

double RandomUnit() {
    return UnitOf(arc4random());
}

double RandomUnit(double scale) {
    return ScaledUnitOf(scale, arc4random());
}

double RandomFraction() {
    return FractionOf(arc4random());
}
