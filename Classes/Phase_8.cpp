#include "Phase_8.h"

#include "CustomActions.h"
#include "DepartmentVocals.h"
#include "GameCodes.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "ShoppingList.h"
#include "SkeletonHelpers.h"
#include "Toolkit.h"

#include <cstdio>

using namespace cw;

namespace {

// Timings, in seconds.
constexpr float kHintInterval = 3.5f; // the listed fitting piece pulses while it waits
constexpr float kPanelReminderDelay = 0.5f;
constexpr float kEntryVocalDelay = 0.5f;
constexpr float kIdleStart = 0.2f;     // the character's idle play begins after it is built
constexpr float kIdleInterval = 2.5f;  // idle play is topped up this often
constexpr float kPulseStep = 0.2f;     // each way of the hint's pulse
constexpr float kToBodyTime = 0.2f;    // a piece goes onto the character
constexpr float kHomeTime = 0.2f;      // a piece goes back to its hanger
constexpr float kVocalDelay = 1.5f;    // the vocal after a piece is put on
constexpr float kVocalThrottle = 3.0f; // a vocal asked for sooner after the last is dropped
constexpr float kSignGrowTime = 0.2f;
constexpr float kShowerDelay = 1.0f; // the completion shower after Level_Complete

// Places, in design units, and z-orders.
constexpr Vec2 kCarpetPlace{340, 86};
constexpr Vec2 kTablePlace{787, 175};
constexpr Vec2 kPipePlace{753, 579};
constexpr Vec2 kHangerPlaces[4] = {{587, 559}, {690, 559}, {847, 559}, {923, 559}};
constexpr int kSmallHanger = 1; // this hanger is drawn at kSmallHangerScale
constexpr float kSmallHangerScale = 0.85f;
constexpr Vec2 kPandaPlace{326, 70};
constexpr float kPandaScale = 0.7f;  // times the uniform scale
constexpr Vec2 kShadowPlace{3, 22};  // in the character's space, behind it
constexpr float kCarryLift = 50;     // a dragged piece sits this far above the finger
constexpr Vec2 kSignOffset{25, -25}; // the right sign from its panel slot
constexpr int kRoomZ = 1, kHangerZ = 2, kPieceZ = 3, kPandaZ = 11, kCarriedZ = 50, kItemNameTimerZ = 55,
              kParticleZ = 100;

// Vocal rows drawn from: too big 1..2, too small 3..4, the right piece's cheers 5..11.
constexpr int kFirstTooBigVocal = 1, kFirstTooSmallVocal = 3, kFirstCheer = 5, kCheers = 7;

constexpr int kListedTag = 1000;
constexpr int kFittingTagBase = 900; // fitting piece k not listed: 900 + k
constexpr uint8_t kFree = 255;
constexpr uint8_t kTouched = 254;
// The character's reactions and idle play run on this track.
constexpr int kTrack = 1;

struct Reaction {
    const char* animation;
    const char* voice;
};
// By kind: the happy try-on of a fitting piece and the lost oversized one.
constexpr Reaction kFits[3] = {{"Look_pent_Happy", "Panda_Look_pent_Happy.mp3"},
                               {"Look_Shoes_Happy", "Panda_Look_Shoes_Happy.mp3"},
                               {"Look_T_Shirt_Happy", "Panda_Look_T_Shirt_Happy.mp3"}};
constexpr Reaction kLoses[3] = {{"Lose_Pent", "Panda_Lose_Pent.mp3"},
                                {"Lose_Shoes", "Panda_Lose_Shoes.mp3"},
                                {"Lose_T_Shirt", "Panda_Lose_T_Shirt.mp3"}};

bool validKind(int kind) {
    return kind >= 0 && kind < Phase_8::kKinds;
}

// Tag of a piece's try-on (to the character, the reaction, home again) and of its way home: while one
// runs the piece is not at rest. The hint's pulse is not tagged.
constexpr int kTryOnAction = 8001;

RefPtr<Action> tryOnAction(RefPtr<Action> action) {
    action->setTag(kTryOnAction);
    return action;
}

bool atRest(const Sprite* piece) {
    return piece->isVisible() && piece->getOpacity() > 0 && !piece->getActionByTag(kTryOnAction);
}

RefPtr<FiniteTimeAction> opacityTo(Node* node, uint8_t opacity) {
    return CallFunc::create([node, opacity] { node->setOpacity(opacity); });
}

} // namespace

const std::array<Vec2, Phase_8::kKinds> Phase_8::kSmallHome = {{{694, 413}, {690, 195}, {923, 382}}};
const std::array<Vec2, Phase_8::kKinds> Phase_8::kBigHome = {{{593, 360}, {870, 192}, {848, 368}}};
const std::array<Vec2, Phase_8::kKinds> Phase_8::kBodyTarget = {{{333, 115}, {325, 12}, {333, 200}}};
// The shared cheers at rows 5..11 under four rows of its own; no try-again rows.
const std::vector<std::string> Phase_8::kVocals = [] {
    std::vector<std::string> table = CheerVocalsOpeningWith(
        {"OH THAT'S TOO BIG .mp3", "NO TRY ANOTHER 1.mp3", "OH THAT'S TOO SMALL .mp3", "TOO SMALL.mp3"});
    table.resize(kCheerVocalCount);
    return table;
}();

std::string Phase_8::SmallPicture(int kind) {
    return formatText("P8_BoyGirl%d_Small%d.png", 1, kind + 1);
}
std::string Phase_8::BigPicture(int kind) {
    return formatText("P8_BoyGirl%d_Big%d.png", 1, kind + 1);
}

RefPtr<Scene> Phase_8::scene() {
    auto s = Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

RefPtr<Phase_8> Phase_8::create() {
    return createNode<Phase_8>();
}

// ================================================================================================
// Building
// ================================================================================================

bool Phase_8::init() {
    if (!cw::Layer::init()) return false;
    setClassName("Phase_8");

    const Size design = Director::instance()->getDesignSize();
    axisX_ = design.width > 0 ? design.width / 1024.0f : 1.0f;
    axisY_ = design.height > 0 ? design.height / 768.0f : 1.0f;
    uniform_ = (axisX_ + axisY_) / 2;

    DepartmentFrameValues values;
    values.Department = kClothesDepartment;
    values.ClassName = "Phase_8";
    values.ScrollZ = 5;
    values.ScrollStartScale = 0;
    values.RightSigns = DepartmentFrameValues::Signs::OnLayer;
    values.SignOffset = kSignOffset;
    values.SignTagBase = kListedTag;
    values.OwnTap = {true, 0.85f, 0.75f};
    values.OtherTap = {false, 0, 0};
    values.NamedEntries = 1;
    values.ItemName = [](int column) { return ItemNameVocal(kClothesDepartment, column); };
    values.ItemNameTime = 2.5f;
    // Up and down sound differently here; Scroll_Action gives their feedback.
    values.PagingFeedback = false;
    values.TapFile = "tap.mp3";
    values.ZoomDelay = 0.1f;
    Frame.Attach(this, values);
    Frame.Scroll_Callback = [this](MenuItem* item) { Scroll_Action(item); };

    // 1. Effects stopped, Enable_KeyBack in 3.0 s, analytics; nothing selected.
    Frame.Begin_Build();
    Selected_Small = -1;
    Selected_Big = -1;

    // 2. Two celebration layers: the burst on the right sign and the completion shower.
    for (int i = 0; i < 2; ++i) {
        P8_Prtcl[i] = nullptr;
        if (auto p = ParticleSetup::create()) {
            addChild(p, kParticleZ);
            P8_Prtcl[i] = p;
        }
    }

    // 3. Room, listed kind, clothes, side panel, character.
    Background_Create();
    Left_Panel_Create();
    ClothCreate();
    Create_Scroll();
    Scroll_In();
    Create_Json();

    // 4. First reminder, the hint on the listed piece, the entry vocal.
    scheduleOnce([this](float) { Common_Panel_Zoom(); }, kPanelReminderDelay, "Common_Panel_Zoom");
    schedule([this](float) { ObjectZoomInOut(); }, kHintInterval, "ObjectZoomInOut");
    scheduleOnce([this](float) { EntryVocal(); }, kEntryVocalDelay, "EntryVocal");

    // 5. Touch on, home button.
    TouchOn();
    Frame.Create_Home_Button();
    return true;
}

void Phase_8::Background_Create() {
    const Size design = Director::instance()->getDesignSize();
    auto bg = Sprite::create("P8_Ipad.png");
    bg->setPosition(design.width / 2, design.height / 2);
    bg->setScale(axisX_, axisY_);
    addChild(bg, kRoomZ);
    Background = bg;

    AddSprite(this, "P8_Carpet.png", kCarpetPlace, kRoomZ);
    AddSprite(this, "P8_Table.png", kTablePlace, kRoomZ);
    AddSprite(this, formatText("P8_Pipe%d.png", 1), kPipePlace, kRoomZ);

    auto timer = Sprite::create("Phase3_Wrong-Object-Icon.png");
    timer->setScale(0);
    addChild(timer, kItemNameTimerZ);
    Item_Name_Timer = timer;
    Frame.ItemNameTimer = timer;
}

void Phase_8::Left_Panel_Create() {
    Total_Item = 0;
    WhichPanel1 = 0;
    for (int c = 0; c <= 15; ++c) {
        if (Items_To_Get[kClothesDepartment][c] == 0) continue;
        WhichPanel1 = c;
        Total_Item = 1;
        break;
    }
    WhichPanel1 -= 1;
    // Only columns 1..3 name clothes; anything else cannot be tried on.
    if (Total_Item == 1 && !validKind(WhichPanel1)) {
        logf("Phase_8: row 8 lists column %d, which is no piece of clothing", WhichPanel1 + 1);
        Total_Item = 0;
        WhichPanel1 = -1;
    }
    Frame.Total_Item = Total_Item;
    Frame.OwnColumns.clear();
    if (Total_Item == 1) Frame.OwnColumns.push_back(WhichPanel1 + 1);
}

void Phase_8::ClothCreate() {
    for (int h = 0; h < 4; ++h) {
        auto hanger = Sprite::create("P8_Hanger.png");
        hanger->setPosition(kHangerPlaces[h]);
        const float s = h == kSmallHanger ? kSmallHangerScale : 1.0f;
        hanger->setScale(s * axisX_, s * axisY_);
        addChild(hanger, kHangerZ);
        Hangers[h] = hanger;
    }
    for (int k = 0; k < kKinds; ++k) {
        auto small = Sprite::create(SmallPicture(k));
        small->setAnchorPoint({0.5f, 0});
        small->setPosition(kSmallHome[k]);
        small->setScale(axisX_, axisY_);
        small->setTag((Total_Item == 1 && k == WhichPanel1) ? kListedTag : kFittingTagBase + k);
        addChild(small, kPieceZ);
        Small[k] = small;

        auto big = Sprite::create(BigPicture(k));
        big->setAnchorPoint({0.5f, 0});
        big->setPosition(kBigHome[k]);
        big->setScale(axisX_, axisY_);
        big->setTag(0);
        addChild(big, kPieceZ);
        Big[k] = big;
    }
}

void Phase_8::Create_Json() {
    auto panda = CreateSkeleton("Panda_Front.json", "Panda_Front.atlas", 1.0f);
    panda->setToSetupPose();
    panda->setPosition(kPandaPlace);
    panda->setScale(kPandaScale * uniform_);
    panda->setAnimation(kTrack, "Idle", true);
    addChild(panda, kPandaZ);
    Panda = panda;
    AddSprite(panda, "P8_Shadow.png", kShadowPlace, -1);

    scheduleOnce([this](float) { Idle_Animation_Call(); }, kIdleStart, "Idle_Animation_Call");
}

// ================================================================================================
// The side panel
// ================================================================================================

void Phase_8::Scroll_Action(MenuItem* item) {
    if (!item) return;
    if (item->getTag() == kPanelUpTag && Frame.UpButton && Frame.UpButton->getOpacity() == 255) {
        PutSound();
        DepartmentFrame::Pulse(Frame.UpButton, 1.1f * uniform_, uniform_);
    } else if (item->getTag() == kPanelDownTag && Frame.DownButton && Frame.DownButton->getOpacity() == 255) {
        TapSound();
        DepartmentFrame::Pulse(Frame.DownButton, 1.1f * uniform_, uniform_);
    }
    Frame.Scroll_Action(item);
}

// ================================================================================================
// Touches
// ================================================================================================

bool Phase_8::onTouchBegan(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    Frame.Touch_Begin_Point = Frame.Touch_Point;
    const Vec2 p = Frame.Touch_Point;
    // A new touch starts from no selection: a selection left over from an earlier touch (a try-on cut
    // short by another piece) would otherwise be tried on by a tap on empty space.
    Selected_Small = -1;
    Selected_Big = -1;
    Is_Moved = false;
    // No early exit: a fitting and an oversized piece of different kinds may both be taken up; the
    // fitting one wins on release. Only a piece at rest is taken: not one hidden on the character during
    // its reaction, nor one on its way there or home.
    for (int k = 0; k < kKinds; ++k) {
        Sprite* piece = nullptr;
        if (atRest(Small[k]) && Small[k]->getBoundingBox().containsPoint(p)) {
            piece = Small[k];
            Selected_Small = k;
        } else if (atRest(Big[k]) && Big[k]->getBoundingBox().containsPoint(p)) {
            piece = Big[k];
            Selected_Big = k;
        }
        if (!piece) continue;
        TapSound();
        piece->setOpacity(kTouched);
        piece->setLocalZOrder(kCarriedZ);
    }
    return true;
}

void Phase_8::onTouchMoved(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    Sprite* piece = nullptr;
    if (validKind(Selected_Small) && Small[Selected_Small]->getNumberOfRunningActions() == 0)
        piece = Small[Selected_Small];
    else if (validKind(Selected_Big) && Big[Selected_Big]->getNumberOfRunningActions() == 0)
        piece = Big[Selected_Big];
    if (!piece) return;
    piece->setLocalZOrder(kCarriedZ);
    piece->setPosition(Frame.Touch_Point.x, Frame.Touch_Point.y + kCarryLift);
    Is_Moved = true;
}

void Phase_8::onTouchEnded(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (validKind(Selected_Small)) {
        putOn(Small[Selected_Small], true);
    } else if (validKind(Selected_Big)) {
        putOn(Big[Selected_Big], false);
    }
}

void Phase_8::putOn(Sprite* piece, bool fitting) {
    const Rect body = fitting ? kSmallBody : kBigBody;
    const int kind = fitting ? Selected_Small : Selected_Big;
    auto tryOn = [this, fitting] {
        if (fitting)
            Check_Complete();
        else
            Big_ClothAction();
    };

    if (Is_Moved && piece->getBoundingBox().intersectsRect(body)) {
        Drop_Position = piece->getPosition();
        ClothSetpos();
        piece->setPosition(Drop_Position);
        piece->setLocalZOrder(kCarriedZ);
        Is_Moved = false;
        tryOn();
        return;
    }
    if (!Is_Moved) {
        if (piece->getNumberOfRunningActions() > 0) {
            // Busy (pulsing, going home, being tried on): the tap is dropped, and so is the selection,
            // or the next tap on another piece would try this one on instead.
            if (fitting)
                Selected_Small = -1;
            else
                Selected_Big = -1;
            return;
        }
        ClothSetpos();
        piece->setLocalZOrder(kCarriedZ);
        tryOn();
        Is_Moved = false;
        return;
    }
    // Let go away from the character: home again.
    piece->setLocalZOrder(kCarriedZ);
    if (fitting) {
        piece->runAction(tryOnAction(
            Sequence::create(MoveTo::create(kHomeTime, kSmallHome[kind]), ZorderChange::create(kPieceZ))));
        Selected_Small = -1;
    } else {
        piece->runAction(tryOnAction(Sequence::create(MoveTo::create(kHomeTime, kBigHome[kind]),
                                                      CallFunc::create([this] { ClothSetpos(); }))));
        Selected_Big = -1;
    }
    Is_Moved = false;
}

// ================================================================================================
// Trying on
// ================================================================================================

void Phase_8::ClothSetpos() {
    for (int k = 0; k < kKinds; ++k) {
        Small[k]->stopAllActions();
        Small[k]->setOpacity(kFree);
        Small[k]->setPosition(kSmallHome[k]);
        Small[k]->setLocalZOrder(kPieceZ);
        Big[k]->stopAllActions();
        Big[k]->setOpacity(kFree);
        Big[k]->setPosition(kBigHome[k]);
        Big[k]->setLocalZOrder(kPieceZ);
    }
}

void Phase_8::ClothRunAction() {
    const int kind = validKind(Selected_Small) ? Selected_Small : Selected_Big;
    if (validKind(kind)) Body_Target = kBodyTarget[kind];
}

void Phase_8::Small_GetAnimationDuration(int kind) {
    Animation_Duration = validKind(kind) ? GetAnimationDuration(Panda, kFits[kind].animation) : 0;
}

void Phase_8::Lose_GetAnimationDuration(int kind) {
    Animation_Duration = validKind(kind) ? GetAnimationDuration(Panda, kLoses[kind].animation) : 0;
}

void Phase_8::Check_Complete() {
    const int kind = Selected_Small;
    if (!validKind(kind)) return;
    Sprite* piece = Small[kind];

    if (piece->getTag() == kListedTag && Total_Item == 1) {
        Frame.VocalIndex = int(arc4random() % kCheers) + kFirstCheer;
        scheduleOnce([this](float) { playVocal(); }, kVocalDelay, "playVocal");
        if (Frame.Scroll_Counter > 5) Scroll_To_First();
        // Found: the visit ends as completed, so a pending Enable_KeyBack must not let the back key
        // report it as left early while the reaction plays.
        Disable_KeyBack();
        unschedule("Enable_KeyBack");
        TouchOff();
        ClothRunAction();
        Small_GetAnimationDuration(kind);
        piece->stopAllActions();
        piece->runAction(tryOnAction(Sequence::create(
            MoveTo::create(kToBodyTime, Body_Target), opacityTo(piece, 0),
            CallFunc::create([this, kind] { Small_Cloth_Animation(kind); }),
            DelayTime::create(Animation_Duration), CallFunc::create([this] { Level_Complete(); }))));
        return;
    }

    Frame.VocalIndex = int(arc4random() & 1) + kFirstTooSmallVocal;
    scheduleOnce([this](float) { playVocal(); }, kVocalDelay, "playVocal");
    ClothRunAction();
    Small_GetAnimationDuration(kind);
    piece->runAction(tryOnAction(
        Sequence::create(MoveTo::create(kToBodyTime, Body_Target), opacityTo(piece, 0),
                         CallFunc::create([this, kind] { Small_Cloth_Animation(kind); }),
                         DelayTime::create(Animation_Duration),
                         CallFunc::create([this] { SmallClothValueReset(); }), opacityTo(piece, kFree),
                         MoveTo::create(kHomeTime, kSmallHome[kind]), ZorderChange::create(kPieceZ))));
}

void Phase_8::Big_ClothAction() {
    const int kind = Selected_Big;
    if (!validKind(kind)) return;
    Sprite* piece = Big[kind];

    Frame.VocalIndex = int(arc4random() & 1) + kFirstTooBigVocal;
    scheduleOnce([this](float) { playVocal(); }, kVocalDelay, "playVocal");
    ClothRunAction();
    piece->stopAllActions();
    Lose_GetAnimationDuration(kind);
    piece->runAction(tryOnAction(Sequence::create(
        MoveTo::create(kToBodyTime, Body_Target), opacityTo(piece, 0),
        CallFunc::create([this, kind] { Big_Cloth_Animation(kind); }), DelayTime::create(Animation_Duration),
        CallFunc::create([this] { Idle_Animation_Call(); }),
        CallFunc::create([this] { BigClothValueReset(); }), opacityTo(piece, kFree),
        MoveTo::create(kHomeTime, kBigHome[kind]), ZorderChange::create(kPieceZ))));
}

void Phase_8::Small_Cloth_Animation(int kind) {
    if (!validKind(kind)) return;
    unschedule("Idle_Animation");
    Panda->setAnimation(kTrack, kFits[kind].animation, false);
    Frame.Play_Vocal(kFits[kind].voice);
    if (kind != WhichPanel1)
        scheduleOnce([this](float) { Idle_Animation_Call(); },
                     GetAnimationDuration(Panda, kFits[kind].animation), "Idle_Animation_Call");
    Selected_Small = -1;
}

void Phase_8::Big_Cloth_Animation(int kind) {
    if (!validKind(kind)) return;
    unschedule("Idle_Animation");
    Panda->setAnimation(kTrack, kLoses[kind].animation, false);
    Animation_Duration = GetAnimationDuration(Panda, kLoses[kind].animation);
    PlayEffect(kLoses[kind].voice);
    Panda->addAnimation(kTrack, "Idle", false);
    Panda->addAnimation(kTrack, "Idle_EB", false);
}

void Phase_8::SmallClothValueReset() {
    if (!Is_Moved) Selected_Small = -1;
}

void Phase_8::BigClothValueReset() {
    if (!Is_Moved) Selected_Big = -1;
}

// ================================================================================================
// The character and the hint
// ================================================================================================

void Phase_8::Idle_Animation_Call() {
    Panda->addAnimation(kTrack, "Right", false);
    schedule([this](float) { Idle_Animation(); }, kIdleInterval, "Idle_Animation");
}

void Phase_8::Idle_Animation() {
    // Three animations (about 4 s) every 2.5 s would grow the queue for as long as the child waits:
    // queue the next three only once the queue has run dry.
    if (Panda->hasQueued(kTrack)) return;
    static const char* const kPlays[4][3] = {{"Right", "Idle_EB", "Idle"},
                                             {"Left", "Idle", "Idle_EB"},
                                             {"Idle_EB", "Idle", "Left"},
                                             {"Up", "Idle", "Idle_EB"}};
    const auto& play = kPlays[arc4random() & 3];
    for (const char* name : play)
        Panda->addAnimation(kTrack, name, false);
}

void Phase_8::ObjectZoomInOut() {
    if (Total_Item != 1 || !validKind(WhichPanel1)) return;
    Sprite* piece = Small[WhichPanel1];
    if (piece->getOpacity() != kFree || piece->getNumberOfRunningActions() > 0) return;
    auto beat = Sequence::create(ScaleTo::create(kPulseStep, 1.1f * axisX_, 1.1f * axisY_),
                                 ScaleTo::create(kPulseStep, axisX_, axisY_));
    piece->runAction(Repeat::create(beat, 2));
}

// ================================================================================================
// Vocals
// ================================================================================================

void Phase_8::playVocal() {
    // The background is the throttle: a vocal asked for while it runs is dropped.
    Frame.playVocal(kVocals, Frame.VocalIndex, Background, kVocalThrottle);
}

void Phase_8::EntryVocal() {
    Frame.VocalId = PlayEffect("CHOOSE THE RIGHT 1.mp3");
}

void Phase_8::TapSound() {
    PlayEffect("object tap.mp3");
}

void Phase_8::PutSound() {
    PlayEffect("tap.mp3");
}

// ================================================================================================
// Completion
// ================================================================================================

void Phase_8::Level_Complete() {
    Disable_Scroll();
    Vec2 signPoint = kPanelSlots[0] + kSignOffset;
    if (!Frame.RightSigns.empty() && Frame.RightSigns[0]) signPoint = Frame.RightSigns[0]->getPosition();
    Frame.Show_Right_Sign(0, 0, kSignGrowTime);
    if (P8_Prtcl[0]) P8_Prtcl[0]->ResetParticle(false, signPoint, 0);
    // Back key, panel and touch off, the shower, row 8 marked got, Navigate after 1.0 s.
    Frame.Complete(P8_Prtcl[1], kScreenCentre, kShowerDelay, true);
}
