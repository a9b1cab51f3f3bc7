#include "Toy_View.h"

#include "CustomActions.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "Toolkit.h"

#include "cw/base/Log.h"

#include <cstdio>

using namespace cw;

namespace {

const char* const kToyNames[Toy_View::kToys] = {
    "SCOOTER .mp3", "TRAIN .mp3",    "BALL .mp3",         "TRUMPET .mp3",  "BUNNY .mp3", "CAR.mp3",
    "UFO .mp3",     "AIROPLANE.mp3", "TRAIN ENGINE .mp3", "TORTOISE .mp3", "TEDDY .mp3", "CATTERPILLAR .mp3"};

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

constexpr int kPickedZ = 30;
constexpr int kShownZ = 14;
constexpr int kFoundZ = 150;
constexpr float kFingerLift = 50;
constexpr float kItemNameTime = 2.5f;

// base + span * u / (2^32 - 1): a coordinate drawn between base and base + span.
float drawCoordinate(float base, float span) {
    return base + span * float(RandomUnit());
}

} // namespace

std::string Toy_View::ToyName(int toy) {
    if (toy < 1 || toy > kToys) return "";
    return kToyNames[toy - 1];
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
    values.Department = 6;
    values.ClassName = "Toy_View";
    values.ScrollStartScale = 0;
    values.RightSigns = DepartmentFrameValues::Signs::OnButton;
    values.SignOffset = {108, 34};
    values.PagingFeedback = true;
    values.TapFile = "tap.mp3";
    // The hub's sounds run on into the toy hunt.
    values.StopEffectsOnBuild = false;
    Frame.Attach(this, values);
    Frame.On_Entry_Tap = [this](int k, MenuItem* item) { entryTap(k, item); };

    // 1. Back key off and on again after 3.0 s, analytics, touch off for 1.0 s.
    Frame.Begin_Build();
    Frame.Disable_KeyBack();
    SetTouchOffWithDuration(1.0f);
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
        addChild(particles, 100000);
        particles_ = particles;
    }

    // 3. Background, stretched to the screen.
    auto bg = Sprite::create("Toy_View_Background.png");
    bg->setPosition(centre);
    const Size bgSize = bg->getContentSize();
    if (bgSize.width > 0 && bgSize.height > 0)
        bg->setScale(design.width / bgSize.width, design.height / bgSize.height);
    addChild(bg, 0);
    background_ = bg;

    // 4. Entry vocal, run on the background (a touch on a toy stops it).
    const EntryVocal& vocal = kEntryVocals[arc4random() % 3];
    background_->runAction(
        Sequence::create(DelayTime::create(1.0f), SoundAction::create(vocal.file, vocal.seconds)));

    // 5. Table.
    auto table = Sprite::create("Toy_View_Table.png");
    table->setPosition(513, 225);
    table->setScale(Uniform_Scale);
    addChild(table, 1);
    table_ = table;

    // 6. Translucent backdrop behind a found toy.
    auto backdrop = Sprite::create("Toy_View_Transprent_Bg.png");
    backdrop->setPosition(centre);
    backdrop->setScale(0);
    addChild(backdrop, 1);
    backdrop_ = backdrop;

    // 7. Flare particles, stopped until a toy is found.
    auto flareParticle = ParticleSystem::create("flareParticle.plist");
    flareParticle->setScale(Uniform_Scale);
    flareParticle->stopSystem();
    flareParticle->setPosition(kShowPoint);
    addChild(flareParticle, kShownZ);
    flareParticle_ = flareParticle;

    // 8. Flare picture, turning for ever.
    auto flare = Sprite::create("Toy_View_Flare.png");
    flare->setPosition(kShowPoint);
    flare->setScale(0);
    addChild(flare, 1);
    flare->runAction(RepeatForever::create(RotateBy::create(3.0f, 360)));
    flare_ = flare;

    // 9. The toys.
    SetToyposition();
    for (int n = 1; n <= kToys; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "Toy_View_Use_%d.png", n);
        auto toy = Sprite::create(name);
        toy->setPosition(Toy_Start_Position[size_t(n)]);
        toy->setScale(Uniform_Scale);
        addChild(toy, n, n);
        toys_[size_t(n)] = toy;
    }

    // 10. Shelf, lamps and price tag.
    auto shelf = Sprite::create("Toy_View_Shelf.png");
    shelf->setPosition(510, 643);
    shelf->setScale(Uniform_Scale);
    addChild(shelf, 1);
    for (float x : {62.0f, 962.0f}) {
        auto lamp = Sprite::create("Toy_View_Lamp.png");
        lamp->setPosition(x, 634);
        lamp->setScale(Uniform_Scale);
        addChild(lamp, 1);
    }
    auto tag = Sprite::create("Toy_View_Tag.png");
    tag->setPosition(513, 689);
    tag->setScale(Uniform_Scale);
    addChild(tag, 1);

    // 11. The side panel and its reminder pulse.
    Left_Panel_Create();
    Create_Scroll();
    Scroll_In();
    Common_Panel_Zoom();
    scheduleOnce([this](float) { Common_Panel_Zoom(); }, 3.0f, "Common_Panel_Zoom");

    // 12. Home button.
    Frame.Create_Home_Button();
    return true;
}

void Toy_View::SetToyposition() {
    static constexpr Vec2 kStart[kToys + 1] = {{0, 0},     {477, 443}, {695, 442}, {566, 389}, {321, 394},
                                               {802, 448}, {881, 359}, {362, 351}, {486, 306}, {821, 327},
                                               {301, 300}, {644, 341}, {414, 234}};
    for (int n = 0; n <= kToys; ++n)
        Toy_Start_Position[size_t(n)] = kStart[n];
}

void Toy_View::Left_Panel_Create() {
    WhichPanel = 0;
    WhichPanel1 = 0;
    Total_Item = 0;
    Toys_To_Find = 0;
    for (int c = 0; c <= 15; ++c) {
        if (Items_To_Get[6][c] == 0) continue;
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

void Toy_View::Scroll_Out() {
    if (Frame.ScrollLayer) Frame.ScrollLayer->runAction(EaseBounceIn::create(ScaleTo::create(0.5f, 0.0f)));
}

// ================================================================================================
// The panel and vocals
// ================================================================================================

void Toy_View::entryTap(int k, MenuItem* item) {
    ::TapSound();
    item->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 0.78f)));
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
    if (!Frame.UpButton || Frame.UpButton->getOpacity() != 150) return;
    for (int k = 0; k < Total_Item && k < int(Frame.Entries.size()); ++k) {
        auto beat = Sequence::create(ScaleTo::create(0.1f, 0.85f), ScaleTo::create(0.1f, 0.75f));
        Frame.Entries[size_t(k)]->runAction(
            Sequence::create(DelayTime::create(0.1f), Repeat::create(beat, 3)));
    }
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
    runAction(Sequence::create(SoundAction::create("item zoom.mp3", 0.13f), DelayTime::create(1.0f),
                               SoundAction::create("right toy selection.mp3", 3.88f)));
    if (twoToys && entry == 0) PlayEffect("right toy selection.mp3");

    backdrop_->runAction(Sequence::create(ZorderChange::create(kShownZ), ScaleTo::create(0.2f, Uniform_Scale),
                                          DelayTime::create(1.8f), ScaleTo::create(0.2f, 0.0f)));
    scheduleOnce([this](float) { FlareParticleShow(); }, 1.0f, "FlareParticleShow");
    flare_->runAction(Sequence::create(DelayTime::create(1.0f), ZorderChange::create(kShownZ),
                                       ScaleTo::create(0.2f, Uniform_Scale), DelayTime::create(0.8f),
                                       ScaleTo::create(0.2f, 0.0f)));

    toy->setLocalZOrder(kFoundZ);
    toy->runAction(Sequence::create(
        MoveTo::create(1.0f, kShowPoint), DelayTime::create(1.0f),
        Spawn::create(MoveTo::create(0.5f, kEntryTargets[entry]), ScaleTo::create(0.5f, 0.0f))));
    Selected_Toy = 0;

    runAction(Sequence::create(DelayTime::create(2.5f), SoundAction::create("particle.mp3", 1.64f)));

    if (entry < int(Frame.RightSigns.size()) && Frame.RightSigns[size_t(entry)]) {
        auto show = Sequence::create(DelayTime::create(2.5f), Show::create());
        if (twoToys)
            show = Sequence::create(DelayTime::create(2.5f), Show::create(),
                                    CallFunc::create([this] { Appreciation(); }));
        Frame.RightSigns[size_t(entry)]->runAction(show);
    }

    ++Toys_Found;
    SetTouchOffWithDuration(3.0f);
    if (Toys_Found == Toys_To_Find) scheduleOnce([this](float) { Level_Complete(); }, 0.5f, "Level_Complete");
}

void Toy_View::toyThrown() {
    Sprite* toy = toys_[size_t(Selected_Toy)];
    Common_Panel_Zoom();

    const Size design = Director::instance()->getDesignSize();
    const float sx = design.width > 0 ? design.width / 1024.0f : 1.0f;
    const float sy = design.height > 0 ? design.height / 768.0f : 1.0f;
    const unsigned edge = arc4random() & 3;
    float x = 0, y = 0;
    switch (edge) {
    case 0: // left
        x = drawCoordinate(-100, -100);
        y = drawCoordinate(0, 768);
        break;
    case 1: // top
        x = drawCoordinate(0, 1024);
        y = drawCoordinate(868, 100);
        break;
    case 2: // right
        x = drawCoordinate(1200, 100);
        y = drawCoordinate(0, 768);
        break;
    default: // "bottom": below and to the right of the screen
        x = drawCoordinate(1200, 100);
        y = drawCoordinate(-100, -100);
        break;
    }
    const Vec2 target(float(int(x * sx)), float(int(y * sy)));

    runAction(
        Sequence::create(SoundAction::create("tap.mp3", 0.16f), SoundAction::create("toy fly.mp3", 0.73f)));
    toy->runAction(Spawn::create(RotateBy::create(1.0f, 360), MoveTo::create(1.0f, target)));
    Selected_Toy = 0;
}

// ================================================================================================
// Completion
// ================================================================================================

void Toy_View::Level_Complete() {
    for (int c = 1; c <= 15; ++c) {
        const int v = Items_To_Get[6][c];
        if (v != 0 && (v == WhichPanel || v == WhichPanel1)) Items_To_Get[6][c] = -1;
    }
    if (particles_) particles_->ResetParticle(true, {10000, 10000}, 3.5f);
    // Toys that run an action cannot be picked up: an endless wait locks them all.
    for (int n = 1; n <= kToys; ++n)
        toys_[size_t(n)]->runAction(RepeatForever::create(DelayTime::create(1.0f)));
    // Back key, touch and panel stay as they are; a back press from now on reports the department as
    // finished (its row is done).
    scheduleOnce([this](float) { Transition(); }, 4.5f, "Transition");
}
