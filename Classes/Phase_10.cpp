#include "Phase_10.h"

#include "CustomActions.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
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

// Cheering (1..11) and try-again (12..14) vocals by index.
const std::vector<std::string> kVocals = {"AWESOME .mp3",        "FANTASTIC .mp3",     "GENIUS .mp3",
                                          "GOOD JOB .mp3",       "GREAT .mp3",         "IMPRESSIVE .mp3",
                                          "THAT'S AWESOME.mp3",  "THAT'S NICE .mp3",   "WONDERFUL .mp3",
                                          "YOU ARE CLEVER .mp3", "YOU ARE GREAT .mp3", "NOT THAT 1.mp3",
                                          "OH NOT THAT 1 .mp3",  "TRY ANOTHER 1.mp3"};

const char* const kToolNames[4] = {"BLUSH .mp3", "EYE SHADOW .mp3", "LIP STICK .mp3", "NECKLESS .mp3"};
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
    return validIndex(tool) ? kToolNames[tool] : "";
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
    values.Department = 10;
    values.ClassName = "Phase_10";
    values.ScrollZ = 5;
    values.ScrollStartScale = 0;
    values.RightSigns = DepartmentFrameValues::Signs::OnLayer;
    values.SignOffset = {25, -25};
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
        addChild(particles, 100);
        P10_Prtcl[k] = particles;
    }

    Create_Background();
    Right_Panel_Create();
    Create_Character();
    Create_json();
    Left_Panel_Create();
    Create_Scroll();
    Scroll_In();

    schedule([this](float) { ObjectZoom(); }, 2.5f, "ObjectZoom");
    TouchOn();
    scheduleOnce([this](float) { Common_Panel_Zoom(); }, 1.0f, "Common_Panel_Zoom");
    scheduleOnce([this](float) { EntryVocal(); }, 0.5f, "EntryVocal");
    Frame.Create_Home_Button();
    return true;
}

void Phase_10::Create_Background() {
    auto bg = Sprite::create("P10_Bkg.png");
    bg->setPosition(512, 384);
    const Size size = bg->getContentSize();
    if (size.width > 0 && size.height > 0) bg->setScale(1024 / size.width, 768 / size.height);
    addChild(bg, 0);
    background_ = bg;
    // The cheering vocal and the item name share the background as their timer.
    Frame.ItemNameTimer = bg;
}

void Phase_10::Right_Panel_Create() {
    auto panel = Layer::create();
    addChild(panel, 4);
    toolPanel_ = panel;

    auto picture = Sprite::create("P10_Panel.png");
    picture->setPosition(921, 345);
    panel->addChild(picture, 3);

    for (int t = 0; t < kTools; ++t) {
        auto tool = Sprite::create(formatText("P10_Tool%d.png", t));
        tool->setPosition(kToolPlaces[t]);
        tool->setTag(0);
        panel->addChild(tool, 4);
        tools_[t] = tool;
    }
    for (int c = 0; c < kColours; ++c) {
        auto swatch = Sprite::create(formatText("P10_Common_Thumb%d.png", c));
        swatch->setPosition(kSwatchPlaces[c]);
        swatch->setScale(0);
        swatch->setOpacity(254);
        panel->addChild(swatch, 5);
        swatches_[c] = swatch;
    }

    auto brush = Sprite::create("Character_MoveBrush0.png");
    brush->setPosition(921, 345);
    brush->setVisible(false);
    addChild(brush, 30);
    brush_ = brush;
    auto lipstick = Sprite::create("Character_MoveLipstick0.png");
    lipstick->setPosition(921, 345);
    lipstick->setVisible(false);
    addChild(lipstick, 30);
    lipstick_ = lipstick;
}

void Phase_10::Create_Character() {
    auto necklace = Sprite::create("Character_Necklace0.png");
    necklace->setPosition(kNecklacePlace);
    necklace->setVisible(false);
    addChild(necklace, 25);
    necklace_ = necklace;
}

void Phase_10::Create_json() {
    auto cat = CreateSkeleton("Cat.json", "Cat.atlas", 1.0f);
    cat->setToSetupPose();
    cat->setPosition(462, -250);
    cat->setScale(0.8f, 1.0f);
    cat->setAnimation(kTrack, "Idle", false);
    addChild(cat, 3);
    cat_ = cat;
    Hide_Slots();
    scheduleOnce([this](float) { Random_AnimationCall(); }, 1.2f, "Random_AnimationCall");
}

void Phase_10::Left_Panel_Create() {
    Total_Item = 0;
    WhichPanel1 = -1;
    Frame.OwnColumns.clear();
    for (int c = 0; c <= 15; ++c) {
        if (Items_To_Get[10][c] == 0) continue;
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
    addChild(wrong, 55);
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
    auto pulseButton = [](Node* button) {
        button->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f * u), ScaleTo::create(0.2f, u)));
    };
    if (item->getTag() == 3000 && Frame.UpButton && Frame.UpButton->getOpacity() == 255) {
        PutSound();
        pulseButton(item);
    } else if (item->getTag() == 4000 && Frame.DownButton && Frame.DownButton->getOpacity() == 255) {
        TapSound();
        pulseButton(item);
    }
    Frame.Scroll_Action(item);
}

void Phase_10::ObjectZoom() {
    if (Total_Item != 1 || !validIndex(WhichPanel1) || Frame.Is_Entry_Got(0)) return;
    tools_[WhichPanel1]->runAction(
        Repeat::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)), 2));
}

void Phase_10::EntryVocal() {
    PlayEffect("HELP HER DO HER MAKE UP.mp3");
}

void Phase_10::ItemName() {
    const std::string file = ToolName(WhichPanel1);
    if (!file.empty()) PlayEffect(file);
}

void Phase_10::Appreciation() {
    Frame.playVocal(kVocals, Frame.VocalIndex, background_, 1.5f);
}

// ================================================================================================
// The cat
// ================================================================================================

void Phase_10::Random_AnimationCall() {
    schedule([this](float) { Random_Animation(); }, 1.0f, "Random_Animation");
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

void Phase_10::pulseSprite(Sprite* sprite) {
    sprite->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)));
}

bool Phase_10::onTouchBegan(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    Frame.Touch_Begin_Point = Frame.Touch_Point;
    const Vec2 p = toolPanel_->convertToNodeSpace(touch.location);
    for (int t = 0; t < kTools; ++t) {
        Sprite* tool = tools_[t];
        if (tool->getBoundingBox().containsPoint(p) && tool->getOpacity() == 255) {
            TapSound();
            pulseSprite(tool);
            Chosen_Tool = t;
            TextureChangeOnTap();
            Open_Tool = t;
        }
        Sprite* swatch = swatches_[t];
        // A swatch is taken only at rest: fully out, faded in and not pulsing.
        if (swatch->getBoundingBox().containsPoint(p) && swatch->getOpacity() == 255 &&
            swatch->getScaleX() == u && swatch->getNumberOfRunningActions() == 0) {
            TapSound();
            pulseSprite(swatch);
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
        swatch->setOpacity(254);
        swatch->runAction(Sequence::create(
            Spawn::create(ScaleTo::create(0.3f, 1.0f), MoveTo::create(0.3f, kSwatchPlaces[c])),
            FadeTo::create(0.5f, 255)));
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
    if (Sprite* item = carried()) item->setPosition(Frame.Touch_Point.x, Frame.Touch_Point.y + 50);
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
    auto to = [](Vec2 p) { return MoveTo::create(0.1f, p); };
    auto call = [this](void (Phase_10::*step)()) {
        return CallFunc::create([this, step] { (this->*step)(); });
    };
    if (blush) {
        brush_->runAction(Sequence::create(
            RotateTo::create(0.2f, -30), call(&Phase_10::RubSound), to({295, 194}), to({335, 194}),
            to({295, 194}), to({335, 194}), call(&Phase_10::RubSoundStop), call(&Phase_10::Show_LeftSlots),
            to({689, 196}), call(&Phase_10::RubSound), to({751, 225}), to({683, 220}), to({751, 225}),
            to({683, 220}), call(&Phase_10::RubSoundStop), call(&Phase_10::Show_RightSlots),
            call(&Phase_10::SubPanelHide), Hide::create()));
    } else {
        brush_->runAction(Sequence::create(
            RotateTo::create(0.2f, 180), call(&Phase_10::RubSound), to({362, 613}), to({271, 612}),
            to({362, 613}), to({271, 612}), call(&Phase_10::RubSoundStop), call(&Phase_10::Show_LeftSlots),
            to({518, 614}), call(&Phase_10::RubSound), to({537, 617}), to({617, 617}), to({537, 617}),
            to({617, 617}), call(&Phase_10::RubSoundStop), call(&Phase_10::Show_RightSlots), Hide::create(),
            call(&Phase_10::SubPanelHide)));
    }
}

void Phase_10::applyLipstick() {
    stopIdleCycle();
    unschedule("TouchOn");
    Frame.TouchOff();
    PlayEffect("Cat_Lipstick.mp3");
    auto to = [](Vec2 p) { return MoveTo::create(0.2f, p); };
    lipstick_->runAction(Sequence::create(RotateTo::create(0.2f, -30),
                                          CallFunc::create([this] { ChangeLipstickColor(); }), to({438, 196}),
                                          to({564, 200}), to({445, 176}), to({566, 179}), Hide::create(),
                                          CallFunc::create([this] { SubPanelHide(); })));
}

void Phase_10::applyNecklace() {
    stopIdleCycle();
    unschedule("TouchOn");
    Frame.TouchOff();
    cat_->setAnimation(kTrack, "Necklace", false);
    PlayEffect("Cat_Necklace.mp3");
    necklace_->runAction(Sequence::create(MoveTo::create(0.2f, kNecklacePlace),
                                          CallFunc::create([this] { ShowNecklace(); }), Hide::create()));
    scheduleOnce([this](float) { TouchOn(); }, 1.0f, "TouchOn");
    scheduleOnce([this](float) { SubPanelHide(); }, 0.4f, "SubPanelHide");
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
    Frame.VocalIndex = int(arc4random() % 11) + 1;
    scheduleOnce([this](float) { Appreciation(); }, 1.0f, "Appreciation");
}

void Phase_10::judgedWrong() {
    Frame.VocalIndex = int(arc4random() % 3) + 12;
    scheduleOnce([this](float) { Appreciation(); }, 1.0f, "Appreciation");

    cat_->addAnimation(kTrack, "Happy", false);
    PlayEffect("Cat_Happy.mp3");
    scheduleOnce([this](float) { Random_AnimationCall(); }, GetAnimationDuration(cat_, "Happy") + 0.2f,
                 "Random_AnimationCall");

    Open_Tool = -1;
    const Vec2 home = validIndex(Chosen_Tool) ? kToolPlaces[Chosen_Tool] : kToolPlaces[0];
    for (auto* swatch : swatches_) {
        // A pulse still running would grow a folded swatch again.
        swatch->stopAllActions();
        swatch->setOpacity(254);
        swatch->runAction(Spawn::create(ScaleTo::create(0.3f, 0), MoveTo::create(0.3f, home)));
    }

    const Vec2 place = validIndex(Chosen_Tool) ? kSwatchPlaces[Chosen_Tool] : kSwatchPlaces[0];
    wrongIcon_->stopAllActions();
    wrongIcon_->setPosition(place.x, place.y - 30);
    wrongIcon_->setVisible(true);
    wrongIcon_->runAction(Sequence::create(
        Repeat::create(Sequence::create(ScaleTo::create(0.2f, 0.85f), ScaleTo::create(0.2f, 0.75f)), 2),
        CallFuncN::create([](Node* n) { n->setScale(0); }), Hide::create()));

    lipstick_->setVisible(false);
    brush_->setVisible(false);
    scheduleOnce([this](float) { TouchOn(); }, 0.5f, "TouchOn");
    scheduleOnce([this](float) { Hide_Slots(); }, 1.5f, "Hide_Slots");
}

void Phase_10::Show_Particle() {
    // The department is finished from here: the back key would report it as left early before
    // Level_Complete writes the row, so it goes off now and a pending switch-on is cancelled.
    Frame.Disable_KeyBack();
    unschedule("Enable_KeyBack");
    if (!Frame.Thumbnails.empty() && Frame.Thumbnails[0]) Frame.Thumbnails[0]->setColor({100, 100, 100});
    if (!Frame.RightSigns.empty() && Frame.RightSigns[0])
        Frame.RightSigns[0]->runAction(EaseBackOut::create(ScaleTo::create(0.2f, 0.75f)));

    static const Vec2 kFirst[4] = {{259.404694f, 321.986053f}, {318, 482}, {443, 284}, {448, 122}};
    static const Vec2 kSecond[2] = {{652, 324}, {559, 480}};
    const int t = validIndex(Chosen_Tool) ? Chosen_Tool : 0;
    if (P10_Prtcl[0]) P10_Prtcl[0]->ResetParticle(false, kFirst[t], 0);
    if (t < 2 && P10_Prtcl[1]) P10_Prtcl[1]->ResetParticle(false, kSecond[t], 0);
    if (P10_Prtcl[2]) P10_Prtcl[2]->ResetParticle(false, {71, 405}, 0.2f);

    scheduleOnce([this](float) { Level_Complete(); }, 0.8f, "Level_Complete");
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
    Frame.Complete(P10_Prtcl[0], {512, 384}, 0, true);
    unschedule("Navigate");
    scheduleOnce([this](float) { ReplaceScene(); }, 2.0f, "ReplaceScene");
}
