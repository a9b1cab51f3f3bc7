#include "Toy_View.h"

#include "CustomActions.h"
#include "GameCodes.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "ShoppingList.h"
#include "Toolkit.h"

#include "cw/base/Log.h"

using namespace cw;

namespace {

// Timings, in seconds.
constexpr float kBuildTouchLock = 1.0f; // touch stays off while the toy hunt comes up
constexpr float kEntryVocalDelay = 1.0f;
constexpr float kFlareTurnTime = 3.0f;       // the flare turns once round in this time, for ever
constexpr float kSecondReminderDelay = 3.0f; // the reminder pulse runs at once and again after this
constexpr float kReminderDelay = 0.1f;       // before each reminder pulse
constexpr float kItemNameTime = 2.5f;        // a panel entry says its toy's name at most this often
// A found toy, from its release.
constexpr float kZoomSoundTime = 0.13f;
constexpr float kRightSoundDelay = 1.0f; // after the zoom sound
constexpr float kRightSoundTime = 3.88f;
constexpr float kShowGrowTime = 0.2f;   // backdrop and flare grow,
constexpr float kBackdropHold = 1.8f;   // the backdrop stays this long,
constexpr float kFlareHold = 0.8f;      // the flare this long,
constexpr float kShowShrinkTime = 0.2f; // and both shrink away
constexpr float kFlareDelay = 1.0f;     // the flare and its particles come after the backdrop
constexpr float kToShowPointTime = 1.0f;
constexpr float kShowHold = 1.0f;
constexpr float kToEntryTime = 0.5f;
constexpr float kRightSignDelay = 2.5f; // the right sign and the sparkle sound
constexpr float kSparkleSoundTime = 1.64f;
constexpr float kFoundTouchLock = 3.0f;
constexpr float kCompleteDelay = 0.5f; // from the last found toy to Level_Complete
// A thrown toy.
constexpr float kThrowTapTime = 0.16f;
constexpr float kThrowSoundTime = 0.73f;
constexpr float kThrowTime = 1.0f; // it turns once round on its way off the screen
// Completion.
constexpr float kCompletionShowerDelay = 3.5f;
constexpr float kLockWait = 1.0f;    // the endless wait that keeps every toy from being picked up
constexpr float kReturnDelay = 4.5f; // from Level_Complete to Transition

// Places, in design units (the backdrop stands at the screen centre).
constexpr Vec2 kTablePoint{513, 225};
constexpr Vec2 kShelfPoint{510, 643};
constexpr float kLampXs[2] = {62.0f, 962.0f};
constexpr float kLampY = 634;
constexpr Vec2 kPriceTagPoint{513, 689};
// Where a found toy is shown large, under the flare.
constexpr Vec2 kShowPoint{575, 371};
// Where a found toy flies: entry 0 and entry 1 of the panel.
constexpr Vec2 kEntryTargets[2] = {{69, 397}, {69, 288}};
// Start positions of toys 1..12 (entry 0 unused).
constexpr Vec2 kToyStarts[Toy_View::kToys + 1] = {{0, 0},     {477, 443}, {695, 442}, {566, 389}, {321, 394},
                                                  {802, 448}, {881, 359}, {362, 351}, {486, 306}, {821, 327},
                                                  {301, 300}, {644, 341}, {414, 234}};
constexpr Vec2 kRightSignPoint{108, 34}; // on the entry button
// The completion shower falls from the top centre; its point is not used.
constexpr Vec2 kShowerPoint{10000, 10000};
// A dragged toy is held this far above the finger.
constexpr float kFingerLift = 50;
// Where a thrown toy goes, by edge: left, top, right and "bottom" (below and to the right of the
// screen). Each coordinate is base + span * u with u a draw in 0..1, in design units.
struct ThrowEdge {
    float xBase, xSpan, yBase, ySpan;
};
constexpr ThrowEdge kThrowEdges[4] = {
    {-100, -100, 0, 768}, {0, 1024, 868, 100}, {1200, 100, 0, 768}, {1200, 100, -100, -100}};
// A press on a panel entry pulses it to this scale and back.
constexpr float kPressPulse = 0.8f, kPressPulseBack = 0.78f;

// Z-orders; toy n lies at z-order n until it is picked.
constexpr int kBackgroundZ = 0;
constexpr int kDecorZ = 1; // table, backdrop, flare, shelf, lamps, price tag
constexpr int kShownZ = 14;
constexpr int kPickedZ = 30;
constexpr int kFoundZ = 150;
constexpr int kParticlesZ = 100000;

const char* const kCheers[8] = {"AWESOME .mp3",        "FANTASTIC .mp3",    "GOOD JOB .mp3",
                                "GREAT .mp3",          "IMPRESSIVE .mp3",   "PERFECT .mp3",
                                "YOU ARE CLEVER .mp3", "YOU ARE GREAT .mp3"};

struct EntryVocal {
    const char* file;
    float seconds;
};
const EntryVocal kEntryVocals[3] = {{"SOME TOYS ARE HIDDEN HELP THEM FIND IT .mp3", 3.31f},
                                    {"IT;S HIDDEN BEHIND TOYS LET'S FIND IT .mp3", 3.67f},
                                    {"IT;S HIDDEN FIND IT LE'S FIND IT .mp3", 2.84f}};

// base + span * u / (2^32 - 1): a coordinate drawn between base and base + span.
float drawCoordinate(float base, float span) {
    return base + span * float(RandomUnit());
}

} // namespace

std::string Toy_View::ToyName(int toy) {
    if (toy < 1 || toy > kToys) return "";
    return ItemNameVocal(kToyDepartment, toy);
}

RefPtr<Scene> Toy_View::scene() {
    auto s = Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

RefPtr<Toy_View> Toy_View::create() {
    return createNode<Toy_View>();
}

// ================================================================================================
// Building
// ================================================================================================

bool Toy_View::init() {
    if (!Layer::init()) return false;
    setClassName("Toy_View");

    DepartmentFrameValues values;
    values.Department = kToyDepartment;
    values.ClassName = "Toy_View";
    values.ScrollStartScale = 0;
    values.RightSigns = DepartmentFrameValues::Signs::OnButton;
    values.SignOffset = kRightSignPoint;
    values.PagingFeedback = true;
    values.TapFile = "tap.mp3";
    // The hub's sounds run on into the toy hunt.
    values.StopEffectsOnBuild = false;
    Frame.Attach(this, values);
    Frame.On_Entry_Tap = [this](int k, MenuItem* item) { entryTap(k, item); };

    // 1. Back key off and on again after 3.0 s, analytics, touch off for 1.0 s.
    Frame.Begin_Build();
    Frame.Disable_KeyBack();
    SetTouchOffWithDuration(kBuildTouchLock);
    Toys_Found = 0;
    Selected_Toy = 0;

    const Size design = Director::instance()->getDesignSize();
    const float scaleX = design.width > 0 ? design.width / 1024.0f : 1.0f;
    const float scaleY = design.height > 0 ? design.height / 768.0f : 1.0f;
    Uniform_Scale = (scaleX + scaleY) / 2;
    const Vec2 centre(512 * scaleX, 384 * scaleY);

    // 2. Celebration layer.
    auto particles = ParticleSetup::create();
    if (particles) {
        addChild(particles, kParticlesZ);
        particles_ = particles;
    }

    // 3. Background, stretched to the screen.
    auto bg = Sprite::create("Toy_View_Background.png");
    bg->setPosition(centre);
    const Size bgSize = bg->getContentSize();
    if (bgSize.width > 0 && bgSize.height > 0)
        bg->setScale(design.width / bgSize.width, design.height / bgSize.height);
    addChild(bg, kBackgroundZ);
    background_ = bg;

    // 4. Entry vocal, run on the background (a touch on a toy stops it).
    const EntryVocal& vocal = kEntryVocals[arc4random() % 3];
    background_->runAction(Sequence::create(DelayTime::create(kEntryVocalDelay),
                                            SoundAction::create(vocal.file, vocal.seconds)));

    // 5. Table.
    table_ = AddSprite(this, "Toy_View_Table.png", kTablePoint, kDecorZ, Uniform_Scale);

    // 6. Translucent backdrop behind a found toy.
    backdrop_ = AddSprite(this, "Toy_View_Transprent_Bg.png", centre, kDecorZ, 0);

    // 7. Flare particles, stopped until a toy is found.
    auto flareParticle = ParticleSystem::create("flareParticle.plist");
    flareParticle->setScale(Uniform_Scale);
    flareParticle->stopSystem();
    flareParticle->setPosition(kShowPoint);
    addChild(flareParticle, kShownZ);
    flareParticle_ = flareParticle;

    // 8. Flare picture, turning for ever.
    flare_ = AddSprite(this, "Toy_View_Flare.png", kShowPoint, kDecorZ, 0);
    flare_->runAction(RepeatForever::create(RotateBy::create(kFlareTurnTime, 360)));

    // 9. The toys.
    SetToyposition();
    for (int n = 1; n <= kToys; ++n) {
        Sprite* toy = AddSprite(this, formatText("Toy_View_Use_%d.png", n), Toy_Start_Position[size_t(n)], n,
                                Uniform_Scale);
        toy->setTag(n);
        toys_[size_t(n)] = toy;
    }

    // 10. Shelf, lamps and price tag.
    AddSprite(this, "Toy_View_Shelf.png", kShelfPoint, kDecorZ, Uniform_Scale);
    for (float x : kLampXs)
        AddSprite(this, "Toy_View_Lamp.png", {x, kLampY}, kDecorZ, Uniform_Scale);
    AddSprite(this, "Toy_View_Tag.png", kPriceTagPoint, kDecorZ, Uniform_Scale);

    // 11. The side panel and its reminder pulse.
    Left_Panel_Create();
    Create_Scroll();
    Scroll_In();
    Common_Panel_Zoom();
    scheduleOnce([this](float) { Common_Panel_Zoom(); }, kSecondReminderDelay, "Common_Panel_Zoom");

    // 12. Home button.
    Frame.Create_Home_Button();
    return true;
}

void Toy_View::SetToyposition() {
    for (int n = 0; n <= kToys; ++n)
        Toy_Start_Position[size_t(n)] = kToyStarts[n];
}

void Toy_View::Left_Panel_Create() {
    WhichPanel = 0;
    WhichPanel1 = 0;
    Total_Item = 0;
    Toys_To_Find = 0;
    for (int c = 0; c <= 15; ++c) {
        if (Items_To_Get[kToyDepartment][c] == 0) continue;
        if (WhichPanel == 0) {
            WhichPanel = c;
            Total_Item = Toys_To_Find = 1;
        } else {
            if (WhichPanel1 != 0)
                cw::logf("Toy_View: row 6 lists more than two toys; toy %d replaces %d", c, WhichPanel1);
            WhichPanel1 = c;
            Total_Item = Toys_To_Find = 2;
        }
    }
    Frame.OwnColumns.clear();
    if (WhichPanel != 0) Frame.OwnColumns.push_back(WhichPanel);
    if (WhichPanel1 != 0) Frame.OwnColumns.push_back(WhichPanel1);
    Frame.Total_Item = Total_Item;
}

// ================================================================================================
// The panel and vocals
// ================================================================================================

void Toy_View::entryTap(int k, MenuItem* item) {
    ::TapSound();
    DepartmentFrame::Pulse(item, kPressPulse, kPressPulseBack);
    // Entry buttons 1000 and 1001 say the listed toys' names; the background is the timer (the entry
    // vocal runs on it too).
    if (k != 0 && k != 1) return;
    if (background_->getNumberOfRunningActions() > 0) return;
    PlayEffect("tap.mp3");
    background_->runAction(DelayTime::create(kItemNameTime));
    if (k == 0)
        Vocal1();
    else
        Vocal2();
}

void Toy_View::Common_Panel_Zoom() {
    if (!Frame.First_Page_On_Show()) return;
    for (int k = 0; k < Total_Item && k < int(Frame.Entries.size()); ++k)
        DepartmentFrame::Remind_Entry(Frame.Entries[size_t(k)], kReminderDelay);
}

void Toy_View::Vocal1() {
    const std::string file = ToyName(WhichPanel);
    if (!file.empty()) PlayEffect(file);
}

void Toy_View::Vocal2() {
    const std::string file = ToyName(WhichPanel1);
    if (!file.empty()) PlayEffect(file);
}

void Toy_View::Appreciation() {
    PlayEffect(kCheers[arc4random() & 7]);
}

void Toy_View::FlareParticleShow() {
    if (flareParticle_) flareParticle_->resetSystem();
}

// ================================================================================================
// Touches
// ================================================================================================

bool Toy_View::toyHit(int n, Vec2 point) const {
    Sprite* toy = toys_[size_t(n)];
    // A found toy stays in the scene at scale 0 on its panel entry; it must never be found again.
    if (!toy || toy->getScaleX() == 0) return false;
    return toy->getBoundingBox().containsPoint(point) && toy->getNumberOfRunningActions() == 0 &&
           flare_->getScaleX() == 0;
}

bool Toy_View::onTouchBegan(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    Frame.Touch_Begin_Point = Frame.Touch_Point;
    // Every toy under the finger rises; the loop runs on, so the lowest-numbered one is selected.
    for (int n = kToys; n >= 1; --n) {
        if (!toyHit(n, Frame.Touch_Point)) continue;
        ::TapSound();
        Selected_Toy = n;
        toys_[size_t(n)]->setLocalZOrder(kPickedZ);
        background_->stopAllActions();
    }
    return true;
}

void Toy_View::onTouchMoved(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (Selected_Toy < 1 || Selected_Toy > kToys) return;
    toys_[size_t(Selected_Toy)]->setPosition(Frame.Touch_Point.x, Frame.Touch_Point.y + kFingerLift);
}

void Toy_View::onTouchEnded(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (Selected_Toy < 1 || Selected_Toy > kToys) return;
    for (int n = kToys; n >= 1; --n) {
        if (!toyHit(n, Frame.Touch_Point)) continue;
        judgeSelected();
        return;
    }
}

// ================================================================================================
// Found and thrown toys
// ================================================================================================

void Toy_View::judgeSelected() {
    if (WhichPanel != 0 && WhichPanel1 != 0) {
        if (Selected_Toy == WhichPanel)
            toyFound(0);
        else if (Selected_Toy == WhichPanel1)
            toyFound(1);
        else
            toyThrown();
    } else if (WhichPanel != 0) {
        if (Selected_Toy == WhichPanel)
            toyFound(0);
        else
            toyThrown();
    }
}

void Toy_View::toyFound(int entry) {
    const bool twoToys = WhichPanel != 0 && WhichPanel1 != 0;
    Sprite* toy = toys_[size_t(Selected_Toy)];

    Scroll_To_First();
    runAction(Sequence::create(SoundAction::create("item zoom.mp3", kZoomSoundTime),
                               DelayTime::create(kRightSoundDelay),
                               SoundAction::create("right toy selection.mp3", kRightSoundTime)));
    if (twoToys && entry == 0) PlayEffect("right toy selection.mp3");

    backdrop_->runAction(
        Sequence::create(ZorderChange::create(kShownZ), ScaleTo::create(kShowGrowTime, Uniform_Scale),
                         DelayTime::create(kBackdropHold), ScaleTo::create(kShowShrinkTime, 0.0f)));
    scheduleOnce([this](float) { FlareParticleShow(); }, kFlareDelay, "FlareParticleShow");
    flare_->runAction(Sequence::create(DelayTime::create(kFlareDelay), ZorderChange::create(kShownZ),
                                       ScaleTo::create(kShowGrowTime, Uniform_Scale),
                                       DelayTime::create(kFlareHold),
                                       ScaleTo::create(kShowShrinkTime, 0.0f)));

    toy->setLocalZOrder(kFoundZ);
    toy->runAction(Sequence::create(MoveTo::create(kToShowPointTime, kShowPoint),
                                    DelayTime::create(kShowHold),
                                    Spawn::create(MoveTo::create(kToEntryTime, kEntryTargets[entry]),
                                                  ScaleTo::create(kToEntryTime, 0.0f))));
    Selected_Toy = 0;

    runAction(Sequence::create(DelayTime::create(kRightSignDelay),
                               SoundAction::create("particle.mp3", kSparkleSoundTime)));

    if (entry < int(Frame.RightSigns.size()) && Frame.RightSigns[size_t(entry)]) {
        auto show = Sequence::create(DelayTime::create(kRightSignDelay), Show::create());
        if (twoToys)
            show = Sequence::create(DelayTime::create(kRightSignDelay), Show::create(),
                                    CallFunc::create([this] { Appreciation(); }));
        Frame.RightSigns[size_t(entry)]->runAction(show);
    }

    ++Toys_Found;
    SetTouchOffWithDuration(kFoundTouchLock);
    if (Toys_Found == Toys_To_Find)
        scheduleOnce([this](float) { Level_Complete(); }, kCompleteDelay, "Level_Complete");
}

void Toy_View::toyThrown() {
    Sprite* toy = toys_[size_t(Selected_Toy)];
    Common_Panel_Zoom();

    const Size design = Director::instance()->getDesignSize();
    const float sx = design.width > 0 ? design.width / 1024.0f : 1.0f;
    const float sy = design.height > 0 ? design.height / 768.0f : 1.0f;
    const ThrowEdge& edge = kThrowEdges[arc4random() & 3];
    const float x = drawCoordinate(edge.xBase, edge.xSpan);
    const float y = drawCoordinate(edge.yBase, edge.ySpan);
    const Vec2 target(float(int(x * sx)), float(int(y * sy)));

    runAction(Sequence::create(SoundAction::create("tap.mp3", kThrowTapTime),
                               SoundAction::create("toy fly.mp3", kThrowSoundTime)));
    toy->runAction(Spawn::create(RotateBy::create(kThrowTime, 360), MoveTo::create(kThrowTime, target)));
    Selected_Toy = 0;
}

// ================================================================================================
// Completion
// ================================================================================================

void Toy_View::Level_Complete() {
    for (int c = 1; c <= 15; ++c) {
        const int v = Items_To_Get[kToyDepartment][c];
        if (v != 0 && (v == WhichPanel || v == WhichPanel1)) Items_To_Get[kToyDepartment][c] = -1;
    }
    if (particles_) particles_->ResetParticle(true, kShowerPoint, kCompletionShowerDelay);
    // Toys that run an action cannot be picked up: an endless wait locks them all.
    for (int n = 1; n <= kToys; ++n)
        toys_[size_t(n)]->runAction(RepeatForever::create(DelayTime::create(kLockWait)));
    // Back key, touch and panel stay as they are; a back press from now on reports the department as
    // finished (its row is done).
    scheduleOnce([this](float) { Transition(); }, kReturnDelay, "Transition");
}
