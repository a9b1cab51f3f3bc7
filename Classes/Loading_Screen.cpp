#include "Loading_Screen.h"

#include "HostServices.h"
#include "Toolkit.h"

#include "cw/actions/InstantActions.h"
#include "cw/actions/IntervalActions.h"
#include "cw/base/Random.h"
#include "cw/input/Touch.h"

cw::RefPtr<Loading_Screen> Loading_Screen::create() {
    return cw::createNode<Loading_Screen>();
}

bool Loading_Screen::init() {
    if (!cw::Layer::init()) return false;
    setClassName("Loading_Screen");
    scheduleOnce([this](float) { Enable_KeyBack(); }, 3.0f, "Enable_KeyBack");
    GoogleAnalytics::sendScreen("Cartwhistle_Loading_Screen");
    setTouchEnabled(true);
    Create_Loading_Screen();
    return true;
}

void Loading_Screen::Create_Loading_Screen() {
    auto container = cw::Layer::create();
    container->setScale(0.0f);
    addChild(container);
    Loading_Container = container.get();

    auto background = cw::Sprite::create("Loading_bg.png");
    background->setPosition(512, 384);
    container->addChild(background);

    // One horizontal chain of 21 clouds; each keeps its own drift time and re-entry point.
    float x = float(250 + arc4random() % 101);
    const float y = float(100 + arc4random() % 669);
    for (int k = 0; k <= 20; ++k) {
        if (k > 0) x += 350;
        auto cloud = cw::Sprite::create("Loading_cloud.png");
        cloud->setPosition(x, y);
        const double r = RandomUnit();
        cloud->setScale(float(0.65 + 0.3 * r));
        const float t = float(25 + arc4random() % 11);
        const cw::Vec2 reentry(float(1200 + arc4random() % 601), float(650 + arc4random() % 131));
        cloud->runAction(cw::RepeatForever::create(
            cw::Sequence::create(cw::MoveBy::create(t, {-1800, 0}), cw::Place::create(reentry))));
        container->addChild(cloud);
    }

    auto panda = cw::Sprite::create("Loading_panda.png");
    panda->setPosition(522, 500);
    container->addChild(panda);
    auto trolley = cw::Sprite::create("Loading_Trolly.png");
    trolley->setPosition(502, 392);
    container->addChild(trolley);
    auto sign = cw::Sprite::create("Loading_loading.png");
    sign->setPosition(528, 207);
    container->addChild(sign);
    Loading_Sign = sign.get();
}

void Loading_Screen::Show_LoadingScreen() {
    Loading_Container->setScale(1.0f);
    Loading_Sign->runAction(cw::RepeatForever::create(cw::RotateBy::create(3.0f, 360.0f)));
    // Showing again while shown keeps the first hiding time.
    if (!isScheduled("Hide_LoadingScreen"))
        scheduleOnce([this](float) { Hide_LoadingScreen(); }, 3.0f, "Hide_LoadingScreen");
}

void Loading_Screen::Hide_LoadingScreen() {
    Loading_Container->setScale(0.0f);
}

void Loading_Screen::Enable_KeyBack() {
    setKeypadEnabled(true);
}

bool Loading_Screen::onTouchBegan(const cw::Touch& touch) {
    touchPoint_ = convertToNodeSpace(touch.location);
    return true;
}
void Loading_Screen::onTouchMoved(const cw::Touch& touch) {
    touchPoint_ = convertToNodeSpace(touch.location);
}
void Loading_Screen::onTouchEnded(const cw::Touch& touch) {
    touchPoint_ = convertToNodeSpace(touch.location);
}

void Loading_Screen::onKeyBack() {
    StopAllEffects();
}
