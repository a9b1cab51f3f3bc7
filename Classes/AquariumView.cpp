#include "AquariumView.h"

#include "CustomActions.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "SkeletonHelpers.h"
#include "Toolkit.h"

#include "cw/base/Log.h"
#include "cw/base/Random.h"

#include <cstdio>

using namespace cw;

namespace {

// The design scale factors are 1 on both axes, so the uniform scale (their mean) is 1 too.
constexpr float u = 1.0f;

constexpr int kCreatureZ = 4;
constexpr int kScoopZ = 53;
constexpr int kNetZ = 50;
constexpr uint8_t kRoaming = 255;
constexpr uint8_t kDashing = 254;
constexpr uint8_t kCaught = 250;
// Tag of a creature's roaming moves, so that an idle act or the next leg stops only those.
constexpr int kRoamTag = 77;
constexpr float kLeg = 4.0f;
// Sea horse (2) and octopus (5) are the creatures with their own rules.
constexpr int kSeaHorse = 2;
constexpr int kDasher = 4;
constexpr int kOctopus = 5;

double unit() {
    return RandomUnit();
}

std::string key(const char* name, int index) {
    return std::string(name) + std::to_string(index);
}

} // namespace

const std::array<const char*, AquariumView::kCreatures + 1> AquariumView::kNames = {
    "", "Fish_1", "Sea_Horse", "Fish_3", "Fish_19", "octopus", "Fish_10"};
const std::array<Vec2, AquariumView::kCreatures + 1> AquariumView::kStarts = {
    {{0, 0}, {845, 489}, {937, 143}, {862, 171}, {191, 489}, {541, 315}, {504, 513}}};

std::string AquariumView::CreatureName(int index) {
    if (index == kSeaHorse) return "SEA HORSE .mp3";
    if (index == kOctopus) return "OCTOPUS.mp3";
    return "FISH.mp3";
}

RefPtr<Scene> AquariumView::scene() {
    auto s = Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

RefPtr<AquariumView> AquariumView::create() {
    return createNode<AquariumView>();
}

// ================================================================================================
// Building
// ================================================================================================

bool AquariumView::init() {
    if (!Layer::init()) return false;
    setClassName("AquariumView");

    DepartmentFrameValues values;
    values.Department = 9;
    values.ClassName = "AquariumView";
    values.ScrollStartScale = 0;
    values.RightSigns = DepartmentFrameValues::Signs::OnButton;
    values.SignOffset = {108, 34};
    Frame.Attach(this, values);
    // Stops all effects, the back key on after 3.0 s, the analytics screen view.
    Frame.Begin_Build();
    SetTouchOffWithDuration(1.0f);
    Fish_Caught = 0;
    Net_Used = false;

    auto particles = ParticleSetup::create();
    if (particles) {
        addChild(particles, 100000);
        particles_ = particles;
    }

    auto bg = Sprite::create("Aquarium_View_bg.png");
    bg->setPosition(512, 384);
    const Size size = bg->getContentSize();
    if (size.width > 0 && size.height > 0) bg->setScale(1024 / size.width, 768 / size.height);
    addChild(bg, 1);
    background_ = bg;
    ambientId_ = PlayEffect("Aquarium sound.mp3", true);
    bg->runAction(Sequence::create(DelayTime::create(1.0f),
                                   SoundAction::create("LET'S FIND THE FISH YOU LIKE .mp3", 2.16f)));

    auto pipe = Sprite::create("Aquarium_View_Oxygen_Pipe.png");
    pipe->setPosition(250, 593);
    addChild(pipe, 1);
    auto oxygen = ParticleSystem::create("oxigenParticle.plist");
    oxygen->setPosition(297, 472);
    addChild(oxygen, 1);
    auto water = Sprite::create("Aquarium_View_Water_Transprent_Layer.png");
    water->setPosition(512, 384);
    addChild(water, 10);

    // The order: how many, then distinct creatures 1..5.
    Fish_To_Catch = int(arc4random() % 3) + 1;
    const int first = int(arc4random() % 5) + 1;
    int second = first;
    while (second == first)
        second = int(arc4random() % 5) + 1;
    int third = first;
    while (third == first || third == second)
        third = int(arc4random() % 5) + 1;
    if (Fish_To_Catch < 2) second = 0;
    if (Fish_To_Catch < 3) third = 0;
    WhichItem = first;
    WhichItem1 = second;
    WhichItem2 = third;

    createDecorations();
    createCreatures();
    schedule([this](float) { EB(); }, 2.0f, "EB");
    createNetAndInk();
    for (int i = 1; i <= kCreatures; ++i)
        FishRun(i);
    const Vec2 sparklePlaces[kEntries] = {{55, 404}, {55, 293}, {55, 175}};
    const float sparkleScales[kEntries] = {u, 1.0f, u};
    for (int e = 0; e < kEntries; ++e) {
        auto sparkle = ParticleSystem::create("CorrectInRight.plist");
        sparkle->setPosition(sparklePlaces[e]);
        sparkle->setScale(sparkleScales[e]);
        sparkle->stopSystem();
        addChild(sparkle, 100);
        sparkles_[e] = sparkle;
    }

    Create_Scroll();
    Scroll_In();
    scheduleOnce([this](float) { Common_Panel_Zoom(); }, 1.0f, "Common_Panel_Zoom");
    Frame.Create_Home_Button();
    return true;
}

void AquariumView::createDecorations() {
    const Vec2 places[9] = {{932, 89},  {917, 126}, {174, 108}, {1025, 143}, {845, 353},
                            {380, 342}, {166, 110}, {144, 303}, {855, 387}};
    char name[64];
    for (int d = 0; d < 9; ++d) {
        std::snprintf(name, sizeof name, "Aquarium_View_obj_%d.png", d);
        auto deco = Sprite::create(name);
        deco->setAnchorPoint({d == 3 ? 1.0f : 0.5f, 0});
        deco->setPosition(places[d]);
        deco->setScale(u);
        addChild(deco, d <= 1 ? 5 : 2);
        if (d == 1 || d == 3 || d == 6 || d == 8) {
            deco->runAction(RepeatForever::create(
                Sequence::create(DelayTime::create(0.2f * float(d)), RotateTo::create(0.5f, -5),
                                 RotateTo::create(0.5f, 5), RotateTo::create(0.5f, 0))));
        }
    }
}

void AquariumView::createCreatures() {
    auto crab = CreateSkeleton("Crab.json", "Crab.atlas", 0.65f);
    crab->setScale(u);
    crab->setTag(kCrabTag);
    crab->setAnimation(0, "Idle", true);
    crab->setPosition(227, 30);
    addChild(crab, kCreatureZ);
    crab_ = crab;
    RunCrab();

    for (int i = 1; i <= kCreatures; ++i) {
        const std::string name = kNames[i];
        auto fish = CreateSkeleton(name + ".json", name + ".atlas", 0.65f);
        fish->setTag(i);
        fish->setAnimation(1, "Swim", true);
        const int z = i == kSeaHorse ? 3 : kCreatureZ;
        fish->setScale(i == kSeaHorse ? 0.7f * u : u);
        // Creatures 4 and 5 start facing right (mirrored).
        if (i == kDasher || i == kOctopus) fish->setScale(-u, u);
        fish->setPosition(kStarts[i]);
        addChild(fish, z);
        creatures_[i] = fish;
        targets_[i] = kStarts[i];
        savedZ_[i] = z;
    }
}

void AquariumView::createNetAndInk() {
    for (int k = 0; k < 2; ++k) {
        auto ink = Sprite::create("black.png");
        ink->setScale(0);
        addChild(ink, 50);
        ink_[k] = ink;
        auto smoke = ParticleSystem::create("BlackParticle.plist");
        smoke->setScale(0);
        smoke->stopSystem();
        addChild(smoke, 70);
        inkParticles_[k] = smoke;
    }

    auto net = Sprite::create("Fish_Net_1.png");
    net->setPosition(kNetStart);
    net->setScale(u);
    addChild(net, kNetZ);
    net_ = net;

    // The mouth is what catches; an invisible marker behind the background.
    auto mouth = Sprite::create("Aquarium_View_Bubble_particle.png");
    mouth->setScale(3 * u);
    mouth->setPosition(kNetStart + kMouthOffset);
    addChild(mouth, -1);
    mouth_ = mouth;

    auto bubbles = ParticleSystem::create("NetParticle.plist");
    bubbles->stopSystem();
    bubbles->setPosition(mouth->getPosition());
    addChild(bubbles, kNetZ);
    netParticle_ = bubbles;
}

// ================================================================================================
// The side panel
// ================================================================================================

void AquariumView::Create_Scroll() {
    const Size design = Director::instance()->getDesignSize();
    auto layer = Layer::create();
    layer->setContentSize(design);
    layer->setAnchorPoint({0, 0.5f});
    layer->setPosition(0, 0);
    layer->setScale(0);
    addChild(layer, 30);
    Frame.ScrollLayer = layer;

    auto panel = Sprite::create("Common_SidePanel_BG.png");
    panel->setAnchorPoint({0, 0.5f});
    panel->setPosition(-5, 239);
    layer->addChild(panel, 1);
    Frame.PanelBackground = panel;

    auto menu = Menu::create();
    menu->setPosition(0, 0);
    layer->addChild(menu, 5);
    Frame.PanelMenu = menu;

    Frame.Entries.clear();
    Frame.Thumbnails.clear();
    Frame.RightSigns.clear();
    char picture[64];
    for (int k = 0; k < kEntries; ++k) {
        auto button = MenuItemImage::create("Common_SidePanel_ItemBG.png", "Common_SidePanel_ItemBG.png",
                                            [this](MenuItem* item) { Scroll_Action(item); });
        button->setTag(kPanelEntryTag + k);
        button->setScale(0.75f);
        button->setPosition(kSlots[k]);
        menu->addChild(button);
        Frame.Entries.push_back(button);

        const int index = order(k);
        if (index == 0) {
            // A spare entry: empty, and never pulses.
            button->setOpacity(254);
            Frame.Thumbnails.push_back(nullptr);
            Frame.RightSigns.push_back(nullptr);
            continue;
        }
        std::snprintf(picture, sizeof picture, "Level_9_thumb_%d.png", index);
        auto thumb = Sprite::create(picture);
        const Size size = button->getContentSize();
        thumb->setPosition(size.width / 2, size.height / 2);
        button->addChild(thumb);
        Frame.Thumbnails.push_back(thumb);

        auto sign = Sprite::create("Common_SidePanel_Right.png");
        sign->setPosition(108, 34);
        sign->setTag(kPanelEntryTag + index);
        sign->setVisible(false);
        button->addChild(sign, 2);
        Frame.RightSigns.push_back(sign);
    }
}

void AquariumView::Scroll_Action(MenuItem* item) {
    if (!item) return;
    const int k = item->getTag() - kPanelEntryTag;
    if (k < 0 || k >= kEntries) return;
    ::TapSound();
    item->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 0.78f)));
    if (background_->getNumberOfRunningActions() > 0) return;
    PlayEffect("tap.mp3");
    background_->runAction(DelayTime::create(1.5f));
    if (const int index = order(k); index != 0) PlayEffect(CreatureName(index));
}

void AquariumView::Common_Panel_Zoom() {
    for (auto& button : Frame.Entries) {
        if (button->getOpacity() != 255) continue;
        auto beat = Sequence::create(ScaleTo::create(0.1f, 0.85f), ScaleTo::create(0.1f, 0.75f));
        button->runAction(Sequence::create(DelayTime::create(0.1f), Repeat::create(beat, 3)));
    }
}

// ================================================================================================
// Roaming and idle acts
// ================================================================================================

void AquariumView::stopRoaming(SkeletonNode* node) {
    // A leg and a push can both be running; a few passes stop every roaming move.
    for (int pass = 0; pass < 4 && node->getActionByTag(kRoamTag); ++pass)
        node->stopActionByTag(kRoamTag);
}

void AquariumView::faceTowards(SkeletonNode* node, int index, Vec2 target) {
    const float previous = targets_[index].x;
    if (previous > target.x)
        node->setScale(u);
    else if (previous < target.x)
        node->setScale(-u, u); // mirrored: facing right
}

void AquariumView::FishRun(int index) {
    if (index < 1 || index > kCreatures || completed_) return;
    SkeletonNode* fish = creatures_[index];
    if (!fish || fish->getOpacity() != kRoaming) return;

    if (index == kSeaHorse) {
        // The sea horse only bobs along the bottom, for ever.
        stopRoaming(fish);
        auto bob = RepeatForever::create(Sequence::create(
            MoveTo::create(2.0f, {837, 143}), MoveTo::create(2.0f, {937, 143}), DelayTime::create(0.5f)));
        bob->setTag(kRoamTag);
        fish->runAction(bob);
        return;
    }

    fish->clearTrack(0);
    const double span = index == 1 ? 450 : 550;
    const double a = unit();
    const double b = unit();
    const Vec2 target(float(200 + span * a), float(10 + 540 * b));
    faceTowards(fish, index, target);
    if (index == kOctopus) {
        fish->setLocalZOrder(5);
        // The ink waits, hidden, where the octopus is going.
        for (int k = 0; k < 2; ++k) {
            ink_[k]->stopAllActions();
            ink_[k]->setScale(0);
            ink_[k]->setPosition(target.x, target.y + 80);
            inkParticles_[k]->stopSystem();
            inkParticles_[k]->setScale(0);
        }
        inkParticles_[0]->setPosition(target.x, target.y + 130);
        inkParticles_[1]->setPosition(target.x, target.y + 40);
    }
    stopRoaming(fish);
    auto move = MoveTo::create(kLeg, target);
    move->setTag(kRoamTag);
    fish->runAction(move);
    scheduleOnce([this, index](float) { FishAcivity(index); }, index == kOctopus ? 4.0f : 3.5f,
                 key("FishAcivity", index));
    targets_[index] = target;
    if (index == 3 || index == 6) fish->setAnimation(1, "Swim", true);
}

void AquariumView::FishAcivity(int index) {
    if (index < 1 || index > kCreatures || completed_) return;
    SkeletonNode* fish = creatures_[index];
    if (!fish || fish->getOpacity() != kRoaming) return;

    switch (index) {
    case 1:
        resume(1);
        break;
    case 3: {
        runAction(Sequence::create(DelayTime::create(0.5f),
                                   SoundAction::create("Fish_eyeball_movement.mp3", 1.07f)));
        stopRoaming(fish);
        fish->clearTrack(0);
        fish->setAnimation(1, "Swim_eyeball", false);
        fish->addAnimation(1, "Swim_Bubble", false);
        const float act =
            GetAnimationDuration(fish, "Swim_eyeball") + GetAnimationDuration(fish, "Swim_Bubble");
        scheduleOnce([this](float) { resume(3); }, act, "resume3");
        break;
    }
    case kDasher: {
        runAction(SoundAction::create("Fish_eyeball_movement.mp3", 1.07f));
        stopRoaming(fish);
        fish->setAnimation(0, "Tap", false);
        fish->addAnimation(0, "Tap_No_Movement", false);
        fish->setOpacity(kDashing);
        const float tap = GetAnimationDuration(fish, "Tap");
        auto leg = [](Vec2 p) { return MoveTo::create(0.22f, p); };
        auto roam = [] { return CallFuncN::create([](Node* n) { n->setOpacity(kRoaming); }); };
        auto sound = [](const char* file, float seconds = 0.22f) {
            return Sequence::create(DelayTime::create(0.1f), SoundAction::create(file, seconds));
        };
        RefPtr<Sequence> dash, sounds;
        if (arc4random() & 1) {
            dash = Sequence::create(DelayTime::create(tap), leg({136, 544}), leg({638, 35}), leg({532, 672}),
                                    leg({849, 118}), leg({849, 603}), leg({365, 118}), roam(),
                                    leg({526, 428}), leg({849, 603}), leg({797, 124}),
                                    CallFunc::create([this] { resume(kDasher); }));
            sounds = Sequence::create(DelayTime::create(tap), sound("Fish_Touch_Left.mp3"),
                                      sound("Fish_Touch_Down.mp3", 0.2f), sound("Fish_Touch_Right.mp3"),
                                      sound("Fish_Touch_Down.mp3"), sound("Fish_Touch_Down.mp3"),
                                      sound("Fish_Touch_Up.mp3"), roam());
        } else {
            dash = Sequence::create(DelayTime::create(tap), leg({136, 544}), leg({638, 35}), leg({532, 672}),
                                    leg({849, 118}), leg({959, 411}), roam(), leg({849, 603}),
                                    leg({797, 124}), CallFunc::create([this] { resume(kDasher); }));
            sounds = Sequence::create(DelayTime::create(tap), sound("Fish_Touch_Left.mp3"),
                                      sound("Fish_Touch_Down.mp3"), sound("Fish_Touch_Right.mp3"),
                                      sound("Fish_Touch_Up.mp3"), roam());
        }
        fish->runAction(dash);
        fish->runAction(sounds);
        break;
    }
    case kOctopus: {
        for (auto* ink : ink_) {
            ink->stopAllActions();
            ink->runAction(
                Sequence::create(Spawn::create(ScaleTo::create(0.5f, u), MoveBy::create(0.5f, {0, 25})),
                                 ScaleTo::create(0.05f, 0)));
        }
        stopRoaming(fish);
        fish->setAnimation(0, "Tap", false);
        PlayEffect("Octopus_Tap.mp3");
        scheduleOnce([this](float) { smokeReset(); }, 0.5f, "smokeReset");
        scheduleOnce([this](float) { resume(kOctopus); }, GetAnimationDuration(fish, "Tap") + 3.0f,
                     "resume5");
        break;
    }
    case 6: {
        runAction(SoundAction::create("Fish_Under_bubble.mp3", 2.71f));
        fish->clearTrack(0);
        fish->setAnimation(0, "Under_bubble", false);
        stopRoaming(fish);
        // A little push backwards, against the way it faces (mirrored = facing right).
        auto push = MoveBy::create(0.5f, {fish->getScaleX() < 0 ? -30.0f : 30.0f, 0});
        push->setTag(kRoamTag);
        fish->runAction(push);
        scheduleOnce([this](float) { resume(6); }, GetAnimationDuration(fish, "Under_bubble"), "resume6");
        break;
    }
    default: // the sea horse has no act
        break;
    }
}

void AquariumView::resume(int index) {
    if (index < 1 || index > kCreatures || completed_) return;
    SkeletonNode* fish = creatures_[index];
    if (!fish) return;
    auto runLater = [this, index](float delay) {
        scheduleOnce([this, index](float) { FishRun(index); }, delay, key("FishRun", index));
    };
    switch (index) {
    case 1:
        fish->clearTrack(0);
        FishRun(1);
        break;
    case 3:
        fish->clearTrack(0);
        runLater(GetAnimationDuration(fish, "eyeball_movement") + GetAnimationDuration(fish, "Swim_Bubble") +
                 2.0f);
        break;
    case kDasher:
        fish->clearTracks();
        if (fish->getOpacity() > 253) {
            fish->setAnimation(1, "Swim", true);
            FishRun(kDasher);
        }
        break;
    case kOctopus:
        fish->clearTrack(0);
        runLater(3 * GetAnimationDuration(fish, "Tap"));
        break;
    case 6:
        fish->clearTrack(0);
        runLater(GetAnimationDuration(fish, "Under_bubble"));
        break;
    default:
        break;
    }
}

void AquariumView::smokeReset() {
    inkParticles_[0]->setScale(0.5f * u);
    inkParticles_[1]->setScale(0.4f * u);
    for (auto* smoke : inkParticles_)
        smoke->resetSystem();
}

void AquariumView::EB() {
    // The blink stops for good once the dashing fish is caught (and skips while it dashes).
    if (!creatures_[kDasher] || creatures_[kDasher]->getOpacity() != kRoaming) return;
    for (int i = 1; i <= kCreatures; ++i) {
        // A swim longer than 1.0 s (sea horse, octopus) would let the queue grow by one entry every few
        // blinks for as long as the tank is open: a creature blinks again once its last blink is over.
        if (!creatures_[i] || creatures_[i]->hasQueued(1)) continue;
        creatures_[i]->addAnimation(1, "Swim_EB", true);
        creatures_[i]->addAnimation(1, "Swim", true);
    }
}

void AquariumView::RunCrab() {
    if (!crab_) return;
    const float x1 = float(277 + 467 * unit());
    const float x2 = float(277 + 467 * unit());
    crab_->runAction(Sequence::create(MoveTo::create(3.0f, {x1, 30}), DelayTime::create(0.5f),
                                      MoveTo::create(3.0f, {x2, 30}),
                                      CallFunc::create([this] { RunCrab(); })));
}

// ================================================================================================
// Touches and catching
// ================================================================================================

void AquariumView::setTouchON() {
    if (finishing_) return;
    Frame.TouchOn();
}

void AquariumView::SetTouchOffWithDuration(float seconds) {
    Frame.TouchOff();
    scheduleOnce([this](float) { setTouchON(); }, seconds, "TouchOn");
}

void AquariumView::placeNet(Vec2 at) {
    net_->setPosition(at);
    mouth_->setPosition(at + kMouthOffset);
}

bool AquariumView::onTouchBegan(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    Frame.Touch_Begin_Point = Frame.Touch_Point;
    if (Frame.Touch_Point.x > 49) {
        Net_Used = true;
        placeNet(Frame.Touch_Point);
        net_->runAction(Animate::create(
            Animation::create({"Fish_Net_1.png", "Fish_Net_2.png", "Fish_Net_3.png"}, 0.05f)));
    }
    PlayEffect("tap.mp3");
    return true;
}

void AquariumView::onTouchMoved(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (Frame.Touch_Point.x > 49) placeNet(Frame.Touch_Point);
}

void AquariumView::playNetRelease(Vec2 at) {
    net_->runAction(Sequence::create(
        ZorderChange::create(5),
        Spawn::create(
            Animate::create(Animation::create({"Fish_Net_3.png", "Fish_Net_2.png", "Fish_Net_1.png"}, 0.05f)),
            ScaleTo::create(0.1f, 1.3f * u)),
        DelayTime::create(1.0f), ScaleTo::create(0.1f, u), ZorderChange::create(kNetZ)));
    placeNet(at);
    netParticle_->setPosition(mouth_->getPosition());
    netParticle_->resetSystem();
}

void AquariumView::onTouchEnded(const Touch& touch) {
    const Vec2 at = convertToNodeSpace(touch.location);
    Frame.Touch_Point = at;
    if (Net_Used && at.x > 49) {
        playNetRelease(at);
        const Vec2 mouth = mouth_->getPosition();
        for (int i = 1; i <= kCreatures; ++i) {
            SkeletonNode* fish = creatures_[i];
            // A creature caught for good is on its way into the panel (or already there, at scale 0):
            // it cannot be netted, and counted, a second time.
            if (!fish || fish->getOpacity() == kCaught) continue;
            if (!fish->getBoundingBox().containsPoint(mouth)) continue;
            scoop(fish, i, at);
            int entry = -1;
            for (int e = 0; e < kEntries; ++e)
                if (order(e) == i) entry = e;
            if (entry >= 0)
                caughtRight(fish, entry);
            else
                caughtWrong(fish, i, at);
        }
    }
    // The crab is tried on every release, wherever the finger is lifted.
    netCrab(at);
}

void AquariumView::scoop(SkeletonNode* fish, int index, Vec2 at) {
    const Vec2 mouth = mouth_->getPosition();
    fish->setPosition(mouth.x, mouth.y - 30);
    fish->stopAllActions();
    savedZ_[index] = fish->getLocalZOrder();
    RefPtr<FiniteTimeAction> back;
    if (index == kSeaHorse)
        back = Sequence::create(ScaleTo::create(0.2f, u), ScaleTo::create(0.2f, 0.5f * u));
    else
        back = ScaleTo::create(0.2f, u);
    fish->runAction(Sequence::create(ZorderChange::create(kScoopZ), ScaleTo::create(0.1f, 1.5f * u),
                                     DelayTime::create(1.0f), back, MoveTo::create(0.2f, at),
                                     ZorderChange::create(unsigned(savedZ_[index]))));
    if (index == kOctopus) {
        inkParticles_[0]->setPosition(at.x, at.y + 130);
        inkParticles_[1]->setPosition(at.x, at.y + 40);
        for (auto* smoke : inkParticles_) {
            smoke->stopSystem();
            smoke->setScale(0);
        }
    }
    PlayEffect("Fish Get.mp3");
    scheduleOnce([this, index](float) { FishRun(index); }, 1.0f, key("FishRun", index));
}

void AquariumView::caughtRight(SkeletonNode* fish, int entry) {
    if (background_->getNumberOfRunningActions() == 0) {
        background_->runAction(DelayTime::create(2.0f));
        if (arc4random() % 3 == 0) {
            PlayEffect("GREAT .mp3");
            PlayEffect("PERFECT .mp3");
        } else {
            PlayEffect("THAT'S AWESOME.mp3");
        }
    }
    SetTouchOffWithDuration(1.0f);
    fish->clearTrack(0);
    fish->stopAllActions();
    PlayEffect("Fish_No_movenet.mp3");
    fish->setAnimation(0, "no_movement", false);
    fish->addAnimation(0, "Swim", true);
    fish->setOpacity(kCaught);
    fish->runAction(
        Sequence::create(ZorderChange::create(kScoopZ), DelayTime::create(0.5f),
                         Spawn::create(ScaleTo::create(0.5f, 0), MoveTo::create(0.5f, kFlyTo[entry]))));
    if (Sprite* sign = Frame.RightSigns[entry].get())
        sign->runAction(Sequence::create(DelayTime::create(0.5f), Show::create()));
    if (sparkles_[entry]) sparkles_[entry]->resetSystem();
    Frame.Entries[entry]->setOpacity(254);
    runAction(Sequence::create(DelayTime::create(0.5f), SoundAction::create("particle.mp3", 1.64f)));
    ++Fish_Caught;
    if (Fish_Caught == Fish_To_Catch && !finishing_) {
        // Everything ordered is in the net: from here the visit can only end as completed, so touch
        // stays off and the back key (which would report the visit as left early) goes off now.
        finishing_ = true;
        unschedule("TouchOn");
        Frame.TouchOff();
        Frame.Disable_KeyBack();
        unschedule("Enable_KeyBack");
        scheduleOnce([this](float) { PhaseComplete(); }, 1.0f, "PhaseComplete");
    }
}

void AquariumView::sayWrong() {
    if (background_->getNumberOfRunningActions() > 0) return;
    background_->runAction(DelayTime::create(2.0f));
    if (arc4random() % 3 == 0) {
        PlayEffect("NOT THAT 1.mp3");
        PlayEffect("TRY ANOTHER 1.mp3");
    } else {
        PlayEffect("NOT THAT 1.mp3");
    }
}

void AquariumView::caughtWrong(SkeletonNode* fish, int index, Vec2 at) {
    sayWrong();
    SetTouchOffWithDuration(1.0f);
    Common_Panel_Zoom();
    fish->clearTrack(0);
    PlayEffect("Fish_No_movenet.mp3");
    fish->setAnimation(0, "no_movement", false);
    fish->addAnimation(0, "no_movement", false);
    fish->addAnimation(0, "Swim", true);
    fish->setOpacity(kRoaming);
    if (index == kOctopus) {
        fish->runAction(Sequence::create(DelayTime::create(0.5f), ZorderChange::create(5)));
        inkParticles_[0]->setPosition(at.x, at.y + 130);
        inkParticles_[1]->setPosition(at.x, at.y + 40);
    }
}

void AquariumView::netCrab(Vec2 at) {
    if (!crab_) return;
    const Vec2 mouth = mouth_->getPosition();
    if (!crab_->getBoundingBox().containsPoint(mouth)) return;
    playNetRelease(mouth_->getPosition() - kMouthOffset);
    crab_->setPosition(mouth.x, mouth.y - 30);
    crab_->stopAllActions();
    crabZ_ = crab_->getLocalZOrder();
    crab_->runAction(Sequence::create(
        ZorderChange::create(kScoopZ), ScaleTo::create(0.1f, 1.5f * u), DelayTime::create(1.0f),
        ScaleTo::create(0.2f, u), MoveTo::create(0.2f, {at.x, 30}), ZorderChange::create(unsigned(crabZ_))));
    sayWrong();
    SetTouchOffWithDuration(1.0f);
    Common_Panel_Zoom();
    PlayEffect("Fish_No_movenet.mp3");
    crab_->setAnimation(0, "no_movement", false);
    crab_->addAnimation(0, "no_movement", false);
    crab_->addAnimation(0, "Idle", true);
    crab_->setOpacity(kRoaming);
    scheduleOnce([this](float) { RunCrab(); }, 2 * GetAnimationDuration(crab_, "no_movement"), "RunCrab");
}

// ================================================================================================
// Completion
// ================================================================================================

void AquariumView::PhaseComplete() {
    if (completed_) return;
    completed_ = true;
    finishing_ = true;
    // Back key, panel menu and touch off, the shower, row 9 marked; the frame's own return is replaced
    // by Transition below.
    Frame.Complete(particles_, {10000, 10000}, 0.2f, true);
    unschedule("Navigate");
    for (int i = 1; i <= kCreatures; ++i) {
        unschedule(key("FishRun", i));
        unschedule(key("FishAcivity", i));
        unschedule(key("resume", i));
        // Creatures still in the water stop; the last caught one finishes its flight.
        if (creatures_[i] && creatures_[i]->getOpacity() != kCaught) creatures_[i]->stopAllActions();
    }
    background_->stopAllActions();
    background_->runAction(DelayTime::create(2.0f));
    if (arc4random() % 3 == 0) {
        PlayEffect("GREAT .mp3");
        PlayEffect("PERFECT .mp3");
    } else {
        PlayEffect("THAT'S AWESOME.mp3");
    }
    net_->setPosition(10000, 10000);
    mouth_->setPosition(10000, 10000);
    scheduleOnce([this](float) { Transition(); }, 1.0f, "Transition");
}

void AquariumView::Transition() {
    // The tank's ambient loop belongs to this scene; left playing it would go on over the hub for ever.
    if (ambientId_ > 0) StopEffect(ambientId_);
    Frame.Navigate();
}
