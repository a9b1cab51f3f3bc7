#include "Phase_5.h"

#include "CustomActions.h"
#include "DepartmentVocals.h"
#include "GameCodes.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "ShoppingList.h"
#include "Toolkit.h"

#include "cw/base/Log.h"

#include <vector>

using namespace cw;

namespace {

// playVocal's table: the two entry prompts over the first rows of the cheering and try-again table,
// so the drinks machine cheers from the rows after them.
constexpr int kEntryPrompts = 2;
constexpr int kFirstOwnCheer = kFirstCheerVocal + kEntryPrompts;
constexpr int kOwnCheers = kCheerVocalCount - kEntryPrompts;
const std::vector<std::string>& vocals() {
    static const std::vector<std::string> table = CheerVocalsOpeningWith(
        {"CHOOSE THE DRINK THAT SHOWN ON THE LIST .mp3", "CHOOSE THE RIGHT DRINK FOR THEM .mp3"});
    return table;
}

// Window drinks are tagged kDrinkTag, the drink of own entry k kDrinkTag + k (its right sign's tag
// too), a drink already got 0.
constexpr int kDrinkTag = 1000;

// Places, scales and z orders of the layout.
constexpr Vec2 kTagPlace{535.832825f, 703.392029f};
constexpr Vec2 kMachinePlace{546, 324};
constexpr Vec2 kInnerPlace{571.90564f, 394.861298f}; // in the machine layer, like the front part
constexpr Vec2 kFrontPlace{580, 177};
constexpr Vec2 kTrayPartPlace{596, 82}; // the tray and its flap
constexpr Vec2 kDropPoint{560, 204};    // a chosen drink's jump ends over the slot
constexpr Vec2 kSlotPoint{560, 145};    // and it drops in there
constexpr Vec2 kShakeOffset{2, 2};
constexpr float kHighJump = 150;     // the jump of a drink of the top row to the slot
constexpr float kLowJump = 100;      // and of the bottom row
constexpr float kDragLift = 120;     // a dragged tray drink, above the finger
constexpr float kTrayRotation = -90; // a drink lies in the tray
constexpr float kTrayHintScale = 1.2f;
constexpr float kTrayHintRest = 1.1f;
constexpr float kDrinkHintScale = 1.1f;
constexpr float kEntryBeatScale = 0.85f;
constexpr float kEntryRestScale = 0.75f;
constexpr float kWrongFlightScale = 1.1f;
constexpr float kWrongIconScale = 0.6f;
constexpr float kWrongIconBeat = 0.75f;
constexpr float kGotScale = 0.6f; // the drink's size as it reaches its entry
constexpr float kSignScale = 0.75f;
constexpr int kBackgroundZ = 0;
constexpr int kMachineZ = 1; // the machine and the layer of its moving parts
constexpr int kTagZ = 1;
constexpr int kTrayZ = 1;
constexpr int kWindowZ = 2; // in the machine layer, like the inner panel, the front part and the buttons
constexpr int kInnerZ = 2;
constexpr int kFrontZ = 3;
constexpr int kButtonZ = 4;
constexpr int kJumpingZ = 10;
constexpr int kDraggedTrayZ = 50;
constexpr int kWrongIconZ = 55;
constexpr int kParticlesZ = 100;

// Timings, in seconds.
constexpr float kEntryPromptDelay = 0.5f;
constexpr float kPanelZoomDelay = 0.9f;
constexpr float kHintInterval = 4.0f;
constexpr float kHintRestart = 1.0f; // the hint starts again this long after a drink is let go
constexpr float kCheerThrottle = 1.5f;
constexpr float kEntryBeat = 0.2f;
// A drink chosen: it jumps to the slot, drops in, and comes back to the window; the machine shakes
// and the flap opens.
constexpr float kSlideSoundAt = 0.5f;
constexpr float kJump = 0.5f;
constexpr float kIntoSlot = 0.058f;
constexpr float kSquash = 0.05f;
constexpr float kShakeAt = 0.558f; // the drink is out of sight
constexpr float kOutOfWindow = 0.7f;
constexpr float kFlapOpensAt = 1.5f;
constexpr float kTrayDrinkShowsAt = 0.1f; // after the flap starts opening
constexpr float kFlapOpenFrame = 0.1f;
constexpr float kFlapCloseFrame = 0.05f;
constexpr float kShakeStep = 0.1f;
constexpr float kShakeSpeed = 1.5f;
// A wrong drink: it flies to the wrong icon and vanishes; the tray is empty again.
constexpr float kWrongTouchOff = 2.5f;
constexpr float kWrongPanelZoomDelay = 0.5f;
constexpr float kWrongFlight = 0.5f;
constexpr float kWrongHold = 2.0f;
constexpr float kWrongIconAt = 0.5f;
constexpr float kWrongIconGrow = 0.2f;
constexpr float kWrongIconHold = 1.0f;
constexpr float kWrongSoundLength = 0.2f;
constexpr float kTryAgainDelay = 1.5f;
// A wanted drink: it flies into its entry, whose thumbnail greys and whose sign shows.
constexpr float kThumbGreysAt = 0.85f;
constexpr float kGotBurstDelay = 0.75f;
constexpr float kToEntry = 0.5f;
constexpr float kSignAt = 0.5f;
constexpr float kSignGrow = 0.2f;
constexpr float kCompleteDelay = 1.0f;
constexpr float kCheerDelay = 1.0f;
constexpr float kShowerDelay = 0.4f;

RefPtr<Animation> flapFrames(std::initializer_list<int> frames, float delay) {
    std::vector<std::string> pictures;
    for (int f : frames)
        pictures.push_back(formatText("P5_MachinePart%d.png", f));
    return Animation::create(pictures, delay);
}

// Two beats of a pulse to `up` and back to `down`, 0.2 s each.
RefPtr<Action> pulseTwice(float up, float down) {
    return Repeat::create(Sequence::create(ScaleTo::create(0.2f, up), ScaleTo::create(0.2f, down)), 2);
}

} // namespace

const std::array<Vec2, Phase_5::kDrinks> Phase_5::kDrinkPlaces = {
    {{341, 443}, {482, 443}, {631, 443}, {767, 443}, {343, 242}, {487, 242}, {630, 242}, {773, 242}}};

const std::array<Vec2, Phase_5::kDrinks> Phase_5::kButtonPlaces = {
    {{342, 421}, {485, 421}, {628, 421}, {771, 421}, {342, 221}, {485, 221}, {628, 221}, {771, 221}}};

std::string Phase_5::DrinkName(int drink) {
    if (drink < 0 || drink >= kDrinks) return "";
    return ItemNameVocal(kDrinksDepartment, drink + 1);
}

RefPtr<Scene> Phase_5::scene() {
    auto s = Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

RefPtr<Phase_5> Phase_5::create() {
    return createNode<Phase_5>();
}

// ================================================================================================
// Building
// ================================================================================================

bool Phase_5::init() {
    if (!Layer::init()) return false;
    setClassName("Phase_5");

    DepartmentFrameValues values;
    values.Department = kDrinksDepartment;
    values.ClassName = "Phase_5";
    values.ScrollStartScale = 0;
    values.RightSigns = DepartmentFrameValues::Signs::OnLayer;
    values.SignOffset = {25, -25};
    values.SignTagBase = kDrinkTag;
    values.OwnTap = {true, 0.85f, 0.75f};
    values.OtherTap = {true, 0.85f, 0.75f};
    values.NamedEntries = kSlots;
    values.ItemNameTime = 2.5f;
    values.PagingFeedback = true;
    Frame.Attach(this, values);
    // Item names stop the vocal now playing, which the frame's own entry tap does not do.
    Frame.On_Entry_Tap = [this](int k, MenuItem* item) { entryTap(k, item); };
    Frame.Begin_Build();

    Got_Count = 0;
    finishing_ = false;
    auto particles = ParticleSetup::create();
    if (particles) {
        addChild(particles, kParticlesZ);
        particles_ = particles;
    }
    P5_Prtcl = particles_;

    Chosen_Drink = -1;
    Judged_Drink = -1;
    Create_background();
    Left_Panel_Create();

    Frame.VocalIndex = int(arc4random() & 1) + 1; // one of the two entry prompts
    scheduleOnce([this](float) { playVocal(); }, kEntryPromptDelay, "playVocal");
    scheduleOnce([this](float) { Common_Panel_Zoom(); }, kPanelZoomDelay, "Common_Panel_Zoom");
    schedule([this](float) { ObjectZoomInOut(); }, kHintInterval, "ObjectZoomInOut");

    TouchOn();
    Frame.Create_Home_Button();
    return true;
}

void Phase_5::Create_background() {
    background_ = AddSprite(this, "P5_Ipad.png", kScreenCentre, kBackgroundZ);

    // Never shown: it carries the item-name timer.
    tag_ = AddSprite(this, "P5_Tag.png", kTagPlace, kTagZ);
    tag_->setVisible(false);
    Frame.ItemNameTimer = tag_;
}

void Phase_5::Left_Panel_Create() {
    for (int k = 0; k < kSlots; ++k) {
        Bottle_Slot[k] = 0;
        Bottle_Column[k] = 0;
    }
    int total = 0;
    for (int c = 0; c <= 15; ++c) {
        if (Items_To_Get[kDrinksDepartment][c] == 0) continue;
        // Only columns 1..8 name a drink, and the machine has three slots; anything else would index
        // past the drinks.
        if (c < 1 || c > kDrinks) {
            cw::logf("Phase_5: row 5 column %d names no drink; ignored", c);
            continue;
        }
        if (total == kSlots) {
            cw::logf("Phase_5: row 5 lists more than %d drinks; column %d ignored", kSlots, c);
            continue;
        }
        Bottle_Slot[total] = c;
        Bottle_Column[total] = c;
        ++total;
    }
    Frame.OwnColumns.assign(Bottle_Column, Bottle_Column + total);
    Frame.Total_Item = total;

    Create_Scroll();
    Scroll_In();
    Create_Machine();
    Create_Objects();

    for (int k = 0; k < total; ++k) {
        Bottle_Slot[k] = Bottle_Column[k] - 1;
        drinks_[size_t(Bottle_Slot[k])]->setTag(kDrinkTag + k);
    }
}

// ================================================================================================
// The machine
// ================================================================================================

void Phase_5::Create_Machine() {
    machine_ = AddSprite(this, "P5_Machine.png", kMachinePlace, kMachineZ);

    auto layer = Layer::create();
    layer->setPosition(0, 0);
    addChild(layer, kMachineZ);
    machineLayer_ = layer;

    inner_ = AddSprite(machineLayer_, "P5_machineInner1.png", kInnerPlace, kInnerZ);

    for (int i = 0; i < kDrinks; ++i) {
        auto button = Sprite::create("P5_Button.png");
        button->setPosition(kButtonPlaces[size_t(i)]);
        auto digit = Sprite::create(formatText("P5_Digit%d.png", i + 1));
        const Size size = button->getContentSize();
        digit->setPosition(size.width / 2, size.height / 2);
        button->addChild(digit);
        machineLayer_->addChild(button, kButtonZ);
        buttons_[size_t(i)] = button;
    }

    front_ = AddSprite(machineLayer_, "P5_Machine_FrontPart.png", kFrontPlace, kFrontZ);
    trayPart_ = AddSprite(this, "P5_MachinePart5.png", kTrayPartPlace, kTrayZ);
    flap_ = AddSprite(this, "P5_MachinePart1.png", kTrayPartPlace, kTrayZ);
}

void Phase_5::Create_Objects() {
    for (int i = 0; i < kDrinks; ++i) {
        auto drink = Sprite::create(formatText("P5_Used_Object%d.png", i));
        drink->setAnchorPoint({0.5f, 0});
        drink->setPosition(kDrinkPlaces[size_t(i)]);
        drink->setTag(kDrinkTag);
        machineLayer_->addChild(drink, kWindowZ);
        drinks_[size_t(i)] = drink;
    }

    auto tray = Sprite::create("Level_5_thumb_1.png");
    tray->setPosition(kTrayHome);
    tray->setRotation(kTrayRotation);
    tray->setScale(0);
    addChild(tray, kTrayZ);
    trayDrink_ = tray;

    auto wrong = Sprite::create("Phase3_Wrong-Object-Icon.png");
    wrong->setScale(0);
    addChild(wrong, kWrongIconZ);
    wrongIcon_ = wrong;
}

void Phase_5::setTrayPicture(int drink) {
    if (drink < 0 || drink >= kDrinks) return;
    trayDrink_->setTexture(formatText("Level_5_thumb_%d.png", drink + 1));
    trayDrink_->setTag(drinks_[size_t(drink)]->getTag());
}

void Phase_5::MachineDoorOpen() {
    PlayEffect("can come out from machine.mp3");
    // The tray shows the drink that fell last (see onTouchBegan for why it is set here too).
    setTrayPicture(Judged_Drink);
    trayDrink_->setRotation(kTrayRotation);
    trayDrink_->setLocalZOrder(kTrayZ);
    trayPart_->setLocalZOrder(kTrayZ);
    flap_->setLocalZOrder(kTrayZ);
    trayDrink_->runAction(Sequence::create(DelayTime::create(kTrayDrinkShowsAt),
                                           CallFuncN::create([](Node* n) { n->setScale(1); })));
    Flap_Open = true;
    flap_->runAction(Animate::create(flapFrames({1, 2, 3}, kFlapOpenFrame)));
}

void Phase_5::MachineDoorClose() {
    if (!Flap_Open) return;
    // Also drops a pending "show at scale 1" of a flap that opened less than 0.1 s ago, which would
    // otherwise bring the drink back into a closed tray.
    trayDrink_->stopAllActions();
    trayDrink_->setScale(0);
    Flap_Open = false;
    flap_->runAction(Animate::create(flapFrames({4, 3, 2, 1}, kFlapCloseFrame)));
}

void Phase_5::Vibrate_machine() {
    machineLayer_->stopAllActions();
    auto shake =
        Sequence::create(MoveTo::create(kShakeStep, kShakeOffset), MoveTo::create(kShakeStep, {0, 0}));
    machineLayer_->runAction(Speed::create(Repeat::create(shake, 5), kShakeSpeed));
}

// ================================================================================================
// Vocals and hints
// ================================================================================================

void Phase_5::playVocal() {
    Frame.playVocal(vocals(), Frame.VocalIndex, background_, kCheerThrottle);
}

void Phase_5::sayName(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    const std::string file = DrinkName(Bottle_Column[slot] - 1);
    if (file.empty()) return;
    Frame.Play_Vocal(file);
}

void Phase_5::ItemName1() {
    sayName(0);
}

void Phase_5::ItemName2() {
    sayName(1);
}

void Phase_5::ItemName3() {
    sayName(2);
}

void Phase_5::SlideSound() {
    if (Slide_Sound_Id > 0) StopEffect(Slide_Sound_Id);
    Slide_Sound_Id = PlayEffect("can slide .mp3");
}

void Phase_5::entryTap(int k, MenuItem* item) {
    TapSound();
    item->runAction(Sequence::create(ScaleTo::create(kEntryBeat, kEntryBeatScale),
                                     ScaleTo::create(kEntryBeat, kEntryRestScale)));
    if (k >= kSlots || k >= Frame.Total_Item) return;
    if (!DepartmentFrame::Start_Timer(tag_, Frame.Values().ItemNameTime)) return;
    if (k == 0) ItemName1();
    if (k == 1) ItemName2();
    if (k == 2) ItemName3();
}

void Phase_5::ObjectZoomInOut() {
    if (trayDrink_->getScaleY() != 0 && trayDrink_->getNumberOfRunningActions() == 0) {
        trayDrink_->runAction(pulseTwice(kTrayHintScale, kTrayHintRest));
        return;
    }
    const int total = Frame.Total_Item;
    int entry = -1;
    if (total == 1)
        entry = 0;
    else if (total == 2)
        entry = (arc4random() & 1) ? 1 : 0;
    else if (total == 3)
        entry = int(arc4random() % 3);
    if (entry < 0 || Frame.Is_Entry_Got(entry)) return;
    Sprite* drink = drinks_[size_t(Bottle_Slot[entry])];
    // A drink on its way into the machine keeps its own animation (a pulse would show it squashed
    // inside the machine).
    if (drink->getNumberOfRunningActions() > 0) return;
    drink->runAction(pulseTwice(kDrinkHintScale, 1.0f));
}

void Phase_5::ObjectZoomInOutCall() {
    schedule([this](float) { ObjectZoomInOut(); }, kHintInterval, "ObjectZoomInOut");
}

// ================================================================================================
// Touches
// ================================================================================================

bool Phase_5::onTouchBegan(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    Frame.Touch_Begin_Point = Frame.Touch_Point;
    const Vec2 inMachine = machineLayer_->convertToNodeSpace(touch.location);

    for (int i = 0; i < kDrinks; ++i) {
        Sprite* drink = drinks_[size_t(i)];
        const bool hit = drink->getBoundingBox().containsPoint(inMachine) ||
                         buttons_[size_t(i)]->getBoundingBox().containsPoint(inMachine);
        if (!hit || drink->getNumberOfRunningActions() > 0) continue;
        unschedule("ObjectZoomInOut");
        TapSound();
        Chosen_Drink = i;
        Judged_Drink = i;
        unschedule("Vibrate_machine");
        unschedule("MachineDoorOpen");
        flap_->stopAllActions();
        MachineDoorClose();
        // A tray drink still flying to the panel (or to the wrong icon) keeps its picture; the new
        // drink's picture is put on when the flap opens.
        if (trayDrink_->getOpacity() == 255) setTrayPicture(i);
    }

    // After a wrong drink the tray drink is squashed flat (horizontal scale 1.1, vertical 0): it is
    // invisible and must not be picked up, so both scales are tested.
    if (trayDrink_->getBoundingBox().containsPoint(Frame.Touch_Point) && trayDrink_->getOpacity() == 255 &&
        trayDrink_->getScaleX() != 0 && trayDrink_->getScaleY() != 0) {
        unschedule("ObjectZoomInOut");
        trayDrink_->setLocalZOrder(kDraggedTrayZ);
        Is_Dragging = true;
        TapSound();
    }
    return true;
}

void Phase_5::onTouchMoved(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (!Is_Dragging) return;
    trayDrink_->setPosition(Frame.Touch_Point.x, Frame.Touch_Point.y + kDragLift);
    trayDrink_->setRotation(0);
}

void Phase_5::onTouchEnded(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);

    if (Chosen_Drink >= 0) {
        const int i = Chosen_Drink;
        Jump_Height = i > 3 ? kLowJump : kHighJump;
        scheduleOnce([this](float) { SlideSound(); }, kSlideSoundAt, "SlideSound");
        Sprite* drink = drinks_[size_t(i)];
        drink->stopAllActions();
        drink->setScale(1);
        drink->setLocalZOrder(kJumpingZ);
        drink->runAction(Sequence::create(
            JumpTo::create(kJump, kDropPoint, Jump_Height, 1), ZorderChange::create(kWindowZ),
            Spawn::create(MoveTo::create(kIntoSlot, kSlotPoint), ScaleTo::create(kSquash, 1.0f, 0.0f)),
            DelayTime::create(kOutOfWindow), Place::create(kDrinkPlaces[size_t(i)]),
            ScaleTo::create(0.15f, 1.2f), ScaleTo::create(0.1f, 0.8f), ScaleTo::create(0.1f, 1.0f),
            ZorderChange::create(kWindowZ)));
        // The shake starts when the drink has dropped out of sight; scheduled (not in the drink's
        // sequence) so that a new tap can cancel it.
        scheduleOnce([this](float) { Vibrate_machine(); }, kShakeAt, "Vibrate_machine");
        scheduleOnce([this](float) { MachineDoorOpen(); }, kFlapOpensAt, "MachineDoorOpen");
        Chosen_Drink = -1;
        scheduleOnce([this](float) { ObjectZoomInOutCall(); }, kHintRestart, "ObjectZoomInOutCall");
    }

    if (Is_Dragging) {
        flap_->stopAllActions();
        MachineDoorClose();
        Check_Complete();
        Is_Dragging = false;
        scheduleOnce([this](float) { ObjectZoomInOutCall(); }, kHintRestart, "ObjectZoomInOutCall");
    }
}

void Phase_5::TouchOn() {
    if (finishing_) return;
    Frame.TouchOn();
}

// ================================================================================================
// Judging
// ================================================================================================

void Phase_5::Check_Complete() {
    bool right = false;
    if (Judged_Drink >= 0 && Judged_Drink < kDrinks && drinks_[size_t(Judged_Drink)]->getTag() != 0) {
        // Only the used slots: a free slot holds 0, which is also drink 0.
        for (int k = 0; k < Frame.Total_Item; ++k)
            if (Bottle_Slot[k] == Judged_Drink) right = true;
    }
    if (right)
        Right_Sign_Check();
    else
        pickedWrong();
}

void Phase_5::pickedWrong() {
    Frame.TouchOffFor(kWrongTouchOff);
    scheduleOnce([this](float) { Common_Panel_Zoom(); }, kWrongPanelZoomDelay, "Common_Panel_Zoom");
    MachineDoorClose();

    trayDrink_->stopAllActions();
    trayDrink_->setRotation(0);
    trayDrink_->setOpacity(254);
    trayDrink_->runAction(Sequence::create(Spawn::create(ScaleTo::create(kWrongFlight, kWrongFlightScale),
                                                         MoveTo::create(kWrongFlight, kWrongPlace)),
                                           DelayTime::create(kWrongHold),
                                           ScaleTo::create(0, kWrongFlightScale, 0.0f),
                                           Place::create(kTrayHome), CallFuncN::create([](Node* n) {
                                               n->setRotation(kTrayRotation);
                                               n->setOpacity(255);
                                           }),
                                           ZorderChange::create(kTrayZ)));

    wrongIcon_->stopAllActions();
    wrongIcon_->setPosition(kWrongIconPlace);
    wrongIcon_->runAction(Sequence::create(
        DelayTime::create(kWrongIconAt),
        EaseBackOut::create(ScaleTo::create(kWrongIconGrow, kWrongIconScale)),
        SoundAction::create("wrong tap.mp3", kWrongSoundLength), pulseTwice(kWrongIconBeat, kWrongIconScale),
        DelayTime::create(kWrongIconHold), ScaleTo::create(0, 0.0f)));

    Frame.VocalIndex = int(arc4random() % kTryAgainVocalCount) + kFirstTryAgainVocal;
    scheduleOnce([this](float) { playVocal(); }, kTryAgainDelay, "playVocal");
    Is_Dragging = false;
}

void Phase_5::Right_Sign_Check() {
    for (int k = 0; k < Frame.Total_Item && k < int(Frame.RightSigns.size()); ++k) {
        Sprite* sign = Frame.RightSigns[size_t(k)].get();
        if (!sign || sign->getTag() != trayDrink_->getTag() || sign->getScaleX() != 0) continue;

        trayDrink_->setOpacity(254);
        drinks_[size_t(Bottle_Slot[k])]->setTag(0);
        if (k < int(Frame.Thumbnails.size()) && Frame.Thumbnails[size_t(k)])
            Frame.Thumbnails[size_t(k)]->runAction(
                Sequence::create(DelayTime::create(kThumbGreysAt), TintTo::create(0, 100, 100, 100)));
        if (Frame.Scroll_Counter > 5) Scroll_To_First();
        ++Got_Count;
        if (particles_) particles_->ResetParticle(false, sign->getPosition(), kGotBurstDelay);

        trayDrink_->stopAllActions();
        trayDrink_->setRotation(0);
        trayDrink_->runAction(Sequence::create(Spawn::create(MoveTo::create(kToEntry, PanelPager::slot(k)),
                                                             ScaleTo::create(kToEntry, kGotScale)),
                                               ScaleTo::create(0, 0.0f), Place::create(kTrayHome),
                                               ZorderChange::create(kTrayZ),
                                               CallFuncN::create([](Node* n) { n->setOpacity(255); })));

        sign->runAction(Sequence::create(DelayTime::create(kSignAt),
                                         EaseBackOut::create(ScaleTo::create(kSignGrow, kSignScale))));
        Is_Dragging = false;

        if (Got_Count == Frame.Total_Item) {
            Frame.Disable_KeyBack();
            unschedule("Enable_KeyBack");
            // Nothing is left to do here: touch stays off so that no drink starts falling (or is judged
            // wrong) while the department completes.
            finishing_ = true;
            unschedule("TouchOn");
            TouchOff();
            scheduleOnce([this](float) { LevelComplete(); }, kCompleteDelay, "LevelComplete");
        }
        Frame.VocalIndex = int(arc4random() % kOwnCheers) + kFirstOwnCheer;
        scheduleOnce([this](float) { playVocal(); }, kCheerDelay, "playVocal");
        return;
    }
    // No entry waits for this drink (its sign is already shown): it goes the way of a wrong one
    // rather than lying invisible where it was let go.
    pickedWrong();
}

// ================================================================================================
// Completion
// ================================================================================================

void Phase_5::LevelComplete() {
    finishing_ = true;
    // Panel menu, back key and touch off, the completion shower in 0.4 s, the row marked, Navigate in
    // 1.0 s (isBackToLevel 5).
    Frame.Complete(particles_, kScreenCentre, kShowerDelay, true);
}
