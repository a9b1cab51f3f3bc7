#include "Burger_View.h"

#include "CustomActions.h"
#include "GameCodes.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "Toolkit.h"

#include <algorithm>
#include <cmath>

using namespace cw;

namespace {

// Opacity of an ingredient's picture on the burger: free to pick, or lying on the burger (or being
// shown as wrong).
constexpr uint8_t kFree = 255;
constexpr uint8_t kBusy = 254;

// Timings, in seconds.
constexpr float kBuildTouchLock = 1.0f; // touch stays off while the counter comes up
constexpr float kEntryVocalDelay = 1.0f;
constexpr float kFirstReminderDelay = 1.0f; // the first reminder pulse of the panel
constexpr float kReminderDelay = 0.1f;      // before each reminder pulse
constexpr float kItemNameTime = 1.5f;       // a panel entry says its name at most this often
constexpr float kReleaseTouchLock = 2.0f;   // touch off after each release
constexpr float kPlaceTime = 0.2f;          // a wanted ingredient slides into its layer
constexpr float kWrongMoveTime = 0.5f;      // a wrong one slides onto the burger, and back
constexpr float kWrongShowTime = 0.5f;      // how long a wrong one lies on the burger
constexpr float kWrongMarkDelay = 0.52f;    // the cross appears beside the layer,
constexpr float kWrongVocalTime = 1.0f;     // for as long as the vocal that rejects it
constexpr float kWrongMarkBeatTime = 0.01f;
constexpr float kSendBackTime = 0.5f; // a drag let go elsewhere slides back to where it started
constexpr float kGridBounceTime = 0.2f;
constexpr float kRightSignDelay = 0.5f; // the right sign and the sparkle sound after a placing
constexpr float kCloseDelay = 0.5f;     // from the third layer to the closing
constexpr float kCompletionShowerDelay = 0.1f;
constexpr float kReturnDelay = 1.0f; // from PhaseComplete to Transition

// The burger closing: each part moves by its squeeze, holds, and drops a little further.
constexpr float kSqueezeTime = 0.1f;
constexpr float kSqueezeHold = 0.5f;
constexpr float kSqueezeDrop = -50;
constexpr float kUpperBunSqueeze = -180;
constexpr float kCreamSqueeze = -150;
constexpr float kLayerSqueeze[3] = {-30, -65, -120}; // bottom, middle, top
constexpr float kLowerBunSqueeze = 30;
constexpr float kCreamFrameTime = 0.01f;

// Sounds with the time they are heard.
constexpr const char* kPutSound = "Food Put On Bread.mp3";
constexpr float kPutSoundTime = 0.31f;
constexpr const char* kSparkleSound = "particle.mp3";
constexpr float kSparkleSoundTime = 1.64f;
struct TimedVocal {
    const char* file;
    float seconds;
};
// The entry vocal, by the lowest bit of a draw.
constexpr TimedVocal kEntryVocals[2] = {{"HELP THEM FIND THE ITEMS THEY NEED .mp3", 2.24f},
                                        {"T'S CHOOSE THE INGREDIENTS THEY NEED .mp3", 2.48f}};

// The vocal that rejects a wrong ingredient, by the layer it is shown on and by how it came.
const char* const kWrongVocals[3][2] = {
    {"NOT THAT 1.mp3", "TRY ANOTHER 1.mp3"},  // bottom: dropped in a zone, tapped
    {"NOT THAT 1.mp3", "TRY ANOTHER 1.mp3"},  // middle
    {"TRY ANOTHER 1.mp3", "NOT THAT 1.mp3"}}; // top

// The ingredients' names, index 1..9 (entry 0 unused), from which their files are named.
constexpr const char* kNames[Burger_View::kIngredients + 1] = {
    "", "Cabage", "Chees", "Cucumber", "Meat", "Omlet", "Onion", "Petty", "Sausage", "Tomato"};

// Places, in design units.
// Grid cells 1..9, row by row from the top (entry 0 unused).
constexpr Vec2 kCells[Burger_View::kIngredients + 1] = {{0, 0},     {605, 551}, {772, 551}, {940, 551},
                                                        {607, 382}, {775, 382}, {939, 382}, {607, 202},
                                                        {773, 202}, {942, 202}};
// The burger stands at one x: its buns, its cream and the slots of its three layers.
constexpr float kBurgerX = 333;
constexpr Vec2 kLowerBun{kBurgerX, 208};
constexpr Vec2 kCream{kBurgerX, 505};
constexpr Vec2 kUpperBun{kBurgerX, 561};
// Slot height and z-order of the bottom, middle and top layers.
constexpr float kSlotY[3] = {299, 363, 449};
constexpr int kSlotZ[3] = {3, 4, 5};
// The crosses beside the bottom, middle and top layers.
constexpr Vec2 kWrongMark[3] = {{442, 305}, {443, 381}, {442, 458}};
// Drop zones 1..3 over the burger.
const Rect kZones[3] = {Rect(201, 249, 265, 74), Rect(208, 329, 264, 76), Rect(208, 408, 251, 83)};
// A wanted ingredient let go left of this x is placed, even outside the zones.
constexpr float kPlaceLeftOfX = 370;
// A release this close to where the touch began is a tap; one further than kSendBackDistance away
// sends the picture back.
constexpr float kTapDistance = 5;
constexpr float kSendBackDistance = 10;
constexpr Vec2 kOffScreen{10000, 10000};
// Sparkles beside panel entries 0, 1, 2; the middle one is drawn at scale 1.
constexpr Vec2 kSparkle[3] = {{55, 404}, {55, 293}, {55, 175}};
// The side panel's entries: the thumbnail's scale, the right sign's place on the button, the pulses.
constexpr float kThumbnailScale = 0.8f;
constexpr Vec2 kRightSignPoint{108, 34};
constexpr float kPressPulse = 0.8f, kPressPulseBack = 0.78f;
constexpr float kGridBounce = 1.1f; // a picked grid picture bounces to this times the uniform scale
constexpr float kWrongMarkBeat = 0.95f;

// Z-orders.
constexpr int kBackgroundZ = 0;
constexpr int kGridZ = 2;
constexpr int kLowerBunZ = 2;
constexpr int kOnBurgerZ = 3; // until placed, when the layer's z-order takes over
constexpr int kCreamZ = 6;
constexpr int kUpperBunZ = 7;
constexpr int kDraggedZ = 50;
constexpr int kSparkleZ = 100;
constexpr int kWrongMarkZ = 500;
constexpr int kRightSignZ = 2;
constexpr int kParticlesZ = 100000;
// A grid picture's tag is its ingredient's index plus this.
constexpr int kGridTagBase = 10;

RefPtr<FiniteTimeAction> opacityTo(Node* node, uint8_t opacity) {
    return CallFunc::create([node, opacity] { node->setOpacity(opacity); });
}

} // namespace

std::string Burger_View::ThumbPicture(int index) {
    return std::string(kNames[index]) + "_Thumb.png";
}
std::string Burger_View::BurgerPicture(int index) {
    return std::string(kNames[index]) + "_On_Burger.png";
}
std::string Burger_View::NameVocal(int index) {
    return std::string(kNames[index]) + ".mp3";
}

RefPtr<Scene> Burger_View::scene() {
    auto s = Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

RefPtr<Burger_View> Burger_View::create() {
    return createNode<Burger_View>();
}

// ================================================================================================
// Building
// ================================================================================================

bool Burger_View::init() {
    if (!cw::Layer::init()) return false;
    setClassName("Burger_View");

    const Size design = Director::instance()->getDesignSize();
    const float axisX = design.width > 0 ? design.width / 1024.0f : 1.0f;
    const float axisY = design.height > 0 ? design.height / 768.0f : 1.0f;
    uniform_ = (axisX + axisY) / 2;

    DepartmentFrameValues values;
    values.Department = kBurgerDepartment;
    values.ClassName = "Burger_View";
    values.ScrollStartScale = 0;
    values.RightSigns = DepartmentFrameValues::Signs::OnButton;
    values.SignOffset = kRightSignPoint;
    // The hub's last words may finish over the counter.
    values.StopEffectsOnBuild = false;
    Frame.Attach(this, values);

    // 1. Back key off until Enable_KeyBack (3.0 s), analytics, touch off for 1.0 s.
    Disable_KeyBack();
    Frame.Begin_Build();
    SetTouchOffWithDuration(kBuildTouchLock);

    // 2. Celebration layer and background.
    if (auto p = ParticleSetup::create()) {
        addChild(p, kParticlesZ);
        Particles = p;
    }
    auto bg = Sprite::create("Burger_ViewBG-Ipad.png");
    bg->setPosition(design.width / 2, design.height / 2);
    bg->setScale(axisX, axisY);
    addChild(bg, kBackgroundZ);
    Background = bg;

    auto nameTimer = Node::create();
    addChild(nameTimer, kBackgroundZ);
    Item_Name_Timer = nameTimer;

    // 3. Entry vocal after 1.0 s.
    const TimedVocal& entry = kEntryVocals[arc4random() & 1];
    bg->runAction(Sequence::create(DelayTime::create(kEntryVocalDelay),
                                   SoundAction::create(entry.file, entry.seconds)));

    // 4. Cell order: a random permutation of the cells 1..9.
    Cell_Order.fill(-1);
    for (int placed = 1; placed <= kIngredients;) {
        const int c = int(arc4random() % 9) + 1;
        if (std::find(Cell_Order.begin() + 1, Cell_Order.end(), c) != Cell_Order.end()) continue;
        Cell_Order[placed++] = c;
    }

    // 5. The grid.
    for (int i = 1; i <= kIngredients; ++i) {
        Grid[i] = AddSprite(this, ThumbPicture(i), kCells[Cell_Order[i]], kGridZ, uniform_);
        Grid[i]->setTag(i + kGridTagBase);
    }

    // 6. Lower bun.
    Lower_Bun = AddSprite(this, "Burger_Downpad.png", kLowerBun, kLowerBunZ, uniform_);

    // 7. The recipe: three different ingredients.
    WhichItem = int(arc4random() % 9) + 1;
    do
        WhichItem1 = int(arc4random() % 9) + 1;
    while (WhichItem1 == WhichItem);
    do
        WhichItem2 = int(arc4random() % 9) + 1;
    while (WhichItem2 == WhichItem || WhichItem2 == WhichItem1);

    // 8. The pictures that go on the burger and the wrong marks, all off screen.
    for (int i = 1; i <= kIngredients; ++i) {
        UseItem[i] = AddSprite(this, BurgerPicture(i), kOffScreen, kOnBurgerZ, uniform_);
        UseItem[i]->setTag(i);
        Wrong_Mark[i] = AddSprite(this, "Wrong_Object_Icon.png", kOffScreen, kWrongMarkZ, uniform_);
    }

    // 9. Cream (hidden until the burger closes), upper bun, sparkles.
    Cream = AddSprite(this, "Burger_View_cream1.png", kCream, kCreamZ, 0);
    Upper_Bun = AddSprite(this, "Burger_Uppad.png", kUpperBun, kUpperBunZ, uniform_);

    for (int k = 0; k < 3; ++k) {
        auto sparkle = ParticleSystem::create("CorrectInRight.plist");
        sparkle->setPosition(kSparkle[k]);
        sparkle->setScale(k == 1 ? 1.0f : uniform_);
        sparkle->stopSystem();
        addChild(sparkle, kSparkleZ);
        Sparkle[k] = sparkle;
    }

    // 10. Side panel with the recipe, and a first reminder.
    Create_Scroll();
    Scroll_In();
    scheduleOnce([this](float) { Common_Panel_Zoom(); }, kFirstReminderDelay, "Common_Panel_Zoom");

    // 11. Home button.
    Frame.Create_Home_Button();
    return true;
}

int Burger_View::recipeSlot(int index) const {
    if (index <= 0) return -1;
    if (index == WhichItem) return 0;
    if (index == WhichItem1) return 1;
    if (index == WhichItem2) return 2;
    return -1;
}

int Burger_View::layerOf(int index) const {
    switch (recipeSlot(index)) {
    case 0:
        return Top;
    case 1:
        return Middle;
    case 2:
        return Bottom;
    default:
        return -1;
    }
}

// ================================================================================================
// The side panel: the three recipe ingredients, no paging
// ================================================================================================

void Burger_View::Create_Scroll() {
    Frame.Create_Panel();

    Frame.Entries.clear();
    Frame.Thumbnails.clear();
    Frame.RightSigns.clear();
    const int recipe[3] = {WhichItem, WhichItem1, WhichItem2};
    for (int k = 0; k < 3; ++k) {
        auto button = MenuItemImage::create("Common_SidePanel_ItemBG.png", "Common_SidePanel_ItemBG.png",
                                            [this](MenuItem* item) { Scroll_Action(item); });
        button->setTag(kPanelEntryTag + k);
        button->setScale(kPanelEntryScale);
        button->setPosition(kPanelSlots[size_t(k)]);
        Frame.PanelMenu->addChild(button);
        Frame.Entries.push_back(button);

        const Size size = button->getContentSize();
        Frame.Thumbnails.push_back(AddSprite(button, ThumbPicture(recipe[k]),
                                             {size.width / 2, size.height / 2}, 0, kThumbnailScale));

        auto sign = Sprite::create("Common_SidePanel_Right.png");
        sign->setPosition(kRightSignPoint);
        sign->setVisible(false);
        button->addChild(sign, kRightSignZ, kPanelEntryTag + recipe[k]);
        Frame.RightSigns.push_back(sign);
    }
    Frame.Total_Item = 3;
    Frame.Scroll_Counter = kPanelPageSize;
}

void Burger_View::Scroll_Action(MenuItem* item) {
    if (!item) return;
    const int k = item->getTag() - kPanelEntryTag;
    if (k < 0 || k > 2) return;
    ::TapSound();
    DepartmentFrame::Pulse(item, kPressPulse, kPressPulseBack);
    if (!DepartmentFrame::Start_Timer(Item_Name_Timer, kItemNameTime)) return;
    PlayEffect("tap.mp3");
    const int recipe[3] = {WhichItem, WhichItem1, WhichItem2};
    PlayEffect(NameVocal(recipe[k]));
}

void Burger_View::Common_Panel_Zoom() {
    for (auto& entry : Frame.Entries) {
        if (entry->getOpacity() != kFree) continue;
        DepartmentFrame::Remind_Entry(entry, kReminderDelay);
    }
}

// ================================================================================================
// Touches and placing
// ================================================================================================

void Burger_View::setTouchON() {
    // Once the burger closes, a release's pending switch-on must not bring touch back.
    if (closing_) return;
    Frame.TouchOn();
}

void Burger_View::SetTouchOffWithDuration(float seconds) {
    Frame.TouchOff();
    scheduleOnce([this](float) { setTouchON(); }, seconds, "setTouchON");
}

bool Burger_View::onTouchBegan(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    Frame.Touch_Begin_Point = Frame.Touch_Point;
    Touch_Start = Frame.Touch_Point;
    for (int i = 1; i <= kIngredients; ++i) {
        if (!Grid[i]->getBoundingBox().containsPoint(Touch_Start)) continue;
        if (UseItem[i]->getOpacity() != kFree) continue;
        PlayEffect("tap.mp3");
        Selected_Ingredient = i;
        Last_Picked = i;
        UseItem[i]->stopAllActions();
        UseItem[i]->setPosition(Touch_Start);
        Grid[i]->runAction(Sequence::create(ScaleTo::create(kGridBounceTime, kGridBounce * uniform_),
                                            ScaleTo::create(kGridBounceTime, uniform_)));
    }
    return true;
}

void Burger_View::onTouchMoved(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (Selected_Ingredient == 0) return;
    Sprite* picture = UseItem[Selected_Ingredient];
    picture->setLocalZOrder(kDraggedZ);
    picture->setPosition(Frame.Touch_Point);
}

void Burger_View::onTouchEnded(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (Selected_Ingredient == 0) return;
    const int index = Selected_Ingredient;
    const Vec2 p = Frame.Touch_Point;
    const bool wanted = recipeSlot(index) >= 0;
    const float moved = p.distance(Touch_Start);

    int zone = 0;
    for (int z = 0; z < 3 && zone == 0; ++z)
        if (kZones[z].containsPoint(p)) zone = z + 1;

    if (zone != 0) {
        if (!wanted)
            showWrong(index, false);
        else if (zone == 1 && layerOf(index) == Bottom)
            placeWanted(index, PlaceOrder::ZoneOneBottom);
        else
            placeWanted(index, PlaceOrder::Zone);
    } else if (wanted && p.x < kPlaceLeftOfX) {
        placeWanted(index, PlaceOrder::Elsewhere);
    } else if (wanted && moved < kTapDistance) {
        placeWanted(index, PlaceOrder::Elsewhere);
    } else if (moved > kSendBackDistance) {
        sendBack(index);
    } else if (!wanted) {
        showWrong(index, true);
    }
    // A wanted ingredient moved 5..10 units stays where it was let go, still pickable.

    Selected_Ingredient = 0;
    SetTouchOffWithDuration(kReleaseTouchLock);
}

void Burger_View::placeWanted(int index, PlaceOrder order) {
    Sprite* picture = UseItem[index];
    const int layer = layerOf(index);
    const Vec2 slot{kBurgerX, kSlotY[layer]};
    auto move = MoveTo::create(kPlaceTime, slot);
    auto z = ZorderChange::create(unsigned(kSlotZ[layer]));
    auto sound = SoundAction::create(kPutSound, kPutSoundTime);
    auto correct = CallFunc::create([this] { Correct(); });
    auto busy = opacityTo(picture, kBusy);
    picture->stopAllActions();
    switch (order) {
    case PlaceOrder::Zone:
        picture->runAction(Sequence::create(move, z, sound, correct, busy));
        break;
    case PlaceOrder::ZoneOneBottom:
        picture->runAction(Sequence::create(move, sound, z, correct, busy));
        break;
    case PlaceOrder::Elsewhere:
        picture->runAction(Sequence::create(move, z, sound, busy, correct));
        break;
    }
}

void Burger_View::showWrong(int index, bool tapped) {
    int layer = Middle;
    if (!Bottom_Placed)
        layer = Bottom;
    else if (!Top_Placed)
        layer = Top;

    Sprite* picture = UseItem[index];
    picture->stopAllActions();
    picture->runAction(Sequence::create(
        CallFunc::create([this] { Common_Panel_Zoom(); }),
        MoveTo::create(kWrongMoveTime, {kBurgerX, kSlotY[layer]}),
        SoundAction::create(kPutSound, kPutSoundTime), ZorderChange::create(unsigned(kSlotZ[layer])),
        opacityTo(picture, kBusy), DelayTime::create(kWrongShowTime),
        MoveTo::create(kWrongMoveTime, Touch_Start), Place::create(kOffScreen), opacityTo(picture, kFree)));

    Sprite* mark = Wrong_Mark[index];
    mark->stopAllActions();
    mark->runAction(
        Sequence::create(DelayTime::create(kWrongMarkDelay), Place::create(kWrongMark[layer]),
                         SoundAction::create(kWrongVocals[layer][tapped ? 1 : 0], kWrongVocalTime),
                         ScaleTo::create(kWrongMarkBeatTime, kWrongMarkBeat * uniform_),
                         ScaleTo::create(kWrongMarkBeatTime, uniform_), Place::create(kOffScreen)));
}

void Burger_View::sendBack(int index) {
    Sprite* picture = UseItem[index];
    picture->stopAllActions();
    picture->runAction(Sequence::create(MoveTo::create(kSendBackTime, Touch_Start), Place::create(kOffScreen),
                                        CallFunc::create([this] { Common_Panel_Zoom(); })));
}

void Burger_View::Correct() {
    int* const placed[3] = {&Top_Placed, &Middle_Placed, &Bottom_Placed};
    const int recipe[3] = {WhichItem, WhichItem1, WhichItem2};
    for (int k = 0; k < 3; ++k) {
        if (recipe[k] != Last_Picked) continue;
        *placed[k] = 1;
        Frame.Entries[k]->setOpacity(kBusy);
        Sparkle[k]->resetSystem();
        Frame.RightSigns[k]->runAction(Sequence::create(DelayTime::create(kRightSignDelay), Show::create()));
        runAction(Sequence::create(DelayTime::create(kRightSignDelay),
                                   SoundAction::create(kSparkleSound, kSparkleSoundTime)));
    }
    if (arc4random() % 3 == 0) {
        PlayEffect("GREAT .mp3");
        PlayEffect("PERFECT .mp3");
    } else {
        PlayEffect("THAT'S AWESOME.mp3");
    }
    if (Top_Placed && Middle_Placed && Bottom_Placed)
        scheduleOnce([this](float) { BurgerJoin(); }, kCloseDelay, "BurgerJoin");
}

// ================================================================================================
// Completion
// ================================================================================================

void Burger_View::BurgerJoin() {
    closing_ = true;
    Disable_KeyBack();
    unschedule("Enable_KeyBack");
    Frame.TouchOff();
    unschedule("setTouchON");

    Cream->setScale(uniform_);
    auto squeeze = [](float dy) {
        return Sequence::create(MoveBy::create(kSqueezeTime, {0, dy}), DelayTime::create(kSqueezeHold),
                                MoveBy::create(kSqueezeTime, {0, kSqueezeDrop}));
    };
    Upper_Bun->runAction(squeeze(kUpperBunSqueeze));
    Cream->runAction(Sequence::create(
        Spawn::create(MoveBy::create(kSqueezeTime, {0, kCreamSqueeze}),
                      Animate::create(Animation::create(
                          {"Burger_View_cream2.png", "Burger_View_cream3.png", "Burger_View_cream4.png"},
                          kCreamFrameTime))),
        DelayTime::create(kSqueezeHold), MoveBy::create(kSqueezeTime, {0, kSqueezeDrop})));
    UseItem[WhichItem]->runAction(squeeze(kLayerSqueeze[Top]));
    UseItem[WhichItem1]->runAction(squeeze(kLayerSqueeze[Middle]));
    UseItem[WhichItem2]->runAction(squeeze(kLayerSqueeze[Bottom]));
    Lower_Bun->runAction(
        Sequence::create(squeeze(kLowerBunSqueeze), CallFunc::create([this] { PhaseComplete(); })));
}

void Burger_View::PhaseComplete() {
    for (int c = 1; c <= 15; ++c)
        if (Items_To_Get[kBurgerDepartment][c] != 0) Items_To_Get[kBurgerDepartment][c] = -1;
    Frame.Row_Written();
    if (Particles) Particles->ResetParticle(true, kOffScreen, kCompletionShowerDelay);
    PlayEffect("GREAT YOUR HAMBURGER IS READY .mp3");
    Disable_Scroll();
    scheduleOnce([this](float) { Transition(); }, kReturnDelay, "Transition");
}

void Burger_View::Transition() {
    Frame.Navigate();
}
