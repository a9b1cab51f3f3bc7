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
#include <string>

using namespace cw;

namespace {

// Design scale factors are 1 on both axes (1024 x 768 design), so screen and mean scale are 1.
constexpr float kScreenScale = 1.0f;
constexpr float kMeanScale = 1.0f;

// Timings, in seconds.
constexpr float kBackKeyDelay = 3.0f;
constexpr float kEntryVocalDelay = 0.5f;
constexpr float kMedalDelay = 0.5f; // the girl holds up the medal
constexpr float kSwayTime = 2.0f;   // each way of a tree's or flower's sway
constexpr float kFlareDelay = 1.0f; // after the medal shows, the flare grows,
constexpr float kFlareGrowTime = 0.2f;
constexpr float kFlareHold = 0.8f;         // stays,
constexpr float kFlareShrinkTime = 0.2f;   // and shrinks away
constexpr float kFlareTurnTime = 3.0f;     // once round, for ever
constexpr float kShieldRemoveDelay = 1.8f; // the held medal gives way to the loose one
constexpr float kLooseMedalWait = 3.8f;
constexpr float kMedalFlightTime = 0.2f; // the loose medal flies into the coin panel
constexpr float kNextDayDelay = 2.0f;    // from the booking to the new hub
constexpr float kHomePulseTime = 0.2f;   // each half of the home button's pulse
constexpr float kHomePulse = 1.1f;       // times the screen scale
constexpr float kHomeLeaveDelay = 0.4f;  // from the home button to Navigate
constexpr float kLeaveFadeTime = 1.0f;   // the round fade to the title or the hub

// Places, in design units (the background stands at the screen centre), and z-orders.
constexpr Vec2 kHousePoint{518, 565};
constexpr Vec2 kFencePoint{511, 401};
constexpr Vec2 kRowPoint{512, 52};
constexpr Vec2 kCoinPanelPoint{897, 711};
constexpr Vec2 kCoinLabelPoint{164, 57}; // inside the panel
constexpr int kCoinLabelZ = 10;
constexpr float kCoinFontSize = 45;
constexpr Vec2 kHomePoint{60, 711};
// A tree or a flower, anchored at the middle of its bottom edge, and the sign of its first turn.
struct Swaying {
    const char* picture;
    Vec2 point;
    bool positiveFirst;
};
// The second pair first, so that each "CS_tree.png" is drawn above its neighbour.
constexpr Swaying kTrees[4] = {{"CS_tree2.png", {70, 523}, false},
                               {"CS_tree2.png", {940, 470}, false},
                               {"CS_tree.png", {3, 502}, true},
                               {"CS_tree.png", {997, 449}, true}};
constexpr Swaying kFlowers[3] = {{"CS_flower.png", {82, 225}, true},
                                 {"CS_flower2.png", {242, 433}, false},
                                 {"CS_flower2.png", {803, 433}, false}};
constexpr float kPandaScale = 0.55f;
constexpr Vec2 kPandaPoint{684, 117};
constexpr float kGirlScale = 0.8f;
constexpr Vec2 kGirlPoint{453, 100};
constexpr int kFamilyZ = 2;
constexpr Vec2 kShadowPoint{3, 22}; // under each skeleton
constexpr int kShadowZ = -1;
constexpr float kHeldMedalScale = 0.9f; // times the mean scale
// The medal, its flare and the flare's particles start at the girl's raised hand.
constexpr Vec2 kMedalStart{354, 222};
constexpr int kMedalZ = 4;
constexpr int kFlareParticlesZ = 14;

// Both skeletons play on this track.
constexpr int kTrack = 1;

std::string coinText(int coins) {
    return formatText("X  %d", coins);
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

    scheduleOnce([this](float) { Enable_KeyBack(); }, kBackKeyDelay, "Enable_KeyBack");
    GoogleAnalytics::sendScreen("Cartwhistle_Complete_Screen");
    Background_Create();
    Create_Json();
    setTouchEnabled(true);
    scheduleOnce([this](float) { EntryVocal(); }, kEntryVocalDelay, "EntryVocal");
    scheduleOnce([this](float) { Show_Medal(); }, kMedalDelay, "Show_Medal");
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
        Sequence::create(RotateTo::create(kSwayTime, first), RotateTo::create(kSwayTime, second))));
    sway_.push_back({sprite, first, second});
}

void Complete_Screen::Background_Create() {
    AddSprite(this, "CS_bg.png", kScreenCentre, 0, kScreenScale);
    for (const Swaying& tree : kTrees)
        addSwaying(tree.picture, tree.point, tree.positiveFirst);
    AddSprite(this, "CS_house.png", kHousePoint, 0, kScreenScale);
    for (const Swaying& flower : kFlowers)
        addSwaying(flower.picture, flower.point, flower.positiveFirst);
    AddSprite(this, "CS_Fance.png", kFencePoint, 0, kScreenScale);
    AddSprite(this, "CS_row.png", kRowPoint, 0, kScreenScale);

    panel_ = AddSprite(this, "CS_panel.png", kCoinPanelPoint, 0, kScreenScale);
    auto label =
        Label::create(coinText(store().getInt(SavedKey::TotalCoins)), "Candarab_0.ttf", kCoinFontSize);
    label->setPosition(kCoinLabelPoint);
    panel_->addChild(label, kCoinLabelZ);
    coinLabel_ = label;

    home_ = AddSprite(this, "Cs_home.png", kHomePoint, 0, kScreenScale);
}

void Complete_Screen::Create_Json() {
    auto addShadow = [](SkeletonNode* skeleton) {
        AddSprite(skeleton, "P8_Shadow.png", kShadowPoint, kShadowZ);
    };

    auto panda = CreateSkeleton("Panda_Front.json", "Panda_Front.atlas", 1.0f);
    panda->setToSetupPose();
    panda->setAnimation(kTrack, "Idle", false);
    panda->setScale(kPandaScale);
    panda->setPosition(kPandaPoint);
    addShadow(panda);
    addChild(panda, kFamilyZ);
    panda_ = panda;

    auto girl = CreateSkeleton("Panda_Girl.json", "Panda_Girl.atlas", 1.0f);
    girl->setToSetupPose();
    girl->setAnimation(kTrack, "Idle", false);
    girl->setScale(kGirlScale);
    girl->setPosition(kGirlPoint);
    for (const char* slot : {"Riban", "Bag/Bag_L", "Bag/Bag_L2"})
        HideSlot(girl, slot);
    addShadow(girl);
    addChild(girl, kFamilyZ);
    girl_ = girl;

    // The medal in the girl's hand follows her bone, but keeps its own scale.
    if (auto medal = SkeletonSprite::create("CS_Shield.png", girl)) {
        medal->setScale(kHeldMedalScale * kMeanScale);
        medal->setVisible(false);
        medal->AttachBone("bone7", 0, 0);
        medal->CanUpdateScaling(false);
        heldMedal_ = medal;
    } else {
        cw::log("Complete_Screen: no held medal (\"CS_Shield.png\" missing)");
    }

    flare_ = AddSprite(this, "Toy_View_Flare.png", kMedalStart, kMedalZ, 0);

    auto particles = ParticleSystem::create("flareParticle.plist");
    particles->setPosition(kMedalStart);
    particles->setScale(kMeanScale);
    particles->stopSystem();
    addChild(particles, kFlareParticlesZ);
    flareParticles_ = particles;

    looseMedal_ = AddSprite(this, "CS_Shield.png", kMedalStart, kMedalZ);
    looseMedal_->setVisible(false);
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
    flare_->runAction(
        Sequence::create(DelayTime::create(kFlareDelay), ScaleTo::create(kFlareGrowTime, kMeanScale),
                         DelayTime::create(kFlareHold), ScaleTo::create(kFlareShrinkTime, 0.0f)));
    flare_->runAction(RepeatForever::create(RotateBy::create(kFlareTurnTime, 360)));
    flareParticles_->resetSystem();
    if (heldMedal_) heldMedal_->setVisible(true);
    scheduleOnce([this](float) { Shield_Remove(); }, kShieldRemoveDelay, "Shield_Remove");
}

void Complete_Screen::Shield_Remove() {
    if (heldMedal_) {
        heldMedal_->removeFromParent();
        heldMedal_ = nullptr;
    }
    looseMedal_->setVisible(true);
    looseMedal_->runAction(Sequence::create(
        DelayTime::create(kLooseMedalWait), MoveTo::create(kMedalFlightTime, panel_->getPosition()),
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

    scheduleOnce([this](float) { Navigate2(); }, kNextDayDelay, "Navigate2");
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
    home_->runAction(Sequence::create(ScaleTo::create(kHomePulseTime, kHomePulse * kScreenScale),
                                      ScaleTo::create(kHomePulseTime, kScreenScale)));
    scheduleOnce([this](float) { Navigate(); }, kHomeLeaveDelay, "Navigate");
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
    Director::instance()->replaceScene(TransitionRoundFade::create(kLeaveFadeTime, LevelScreen::scene()));
}

void Complete_Screen::Navigate() {
    setKeypadEnabled(false);
    Director::instance()->replaceScene(TransitionRoundFade::create(kLeaveFadeTime, MainScreen::scene()));
}

void Complete_Screen::Navigate2() {
    if (leaving_) return;
    leaving_ = true;
    setKeypadEnabled(false);
    Director::instance()->replaceScene(LevelScreen::scene());
}
