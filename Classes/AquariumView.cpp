#include "AquariumView.h"

#include "CustomActions.h"
#include "GameCodes.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "SkeletonHelpers.h"
#include "Toolkit.h"

#include "cw/base/Log.h"
#include "cw/base/Random.h"

using namespace cw;

namespace {

// The design scale factors are 1 on both axes, so the uniform scale (their mean) is 1 too.
constexpr float u = 1.0f;

// Timings, in seconds.
constexpr float kTouchRest = 1.0f;    // touch is off this long after the build and after each catch
constexpr float kWelcomeDelay = 1.0f; // the entry vocal after the build
constexpr float kPanelReminderDelay = 1.0f;
constexpr float kBlinkInterval = 2.0f;   // EB
constexpr float kActAfter = 3.5f;        // a creature's idle act, this long into its 4.0 s leg
constexpr float kOctopusActAfter = 4.0f; // the octopus's, at the end of its leg
constexpr float kBobTime = 2.0f;         // the sea horse, each way along the bottom
constexpr float kBobPause = 0.5f;
constexpr float kCrabWalkTime = 3.0f; // each of the crab's two walks
constexpr float kCrabPause = 0.5f;
constexpr float kDashLegTime = 0.22f; // each leg of the dasher's run
constexpr float kDashSoundGap = 0.1f; // before each of its short sounds
constexpr float kEyeballSoundDelay = 0.5f;
constexpr float kInkGrowTime = 0.5f, kInkVanishTime = 0.05f;
constexpr float kSmokeDelay = 0.5f;    // the ink particles start after the octopus's tap
constexpr float kOctopusRest = 3.0f;   // after its "Tap", before it resumes
constexpr float kFish3Rest = 2.0f;     // after its act's animations, before its next leg
constexpr float kPushTime = 0.5f;      // creature 6 pushes back while it blows bubbles
constexpr float kNetFrameTime = 0.05f; // each frame of the net opening or closing
constexpr float kNetGrowTime = 0.1f, kNetHoldTime = 1.0f, kNetShrinkTime = 0.1f; // on release
constexpr float kScoopGrowTime = 0.1f, kScoopHoldTime = 1.0f, kScoopShrinkTime = 0.2f;
constexpr float kDropBackTime = 0.2f;   // a netted creature (or the crab) back to the release point
constexpr float kRoamAgainDelay = 1.0f; // a netted creature roams again
constexpr float kFlyDelay = 0.5f;       // a wanted creature waits, then flies into its entry
constexpr float kFlyTime = 0.5f;
constexpr float kOctopusBackDelay = 0.5f; // a let-go octopus returns to its own z-order
constexpr float kNameThrottle = 1.5f;     // the name vocal of a panel tap
constexpr float kVerdictThrottle = 2.0f;  // the cheer or try-again vocal of a catch
constexpr float kCompleteDelay = 1.0f;    // PhaseComplete after the last wanted creature is caught
constexpr float kShowerDelay = 0.2f;
constexpr float kReturnDelay = 1.0f;   // Transition after PhaseComplete
constexpr float kReminderDelay = 0.1f; // the entry buttons' reminder beats start after this
constexpr float kSwayStep = 0.2f;      // decoration d starts swaying after d times this
constexpr float kSwayTime = 0.5f;      // each turn of a sway

// Places, in design units.
constexpr Vec2 kPipePlace{250, 593};
constexpr Vec2 kOxygenPlace{297, 472};
constexpr Vec2 kDecorationPlaces[9] = {{932, 89},  {917, 126}, {174, 108}, {1025, 143}, {845, 353},
                                       {380, 342}, {166, 110}, {144, 303}, {855, 387}};
constexpr Vec2 kSparklePlaces[AquariumView::kEntries] = {{55, 404}, {55, 293}, {55, 175}};
constexpr Vec2 kCrabStart{227, 30};
constexpr float kCrabY = 30;                        // the crab walks along the sand at this height
constexpr double kCrabLeft = 277, kCrabRange = 467; // its walks end in 277..744
// A leg's target: x in 200..200 + width, y in 10..550.
constexpr double kRoamLeft = 200, kRoamWidth = 550, kFish1RoamWidth = 450, kRoamBottom = 10,
                 kRoamHeight = 540;
constexpr Vec2 kBobFrom{837, 143}, kBobTo{937, 143};
constexpr float kSwayAngle = 5; // degrees either way
// The dasher's two runs, drawn by parity; after the run's nettable count of legs it can be netted
// again.
constexpr Vec2 kLongDash[9] = {{136, 544}, {638, 35},  {532, 672}, {849, 118}, {849, 603},
                               {365, 118}, {526, 428}, {849, 603}, {797, 124}};
constexpr Vec2 kShortDash[7] = {{136, 544}, {638, 35},  {532, 672}, {849, 118},
                                {959, 411}, {849, 603}, {797, 124}};
constexpr int kLongDashNettable = 6, kShortDashNettable = 5;
constexpr float kInkAbove = 80;                   // the ink pictures wait above the octopus's target
constexpr float kSmokeHigh = 130, kSmokeLow = 40; // and its two ink particle systems
constexpr Vec2 kInkRise{0, 25};
constexpr float kPushDistance = 30;
constexpr float kPanelEdge = 49; // the net works right of the side panel only
constexpr float kScoopDrop = 30; // a netted creature hangs this far below the mouth
constexpr Vec2 kPanelPlace{-5, 239};
constexpr Vec2 kSignPlace{108, 34}; // on its entry button
constexpr Vec2 kOffScreen{10000, 10000};

// Scales.
constexpr float kSkeletonScale = 0.65f;
constexpr float kSeaHorseScale = 0.7f;          // times u
constexpr float kMouthScale = 3;                // times u
constexpr float kNetReleaseScale = 1.3f;        // times u
constexpr float kScoopScale = 1.5f;             // times u
constexpr float kSeaHorseNettedScale = 0.5f;    // times u, once it is let go
constexpr float kSmokeScales[2] = {0.5f, 0.4f}; // times u
constexpr float kPanelPressScale = 0.8f, kPanelPressBack = 0.78f;

// Z-orders.
constexpr int kWaterBackZ = 1;                         // background, pipe and oxygen
constexpr int kDecorationZ = 2, kFrontDecorationZ = 5; // decorations 0 and 1 stand in front
constexpr int kSeaHorseZ = 3;
constexpr int kCreatureZ = 4;
constexpr int kOctopusZ = 5;
constexpr int kWaterZ = 10;
constexpr int kScrollZ = 30;
constexpr int kNetZ = 50;
constexpr int kNetReleaseZ = 5; // while it closes the net sinks under the water layer
constexpr int kInkZ = 50, kSmokeZ = 70;
constexpr int kScoopZ = 53;
constexpr int kSparkleZ = 100;
constexpr int kParticleZ = 100000;
constexpr int kPanelZ = 1, kPanelMenuZ = 5, kSignZ = 2; // in the scroll layer, and on a button
constexpr uint8_t kRoaming = 255;
constexpr uint8_t kDashing = 254;
constexpr uint8_t kCaught = 250;
// Tag of a creature's roaming moves, so that an idle act or the next leg stops only those.
constexpr int kRoamTag = 77;
constexpr float kLeg = 4.0f; // one roaming leg
// Sea horse (2) and octopus (5) are the creatures with their own rules.
constexpr int kSeaHorse = 2;
constexpr int kDasher = 4;
constexpr int kOctopus = 5;

// One draw in three says "GREAT" and "PERFECT" together, the others "THAT'S AWESOME".
void cheer() {
    if (arc4random() % 3 == 0) {
        PlayEffect("GREAT .mp3");
        PlayEffect("PERFECT .mp3");
    } else {
        PlayEffect("THAT'S AWESOME.mp3");
    }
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
    values.Department = kAquariumDepartment;
    values.ClassName = "AquariumView";
    values.ScrollStartScale = 0;
    values.RightSigns = DepartmentFrameValues::Signs::OnButton;
    values.SignOffset = kSignPlace;
    Frame.Attach(this, values);
    // Stops all effects, the back key on after 3.0 s, the analytics screen view.
    Frame.Begin_Build();
    SetTouchOffWithDuration(kTouchRest);
    Fish_Caught = 0;
    Net_Used = false;

    auto particles = ParticleSetup::create();
    if (particles) {
        addChild(particles, kParticleZ);
        particles_ = particles;
    }

    auto bg = Sprite::create("Aquarium_View_bg.png");
    bg->setPosition(kScreenCentre);
    const Size size = bg->getContentSize();
    if (size.width > 0 && size.height > 0) bg->setScale(1024 / size.width, 768 / size.height);
    addChild(bg, kWaterBackZ);
    background_ = bg;
    ambientId_ = PlayEffect("Aquarium sound.mp3", true);
    bg->runAction(Sequence::create(DelayTime::create(kWelcomeDelay),
                                   SoundAction::create("LET'S FIND THE FISH YOU LIKE .mp3", 2.16f)));

    AddSprite(this, "Aquarium_View_Oxygen_Pipe.png", kPipePlace, kWaterBackZ);
    auto oxygen = ParticleSystem::create("oxigenParticle.plist");
    oxygen->setPosition(kOxygenPlace);
    addChild(oxygen, kWaterBackZ);
    AddSprite(this, "Aquarium_View_Water_Transprent_Layer.png", kScreenCentre, kWaterZ);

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
    schedule([this](float) { EB(); }, kBlinkInterval, "EB");
    createNetAndInk();
    for (int i = 1; i <= kCreatures; ++i)
        FishRun(i);
    // The middle sparkle is at scale 1 whatever the design scale.
    const float sparkleScales[kEntries] = {u, 1.0f, u};
    for (int e = 0; e < kEntries; ++e) {
        auto sparkle = ParticleSystem::create("CorrectInRight.plist");
        sparkle->setPosition(kSparklePlaces[e]);
        sparkle->setScale(sparkleScales[e]);
        sparkle->stopSystem();
        addChild(sparkle, kSparkleZ);
        sparkles_[e] = sparkle;
    }

    Create_Scroll();
    Scroll_In();
    scheduleOnce([this](float) { Common_Panel_Zoom(); }, kPanelReminderDelay, "Common_Panel_Zoom");
    Frame.Create_Home_Button();
    return true;
}

void AquariumView::createDecorations() {
    for (int d = 0; d < 9; ++d) {
        auto deco = Sprite::create(formatText("Aquarium_View_obj_%d.png", d));
        deco->setAnchorPoint({d == 3 ? 1.0f : 0.5f, 0});
        deco->setPosition(kDecorationPlaces[d]);
        deco->setScale(u);
        addChild(deco, d <= 1 ? kFrontDecorationZ : kDecorationZ);
        if (d == 1 || d == 3 || d == 6 || d == 8) {
            deco->runAction(RepeatForever::create(Sequence::create(
                DelayTime::create(kSwayStep * float(d)), RotateTo::create(kSwayTime, -kSwayAngle),
                RotateTo::create(kSwayTime, kSwayAngle), RotateTo::create(kSwayTime, 0))));
        }
    }
}

void AquariumView::createCreatures() {
    auto crab = CreateSkeleton("Crab.json", "Crab.atlas", kSkeletonScale);
    crab->setScale(u);
    crab->setTag(kCrabTag);
    crab->setAnimation(0, "Idle", true);
    crab->setPosition(kCrabStart);
    addChild(crab, kCreatureZ);
    crab_ = crab;
    RunCrab();

    for (int i = 1; i <= kCreatures; ++i) {
        const std::string name = kNames[i];
        auto fish = CreateSkeleton(name + ".json", name + ".atlas", kSkeletonScale);
        fish->setTag(i);
        fish->setAnimation(1, "Swim", true);
        const int z = i == kSeaHorse ? kSeaHorseZ : kCreatureZ;
        fish->setScale(i == kSeaHorse ? kSeaHorseScale * u : u);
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
        addChild(ink, kInkZ);
        ink_[k] = ink;
        auto smoke = ParticleSystem::create("BlackParticle.plist");
        smoke->setScale(0);
        smoke->stopSystem();
        addChild(smoke, kSmokeZ);
        inkParticles_[k] = smoke;
    }

    auto net = Sprite::create("Fish_Net_1.png");
    net->setPosition(kNetStart);
    net->setScale(u);
    addChild(net, kNetZ);
    net_ = net;

    // The mouth is what catches; an invisible marker behind the background.
    auto mouth = Sprite::create("Aquarium_View_Bubble_particle.png");
    mouth->setScale(kMouthScale * u);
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
    addChild(layer, kScrollZ);
    Frame.ScrollLayer = layer;

    auto panel = Sprite::create("Common_SidePanel_BG.png");
    panel->setAnchorPoint({0, 0.5f});
    panel->setPosition(kPanelPlace);
    layer->addChild(panel, kPanelZ);
    Frame.PanelBackground = panel;

    auto menu = Menu::create();
    menu->setPosition(0, 0);
    layer->addChild(menu, kPanelMenuZ);
    Frame.PanelMenu = menu;

    Frame.Entries.clear();
    Frame.Thumbnails.clear();
    Frame.RightSigns.clear();
    for (int k = 0; k < kEntries; ++k) {
        auto button = MenuItemImage::create("Common_SidePanel_ItemBG.png", "Common_SidePanel_ItemBG.png",
                                            [this](MenuItem* item) { Scroll_Action(item); });
        button->setTag(kPanelEntryTag + k);
        button->setScale(kPanelEntryScale);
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
        auto thumb = Sprite::create(formatText("Level_%d_thumb_%d.png", kAquariumDepartment, index));
        const Size size = button->getContentSize();
        thumb->setPosition(size.width / 2, size.height / 2);
        button->addChild(thumb);
        Frame.Thumbnails.push_back(thumb);

        auto sign = Sprite::create("Common_SidePanel_Right.png");
        sign->setPosition(kSignPlace);
        sign->setTag(kPanelEntryTag + index);
        sign->setVisible(false);
        button->addChild(sign, kSignZ);
        Frame.RightSigns.push_back(sign);
    }
}

void AquariumView::Scroll_Action(MenuItem* item) {
    if (!item) return;
    const int k = item->getTag() - kPanelEntryTag;
    if (k < 0 || k >= kEntries) return;
    ::TapSound();
    DepartmentFrame::Pulse(item, kPanelPressScale, kPanelPressBack);
    if (background_->getNumberOfRunningActions() > 0) return;
    PlayEffect("tap.mp3");
    background_->runAction(DelayTime::create(kNameThrottle));
    if (const int index = order(k); index != 0) PlayEffect(CreatureName(index));
}

void AquariumView::Common_Panel_Zoom() {
    for (auto& button : Frame.Entries) {
        if (button->getOpacity() != 255) continue;
        DepartmentFrame::Remind_Entry(button, kReminderDelay);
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
        auto bob = RepeatForever::create(Sequence::create(MoveTo::create(kBobTime, kBobFrom),
                                                          MoveTo::create(kBobTime, kBobTo),
                                                          DelayTime::create(kBobPause)));
        bob->setTag(kRoamTag);
        fish->runAction(bob);
        return;
    }

    fish->clearTrack(0);
    const double span = index == 1 ? kFish1RoamWidth : kRoamWidth;
    const double a = RandomUnit();
    const double b = RandomUnit();
    const Vec2 target(float(kRoamLeft + span * a), float(kRoamBottom + kRoamHeight * b));
    faceTowards(fish, index, target);
    if (index == kOctopus) {
        fish->setLocalZOrder(kOctopusZ);
        // The ink waits, hidden, where the octopus is going.
        for (int k = 0; k < 2; ++k) {
            ink_[k]->stopAllActions();
            ink_[k]->setScale(0);
            ink_[k]->setPosition(target.x, target.y + kInkAbove);
            inkParticles_[k]->stopSystem();
            inkParticles_[k]->setScale(0);
        }
        inkParticles_[0]->setPosition(target.x, target.y + kSmokeHigh);
        inkParticles_[1]->setPosition(target.x, target.y + kSmokeLow);
    }
    stopRoaming(fish);
    auto move = MoveTo::create(kLeg, target);
    move->setTag(kRoamTag);
    fish->runAction(move);
    scheduleOnce([this, index](float) { FishAcivity(index); },
                 index == kOctopus ? kOctopusActAfter : kActAfter, key("FishAcivity", index));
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
        runAction(Sequence::create(DelayTime::create(kEyeballSoundDelay),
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
        auto leg = [](Vec2 p) { return MoveTo::create(kDashLegTime, p); };
        auto roam = [] { return CallFuncN::create([](Node* n) { n->setOpacity(kRoaming); }); };
        auto sound = [](const char* file, float seconds = 0.22f) {
            return Sequence::create(DelayTime::create(kDashSoundGap), SoundAction::create(file, seconds));
        };
        // The run: after the "Tap", leg by leg, nettable again part of the way, then back to roaming.
        auto run = [&](const Vec2* points, int legs, int nettable) {
            std::vector<RefPtr<FiniteTimeAction>> steps{DelayTime::create(tap)};
            for (int l = 0; l < legs; ++l) {
                if (l == nettable) steps.push_back(roam());
                steps.push_back(leg(points[l]));
            }
            steps.push_back(CallFunc::create([this] { resume(kDasher); }));
            return Sequence::createWithVector(std::move(steps));
        };
        RefPtr<Sequence> dash, sounds;
        if (arc4random() & 1) {
            dash = run(kLongDash, 9, kLongDashNettable);
            sounds = Sequence::create(DelayTime::create(tap), sound("Fish_Touch_Left.mp3"),
                                      sound("Fish_Touch_Down.mp3", 0.2f), sound("Fish_Touch_Right.mp3"),
                                      sound("Fish_Touch_Down.mp3"), sound("Fish_Touch_Down.mp3"),
                                      sound("Fish_Touch_Up.mp3"), roam());
        } else {
            dash = run(kShortDash, 7, kShortDashNettable);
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
            ink->runAction(Sequence::create(
                Spawn::create(ScaleTo::create(kInkGrowTime, u), MoveBy::create(kInkGrowTime, kInkRise)),
                ScaleTo::create(kInkVanishTime, 0)));
        }
        stopRoaming(fish);
        fish->setAnimation(0, "Tap", false);
        PlayEffect("Octopus_Tap.mp3");
        scheduleOnce([this](float) { smokeReset(); }, kSmokeDelay, "smokeReset");
        scheduleOnce([this](float) { resume(kOctopus); }, GetAnimationDuration(fish, "Tap") + kOctopusRest,
                     "resume5");
        break;
    }
    case 6: {
        runAction(SoundAction::create("Fish_Under_bubble.mp3", 2.71f));
        fish->clearTrack(0);
        fish->setAnimation(0, "Under_bubble", false);
        stopRoaming(fish);
        // A little push backwards, against the way it faces (mirrored = facing right).
        auto push = MoveBy::create(kPushTime, {fish->getScaleX() < 0 ? -kPushDistance : kPushDistance, 0});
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
                 kFish3Rest);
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
    inkParticles_[0]->setScale(kSmokeScales[0] * u);
    inkParticles_[1]->setScale(kSmokeScales[1] * u);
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
    const float x1 = float(kCrabLeft + kCrabRange * RandomUnit());
    const float x2 = float(kCrabLeft + kCrabRange * RandomUnit());
    crab_->runAction(Sequence::create(
        MoveTo::create(kCrabWalkTime, {x1, kCrabY}), DelayTime::create(kCrabPause),
        MoveTo::create(kCrabWalkTime, {x2, kCrabY}), CallFunc::create([this] { RunCrab(); })));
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
    if (Frame.Touch_Point.x > kPanelEdge) {
        Net_Used = true;
        placeNet(Frame.Touch_Point);
        net_->runAction(Animate::create(
            Animation::create({"Fish_Net_1.png", "Fish_Net_2.png", "Fish_Net_3.png"}, kNetFrameTime)));
    }
    PlayEffect("tap.mp3");
    return true;
}

void AquariumView::onTouchMoved(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (Frame.Touch_Point.x > kPanelEdge) placeNet(Frame.Touch_Point);
}

void AquariumView::playNetRelease(Vec2 at) {
    net_->runAction(Sequence::create(
        ZorderChange::create(kNetReleaseZ),
        Spawn::create(Animate::create(Animation::create(
                          {"Fish_Net_3.png", "Fish_Net_2.png", "Fish_Net_1.png"}, kNetFrameTime)),
                      ScaleTo::create(kNetGrowTime, kNetReleaseScale * u)),
        DelayTime::create(kNetHoldTime), ScaleTo::create(kNetShrinkTime, u), ZorderChange::create(kNetZ)));
    placeNet(at);
    netParticle_->setPosition(mouth_->getPosition());
    netParticle_->resetSystem();
}

void AquariumView::onTouchEnded(const Touch& touch) {
    const Vec2 at = convertToNodeSpace(touch.location);
    Frame.Touch_Point = at;
    if (Net_Used && at.x > kPanelEdge) {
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
    fish->setPosition(mouth.x, mouth.y - kScoopDrop);
    fish->stopAllActions();
    savedZ_[index] = fish->getLocalZOrder();
    RefPtr<FiniteTimeAction> back;
    if (index == kSeaHorse)
        back = Sequence::create(ScaleTo::create(kScoopShrinkTime, u),
                                ScaleTo::create(kScoopShrinkTime, kSeaHorseNettedScale * u));
    else
        back = ScaleTo::create(kScoopShrinkTime, u);
    fish->runAction(
        Sequence::create(ZorderChange::create(kScoopZ), ScaleTo::create(kScoopGrowTime, kScoopScale * u),
                         DelayTime::create(kScoopHoldTime), back, MoveTo::create(kDropBackTime, at),
                         ZorderChange::create(unsigned(savedZ_[index]))));
    if (index == kOctopus) {
        inkParticles_[0]->setPosition(at.x, at.y + kSmokeHigh);
        inkParticles_[1]->setPosition(at.x, at.y + kSmokeLow);
        for (auto* smoke : inkParticles_) {
            smoke->stopSystem();
            smoke->setScale(0);
        }
    }
    PlayEffect("Fish Get.mp3");
    scheduleOnce([this, index](float) { FishRun(index); }, kRoamAgainDelay, key("FishRun", index));
}

void AquariumView::caughtRight(SkeletonNode* fish, int entry) {
    if (background_->getNumberOfRunningActions() == 0) {
        background_->runAction(DelayTime::create(kVerdictThrottle));
        cheer();
    }
    SetTouchOffWithDuration(kTouchRest);
    fish->clearTrack(0);
    fish->stopAllActions();
    PlayEffect("Fish_No_movenet.mp3");
    fish->setAnimation(0, "no_movement", false);
    fish->addAnimation(0, "Swim", true);
    fish->setOpacity(kCaught);
    fish->runAction(Sequence::create(
        ZorderChange::create(kScoopZ), DelayTime::create(kFlyDelay),
        Spawn::create(ScaleTo::create(kFlyTime, 0), MoveTo::create(kFlyTime, kFlyTo[entry]))));
    if (Sprite* sign = Frame.RightSigns[entry].get())
        sign->runAction(Sequence::create(DelayTime::create(kFlyDelay), Show::create()));
    if (sparkles_[entry]) sparkles_[entry]->resetSystem();
    Frame.Entries[entry]->setOpacity(254);
    runAction(Sequence::create(DelayTime::create(kFlyDelay), SoundAction::create("particle.mp3", 1.64f)));
    ++Fish_Caught;
    if (Fish_Caught == Fish_To_Catch && !finishing_) {
        // Everything ordered is in the net: from here the visit can only end as completed, so touch
        // stays off and the back key (which would report the visit as left early) goes off now.
        finishing_ = true;
        unschedule("TouchOn");
        Frame.TouchOff();
        Frame.Disable_KeyBack();
        unschedule("Enable_KeyBack");
        scheduleOnce([this](float) { PhaseComplete(); }, kCompleteDelay, "PhaseComplete");
    }
}

void AquariumView::sayWrong() {
    if (background_->getNumberOfRunningActions() > 0) return;
    background_->runAction(DelayTime::create(kVerdictThrottle));
    if (arc4random() % 3 == 0) {
        PlayEffect("NOT THAT 1.mp3");
        PlayEffect("TRY ANOTHER 1.mp3");
    } else {
        PlayEffect("NOT THAT 1.mp3");
    }
}

void AquariumView::caughtWrong(SkeletonNode* fish, int index, Vec2 at) {
    sayWrong();
    SetTouchOffWithDuration(kTouchRest);
    Common_Panel_Zoom();
    fish->clearTrack(0);
    PlayEffect("Fish_No_movenet.mp3");
    fish->setAnimation(0, "no_movement", false);
    fish->addAnimation(0, "no_movement", false);
    fish->addAnimation(0, "Swim", true);
    fish->setOpacity(kRoaming);
    if (index == kOctopus) {
        fish->runAction(
            Sequence::create(DelayTime::create(kOctopusBackDelay), ZorderChange::create(kOctopusZ)));
        inkParticles_[0]->setPosition(at.x, at.y + kSmokeHigh);
        inkParticles_[1]->setPosition(at.x, at.y + kSmokeLow);
    }
}

void AquariumView::netCrab(Vec2 at) {
    if (!crab_) return;
    const Vec2 mouth = mouth_->getPosition();
    if (!crab_->getBoundingBox().containsPoint(mouth)) return;
    playNetRelease(mouth_->getPosition() - kMouthOffset);
    crab_->setPosition(mouth.x, mouth.y - kScoopDrop);
    crab_->stopAllActions();
    crabZ_ = crab_->getLocalZOrder();
    crab_->runAction(Sequence::create(
        ZorderChange::create(kScoopZ), ScaleTo::create(kScoopGrowTime, kScoopScale * u),
        DelayTime::create(kScoopHoldTime), ScaleTo::create(kScoopShrinkTime, u),
        MoveTo::create(kDropBackTime, {at.x, kCrabY}), ZorderChange::create(unsigned(crabZ_))));
    sayWrong();
    SetTouchOffWithDuration(kTouchRest);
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
    Frame.Complete(particles_, kOffScreen, kShowerDelay, true);
    unschedule("Navigate");
    for (int i = 1; i <= kCreatures; ++i) {
        unschedule(key("FishRun", i));
        unschedule(key("FishAcivity", i));
        unschedule(key("resume", i));
        // Creatures still in the water stop; the last caught one finishes its flight.
        if (creatures_[i] && creatures_[i]->getOpacity() != kCaught) creatures_[i]->stopAllActions();
    }
    background_->stopAllActions();
    background_->runAction(DelayTime::create(kVerdictThrottle));
    cheer();
    net_->setPosition(kOffScreen);
    mouth_->setPosition(kOffScreen);
    scheduleOnce([this](float) { Transition(); }, kReturnDelay, "Transition");
}

void AquariumView::Transition() {
    // The tank's ambient loop belongs to this scene; left playing it would go on over the hub for ever.
    if (ambientId_ > 0) StopEffect(ambientId_);
    Frame.Navigate();
}
