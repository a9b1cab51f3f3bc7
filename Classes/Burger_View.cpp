#include "Burger_View.h"

#include "CustomActions.h"
#include "GameGlobals.h"
#include "ParticleSetup.h"
#include "Toolkit.h"

#include <algorithm>
#include <cmath>

using namespace cw;

namespace {

constexpr uint8_t kFree = 255;
constexpr uint8_t kBusy = 254;
constexpr float kEntryScale = 0.75f;
constexpr const char* kPutSound = "Food Put On Bread.mp3";
constexpr float kPutSoundTime = 0.31f;

// Sparkle places beside panel entries 0, 1, 2; the middle one is drawn at scale 1.
constexpr Vec2 kSparkle[3] = {{55, 404}, {55, 293}, {55, 175}};

RefPtr<FiniteTimeAction> opacityTo(Node* node, uint8_t opacity) {
    return CallFunc::create([node, opacity] { node->setOpacity(opacity); });
}

} // namespace

const std::array<const char*, Burger_View::kIngredients + 1> Burger_View::kNames = {
    "", "Cabage", "Chees", "Cucumber", "Meat", "Omlet", "Onion", "Petty", "Sausage", "Tomato"};

const std::array<Vec2, Burger_View::kIngredients + 1> Burger_View::kCells = {{{0, 0},
                                                                              {605, 551},
                                                                              {772, 551},
                                                                              {940, 551},
                                                                              {607, 382},
                                                                              {775, 382},
                                                                              {939, 382},
                                                                              {607, 202},
                                                                              {773, 202},
                                                                              {942, 202}}};

const std::array<Rect, 3> Burger_View::kZones = {
    {Rect(201, 249, 265, 74), Rect(208, 329, 264, 76), Rect(208, 408, 251, 83)}};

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
    values.Department = 7;
    values.ClassName = "Burger_View";
    values.ScrollStartScale = 0;
    values.RightSigns = DepartmentFrameValues::Signs::OnButton;
    values.SignOffset = {108, 34};
    // The hub's last words may finish over the counter.
    values.StopEffectsOnBuild = false;
    Frame.Attach(this, values);

    // 1. Back key off until Enable_KeyBack (3.0 s), analytics, touch off for 1.0 s.
    Disable_KeyBack();
    Frame.Begin_Build();
    SetTouchOffWithDuration(1.0f);

    // 2. Celebration layer and background.
    if (auto p = ParticleSetup::create()) {
        addChild(p, 100000);
        Particles = p;
    }
    auto bg = Sprite::create("Burger_ViewBG-Ipad.png");
    bg->setPosition(design.width / 2, design.height / 2);
    bg->setScale(axisX, axisY);
    addChild(bg, 0);
    Background = bg;

    auto nameTimer = Node::create();
    addChild(nameTimer, 0);
    Item_Name_Timer = nameTimer;

    // 3. Entry vocal after 1.0 s.
    if (arc4random() & 1)
        bg->runAction(
            Sequence::create(DelayTime::create(1.0f),
                             SoundAction::create("T'S CHOOSE THE INGREDIENTS THEY NEED .mp3", 2.48f)));
    else
        bg->runAction(Sequence::create(
            DelayTime::create(1.0f), SoundAction::create("HELP THEM FIND THE ITEMS THEY NEED .mp3", 2.24f)));

    // 4. Cell order: a random permutation of the cells 1..9.
    Cell_Order.fill(-1);
    for (int placed = 1; placed <= kIngredients;) {
        const int c = int(arc4random() % 9) + 1;
        if (std::find(Cell_Order.begin() + 1, Cell_Order.end(), c) != Cell_Order.end()) continue;
        Cell_Order[placed++] = c;
    }

    // 5. The grid.
    for (int i = 1; i <= kIngredients; ++i) {
        auto thumb = Sprite::create(ThumbPicture(i));
        thumb->setPosition(kCells[Cell_Order[i]]);
        thumb->setScale(uniform_);
        addChild(thumb, 2, i + 10);
        Grid[i] = thumb;
    }

    // 6. Lower bun.
    auto lower = Sprite::create("Burger_Downpad.png");
    lower->setPosition(kBurgerX, 208);
    lower->setScale(uniform_);
    addChild(lower, 2);
    Lower_Bun = lower;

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
        auto onBurger = Sprite::create(BurgerPicture(i));
        onBurger->setPosition(kOffScreen);
        onBurger->setScale(uniform_);
        addChild(onBurger, 3, i);
        UseItem[i] = onBurger;

        auto mark = Sprite::create("Wrong_Object_Icon.png");
        mark->setPosition(kOffScreen);
        mark->setScale(uniform_);
        addChild(mark, 500);
        Wrong_Mark[i] = mark;
    }

    // 9. Cream (hidden until the burger closes), upper bun, sparkles.
    auto cream = Sprite::create("Burger_View_cream1.png");
    cream->setPosition(kBurgerX, 505);
    cream->setScale(0);
    addChild(cream, 6);
    Cream = cream;

    auto upper = Sprite::create("Burger_Uppad.png");
    upper->setPosition(kBurgerX, 561);
    upper->setScale(uniform_);
    addChild(upper, 7);
    Upper_Bun = upper;

    for (int k = 0; k < 3; ++k) {
        auto sparkle = ParticleSystem::create("CorrectInRight.plist");
        sparkle->setPosition(kSparkle[k]);
        sparkle->setScale(k == 1 ? 1.0f : uniform_);
        sparkle->stopSystem();
        addChild(sparkle, 100);
        Sparkle[k] = sparkle;
    }

    // 10. Side panel with the recipe, and a first reminder.
    Create_Scroll();
    Scroll_In();
    scheduleOnce([this](float) { Common_Panel_Zoom(); }, 1.0f, "Common_Panel_Zoom");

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
    const Size design = Director::instance()->getDesignSize();
    Frame.ScrollLayer = cw::Layer::create();
    Frame.ScrollLayer->setContentSize(design);
    Frame.ScrollLayer->setAnchorPoint({0, 0.5f});
    Frame.ScrollLayer->setPosition(0, 0);
    Frame.ScrollLayer->setScale(0);
    addChild(Frame.ScrollLayer, 30);

    Frame.PanelBackground = Sprite::create("Common_SidePanel_BG.png");
    Frame.PanelBackground->setAnchorPoint({0, 0.5f});
    Frame.PanelBackground->setPosition(-5, 289);
    Frame.ScrollLayer->addChild(Frame.PanelBackground, 1);

    Frame.PanelMenu = Menu::create();
    Frame.PanelMenu->setPosition(0, 0);
    Frame.ScrollLayer->addChild(Frame.PanelMenu, 5);

    Frame.Entries.clear();
    Frame.Thumbnails.clear();
    Frame.RightSigns.clear();
    const int recipe[3] = {WhichItem, WhichItem1, WhichItem2};
    for (int k = 0; k < 3; ++k) {
        auto button = MenuItemImage::create("Common_SidePanel_ItemBG.png", "Common_SidePanel_ItemBG.png",
                                            [this](MenuItem* item) { Scroll_Action(item); });
        button->setTag(kPanelEntryTag + k);
        button->setScale(kEntryScale);
        button->setPosition(kPanelSlots[size_t(k)]);
        Frame.PanelMenu->addChild(button);
        Frame.Entries.push_back(button);

        const Size size = button->getContentSize();
        auto thumb = Sprite::create(ThumbPicture(recipe[k]));
        thumb->setPosition(size.width / 2, size.height / 2);
        thumb->setScale(0.8f);
        button->addChild(thumb);
        Frame.Thumbnails.push_back(thumb);

        auto sign = Sprite::create("Common_SidePanel_Right.png");
        sign->setPosition(108, 34);
        sign->setVisible(false);
        button->addChild(sign, 2, kPanelEntryTag + recipe[k]);
        Frame.RightSigns.push_back(sign);
    }
    Frame.Total_Item = 3;
    Frame.Scroll_Counter = 3;
}

void Burger_View::Scroll_Out() {
    if (Frame.ScrollLayer) Frame.ScrollLayer->runAction(EaseBounceIn::create(ScaleTo::create(0.5f, 0.0f)));
}

void Burger_View::Scroll_Action(MenuItem* item) {
    if (!item) return;
    const int k = item->getTag() - kPanelEntryTag;
    if (k < 0 || k > 2) return;
    ::TapSound();
    item->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 0.78f)));
    if (!DepartmentFrame::Start_Timer(Item_Name_Timer, 1.5f)) return;
    PlayEffect("tap.mp3");
    const int recipe[3] = {WhichItem, WhichItem1, WhichItem2};
    PlayEffect(NameVocal(recipe[k]));
}

void Burger_View::Common_Panel_Zoom() {
    for (auto& entry : Frame.Entries) {
        if (entry->getOpacity() != kFree) continue;
        auto beat = Sequence::create(ScaleTo::create(0.1f, 0.85f), ScaleTo::create(0.1f, kEntryScale));
        entry->runAction(Sequence::create(DelayTime::create(0.1f), Repeat::create(beat, 3)));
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
        Grid[i]->runAction(
            Sequence::create(ScaleTo::create(0.2f, 1.1f * uniform_), ScaleTo::create(0.2f, uniform_)));
    }
    return true;
}

void Burger_View::onTouchMoved(const Touch& touch) {
    Frame.Touch_Point = convertToNodeSpace(touch.location);
    if (Selected_Ingredient == 0) return;
    Sprite* picture = UseItem[Selected_Ingredient];
    picture->setLocalZOrder(50);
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
    } else if (wanted && p.x < 370) {
        placeWanted(index, PlaceOrder::Elsewhere);
    } else if (wanted && moved < 5) {
        placeWanted(index, PlaceOrder::Elsewhere);
    } else if (moved > 10) {
        sendBack(index);
    } else if (!wanted) {
        showWrong(index, true);
    }
    // A wanted ingredient moved 5..10 units stays where it was let go, still pickable.

    Selected_Ingredient = 0;
    SetTouchOffWithDuration(2.0f);
}

void Burger_View::placeWanted(int index, PlaceOrder order) {
    Sprite* picture = UseItem[index];
    const int layer = layerOf(index);
    const Vec2 slot{kBurgerX, kSlotY[layer]};
    auto move = MoveTo::create(0.2f, slot);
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

    static const char* const kVocal[3][2] = {
        {"NOT THAT 1.mp3", "TRY ANOTHER 1.mp3"},  // bottom: dropped in a zone, tapped
        {"NOT THAT 1.mp3", "TRY ANOTHER 1.mp3"},  // middle
        {"TRY ANOTHER 1.mp3", "NOT THAT 1.mp3"}}; // top

    Sprite* picture = UseItem[index];
    picture->stopAllActions();
    picture->runAction(Sequence::create(
        CallFunc::create([this] { Common_Panel_Zoom(); }), MoveTo::create(0.5f, {kBurgerX, kSlotY[layer]}),
        SoundAction::create(kPutSound, kPutSoundTime), ZorderChange::create(unsigned(kSlotZ[layer])),
        opacityTo(picture, kBusy), DelayTime::create(0.5f), MoveTo::create(0.5f, Touch_Start),
        Place::create(kOffScreen), opacityTo(picture, kFree)));

    Sprite* mark = Wrong_Mark[index];
    mark->stopAllActions();
    mark->runAction(Sequence::create(DelayTime::create(0.52f), Place::create(kWrongMark[layer]),
                                     SoundAction::create(kVocal[layer][tapped ? 1 : 0], 1.0f),
                                     ScaleTo::create(0.01f, 0.95f * uniform_),
                                     ScaleTo::create(0.01f, uniform_), Place::create(kOffScreen)));
}

void Burger_View::sendBack(int index) {
    Sprite* picture = UseItem[index];
    picture->stopAllActions();
    picture->runAction(Sequence::create(MoveTo::create(0.5f, Touch_Start), Place::create(kOffScreen),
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
        Frame.RightSigns[k]->runAction(Sequence::create(DelayTime::create(0.5f), Show::create()));
        runAction(Sequence::create(DelayTime::create(0.5f), SoundAction::create("particle.mp3", 1.64f)));
    }
    if (arc4random() % 3 == 0) {
        PlayEffect("GREAT .mp3");
        PlayEffect("PERFECT .mp3");
    } else {
        PlayEffect("THAT'S AWESOME.mp3");
    }
    if (Top_Placed && Middle_Placed && Bottom_Placed)
        scheduleOnce([this](float) { BurgerJoin(); }, 0.5f, "BurgerJoin");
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
        return Sequence::create(MoveBy::create(0.1f, {0, dy}), DelayTime::create(0.5f),
                                MoveBy::create(0.1f, {0, -50}));
    };
    Upper_Bun->runAction(squeeze(-180));
    Cream->runAction(Sequence::create(
        Spawn::create(
            MoveBy::create(0.1f, {0, -150}),
            Animate::create(Animation::create(
                {"Burger_View_cream2.png", "Burger_View_cream3.png", "Burger_View_cream4.png"}, 0.01f))),
        DelayTime::create(0.5f), MoveBy::create(0.1f, {0, -50})));
    UseItem[WhichItem]->runAction(squeeze(-120));
    UseItem[WhichItem1]->runAction(squeeze(-65));
    UseItem[WhichItem2]->runAction(squeeze(-30));
    Lower_Bun->runAction(Sequence::create(squeeze(30), CallFunc::create([this] { PhaseComplete(); })));
}

void Burger_View::PhaseComplete() {
    for (int c = 1; c <= 15; ++c)
        if (Items_To_Get[7][c] != 0) Items_To_Get[7][c] = -1;
    Frame.Row_Written();
    if (Particles) Particles->ResetParticle(true, kOffScreen, 0.1f);
    PlayEffect("GREAT YOUR HAMBURGER IS READY .mp3");
    Disable_Scroll();
    scheduleOnce([this](float) { Transition(); }, 1.0f, "Transition");
}

void Burger_View::Transition() {
    Frame.Navigate();
}
