#include "Complete_Screen.h"
#include "SavedKeys.h"

#include "GameGlobals.h"
#include "HostServices.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "SkeletonHelpers.h"
#include "Toolkit.h"

#include "cw/base/Log.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

using namespace cw;

namespace {

// Design scale factors are 1 on both axes (1024 x 768 design), so screen and mean scale are 1.
constexpr float kScreenScale = 1.0f;
constexpr float kMeanScale = 1.0f;
constexpr Vec2 kMedalStart{354, 222};
constexpr int kTrack = 1;

std::string coinText(int coins) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "X  %d", coins);
    return buf;
}

KeyValueStore& store() {
    return Director::instance()->store();
}

// Saves written before bookings were one step could lose an unlock: a kill between the coin and the
// unlock left a department locked although the coins passed its threshold, and the threshold is never
// met again. Such a department (threshold below the new total, still locked) is opened here, without
// the unlock show, which only plays at its own threshold. A sound save never has one; a department
// already earned (1) waits for its show in the hub as ever.
void OpenMissedDepartments(KeyValueStore& s, int coins) {
    for (int d = kFirstEarnedDepartment; d <= kLastDepartment; ++d) {
        const int threshold = unlockCoins(d);
        if (threshold >= coins || s.getInt(SavedKey::unlockKey(d)) != SavedKey::Locked) continue;
        cw::logf("Complete_Screen: department %d missed its unlock at %d coins; it opens now", d, threshold);
        s.setInt(SavedKey::unlockKey(d), SavedKey::Open);
        s.flush();
    }
}

} // namespace

float Complete_Screen::SwayAngle(uint32_t draw) {
    return float(2.0 + 2.0 * FractionOf(draw));
}

RefPtr<Scene> Complete_Screen::scene() {
    auto s = Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

RefPtr<Complete_Screen> Complete_Screen::create() {
    return createNode<Complete_Screen>();
}

// ================================================================================================
// Building
// ================================================================================================

bool Complete_Screen::init() {
    if (!Layer::init()) return false;
    setClassName("Complete_Screen");

    scheduleOnce([this](float) { Enable_KeyBack(); }, 3.0f, "Enable_KeyBack");
    GoogleAnalytics::sendScreen("Cartwhistle_Complete_Screen");
    Background_Create();
    Create_Json();
    setTouchEnabled(true);
    scheduleOnce([this](float) { EntryVocal(); }, 0.5f, "EntryVocal");
    scheduleOnce([this](float) { Show_Medal(); }, 0.5f, "Show_Medal");
    return true;
}

void Complete_Screen::addSwaying(const char* picture, Vec2 at, bool positiveFirst) {
    auto sprite = Sprite::create(picture);
    sprite->setAnchorPoint({0.5f, 0});
    sprite->setPosition(at);
    sprite->setScale(kScreenScale);
    addChild(sprite);
    const float a = SwayAngle(arc4random());
    const float b = SwayAngle(arc4random());
    const float first = positiveFirst ? a : -a;
    const float second = positiveFirst ? -b : b;
    sprite->runAction(RepeatForever::create(
        Sequence::create(RotateTo::create(2.0f, first), RotateTo::create(2.0f, second))));
    sway_.push_back({sprite, first, second});
}

void Complete_Screen::Background_Create() {
    auto bg = Sprite::create("CS_bg.png");
    bg->setPosition(512, 384);
    bg->setScale(kScreenScale);
    addChild(bg);

    // The second pair first, so that each "CS_tree.png" is drawn above its neighbour.
    addSwaying("CS_tree2.png", {70, 523}, false);
    addSwaying("CS_tree2.png", {940, 470}, false);
    addSwaying("CS_tree.png", {3, 502}, true);
    addSwaying("CS_tree.png", {997, 449}, true);

    auto house = Sprite::create("CS_house.png");
    house->setPosition(518, 565);
    house->setScale(kScreenScale);
    addChild(house);

    addSwaying("CS_flower.png", {82, 225}, true);
    addSwaying("CS_flower2.png", {242, 433}, false);
    addSwaying("CS_flower2.png", {803, 433}, false);

    auto fence = Sprite::create("CS_Fance.png");
    fence->setPosition(511, 401);
    fence->setScale(kScreenScale);
    addChild(fence);
    auto row = Sprite::create("CS_row.png");
    row->setPosition(512, 52);
    row->setScale(kScreenScale);
    addChild(row);

    auto panel = Sprite::create("CS_panel.png");
    panel->setPosition(897, 711);
    panel->setScale(kScreenScale);
    addChild(panel);
    panel_ = panel;
    auto label = Label::create(coinText(store().getInt(SavedKey::TotalCoins)), "Candarab_0.ttf", 45);
    label->setPosition(164, 57);
    panel->addChild(label, 10);
    coinLabel_ = label;

    auto home = Sprite::create("Cs_home.png");
    home->setPosition(60, 711);
    home->setScale(kScreenScale);
    addChild(home);
    home_ = home;
}

void Complete_Screen::Create_Json() {
    auto addShadow = [](SkeletonNode* skeleton) {
        auto shadow = Sprite::create("P8_Shadow.png");
        shadow->setPosition(3, 22);
        skeleton->addChild(shadow, -1);
    };

    auto panda = CreateSkeleton("Panda_Front.json", "Panda_Front.atlas", 1.0f);
    panda->setToSetupPose();
    panda->setAnimation(kTrack, "Idle", false);
    panda->setScale(0.55f);
    panda->setPosition(684, 117);
    addShadow(panda);
    addChild(panda, 2);
    panda_ = panda;

    auto girl = CreateSkeleton("Panda_Girl.json", "Panda_Girl.atlas", 1.0f);
    girl->setToSetupPose();
    girl->setAnimation(kTrack, "Idle", false);
    girl->setScale(0.8f);
    girl->setPosition(453, 100);
    for (const char* slot : {"Riban", "Bag/Bag_L", "Bag/Bag_L2"})
        HideSlot(girl, slot);
    addShadow(girl);
    addChild(girl, 2);
    girl_ = girl;

    // The medal in the girl's hand follows her bone, but keeps its own scale.
    if (auto medal = SkeletonSprite::create("CS_Shield.png", girl)) {
        medal->setScale(0.9f * kMeanScale);
        medal->setVisible(false);
        medal->AttachBone("bone7", 0, 0);
        medal->CanUpdateScaling(false);
        heldMedal_ = medal;
    } else {
        cw::log("Complete_Screen: no held medal (\"CS_Shield.png\" missing)");
    }

    auto flare = Sprite::create("Toy_View_Flare.png");
    flare->setPosition(kMedalStart);
    flare->setScale(0);
    addChild(flare, 4);
    flare_ = flare;

    auto particles = ParticleSystem::create("flareParticle.plist");
    particles->setPosition(kMedalStart);
    particles->setScale(kMeanScale);
    particles->stopSystem();
    addChild(particles, 14);
    flareParticles_ = particles;

    auto loose = Sprite::create("CS_Shield.png");
    loose->setPosition(kMedalStart);
    loose->setVisible(false);
    addChild(loose, 4);
    looseMedal_ = loose;
}

void Complete_Screen::EntryVocal() {
    PlayEffect("THANK YOU FOR YOUR HELP YOU ARE GREAT THIS IS YOUR REWARD.mp3");
}

void Complete_Screen::Enable_KeyBack() {
    if (leaving_ || booked_) return;
    setKeypadEnabled(true);
}

// ================================================================================================
// The reward sequence
// ================================================================================================

void Complete_Screen::Show_Medal() {
    girl_->setAnimation(kTrack, "Medal_pose", false);
    girl_->addAnimation(kTrack, "Idle", true, 0);
    flare_->runAction(Sequence::create(DelayTime::create(1.0f), ScaleTo::create(0.2f, kMeanScale),
                                       DelayTime::create(0.8f), ScaleTo::create(0.2f, 0.0f)));
    flare_->runAction(RepeatForever::create(RotateBy::create(3.0f, 360)));
    flareParticles_->resetSystem();
    if (heldMedal_) heldMedal_->setVisible(true);
    scheduleOnce([this](float) { Shield_Remove(); }, 1.8f, "Shield_Remove");
}

void Complete_Screen::Shield_Remove() {
    if (heldMedal_) {
        heldMedal_->removeFromParent();
        heldMedal_ = nullptr;
    }
    looseMedal_->setVisible(true);
    looseMedal_->runAction(
        Sequence::create(DelayTime::create(3.8f), MoveTo::create(0.2f, panel_->getPosition()),
                         CallFunc::create([this] { DigitIncrementMethod(); }), Hide::create()));
}

void Complete_Screen::DigitIncrementMethod() {
    // A day left by the home button or the back key earns nothing, even while its fade still shows
    // this scene.
    if (leaving_ || booked_) return;
    booked_ = true;

    KeyValueStore& s = store();
    // Coin, unlock and weekday are one step: a kill leaves the save before or after the whole booking.
    KeyValueStore::Transaction booking(s);

    // Saturated: a damaged total at the top of the range stays there instead of wrapping round.
    const int saved = std::max(s.getInt(SavedKey::TotalCoins), 0);
    const int coins = saved < INT_MAX ? saved + 1 : INT_MAX;
    s.setInt(SavedKey::TotalCoins, coins);
    s.flush();
    coinLabel_->setString(coinText(coins));

    // The day is booked: from here only Navigate2 leaves (a back press would start a second way out).
    setTouchEnabled(false);
    setKeypadEnabled(false);

    for (int d = kFirstEarnedDepartment; d <= kLastDepartment; ++d) {
        const std::string key = SavedKey::unlockKey(d);
        if (unlockCoins(d) == coins && s.getInt(key) == SavedKey::Locked) {
            s.setInt(key, SavedKey::Earned);
            s.flush();
            break;
        }
    }
    OpenMissedDepartments(s, coins);

    // 1..7; a saved value outside that range starts the week again.
    const int day = s.getInt(SavedKey::DayCount);
    const int next = (day >= 1 && day < 7) ? day + 1 : 1;
    if (day < 0 || day > 7)
        cw::logf("Complete_Screen: saved Day_Count %d is no weekday; the week starts again", day);
    s.setInt(SavedKey::DayCount, next);
    s.flush();

    scheduleOnce([this](float) { Navigate2(); }, 2.0f, "Navigate2");
}

// ================================================================================================
// Touches and leaving
// ================================================================================================

bool Complete_Screen::onTouchBegan(const Touch& touch) {
    const Vec2 p = convertToNodeSpace(touch.location);
    if (leaving_ || !home_->getBoundingBox().containsPoint(p)) return true;
    leaving_ = true;
    setTouchEnabled(false);
    TapSound();
    home_->runAction(
        Sequence::create(ScaleTo::create(0.2f, 1.1f * kScreenScale), ScaleTo::create(0.2f, kScreenScale)));
    scheduleOnce([this](float) { Navigate(); }, 0.4f, "Navigate");
    return true;
}

void Complete_Screen::TapSound() {
    ::TapSound();
}

void Complete_Screen::onKeyBack() {
    if (leaving_ || !isKeypadEnabled()) return;
    leaving_ = true;
    setKeypadEnabled(false);
    setTouchEnabled(false);
    StopAllEffects();
    Director::instance()->replaceScene(TransitionRoundFade::create(1.0f, LevelScreen::scene()));
}

void Complete_Screen::Navigate() {
    setKeypadEnabled(false);
    Director::instance()->replaceScene(TransitionRoundFade::create(1.0f, MainScreen::scene()));
}

void Complete_Screen::Navigate2() {
    if (leaving_) return;
    leaving_ = true;
    setKeypadEnabled(false);
    Director::instance()->replaceScene(LevelScreen::scene());
}
