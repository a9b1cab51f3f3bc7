// The supermarket hub.
//
// Contents (in this order)
//   layout tables
//   scene and build step
//   building: background, props, icons, fish tank, locks, list pop-up, scroll box, family, coins, buttons
//   unlock show
//   walk-in, door, carrier hint and choice, shopping pose, idles, walking with the scroll
//   scrolling, touches, home button, back key
//   list pop-up and scroll box paging
//   entering a department, navigation
//   return processing and the end of the day

#include "LevelScreen.h"

#include "CustomActions.h"
#include "DepartmentScenes.h"
#include "GameCodes.h"
#include "GameGlobals.h"
#include "HostServices.h"
#include "Loading_Screen.h"
#include "MainScreen.h"
#include "MultiLanguage.h"
#include "PanelPager.h"
#include "ParticleSetup.h"
#include "SavedKeys.h"
#include "SkeletonHelpers.h"
#include "Toolkit.h"

#include "cw/cw.h"

#include <cstdio>
#include <functional>

namespace {

// --- layout tables ---

constexpr int kWalkInTag = 7401;   // the walk-in dialogue's actions
constexpr int kWalkInSkipZ = 5000; // above the hub's panels, under its pop-ups

// A full-screen layer that reports a touch (the hub's own touch is off while it waits for one).
class TapCatcher : public cw::Layer {
  public:
    explicit TapCatcher(std::function<void()> onTap) : onTap_(std::move(onTap)) {}
    bool init() override {
        if (!cw::Layer::init()) return false;
        setContentSize({1024, 768});
        setTouchEnabled(true);
        return true;
    }
    // Acts on the press, not on the release. Returning false leaves the touch unclaimed, so the
    // catcher does not follow it any further.
    bool onTouchBegan(const cw::Touch& /*touch*/) override {
        if (onTap_) onTap_();
        return false;
    }

  private:
    std::function<void()> onTap_;
};

// Layer x of each department's view (index 0..9) and of the cash counter (index 10).
constexpr std::array<float, 11> kViewOffsets = {-581,  -804,  -1321, -1394, -1686, -2118,
                                                -2204, -2817, -2773, -3072, -475};

// Where one icon hangs. The flag front picks Front_Layer, which is drawn over the family, instead
// of BG_Layer. The position is in the layer's own coordinates, so the screen x is the position
// plus the layer's x: icon 1 at 1121 stands at 540 when the layers are at -581.
struct IconPlace {
    bool front;
    int z;
    cw::Vec2 position;
};
// Index i belongs to department i + 1 and index 10 to the cash counter, in the same order as
// kViewOffsets and the pictures Level_Icon_1 to Level_Icon_11. Icon_Tapped turns the index back
// into a department number, so the order must stay.
constexpr std::array<IconPlace, 11> kIcons = {{{true, 10, {1121, 96}},
                                               {false, 5, {1402, 408}},
                                               {false, 5, {1826, 439}},
                                               {true, 10, {1891, 115}},
                                               {false, 5, {2202, 445}},
                                               {false, 5, {2693, 538}},
                                               {true, 10, {2630, 81}},
                                               {false, 10, {3306, 399}},
                                               {true, 5, {3293, 139}},
                                               {false, 5, {3936, 408}},
                                               {false, 5, {994, 407}}}};

// Two rows of four places, filled from left to right in the order of Drawn_Items.
// Create_Item_Popup stops at the end of this table even if the list were longer.
constexpr std::array<cw::Vec2, 8> kPopupItems = {
    {{268, 467}, {431, 466}, {596, 465}, {761, 466}, {267, 298}, {431, 299}, {595, 300}, {760, 297}}};
// Entry i is the tick for the item at kPopupItems[i], a little to its right and below it, so the
// two tables have to change together.
constexpr std::array<cw::Vec2, 8> kPopupTicks = {
    {{299, 422}, {464, 420}, {630, 420}, {792, 418}, {303, 255}, {465, 251}, {629, 248}, {791, 247}}};

struct FishPlace {
    const char* name;
    cw::Vec2 base;
};
// Each base is the right end of the fish's swim, in the coordinates of the aquarium icon. Fish_1,
// for example, goes back and forth between x 150 and x 50.
constexpr std::array<FishPlace, 6> kFish = {{{"Fish_1", {150, 150}},
                                             {"Fish_19", {300, 200}},
                                             {"Fish_3", {350, 150}},
                                             {"Fish_4", {250, 150}},
                                             {"Fish_2", {250, 230}},
                                             {"Fish_10", {280, 100}}}};
// How far left of its base a fish swims before it turns, and how long each way takes:
// kFishSwimShortest plus up to kFishSwimSpread seconds, drawn each way.
constexpr float kFishSwimDistance = 100;
constexpr double kFishSwimShortest = 2.0;
constexpr double kFishSwimSpread = 1.5;

// Scroll clamps: dragging keeps the layers in 0..-3072, arrow steps in -50..-2972.
constexpr float kDragLeftEnd = -3072, kDragRightEnd = 0;
// The arrows' range lies inside the drag range, 100 short of it at the left end and 50 at the
// right. A drag can therefore rest outside the arrows' range, and the next step towards that end
// brings the layers back to its limit.
constexpr float kArrowLeftEnd = -2972, kArrowRightEnd = -50;
// A touch that moves this far is a drag, not a tap.
constexpr float kTapSlop = 5;

// Tag of the move actions of the scrolling layers: a new scroll replaces a running one.
constexpr int kScrollMoveTag = 7001;

// --- build: timings (seconds), places (design units), scales and z orders ---
constexpr float kFullAdDelay = 1.0f;
constexpr float kOpenLockDelay = 0.1f;
constexpr float kBackKeyOffAtStart = 6.0f;
// The hub's children from back to front: family 1, background 3, front layer 5, coin panel 15,
// backdrop 19, list pop-up 20, scroll box and buttons 30, loading overlay 100. The backdrop
// therefore dims the supermarket and the coins, while the pop-up stays bright above it.
constexpr int kFamilyZ = 1;
constexpr int kBackgroundZ = 3;
constexpr int kFrontZ = 5;
constexpr int kCoinPanelZ = 15;
constexpr int kBackdropZ = 19;
constexpr int kPopupZ = 20;
constexpr int kScrollBoxZ = 30;
constexpr int kButtonsZ = 30;
constexpr int kOverlayZ = 100; // the loading overlay, the air gun and the celebration on the background
// Walls hang from these heights (the first lower), floors are centred on these.
constexpr float kFirstWallTop = 768, kWallTop = 788;
constexpr float kFirstFloorY = 30, kFloorY = 50;
constexpr int kWallZ = 3, kFloorZ = 1;
constexpr cw::Vec2 kCarpetPlace{518, 301};
// Written as a screen place plus the length of the full scroll: with the layers at -3072, the
// carpet appears at screen x 798.
constexpr cw::Vec2 kCashCarpetPlace{798 + 3072, 169};
constexpr cw::Vec2 kDrawerPlace{75, 346};
constexpr cw::Vec2 kGatePlace{544, 499};
constexpr cw::Vec2 kDoorBackPlace{535, 507};
constexpr cw::Vec2 kBackRailingPlace{752, 311};
constexpr cw::Vec2 kFrontRailingPlace{768, 68};
constexpr cw::Vec2 kCartPlace{219, 117};
constexpr cw::Vec2 kBucketPlace{510, 80};
constexpr int kPropZ = 4, kCarpetZ = 5, kBackRailingZ = 5, kCashCarpetZ = 1, kFrontPropZ = 10;
constexpr cw::Vec2 kDayTextPlace{166, 83}; // on the cash counter sign
constexpr float kDayFontSize = 35;
constexpr cw::Vec2 kSmokePlace{200, 30}; // on the burger icon
constexpr int kTankPaneZ = 2, kFishZ = 1;
constexpr float kFishLoadScale = 0.8f, kFishScale = 0.3f;
constexpr cw::Color3B kLockedTint{100, 100, 100};
constexpr float kLockY = 250;      // the padlock's height on an icon
constexpr float kLowLockDrop = 50; // on the short burger icon
constexpr float kShieldScale = 0.5f;
constexpr float kShieldLeft = 50, kPriceRight = 20; // from the icon's middle
constexpr float kPriceY = 150, kLowPriceY = 50;     // of the shield and the price
constexpr float kPriceFontSize = 40;
constexpr int kLockZ = 5;
constexpr cw::Vec2 kCoinPanelPlace{888, 701}; // the air gun fires from there too
constexpr cw::Vec2 kCoinLabelPlace{164, 60};
constexpr float kCoinFontSize = 40;
constexpr float kPopupItemScale = 0.8f, kPopupFishBagScale = 1.5f;
constexpr int kPopupPanelZ = 2, kPopupItemZ = 3, kPopupTickZ = 4;
constexpr cw::Vec2 kScrollPanelPlace{-5, 289};
constexpr cw::Vec2 kScrollUpPlace{65, 465};
constexpr cw::Vec2 kScrollDownPlace{65, 124};
constexpr int kDimmedOpacity = 150; // a paging arrow with no page that way
constexpr float kEntryScale = 0.75f;
constexpr float kFishThumbScale = 1.8f;
constexpr cw::Vec2 kEntryTickPlace{108, 34};
constexpr int kScrollPanelZ = 1, kScrollMenuZ = 5, kEntryTickZ = 2;
constexpr cw::Vec2 kNextPlace{955, 293};
constexpr cw::Vec2 kPreviousPlace{201, 293};
constexpr cw::Vec2 kHomePlace{65, 695};
// The family: skeleton scales (x also by Btn_Scale_X), places and z orders in the family group.
constexpr float kSidePandaScale = 0.35f, kFrontPandaScale = 0.33f, kSideGirlScale = 0.55f;
constexpr float kBasketGirlScale = 0.75f, kFrontGirlScale = 0.5f, kDogScale = 0.5f;
constexpr cw::Vec2 kSideStartPlace{932, 347}; // where the side-on pair walks in from
constexpr cw::Vec2 kGatePoint{602, 347};      // where they reach the gate (the front panda stands there)
constexpr cw::Vec2 kBasketGirlPlace{679, 191};
constexpr cw::Vec2 kFrontGirlPlace{492, 343};
constexpr cw::Vec2 kDogPlace{1060, 372};
constexpr int kSidePandaZ = 5, kFrontPandaZ = 0, kSideGirlZ = 1, kBasketGirlZ = 3, kFrontGirlZ = 0, kDogZ = 3;
constexpr cw::Vec2 kTrolleyPlace{427, 194};
constexpr cw::Vec2 kBasketPlace{557, 260};
constexpr float kBasketScale = 0.7f;
// The two halves of a carrier enclose what is drawn between them. Packets are children of the back
// half and so are covered by the front half, and Basket_Girl at z 3 lies between the basket's
// halves at 2 and 4.
constexpr int kTrolleyBackZ = 1, kBasketBackZ = 2, kTrolleyFrontZ = 3, kBasketFrontZ = 4;
constexpr cw::Vec2 kShadowPlace{3, 22}; // under a character, as its child
constexpr int kShadowZ = -1;

// --- unlock show and walk-in ---
constexpr float kUnlockScrollDelay = 1.5f; // then the layers slide back to the entrance
constexpr float kUnlockScroll = 1.0f;
constexpr float kUnlockWalkDelay = 1.0f; // after the slide, and without a show
constexpr float kAirGunFlight = 0.5f;
constexpr float kLockOpensAt = 0.5f;
constexpr float kLockHidesAfter = 0.5f;
constexpr float kUnlockTintAt = 1.0f; // the icon's colour comes back, and the shield and price go
constexpr float kUnlockTint = 0.5f;
constexpr float kWalkToGate = 2.0f;
constexpr float kDoorDelay = 0.5f;
// Counted from the moment the front pair appears, and equal to the end of the dialogue: the last
// answer starts at 8.0 and takes 3.0. A change to the dialogue's length has to be carried over to
// this value.
constexpr float kCarrierHintDelay = 11.0f;
constexpr float kDialogueStart = 1.5f; // the greeting, the family coming forward
constexpr float kGreetingLength = 2.0f;
constexpr float kComeForward = 1.0f;
constexpr float kMotherSpeaksAt = 3.0f;
constexpr float kMotherSpeech = 5.0f;
constexpr float kChildAnswersAt = 8.0f;
constexpr float kChildAnswer = 3.0f;
// Between BG_Layer at 3 and Front_Layer at 5. Before this the family stands behind the background
// and walks up to the gate from there; afterwards it stands in front of the background but still
// behind the front railing and the carriers.
constexpr int kFamilyForwardZ = 4;
constexpr cw::Vec2 kFrontPandaForward{567, 177};
constexpr float kFrontPandaForwardScale = 0.37f;
constexpr cw::Vec2 kFrontGirlForward{442, 175};
constexpr float kFrontGirlForwardScale = 0.6f;
constexpr int kGateFrames = 21;
constexpr float kGateFrame = 0.05f;
constexpr float kGateStaysOpen = 2.0f;
constexpr float kDoorSound = 1.0f; // each of the door's sounds, with a wait between
constexpr float kDoorSoundGap = 2.5f;
constexpr float kCarrierTouchDelay = 3.0f;
constexpr float kPulseWait = 1.0f; // the carriers' pulse: a wait, a grow and a bounce back
constexpr float kPulseStep = 0.2f;
constexpr float kPulseGrow = 1.1f;
constexpr cw::Vec2 kCarrierTakenPlace{498, 215};
constexpr float kCarrierTaken = 0.5f;
constexpr float kCarrierBurstScale = 0.5f;
constexpr float kReadyDelay = 0.5f;
// Ready for shopping: the side-on pair with the carrier, and the scroll into the supermarket.
constexpr cw::Vec2 kReadyGirlPlace{629, 191};
constexpr float kReadyGirlScale = 0.75f;
constexpr cw::Vec2 kReadyPandaPlace{671, 165};
constexpr float kReadyPandaScale = 0.55f;
constexpr int kReadyPandaZ = 5, kReadyGirlTrolleyZ = 4;
constexpr cw::Vec2 kIntoTheShop{-650, 0};
constexpr float kIntoTheShopTime = 2.0f;
constexpr float kSideIdleInterval = 3.0f;
// A draw is made every 3.0 s, so a family that stands still waves about once in 15 s.
constexpr uint32_t kWaveOneIn = 5; // the wave comes on one draw in five
constexpr uint32_t kWaveDraw = 3;
constexpr int kQueuedIdles = 10; // the front pair's idles, queued ten at a time

// --- scrolling, touches and taps ---
constexpr float kScrollStep = 500; // one step of a held arrow
constexpr float kScrollStepTime = 1.1f;
constexpr float kScrollRepeat = 1.0f; // a held arrow steps again
// A whole step from exactly -2470 still ends at -2970, just inside the arrows' end at -2972. From
// anywhere further left it would overshoot, so Move_Next goes to the end instead.
constexpr float kLastStepFrom = -2470;
constexpr float kArrowPressed = 0.8f; // the arrow's scale while held
constexpr float kDragMarker = 0.1f;   // the layers count as moving this long after a drag step
constexpr float kBounce = 0.2f;       // a tapped button or icon grows and shrinks back
constexpr float kBounceGrow = 1.1f;
constexpr float kNotListedRest = 1.0f; // an open icon with nothing listed stays still after its bounce

// --- list pop-up, scroll box and entering a department ---
constexpr float kPopupGrow = 0.5f;
constexpr float kPopupJump = 100; // times the screen's y scale
constexpr float kPopupStays = 2.0f;
constexpr float kDonePopupDelay = 3.0f; // the end of the day's pop-up waits for the last tick
constexpr float kDonePopupStays = 1.0f;
constexpr float kPopupSound = 1.0f;
constexpr float kPopupVoice = 4.0f;
constexpr cw::Vec2 kPopupOutJump{-500, 0};
constexpr float kPopupOutHeight = 150; // times the screen's y scale
constexpr float kToCashCounterDelay = 1.0f;
constexpr float kToCashCounter = 0.5f;
constexpr float kCashLoadingAt = 2.5f;
constexpr float kCashNavigationAt = 3.5f;
constexpr float kScrollBoxIn = 0.5f;
// Slightly longer than the box takes to grow, so touches come on when it has its full size.
constexpr float kScrollBoxTouchOn = 0.6f;
constexpr float kPageTurn = 0.5f; // entries shrink away, then the next page's grow in
constexpr float kScrollEnableDelay = 1.0f;
constexpr float kEntryBounceGrow = 0.1f; // added to the entry's scale
constexpr float kToDepartment = 0.5f;    // the layers scroll to the department's view
constexpr float kIconFlashDelay = 0.5f;
constexpr float kIconFlashFrame = 0.1f;
constexpr int kIconFlashes = 2;
constexpr float kVocalLock = 1.5f;
constexpr float kEntryLoadingAt = 1.0f;
constexpr float kEntryNavigationAt = 2.0f;
constexpr float kIconNavigationAfterLoading = 2.0f;

// --- return processing ---
constexpr float kControlsBack = 4.0f; // scroll box, touch and back key after a department
constexpr float kGotTint = 0.1f;
constexpr cw::Color3B kGotEntryTint{100, 100, 100};
constexpr cw::Color3B kGotThumbTint{150, 150, 150};
// A bought packet drops into the carrier at a random place: x = kPacketLeft + u * spread, y by carrier.
constexpr double kPacketLeft = 130;
constexpr double kBasketSpreadX = 60, kTrolleySpreadX = 58;
constexpr double kBasketBottom = 69, kBasketSpreadY = 30;
constexpr double kTrolleyBottom = 110, kTrolleySpreadY = 15;
constexpr float kPacketDropFrom = 500;
constexpr float kPacketDropDelay = 3.0f;
constexpr float kPacketDrop = 0.5f;
constexpr float kPacketBurstScale = 3.5f;
constexpr float kAllDoneDelay = 1.0f;

// Counts the items still to be got in one department's row. Cells at 0 (not listed) and -1 (got)
// do not count, so a finished row and a row that was never listed give the same answer. Callers
// that need to tell them apart also ask rowDiffersFromSnapshot.
bool rowHasItemToGet(int department) {
    for (int j = 1; j <= 15; ++j)
        if (Items_To_Get[department][j] > 0) return true;
    return false;
}

// Tells whether anything in the row has changed since the snapshot was taken. A cell that held 4
// in both tables and is now -1 makes the row differ.
bool rowDiffersFromSnapshot(int department) {
    for (int j = 1; j <= 15; ++j)
        if (Items_To_Get[department][j] != Items_To_Get_backup[department][j]) return true;
    return false;
}

double unitRandom() {
    return RandomFraction();
}

// Goes through the director for each use, so it may be called only while a director exists.
cw::KeyValueStore& store() {
    return cw::Director::instance()->store();
}

// A skeleton of the family at a scale s of the hub's characters.
cw::SkeletonNode* makeCharacter(cw::Node* parent, const std::string& name, float s, cw::Vec2 position, int z,
                                const std::string& animation, bool visible) {
    auto node = CreateSkeleton(name + ".json", name + ".atlas", 1.0f);
    node->setSkin("Default");
    // The width carries the extra button factor: with Btn_Scale_X at 0.8, the side panda's 0.35
    // becomes 0.28 wide by 0.35 high. Later code that rescales a character has to apply the factor
    // again, as Skip_Walk_In does.
    node->setScale(s * Btn_Scale_X, s);
    node->setPosition(position);
    node->setAnimation(0, animation, true);
    node->setVisible(visible);
    parent->addChild(node, z);
    // Returns a plain pointer. The parent holds the node, so the pointer is good for as long as
    // the character stays attached.
    return node;
}

// As a child, the shadow follows the character's moves, scale and visibility without any code of
// its own; the negative z puts it behind the character.
void addShadow(cw::Node* character) {
    AddSprite(character, "P8_Shadow.png", kShadowPlace, kShadowZ);
}

} // namespace

// --- scene and build step ---

cw::RefPtr<cw::Scene> LevelScreen::scene() {
    auto scene = cw::Scene::create();
    // If the hub cannot be built, the caller still gets a scene, though an empty one.
    if (auto layer = create()) scene->addChild(layer);
    return scene;
}

cw::RefPtr<LevelScreen> LevelScreen::create() {
    return cw::createNode<LevelScreen>();
}

// Builds the whole hub and starts the chain of timed steps that leads to shopping: Open_Lock, the
// walk to the gate, the dialogue, the carrier choice, the scroll into the shop, the list pop-up
// and the scroll box. Each step schedules the next, so removing one stops everything after it.
bool LevelScreen::init() {
    if (!cw::Layer::init()) return false;
    setClassName("LevelScreen");

    GoogleAnalytics::sendScreen("Cartwhistle_LevelScreen");
    demoClass::QIVPromotion_ShowHomeScreenPopup(false);

    auto& audio = cw::Director::instance()->audio();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic("level  screen.mp3", true);
    demoClass::QIVPromotion_HideMoreButton();

    scheduleOnce([this](float) { Load_FullAd(); }, kFullAdDelay, "Load_FullAd");

    // The old list has to go before Create_Item_Popup draws the new one, or marks from the day
    // before would mix with today's.
    ClearShoppingList();
    Total_Level_Unlock = 0;
    Total_Item = 0;

    auto backdrop = cw::Sprite::create("Complete_PopupBg.png");
    backdrop->setPosition(kScreenCentre);
    backdrop->setScale(Scale_X, Scale_Y);
    backdrop->setVisible(false);
    addChild(backdrop, kBackdropZ);
    Popup_Backdrop = backdrop;

    // The order counts. The background creates the two layers that the props and icons hang in,
    // and the pop-up draws the shopping list that the scroll box then shows.
    Create_Background();
    Create_View_Offsets();
    Create_Play_Area();
    Create_Levels();
    Create_Item_Popup();
    Create_Scroll();
    Create_Characters();
    Create_Top_Panel();

    Create_Buttons();
    auto loading = Loading_Screen::create();
    if (loading) {
        addChild(loading, kOverlayZ);
        Loading = loading;
    }
    auto particles = ParticleSetup::create();
    if (particles) {
        // The particles live in BG_Layer and scroll with it, so every point handed to them has to
        // be converted into that layer's coordinates first.
        BG_Layer->addChild(particles, kOverlayZ);
        Prtcl_Level = particles;
    }

    Vocal_Lock = 0;
    // Open_Lock also starts the walk-in, so it is needed even on a visit with nothing to unlock.
    scheduleOnce([this](float) { Open_Lock(); }, kOpenLockDelay, "Open_Lock");

    Is_Ready = false;
    // Touch stays off until Bucket_Hint turns it on for the carrier choice. Until then a tap can
    // reach only the catcher that skips the dialogue.
    TouchOff();
    scheduleOnce([this](float) { Enable_KeyBack(); }, kBackKeyOffAtStart, "Enable_KeyBack");
    scheduleUpdate();
    return true;
}

// --- building ---

void LevelScreen::Create_Background() {
    // Two layers carry the supermarket, one behind the family and one in front of it. They have to
    // be given the same x at all times, or icons and props in one would drift against the other.
    auto bg = cw::Layer::create();
    addChild(bg, kBackgroundZ);
    BG_Layer = bg;
    auto front = cw::Layer::create();
    addChild(front, kFrontZ);
    Front_Layer = front;

    // Walls hang from the top edge, floors lie along the bottom; each picture starts where the previous
    // one ends, so together they span the whole supermarket.
    float x = 0;
    for (int i = 1; i <= 4; ++i) {
        auto wall = cw::Sprite::create(formatText("Level_BG_%d.png", i));
        wall->setScale(Scale_X, Scale_Y);
        wall->setAnchorPoint({0, 1});
        wall->setPosition(x, i == 1 ? kFirstWallTop : kWallTop);
        BG_Layer->addChild(wall, kWallZ);
        // The scaled width is added, not the picture's own width, so the pieces still meet edge to
        // edge when Scale_X is not 1.
        x += wall->getContentSize().width * wall->getScaleX();
    }
    x = 0;
    for (int i = 1; i <= 4; ++i) {
        auto floor = cw::Sprite::create(formatText("Level_Floor_%d.png", i));
        floor->setScale(Scale_X, Scale_Y);
        floor->setAnchorPoint({0, 0.5f});
        floor->setPosition(x, i == 1 ? kFirstFloorY : kFloorY);
        BG_Layer->addChild(floor, kFloorZ);
        x += floor->getContentSize().width * floor->getScaleX();
    }
}

// Copies the table into the member that the unlock show and the scrolling code read. Index d - 1
// is department d, and index 10 is the cash counter.
void LevelScreen::Create_View_Offsets() {
    for (size_t i = 0; i < View_Offset.size(); ++i)
        View_Offset[i] = kViewOffsets[i];
}

// Places the fixed props. Those in Front_Layer, the front railing and the two carriers, are drawn
// over the family, and the rest lies in or behind the background.
void LevelScreen::Create_Play_Area() {
    auto put = [this](cw::Node* parent, const std::string& picture, cw::Vec2 at, int z) {
        auto sprite = cw::Sprite::create(picture);
        sprite->setScale(Scale_X, Scale_Y);
        sprite->setPosition(at);
        parent->addChild(sprite, z);
        return sprite.get();
    };
    put(BG_Layer, "Level_Carpet_1.png", kCarpetPlace, kCarpetZ);
    put(BG_Layer, "Level_Carpet_2.png", kCashCarpetPlace, kCashCarpetZ);
    put(BG_Layer, "Level_Drawer.png", kDrawerPlace, kPropZ);
    Level_Gate = put(BG_Layer, "Level_Gate_1.png", kGatePlace, kPropZ);
    Door_Back_BG = put(BG_Layer, "level_door_Back_Side.png", kDoorBackPlace, 0);
    // There are two copies of the door's back. This one lies inside BG_Layer and would be drawn
    // over the family while they still stand behind that layer, so it stays hidden until they are
    // through the gate.
    Door_Back_BG->setVisible(false);
    // This copy belongs to the hub itself at z 0, behind the family. It does not scroll, so
    // Char_Ready_For_Shopping swaps it for the other one before the layers move.
    Door_Back_Hub = put(this, "level_door_Back_Side.png", kDoorBackPlace, 0);
    put(BG_Layer, "level_railing.png", kBackRailingPlace, kBackRailingZ);
    put(Front_Layer, "level_railing.png", kFrontRailingPlace, kFrontPropZ);
    Level_Cart = put(Front_Layer, "level_Cart_1.png", kCartPlace, kFrontPropZ);
    // Replaces the scale that put has just set. Bucket_Hint and Carrier_Tapped compute the same
    // product as the resting size, so all three places have to agree.
    Level_Cart->setScale(Scale_X, Scale_Y * Btn_Scale_Y);
    Level_Bucket = put(Front_Layer, "Level_Bucket_2.png", kBucketPlace, kFrontPropZ);
    Level_Bucket->setScale(Scale_X, Scale_Y * Btn_Scale_Y);
}

// Builds the eleven icons, then dresses some of them: the day on the cash counter, smoke on icon
// 7, the tank on icon 9 and the locks. The extras are children of their icons, so they scroll and
// bounce along with them.
void LevelScreen::Create_Levels() {
    for (size_t i = 0; i < kIcons.size(); ++i) {
        auto icon = cw::Sprite::create(formatText("Level_Icon_%d.png", int(i) + 1));
        icon->setScale(Scale_X, Scale_Y * Btn_Scale_Y);
        icon->setPosition(kIcons[i].position);
        (kIcons[i].front ? Front_Layer : BG_Layer)->addChild(icon, kIcons[i].z);
        Level_Icon[i] = icon;
    }

    // The cash counter sign shows the day of the week.
    cw::Sprite* sign = Level_Icon[10];
    cw::Sprite* text = AddSprite(sign, "Cash_Counter-text-image.png", kDayTextPlace, 5);
    auto day = cw::Label::create("Monday", "Arial Rounded MT Bold", kDayFontSize);
    cw::Size ts = text->getContentSize();
    day->setPosition(ts.width / 2, ts.height / 2);
    text->addChild(day);
    Day_Label = day;
    // Replaces the text the label was created with by the weekday for the saved day count.
    Day_Label->setString(QivWeekdayString(store().getInt(SavedKey::DayCount)));

    // Smoke from the burger grill.
    auto smoke = cw::ParticleSystem::create("Particle_Level_Smoke.plist");
    // The place is relative to the icon, because the smoke becomes its child below.
    smoke->setPosition(kSmokePlace);
    smoke->setPositionType(cw::ParticlePositionType::Grouped);
    Level_Icon[6]->addChild(smoke);

    Create_Fish_Tank(Level_Icon[8]);
    CreateLock();
}

// Fills the aquarium icon with water, glass and six swimming fish. The panes have a higher z than
// the fish, so the fish appear behind the glass.
void LevelScreen::Create_Fish_Tank(cw::Sprite* icon) {
    cw::Size size = icon->getContentSize();
    cw::Vec2 centre(size.width / 2, size.height / 2);
    for (const char* picture : {"Level_Water.png", "Level_Front_Glass.png"})
        AddSprite(icon, picture, centre, kTankPaneZ);
    for (const FishPlace& place : kFish) {
        std::string name = place.name;
        auto fish = CreateSkeleton(name + ".json", name + ".atlas", kFishLoadScale);
        fish->setScale(kFishScale);
        fish->setPosition(place.base);
        fish->setAnimation(1, "Swim", true);
        icon->addChild(fish, kFishZ);
        // The callbacks below capture this plain pointer. The fish runs the endless action that
        // holds them, so capturing a counted reference would make the fish keep itself alive.
        cw::SkeletonNode* f = fish;
        // Both times are drawn once, when the tank is built, so a fish repeats its own rhythm
        // while the six stay out of step. With the spread of 1.5, a way takes between 2.0 and 3.5
        // s.
        float there = float(kFishSwimShortest + RandomUnit(kFishSwimSpread));
        float back = float(kFishSwimShortest + RandomUnit(kFishSwimSpread));
        cw::Vec2 left(place.base.x - kFishSwimDistance, place.base.y);
        fish->runAction(cw::RepeatForever::create(
            cw::Sequence::create(cw::CallFunc::create([f] { f->setScale(kFishScale, kFishScale); }),
                                 cw::MoveTo::create(there, left),
                                 cw::CallFunc::create([f] { f->setScale(-kFishScale, kFishScale); }),
                                 cw::MoveTo::create(back, place.base))));
        Fish.push_back(f);
    }
}

// Puts a padlock, a shield and a price on icons 5 to 10, whether or not they are open, and leaves
// it to Hide_Lock to take them off the open ones. The arrays for these parts count from department
// 5, so department 7 is at index 2.
void LevelScreen::CreateLock() {
    for (int d = 5; d <= 10; ++d) {
        cw::Sprite* icon = Level_Icon[size_t(d - 1)];
        icon->setColor(kLockedTint);
        cw::Size s = icon->getContentSize();
        bool low = d == 7; // the burger counter's icon is short
        cw::Sprite* lock = AddSprite(
            icon, "Level_Lock.png",
            low ? cw::Vec2(s.width / 2, s.height / 2 - kLowLockDrop) : cw::Vec2(s.width / 2, kLockY), kLockZ);
        auto shield = cw::Sprite::create("CS_Shield.png");
        shield->setScale(kShieldScale);
        shield->setPosition(s.width / 2 - kShieldLeft, low ? kLowPriceY : kPriceY);
        icon->addChild(shield, kLockZ);
        auto price = cw::Label::create(formatText("X %d", unlockCoins(d)), "Candara", kPriceFontSize);
        price->setPosition(s.width / 2 + kPriceRight, low ? kLowPriceY : kPriceY);
        icon->addChild(price, kLockZ);
        Lock_Sprite[size_t(d - 5)] = lock;
        Shield_Sprite[size_t(d - 5)] = shield;
        Price_Label[size_t(d - 5)] = price;
    }
    auto gun = cw::ParticleSystem::create("AirGun.plist");
    gun->setPosition(kCoinPanelPlace);
    // The spray starts hidden. The unlock show makes it visible, flies it to the icon and hides it
    // again.
    gun->setDuration(-1);
    gun->setVisible(false);
    addChild(gun, kOverlayZ);
    AirGun = gun;
    Hide_Lock();
}

// Removes the lock parts from departments saved as open. A department that is earned but not yet
// opened keeps them, because Open_Lock needs them on screen for its show.
void LevelScreen::Hide_Lock() {
    for (int d = 5; d <= 10; ++d) {
        if (store().getInt(SavedKey::unlockKey(d)) != SavedKey::Open) continue;
        size_t k = size_t(d - 5);
        Lock_Sprite[k]->setVisible(false);
        Shield_Sprite[k]->setVisible(false);
        Price_Label[k]->setVisible(false);
        // The icon was tinted dark by CreateLock and gets its colours back between 1.0 and 1.5 s
        // after the build. While this runs, Icon_Tapped passes the icon over.
        Level_Icon[size_t(d - 1)]->runAction(cw::Sequence::create(
            cw::DelayTime::create(kUnlockTintAt), cw::TintTo::create(kUnlockTint, 255, 255, 255)));
    }
}

// Draws today's shopping list and shows it as up to eight pictures, each with a hidden tick. The
// draw has to come before Create_Scroll, which reads the same list.
void LevelScreen::Create_Item_Popup() {
    std::vector<int> unlocked = UnlockedDepartments();
    Total_Level_Unlock = int(unlocked.size());
    Drawn_Items = DrawShoppingList(unlocked);
    // Read after the draw, which settles how many items are on the list. View_Done uses it to know
    // how many ticks to show.
    Total_Item = Total_Scroll_Item;

    // The pop-up grows from the screen centre: a full-screen node anchored at its middle.
    auto popup = cw::Node::create();
    popup->setContentSize({1024, 768});
    popup->setAnchorPoint({0.5f, 0.5f});
    popup->setPosition(kScreenCentre);
    popup->setScale(0);
    addChild(popup, kPopupZ);
    Popup_Layer = popup;

    auto panel = cw::Sprite::create("Item_Panel.png");
    panel->setPosition(kScreenCentre);
    panel->setScale(Scale_X, Scale_Y);
    Popup_Layer->addChild(panel, kPopupPanelZ);

    for (size_t i = 0; i < Drawn_Items.size() && i < kPopupItems.size(); ++i) {
        auto item = cw::Sprite::create(PopupPictureName(Drawn_Items[i]));
        float s = Drawn_Items[i].department == kAquariumDepartment ? kPopupFishBagScale : kPopupItemScale;
        item->setScale(Scale_X * s, Scale_Y * s);
        item->setPosition(kPopupItems[i]);
        Popup_Layer->addChild(item, kPopupItemZ);
        Popup_Item[i] = item;
        auto tick = cw::Sprite::create("Common_SidePanel_Right.png");
        tick->setPosition(kPopupTicks[i]);
        // The ticks stay at scale 0 through the first showing of the pop-up, and View_Done
        // enlarges them for the second.
        tick->setScale(0);
        Popup_Layer->addChild(tick, kPopupTickZ);
        Popup_Tick[i] = tick;
    }
}

// Builds the side panel with one entry per listed item, three to a page. Record, entry, thumbnail
// and tick share one index, and the entry's tag carries it, so Scroll_Action can find the item
// from the tapped button.
void LevelScreen::Create_Scroll() {
    // Grows from the left edge: a full-screen node anchored at the middle of its left side.
    auto box = cw::Node::create();
    box->setContentSize({1024, 768});
    box->setAnchorPoint({0, 0.5f});
    box->setPosition(0, kScreenCentre.y);
    box->setScale(0);
    addChild(box, kScrollBoxZ);
    Scroll_Layer = box;

    auto panel = cw::Sprite::create("Common_SidePanel_BG.png");
    panel->setScale(Scale_X, Scale_Y);
    panel->setAnchorPoint({0, 0.5f});
    panel->setPosition(kScrollPanelPlace);
    Scroll_Layer->addChild(panel, kScrollPanelZ);
    Scroll_BG = panel;

    auto menu = cw::Menu::create();
    menu->setPosition(0, 0);
    Scroll_Layer->addChild(menu, kScrollMenuZ);
    Scroll_Menu = menu;
    auto callback = [this](cw::MenuItem* item) { Scroll_Action(item); };

    auto up = cw::MenuItemImage::create("Common_SidePanel_Up.png", "Common_SidePanel_Up.png", callback);
    up->setScale(Scale_X, Scale_Y);
    up->setTag(kPanelUpTag);
    up->setAnchorPoint({0.5f, 0});
    up->setPosition(kScrollUpPlace);
    // Opacity doubles as the arrow's on and off state: Scroll_Action ignores an arrow that is not
    // at 255. There is no page above the first, so this one starts dimmed.
    up->setOpacity(kDimmedOpacity);
    Scroll_Menu->addChild(up);
    Scroll_Up = up;

    auto down = cw::MenuItemImage::create("Common_SidePanel_Down.png", "Common_SidePanel_Down.png", callback);
    down->setScale(Scale_X, Scale_Y);
    down->setTag(kPanelDownTag);
    down->setAnchorPoint({0.5f, 1});
    down->setPosition(kScrollDownPlace);
    // Three entries fill one page, so the arrow down is lit only from the fourth item on.
    down->setOpacity(Total_Scroll_Item <= 3 ? kDimmedOpacity : 255);
    Scroll_Menu->addChild(down);
    Scroll_Down = down;

    // Has to follow the draw in Create_Item_Popup, because it lays out the items that are listed
    // by then.
    Scroll_Record = AssignScrollEntries();
    for (size_t s = 0; s < Scroll_Record.size(); ++s) {
        const ListedItem& record = Scroll_Record[s];
        auto entry =
            cw::MenuItemImage::create("Common_SidePanel_ItemBG.png", "Common_SidePanel_ItemBG.png", callback);
        entry->setScale(Scale_X * kEntryScale, Scale_Y * kEntryScale);
        entry->setTag(kPanelEntryTag + int(s));
        entry->setPosition(PanelPager::slot(int(s)));
        Scroll_Menu->addChild(entry);

        auto thumb = cw::Sprite::create(ScrollThumbnailName(record.department, record.column));
        cw::Size es = entry->getContentSize();
        thumb->setPosition(es.width / 2, es.height / 2);
        if (record.department == kAquariumDepartment) thumb->setScale(kFishThumbScale);
        entry->addChild(thumb);

        auto tick = cw::Sprite::create("Common_SidePanel_Right.png");
        tick->setPosition(kEntryTickPlace);
        tick->setVisible(false);
        entry->addChild(tick, kEntryTickZ);

        // Entries after the third belong to later pages and wait at scale 0 until Page_Show
        // enlarges them.
        if (s >= 3) entry->setScale(0);
        Scroll_Entry.push_back(entry);
        Scroll_Thumb.push_back(thumb);
        Scroll_Tick.push_back(tick);
    }
    // The paging state at the first page. Scroll_Action hands it to PanelPager and takes the new
    // value from each turn.
    Scroll_Counter = 3;
}

// Builds both versions of the pair, side-on for walking and front-on for talking and waving, and
// later code switches between them by visibility. The carriers' halves are built here too, hidden
// until one has been chosen.
void LevelScreen::Create_Characters() {
    // Mirrors around the screen centre when it faces left, like a full-screen layer.
    auto group = cw::Node::create();
    // The mirroring turns a place x into 1024 - x, because the node is 1024 wide and anchored at
    // its middle. A trolley placed at 427 therefore shows at 597 when the group faces the other
    // way.
    group->setContentSize({1024, 768});
    group->setAnchorPoint({0.5f, 0.5f});
    group->setPosition(kScreenCentre);
    addChild(group, kFamilyZ);
    Family_Group = group;

    Side_Panda = makeCharacter(group, "Side", kSidePandaScale, kSideStartPlace, kSidePandaZ, "Walk_EB", true);
    Front_Panda = makeCharacter(group, "Panda_Front", kFrontPandaScale, kGatePoint, kFrontPandaZ,
                                "Idle_With_Girl", false);
    Side_Girl =
        makeCharacter(group, "Side_Panda_Girl", kSideGirlScale, kSideStartPlace, kSideGirlZ, "Walk_EB", true);
    HideSlot(Side_Girl, "Riban");
    Basket_Girl = makeCharacter(group, "Side_Panda_Girl", kBasketGirlScale, kBasketGirlPlace, kBasketGirlZ,
                                "Idle2_EB", false);
    // With every slot but one hidden, this second figure supplies a single piece that can be drawn
    // between the basket's halves, while Side_Girl is drawn behind both. The two have to share
    // place, scale and pose to look like one figure.
    HideAllSlot(Basket_Girl);
    ShowSlot(Basket_Girl, "12");
    Front_Girl =
        makeCharacter(group, "Panda_Girl", kFrontGirlScale, kFrontGirlPlace, kFrontGirlZ, "Idle", false);
    HideSlot(Front_Girl, "Riban");
    HideSlot(Front_Girl, "Bag/Bag_L");
    HideSlot(Front_Girl, "Bag/Bag_L2");

    auto part = [group](const std::string& picture, float sx, float sy, cw::Vec2 at, int z) {
        auto sprite = cw::Sprite::create(picture);
        sprite->setScale(sx, sy);
        sprite->setPosition(at);
        sprite->setVisible(false);
        group->addChild(sprite, z);
        return sprite.get();
    };
    // The negative x scale draws the trolley mirrored, and it comes out the right way round when
    // the whole group is mirrored too.
    Trolley_Back = part("level_Cart_1_1.png", -Scale_X, Scale_Y, kTrolleyPlace, kTrolleyBackZ);
    Trolley_Front = part("level_Cart_1_2.png", -Scale_X, Scale_Y, kTrolleyPlace, kTrolleyFrontZ);
    Basket_Back = part("Level_Bucket_2_1.png", Scale_X * kBasketScale, Scale_Y * kBasketScale, kBasketPlace,
                       kBasketBackZ);
    Basket_Front = part("Level_Bucket_2_2.png", Scale_X * kBasketScale, Scale_Y * kBasketScale, kBasketPlace,
                        kBasketFrontZ);

    for (cw::Node* c : {static_cast<cw::Node*>(Side_Panda), static_cast<cw::Node*>(Front_Panda),
                        static_cast<cw::Node*>(Basket_Girl), static_cast<cw::Node*>(Front_Girl)})
        addShadow(c);

    // The dog hangs in BG_Layer, not in the family group, so it scrolls away with the entrance and
    // is not mirrored with the family.
    cw::SkeletonNode* dog =
        makeCharacter(BG_Layer, "dog_front", kDogScale, kDogPlace, kDogZ, "Idle_EB", true);
    HideSlot(dog, "Hand_RS");
}

void LevelScreen::Create_Top_Panel() {
    auto panel = cw::Sprite::create("CS_panel.png");
    panel->setPosition(kCoinPanelPlace);
    panel->setScale(Scale_X, Scale_Y);
    addChild(panel, kCoinPanelZ);
    Coin_Panel = panel;
    auto label = cw::Label::create("X 5", "Candarab_0.ttf", kCoinFontSize);
    label->setPosition(kCoinLabelPlace);
    panel->addChild(label);
    Coin_Label = label;
    // Read once at build time, so the label shows the total as it was when the hub was created.
    Coin_Label->setString(formatText("X %d", store().getInt(SavedKey::TotalCoins)));
}

// Makes the two scroll arrows and the home button. The arrows stay hidden until Scroll_In, and
// onTouchBegan skips an invisible arrow, so they cannot scroll the shop before then.
void LevelScreen::Create_Buttons() {
    auto button = [this](const std::string& picture, cw::Vec2 at, bool visible) {
        auto sprite = cw::Sprite::create(picture);
        sprite->setScale(Scale_X, Scale_Y * Btn_Scale_Y);
        sprite->setPosition(at);
        sprite->setVisible(visible);
        addChild(sprite, kButtonsZ);
        return sprite.get();
    };
    Next_Button = button("next.png", kNextPlace, false);
    Previous_Button = button("Previous.png", kPreviousPlace, false);
    Home_Button = button("home.png", kHomePlace, true);
}

// --- unlock show ---

void LevelScreen::onEnterTransitionDidFinish() {
    cw::Layer::onEnterTransitionDidFinish();
    // The hub may be entered again when a department closes on top of it, and the unlock show must
    // not start a second time.
    if (Has_Entered) return;
    Has_Entered = true;
    if (Show_Waiting) {
        Show_Waiting = false;
        Open_Lock();
    }
}

// Looks for a department that has been earned at exactly the present coin total and plays its
// unlock show. With or without a show, the family then walks to the gate: 3.5 s after the start of
// a show, otherwise after 1.0 s.
void LevelScreen::Open_Lock() {
    int coins = store().getInt(SavedKey::TotalCoins);
    for (int d = 5; d <= 10; ++d) {
        std::string key = SavedKey::unlockKey(d);
        if (unlockCoins(d) != coins || store().getInt(key) != SavedKey::Earned) continue;
        if (!Has_Entered) {
            // Still fading in: the show starts, with its own timings, when the transition is over.
            Show_Waiting = true;
            return;
        }
        // Saved before the animation starts, so a show that is cut short still leaves the
        // department open and is not played again. Hide_Lock then clears the lock on the next
        // visit.
        store().setInt(key, SavedKey::Open);
        store().flush();

        // Jump to the department so its icon is on screen, then slide back to the entrance.
        float offset = View_Offset[size_t(d - 1)];
        // The jump has to be complete before the icon's place on screen is worked out below. For
        // department 5 the layers go to -1686, which brings its icon from 2202 to 516.
        BG_Layer->setPositionX(offset);
        Front_Layer->setPositionX(offset);
        // Scheduling this on both layers with equal times keeps them together. BG_Layer has no
        // further step, so it comes to rest 2.5 s after the start, one second before the walk
        // begins.
        BG_Layer->runAction(cw::Sequence::create(cw::DelayTime::create(kUnlockScrollDelay),
                                                 cw::MoveTo::create(kUnlockScroll, {0, 0})));
        Front_Layer->runAction(cw::Sequence::create(
            cw::DelayTime::create(kUnlockScrollDelay), cw::MoveTo::create(kUnlockScroll, {0, 0}),
            cw::DelayTime::create(kUnlockWalkDelay), cw::CallFunc::create([this] { Char_Walk_To_Gate(); })));

        cw::Sprite* icon = Level_Icon[size_t(d - 1)];
        // The icon may hang in either layer, so its place goes through world coordinates into
        // those of the hub, where the spray lives. The layers hold still for 1.5 s, and the flight
        // of 0.5 s is over well before they slide.
        cw::Vec2 onScreen = convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
        AirGun->setPosition(Coin_Panel->getPosition());
        AirGun->runAction(cw::Sequence::create(
            cw::Show::create(), cw::MoveTo::create(kAirGunFlight, onScreen), cw::Hide::create()));

        size_t k = size_t(d - 5);
        // The padlock changes to its open picture as the spray arrives at 0.5 s, and is gone at
        // 1.0 s, when the shield and the price vanish and the icon's colours start to return.
        Lock_Sprite[k]->runAction(cw::Sequence::create(
            cw::DelayTime::create(kLockOpensAt), ImageChange::create("Level_Lock - Open.png"),
            cw::DelayTime::create(kLockHidesAfter), cw::Hide::create()));
        Shield_Sprite[k]->runAction(
            cw::Sequence::create(cw::DelayTime::create(kUnlockTintAt), cw::Hide::create()));
        Price_Label[k]->runAction(
            cw::Sequence::create(cw::DelayTime::create(kUnlockTintAt), cw::Hide::create()));
        icon->runAction(cw::Sequence::create(cw::DelayTime::create(kUnlockTintAt),
                                             cw::TintTo::create(kUnlockTint, 255, 255, 255)));
        return; // one department per visit
    }
    scheduleOnce([this](float) { Char_Walk_To_Gate(); }, kUnlockWalkDelay, "Char_Walk_To_Gate");
}

// --- walk-in, door, carrier hint and choice ---

void LevelScreen::Char_Walk_To_Gate() {
    for (cw::SkeletonNode* c : {Side_Panda, Side_Girl}) {
        // After an unlock show the end of its scroll has put them in their idle pose: walk again.
        cw::TrackEntry* current = c->getCurrent(0);
        if (!current || current->animationName != "Walk_EB") c->setAnimation(0, "Walk_EB", true);
        // The side-on pair disappears on arrival, at the moment the front-on pair is shown. Both
        // steps use kWalkToGate, so there is no gap between them.
        c->runAction(cw::Sequence::create(cw::MoveTo::create(kWalkToGate, kGatePoint), cw::Hide::create()));
    }
    scheduleOnce([this](float) { Char_Walk_InTo_Gate(); }, kWalkToGate, "Char_Walk_InTo_Gate");
}

// Shows the front-on pair at the gate and starts the door, the idles and the whole dialogue. All
// dialogue parts are started now, each with its own leading delay, so their times count from this
// moment: greeting at 1.5, request at 3.0, answer at 8.0 and carrier hint at 11.0.
void LevelScreen::Char_Walk_InTo_Gate() {
    Front_Panda->setVisible(true);
    Front_Girl->setVisible(true);
    scheduleOnce([this](float) { Gate_Action(); }, kDoorDelay, "Gate_Action");
    // Runs on and on from here, since the idle queue has to be refilled whenever it empties.
    schedule([this](float) { Char_Front_Idle(); }, "Char_Front_Idle");
    scheduleOnce([this](float) { Bucket_Hint(); }, kCarrierHintDelay, "Bucket_Hint");

    // A child who has finished a day before has heard the greeting: one tap moves on to the carriers.
    if (store().getInt(SavedKey::TotalCoins) > 0) {
        auto skip = cw::createNode<TapCatcher>([this] { Skip_Walk_In(); });
        skip->setClassName("WalkInSkip");
        addChild(skip, kWalkInSkipZ);
        Walk_In_Skip = skip.get();
    }

    // Every step of the dialogue carries kWalkInTag so that a skip can stop it (and its voice).
    auto dialogue = [](cw::Node* node, cw::RefPtr<cw::Action> action) {
        action->setTag(kWalkInTag);
        node->runAction(action);
    };
    dialogue(this, cw::Sequence::create(cw::DelayTime::create(kDialogueStart),
                                        SoundAction::create("HI GOOD MORNING.mp3", kGreetingLength)));
    // The family comes forward from behind the background at the same moment the pair starts its
    // steps.
    dialogue(Family_Group, cw::Sequence::create(cw::DelayTime::create(kDialogueStart),
                                                ZorderChange::create(kFamilyForwardZ)));

    dialogue(Front_Panda,
             cw::Sequence::create(
                 cw::DelayTime::create(kDialogueStart),
                 SetAnimation::create(Front_Panda, "Walk_Step_1_With_Girl", false),
                 AddAnimation::create(Front_Panda, "Walk_Step_2_With_Girl_EB", false),
                 AddAnimation::create(Front_Panda, "Walk_Step_3_With_Girl", false),
                 cw::Spawn::create(cw::MoveTo::create(kComeForward, kFrontPandaForward),
                                   cw::ScaleTo::create(kComeForward, kFrontPandaForwardScale * Btn_Scale_X,
                                                       kFrontPandaForwardScale))));
    dialogue(Front_Girl,
             cw::Sequence::create(
                 cw::DelayTime::create(kDialogueStart),
                 SetAnimation::create(Front_Girl, "Walk_Step_1", false),
                 AddAnimation::create(Front_Girl, "Walk_Step_2", false),
                 AddAnimation::create(Front_Girl, "Walk_Step_3", false),
                 cw::Spawn::create(cw::MoveTo::create(kComeForward, kFrontGirlForward),
                                   cw::ScaleTo::create(kComeForward, kFrontGirlForwardScale * Btn_Scale_X,
                                                       kFrontGirlForwardScale))));

    // The speaking loop is queued five times to cover the 5.0 s of the line, and ends in an idle.
    // The first call sets the animation and so cuts off whatever was playing.
    dialogue(Front_Girl, cw::Sequence::create(cw::DelayTime::create(kMotherSpeaksAt),
                                              SetAnimation::create(Front_Girl, "Lipsing_With_Panda", false),
                                              AddAnimation::create(Front_Girl, "Lipsing_With_Panda", false),
                                              AddAnimation::create(Front_Girl, "Lipsing_With_Panda", false),
                                              AddAnimation::create(Front_Girl, "Lipsing_With_Panda", false),
                                              AddAnimation::create(Front_Girl, "Lipsing_With_Panda", false),
                                              AddAnimation::create(Front_Girl, "Idle_With_Panda_EB", false)));
    dialogue(this, cw::Sequence::create(
                       cw::DelayTime::create(kMotherSpeaksAt),
                       SoundAction::create("I NEED TO SHOP SOME GEOCERY POM POPM CAN YOU HELP ME.mp3",
                                           kMotherSpeech)));

    dialogue(Front_Panda, cw::Sequence::create(cw::DelayTime::create(kChildAnswersAt),
                                               SetAnimation::create(Front_Panda, "Lipsing_With_Girl", false),
                                               AddAnimation::create(Front_Panda, "Lipsing_With_Girl", true),
                                               AddAnimation::create(Front_Panda, "Idle_With_Girl", false)));
    dialogue(this, cw::Sequence::create(cw::DelayTime::create(kChildAnswersAt),
                                        SoundAction::create("SURE MOM I WILL HELP YOU.mp3", kChildAnswer)));
}

// Brings the hub to the state the full dialogue would have reached, then gives the carrier hint at
// once. Several tagged actions can run on one node, so each node is searched until none is left.
// The door's sounds carry no tag and play on.
void LevelScreen::Skip_Walk_In() {
    if (!Walk_In_Skip) return;
    Walk_In_Skip->removeFromParent();
    Walk_In_Skip = nullptr;
    // Stops the rest of the dialogue; a line being spoken stops with its action.
    for (cw::Node* node : {static_cast<cw::Node*>(this), Family_Group, static_cast<cw::Node*>(Front_Panda),
                           static_cast<cw::Node*>(Front_Girl)})
        while (node->getActionByTag(kWalkInTag))
            node->stopActionByTag(kWalkInTag);
    // The family stands where the walk would have brought it, idling.
    Family_Group->setLocalZOrder(kFamilyForwardZ);
    // The moves and scalings were stopped part-way, so their end values are set by hand. They come
    // from the same constants as the dialogue and have to be kept equal to it.
    Front_Panda->setPosition(kFrontPandaForward);
    Front_Panda->setScale(kFrontPandaForwardScale * Btn_Scale_X, kFrontPandaForwardScale);
    Front_Panda->setAnimation(0, "Idle_With_Girl", false);
    Front_Girl->setPosition(kFrontGirlForward);
    Front_Girl->setScale(kFrontGirlForwardScale * Btn_Scale_X, kFrontGirlForwardScale);
    Front_Girl->setAnimation(0, "Idle", false);
    // The timed hint must be cancelled before the direct call, or it would come a second time at
    // 11 s.
    unschedule("Bucket_Hint");
    Bucket_Hint();
}

// Opens and closes the gate once. The 21 frames take 1.05 s each way, and with the 2.0 s between
// them the gate is busy for 4.1 s, during which onTouchEnded ignores taps on it.
void LevelScreen::Gate_Action() {
    std::vector<std::string> opening, closing;
    for (int i = 1; i <= kGateFrames; ++i)
        opening.push_back(formatText("Level_Gate_%d.png", i));
    for (int i = kGateFrames; i >= 1; --i)
        closing.push_back(formatText("Level_Gate_%d.png", i));
    Level_Gate->runAction(
        cw::Sequence::create(cw::Animate::create(cw::Animation::create(opening, kGateFrame)),
                             cw::DelayTime::create(kGateStaysOpen),
                             cw::Animate::create(cw::Animation::create(closing, kGateFrame))));
    runAction(cw::Sequence::create(SoundAction::create("door open.mp3", kDoorSound),
                                   cw::DelayTime::create(kDoorSoundGap),
                                   SoundAction::create("door close.mp3", kDoorSound)));
}

// Asks for a carrier and lets both pulse. It is reached from the timer or from a skip, and in
// either case it removes the catcher, so that a later tap reaches the hub and cannot start a skip.
void LevelScreen::Bucket_Hint() {
    if (Walk_In_Skip) {
        Walk_In_Skip->removeFromParent();
        Walk_In_Skip = nullptr;
    }
    PlayEffect("SELECT A TROLLY OR BASKET FOR SHOPPING .mp3");
    // The spoken request gets a head start of 3.0 s before a carrier can be picked.
    scheduleOnce([this](float) { TouchOn(); }, kCarrierTouchDelay, "TouchOn");

    // The two pulse in turn: the trolley waits first, the basket last.
    float sx = Scale_X, sy = Scale_Y * Btn_Scale_Y;
    Level_Cart->setTexture("level_Cart_1_Light.png");
    // Both loops last 1.4 s, but this one waits during its first second and the other during its
    // last, so one carrier moves while the other rests. The pulse has to stay a single action,
    // because Carrier_Tapped recognises it by the count of one.
    Level_Cart->runAction(cw::RepeatForever::create(cw::Sequence::create(
        cw::DelayTime::create(kPulseWait), cw::ScaleTo::create(kPulseStep, sx * kPulseGrow, sy * kPulseGrow),
        cw::EaseBounceIn::create(cw::ScaleTo::create(kPulseStep, sx, sy)))));
    Level_Bucket->setTexture("Level_Bucket_2_Light.png");
    Level_Bucket->runAction(cw::RepeatForever::create(
        cw::Sequence::create(cw::ScaleTo::create(kPulseStep, sx * kPulseGrow, sy * kPulseGrow),
                             cw::EaseBounceIn::create(cw::ScaleTo::create(kPulseStep, sx, sy)),
                             cw::DelayTime::create(kPulseWait))));
}

// Tries a released touch as a choice of carrier and returns true if it was one. Once a choice is
// made the other carrier has no actions left, so later taps on it fall through to the normal
// handling.
bool LevelScreen::Carrier_Tapped(cw::Vec2 world) {
    struct Choice {
        cw::Sprite* sprite;
        cw::Sprite* other;
        int carrier;
        const char* plain;
        const char* otherPlain;
    };
    const Choice choices[] = {{Level_Cart, Level_Bucket, 1, "level_Cart_1.png", "Level_Bucket_2.png"},
                              {Level_Bucket, Level_Cart, 2, "Level_Bucket_2.png", "level_Cart_1.png"}};
    for (const Choice& c : choices) {
        // Only while the hint pulses: exactly one action, the endless pulse.
        if (c.sprite->getNumberOfRunningActions() != 1) continue;
        if (!c.sprite->getBoundingBox().containsPoint(c.sprite->getParent()->convertToNodeSpace(world)))
            continue;

        PlayEffect("trolly pick.mp3");
        // One choice is enough. Touch comes back through Scroll_In, after the list has been shown.
        TouchOff();
        Carrier = c.carrier;
        float sx = Scale_X, sy = Scale_Y * Btn_Scale_Y;
        // The endless pulse has to stop before the resting scale is set, or its next step would
        // overwrite the scale.
        c.sprite->stopAllActions();
        c.sprite->setTexture(c.plain);
        c.sprite->setScale(sx, sy);
        c.sprite->runAction(
            cw::Sequence::create(cw::MoveTo::create(kCarrierTaken, kCarrierTakenPlace), cw::Hide::create()));
        c.other->stopAllActions();
        c.other->setTexture(c.otherPlain);
        c.other->setScale(sx, sy);
        if (Prtcl_Level) {
            // The burst belongs at the girl's place, but she is in the family group and the
            // particles are in BG_Layer, so the point travels through world coordinates.
            cw::Vec2 girl = Family_Group->convertToWorldSpace(Front_Girl->getPosition());
            Prtcl_Level->ResetParticle(false, BG_Layer->convertToNodeSpace(girl), kCarrierBurstScale);
        }
        scheduleOnce([this](float) { Char_Ready_For_Shopping(); }, kReadyDelay, "Char_Ready_For_Shopping");
        return true;
    }
    return false;
}

// Changes from talking to shopping: the side-on pair takes over with the chosen carrier, the
// layers scroll in, and the list pop-up opens when that scroll ends. Carrier has to be set before
// this runs.
void LevelScreen::Char_Ready_For_Shopping() {
    // Mirrored, the girl at 629 shows at 395 and the panda at 671 shows at 353, with the carrier
    // on the side towards which the shop scrolls.
    Family_Group->setScaleX(-1);
    Front_Girl->setVisible(false);
    Front_Panda->setVisible(false);

    Side_Girl->setScale(kReadyGirlScale * Btn_Scale_X, kReadyGirlScale);
    Side_Girl->setPosition(kReadyGirlPlace);
    Side_Girl->setAnimation(0, "Idle2_EB", true);
    Side_Girl->setVisible(true);
    Side_Panda->setScale(kReadyPandaScale * Btn_Scale_X, kReadyPandaScale);
    Side_Panda->setPosition(kReadyPandaPlace);
    Side_Panda->setAnimation(0, "Idle_EB", true);
    Side_Panda->setVisible(true);
    // The hidden front-on panda gets the same place and size as the side-on one, so Char_Side_Idle
    // can swap the two for a wave without a visible jump.
    Front_Panda->setScale(kReadyPandaScale * Btn_Scale_X, kReadyPandaScale);
    Front_Panda->setPosition(kReadyPandaPlace);
    Front_Panda->setLocalZOrder(kReadyPandaZ);

    if (Carrier == kBasket) {
        Basket_Back->setVisible(true);
        Basket_Front->setVisible(true);
        // Basket_Girl gets the girl's pose and place, so that her one visible piece lines up with
        // the figure behind it.
        Basket_Girl->setAnimation(0, "Idle2_EB", true);
        Basket_Girl->setPosition(kReadyGirlPlace);
        Basket_Girl->setVisible(true);
    } else {
        Trolley_Back->setVisible(true);
        Trolley_Front->setVisible(true);
        // With the trolley the girl goes in front of both its halves, at 4 against 1 and 3, and
        // the panda in front of her.
        Side_Girl->setLocalZOrder(kReadyGirlTrolleyZ);
        Side_Panda->setLocalZOrder(kReadyPandaZ);
    }

    // The door's back now has to move with the shop, so the copy inside BG_Layer replaces the
    // fixed one just before the scroll.
    Door_Back_Hub->setVisible(false);
    Door_Back_BG->setVisible(true);

    // Takes the layers from 0 to -650 in 2.0 s. Only Front_Layer's action carries the callback, so
    // the pop-up opens once.
    BG_Layer->runAction(cw::MoveBy::create(kIntoTheShopTime, kIntoTheShop));
    Front_Layer->runAction(cw::Sequence::create(cw::MoveBy::create(kIntoTheShopTime, kIntoTheShop),
                                                cw::CallFunc::create([this] { Item_Popup_In(); })));

    // From here on onTouchMoved may drag the shop and onTouchEnded treats short touches as taps,
    // as soon as Scroll_In has turned touch on.
    Is_Ready = true;
    // The wave's greeting is read now, not in the middle of the idle.
    if (cw::Director::exists()) cw::Director::instance()->audio().preloadEffect("Panda_Hi.mp3");
    schedule([this](float) { Char_Side_Idle(); }, kSideIdleInterval, "Char_Side_Idle");
}

// --- idles and walking with the scroll ---

void LevelScreen::Char_Front_Idle() {
    // Ten idles queued at a time, with the longer variant now and then.
    auto queue = [](cw::SkeletonNode* s, const char* idle, const char* longer, int a, int b) {
        // This runs over and over, so the check for queued entries keeps the queue from growing
        // without end. A skeleton that lacks its data or one of the two animations is left alone.
        if (!s->hasData() || s->hasQueued(0) || !s->hasAnimation(idle) || !s->hasAnimation(longer)) return;
        for (int i = 1; i <= kQueuedIdles; ++i)
            s->addAnimation(0, i == a || i == b ? longer : idle, false);
    };
    // The panda gets the longer idle at places 5 and 9 of the ten, and the girl at 4 and 8, so
    // they do not do it together.
    queue(Front_Panda, "Idle_With_Girl", "Idle_With_Girl_EB", 5, 9);
    queue(Front_Girl, "Idle", "Idle_EB", 4, 8);
}

// Lets the panda wave now and then while the shop stands still. A running scroll, a queued
// animation or a failed one-in-five draw skips this turn, and the next chance comes 3.0 s later.
void LevelScreen::Char_Side_Idle() {
    if (Side_Panda->hasQueued(0) || Is_Walking || arc4random() % kWaveOneIn != kWaveDraw ||
        BG_Layer->getNumberOfRunningActions() > 0)
        return;
    PlayEffect("Panda_Hi.mp3");
    float wave = GetAnimationDuration(Front_Panda, "Hi");
    // The wave exists in the front-on skeleton, so that one stands in for the side-on panda. Both
    // delayed actions use the wave's own length, so the two change back at the same time.
    Front_Panda->setVisible(true);
    Front_Panda->setAnimation(0, "Hi", true);
    Front_Panda->runAction(Wave_Hide_Front.get(wave));
    Side_Panda->setVisible(false);
    Side_Panda->runAction(Wave_Show_Side.get(wave));
}

// Makes the family walk exactly while BG_Layer has running actions. Code that moves the layer
// without a move action therefore has to run a delay on it, as dragging does, or the family would
// slide along in its idle pose.
void LevelScreen::update(float /*dt*/) {
    bool moving = BG_Layer->getNumberOfRunningActions() > 0;
    if (moving && !Is_Walking) {
        Is_Walking = true;
        Side_Panda->setAnimation(0, "Walk_EB", true);
        Side_Girl->setAnimation(0, "PushForword_EB", true);
        Front_Panda->setVisible(false);
        Side_Panda->setVisible(true);
        // A touch that ends in mid-scroll clears Is_Walking, and this branch then runs again with
        // the walking sound still looping. Stopping the old one first keeps two loops from
        // overlapping.
        StopEffect(Walk_Sound_Id);
        Walk_Sound_Id = PlayEffect("walk.mp3", true);
    } else if (!moving && (Is_Walking || Walk_Sound_Id != 0)) {
        // A touch end clears the flag; if the layers stopped in the frame before, the looping walk
        // would otherwise never be stopped, hence the check of the sound id too.
        Is_Walking = false;
        Side_Panda->setAnimation(0, "Idle_EB", true);
        Side_Girl->setAnimation(0, "Idle2_EB", true);
        // A wave may still be showing when the walk ends or begins, so both branches put the
        // side-on panda back in view.
        Front_Panda->setVisible(false);
        Side_Panda->setVisible(true);
        StopEffect(Walk_Sound_Id);
        Walk_Sound_Id = 0;
    }
}

// --- scrolling, touches, home button, back key ---

void LevelScreen::Move_Layers_To(float x, float duration) {
    // Remembered because the layers' own position says nothing about where a running move will
    // end, which is what Scroll_Position has to return.
    Scroll_Target = x;
    for (cw::Layer* layer : {BG_Layer, Front_Layer}) {
        // One scroll at a time: a step that starts while the previous one still runs replaces it, so
        // the layers end exactly where the last step sends them.
        layer->stopActionByTag(kScrollMoveTag);
        if (duration <= 0) {
            layer->setPositionX(x);
            continue;
        }
        cw::Action* move = layer->runAction(cw::MoveTo::create(duration, {x, 0}));
        // The same tag on both layers lets the next scroll find and replace this one without
        // touching other actions, such as the delays that mark a drag.
        move->setTag(kScrollMoveTag);
    }
}

// Mirrors the family for a scroll to layer x. With the layers at -650, a target of -1321 lies
// deeper in the shop and gives -1, while a target of -581 gives 1. It has to be called before the
// layers move, since it compares with their present place.
void LevelScreen::Face_Towards(float x) {
    Family_Group->setScaleX(BG_Layer->getPositionX() > x ? -1.0f : 1.0f);
}

float LevelScreen::Scroll_Position() const {
    // A step repeats every 1.0 while a move takes 1.1: the next step goes on from where the running
    // move is heading, so that every step is a whole one and the last one ends exactly at the clamp.
    if (BG_Layer->getActionByTag(kScrollMoveTag)) return Scroll_Target;
    return BG_Layer->getPositionX();
}

// One step of the arrow that leads deeper into the shop, called at once on touch and then every
// second while it is held. From -650 the targets are -1150, -1650, -2150, -2650 and finally -2972,
// where the repeating stops.
void LevelScreen::Move_Next() {
    float x = Scroll_Position();
    // Past -2470 the last step glides to the arrows' end, also from where a whole step would pass the
    // drag end: whole steps of a held arrow reach -2650, and placing the layers at the end at once
    // from there made them jump about 370 units in one frame.
    if (x < kLastStepFrom) {
        Move_Layers_To(kArrowLeftEnd, kScrollStepTime);
        unschedule("Move_Next");
    } else {
        Move_Layers_To(x - kScrollStep, kScrollStepTime);
    }
    // This delay counts as a running action on BG_Layer, which is what update and onTouchBegan
    // look at to see whether the shop is moving.
    BG_Layer->runAction(cw::DelayTime::create(kScrollRepeat));
    Family_Group->setScaleX(-1);
}

// One step back towards the entrance. From -2972 the targets are -2472, -1972, -1472, -972 and
// -472; the next whole step would pass 0, so the last one goes to -50 and ends the repeating.
void LevelScreen::Move_Prev() {
    float x = Scroll_Position();
    if (x + kScrollStep <= 0) {
        Move_Layers_To(x + kScrollStep, kScrollStepTime);
        BG_Layer->runAction(cw::DelayTime::create(kScrollStepTime));
    } else {
        Move_Layers_To(kArrowRightEnd, kScrollStepTime);
        unschedule("Move_Prev");
    }
    Family_Group->setScaleX(1);
}

// Decides what a touch is going to be, and the later events follow Touch_Mode. The scroll box
// comes first, then the arrows; what is left stays free and may turn into a drag or a tap.
bool LevelScreen::onTouchBegan(const cw::Touch& touch) {
    cw::Vec2 p = convertToNodeSpace(touch.location);
    Touch_Start = p;
    Touch_Previous = p;
    // Kept in the background's coordinates as well. If the shop scrolls under a finger that stays
    // still, this point changes while Touch_Start does not, and onTouchEnded can tell.
    Touch_Start_BG = BG_Layer->convertToNodeSpace(touch.location);

    // The closed box is not invisible but scaled to 0, so its scale is tested before its bounds. A
    // touch on the box must not drag the shop behind it.
    if (Scroll_Layer->getScale() > 0 &&
        Scroll_BG->getBoundingBox().containsPoint(Scroll_Layer->convertToNodeSpace(touch.location))) {
        Touch_Mode = TouchOnScrollBox;
        return true;
    }
    bool layersStill = BG_Layer->getNumberOfRunningActions() == 0;
    struct Arrow {
        cw::Sprite* button;
        int mode;
        const char* step;
    };
    for (const Arrow& a : {Arrow{Next_Button, TouchNextHeld, "Move_Next"},
                           Arrow{Previous_Button, TouchPreviousHeld, "Move_Prev"}}) {
        // An arrow is accepted when it has finished its bounce and the shop stands still, so quick
        // taps cannot pile up steps.
        if (!a.button->isVisible() || a.button->getNumberOfRunningActions() > 0 || !layersStill) continue;
        if (!a.button->getBoundingBox().containsPoint(p)) continue;
        TapSound();
        Touch_Mode = a.mode;
        if (a.mode == TouchNextHeld) {
            // The first step comes at once, because the schedule would bring it a second later.
            // The schedule's key has to match the name that Move_Next and onTouchEnded use to stop
            // it.
            Move_Next();
            schedule([this](float) { Move_Next(); }, kScrollRepeat, "Move_Next");
        } else {
            Move_Prev();
            schedule([this](float) { Move_Prev(); }, kScrollRepeat, "Move_Prev");
        }
        a.button->setScale(Scale_X * kArrowPressed, Scale_Y * kArrowPressed);
        break;
    }
    return true;
}

// Drags both layers with the finger by the distance since the last event. Touches that began on
// the scroll box or an arrow are left out, and so is everything before the shopping starts.
void LevelScreen::onTouchMoved(const cw::Touch& touch) {
    if (!Is_Ready || Touch_Mode != TouchFree) return;
    cw::Vec2 p = convertToNodeSpace(touch.location);
    float d = p.x - Touch_Previous.x;
    float x = BG_Layer->getPositionX();
    if (d < 0) {
        // At the end of the shop the layers stop but the finger may go on: from -3000, a move of
        // -100 gives -3072 and not -3100.
        x = std::max(x + d, kDragLeftEnd);
        Family_Group->setScaleX(-1);
    } else if (d > 0) {
        x = std::min(x + d, kDragRightEnd);
        Family_Group->setScaleX(1);
    }
    BG_Layer->setPositionX(x);
    Front_Layer->setPositionX(x);
    // The position was set directly, so without this delay update would see a layer at rest and
    // the family would not walk. It lasts a little longer than the gap between two drag events.
    BG_Layer->runAction(cw::DelayTime::create(kDragMarker));
    Touch_Previous = p;
}

// Sorts out a released touch: the carrier choice first, then the end of a scroll box or arrow
// touch, then a tap on an icon or the gate. The home button is tested after these, without asking
// for Is_Ready, so it also works before the shopping begins.
void LevelScreen::onTouchEnded(const cw::Touch& touch) {
    cw::Vec2 p = convertToNodeSpace(touch.location);
    Is_Walking = false;

    // The pulsing carriers take precedence, and a choice ends the handling, so the same touch
    // cannot press anything else.
    if (Carrier_Tapped(touch.location)) return;
    if (Touch_Mode == TouchOnScrollBox) {
        Touch_Mode = TouchFree;
        return;
    }
    if (Touch_Mode == TouchNextHeld || Touch_Mode == TouchPreviousHeld) {
        cw::Sprite* arrow = Touch_Mode == TouchNextHeld ? Next_Button : Previous_Button;
        // Ends the repeating only. The step already under way glides on to its target, so the
        // layers stop at a whole step.
        unschedule(Touch_Mode == TouchNextHeld ? "Move_Next" : "Move_Prev");
        Touch_Mode = TouchFree;
        arrow->runAction(
            cw::EaseBackOut::create(cw::ScaleTo::create(kBounce, Scale_X, Scale_Y * Btn_Scale_Y)));
    } else if (Is_Ready) {
        // A tap: the finger stayed put and the supermarket did not scroll under it (measured in the
        // background layer alone, a drag that carries the layers along would count as a tap).
        cw::Vec2 endBG = BG_Layer->convertToNodeSpace(touch.location);
        if (endBG.distance(Touch_Start_BG) < kTapSlop && p.distance(Touch_Start) < kTapSlop) {
            if (!Icon_Tapped(touch.location) && Touch_Mode == TouchFree &&
                Level_Gate->getNumberOfRunningActions() == 0 &&
                Level_Gate->getBoundingBox().containsPoint(endBG))
                Gate_Action();
        }
    }

    if (Home_Button->getBoundingBox().containsPoint(p) && Home_Button->getNumberOfRunningActions() == 0) {
        TapSound();
        // Records the title as the target. The button's bounce takes 0.4 s, and Navi_Main replaces
        // the hub when it is over.
        whichLevel = kLevelTitle;
        float sx = Home_Button->getScaleX(), sy = Home_Button->getScaleY();
        Home_Button->runAction(cw::Sequence::create(
            cw::ScaleTo::create(kBounce, sx * kBounceGrow, sy * kBounceGrow),
            cw::ScaleTo::create(kBounce, sx, sy), cw::CallFunc::create([this] { Navi_Main(); })));
        TouchOff();
        Disable_Scroll();
        // A timer that is still pending would turn touch or the back key on again while the hub is
        // being left.
        unschedule("TouchOn");
        unschedule("Enable_KeyBack");
        setKeypadEnabled(false);
    }
}

// Finds the icon under a tap and acts on it. The result is true for a locked or unlisted icon as
// well, which stops onTouchEnded from trying the gate with the same tap.
bool LevelScreen::Icon_Tapped(cw::Vec2 world) {
    for (size_t i = 0; i < Level_Icon.size(); ++i) {
        cw::Sprite* icon = Level_Icon[i];
        // An icon that is still bouncing, flashing or regaining its colour does not respond, so a
        // second tap cannot start the same thing twice or catch a scale in mid-bounce.
        if (icon->getNumberOfRunningActions() > 0) continue;
        if (!icon->getBoundingBox().containsPoint(icon->getParent()->convertToNodeSpace(world))) continue;

        int department = int(i) + 1;
        // The department test comes first, so no unlock key is asked for the cash counter. It
        // counts as not open here and just bounces; the way there leads through the end of the
        // day.
        bool open = department <= 10 && store().getInt(SavedKey::unlockKey(department)) == SavedKey::Open;
        if (open && rowHasItemToGet(department)) {
            TapSound();
            Enter_Department(department, icon);
        } else if (open) {
            TapSound();
            StopEffect(Last_Vocal_Id);
            Last_Vocal_Id = PlayEffect("THEY DON'T NEED THIS .mp3");
            // The extra second keeps an action running on the icon, so the spoken remark cannot be
            // restarted by quick tapping.
            Bounce(icon, kNotListedRest);
        } else {
            TapSound();
            Bounce(icon, 0);
        }
        return true;
    }
    return false;
}

// Grows a node by a tenth and brings it back. The present scale is taken as the resting one, so it
// must not be called while another scaling runs, or the node would settle at the wrong size.
void LevelScreen::Bounce(cw::Node* node, float after) {
    float sx = node->getScaleX(), sy = node->getScaleY();
    auto up = cw::ScaleTo::create(kBounce, sx * kBounceGrow, sy * kBounceGrow);
    auto back = cw::ScaleTo::create(kBounce, sx, sy);
    if (after > 0)
        node->runAction(cw::Sequence::create(up, back, cw::DelayTime::create(after)));
    else
        node->runAction(cw::Sequence::create(up, back));
}

// Silences the hub and stops its own actions before leaving, then switches the input off so that a
// second press cannot replace the scene again.
void LevelScreen::onKeyBack() {
    StopAllEffects();
    stopAllActions();
    TouchOff();
    setKeypadEnabled(false);
    cw::Director::instance()->replaceScene(MainScreen::scene());
}

void LevelScreen::TouchOn() {
    setTouchEnabled(true);
}
void LevelScreen::TouchOff() {
    setTouchEnabled(false);
}
void LevelScreen::Enable_KeyBack() {
    setKeypadEnabled(true);
}
void LevelScreen::TapSound() {
    PlayEffect("tap.mp3");
}

// --- list pop-up and scroll box paging ---

void LevelScreen::Item_Popup_In() {
    // The pop-up was moved 500 to the left when it last closed, so it has to be put back in the
    // centre before it opens for the second time.
    Popup_Layer->setPosition(kScreenCentre);
    float jump = kPopupJump * Scale_Y;
    // The jump has no distance of its own, so the panel hops up and lands in the centre while it
    // grows.
    auto grow = cw::Spawn::create(cw::ScaleTo::create(kPopupGrow, (Scale_X + Scale_Y) / 2),
                                  cw::JumpBy::create(kPopupGrow, {0, 0}, jump, 1));
    auto out = cw::CallFunc::create([this] { Item_Popup_Out(); });
    if (!All_Done) {
        // The first showing, at the start of the day: the pop-up is up for 2.0 s after growing,
        // then closes itself.
        runAction(cw::Sequence::create(
            cw::DelayTime::create(0), SoundAction::create("pop up open.mp3", kPopupSound),
            SoundAction::create("THEY NEED TO BUY THIS THINGS TODAY CAN YOU HELP THEM .mp3", kPopupVoice)));
        Popup_Backdrop->setVisible(true);
        Popup_Layer->runAction(cw::Sequence::create(grow, cw::DelayTime::create(kPopupStays), out));
    } else {
        // The showing at the end of the day. The arrows are taken away first, so no new arrow
        // scroll can be started while the pop-up is waiting.
        Next_Button->setVisible(false);
        Previous_Button->setVisible(false);
        runAction(cw::Sequence::create(cw::DelayTime::create(kDonePopupDelay),
                                       SoundAction::create("pop up open.mp3", kPopupSound)));
        Popup_Backdrop->runAction(
            cw::Sequence::create(cw::DelayTime::create(kDonePopupDelay), cw::Show::create()));
        Popup_Layer->runAction(cw::Sequence::create(cw::DelayTime::create(kDonePopupDelay), grow,
                                                    cw::DelayTime::create(kDonePopupStays), out));
    }
}

// Closes the list and decides what follows: the scroll box at the start of the day, or the cash
// counter when everything has been got. All_Done has to be set before the pop-up opens for the
// last time.
void LevelScreen::Item_Popup_Out() {
    runAction(
        cw::Sequence::create(cw::DelayTime::create(0), SoundAction::create("pop up close.mp3", kPopupSound)));
    Popup_Layer->runAction(
        cw::Spawn::create(cw::ScaleTo::create(kPopupGrow, 0),
                          cw::JumpBy::create(kPopupGrow, kPopupOutJump, kPopupOutHeight * Scale_Y, 1)));
    // The backdrop goes when the panel has finished shrinking, not before.
    Popup_Backdrop->runAction(cw::Sequence::create(cw::DelayTime::create(kPopupGrow), cw::Hide::create()));

    if (!All_Done) {
        // Waits for the same 0.5 s, so the box comes in as the list goes out.
        scheduleOnce([this](float) { Scroll_In(); }, kPopupGrow, "Scroll_In");
        return;
    }
    // The day's shopping is complete: to the cash counter.
    float counter = View_Offset[10];
    for (cw::Layer* layer : {BG_Layer, Front_Layer}) {
        layer->stopActionByTag(kScrollMoveTag);
        // Tagged like a scroll, so the same code can find and stop it. The layers arrive 1.5 s
        // after the pop-up starts to close, one second before the loading picture is shown.
        cw::Action* walk = layer->runAction(cw::Sequence::create(
            cw::DelayTime::create(kToCashCounterDelay), cw::MoveTo::create(kToCashCounter, {counter, 0})));
        walk->setTag(kScrollMoveTag);
    }
    Face_Towards(counter);
    scheduleOnce([this](float) { ShowLoading(); }, kCashLoadingAt, "ShowLoading");
    unschedule("TouchOn");
    unschedule("Enable_KeyBack");
    // Input goes off for the 3.5 s until Navigation, which reads whichLevel only then. A tap in
    // between could otherwise send the child somewhere else.
    TouchOff();
    Disable_Scroll();
    setKeypadEnabled(false);
    whichLevel = kLevelCashCounter;
    scheduleOnce([this](float) { Navigation(); }, kCashNavigationAt, "Navigation");
}

// Opens the scroll box and shows the arrows. This is the point where the child gets control of the
// hub for the first time.
void LevelScreen::Scroll_In() {
    Scroll_Layer->runAction(cw::EaseBounceOut::create(cw::ScaleTo::create(kScrollBoxIn, 1.0f)));
    Next_Button->setVisible(true);
    Previous_Button->setVisible(true);
    scheduleOnce([this](float) { TouchOn(); }, kScrollBoxTouchOn, "TouchOn");
}

// Shrinks one entry away. The range of a page turn may reach past the last entry when a page is
// not full, so an index outside the list is passed over.
void LevelScreen::Page_Hide(int s) {
    if (s < 0 || s >= int(Scroll_Entry.size())) return;
    Scroll_Entry[size_t(s)]->runAction(cw::Sequence::create(
        cw::DelayTime::create(0), cw::EaseBounceIn::create(cw::ScaleTo::create(kPageTurn, 0))));
}

// Brings one entry in. The wait equals the time Page_Hide takes, so the old page is gone before
// the new one grows in the same slots.
void LevelScreen::Page_Show(int s) {
    if (s < 0 || s >= int(Scroll_Entry.size())) return;
    Scroll_Entry[size_t(s)]->runAction(cw::Sequence::create(
        cw::DelayTime::create(kPageTurn), cw::EaseBounceOut::create(cw::ScaleTo::create(
                                              kPageTurn, Scale_X * kEntryScale, Scale_Y * kEntryScale))));
}

void LevelScreen::Scroll_Action(cw::MenuItem* item) {
    // The tag decides between the two uses of the panel's menu: the arrows turn a page, and an
    // entry sends the family to its department.
    int tag = item->getTag();

    if (tag == kPanelDownTag || tag == kPanelUpTag) {
        // A dimmed arrow has no page that way and must not respond.
        if (item->getOpacity() != 255) return;
        TapSound();
        Disable_Scroll();
        // The menu stays off for 1.0 s, the 0.5 s of the old page leaving plus the 0.5 s of the
        // new one coming, so a turn cannot begin in the middle of another.
        scheduleOnce([this](float) { Enable_Scroll(); }, kScrollEnableDelay, "Enable_Scroll");
        const PanelPager pager{Scroll_Counter, Total_Scroll_Item};
        if (tag == kPanelDownTag)
            Scroll_Up->setOpacity(255);
        else
            Scroll_Down->setOpacity(255);
        const std::optional<PageTurn> turn = tag == kPanelDownTag ? pager.down() : pager.up();
        if (!turn) return;
        // The upper ends of both ranges are not included, so a turn from the first page hides
        // entries 0 to 2 with bounds of 0 and 3.
        for (int s = turn->hideFrom; s < turn->hideTo; ++s)
            Page_Hide(s);
        for (int s = turn->showFrom; s < turn->showTo; ++s)
            Page_Show(s);
        Scroll_Counter = turn->counter;
        // Turning one way lit the opposite arrow above; here the arrow just used is dimmed if it
        // has reached its end.
        if (tag == kPanelDownTag && turn->lastPage) Scroll_Down->setOpacity(kDimmedOpacity);
        if (tag == kPanelUpTag && turn->firstPage) Scroll_Up->setOpacity(kDimmedOpacity);
        return;
    }

    int s = tag - kPanelEntryTag;
    if (s < 0 || s >= int(Scroll_Entry.size())) return;
    if (item->getNumberOfRunningActions() > 0) return;
    const ListedItem& record = Scroll_Record[size_t(s)];
    int k = record.department, j = record.column;
    // An item that has been got stays in the list with its tick, but no longer leads anywhere.
    if (Items_To_Get[k][j] == -1) return;

    TapSound();
    // A page turn or an opening box may have left these timers pending, and they would give the
    // controls back during the ride to the department.
    unschedule("Enable_Scroll");
    unschedule("TouchOn");
    Disable_Scroll();
    TouchOff();

    float sx = item->getScaleX(), sy = item->getScaleY();
    item->runAction(
        cw::Sequence::create(cw::ScaleTo::create(kBounce, sx + kEntryBounceGrow, sy + kEntryBounceGrow),
                             cw::ScaleTo::create(kBounce, sx, sy)));

    float offset = View_Offset[size_t(k - 1)];
    Face_Towards(offset);
    // Both this move and the wait before the icon flashes last 0.5 s, so the icon flashes when it
    // has come into view.
    Move_Layers_To(offset, kToDepartment);

    std::vector<std::string> frames = {formatText("Level_Icon_%d_1.png", k),
                                       formatText("Level_Icon_%d.png", k)};
    // Two rounds of two frames at 0.1 s end 0.9 s after the tap, just before the loading picture.
    // The plain picture is the second frame, so the icon finishes with its normal look.
    Level_Icon[size_t(k - 1)]->runAction(cw::Sequence::create(
        cw::DelayTime::create(kIconFlashDelay),
        cw::Repeat::create(cw::Animate::create(cw::Animation::create(frames, kIconFlashFrame)),
                           kIconFlashes)));

    std::string vocal = ItemNameVocal(k, j);
    // For departments 1 and 2 a new item name cuts off the last vocal, and another is refused for
    // 1.5 s. For 5 to 7 the name is remembered, so that later code can stop it, but nothing is cut
    // off here. The others are played without being remembered.
    if (k == 1 || k == 2) {
        if (Vocal_Lock == 0) {
            Vocal_Lock = 1;
            scheduleOnce([this](float) { Reset_Vocal(); }, kVocalLock, "Reset_Vocal");
            StopEffect(Last_Vocal_Id);
            Last_Vocal_Id = PlayEffect(vocal);
        }
    } else if (k == 5 || k == 6 || k == 7) {
        Last_Vocal_Id = PlayEffect(vocal);
    } else {
        PlayEffect(vocal);
    }

    scheduleOnce([this](float) { ShowLoading(); }, kEntryLoadingAt, "ShowLoading");
    TouchOff();
    Disable_Scroll();
    unschedule("Enable_KeyBack");
    setKeypadEnabled(false);
    // Navigation reads this 2.0 s after the tap, and Check_View uses it again when the child comes
    // back, so it must not change in between.
    whichLevel = k;
    scheduleOnce([this](float) { Navigation(); }, kEntryNavigationAt, "Navigation");
}

void LevelScreen::Enable_Scroll() {
    Scroll_Menu->setEnabled(true);
}
void LevelScreen::Disable_Scroll() {
    Scroll_Menu->setEnabled(false);
}
void LevelScreen::Reset_Vocal() {
    Vocal_Lock = 0;
}

// --- entering a department, navigation ---

void LevelScreen::Enter_Department(int department, cw::Node* icon) {
    // The path for an icon tapped in the shop itself. It shares the scroll and the switching off
    // of input with Scroll_Action, but hangs loading and navigation on the icon's own action
    // instead of on timers.
    float offset = View_Offset[size_t(department - 1)];
    Face_Towards(offset);
    Move_Layers_To(offset, kToDepartment);
    unschedule("TouchOn");
    unschedule("Enable_KeyBack");
    TouchOff();
    Disable_Scroll();
    setKeypadEnabled(false);
    whichLevel = department;
    float sx = icon->getScaleX(), sy = icon->getScaleY();
    // The icon waits 0.5 s for the scroll, bounces for 0.4 s and then shows the loading picture at
    // 0.9 s. The department opens 2.0 s after that, at 2.9 s. Anything that stopped this action
    // would also stop the navigation.
    icon->runAction(cw::Sequence::create(
        cw::DelayTime::create(kToDepartment),
        cw::ScaleTo::create(kBounce, sx * kBounceGrow, sy * kBounceGrow),
        cw::ScaleTo::create(kBounce, sx, sy), cw::CallFunc::create([this] { ShowLoading(); }),
        cw::DelayTime::create(kIconNavigationAfterLoading), cw::CallFunc::create([this] { Navigation(); })));
    StopEffect(Last_Vocal_Id);
    Last_Vocal_Id = PlayEffect(DepartmentNameVocal(department));
}

// Opens the scene for whichLevel on top of the hub, which stays alive beneath it with its list and
// carrier. The cash counter is opened the same way as a department.
void LevelScreen::Navigation() {
    auto next = CreateDepartmentScene(whichLevel);
    if (!next) {
        // Not a navigation target: give the controls back instead of leaving the child stuck.
        cw::logf("LevelScreen: nothing to open for whichLevel %d", whichLevel);
        TouchOn();
        Enable_Scroll();
        Enable_KeyBack();
        return;
    }
    // Cleared before the department opens, so that a report from an earlier visit is not taken for
    // the new one.
    isBackToLevel = kNoDepartmentReport;
    // Repeats until the department leaves a report other than -1, then cancels itself.
    schedule([this](float) { Check_View(); }, "Check_View");
    cw::Director::instance()->pushScene(next);
}

void LevelScreen::Navi_Main() {
    cw::Director::instance()->replaceScene(MainScreen::scene());
}

void LevelScreen::ShowLoading() {
    if (Loading) Loading->Show_LoadingScreen();
}

void LevelScreen::Load_FullAd() {
    demoClass::ShowFullScreenAd();
}

// --- return processing and the end of the day ---

void LevelScreen::Check_View() {
    // No report yet, so it looks again at the next call. The polling goes on until a department
    // has written its number or the back key's 20.
    if (isBackToLevel == -1) return;

    int finished = isBackToLevel;
    if (finished == kBackByBackKey && whichLevel >= kFirstDepartment && whichLevel <= kDepartmentCount &&
        !rowHasItemToGet(whichLevel) && rowDiffersFromSnapshot(whichLevel)) {
        // Left by the back key after everything of its row was got: its row can no longer be entered,
        // so unless it is processed now the day could never reach the cash counter.
        cw::logf("LevelScreen: department %d left with its whole row got, taken as finished", whichLevel);
        finished = whichLevel;
    }
    // A back-key report of 20 matches no row, so nothing is ticked off and the lines below just
    // return the controls. The snapshot is not updated here, so a cell already dealt with keeps
    // differing; Item_Processed stops a second visit from dropping its packet again.
    for (int k = 1; k <= 10; ++k)
        for (int j = 1; j <= 15; ++j)
            if (k == finished && Items_To_Get_backup[k][j] != Items_To_Get[k][j] &&
                !Item_Processed[size_t(k)][size_t(j)])
                Process_Got_Item(k, j);

    // The packet waits 3.0 s and falls for 0.5 s, so the controls come back half a second after it
    // has landed.
    scheduleOnce([this](float) { Enable_Scroll(); }, kControlsBack, "Enable_Scroll");
    scheduleOnce([this](float) { TouchOn(); }, kControlsBack, "TouchOn");
    scheduleOnce([this](float) { Enable_KeyBack(); }, kControlsBack, "Enable_KeyBack");
    unschedule("Check_View");
    isBackToLevel = kNoDepartmentReport;
}

// Gives the trolley's place in BG_Layer's coordinates. The route through world coordinates takes
// the mirroring of the family group and the present scroll into account; the basket's packets use
// the same point for their burst.
cw::Vec2 LevelScreen::Trolley_Point() const {
    return BG_Layer->convertToNodeSpace(Family_Group->convertToWorldSpace(Trolley_Back->getPosition()));
}

// Shows one bought item as got: its entry turns dark and ticked, and a packet drops into the
// carrier. The cell is marked as processed before anything else, so even a cell without an entry
// is handled and logged once.
void LevelScreen::Process_Got_Item(int k, int j) {
    Item_Processed[size_t(k)][size_t(j)] = true;
    // This table leads from a department and column to the entry's place in the scroll box. The
    // range is tested before use, since the value indexes three vectors.
    int s = Items_To_Get_LevelScrollBox[k][j];
    if (s < 0 || s >= int(Scroll_Entry.size())) {
        // A cell that was never listed (a department broke the list contract): nothing to tick.
        cw::logf("LevelScreen: cell %d,%d changed but has no scroll box entry", k, j);
        return;
    }
    Scroll_Entry[size_t(s)]->runAction(
        cw::Sequence::create(cw::DelayTime::create(0), cw::TintTo::create(kGotTint, kGotEntryTint.r,
                                                                          kGotEntryTint.g, kGotEntryTint.b)));
    Scroll_Thumb[size_t(s)]->runAction(
        cw::Sequence::create(cw::DelayTime::create(0), cw::TintTo::create(kGotTint, kGotThumbTint.r,
                                                                          kGotThumbTint.g, kGotThumbTint.b)));
    Scroll_Tick[size_t(s)]->setVisible(true);
    Scroll_Tick[size_t(s)]->runAction(cw::TintTo::create(kGotTint, 255, 255, 255));

    auto packet = cw::Sprite::create(PacketPictureName(k, j));
    packet->setScale(PacketScale(k));
    if (k == 4) {
        // The packet of department 4 also carries the ribbon chosen there, laid over its middle.
        auto ribbon = cw::Sprite::create(formatText("Ph3_Panel4_tem%d.png", Global_Ribbon));
        cw::Size ps = packet->getContentSize();
        ribbon->setPosition(ps.width / 2, ps.height / 2);
        packet->addChild(ribbon);
    }
    double u = unitRandom(), v = unitRandom();
    bool basket = Carrier == kBasket;
    // The place is in the coordinates of the carrier's back half. With u and v both 0.5, a packet
    // in the basket lands at (160, 84) and one in the trolley at (159, 117.5), so several packets
    // do not lie exactly on top of each other.
    float x = float(kPacketLeft + u * (basket ? kBasketSpreadX : kTrolleySpreadX));
    float y = float(basket ? kBasketBottom + v * kBasketSpreadY : kTrolleyBottom + v * kTrolleySpreadY);
    packet->setPosition(x, kPacketDropFrom);
    packet->runAction(cw::Sequence::create(cw::DelayTime::create(kPacketDropDelay),
                                           cw::MoveTo::create(kPacketDrop, {x, y})));
    (basket ? Basket_Back : Trolley_Back)->addChild(packet);

    // The burst appears at once, while the packet itself is still waiting to drop.
    if (Prtcl_Level) Prtcl_Level->ResetParticle(false, Trolley_Point(), kPacketBurstScale);
    Check_All_Item_Done();
}

// Ends the day when no row has anything left to get. If the last visit brought several items, this
// already holds at the first of them; the 1.0 s before View_Done lets Check_View finish the
// others.
void LevelScreen::Check_All_Item_Done() {
    for (int k = 1; k <= 10; ++k)
        if (rowHasItemToGet(k)) return;
    scheduleOnce([this](float) { View_Done(); }, kAllDoneDelay, "View_Done");
}

// Opens the list for the last time, with its ticks. The pop-up waits another 3.0 s and so appears
// 4.0 s after the return was noticed, when the last packet has landed at 3.5 s.
void LevelScreen::View_Done() {
    All_Done = true;
    // Bounded by the size of the tick array as well as by the number of items, and places without
    // a tick are skipped.
    for (int i = 0; i < Total_Item && i < int(Popup_Tick.size()); ++i)
        if (Popup_Tick[size_t(i)]) Popup_Tick[size_t(i)]->setScale(Scale_X);
    Item_Popup_In();
}
