#pragma once
// A grown-up's gate in front of anything that hands something to the outside (the share sheet): a
// dimmed overlay with one large padlock button in the middle of the screen. Pressing and holding the
// button for `kHoldSeconds` while a ring of dots fills lets the action through; lifting early, the back
// key or a touch outside the button closes the overlay with nothing done. A child's quick taps never
// pass. The scene behind keeps its own timeline; it only has to ignore touches while `isOpen()`.
//
// Saved setting "Parental_Gate": 1 (or absent) keeps the gate on, 0 turns it off.

#include "cw/scene/Layer.h"
#include "cw/scene/Sprite.h"

#include <functional>
#include <vector>

class ParentalGate : public cw::Layer {
  public:
    static constexpr float kHoldSeconds = 3.0f;
    static constexpr int kRingDots = 16;
    static constexpr float kButtonSize = 200.0f; // design units, the button's side
    static constexpr int kZOrder = 70000;        // above every pop-up of the scene

    // `onPass` runs once, at once, when the hold completes (the overlay is already hidden); `onClose`
    // runs when the overlay leaves its parent, passed or not.
    static cw::RefPtr<ParentalGate> create(std::function<void()> onPass, std::function<void()> onClose = {});
    // Whether the saved settings ask for the gate (on unless "Parental_Gate" is 0).
    static bool IsRequired();

    bool init() override;
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    void onKeyBack() override;

    // Closes the overlay with nothing passed. It leaves its parent at the next frame, so handlers of
    // the same touch or key still see it open.
    void Close();
    bool isOpen() const { return !closing_; }
    // Seconds the button has been held in the current press (0 when not pressed).
    float heldSeconds() const { return held_; }
    int litDots() const;
    cw::Sprite* button() const { return Button; }

  private:
    void Hold(float dt);
    void Finish(bool passed);

    std::function<void()> onPass_;
    std::function<void()> onClose_;
    cw::Sprite* Button = nullptr;
    std::vector<cw::Sprite*> Ring_Dots;
    bool holding_ = false;
    bool closing_ = false;
    float held_ = 0;
};
