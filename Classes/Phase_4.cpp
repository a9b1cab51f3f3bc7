/*
 * Builds a counter scene and drives it through a chain of timed actions. A tap goes from
 * onTouchBegan to chooseItem, which flies a copy of the item to the counter; ChangeTexture then
 * judges it, at once for the first three stages and after the smoke for the last two. An accepted
 * piece reaches Check_Cake, which shows the counter layer, advances stage_ and swaps the panel for
 * the next stage, or starts level_Complete after the ribbon. The steps share stage_, chosenItem_
 * and choiceInFlight_, so stage_ must not move until the piece has been judged.
 */
#include "Phase_4.h"

#include "GameCodes.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "SkeletonHelpers.h"
#include "Toolkit.h"

#include <algorithm>

using namespace cw;

namespace {

// Spoken prompts by vocal index (1-based); 5 and 6 are never asked for.
const std::vector<std::string> kVocals = {"SELECT YOUR FAVORITE CAKE .mp3",
                                          "SELECT YOUR FAVORITE CAKE BASE .mp3",
                                          "SELECT THE BASE YOU LOVE .mp3",
                                          "NOW LET'S DESIGN WITH YOUR FAVORITE TOPPINGS .mp3",
                                          "",
                                          "",
                                          "LET'S CHOOSE COLORFUL WRAPPER.mp3",
                                          "CHOOOSE THE NICE RIBBON .mp3"};

// The squirrel's animations all play on this track; track 0 keeps the standing idle underneath.
constexpr int kTrack = 1;

// Places, scales and z orders of the layout.
constexpr Vec2 kRoofPlace{512, 715};
constexpr Vec2 kShelvesPlace{512, 110};
constexpr Vec2 kCakeButtonPlace{513, 706};
constexpr Vec2 kSquirrelPlace{523.024719f, 9.565548f};
constexpr float kSquirrelScaleX = 0.8f;
constexpr Vec2 kPanelPicturePlace{931, 347}; // in the right panel's layer
constexpr Vec2 kPanelGone{1300, 0}; // where PanelOut sends the panel; it starts at kPanelOut, a unit higher
constexpr Vec2 kSmokePlace{512.972778f, 213.198227f};
constexpr Vec2 kSignStart{931, 347};
constexpr Vec2 kCompletionSlot{66, 407};
constexpr Vec2 kRightSignPlace{90.629509f, 384.891693f};
constexpr float kSignScale = 0.7f;
constexpr float kChoiceBeatScale = 1.1f;
constexpr float kEntryBeatScale = 0.81f; // the entry's reminder, from its rest scale
constexpr float kEntryRestScale = 0.75f;
constexpr int kSceneryZ = 0;
constexpr int kSquirrelZ = 2;
constexpr int kCounterZ = 3; // the shelves and the cake button
constexpr int kPanelZ = 4;
// Equal to kPanelZ on purpose of order: the cake sprites are added after the panel, and among
// equal z values the later child is drawn on top, so a flying copy passes over the panel it
// leaves.
constexpr int kCakeZ = 4; // the cake's layers on the counter and their flying copies
// This z and kItemZ are local to the panel's layer; they only put the items in front of the
// panel's picture and do not compete with the scene's own z values.
constexpr int kPanelPictureZ = 3;
constexpr int kItemZ = 4;
constexpr int kSmokeZ = 5;
constexpr int kWrongIconZ = 10;
constexpr int kSignZ = 35;
constexpr int kParticlesZ = 100;

// Timings, in seconds.
constexpr float kEntryVocalDelay = 0.2f;
constexpr float kPanelInDelay = 0.5f;
constexpr float kFirstPromptDelay = 1.5f;
constexpr float kEntryBeatAt = 1.0f; // the entry's reminder during the entry vocal
constexpr float kEntryBeat = 0.2f;
constexpr float kIdleStepInterval = 1.0f; // the squirrel's next idle pair is queued at most this often
constexpr float kPanelSlide = 1.0f;
constexpr float kPanelOutTouchOff = 1.5f;
// Shorter than kPanelSlide, so PanelIn takes over while the panel is still leaving: after 0.5 s of
// a 1.0 s slide it is about halfway, near x 650, and turns back from there.
constexpr float kPanelAway = 0.5f; // between a stage's PanelOut and the next stage's PanelIn
constexpr float kChoiceBeat = 0.2f;
constexpr float kChoiceHold = 1.2f; // the chosen item stays busy after its beat
constexpr float kWrapChoiceHold = 1.5f;
// An upper bound rather than the real length: the flight takes 0.3 s and the smoke 13 x 0.1 s, so
// the piece is judged after about 1.6 s and PanelOut then drops what is left of this hold.
constexpr float kWrapPanelHold = 4.0f; // the panel is busy while the wrapping goes on
constexpr float kToCounter = 0.5f;     // a chosen piece's flight to the counter
constexpr float kWrapToCounter = 0.3f;
constexpr float kSmokeFrame = 0.1f;
constexpr float kCopyHidesAfter = 1.0f;
constexpr float kSadMark = 2.5f; // the sad reaction comes at most once in this time
constexpr float kWrongIconGrow = 0.5f;
constexpr float kWrongIconHold = 0.3f;
constexpr float kWrongIconShrink = 0.2f;
constexpr float kStageTouchOff = 1.5f;
constexpr float kStageBurstDelay = 0.2f;
constexpr float kPromptDelay = 0.2f;  // the next stage's prompt
constexpr float kLastPanelOut = 0.1f; // the ribbon on: the panel goes, then completion
constexpr float kToSlot = 0.5f;       // the wrapped cake into the entry
constexpr float kSignAt = 0.5f;
constexpr float kSignGrow = 0.2f;
constexpr float kEntryDimAt = 0.5f;
constexpr float kEntryDim = 0.2f;
constexpr float kShowerDelay = 2.5f;

} // namespace

// Positions within the panel's layer, from top to bottom. Since the panel rests at (0, 0), they
// equal scene positions once it is in.
const std::array<Vec2, Phase_4::kItems> Phase_4::kItemPoints = {
    {{945, 530}, {945, 415}, {945, 305}, {945, 180}}};
// One point per stage, shared by the counter layer, the landing of the flying copy and the wrong
// icon. Because copy and layer meet at the same point, exchanging one for the other does not show.
const std::array<Vec2, Phase_4::kStages> Phase_4::kStagePoints = {
    {{510, 208}, {508, 211}, {509, 211}, {509, 170}, {511, 166}}};

// Both indexes count from 0, so stage 1 with item 2 gives "Ph3_Panel1_tem2.png". UsedPicture takes
// the same pair for the piece as it looks on the counter.
std::string Phase_4::ItemPicture(int stage, int item) {
    return formatText("Ph3_Panel%d_tem%d.png", stage, item);
}
std::string Phase_4::UsedPicture(int stage, int item) {
    return formatText("Ph3_Panel%d_Usedtem%d.png", stage, item);
}

RefPtr<Scene> Phase_4::scene() {
    auto s = Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

RefPtr<Phase_4> Phase_4::create() {
    return createNode<Phase_4>();
}

// ================================================================================================
// Building
// ================================================================================================

bool Phase_4::init() {
    if (!Layer::init()) return false;
    setClassName("Phase_4");

    DepartmentFrameValues values;
    values.Department = kCakeDepartment;
    values.ClassName = "Phase_4";
    values.ScrollStartScale = 0;
    // The cake counter shows its own right sign at completion.
    values.RightSigns = DepartmentFrameValues::Signs::None;
    values.OwnTap = {true, 0.8f, 0.78f};
    values.OtherTap = {true, 0.8f, 0.78f};
    values.NamedEntries = 1;
    // The index is ignored because NamedEntries is 1: there is a single name to speak.
    values.ItemName = [](int) { return std::string("ceke.mp3"); };
    values.ItemNameTime = 2.5f;
    values.PagingFeedback = true;
    Frame.Attach(this, values);
    Frame.Begin_Build();

    stage_ = CakeStage;
    chosenItem_ = 0;
    choiceInFlight_ = false;

    auto p1 = ParticleSetup::create();
    if (p1) {
        addChild(p1, kParticlesZ);
        particles_ = p1;
    }
    auto p2 = ParticleSetup::create();
    if (p2) {
        addChild(p2, kParticlesZ);
        signParticles_ = p2;
    }

    // The order matters: the entries are read before the scroll is created, and the cake's sprites
    // come after the right panel so that they draw above it at the same z.
    Background_Create();
    Create_Json();
    Right_Panel_Create();
    Left_Panel_Create();
    Cake_Create();
    Create_Scroll();
    Scroll_In();

    scheduleOnce([this](float) { PanelIn(); }, kPanelInDelay, "PanelIn");
    scheduleOnce([this](float) { EntryVocal(); }, kEntryVocalDelay, "EntryVocal");
    // Set before the timer fires, since playVocal reads the index only then. The prompt comes at
    // 1.5 s, just as the panel comes to rest (0.5 s delay plus 1.0 s slide).
    Frame.VocalIndex = 1;
    scheduleOnce([this](float) { playVocal(); }, kFirstPromptDelay, "playVocal");

    TouchOn();
    Frame.Create_Home_Button();
    return true;
}

void Phase_4::Background_Create() {
    background_ = AddSprite(this, "Ph3_bg.png", kScreenCentre, kSceneryZ);
    roof_ = AddSprite(this, "Ph3_Roof.png", kRoofPlace, kSceneryZ);
    // The roof is more than scenery: Frame uses this node as its item-name timer.
    Frame.ItemNameTimer = roof_;
    shelves_ = AddSprite(this, "Ph3_Shalves.png", kShelvesPlace, kCounterZ);
    cakeButton_ = AddSprite(this, "Ph3_CakeButton.png", kCakeButtonPlace, kCounterZ);
}

void Phase_4::Create_Json() {
    auto sq = CreateSkeleton("squirell_Front_Stand.json", "squirell_Front_Stand.atlas", 1.0f);
    // Without a skeleton the scene still runs: squirrel_ stays null, and the methods that animate
    // it test for that.
    if (!sq) return;
    sq->setToSetupPose();
    sq->setAnimation(0, "Idle", true);
    sq->setPosition(kSquirrelPlace);
    sq->setScaleX(kSquirrelScaleX);
    addChild(sq, kSquirrelZ);
    squirrel_ = sq;
}

void Phase_4::Right_Panel_Create() {
    auto panel = Layer::create();
    panel->setPosition(kPanelOut);
    addChild(panel, kPanelZ);
    rightPanel_ = panel;

    panelPicture_ = AddSprite(panel, "Ph3_Right_Panel.png", kPanelPicturePlace, kPanelPictureZ);
    for (int i = 0; i < kItems; ++i)
        items_[i] = AddSprite(panel, ItemPicture(CakeStage, i), kItemPoints[i], kItemZ);
}

void Phase_4::Left_Panel_Create() {
    Frame.Read_Own_Entries();
    // The listed cake is the last listed column (the list holds one cake).
    listedCake_ = 0;
    // The highest nonzero column wins, so columns 2 and 4 would give 4. Columns count from 1 while
    // items count from 0: column 3 means item 2. The row must therefore list one of columns 1 to
    // 4, as no item matches any other value and the first three stages could not be passed.
    for (int c = 0; c <= 14; ++c)
        if (Items_To_Get[kCakeDepartment][c] != 0) listedCake_ = c;
}

void Phase_4::Cake_Create() {
    for (int s = 0; s < kStages; ++s) {
        // Item 0's picture is only a stand-by; Check_Cake puts on the chosen picture before it
        // shows the layer.
        counter_[s] = AddSprite(this, UsedPicture(s, 0), kStagePoints[s], kCakeZ);
        counter_[s]->setVisible(false);

        // No position is given here: chooseItem places the copy over the tapped item each time.
        auto copy = Sprite::create(UsedPicture(s, 0));
        copy->setVisible(false);
        addChild(copy, kCakeZ);
        flying_[s] = copy;
    }

    smoke_ = AddSprite(this, "Ph3_smoke1.png", kSmokePlace, kSmokeZ);
    smoke_->setVisible(false);

    auto wrong = Sprite::create("Phase3_Wrong-Object-Icon.png");
    wrong->setScale(0);
    addChild(wrong, kWrongIconZ);
    wrongIcon_ = wrong;

    // Waits at kSignStart until level_Complete moves it to its final place and grows it to
    // kSignScale.
    rightSign_ = AddSprite(this, "Common_SidePanel_Right.png", kSignStart, kSignZ, 0);
}

// ================================================================================================
// The squirrel
// ================================================================================================

void Phase_4::EntryVocal() {
    if (squirrel_) squirrel_->setAnimation(kTrack, "Lipsing", false);
    Frame.Play_Vocal("MAKE YOUR OWN CAKE.mp3");
    if (!Frame.Entries.empty()) {
        // The reminder starts at 1.0 s and beats three times for 0.4 s each, so it ends at 2.2 s
        // with the entry back at its rest scale.
        Frame.Entries[0]->runAction(
            Sequence::create(DelayTime::create(kEntryBeatAt),
                             Repeat::create(Sequence::create(ScaleTo::create(kEntryBeat, kEntryBeatScale),
                                                             ScaleTo::create(kEntryBeat, kEntryRestScale)),
                                            3)));
    }
    scheduleOnce([this](float) { Random_Anim_Call(); }, GetAnimationDuration(squirrel_, "Lipsing"),
                 "Random_Anim_Call");
}

// Starts the idle stepping again after a spoken or happy animation. Idle is added to the queue
// rather than set, so it follows the animation still playing instead of cutting it off.
void Phase_4::Random_Anim_Call() {
    if (squirrel_) squirrel_->addAnimation(kTrack, "Idle", false);
    schedule([this](float) { Random_Animation(); }, kIdleStepInterval, "Random_Animation");
}

void Phase_4::Random_Animation() {
    if (!squirrel_) return;
    // Queue the next pair only once the queue has run dry, so it never grows while the child waits.
    if (squirrel_->hasQueued(kTrack)) return;
    // A coin toss on the lowest random bit: 1 queues a look to the left and then Idle, 0 queues
    // Idle and then Idle_EB.
    if (arc4random() & 1) {
        squirrel_->addAnimation(kTrack, "Left", false);
        squirrel_->addAnimation(kTrack, "Idle", false);
    } else {
        squirrel_->addAnimation(kTrack, "Idle", false);
        squirrel_->addAnimation(kTrack, "Idle_EB", false);
    }
}

void Phase_4::Happy_Animation() {
    // Idle stepping pauses for the reaction; Random_Anim_Call schedules it again below.
    unschedule("Random_Animation");
    static const char* const kNames[4] = {"Happy", "Happy_EB", "Smile", "Smile_EB"};
    // Values 0 and 1 are the happy pair, 2 and 3 the smiling pair, and the sound follows the pair:
    // r = 2 plays "Smile" with the smile sound. The wait below uses the length of "Happy_EB" for
    // all four.
    int r = int(arc4random() & 3);
    if (squirrel_) squirrel_->setAnimation(kTrack, kNames[r], false);
    PlayEffect(r < 2 ? "Squirrel_Happy.mp3" : "Squirrel_Smile.mp3");
    scheduleOnce([this](float) { Random_Anim_Call(); }, GetAnimationDuration(squirrel_, "Happy_EB"),
                 "Random_Anim_Call");
}

// ================================================================================================
// The right panel and the cake
// ================================================================================================

void Phase_4::PanelIn() {
    // Keeps the picture index within 0 to 4 even if stage_ has reached DoneStage, which is 5.
    int s = std::min(stage_, int(RibbonStage));
    for (int i = 0; i < kItems; ++i)
        items_[i]->setTexture(ItemPicture(s, i));
    // Ends a PanelOut slide that is still under way; otherwise two moves would set the position in
    // turn.
    rightPanel_->stopAllActions();
    rightPanel_->runAction(MoveTo::create(kPanelSlide, kPanelIn));
}

void Phase_4::PanelOut() {
    // Covers the whole exchange of panels: 0.5 s until PanelIn starts and 1.0 s for its slide.
    Frame.TouchOffFor(kPanelOutTouchOff);
    rightPanel_->stopAllActions();
    rightPanel_->runAction(MoveTo::create(kPanelSlide, kPanelGone));
}

bool Phase_4::panelTakesTaps() const {
    if (choiceInFlight_ || stage_ > RibbonStage) return false;
    // Items only answer where they are seen: the panel in its place and not sliding.
    return rightPanel_->getPosition() == kPanelIn && rightPanel_->getNumberOfRunningActions() == 0;
}

// Relies on onTouchBegan having checked that the panel takes taps and that item i is idle. From
// here until ChangeTexture, choiceInFlight_ blocks further choices, so chosenItem_ still names the
// flying piece when it is judged.
void Phase_4::chooseItem(int i) {
    TapSound();
    chosenItem_ = i;
    choiceInFlight_ = true;
    int s = std::min(stage_, int(RibbonStage));

    bool wrapping = s >= WrapperStage;
    // The item stays busy for 1.6 s (0.2 + 0.2 + 1.2), or 1.9 s when wrapping, and onTouchBegan
    // skips busy items. A cake piece is judged at 0.5 s, so after a refusal the other three can be
    // tapped at once while the refused one waits another 1.1 s.
    items_[i]->runAction(Sequence::create(ScaleTo::create(kChoiceBeat, kChoiceBeatScale),
                                          ScaleTo::create(kChoiceBeat, 1.0f),
                                          DelayTime::create(wrapping ? kWrapChoiceHold : kChoiceHold)));
    if (wrapping) rightPanel_->runAction(DelayTime::create(kWrapPanelHold));

    Sprite* copy = flying_[s];
    // Cancels the delayed Hide left by a refusal in the same stage. Without this, a copy sent off
    // 0.8 s after the refusal would vanish 0.2 s later, in the middle of its flight.
    copy->stopAllActions();
    copy->setTexture(UsedPicture(s, i));
    // The item's position belongs to the panel's layer and the copy is a child of the scene layer,
    // so the point is converted through world space.
    copy->setPosition(convertToNodeSpace(rightPanel_->convertToWorldSpace(items_[i]->getPosition())));
    copy->setVisible(true);
    // Cake, base and topping are judged on landing. A wrapper or ribbon first clears the bare cake
    // and plays the smoke, whose last step calls ChangeTexture.
    if (!wrapping) {
        copy->runAction(Sequence::create(MoveTo::create(kToCounter, kStagePoints[s]),
                                         CallFunc::create([this] { ChangeTexture(); })));
    } else {
        copy->runAction(
            Sequence::create(MoveTo::create(kWrapToCounter, kStagePoints[s]), CallFunc::create([this] {
                                 Hide_Cake();
                                 SmokeAnimation();
                             })));
    }

    // Stored at the tap, before judging, because ChangeTexture accepts any wrapper or ribbon.
    if (s == WrapperStage) Global_Wraper = i;
    if (s == RibbonStage) Global_Ribbon = i;
}

void Phase_4::SmokeAnimation() {
    PlayEffect("Gift Wrap Pack.mp3");
    std::vector<std::string> frames;
    for (int k = 1; k <= 13; ++k)
        frames.push_back(formatText("Ph3_smoke%d.png", k));
    smoke_->stopAllActions();
    // Judging comes after Hide, so the next stage starts only when the 1.3 s of smoke has gone.
    smoke_->runAction(Sequence::create(Show::create(),
                                       Animate::create(Animation::create(frames, kSmokeFrame)),
                                       Hide::create(), CallFunc::create([this] { ChangeTexture(); })));
}

void Phase_4::Hide_Cake() {
    // The three inner layers go for good: the wrapper and ribbon layers stand for the whole cake
    // from here on.
    for (int s = CakeStage; s <= ToppingStage; ++s)
        counter_[s]->setVisible(false);
}

void Phase_4::ChangeTexture() {
    choiceInFlight_ = false;
    int s = std::min(stage_, int(RibbonStage));
    // The copy lingers for 1.0 s. If accepted, it covers a counter layer with the same picture; if
    // refused, it leaves together with the wrong icon, whose steps also add up to 1.0 s (0.5 + 0.3
    // + 0.2).
    flying_[s]->runAction(Sequence::create(DelayTime::create(kCopyHidesAfter), Hide::create()));

    // Wrapper and ribbon always pass. Before them the column must match: listedCake_ 3 accepts
    // only item 2.
    if (s > ToppingStage || listedCake_ == chosenItem_ + 1) {
        Check_Cake();
        return;
    }

    // Refused: the sad reaction once per 2.5 s (the squirrel's opacity 254 marks it), the wrong icon
    // every time.
    if (squirrel_ && squirrel_->getOpacity() == 255) {
        squirrel_->setAnimation(kTrack, "Sad", false);
        PlayEffect("Squirrel_Sad.mp3");
        squirrel_->setOpacity(254);
        squirrel_->runAction(FadeTo::create(kSadMark, 255));
    }
    // A second refusal can land before the icon's 1.0 s is over, so its old sequence is stopped
    // before a new one begins.
    wrongIcon_->stopAllActions();
    wrongIcon_->setPosition(kStagePoints[s]);
    wrongIcon_->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(kWrongIconGrow, 1.0f)),
                                           DelayTime::create(kWrongIconHold),
                                           ScaleTo::create(kWrongIconShrink, 0.0f)));
}

void Phase_4::Check_Cake() {
    Frame.TouchOffFor(kStageTouchOff);
    Happy_Animation();

    // Not clamped, unlike elsewhere, because s indexes counter_ directly; a piece can only be
    // chosen up to RibbonStage, so s stays within 0 to 4.
    int s = stage_;
    if (s <= ToppingStage) {
        // A right piece can land while the icon of the refusal before it is still showing, so the
        // icon is removed at once.
        wrongIcon_->stopAllActions();
        wrongIcon_->setScale(0);
        if (particles_) particles_->ResetParticle(false, counter_[s]->getPosition(), kStageBurstDelay);
        PutSound();
    }
    counter_[s]->setTexture(UsedPicture(s, chosenItem_));
    counter_[s]->setVisible(true);

    stage_ = s + 1;
    switch (stage_) {
    case BaseStage:
        // Two prompts fit this stage; the random bit plus 2 gives index 2 or 3.
        Frame.VocalIndex = int(arc4random() & 1) + 2;
        break;
    case ToppingStage:
        Frame.VocalIndex = 4;
        break;
    case WrapperStage:
        Frame.VocalIndex = 7;
        break;
    case RibbonStage:
        Frame.VocalIndex = 8;
        break;
    default:
        break;
    }
    // Once the ribbon is on there is nothing left to ask for: no prompt follows the last stage.
    if (stage_ <= RibbonStage) scheduleOnce([this](float) { playVocal(); }, kPromptDelay, "playVocal");

    if (stage_ <= RibbonStage) {
        // The next stage's layer, still invisible, merely carries this sequence. The panel cannot
        // carry it, since PanelOut stops all of the panel's actions and would end the sequence
        // before PanelIn.
        counter_[stage_]->runAction(Sequence::create(CallFunc::create([this] { PanelOut(); }),
                                                     DelayTime::create(kPanelAway),
                                                     CallFunc::create([this] { PanelIn(); })));
        return;
    }

    unschedule("TouchOn");
    TouchOff();
    // The cake is built: from here on the visit ends as completed, so the back key cannot report it
    // as left early in the moment before level_Complete writes the row.
    Frame.Disable_KeyBack();
    // A re-enabling that is still scheduled would undo the line above, so it is cancelled too.
    unschedule("Enable_KeyBack");
    // The smoke sprite carries the last sequence, as there is no counter layer for DoneStage:
    // index 5 lies past the five layers.
    smoke_->runAction(Sequence::create(CallFunc::create([this] { PanelOut(); }),
                                       DelayTime::create(kLastPanelOut),
                                       CallFunc::create([this] { level_Complete(); })));
    if (Frame.Scroll_Counter >= 6) {
        Scroll_To_First();
        Disable_Scroll();
    }
}

void Phase_4::playVocal() {
    Frame.playVocal(kVocals, Frame.VocalIndex);
}

void Phase_4::PutSound() {
    PlayEffect("Pur Sparkle.mp3");
}

// ================================================================================================
// Touches
// ================================================================================================

bool Phase_4::onTouchBegan(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    Frame.Touch_Begin_Point = Frame.Touch_Point;
    if (!panelTakesTaps()) return true;

    // The items are the panel's children, so the touch is tested in the panel's coordinates.
    Vec2 inPanel = rightPanel_->convertToNodeSpace(touch.location);
    for (int i = 0; i < kItems; ++i) {
        if (!items_[i]->getBoundingBox().containsPoint(inPanel)) continue;
        if (items_[i]->getNumberOfRunningActions() > 0) continue;
        chooseItem(i);
        // One touch makes at most one choice, even where item boxes overlap.
        break;
    }
    return true;
}

// Choices are made when the finger goes down; moving and lifting only keep Frame's touch point
// current.
void Phase_4::onTouchMoved(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
}

void Phase_4::onTouchEnded(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
}

// ================================================================================================
// Completion
// ================================================================================================

void Phase_4::level_Complete() {
    Frame.Disable_KeyBack();
    Frame.Disable_Scroll();
    // This method runs 0.1 s after the ribbon was judged, well before the copy's own 1.0 s Hide,
    // so the copy would otherwise stay on the counter while the cake flies off.
    flying_[RibbonStage]->setVisible(false);

    counter_[WrapperStage]->runAction(
        Spawn::create(MoveTo::create(kToSlot, kCompletionSlot), ScaleTo::create(kToSlot, 0.0f)));
    // Wrapper and ribbon move and shrink with equal timing, so they travel as one cake. Inside
    // Spawn the call runs at the start of the flight, not on arrival.
    counter_[RibbonStage]->runAction(Spawn::create(MoveTo::create(kToSlot, kCompletionSlot),
                                                   ScaleTo::create(kToSlot, 0.0f),
                                                   CallFunc::create([this] { ToolParticle(); })));

    // Set directly, because ToolParticle reads this position for its burst.
    rightSign_->setPosition(kRightSignPlace);
    // The sign starts growing at 0.5 s, when the cake reaches the slot, and is full size at 0.7 s;
    // the entry dims over the same 0.2 s.
    rightSign_->runAction(Sequence::create(DelayTime::create(kSignAt),
                                           EaseBackOut::create(ScaleTo::create(kSignGrow, kSignScale))));

    if (!Frame.Entries.empty())
        Frame.Entries[0]->runAction(
            Sequence::create(DelayTime::create(kEntryDimAt), FadeTo::create(kEntryDim, 150)));

    // Back key, panel menu and touch off, the shower after 2.5 s, row 4 marked got, Navigate after 1.0 s.
    Frame.Complete(particles_, kScreenCentre, kShowerDelay, true);
}

void Phase_4::ToolParticle() {
    // Uses its own emitter, leaving particles_ free for the completion shower that level_Complete
    // hands to Frame.
    if (signParticles_) signParticles_->ResetParticle(false, rightSign_->getPosition(), 0);
}
