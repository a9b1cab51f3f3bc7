#pragma once
// The language pop-up over the main screen: a backdrop that catches touches, a close button and eleven
// language buttons. Choosing a language saves it and rebuilds the main screen 0.2 s later.

#include "cw/scene/Layer.h"
#include "cw/scene/Menu.h"

#include <vector>

class LanguageSelection : public cw::Layer {
  public:
    static cw::RefPtr<LanguageSelection> create();
    bool init() override;
    // Clears the global `Language` when it still points at this pop-up.
    ~LanguageSelection() override;

    // Callback of every item: 1001 closes, 0..10 chooses a language, anything else does nothing.
    void Button_TouchMethod(cw::MenuItem* item);
    // Replaces the running scene with a new main screen at once.
    void navigate();

    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;

  private:
    cw::MenuItemImage* Backdrop_Item = nullptr;
    cw::MenuItemImage* Close_Item = nullptr;
    cw::MenuItemImage* Language_Items[11] = {};
    std::vector<cw::Menu*> Menus;
    cw::Size WinSize;
    cw::Vec2 touchPoint_;
};
