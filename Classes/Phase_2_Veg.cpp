#include "Phase_2_Veg.h"

#include "CustomActions.h"
#include "GameCodes.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "Toolkit.h"

#include "cw/actions/EaseActions.h"
#include "cw/actions/InstantActions.h"
#include "cw/actions/IntervalActions.h"
#include "cw/base/Log.h"
#include "cw/base/Random.h"
#include "cw/director/Director.h"

#include <string>

using namespace cw;

namespace {

// Timings, in seconds.
constexpr float kHintInterval = 4.0f;    // the hint repeats while the child picks nothing
constexpr float kEntryVocalDelay = 0.5f; // the entry vocal after the stand is built
constexpr float kEntryVocalBusy = 6.0f;
constexpr float kPanelHighlightDelay = 1.0f;
constexpr float kAppreciationDelay = 0.4f; // the praise or the "not that one" after a drop
constexpr float kVocalBusy = 1.5f;         // a kind's name from the panel, the rotten vocal
// Changing pick baskets: the one up goes down while the next waits, then rises.
constexpr float kPickBasketDown = 0.2f;
constexpr float kPickBasketWait = 0.1f;
constexpr float kPickBasketUp = 0.2f;
// A dropped piece jumps into the pick basket (or the dustbin), which beats when it lands.
constexpr float kDropJump = 0.3f;
constexpr float kLandBeatUp = 0.1f;
constexpr float kLandBeatDown = 0.2f;
constexpr float kBinsRise = 0.5f; // the dustbins, at the first rotten piece
constexpr float kRegrow = 0.3f;
// Judging a fresh piece: touch is off and the piece shows in the pick basket.
constexpr float kJudgeTouchOff = 0.4f;
constexpr float kPieceShowsAt = 0.4f;
constexpr float kThumbTint = 0.1f;
// A listed kind complete: its pick basket dips and comes back empty.
constexpr float kCompleteTouchOff = 1.1f;
constexpr float kDipAt = 0.5f;
constexpr float kDip = 0.3f;
constexpr float kDipPause = 0.1f;
constexpr float kCompletePiecesHideAt = 0.8f;
// A basket full of unlisted pieces: it shakes them out.
constexpr float kShakeOutTouchOff = 1.5f;
constexpr float kShakeStep = 0.1f;
constexpr float kShakeAngle = 10;
constexpr float kShakenPiecesHideAt = 1.3f;
constexpr float kWrongIconAt = 0.5f;
constexpr float kWrongBlink = 0.1f;
constexpr float kShowerDelay = 1.0f; // the completion shower, once every entry is filled

// Places, scales and z orders of the layout.
constexpr Vec2 kPanelPlace{118, 348};
constexpr Vec2 kWrongIconPlace{475, 45};
constexpr Vec2 kDragLift{0, 80};    // a held piece, from the finger
constexpr Vec2 kPickDrop{375, 106}; // where a fresh piece lands in the pick basket
constexpr Vec2 kBinDrop{805, 71};   // and a rotten one in the dustbin
constexpr float kDropHeight = 200;
constexpr float kTickScale = 0.5f;
constexpr float kPanelPulseScale = 1.1f;
constexpr float kLandBeatScale = 1.15f;
constexpr float kHintStretch = 1.2f; // a hinted piece grows this tall twice
constexpr int kBackgroundZ = 0;
constexpr int kBasketBackZ = 2;
constexpr int kPieceZ = 3; // inside the display basket's back part
constexpr int kBasketFrontZ = 4;
constexpr int kPanelZ = 5;
constexpr int kEntryButtonZ = 6;
constexpr int kPickBackZ = 5;
constexpr int kDroppedZ = 6; // a piece on its way into the pick basket, between its two parts
constexpr int kPickFrontZ = 7;
constexpr int kBinZ = 5;
constexpr int kBinFrontZ = 7; // the middle dustbin part, in front of the dropped piece
constexpr int kWrongIconZ = 10;
constexpr int kHeldZ = 20;
constexpr int kParticlesZ = 100;

// Per kind (1..15): pieces in its display basket, the spoken name, the piece points inside the basket
// picture (piece 0 first) and which pieces are mirrored.
struct Kind {
    int pieces;
    const char* name;
    std::array<Vec2, 4> points;
    std::array<bool, 4> mirrored;
};

// Kind 4 is broccoli: it is named with the broccoli vocal (the aubergine vocal belongs to kind 3).
const std::array<Kind, 16> kKinds = {{
    {0, "", {}, {}},
    {4, "APPLES.mp3", {{{82, 104}, {53, 73}, {146, 89}, {107, 69}}}, {}},
    {4, "BANANAS.mp3", {{{87, 106}, {67, 84}, {108, 100}, {131, 87}}}, {{true, true, false, false}}},
    {3, "BRINGLE .mp3", {{{104, 100}, {57, 79}, {128, 73}}}, {}},
    {3, "BROCCOLI .mp3", {{{95, 109}, {61, 73}, {133, 70}}}, {}},
    {4, "CARROTS.mp3", {{{48, 79}, {82, 102}, {121, 96}, {153, 68}}}, {{false, false, true, true}}},
    {4, "CORN S.mp3", {{{35, 91}, {75, 82}, {109, 74}, {146, 68}}}, {}},
    {2, "GRAPES.mp3", {{{29, 110}, {101, 99}}}, {}},
    {4, "MUSHROOMS.mp3", {{{49, 92}, {79, 66}, {128, 92}, {141, 66}}}, {}},
    {4, "ORANGES.mp3", {{{78, 99}, {59, 77}, {139, 89}, {107, 61}}}, {}},
    {4, "PEACHES.mp3", {{{78, 99}, {59, 77}, {139, 89}, {107, 61}}}, {}},
    {4, "GUAVAS.mp3", {{{78, 99}, {59, 77}, {139, 89}, {107, 61}}}, {}},
    {4, "POTATOS.mp3", {{{70, 93}, {70, 60}, {137, 89}, {116, 57}}}, {}},
    {4, "STRAWBERRYS.mp3", {{{70, 95}, {42, 76}, {132, 93}, {101, 74}}}, {}},
    {4, "TOMATOES .mp3", {{{79, 94}, {55, 68}, {136, 88}, {110, 57}}}, {}},
    {2, "WATERMELONS.mp3", {{{82, 106}, {113, 83}}}, {}},
}};

bool validKind(int k) {
    return k >= 1 && k <= 15;
}

std::string freshPicture(int kind) {
    return formatText("Ph2_Fruits_%d_1.png", kind);
}
std::string rottenPicture(int kind) {
    return formatText("Ph2_Fruits_%d_2.png", kind);
}

const std::array<Vec2, 3> kEntryButtonPoints = {{{104, 477}, {104, 358}, {104, 239}}};
const std::array<Vec2, 3> kThumbPoints3 = {{{86, 63}, {35, 35}, {137, 36}}};
const std::array<Vec2, 2> kThumbPoints2 = {{{47, 51}, {128, 51}}};
const std::array<Vec2, 3> kPickPiecePoints = {{{105, 79}, {180, 74}, {146, 57}}};

// A pulse of a node's scale up to `to` and back to 1, `times` times (0.1 s each way).
RefPtr<ActionInterval> pulse(float to, unsigned times) {
    return Repeat::create(Sequence::create(ScaleTo::create(0.1f, to), ScaleTo::create(0.1f, 1.0f)), times);
}

} // namespace

const std::array<Vec2, Phase_2_Veg::kBaskets> Phase_2_Veg::kPlaces = {
    {{440, 467}, {681, 467}, {916, 467}, {437, 281}, {681, 281}, {917, 281}}};

RefPtr<Scene> Phase_2_Veg::scene() {
    auto s = Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

RefPtr<Phase_2_Veg> Phase_2_Veg::create() {
    return createNode<Phase_2_Veg>();
}

int Phase_2_Veg::piecesInBasket(int basket) const {
    int k = Random_Fruits[basket];
    return validKind(k) ? kKinds[k].pieces : 0;
}

// ================================================================================================
// Building
// ================================================================================================

bool Phase_2_Veg::init() {
    if (!Layer::init()) return false;
    setClassName("Phase_2_Veg");

    DepartmentFrameValues values;
    values.Department = kFruitDepartment;
    values.ClassName = "Phase_2_Veg";
    values.RightSigns = DepartmentFrameValues::Signs::None;
    Frame.Attach(this, values);
    Frame.Begin_Build();

    Total_Item = 0;
    entryValues_.fill(-1);
    pieceCounts_.fill(0);
    Random_Fruits.fill(-1);

    background_ = AddSprite(this, "Ph2_BG-Ipad.png", kScreenCentre, kBackgroundZ);

    Create_Left_Panel();
    Create_Top_Bucket();
    Create_Fruits();
    Create_Bottom_Objects();

    auto particles = ParticleSetup::create();
    if (particles) {
        addChild(particles, kParticlesZ);
        particles_ = particles;
    }

    Frame.VocalBusy = true;
    scheduleOnce([this](float) { EntryVocal(); }, kEntryVocalDelay, "EntryVocal");
    schedule([this](float) { show_Indication(); }, kHintInterval, "show_Indication");

    TouchOn();
    Frame.Create_Home_Button();
    return true;
}

void Phase_2_Veg::Create_Left_Panel() {
    for (int c = 1; c <= 15; ++c) {
        int cell = Items_To_Get[kFruitDepartment][c];
        if (cell == 0) continue;
        // The panel has three buttons; the list never lists more kinds here.
        if (Total_Item == 3) {
            logf("Phase_2_Veg: row 2 lists more than three kinds; column %d left out", c);
            continue;
        }
        entryValues_[Total_Item] = cell;
        pieceCounts_[Total_Item] = int(arc4random() & 1) + 2;
        ++Total_Item;
    }

    panelBg_ = AddSprite(this, "Common_Panel_BIG_BG.png", kPanelPlace, kPanelZ);
    for (int i = 0; i < 3; ++i)
        entryButtons_[i] =
            AddSprite(this, "Common_Panel_BIG_btn_BG.png", kEntryButtonPoints[i], kEntryButtonZ);

    for (int i = 0; i < Total_Item; ++i) {
        int count = pieceCounts_[i];
        for (int k = 0; k < count; ++k) {
            Sprite* thumb = AddSprite(entryButtons_[i], formatText("Level_2_thumbs_%d.png", entryValues_[i]),
                                      count == 3 ? kThumbPoints3[k] : kThumbPoints2[k]);
            Size ts = thumb->getContentSize();
            Sprite* tick =
                AddSprite(thumb, "Common_SidePanel_Right.png", {ts.width / 2, ts.height / 2}, 0, kTickScale);
            tick->setVisible(false);
            thumbs_[i][k] = thumb;
            ticks_[i][k] = tick;
        }
    }

    scheduleOnce([this](float) { HighLight_Left_Panel(); }, kPanelHighlightDelay, "HighLight_Left_Panel");
}

void Phase_2_Veg::Create_Top_Bucket() {
    for (int i = 0; i < kBaskets; ++i) {
        basketBack_[i] = AddSprite(this, "Ph2_basket_1_1.png", kPlaces[i], kBasketBackZ);
        basketFront_[i] = AddSprite(this, "Ph2_basket_1_2.png", kPlaces[i], kBasketFrontZ);
    }
}

void Phase_2_Veg::Generate_Random_Fruits() {
    Random_Fruits.fill(-1);
    for (int i = 0; i < 5; ++i)
        if (entryValues_[i] != -1) Random_Fruits[i] = entryValues_[i];

    // Every basket shows a kind of its own: a drawn kind is refused when it is listed or already shown
    // anywhere, including in the basket of an entry got on an earlier visit (whose value is -1 and whose
    // basket is filled by this draw like the unlisted ones).
    auto taken = [this](int r) {
        for (int i = 0; i < 5; ++i)
            if (entryValues_[i] == r) return true;
        for (int k : Random_Fruits)
            if (k == r) return true;
        return false;
    };
    for (;;) {
        int freeSlot = -1;
        for (int i = 0; i < kBaskets && freeSlot < 0; ++i)
            if (Random_Fruits[i] == -1) freeSlot = i;
        if (freeSlot < 0) break;
        int r = int(arc4random() % 15) + 1;
        if (taken(r)) continue;
        Random_Fruits[freeSlot] = r;
    }
}

void Phase_2_Veg::Create_Fruits() {
    Generate_Random_Fruits();
    for (int i = 0; i < kBaskets; ++i) {
        int kind = Random_Fruits[i];
        const Kind& info = kKinds[kind];
        for (int j = 0; j < info.pieces; ++j) {
            auto p = Sprite::create(freshPicture(kind));
            p->setAnchorPoint({0.5f, 0.0f});
            p->setPosition(info.points[j].x, info.points[j].y - p->getContentSize().height / 2);
            p->setTag(kFreshTag);
            if (info.mirrored[j]) p->setScaleX(-1);
            basketBack_[i]->addChild(p, kPieceZ);
            pieces_[i][j] = p;
        }
    }
    Shuffle_Buckets();
}

void Phase_2_Veg::Shuffle_Buckets() {
    std::array<int, kBaskets> perm;
    perm.fill(-1);
    int filled = 0;
    while (filled < kBaskets) {
        int v = int(arc4random() % 6);
        bool present = false;
        for (int k = 0; k < filled; ++k)
            if (perm[k] == v) present = true;
        if (!present) perm[filled++] = v;
    }
    for (int i = 0; i < kBaskets; ++i) {
        basketBack_[i]->setPosition(kPlaces[perm[i]]);
        basketFront_[i]->setPosition(kPlaces[perm[i]]);
    }
}

void Phase_2_Veg::Create_Bottom_Objects() {
    for (int i = 0; i < kBaskets; ++i) {
        Sprite* back = AddSprite(this, "Ph2_basket_2_1.png", kPickDown, kPickBackZ);
        pickBack_[i] = back;
        pickFront_[i] = AddSprite(this, "Ph2_basket_2_2.png", kPickDown, kPickFrontZ);
        for (int k = 0; k < kPickPieces; ++k) {
            Sprite* p = AddSprite(back, freshPicture(Random_Fruits[i]), kPickPiecePoints[k]);
            p->setVisible(false);
            pickPieces_[i][k] = p;
        }
    }
    pickBack_[0]->setPosition(kPickUp);
    pickFront_[0]->setPosition(kPickUp);

    for (int k = 0; k < 3; ++k)
        dustbins_[k] =
            AddSprite(this, formatText("Ph2_DustBin_%d.png", k + 1), kBinDown, k == 1 ? kBinFrontZ : kBinZ);

    wrongIcon_ = AddSprite(this, "Phase3_Wrong-Object-Icon.png", kWrongIconPlace, kWrongIconZ);
    wrongIcon_->setVisible(false);
}

// ================================================================================================
// Touches
// ================================================================================================

bool Phase_2_Veg::onTouchBegan(const Touch& touch) {
    // One drag at a time: a finger that goes down while a piece is held is not followed at all, so it
    // can neither start a second drag nor deliver the held piece.
    if (dragging_) return false;
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    Frame.Touch_Begin_Point = Frame.Touch_Point;

    for (int i = kBaskets - 1; i >= 0; --i) {
        for (int j = piecesInBasket(i) - 1; j >= 0; --j) {
            Sprite* p = pieces_[i][j];
            if (!p || p->getNumberOfRunningActions() > 0) continue;
            if (!isObjectIntersect_WithAnchor(Frame.Touch_Point, p, this)) continue;
            takePiece(i, j, Frame.Touch_Point);
            return true;
        }
    }
    return true;
}

void Phase_2_Veg::takePiece(int basket, int j, Vec2 point) {
    Sprite* p = pieces_[basket][j];
    unschedule("show_Indication");
    dragging_ = true;
    dragBasket_ = basket;
    dragPiece_ = j;
    TapSound();

    auto copy = Sprite::create(p->pictureName());
    copy->setScale(p->getScaleX(), p->getScaleY());
    copy->setPosition(point + kDragLift);
    addChild(copy, kHeldZ);
    dragCopy_ = copy;

    p->stopAllActions();
    p->setScaleY(0);

    if (basket != currentPickBasket_) raisePickBasket(basket);
}

void Phase_2_Veg::raisePickBasket(int basket) {
    if (!firstPickDone_) {
        firstPickDone_ = true;
        for (int i = 0; i < kBaskets; ++i) {
            pickBack_[i]->stopAllActions();
            pickFront_[i]->stopAllActions();
            pickBack_[i]->setPosition(kPickDown);
            pickFront_[i]->setPosition(kPickDown);
        }
        pickBack_[basket]->setPosition(kPickUp);
        pickFront_[basket]->setPosition(kPickUp);
    } else {
        if (currentPickBasket_ >= 0)
            runOnPickBasket(currentPickBasket_, MoveTo::create(kPickBasketDown, kPickDown));
        runOnPickBasket(basket,
                        Sequence::create(DelayTime::create(kPickBasketWait),
                                         EaseBackOut::create(MoveTo::create(kPickBasketUp, kPickUp))));
    }
    currentPickBasket_ = basket;
}

void Phase_2_Veg::runOnPickBasket(int c, const RefPtr<ActionInterval>& action) {
    pickBack_[c]->runAction(action->clone());
    pickFront_[c]->runAction(action->clone());
}

void Phase_2_Veg::onTouchMoved(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (dragging_ && dragCopy_) dragCopy_->setPosition(Frame.Touch_Point + kDragLift);
}

void Phase_2_Veg::onTouchEnded(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (!dragging_) {
        tapPanel(Frame.Touch_Point);
        return;
    }
    dragging_ = false;

    dragCopy_->stopAllActions();
    dragCopy_->setLocalZOrder(kDroppedZ);
    PlayEffect((arc4random() & 1) == 1 ? "fruit slide 1.mp3" : "fruit slide 2.mp3");

    if (pieces_[dragBasket_][dragPiece_]->getTag() == kFreshTag)
        deliverFresh();
    else
        deliverRotten();
    dragCopy_ = nullptr;

    regrowTakenPiece();

    unschedule("show_Indication");
    schedule([this](float) { show_Indication(); }, kHintInterval, "show_Indication");
}

void Phase_2_Veg::deliverFresh() {
    dragCopy_->runAction(Sequence::create(JumpTo::create(kDropJump, kPickDrop, kDropHeight, 1),
                                          Hide::create(), RemoveSelf::create()));
    runOnPickBasket(currentPickBasket_, Sequence::create(DelayTime::create(kDropJump),
                                                         ScaleTo::create(kLandBeatUp, kLandBeatScale),
                                                         ScaleTo::create(kLandBeatDown, 1.0f)));
    runAction(Sequence::create(DelayTime::create(kDropJump), SoundAction::create("item zoom.mp3", 1.0f)));

    int c = currentPickBasket_;
    if (c < Total_Item && pieceCounts_[c] != -1)
        judgeListed(c);
    else
        judgeUnwanted(c);
}

void Phase_2_Veg::deliverRotten() {
    dragCopy_->runAction(Sequence::create(JumpTo::create(kDropJump, kBinDrop, kDropHeight, 1), Hide::create(),
                                          RemoveSelf::create()));
    for (Sprite* bin : dustbins_)
        bin->runAction(Sequence::create(DelayTime::create(kDropJump),
                                        ScaleTo::create(kLandBeatUp, kLandBeatScale),
                                        ScaleTo::create(kLandBeatDown, 1.0f)));
    if (!Frame.VocalBusy) {
        Frame.Set_Vocal_Busy(kVocalBusy);
        Frame.Play_Vocal((arc4random() & 1) == 1 ? "AWW IT'S ROTTEN.mp3" : "AWW NOT THIS 1.mp3");
    }
}

void Phase_2_Veg::regrowTakenPiece() {
    Sprite* p = pieces_[dragBasket_][dragPiece_];
    int kind = Random_Fruits[dragBasket_];
    p->stopAllActions();
    if (arc4random() % 5 == 2) {
        p->setTexture(rottenPicture(kind));
        p->setTag(kRottenTag);
        if (!binsUp_) {
            binsUp_ = true;
            for (Sprite* bin : dustbins_)
                bin->runAction(EaseBackOut::create(MoveTo::create(kBinsRise, kBinUp)));
        }
    } else {
        p->setTexture(freshPicture(kind));
        p->setTag(kFreshTag);
    }
    p->runAction(EaseBackOut::create(ScaleTo::create(kRegrow, p->getScaleX(), 1.0f)));
}

// ================================================================================================
// Judging a fresh piece delivered into pick basket c
// ================================================================================================

void Phase_2_Veg::judgeListed(int c) {
    Frame.TouchOffFor(kJudgeTouchOff);
    int count = pieceCounts_[c];

    for (int k = 0; k < count; ++k) {
        Sprite* pp = pickPieces_[c][k];
        if (pp->isVisible() || pp->getOpacity() == 254) continue;
        pp->runAction(Sequence::create(DelayTime::create(kPieceShowsAt), Show::create()));
        pp->setOpacity(254);
        thumbs_[c][k]->runAction(
            Sequence::create(DelayTime::create(kPieceShowsAt), TintTo::create(kThumbTint, 100, 100, 100)));
        ticks_[c][k]->runAction(Sequence::create(DelayTime::create(kPieceShowsAt), Show::create()));
        if (particles_) particles_->ResetParticle(false, entryButtons_[c]->getPosition(), kPieceShowsAt);
        break;
    }

    int in = 0;
    for (int k = 0; k < count; ++k)
        if (pickPieces_[c][k]->getOpacity() == 254) ++in;
    if (in == count) {
        Frame.TouchOffFor(kCompleteTouchOff);
        runOnPickBasket(c, Sequence::create(DelayTime::create(kDipAt), MoveTo::create(kDip, kPickDown),
                                            DelayTime::create(kDipPause),
                                            EaseBackOut::create(MoveTo::create(kDip, kPickUp))));
        for (Sprite* pp : pickPieces_[c]) {
            pp->setOpacity(255);
            pp->runAction(Sequence::create(DelayTime::create(kCompletePiecesHideAt), Hide::create()));
        }
        int value = entryValues_[c];
        for (int col = 1; col <= 15; ++col)
            if (Items_To_Get[kFruitDepartment][col] == value) Items_To_Get[kFruitDepartment][col] = -1;
        pieceCounts_[c] = -1;
        entryValues_[c] = -1;
        Frame.Row_Written();
        Check_View_Done();
    }

    scheduleOnce([this](float) { Appriciation_Right(); }, kAppreciationDelay, "Appriciation_Right");
}

void Phase_2_Veg::judgeUnwanted(int c) {
    Frame.TouchOffFor(kJudgeTouchOff);
    for (Sprite* pp : pickPieces_[c]) {
        if (pp->isVisible() || pp->getOpacity() == 254) continue;
        pp->runAction(Sequence::create(DelayTime::create(kPieceShowsAt), Show::create()));
        pp->setOpacity(254);
        break;
    }

    for (Sprite* pp : pickPieces_[c])
        if (pp->getOpacity() != 254) return;

    // The basket is full of pieces nobody asked for: it shakes them out.
    Frame.TouchOffFor(kShakeOutTouchOff);
    runOnPickBasket(c, Sequence::create(DelayTime::create(kDipAt), RotateBy::create(kShakeStep, -kShakeAngle),
                                        RotateBy::create(kShakeStep, kShakeAngle),
                                        RotateBy::create(kShakeStep, -kShakeAngle),
                                        RotateBy::create(kShakeStep, kShakeAngle),
                                        CallFuncN::create([](Node* n) { n->setRotation(0); }),
                                        MoveTo::create(kDip, kPickDown), DelayTime::create(kDipPause),
                                        EaseBackOut::create(MoveTo::create(kDip, kPickUp))));
    for (Sprite* pp : pickPieces_[c]) {
        pp->setOpacity(255);
        pp->runAction(Sequence::create(DelayTime::create(kShakenPiecesHideAt), Hide::create()));
    }
    if (c >= Total_Item) {
        wrongIcon_->runAction(
            Sequence::create(DelayTime::create(kWrongIconAt), Show::create(), DelayTime::create(kWrongBlink),
                             Hide::create(), DelayTime::create(kWrongBlink), Show::create(),
                             DelayTime::create(kWrongBlink), Hide::create(), DelayTime::create(kWrongBlink)));
    }
    scheduleOnce([this](float) { Appriciation_Wrong(); }, kAppreciationDelay, "Appriciation_Wrong");
    scheduleOnce([this](float) { HighLight_Left_Panel(); }, kPanelHighlightDelay, "HighLight_Left_Panel");
}

// ================================================================================================
// Panel, hints and vocals
// ================================================================================================

void Phase_2_Veg::tapPanel(Vec2 point) {
    for (int b = 0; b < 3; ++b) {
        if (!entryButtons_[b]->getBoundingBox().containsPoint(point)) continue;
        int count = b < Total_Item ? pieceCounts_[b] : 0;
        for (int k = 0; k < count; ++k)
            thumbs_[b][k]->runAction(pulse(kPanelPulseScale, 2));
        if (!Frame.VocalBusy) {
            Frame.Set_Vocal_Busy(kVocalBusy);
            Frame.Stop_Vocal();
            int value = entryValues_[b];
            if (validKind(value)) Frame.Play_Vocal(kKinds[value].name);
        }
        return;
    }
}

void Phase_2_Veg::HighLight_Left_Panel() {
    for (int i = 0; i < Total_Item; ++i) {
        if (entryValues_[i] == -1) continue;
        for (int k = 0; k < pieceCounts_[i]; ++k)
            thumbs_[i][k]->runAction(pulse(kPanelPulseScale, 2));
    }
}

bool Phase_2_Veg::hasIncompleteEntry() const {
    for (int i = 0; i < Total_Item; ++i)
        if (pieceCounts_[i] != -1) return true;
    return false;
}

void Phase_2_Veg::show_Indication() {
    // Only draw while some entry is still open: with every entry complete the draw would never end.
    if (!hasIncompleteEntry()) return;
    int b;
    do {
        b = int(arc4random() % 3);
    } while (!(b < Total_Item && pieceCounts_[b] != -1));

    Sprite* p = pieces_[b][0];
    if (!p) return;
    float sx = p->getScaleX();
    p->runAction(Repeat::create(
        Sequence::create(ScaleTo::create(0.1f, sx, kHintStretch), ScaleTo::create(0.1f, sx, 1.0f)), 2));
}

void Phase_2_Veg::EntryVocal() {
    Frame.Set_Vocal_Busy(kEntryVocalBusy);
    Frame.Play_Vocal("THEY WANT SOME FRUITS.mp3");
}

// ================================================================================================
// Completion
// ================================================================================================

void Phase_2_Veg::Check_View_Done() {
    // Entries read from cells already at -1 (the child left early and came back) need not be filled
    // again: once the row has no open cell the stand is done, whatever entries it still shows (the
    // frame has switched the back key off by then, so waiting for them would leave no way on).
    if (hasIncompleteEntry() && !Frame.Own_Row_Done()) return;
    // Touch off with the pending TouchOn cancelled, the completion shower and Navigate (isBackToLevel
    // 2) after 1.0 s; row 2 is already written entry by entry.
    Frame.Complete(particles_, {0, 0}, kShowerDelay, false);
}
