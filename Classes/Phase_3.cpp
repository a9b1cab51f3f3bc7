#include "Phase_3.h"

#include "CustomActions.h"
#include "DepartmentVocals.h"
#include "GameCodes.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "ShoppingList.h"
#include "Toolkit.h"

#include "cw/base/Log.h"

using namespace cw;

namespace {

// Places, scales and z orders of the layout.
constexpr Vec2 kRoofPlace{512.972778f, 717.335022f};
constexpr Vec2 kTagPlace{535.832825f, 703.392029f};
constexpr Vec2 kShelvesPlace{688, 240};
constexpr Vec2 kWrongIconPlace{177, 393}; // the icon's own place; a wrong pick flies to kWrongPlace
constexpr float kWrongIconScale = 0.5f;
constexpr float kHintScale = 1.1f;
constexpr float kEntryBeatScale = 0.78f; // a got entry's beat, from its rest scale
constexpr float kEntryRestScale = 0.75f;
constexpr float kSignScale = 0.75f;
constexpr int kSceneryZ = 0;
constexpr int kObjectZ = 2;
constexpr int kReleasedZ = 50;
constexpr int kDraggedZ = 60;
constexpr int kOverlayZ = 100; // the wrong icon and the particles
constexpr float kDragThreshold = 10;
constexpr float kDragLift = 50;

// Timings, in seconds.
constexpr float kEntryVocalDelay = 0.5f;
constexpr float kItemNameDelay = 3.17f; // the first wanted kind's name, after the entry vocal
constexpr float kPanelZoomDelay = 1.0f;
constexpr float kHintInterval = 3.5f;
constexpr float kHintBeat = 0.2f;
constexpr float kCheerThrottle = 1.5f; // one cheering or try-again vocal at most in this time
// A chosen object moves to its judge this fast, and the panel's reminder waits this long after a
// wrong one: dropped on the drop area, or tapped where it stands.
constexpr float kDroppedMove = 0.2f;
constexpr float kDroppedZoomDelay = 0.4f;
constexpr float kTappedMove = 0.5f;
constexpr float kTappedZoomDelay = 0.5f;
// An object let go away from the drop area goes home.
constexpr float kHomeUnshrink = 0.5f; // back to its own size
constexpr float kHomeMove = 0.2f;
constexpr float kHomeZAfter = 1.5f;
// A right pick: it flies into its entry, which dims and beats.
constexpr float kScrollOff = 4.0f;
constexpr float kFlight = 1.0f;
constexpr float kFlightShrink = 0.5f;
constexpr float kFlightScale = 0.8f;
constexpr float kGotAt = 1.0f; // the entry dims, the sign and the burst show, the object is gone
constexpr float kEntryBeat = 0.2f;
constexpr float kCompleteDelay = 1.2f;
// A wrong pick: it goes to kWrongPlace, shrinks away, comes back home with a bounce.
constexpr float kWrongShrink = 0.2f;
constexpr float kWrongHold = 0.4f;
constexpr float kWrongGone = 0.2f;
constexpr float kWrongAway = 0.5f;
constexpr float kIconSoundLength = 0.5f;
constexpr float kIconHold = 0.2f;
constexpr float kIconHide = 0.2f;

// The wanted variant of a product column; a value that was never drawn counts as variant 1, the
// variant the side panel's thumbnail shows then.
int wantedVariant(int column) {
    if (column < 1 || column > 6) return 0;
    const int v = Commodity_Item[column];
    if (v >= 1 && v <= 3) return v;
    cw::logf("Phase_3: product %d has no variant (%d); variant 1 is wanted", column, v);
    return 1;
}

} // namespace

const std::array<std::array<Vec2, Phase_3::kVariants>, Phase_3::kSlots> Phase_3::kPlaces = {{
    {{{270, 464}, {400, 464}, {533, 464}}},
    {{{702, 464}, {833, 464}, {966, 464}}},
    {{{270, 150}, {400, 150}, {533, 150}}},
    {{{702, 150}, {833, 150}, {966, 150}}},
}};

std::string Phase_3::ObjectPicture(int kind, int variant) {
    return formatText("P4_Panel%d_Object%d.png", kind - 1, variant - 1);
}

std::string Phase_3::KindName(int kind) {
    return ItemNameVocal(kProductDepartment, kind);
}

RefPtr<Scene> Phase_3::scene() {
    auto s = Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

RefPtr<Phase_3> Phase_3::create() {
    return createNode<Phase_3>();
}

// ================================================================================================
// Building
// ================================================================================================

bool Phase_3::init() {
    if (!Layer::init()) return false;
    setClassName("Phase_3");

    DepartmentFrameValues values;
    values.Department = kProductDepartment;
    values.ClassName = "Phase_3";
    values.OwnThumbWithVariant = true;
    values.ScrollStartScale = 0;
    values.RightSigns = DepartmentFrameValues::Signs::OnLayer;
    values.SignOffset = {15, -15};
    values.OwnTap = {true, 0.8f, 0.78f};
    values.OtherTap = {false, 0, 0};
    values.NamedEntries = 2;
    values.ItemName = [](int column) { return KindName(column); };
    values.ItemNameTime = 2.5f;
    values.PagingFeedback = true;
    Frame.Attach(this, values);
    Frame.Begin_Build();

    Picked_Count = 0;
    WhichPanel = 0;
    WhichPanel1 = 0;
    finishing_ = false;

    auto particles = ParticleSetup::create();
    if (particles) {
        addChild(particles, kOverlayZ);
        particles_ = particles;
    }
    P4_Prtcl = particles_;

    Background_Create();
    Left_Panel_Create();
    Create_Objects();
    Create_Scroll();
    Scroll_In();

    scheduleOnce([this](float) { EntryVocal(); }, kEntryVocalDelay, "EntryVocal");
    scheduleOnce([this](float) { Common_Panel_Zoom(); }, kPanelZoomDelay, "Common_Panel_Zoom");
    schedule([this](float) { ObjectZoom(); }, kHintInterval, "ObjectZoom");

    TouchOn();
    Frame.Create_Home_Button();
    return true;
}

void Phase_3::Background_Create() {
    background_ = AddSprite(this, "P4_commodityView_Bg.png", kScreenCentre, kSceneryZ);
    roof_ = AddSprite(this, "P4_commodityView_Roof.png", kRoofPlace, kSceneryZ);
    Frame.ItemNameTimer = roof_;
    tag_ = AddSprite(this, "P4_commodityView_Tag.png", kTagPlace, kSceneryZ);
    shelves_ = AddSprite(this, "P4_commodityView_Shelves.png", kShelvesPlace, kSceneryZ);
}

void Phase_3::Left_Panel_Create() {
    Frame.Read_Own_Entries();
    WhichPanel = 0;
    WhichPanel1 = 0;
    for (int c = 0; c <= 15; ++c) {
        if (Items_To_Get[kProductDepartment][c] == 0) continue;
        if (WhichPanel == 0)
            WhichPanel = c;
        else
            WhichPanel1 = c;
    }
    PanelSubItem[0] = wantedVariant(WhichPanel);
    PanelSubItem[1] = wantedVariant(WhichPanel1);
    // The panel's own entries are the two kinds the shelves offer.
    Frame.OwnColumns.clear();
    if (WhichPanel != 0) Frame.OwnColumns.push_back(WhichPanel);
    if (WhichPanel1 != 0) Frame.OwnColumns.push_back(WhichPanel1);
    Frame.Total_Item = int(Frame.OwnColumns.size());
}

// ================================================================================================
// The shelves and their objects
// ================================================================================================

void Phase_3::Change_Position() {
    Position_Shift = int(arc4random() % 3);
    for (int q = 0; q < kSlots; ++q) {
        const int slot = (q + Position_Shift) % kSlots;
        home_[slot] = kPlaces[q];
    }
}

void Phase_3::Generate_Random() {
    Total_Item = (WhichPanel != 0) + (WhichPanel1 != 0);
    Slot_Kind.fill(-1);
    Slot_Kind[0] = WhichPanel - 1;
    Slot_Kind[1] = WhichPanel1 - 1;
    for (int s = Total_Item; s < kSlots; ++s)
        Slot_Kind[s] = -1;
    int added = 0;
    while (added < kSlots - Total_Item) {
        const int c = int(arc4random() % 6);
        bool taken = false;
        for (int k : Slot_Kind)
            if (k == c) taken = true;
        if (taken) continue;
        for (int& k : Slot_Kind)
            if (k == -1) {
                k = c;
                break;
            }
        ++added;
    }
}

void Phase_3::Create_Objects() {
    Change_Position();
    Generate_Random();
    for (int s = 0; s < kSlots; ++s) {
        for (int v = 0; v < kVariants; ++v) {
            auto object = Sprite::create(ObjectPicture(Slot_Kind[s] + 1, v + 1));
            object->setAnchorPoint({0.5f, 0});
            object->setPosition(home_[s][v]);
            addChild(object, kObjectZ);
            objects_[s][v] = object;
        }
    }

    wrongIcon_ = AddSprite(this, "Phase3_Wrong-Object-Icon.png", kWrongIconPlace, kOverlayZ, 0);
    // The two right signs belong to the side panel (Create_Scroll), on this layer at z 35.
}

// ================================================================================================
// Vocals and hints
// ================================================================================================

void Phase_3::EntryVocal() {
    PlayEffect("HELP THEM TO FIND ALL THE PRODUCT THEY WANT.mp3");
    scheduleOnce([this](float) { ItemName(); }, kItemNameDelay, "ItemName");
}

void Phase_3::ItemName() {
    const std::string file = KindName(WhichPanel);
    if (!file.empty()) PlayEffect(file);
}

void Phase_3::ItemName1() {
    const std::string file = KindName(WhichPanel1);
    if (!file.empty()) PlayEffect(file);
}

void Phase_3::playVocal() {
    Frame.playVocal(CheerVocals(), Frame.VocalIndex, background_, kCheerThrottle);
}

void Phase_3::pulseObject(int slot, int variant) {
    Sprite* object = objects_[slot][variant];
    // An object being judged or flying to the panel keeps its own animation.
    if (!object || object->getNumberOfRunningActions() > 0 || object->getOpacity() != 255) return;
    auto beat = Sequence::create(ScaleTo::create(kHintBeat, kHintScale), ScaleTo::create(kHintBeat, 1.0f));
    object->runAction(Repeat::create(beat, 2));
}

void Phase_3::ObjectZoom() {
    if (Total_Item == 1) {
        if (!Frame.Is_Entry_Got(0)) pulseObject(0, PanelSubItem[0] - 1);
    } else if (Total_Item == 2) {
        const int entry = (arc4random() & 1) ? 1 : 0;
        if (!Frame.Is_Entry_Got(entry)) pulseObject(entry, PanelSubItem[entry] - 1);
    }
}

// ================================================================================================
// Touches
// ================================================================================================

bool Phase_3::onTouchBegan(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    Frame.Touch_Begin_Point = Frame.Touch_Point;
    // The last object under the finger in slot-then-variant order is the one taken; only it is
    // raised and gets the tap sound.
    touchedSlot_ = -1;
    touchedVariant_ = -1;
    for (int s = 0; s < kSlots; ++s)
        for (int v = 0; v < kVariants; ++v) {
            Sprite* object = objects_[s][v];
            if (object && object->getOpacity() == 255 &&
                object->getBoundingBox().containsPoint(Frame.Touch_Point)) {
                touchedSlot_ = s;
                touchedVariant_ = v;
            }
        }
    if (touchedSlot_ >= 0) {
        TapSound();
        dragging_ = true;
        moved_ = false;
        objects_[touchedSlot_][touchedVariant_]->setLocalZOrder(kDraggedZ);
    }
    return true;
}

void Phase_3::onTouchMoved(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (!dragging_ || touchedSlot_ < 0) return;
    if (!moved_ && Frame.Touch_Point.distance(Frame.Touch_Begin_Point) <= kDragThreshold) return;
    moved_ = true;
    Sprite* object = objects_[touchedSlot_][touchedVariant_];
    object->setPosition(Frame.Touch_Point.x, Frame.Touch_Point.y + kDragLift);
    object->setLocalZOrder(kDraggedZ);
}

void Phase_3::onTouchEnded(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (!dragging_ || touchedSlot_ < 0) return;
    Sprite* object = objects_[touchedSlot_][touchedVariant_];
    object->setLocalZOrder(kReleasedZ);
    if (object->getBoundingBox().intersectsRect(kDropArea)) {
        choose(kDroppedMove, kDroppedZoomDelay);
    } else if (moved_) {
        object->runAction(
            Sequence::create(Spawn::create(ScaleTo::create(kHomeUnshrink, 1.0f),
                                           MoveTo::create(kHomeMove, home_[touchedSlot_][touchedVariant_])),
                             DelayTime::create(kHomeZAfter), ZorderChange::create(kObjectZ)));
    } else {
        choose(kTappedMove, kTappedZoomDelay);
    }
    dragging_ = false;
    moved_ = false;
}

void Phase_3::TouchOn() {
    if (finishing_) return;
    Frame.TouchOn();
}

// ================================================================================================
// Judging
// ================================================================================================

bool Phase_3::isRight(int slot, int variant) const {
    if (slot != 0 && slot != 1) return false;
    if (slot >= Total_Item) return false;
    return variant + 1 == PanelSubItem[slot];
}

void Phase_3::choose(float moveDuration, float zoomDelay) {
    Move_Duration = moveDuration;
    Zoom_Delay = zoomDelay;
    Common_Action();
}

void Phase_3::Common_Action() {
    if (touchedSlot_ < 0 || touchedVariant_ < 0) return;
    if (isRight(touchedSlot_, touchedVariant_))
        pickedRight(touchedSlot_, touchedVariant_);
    else
        pickedWrong(touchedSlot_, touchedVariant_);
}

void Phase_3::pickedRight(int s, int v) {
    Sprite* object = objects_[s][v];
    Frame.Disable_Scroll_For(kScrollOff);
    object->setOpacity(254);

    // The entry button dims a second later; scheduled rather than run on the button, whose actions a
    // page change stops.
    scheduleOnce(
        [this, s](float) {
            if (s < int(Frame.Entries.size())) Frame.Entries[s]->setOpacity(150);
        },
        kGotAt, "Entry_Dim_" + std::to_string(s));

    Sprite* sign = s < int(Frame.RightSigns.size()) ? Frame.RightSigns[s].get() : nullptr;
    const Vec2 target = sign ? sign->getPosition() : Frame.Entry_Position(s);
    if (particles_) particles_->ResetParticle(false, target, kGotAt);
    if (sign)
        sign->runAction(Sequence::create(DelayTime::create(kGotAt),
                                         EaseBackOut::create(ScaleTo::create(Move_Duration, kSignScale))));

    object->runAction(Sequence::create(
        Spawn::create(MoveTo::create(kFlight, target), ScaleTo::create(kFlightShrink, kFlightScale)),
        CallFunc::create([this] { TouchOn(); })));
    object->runAction(Sequence::create(DelayTime::create(kGotAt), CallFuncN::create([](Node* n) {
                                           n->setScale(0);
                                           n->setOpacity(0);
                                       })));

    ++Picked_Count;

    if (Frame.UpButton && Frame.UpButton->getOpacity() == 150 && s < int(Frame.Entries.size())) {
        Frame.Entries[s]->runAction(Sequence::create(DelayTime::create(kGotAt),
                                                     ScaleTo::create(kEntryBeat, kEntryBeatScale),
                                                     ScaleTo::create(kEntryBeat, kEntryRestScale)));
    }

    Frame.VocalIndex = int(arc4random() % kCheerVocalCount) + kFirstCheerVocal;
    playVocal();

    if (Picked_Count >= Total_Item) {
        // Every wanted product is picked: touch stays off (the flights' TouchOn included) and the
        // back key cannot report the department as left early while completion is pending.
        finishing_ = true;
        unschedule("TouchOn");
        TouchOff();
        Frame.Disable_KeyBack();
        unschedule("Enable_KeyBack");
        scheduleOnce([this](float) { Level_Complete(); }, kCompleteDelay, "Level_Complete");
    }
    if (Frame.Scroll_Counter > 5) Scroll_To_First();
}

void Phase_3::pickedWrong(int s, int v) {
    Sprite* object = objects_[s][v];
    const float d = Move_Duration;
    object->setOpacity(254);
    object->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(d, 0.8f), MoveTo::create(d, kWrongPlace)),
        ScaleTo::create(kWrongShrink, 0.7f), DelayTime::create(kWrongHold), ScaleTo::create(kWrongGone, 0.0f),
        Place::create(home_[s][v]), DelayTime::create(kWrongAway), ScaleTo::create(0.15f, 1.2f),
        ScaleTo::create(0.1f, 0.8f), ScaleTo::create(0.1f, 1.0f),
        CallFuncN::create([](Node* n) { n->setOpacity(255); }), CallFunc::create([this] { TouchOn(); }),
        ZorderChange::create(kObjectZ)));

    wrongIcon_->stopAllActions();
    wrongIcon_->runAction(
        Sequence::create(DelayTime::create(d), EaseBackOut::create(ScaleTo::create(d, kWrongIconScale)),
                         SoundAction::create("wrong tap.mp3", kIconSoundLength), DelayTime::create(kIconHold),
                         CallFunc::create([this] { Check_Complete(); })));

    Frame.VocalIndex = int(arc4random() % kTryAgainVocalCount) + kFirstTryAgainVocal;
    playVocal();
    // The reminder pulses of the panel wait the zoom delay of this answer.
    scheduleOnce([this](float) { Common_Panel_Zoom(); }, Zoom_Delay, "Common_Panel_Zoom");
}

void Phase_3::Check_Complete() {
    PlayEffect("item zoom.mp3");
    wrongIcon_->runAction(ScaleTo::create(kIconHide, 0.0f));
}

// ================================================================================================
// Completion
// ================================================================================================

void Phase_3::Level_Complete() {
    finishing_ = true;
    wrongIcon_->stopAllActions();
    wrongIcon_->runAction(ScaleTo::create(kIconHide, 0.0f));
    // Back key, panel menu and touch off, the completion shower, the row marked, Navigate in 1.0 s.
    Frame.Complete(particles_, kScreenCentre, 0.0f, true);
}
