#pragma once
// The loading overlay: a full-screen picture (sky with drifting clouds, the panda with a trolley, a
// turning sign) that a scene keeps as a hidden child and shows for 3.0 s while it does something slow.

#include "cw/scene/Layer.h"
#include "cw/scene/Sprite.h"

class Loading_Screen : public cw::Layer {
  public:
    static cw::RefPtr<Loading_Screen> create();
    bool init() override;
    void Create_Loading_Screen();

    // Container to scale 1, the sign turning 360 degrees per 3.0 s for ever, hidden again after 3.0 s.
    void Show_LoadingScreen();
    // Container to scale 0 (the sign keeps turning).
    void Hide_LoadingScreen();
    void Enable_KeyBack();

    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    void onKeyBack() override;

    cw::Layer* container() const { return Loading_Container; }
    cw::Sprite* sign() const { return Loading_Sign; }

  private:
    cw::Layer* Loading_Container = nullptr; // scale 0 hidden, 1 shown; owned by this layer
    cw::Sprite* Loading_Sign = nullptr;
    cw::Vec2 touchPoint_;
};
