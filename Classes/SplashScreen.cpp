/*
 * Builds a scene holding one picture and replaces it from a one-shot timer: scene() creates the
 * layer, init() starts the timer, and RunMyScene() makes the switch.
 */
#include "SplashScreen.h"

#include "HostServices.h"
#include "MainScreen.h"

#include "Toolkit.h"

#include "cw/director/Director.h"
#include "cw/scene/Sprite.h"

namespace {

constexpr float kShowTime = 0.2f; // the splash picture shows this long before the main screen

} // namespace

cw::RefPtr<cw::Scene> SplashScreen::scene() {
    auto scene = cw::Scene::create();
    // A null layer leaves the scene empty, so the caller gets a scene either way.
    if (auto layer = create()) scene->addChild(layer);
    return scene;
}

cw::RefPtr<SplashScreen> SplashScreen::create() {
    return cw::createNode<SplashScreen>();
}

bool SplashScreen::init() {
    if (!cw::Layer::init()) return false;
    setClassName("SplashScreen");
    demoClass::QIVPromotion_HideMoreButton();
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);

    Splash_Sprite = AddSprite(this, "Default.png", kScreenCentre);

    // The switch waits for a timer because init() runs before scene() has added this layer.
    scheduleOnce([this](float) { RunMyScene(); }, kShowTime, "RunMyScene");
    return true;
}

void SplashScreen::RunMyScene() {
    setKeypadEnabled(true);
    cw::Director::instance()->replaceScene(MainScreen::scene());
}
