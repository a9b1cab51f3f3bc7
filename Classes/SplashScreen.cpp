#include "SplashScreen.h"

#include "HostServices.h"
#include "MainScreen.h"

#include "cw/director/Director.h"
#include "cw/scene/Sprite.h"

cw::RefPtr<cw::Scene> SplashScreen::scene() {
    auto scene = cw::Scene::create();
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

    auto splash = cw::Sprite::create("Default.png");
    splash->setPosition(512, 384);
    splash->setScale(1.0f);
    addChild(splash);
    Splash_Sprite = splash.get();

    scheduleOnce([this](float) { RunMyScene(); }, 0.2f, "RunMyScene");
    return true;
}

void SplashScreen::RunMyScene() {
    setKeypadEnabled(true);
    cw::Director::instance()->replaceScene(MainScreen::scene());
}
