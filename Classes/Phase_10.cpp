#include "Phase_10.h"

#include "CustomActions.h"
#include "DepartmentVocals.h"
#include "GameCodes.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "ShoppingList.h"
#include "SkeletonHelpers.h"
#include "Toolkit.h"

#include "cw/base/Log.h"
#include "cw/base/Random.h"

#include <cstdio>
#include <vector>

using namespace cw;

namespace {

// The design scale factors are 1 on both axes, so the uniform scale (their mean) is 1 too.
constexpr float u = 1.0f;

// Timings, in seconds.
constexpr float kHintInterval = 2.5f;       // the listed tool pulses while it has not been used
constexpr float kPanelReminderDelay = 1.0f; // the side panel's reminder pulse after the build
constexpr float kEntryVocalDelay = 0.5f;
constexpr float kIdleCycleStart = 1.2f; // the cat's idle cycle begins after the build
constexpr float kIdleCycleInterval = 1.0f;
constexpr float kPulseStep = 0.2f;          // each way of the hint's and the wrong icon's beats
constexpr float kSwatchFanOutTime = 0.3f;   // swatches leave the tool and grow
constexpr float kSwatchFadeInTime = 0.5f;   // then become usable (opacity 255)
constexpr float kSwatchFoldTime = 0.3f;     // back into the tool after a wrong use
constexpr float kTiltTime = 0.2f;           // the brush or lipstick turns before it is used
constexpr float kBrushStrokeTime = 0.1f;    // each move of the brush over a cheek or an eyelid
constexpr float kLipstickStrokeTime = 0.2f; // each move of the lipstick over the lips
constexpr float kNecklaceDropTime = 0.2f;
constexpr float kNecklaceJudgeDelay = 0.4f; // the necklace is judged this long after the release
constexpr float kNecklaceTouchOnDelay = 1.0f;
constexpr float kAppreciationDelay = 1.0f; // the cheer or try-again vocal after the judgement
constexpr float kVocalThrottle = 1.5f;     // a vocal asked for sooner after the last is dropped
constexpr float kAfterLaughPause = 0.2f;   // the idle cycle resumes this long after "Happy"
constexpr float kWrongTouchOnDelay = 0.5f;
constexpr float kMakeupClearDelay = 1.5f; // a wrong use's makeup goes this long after the judgement
constexpr float kSignGrowTime = 0.2f;
constexpr float kLastBurstDelay = 0.2f; // the third burst after the first two
constexpr float kCompleteDelay = 0.8f;  // Level_Complete after a right judgement
constexpr float kReturnDelay = 2.0f;    // ReplaceScene after Level_Complete

// Places, in design units, and z-orders on the department layer (in the tool panel where noted).
constexpr Vec2 kPanelCentre{921, 345}; // the panel picture; the brush and lipstick wait here
constexpr Vec2 kCatPlace{462, -250};
constexpr float kCatScaleX = 0.8f, kCatScaleY = 1.0f;
constexpr float kCarryLift = 50;     // a carried item sits this far above the finger
constexpr float kWrongIconDrop = 30; // the wrong icon sits this far below the swatch place
constexpr Vec2 kSignOffset{25, -25}; // the right sign from its panel slot
constexpr float kSignScale = 0.75f;  // the right sign's size once shown
constexpr Vec2 kLastBurstPlace{71, 405};
constexpr int kBackgroundZ = 0, kCatZ = 3, kToolPanelZ = 4, kNecklaceZ = 25, kCarriedZ = 30, kWrongIconZ = 55,
              kParticleZ = 100;
constexpr int kPanelPictureZ = 3, kToolZ = 4, kSwatchZ = 5; // in the tool panel
constexpr uint8_t kSwatchResting = 254;                     // folded or fanning out: not yet usable

// The brush's way over the cat: it tilts, rubs twice between two points on the left cheek (eyelid),
// goes to the right one and rubs twice there.
struct BrushPath {
    float tilt; // degrees clockwise
    Vec2 left[2];
    Vec2 toRight;
    Vec2 right[2];
};
constexpr BrushPath kBlushPath = {-30, {{295, 194}, {335, 194}}, {689, 196}, {{751, 225}, {683, 220}}};
constexpr BrushPath kShadowPath = {180, {{362, 613}, {271, 612}}, {518, 614}, {{537, 617}, {617, 617}}};
constexpr float kLipstickTilt = -30;
// The lipstick's one pass over the lips.
constexpr Vec2 kLipstickPath[4] = {{438, 196}, {564, 200}, {445, 176}, {566, 179}};

// Where the bursts of a right use go, by tool (the second only for blush and eye shadow).
constexpr Vec2 kFirstBurst[4] = {{259.404694f, 321.986053f}, {318, 482}, {443, 284}, {448, 122}};
constexpr Vec2 kSecondBurst[2] = {{652, 324}, {559, 480}};

const char* const kBlushColours[4] = {"Green", "Purple", "Yellow", "Pink"};
// The eye shadow slots spell yellow their own way.
const char* const kShadowColours[4] = {"Green", "Purple", "Yallow", "Pink"};
const char* const kNecklaceSlots[4] = {"Necklace_0003_1", "Necklace_0002_2", "Necklace_0001_3",
                                       "Necklace_0000_4"};

// The cat's animations all play on this track.
constexpr int kTrack = 1;

constexpr int kBlush = 0, kEyeShadow = 1, kLipstick = 2, kNecklace = 3;

bool validIndex(int i) {
    return i >= 0 && i < 4;
}

} // namespace

const std::array<Vec2, Phase_10::kTools> Phase_10::kToolPlaces = {
    {{936, 572}, {936, 419}, {936, 265}, {936, 111}}};
const std::array<Vec2, Phase_10::kColours> Phase_10::kSwatchPlaces = {
    {{764, 579}, {764, 439}, {764, 297}, {764, 157}}};

std::string Phase_10::ToolName(int tool) {
    return ItemNameVocal(kMakeupDepartment, tool + 1);
}
std::string Phase_10::BlushSlot(int side, int colour) {
    return std::string(side == 0 ? "L" : "R") + "_Blus_" + kBlushColours[colour];
}
std::string Phase_10::EyeShadowSlot(int side, int colour) {
    return std::string(side == 0 ? "L" : "R") + "_Eye_Shedow_" + kShadowColours[colour];
}
std::string Phase_10::NecklaceSlot(int colour) {
    return kNecklaceSlots[colour];
}
std::string Phase_10::LipstickAnimation(int colour) {
    return std::string("Lipstick_") + kBlushColours[colour];
}

RefPtr<Scene> Phase_10::scene() {
    auto s = Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

RefPtr<Phase_10> Phase_10::create() {
    return createNode<Phase_10>();
}

// ================================================================================================
// Building
// ================================================================================================

bool Phase_10::init() {
    if (!Layer::init()) return false;
    setClassName("Phase_10");

    DepartmentFrameValues values;
    values.Department = kMakeupDepartment;
    values.ClassName = "Phase_10";
    values.ScrollZ = 5;
    values.ScrollStartScale = 0;
    values.RightSigns = DepartmentFrameValues::Signs::OnLayer;
    values.SignOffset = kSignOffset;
    values.SignTagBase = kRightTag;
    values.SignsFollowPaging = false;
    // Own entry: the silent put sound, a pulse and the item's name; other entries do nothing.
    values.OwnTap = {false, 0.85f, 0.75f};
    values.OtherTap = {false, 0, 0};
    values.NamedEntries = 1;
    values.ItemName = [](int column) { return ToolName(column - 1); };
    values.ItemNameTime = 2.5f;
    // Paging feedback differs per button (Scroll_Action below).
    values.PagingFeedback = false;
    values.ZoomDelay = 0.1f;
    Frame.Attach(this, values);
    // Stops all effects, the back key on after 3.0 s, the analytics screen view.
    Frame.Begin_Build();
    Director::instance()->audio().playBackgroundMusic("level  screen.mp3", true);

    Open_Tool = -1;
    Chosen_Colour = -1;
    WhichPanel1 = 0;
    Chosen_Tool = 0;

    for (int k = 0; k < 3; ++k) {
        auto particles = ParticleSetup::create();
        if (!particles) continue;
        addChild(particles, kParticleZ);
        P10_Prtcl[k] = particles;
    }

    Create_Background();
    Right_Panel_Create();
    Create_Character();
    Create_json();
    Left_Panel_Create();
    Create_Scroll();
    Scroll_In();

    schedule([this](float) { ObjectZoom(); }, kHintInterval, "ObjectZoom");
    TouchOn();
    scheduleOnce([this](float) { Common_Panel_Zoom(); }, kPanelReminderDelay, "Common_Panel_Zoom");
    scheduleOnce([this](float) { EntryVocal(); }, kEntryVocalDelay, "EntryVocal");
    Frame.Create_Home_Button();
    return true;
}

void Phase_10::Create_Background() {
    auto bg = Sprite::create("P10_Bkg.png");
    bg->setPosition(kScreenCentre);
    const Size size = bg->getContentSize();
    if (size.width > 0 && size.height > 0) bg->setScale(1024 / size.width, 768 / size.height);
    addChild(bg, kBackgroundZ);
    background_ = bg;
    // The cheering vocal and the item name share the background as their timer.
    Frame.ItemNameTimer = bg;
}

void Phase_10::Right_Panel_Create() {
    auto panel = Layer::create();
    addChild(panel, kToolPanelZ);
    toolPanel_ = panel;

    AddSprite(panel, "P10_Panel.png", kPanelCentre, kPanelPictureZ);

    for (int t = 0; t < kTools; ++t) {
        auto tool = Sprite::create(formatText("P10_Tool%d.png", t));
        tool->setPosition(kToolPlaces[t]);
        tool->setTag(0);
        panel->addChild(tool, kToolZ);
        tools_[t] = tool;
    }
    for (int c = 0; c < kColours; ++c) {
        auto swatch = Sprite::create(formatText("P10_Common_Thumb%d.png", c));
        swatch->setPosition(kSwatchPlaces[c]);
        swatch->setScale(0);
        swatch->setOpacity(kSwatchResting);
        panel->addChild(swatch, kSwatchZ);
        swatches_[c] = swatch;
    }

    auto brush = Sprite::create("Character_MoveBrush0.png");
    brush->setPosition(kPanelCentre);
    brush->setVisible(false);
    addChild(brush, kCarriedZ);
    brush_ = brush;
    auto lipstick = Sprite::create("Character_MoveLipstick0.png");
    lipstick->setPosition(kPanelCentre);
    lipstick->setVisible(false);
    addChild(lipstick, kCarriedZ);
    lipstick_ = lipstick;
}

void Phase_10::Create_Character() {
    auto necklace = Sprite::create("Character_Necklace0.png");
    necklace->setPosition(kNecklacePlace);
    necklace->setVisible(false);
    addChild(necklace, kNecklaceZ);
    necklace_ = necklace;
}

void Phase_10::Create_json() {
    auto cat = CreateSkeleton("Cat.json", "Cat.atlas", 1.0f);
    cat->setToSetupPose();
    cat->setPosition(kCatPlace);
    cat->setScale(kCatScaleX, kCatScaleY);
    cat->setAnimation(kTrack, "Idle", false);
    addChild(cat, kCatZ);
    cat_ = cat;
    Hide_Slots();
    scheduleOnce([this](float) { Random_AnimationCall(); }, kIdleCycleStart, "Random_AnimationCall");
}

void Phase_10::Left_Panel_Create() {
    Total_Item = 0;
    WhichPanel1 = -1;
    Frame.OwnColumns.clear();
    for (int c = 0; c <= 15; ++c) {
        if (Items_To_Get[kMakeupDepartment][c] == 0) continue;
        // The hub lists one makeup item at most; later cells are not counted.
        WhichPanel1 = c - 1;
        Total_Item = 1;
        Frame.OwnColumns.push_back(c);
        break;
    }
    if (Total_Item == 1 && !validIndex(WhichPanel1))
        cw::logf("Phase_10: row 10 lists column %d, which is no tool; every use will be wrong",
                 WhichPanel1 + 1);
    Frame.Total_Item = Total_Item;
}

void Phase_10::Create_Scroll() {
    auto wrong = Sprite::create("Phase3_Wrong-Object-Icon.png");
    wrong->setScale(0);
    addChild(wrong, kWrongIconZ);
    wrongIcon_ = wrong;

    Frame.Scroll_Callback = [this](MenuItem* item) { Scroll_Action(item); };
    Frame.Create_Scroll();
    if (Total_Item == 1 && validIndex(WhichPanel1)) tools_[WhichPanel1]->setTag(kRightTag);
}

// ================================================================================================
// The side panel and hints
// ================================================================================================

void Phase_10::Scroll_Action(MenuItem* item) {
    if (!item) return;
    if (item->getTag() == kPanelUpTag && Frame.UpButton && Frame.UpButton->getOpacity() == 255) {
        PutSound();
        DepartmentFrame::Pulse(item, 1.1f * u, u);
    } else if (item->getTag() == kPanelDownTag && Frame.DownButton && Frame.DownButton->getOpacity() == 255) {
        TapSound();
        DepartmentFrame::Pulse(item, 1.1f * u, u);
    }
    Frame.Scroll_Action(item);
}

void Phase_10::ObjectZoom() {
    if (Total_Item != 1 || !validIndex(WhichPanel1) || Frame.Is_Entry_Got(0)) return;
    tools_[WhichPanel1]->runAction(Repeat::create(
        Sequence::create(ScaleTo::create(kPulseStep, 1.1f), ScaleTo::create(kPulseStep, 1.0f)), 2));
}

void Phase_10::EntryVocal() {
    PlayEffect("HELP HER DO HER MAKE UP.mp3");
}

void Phase_10::ItemName() {
    const std::string file = ToolName(WhichPanel1);
    if (!file.empty()) PlayEffect(file);
}

void Phase_10::Appreciation() {
    Frame.playVocal(CheerVocals(), Frame.VocalIndex, background_, kVocalThrottle);
}

// ================================================================================================
// The cat
// ================================================================================================

void Phase_10::Random_AnimationCall() {
    schedule([this](float) { Random_Animation(); }, kIdleCycleInterval, "Random_Animation");
}

void Phase_10::Random_Animation() {
    if (!cat_) return;
    // Queue the next three only once the queue has run dry; queueing every second would make the
    // track's queue grow for as long as the child waits.
    if (cat_->hasQueued(kTrack)) return;
    static const char* const kCycles[3][3] = {
        {"Left", "Idle_EB", "Idle"}, {"Right", "Idle", "Idle_EB"}, {"Up", "Idle_EB", "Idle"}};
    const int r = int(arc4random() % 3);
    for (const char* name : kCycles[r])
        cat_->addAnimation(kTrack, name, false);
}

void Phase_10::stopIdleCycle() {
    unschedule("Random_AnimationCall");
    unschedule("Random_Animation");
}

void Phase_10::HideLeftSideBlush() {
    for (int c = 0; c < kColours; ++c)
        HideSlot(cat_, BlushSlot(0, c));
}
void Phase_10::HideRightSideBlush() {
    for (int c = 0; c < kColours; ++c)
        HideSlot(cat_, BlushSlot(1, c));
}
void Phase_10::HideLeftSideEyeShadow() {
    for (int c = 0; c < kColours; ++c)
        HideSlot(cat_, EyeShadowSlot(0, c));
}
void Phase_10::HideRightSideEyeShadow() {
    for (int c = 0; c < kColours; ++c)
        HideSlot(cat_, EyeShadowSlot(1, c));
}
void Phase_10::HideNecklace() {
    for (int c = 0; c < kColours; ++c)
        HideSlot(cat_, NecklaceSlot(c));
}

void Phase_10::Hide_Slots() {
    HideNecklace();
    HideLeftSideBlush();
    HideRightSideBlush();
    HideLeftSideEyeShadow();
    HideRightSideEyeShadow();
}

void Phase_10::Show_LeftSlots() {
    if (!validIndex(Chosen_Colour)) return;
    if (Chosen_Tool == kBlush) {
        HideLeftSideBlush();
        ShowSlot(cat_, BlushSlot(0, Chosen_Colour));
    } else {
        HideLeftSideEyeShadow();
        ShowSlot(cat_, EyeShadowSlot(0, Chosen_Colour));
    }
}

void Phase_10::Show_RightSlots() {
    if (!validIndex(Chosen_Colour)) return;
    if (Chosen_Tool == kBlush) {
        HideRightSideBlush();
        ShowSlot(cat_, BlushSlot(1, Chosen_Colour));
    } else {
        HideRightSideEyeShadow();
        ShowSlot(cat_, EyeShadowSlot(1, Chosen_Colour));
    }
}

void Phase_10::ShowNecklace() {
    if (!validIndex(Chosen_Colour)) return;
    HideNecklace();
    ShowSlot(cat_, NecklaceSlot(Chosen_Colour));
}

void Phase_10::ChangeLipstickColor() {
    if (validIndex(Chosen_Colour)) cat_->setAnimation(kTrack, LipstickAnimation(Chosen_Colour), false);
}

// ================================================================================================
// Touches
// ================================================================================================

bool Phase_10::onTouchBegan(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    Frame.Touch_Begin_Point = Frame.Touch_Point;
    const Vec2 p = toolPanel_->convertToNodeSpace(touch.location);
    for (int t = 0; t < kTools; ++t) {
        Sprite* tool = tools_[t];
        if (tool->getBoundingBox().containsPoint(p) && tool->getOpacity() == 255) {
            TapSound();
            DepartmentFrame::Pulse(tool, 1.1f, 1.0f);
            Chosen_Tool = t;
            TextureChangeOnTap();
            Open_Tool = t;
        }
        Sprite* swatch = swatches_[t];
        // A swatch is taken only at rest: fully out, faded in and not pulsing.
        if (swatch->getBoundingBox().containsPoint(p) && swatch->getOpacity() == 255 &&
            swatch->getScaleX() == u && swatch->getNumberOfRunningActions() == 0) {
            TapSound();
            DepartmentFrame::Pulse(swatch, 1.1f, 1.0f);
            Chosen_Colour = t;
            Show_Brush();
            Is_Dragging = true;
        }
    }
    return true;
}

void Phase_10::TextureChangeOnTap() {
    for (int c = 0; c < kColours; ++c)
        swatches_[c]->setTexture(
            formatText(Chosen_Tool == kNecklace ? "P10_Necklace_Thumb%d.png" : "P10_Common_Thumb%d.png", c));
    if (Open_Tool == Chosen_Tool) return;
    brush_->setVisible(false);
    lipstick_->setVisible(false);
    PlayEffect("object panel pop.mp3");
    for (int c = 0; c < kColours; ++c) {
        Sprite* swatch = swatches_[c];
        swatch->stopAllActions();
        swatch->setPosition(kToolPlaces[Chosen_Tool]);
        swatch->setOpacity(kSwatchResting);
        swatch->runAction(Sequence::create(Spawn::create(ScaleTo::create(kSwatchFanOutTime, 1.0f),
                                                         MoveTo::create(kSwatchFanOutTime, kSwatchPlaces[c])),
                                           FadeTo::create(kSwatchFadeInTime, 255)));
    }
}

void Phase_10::Show_Brush() {
    if (!validIndex(Chosen_Colour)) return;
    const Vec2 at = kSwatchPlaces[Chosen_Colour];
    if (Chosen_Tool == kBlush || Chosen_Tool == kEyeShadow) {
        lipstick_->setVisible(false);
        brush_->setTexture(formatText("Character_MoveBrush%d.png", Chosen_Colour));
        brush_->setPosition(at);
        brush_->setVisible(true);
    } else if (Chosen_Tool == kLipstick) {
        brush_->setVisible(false);
        lipstick_->setTexture(formatText("Character_MoveLipstick%d.png", Chosen_Colour));
        lipstick_->setPosition(at);
        lipstick_->setVisible(true);
    } else {
        necklace_->setTexture(formatText("Character_Necklace%d.png", Chosen_Colour));
        necklace_->setPosition(at);
        necklace_->setVisible(true);
    }
}

Sprite* Phase_10::carried() const {
    if (brush_->isVisible()) return brush_;
    if (lipstick_->isVisible()) return lipstick_;
    if (necklace_->isVisible()) return necklace_;
    return nullptr;
}

void Phase_10::onTouchMoved(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (!Is_Dragging) return;
    if (Sprite* item = carried()) item->setPosition(Frame.Touch_Point.x, Frame.Touch_Point.y + kCarryLift);
}

void Phase_10::onTouchEnded(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (!validIndex(Chosen_Colour) || swatches_[Chosen_Colour]->getOpacity() != 255) return;
    Is_Dragging = false;
    BrushLipstickApply();
}

// ================================================================================================
// Using an item
// ================================================================================================

void Phase_10::RubSound() {
    Rub_Id = PlayEffect("blush rub.mp3", true);
}

void Phase_10::RubSoundStop() {
    if (Rub_Id > 0) StopEffect(Rub_Id);
    Rub_Id = 0;
}

void Phase_10::BrushLipstickApply() {
    if (brush_->isVisible())
        applyBrush();
    else if (lipstick_->isVisible())
        applyLipstick();
    else if (necklace_->isVisible())
        applyNecklace();
}

void Phase_10::applyBrush() {
    unschedule("TouchOn");
    Frame.TouchOff();
    stopIdleCycle();
    const bool blush = Chosen_Tool == kBlush;
    cat_->setAnimation(kTrack, blush ? "Blus" : "Eye_Shedow", false);
    PlayEffect(blush ? "Cat_Blus.mp3" : "Cat_Eye_Shedow.mp3");
    auto to = [](Vec2 p) { return MoveTo::create(kBrushStrokeTime, p); };
    auto call = [this](void (Phase_10::*step)()) {
        return CallFunc::create([this, step] { (this->*step)(); });
    };
    const BrushPath& path = blush ? kBlushPath : kShadowPath;
    std::vector<RefPtr<FiniteTimeAction>> steps{RotateTo::create(kTiltTime, path.tilt)};
    auto rubTwice = [&](const Vec2(&between)[2], void (Phase_10::*show)()) {
        steps.push_back(call(&Phase_10::RubSound));
        for (int i = 0; i < 2; ++i) {
            steps.push_back(to(between[0]));
            steps.push_back(to(between[1]));
        }
        steps.push_back(call(&Phase_10::RubSoundStop));
        steps.push_back(call(show));
    };
    rubTwice(path.left, &Phase_10::Show_LeftSlots);
    steps.push_back(to(path.toRight));
    rubTwice(path.right, &Phase_10::Show_RightSlots);
    // Blush is judged before the brush hides, eye shadow after.
    if (blush) {
        steps.push_back(call(&Phase_10::SubPanelHide));
        steps.push_back(Hide::create());
    } else {
        steps.push_back(Hide::create());
        steps.push_back(call(&Phase_10::SubPanelHide));
    }
    brush_->runAction(Sequence::createWithVector(std::move(steps)));
}

void Phase_10::applyLipstick() {
    stopIdleCycle();
    unschedule("TouchOn");
    Frame.TouchOff();
    PlayEffect("Cat_Lipstick.mp3");
    auto to = [](Vec2 p) { return MoveTo::create(kLipstickStrokeTime, p); };
    lipstick_->runAction(Sequence::create(
        RotateTo::create(kTiltTime, kLipstickTilt), CallFunc::create([this] { ChangeLipstickColor(); }),
        to(kLipstickPath[0]), to(kLipstickPath[1]), to(kLipstickPath[2]), to(kLipstickPath[3]),
        Hide::create(), CallFunc::create([this] { SubPanelHide(); })));
}

void Phase_10::applyNecklace() {
    stopIdleCycle();
    unschedule("TouchOn");
    Frame.TouchOff();
    cat_->setAnimation(kTrack, "Necklace", false);
    PlayEffect("Cat_Necklace.mp3");
    necklace_->runAction(Sequence::create(MoveTo::create(kNecklaceDropTime, kNecklacePlace),
                                          CallFunc::create([this] { ShowNecklace(); }), Hide::create()));
    scheduleOnce([this](float) { TouchOn(); }, kNecklaceTouchOnDelay, "TouchOn");
    scheduleOnce([this](float) { SubPanelHide(); }, kNecklaceJudgeDelay, "SubPanelHide");
}

// ================================================================================================
// Judging
// ================================================================================================

void Phase_10::SubPanelHide() {
    const bool right =
        validIndex(Chosen_Tool) && tools_[Chosen_Tool]->getTag() == kRightTag && Total_Item == 1;
    if (!right) {
        judgedWrong();
        return;
    }
    Show_Particle();
    if (Frame.Scroll_Counter > 5) Scroll_To_First();
    cat_->addAnimation(kTrack, "Happy_After_Blus", false);
    PlayEffect("Cat_Happy_After_Blus.mp3");
    Frame.VocalIndex = int(arc4random() % kCheerVocalCount) + kFirstCheerVocal;
    scheduleOnce([this](float) { Appreciation(); }, kAppreciationDelay, "Appreciation");
}

void Phase_10::judgedWrong() {
    Frame.VocalIndex = int(arc4random() % kTryAgainVocalCount) + kFirstTryAgainVocal;
    scheduleOnce([this](float) { Appreciation(); }, kAppreciationDelay, "Appreciation");

    cat_->addAnimation(kTrack, "Happy", false);
    PlayEffect("Cat_Happy.mp3");
    scheduleOnce([this](float) { Random_AnimationCall(); },
                 GetAnimationDuration(cat_, "Happy") + kAfterLaughPause, "Random_AnimationCall");

    Open_Tool = -1;
    const Vec2 home = validIndex(Chosen_Tool) ? kToolPlaces[Chosen_Tool] : kToolPlaces[0];
    for (auto* swatch : swatches_) {
        // A pulse still running would grow a folded swatch again.
        swatch->stopAllActions();
        swatch->setOpacity(kSwatchResting);
        swatch->runAction(
            Spawn::create(ScaleTo::create(kSwatchFoldTime, 0), MoveTo::create(kSwatchFoldTime, home)));
    }

    const Vec2 place = validIndex(Chosen_Tool) ? kSwatchPlaces[Chosen_Tool] : kSwatchPlaces[0];
    wrongIcon_->stopAllActions();
    wrongIcon_->setPosition(place.x, place.y - kWrongIconDrop);
    wrongIcon_->setVisible(true);
    wrongIcon_->runAction(Sequence::create(
        Repeat::create(
            Sequence::create(ScaleTo::create(kPulseStep, 0.85f), ScaleTo::create(kPulseStep, 0.75f)), 2),
        CallFuncN::create([](Node* n) { n->setScale(0); }), Hide::create()));

    lipstick_->setVisible(false);
    brush_->setVisible(false);
    scheduleOnce([this](float) { TouchOn(); }, kWrongTouchOnDelay, "TouchOn");
    scheduleOnce([this](float) { Hide_Slots(); }, kMakeupClearDelay, "Hide_Slots");
}

void Phase_10::Show_Particle() {
    // The department is finished from here: the back key would report it as left early before
    // Level_Complete writes the row, so it goes off now and a pending switch-on is cancelled.
    Frame.Disable_KeyBack();
    unschedule("Enable_KeyBack");
    if (!Frame.Thumbnails.empty() && Frame.Thumbnails[0]) Frame.Thumbnails[0]->setColor({100, 100, 100});
    if (!Frame.RightSigns.empty() && Frame.RightSigns[0])
        Frame.RightSigns[0]->runAction(EaseBackOut::create(ScaleTo::create(kSignGrowTime, kSignScale)));

    const int t = validIndex(Chosen_Tool) ? Chosen_Tool : 0;
    if (P10_Prtcl[0]) P10_Prtcl[0]->ResetParticle(false, kFirstBurst[t], 0);
    if (t < 2 && P10_Prtcl[1]) P10_Prtcl[1]->ResetParticle(false, kSecondBurst[t], 0);
    if (P10_Prtcl[2]) P10_Prtcl[2]->ResetParticle(false, kLastBurstPlace, kLastBurstDelay);

    scheduleOnce([this](float) { Level_Complete(); }, kCompleteDelay, "Level_Complete");
    unschedule("TouchOn");
    Frame.TouchOff();
    Disable_Scroll();
}

// ================================================================================================
// Completion
// ================================================================================================

void Phase_10::Level_Complete() {
    if (completing_) return;
    completing_ = true;
    // The shower and every non-zero cell of row 10 at -1; back key, touch and panel stay off. The
    // frame's return after 1.0 s is replaced by ReplaceScene after 2.0 s.
    Frame.Complete(P10_Prtcl[0], kScreenCentre, 0, true);
    unschedule("Navigate");
    scheduleOnce([this](float) { ReplaceScene(); }, kReturnDelay, "ReplaceScene");
}
