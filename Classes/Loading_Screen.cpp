#include "Loading_Screen.h"

#include "HostServices.h"
#include "Toolkit.h"

#include "cw/actions/InstantActions.h"
#include "cw/actions/IntervalActions.h"
#include "cw/base/Random.h"
#include "cw/input/Touch.h"

namespace {

// Timings, in seconds.
constexpr float kBackKeyDelay = 3.0f;
constexpr float kShowTime = 3.0f;     // the overlay hides itself this long after it shows
constexpr float kSignTurnTime = 3.0f; // the sign turns once round in this time, for ever

// Places, in design units (the background stands at the screen centre).
constexpr cw::Vec2 kPandaPoint{522, 500};
constexpr cw::Vec2 kTrolleyPoint{502, 392};
constexpr cw::Vec2 kSignPoint{528, 207};

// The clouds: one horizontal chain, the first at a drawn x and all at one drawn y; each drifts left
// over a drawn time, re-enters at a drawn point and drifts again. A draw is base + u % range.
constexpr int kClouds = 21;
constexpr float kCloudSpacing = 350;
constexpr int kFirstCloudX = 250, kFirstCloudXRange = 101;
constexpr int kCloudY = 100, kCloudYRange = 669;
constexpr double kCloudScale = 0.65, kCloudScaleRange = 0.3; // scale + range * a draw in 0..1
constexpr int kDriftTime = 25, kDriftTimeRange = 11;         // seconds
constexpr float kDrift = -1800;
constexpr int kReentryX = 1200, kReentryXRange = 601;
constexpr int kReentryY = 650, kReentryYRange = 131;

} // namespace

cw::RefPtr<Loading_Screen> Loading_Screen::create() {
    return cw::createNode<Loading_Screen>();
}

bool Loading_Screen::init() {
    if (!cw::Layer::init()) return false;
    setClassName("Loading_Screen");
    scheduleOnce([this](float) { Enable_KeyBack(); }, kBackKeyDelay, "Enable_KeyBack");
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

    AddSprite(container, "Loading_bg.png", kScreenCentre);

    // Each cloud keeps its own drift time and re-entry point.
    float x = float(kFirstCloudX + arc4random() % kFirstCloudXRange);
    const float y = float(kCloudY + arc4random() % kCloudYRange);
    for (int k = 0; k < kClouds; ++k) {
        if (k > 0) x += kCloudSpacing;
        auto cloud = cw::Sprite::create("Loading_cloud.png");
        cloud->setPosition(x, y);
        const double r = RandomUnit();
        cloud->setScale(float(kCloudScale + kCloudScaleRange * r));
        const float t = float(kDriftTime + arc4random() % kDriftTimeRange);
        const cw::Vec2 reentry(float(kReentryX + arc4random() % kReentryXRange),
                               float(kReentryY + arc4random() % kReentryYRange));
        cloud->runAction(cw::RepeatForever::create(
            cw::Sequence::create(cw::MoveBy::create(t, {kDrift, 0}), cw::Place::create(reentry))));
        container->addChild(cloud);
    }

    AddSprite(container, "Loading_panda.png", kPandaPoint);
    AddSprite(container, "Loading_Trolly.png", kTrolleyPoint);
    Loading_Sign = AddSprite(container, "Loading_loading.png", kSignPoint);
}

void Loading_Screen::Show_LoadingScreen() {
    Loading_Container->setScale(1.0f);
    Loading_Sign->runAction(cw::RepeatForever::create(cw::RotateBy::create(kSignTurnTime, 360.0f)));
    // Showing again while shown keeps the first hiding time.
    if (!isScheduled("Hide_LoadingScreen"))
        scheduleOnce([this](float) { Hide_LoadingScreen(); }, kShowTime, "Hide_LoadingScreen");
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
