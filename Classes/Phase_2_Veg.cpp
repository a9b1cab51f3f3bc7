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

#include <cstdio>
#include <string>

using namespace cw;

namespace {

// Timings, in seconds.
constexpr float kHintInterval = 4.0f;    // the hint repeats while the child picks nothing
constexpr float kEntryVocalDelay = 0.5f; // the entry vocal after the stand is built
constexpr float kPanelHighlightDelay = 1.0f;
constexpr float kAppreciationDelay = 0.4f; // the praise or the "not that one" after a drop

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

    auto bg = Sprite::create("Ph2_BG-Ipad.png");
    bg->setPosition(512, 384);
    addChild(bg, 0);
    background_ = bg;

    Create_Left_Panel();
    Create_Top_Bucket();
    Create_Fruits();
    Create_Bottom_Objects();

    auto particles = ParticleSetup::create();
    if (particles) {
        addChild(particles, 100);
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

    auto panel = Sprite::create("Common_Panel_BIG_BG.png");
    panel->setPosition(118, 348);
    addChild(panel, 5);
    panelBg_ = panel;

    for (int i = 0; i < 3; ++i) {
        auto button = Sprite::create("Common_Panel_BIG_btn_BG.png");
        button->setPosition(kEntryButtonPoints[i]);
        addChild(button, 6);
        entryButtons_[i] = button;
    }

    for (int i = 0; i < Total_Item; ++i) {
        int count = pieceCounts_[i];
        for (int k = 0; k < count; ++k) {
            auto thumb = Sprite::create(formatText("Level_2_thumbs_%d.png", entryValues_[i]));
            thumb->setPosition(count == 3 ? kThumbPoints3[k] : kThumbPoints2[k]);
            entryButtons_[i]->addChild(thumb);
            auto tick = Sprite::create("Common_SidePanel_Right.png");
            Size ts = thumb->getContentSize();
            tick->setPosition(ts.width / 2, ts.height / 2);
            tick->setScale(0.5f);
            tick->setVisible(false);
            thumb->addChild(tick);
            thumbs_[i][k] = thumb;
            ticks_[i][k] = tick;
        }
    }

    scheduleOnce([this](float) { HighLight_Left_Panel(); }, kPanelHighlightDelay, "HighLight_Left_Panel");
}

void Phase_2_Veg::Create_Top_Bucket() {
    for (int i = 0; i < kBaskets; ++i) {
        auto back = Sprite::create("Ph2_basket_1_1.png");
        back->setPosition(kPlaces[i]);
        addChild(back, 2);
        auto front = Sprite::create("Ph2_basket_1_2.png");
        front->setPosition(kPlaces[i]);
        addChild(front, 4);
        basketBack_[i] = back;
        basketFront_[i] = front;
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
            basketBack_[i]->addChild(p, 3);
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
        auto back = Sprite::create("Ph2_basket_2_1.png");
        back->setPosition(kPickDown);
        addChild(back, 5);
        auto front = Sprite::create("Ph2_basket_2_2.png");
        front->setPosition(kPickDown);
        addChild(front, 7);
        pickBack_[i] = back;
        pickFront_[i] = front;
        for (int k = 0; k < kPickPieces; ++k) {
            auto p = Sprite::create(freshPicture(Random_Fruits[i]));
            p->setPosition(kPickPiecePoints[k]);
            p->setVisible(false);
            back->addChild(p);
            pickPieces_[i][k] = p;
        }
    }
    pickBack_[0]->setPosition(kPickUp);
    pickFront_[0]->setPosition(kPickUp);

    for (int k = 0; k < 3; ++k) {
        auto bin = Sprite::create(formatText("Ph2_DustBin_%d.png", k + 1));
        bin->setPosition(kBinDown);
        addChild(bin, k == 1 ? 7 : 5);
        dustbins_[k] = bin;
    }

    auto wrong = Sprite::create("Phase3_Wrong-Object-Icon.png");
    wrong->setPosition(475, 45);
    wrong->setVisible(false);
    addChild(wrong, 10);
    wrongIcon_ = wrong;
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
    copy->setPosition(point + Vec2(0, 80));
    addChild(copy, 20);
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
        if (currentPickBasket_ >= 0) runOnPickBasket(currentPickBasket_, MoveTo::create(0.2f, kPickDown));
        runOnPickBasket(basket, Sequence::create(DelayTime::create(0.1f),
                                                 EaseBackOut::create(MoveTo::create(0.2f, kPickUp))));
    }
    currentPickBasket_ = basket;
}

void Phase_2_Veg::runOnPickBasket(int c, const RefPtr<ActionInterval>& action) {
    pickBack_[c]->runAction(action->clone());
    pickFront_[c]->runAction(action->clone());
}

void Phase_2_Veg::onTouchMoved(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (dragging_ && dragCopy_) dragCopy_->setPosition(Frame.Touch_Point + Vec2(0, 80));
}

void Phase_2_Veg::onTouchEnded(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (!dragging_) {
        tapPanel(Frame.Touch_Point);
        return;
    }
    dragging_ = false;

    dragCopy_->stopAllActions();
    dragCopy_->setLocalZOrder(6);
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
    dragCopy_->runAction(
        Sequence::create(JumpTo::create(0.3f, {375, 106}, 200, 1), Hide::create(), RemoveSelf::create()));
    runOnPickBasket(
        currentPickBasket_,
        Sequence::create(DelayTime::create(0.3f), ScaleTo::create(0.1f, 1.15f), ScaleTo::create(0.2f, 1.0f)));
    runAction(Sequence::create(DelayTime::create(0.3f), SoundAction::create("item zoom.mp3", 1.0f)));

    int c = currentPickBasket_;
    if (c < Total_Item && pieceCounts_[c] != -1)
        judgeListed(c);
    else
        judgeUnwanted(c);
}

void Phase_2_Veg::deliverRotten() {
    dragCopy_->runAction(
        Sequence::create(JumpTo::create(0.3f, {805, 71}, 200, 1), Hide::create(), RemoveSelf::create()));
    for (Sprite* bin : dustbins_)
        bin->runAction(Sequence::create(DelayTime::create(0.3f), ScaleTo::create(0.1f, 1.15f),
                                        ScaleTo::create(0.2f, 1.0f)));
    if (!Frame.VocalBusy) {
        Frame.Set_Vocal_Busy(1.5f);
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
                bin->runAction(EaseBackOut::create(MoveTo::create(0.5f, kBinUp)));
        }
    } else {
        p->setTexture(freshPicture(kind));
        p->setTag(kFreshTag);
    }
    p->runAction(EaseBackOut::create(ScaleTo::create(0.3f, p->getScaleX(), 1.0f)));
}

// ================================================================================================
// Judging a fresh piece delivered into pick basket c
// ================================================================================================

void Phase_2_Veg::judgeListed(int c) {
    Frame.TouchOffFor(0.4f);
    int count = pieceCounts_[c];

    for (int k = 0; k < count; ++k) {
        Sprite* pp = pickPieces_[c][k];
        if (pp->isVisible() || pp->getOpacity() == 254) continue;
        pp->runAction(Sequence::create(DelayTime::create(0.4f), Show::create()));
        pp->setOpacity(254);
        thumbs_[c][k]->runAction(
            Sequence::create(DelayTime::create(0.4f), TintTo::create(0.1f, 100, 100, 100)));
        ticks_[c][k]->runAction(Sequence::create(DelayTime::create(0.4f), Show::create()));
        if (particles_) particles_->ResetParticle(false, entryButtons_[c]->getPosition(), 0.4f);
        break;
    }

    int in = 0;
    for (int k = 0; k < count; ++k)
        if (pickPieces_[c][k]->getOpacity() == 254) ++in;
    if (in == count) {
        Frame.TouchOffFor(1.1f);
        runOnPickBasket(c, Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.3f, kPickDown),
                                            DelayTime::create(0.1f),
                                            EaseBackOut::create(MoveTo::create(0.3f, kPickUp))));
        for (Sprite* pp : pickPieces_[c]) {
            pp->setOpacity(255);
            pp->runAction(Sequence::create(DelayTime::create(0.8f), Hide::create()));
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
    Frame.TouchOffFor(0.4f);
    for (Sprite* pp : pickPieces_[c]) {
        if (pp->isVisible() || pp->getOpacity() == 254) continue;
        pp->runAction(Sequence::create(DelayTime::create(0.4f), Show::create()));
        pp->setOpacity(254);
        break;
    }

    for (Sprite* pp : pickPieces_[c])
        if (pp->getOpacity() != 254) return;

    // The basket is full of pieces nobody asked for: it shakes them out.
    Frame.TouchOffFor(1.5f);
    runOnPickBasket(c, Sequence::create(DelayTime::create(0.5f), RotateBy::create(0.1f, -10),
                                        RotateBy::create(0.1f, 10), RotateBy::create(0.1f, -10),
                                        RotateBy::create(0.1f, 10),
                                        CallFuncN::create([](Node* n) { n->setRotation(0); }),
                                        MoveTo::create(0.3f, kPickDown), DelayTime::create(0.1f),
                                        EaseBackOut::create(MoveTo::create(0.3f, kPickUp))));
    for (Sprite* pp : pickPieces_[c]) {
        pp->setOpacity(255);
        pp->runAction(Sequence::create(DelayTime::create(1.3f), Hide::create()));
    }
    if (c >= Total_Item) {
        wrongIcon_->runAction(
            Sequence::create(DelayTime::create(0.5f), Show::create(), DelayTime::create(0.1f), Hide::create(),
                             DelayTime::create(0.1f), Show::create(), DelayTime::create(0.1f), Hide::create(),
                             DelayTime::create(0.1f)));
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
            thumbs_[b][k]->runAction(pulse(1.1f, 2));
        if (!Frame.VocalBusy) {
            Frame.Set_Vocal_Busy(1.5f);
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
            thumbs_[i][k]->runAction(pulse(1.1f, 2));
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
        Sequence::create(ScaleTo::create(0.1f, sx, 1.2f), ScaleTo::create(0.1f, sx, 1.0f)), 2));
}

void Phase_2_Veg::EntryVocal() {
    Frame.Set_Vocal_Busy(6.0f);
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
    // Touch off with the pending TouchOn cancelled, the completion shower after 1.0 s and Navigate
    // (isBackToLevel 2) after 1.0 s; row 2 is already written entry by entry.
    Frame.Complete(particles_, {0, 0}, 1.0f, false);
}
