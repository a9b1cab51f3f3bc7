// The grown-up's gate. Sections: creation; build; touches and the back key; holding; ending.

#include "ParentalGate.h"
#include "SavedKeys.h"

#include "Toolkit.h"

#include "cw/actions/InstantActions.h"
#include "cw/actions/IntervalActions.h"
#include "cw/director/Director.h"
#include "cw/input/Touch.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRingRadius = 150.0f; // dots sit just outside the button
constexpr cw::Color4B kDim{0, 0, 0, 170};
constexpr uint8_t kDotUnlit = 70;
constexpr uint8_t kDotLit = 255;
// The dim overlay under the ring of dots under the button.
constexpr int kDimZ = 0, kDotZ = 1, kButtonZ = 2;
// A small tolerance so that 180 frames of 1/60 s count as the full hold.
constexpr float kHoldTolerance = 1e-4f;

} // namespace

// --- creation ---

cw::RefPtr<ParentalGate> ParentalGate::create(std::function<void()> onPass, std::function<void()> onClose) {
    auto gate = cw::createNode<ParentalGate>();
    if (gate) {
        gate->onPass_ = std::move(onPass);
        gate->onClose_ = std::move(onClose);
    }
    return gate;
}

bool ParentalGate::IsRequired() {
    auto* director = cw::Director::instance();
    return !director || director->store().getInt(SavedKey::ParentalGate, 1) != 0;
}

// --- build ---

bool ParentalGate::init() {
    if (!cw::Layer::init()) return false;
    setClassName("ParentalGate");
    addChild(cw::LayerColor::create(kDim), kDimZ);

    auto button = cw::Sprite::create("ParentalGate_lock.png");
    button->setPosition(kScreenCentre);
    // The button keeps its size on screen whatever the picture's size, so a grown-up finds it easily.
    const cw::Size size = button->getContentSize();
    if (size.width > 0 && size.height > 0)
        button->setScale(kButtonSize / size.width, kButtonSize / size.height);
    addChild(button, kButtonZ);
    Button = button.get();

    for (int i = 0; i < kRingDots; ++i) {
        // Clockwise from the top, like a clock hand.
        const float angle = float(i) * 2.0f * float(M_PI) / float(kRingDots);
        auto dot = cw::Sprite::create("ParentalGate_dot.png");
        dot->setPosition(kScreenCentre.x + kRingRadius * std::sin(angle),
                         kScreenCentre.y + kRingRadius * std::cos(angle));
        dot->setOpacity(kDotUnlit);
        addChild(dot, kDotZ);
        Ring_Dots.push_back(dot.get());
    }

    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

// --- touches and the back key ---

bool ParentalGate::onTouchBegan(const cw::Touch& touch) {
    if (closing_) return false;
    const cw::Vec2 p = convertToNodeSpace(touch.location);
    const cw::Rect box(kScreenCentre.x - kButtonSize / 2, kScreenCentre.y - kButtonSize / 2, kButtonSize,
                       kButtonSize);
    if (!box.containsPoint(p)) {
        Close();
        return false;
    }
    holding_ = true;
    held_ = 0;
    schedule([this](float dt) { Hold(dt); }, "ParentalGate_Hold");
    return true;
}

void ParentalGate::onTouchEnded(const cw::Touch& /*touch*/) {
    // Lifted before the ring was full.
    if (holding_) Close();
}

void ParentalGate::onKeyBack() {
    Close();
}

// --- holding ---

void ParentalGate::Hold(float dt) {
    if (!holding_ || closing_) return;
    held_ += dt;
    const int lit = litDots();
    for (int i = 0; i < kRingDots; ++i)
        Ring_Dots[size_t(i)]->setOpacity(i < lit ? kDotLit : kDotUnlit);
    if (held_ + kHoldTolerance >= kHoldSeconds) Finish(true);
}

int ParentalGate::litDots() const {
    const float fraction = std::min(held_ / kHoldSeconds, 1.0f);
    return int(fraction * float(kRingDots));
}

// --- ending ---

void ParentalGate::Close() {
    Finish(false);
}

void ParentalGate::Finish(bool passed) {
    if (closing_) return;
    closing_ = true;
    holding_ = false;
    unschedule("ParentalGate_Hold");
    setTouchEnabled(false);
    setKeypadEnabled(false);
    setVisible(false);
    // The overlay leaves at the next frame: handlers behind it that see the same touch or key still
    // find it showing and leave that input alone.
    runAction(cw::Sequence::create(cw::DelayTime::create(0.0f), cw::CallFunc::create([this] {
                                       if (onClose_) onClose_();
                                   }),
                                   cw::RemoveSelf::create()));
    if (passed && onPass_) onPass_();
}
