#pragma once
// The splash: "Default.png" for 0.2 s, then the main screen without a fade.

#include "cw/scene/Layer.h"

class SplashScreen : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<SplashScreen> create();
    bool init() override;
    // Back key on, then the main screen at once.
    void RunMyScene();

  private:
    cw::Node* Splash_Sprite = nullptr;
};
