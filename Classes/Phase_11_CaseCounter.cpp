/*
 * Runs a shop checkout as one layer: bought items are tapped to be scanned, the total is paid with
 * notes dragged to the cashier, change is collected and the printed bill is taken. Delayed
 * callbacks drive the progress, and the flags they set decide what a touch means at a given
 * moment. Scanning leads through CalculatePrice and All_ItemDone to Make_Payment; payment ends in
 * onTouchEnded, and the bill follows directly or after the first change note. Total_Price feeds
 * the payment, the change and the bill, so it must be final before the notes are counted. Both
 * ways out set leaving_, so a second exit cannot start.
 */
#include "Phase_11_CaseCounter.h"

#include "Complete_Screen.h"
#include "CustomActions.h"
#include "GameCodes.h"
#include "GameGlobals.h"
#include "HostServices.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "SkeletonHelpers.h"
#include "Toolkit.h"

#include "cw/base/Log.h"

#include <algorithm>

using namespace cw;

namespace {

// Design scale factors are 1 on both axes (1024 x 768 design), so screen and mean scale are 1.
constexpr float kScreenScale = 1.0f;
constexpr float kMeanScale = 1.0f;
constexpr float kObjectScale = 1.2f * kScreenScale;

// Timings, in seconds.
constexpr float kLegTime = 3.0f;         // one leg of the conveyor, and of a scanned object leaving
constexpr float kKeyPadDelay = 2.0f;     // KeyPadEnable after the build
constexpr float kSpeechDelay = 1.0f;     // the cashier's opening line
constexpr float kIdleInterval = 6.0f;    // RandomAnimation
constexpr float kBlinkInterval = 3.0f;   // StartingEffect: the items on the belt call for a tap
constexpr float kFirstTouchDelay = 2.0f; // touch comes on after the build
constexpr float kBlinkGrowTime = 0.2f, kBlinkShrinkTime = 0.1f;
constexpr float kScanLightDelay = 0.5f; // the scanner lights blink this long after a tap
constexpr float kScanLightBlinkTime = 1.0f;
constexpr float kScanJumpTime = 0.2f;   // the tapped object jumps onto the scanner
constexpr float kPriceDelay = 1.0f;     // CalculatePrice after a tap
constexpr float kScanDoneDelay = 2.0f;  // CalculatedDone after a tap
// Must stay longer than kScanDoneDelay: scanning_ holds a single index, and a tap before
// CalculatedDone has run would overwrite it and leave the earlier object standing on the scanner.
constexpr float kTouchBackDelay = 2.5f; // touch comes back after a tap
constexpr float kEmptyBeltDelay = 1.0f; // All_ItemDone when nothing lies on the belt
constexpr float kPaymentDelay = 3.0f;   // Make_Payment after All_ItemDone
constexpr float kNoteBeatPause = 2.0f;  // a note to pay beats this often (with its pulse)
constexpr float kNoteGrowTime = 0.2f, kNoteShrinkTime = 0.1f;
constexpr float kHandsOutDelay = 0.1f; // GetMoneyAnimation after the first Make_Payment
constexpr float kHappyDelay = 1.0f;    // setNormalAnimation after the payment or the first change note
constexpr float kBillDelay = 2.0f;     // PrintBill, likewise
constexpr float kGiveBackDelay = 2.8f; // GiveBackMoneyAnimation after the payment, with change due
// The paid notes start to shrink at 2.8 s and are gone 0.4 s later, at 3.2 s, so the change
// appears at 3.5 s on a cleared spot.
constexpr float kChangeDelay = 3.5f;   // ReturnChanged, likewise
constexpr float kPaidNoteMoveTime = 0.8f, kPaidNoteVanishTime = 0.4f;
constexpr float kBillOutTime = 1.0f;     // the bill comes out of the machine
// Longer than kBillOutTime, so the bill has reached its place and the machine is flashing before
// the printing sound stops and a tap on the bill counts.
constexpr float kBillStopDelay = 1.2f;   // StopBill after PrintBill
constexpr float kBillSpeechDelay = 3.0f; // AfterEndBill after PrintBill
constexpr float kBillFrameTime = 0.15f; // each frame of the machine's and the bill's flashing and of the tear
constexpr float kBillBeatTime = 0.5f;   // each way of the ready bill's pulse
constexpr float kBillAwayTime = 1.0f;   // the torn bill moves aside
// Eight tear frames of 0.15 s last 1.2 s, so the total returns just as the tear ends and the bill
// moves off. A change to kBillFrameTime or to the number of frames needs a matching change here.
constexpr float kBillTextDelay = 1.2f;  // its total shows again on the torn bill
constexpr float kShowerDelay = 1.0f;    // the celebration after the bill is taken
constexpr float kRewardDelay = 5.0f;    // Level_Done after the bill is taken
constexpr float kHomeFade = 1.5f;       // the round fade to the hub from the home button
constexpr float kBackKeyFade = 1.0f;    // and from the back key

// Places, in design units.
constexpr Vec2 kTotalPlace{508, 480};      // the register's total
constexpr Vec2 kPaidAmountPlace{588, 480}; // the amount paid so far
constexpr Vec2 kPayTargetPlace{608, 211};  // a note dropped on the cashier's hands here is paid
constexpr Vec2 kPaidPlace{656, 172};
constexpr Vec2 kScanPlace{195, 250};
constexpr float kScanJumpHeight = 100;
constexpr Vec2 kScannedGone{-255, 250}; // a scanned object leaves the belt to here
constexpr Vec2 kRailLeft{-255, 188}, kRailMiddle{256, 188}, kRailRight{767, 188};
constexpr Vec2 kBillInPlace{487, 345};               // the bill inside the machine
constexpr float kBillTextLift = 10, kBillTextY = 80; // the total on the bill, from its middle and bottom
constexpr Vec2 kMachineFrontPlace{472, 321};
constexpr Vec2 kBillOut{484, 442}; // where the printed bill stops, its flashing edge over it
constexpr Vec2 kBillTaken{635, 356};
constexpr Vec2 kDogPlace{796, 148};
constexpr Vec2 kPaidNoteAway{20, 10}; // the move of a paid note: by (20, its y + 10)
constexpr Vec2 kHomeMenuPlace{60, 700};
constexpr Vec2 kOffScreen{10000, 10000};

// Scales.
constexpr float kRibbonScale = 0.9f; // the ribbon on a cake's box
constexpr float kPulseScale = 1.1f;  // times the mean scale: a beating note or bill
constexpr float kBlinkGrowth = 0.1f; // added to the object scale while an object blinks
constexpr float kHomeButtonScaleX = 0.8f, kHomeButtonScaleY = 1.0f; // times the screen scale

// Z-orders.
constexpr int kRailZ = 0, kDogBodyZ = 0, kDogFrontZ = 11;
constexpr int kPriceZ = 14;
constexpr int kBillEdgeZ = 18, kBillZ = 19, kMachineFrontZ = 19;
// Items lie between the back of the basket at 10 and its front at 21, which makes them look as if
// they were inside it.
constexpr int kObjectZ = 20, kPayTargetZ = 20;
// A dragged note rises above the waiting ones, and a paid note drops below them, so it does not
// cover a note still to be paid.
constexpr int kPaidMoneyZ = 49, kMoneyZ = 50, kDraggedMoneyZ = 51;
constexpr int kParticleZ = 100, kTakenBillZ = 100;
constexpr int kHomeMenuZ = 1000;

constexpr int kHomeButtonTag = 1001;
constexpr int kPriceFontSize = 50, kBillFontSize = 20;
constexpr int kTrack = 1;

// A price is 30..35.
constexpr int kLowestPrice = 30, kPriceSpread = 6;

// The counter's furniture, in the order it is added (a later piece is drawn over an earlier one of the
// same z-order); each at the screen scale or at the mean scale.
struct FurniturePiece {
    const char* picture;
    Vec2 at;
    int z;
    // True picks kScreenScale, false kMeanScale. Both are 1 at present, so the choice shows only
    // if one of them changes.
    bool screenScale;
};
// Create_Objects finds the bill machine and the two lights by comparing these picture names, so
// renaming one here without changing it there leaves its pointer unset.
constexpr FurniturePiece kFurniture[] = {
    {"P11_Floor.png", {512, 158}, 0, true},
    {"P11_DeskCounter.png", {512, 272}, 10, true},
    {"Phase11_MoneyDisplay.png", {548, 431}, 12, false},
    {"P11_Billmachin.png", {485, 326}, 12, false},
    {"P11_ScanerMachin.png", {359, 382}, 10, false},
    {"P11_LightScan.png", {432, 411}, 10, false},
    {"P11_LightMachin.png", {233, 329}, 10, false},
    {"p11_basketAngel3.png", {1017, 83}, 10, false},
    {"p11_basketAngel4.png", {659, 95}, 10, false},
    {"P11_BasketBack.png", {843, 111}, 10, false},
    {"P11_basketFront.png", {843, 67}, 21, false},
    {"p11_basketAngel1.png", {997, 77}, 21, false},
    {"p11_basketAngel2.png", {685, 78}, 21, false},
};

// Rows of the money table by value.
constexpr int kRow1 = 0, kRow2 = 1, kRow5 = 2, kRow10 = 3, kRow20 = 4, kRow50 = 5, kRow100 = 6;

// Places are taken by item number, the first item found getting the first place. There are eight
// of them, so kMaxObjects must not exceed eight or CreateRandomObjects would read past the end.
const std::array<Vec2, 8> kObjectPlaces = {
    {{939, 55}, {761, 60}, {803, 101}, {909, 102}, {753, 183}, {823, 140}, {899, 158}, {942, 191}}};

// Home places of the five copies of each row (wallet notes and change notes).
const std::array<std::array<Vec2, 5>, 7> kMoneyPlaces = {{
    {{{640, 195}, {640, 198}, {640, 200}, {640, 205}, {640, 207}}}, // 1
    {{{630, 172}, {630, 176}, {630, 180}, {630, 185}, {650, 176}}}, // 2
    {{{662, 172}, {662, 174}, {662, 176}, {662, 178}, {662, 180}}}, // 5
    {{{130, 598}, {173, 596}, {215, 598}, {262, 594}, {308, 594}}}, // 10
    {{{130, 468}, {173, 466}, {215, 468}, {262, 464}, {308, 464}}}, // 20
    {{{128, 341}, {179, 334}, {233, 336}, {289, 332}, {340, 337}}}, // 50
    {{{139, 206}, {185, 194}, {238, 216}, {284, 201}, {340, 193}}}, // 100
}};

// Department and column are the row and column of an entry in Items_To_Get_backup. Some
// departments show one packet whatever the column, and the cake takes its picture from the wrapper
// chosen earlier, not from the column.
std::string picturePath(int department, int column) {
    switch (department) {
    case kSnacksDepartment:
        return formatText("Ph11_Packet_Small_%d.png", column);
    case kFruitDepartment:
        return "Ph11_P2_Packet_Small_1.png";
    case kProductDepartment: {
        // Commodity_Item is read only for columns 1 to 6, and a value below 1 counts as 1. Column
        // 3 with a stored 0 therefore gives Level_3_thumb_3_1.png.
        const int v =
            (column >= 1 && column <= 6 && Commodity_Item[column] >= 1) ? Commodity_Item[column] : 1;
        return formatText("Level_3_thumb_%d_%d.png", column, v);
    }
    case kCakeDepartment:
        return formatText("Ph3_Panel3_tem%d.png", Global_Wraper);
    case kDrinksDepartment:
        return formatText("Level_5_thumb_%d.png", column);
    case kToyDepartment:
        return formatText("Level_6_thumb_%d.png", column);
    case kBurgerDepartment:
        return "Ph11_Burger_Packet_1.png";
    case kClothesDepartment:
        return formatText("Level_8_thumb_%d.png", column);
    case kAquariumDepartment:
        return "Ph11_Fish_Packet_bag.png";
    case kMakeupDepartment:
        return formatText("Level_10_thumb_%d.png", column);
    default:
        return "";
    }
}

} // namespace

// The index is the row used by money_, home_, paid_ and kMoneyPlaces, and the kRow constants name
// the same order. Reordering the values means reordering all of these and the note pictures too.
const std::array<int, Phase_11_CaseCounter::kRows> Phase_11_CaseCounter::kValues = {1, 2, 5, 10, 20, 50, 100};

// Gives -1 for a value that is no note, so a caller must check the result before using it as an
// index.
int Phase_11_CaseCounter::RowOf(int value) {
    for (int r = 0; r < kRows; ++r)
        if (kValues[r] == value) return r;
    return -1;
}

std::string Phase_11_CaseCounter::MoneyPicture(int row) {
    return formatText("P11_Money_%d.png", row + 1);
}

// Rounds the total up to the next ten and splits that into notes, largest first. For 132 the
// digits are 1, 3 and 2: one 100, then 20 and 10 for the thirty, then one more 10 for the units,
// 140 in all. A negative total counts as 0 and gives no notes.
std::vector<int> Phase_11_CaseCounter::NotesToPay(int total) {
    std::vector<int> notes;
    if (total < 0) total = 0;
    const int u = total % 10, t = (total / 10) % 10, h = (total / 100) % 10;
    for (int i = 0; i < h; ++i)
        notes.push_back(100);
    // Indexed by the tens digit; each entry adds up to ten times its index, for example 80 as 50,
    // 20 and 10. The table needs at most two twenties and one ten, so with the rounding note no
    // more than two tens are due.
    static const std::vector<int> kTens[10] = {{},   {10},     {20},     {20, 10},     {20, 20},
                                               {50}, {50, 10}, {50, 20}, {50, 20, 10}, {50, 20, 20}};
    for (int n : kTens[t])
        notes.push_back(n);
    // No wallet note is smaller than 10, so leftover units are covered by one whole ten. This
    // overpayment is what ChangeNotes gives back.
    if (u > 0) notes.push_back(10);
    return notes;
}

// Splits what is missing to the next full ten into notes of 5, 2 and 1. It must agree with the
// rounding in NotesToPay: for 132 that function asks for 140, and this one returns 5, 2 and 1,
// which is 8.
std::vector<int> Phase_11_CaseCounter::ChangeNotes(int total) {
    static const std::vector<int> kChange[10] = {{},  {1},    {2},    {2, 1},    {2, 2},
                                                 {5}, {5, 1}, {5, 2}, {5, 2, 1}, {5, 2, 2}};
    if (total < 0) total = 0;
    const int u = total % 10;
    // With no units the payment is exact. Without this return the index below would be 10, one
    // past the end of the table.
    if (u == 0) return {};
    return kChange[10 - u];
}

RefPtr<Scene> Phase_11_CaseCounter::scene() {
    auto s = Scene::create();
    // When create gives null, the caller still receives a scene, but an empty one.
    if (auto layer = create()) s->addChild(layer);
    return s;
}

RefPtr<Phase_11_CaseCounter> Phase_11_CaseCounter::create() {
    return createNode<Phase_11_CaseCounter>();
}

// ================================================================================================
// Building
// ================================================================================================

bool Phase_11_CaseCounter::init() {
    if (!Layer::init()) return false;
    setClassName("Phase_11_CaseCounter");

    May_Idle = true;
    Total_Object = std::clamp(Total_Scroll_Item, 0, kMaxObjects);
    // Set before Create_Objects, which takes the speed of the conveyor from it; CalculatedDone
    // uses it again for a scanned object leaving.
    Leg_Time = kLegTime;
    setKeypadEnabled(true);
    // Touch stays off until touchOnOff runs 2 s later, so nothing can be scanned while the scene
    // is opening.
    setTouchEnabled(false);

    auto particles = ParticleSetup::create();
    if (particles) {
        addChild(particles, kParticleZ);
        particles_ = particles;
    }
    part1 = particles_;
    GoogleAnalytics::sendScreen("Cartwhistle_Phase_11_CaseCounter");
    scheduleOnce([this](float) { KeyPadEnable(); }, kKeyPadDelay, "KeyPadEnable");

    // Added before the floor and the conveyor, which share its z-order of 0: with equal z-orders,
    // what is added later is drawn on top.
    AddSprite(this, "Phase11_BG.png", kScreenCentre, 0, kScreenScale);

    auto total = Label::create("", "Digital-7.ttf", kPriceFontSize);
    total->setScale(kMeanScale);
    total->setPosition(kTotalPlace);
    addChild(total, kPriceZ);
    totalLabel_ = total;
    auto paid = Label::create("", "Digital-7.ttf", kPriceFontSize);
    paid->setScale(kMeanScale);
    paid->setPosition(kPaidAmountPlace);
    addChild(paid, kPriceZ);
    paidLabel_ = paid;

    // Only the bounding box of the payment target is used: a note dropped on it is paid.
    auto target = Sprite::create("P11_Money_1.png");
    target->setPosition(kPayTargetPlace);
    target->setScale(kMeanScale);
    // Hiding the sprite does not change its bounding box, so the overlap test in onTouchMoved
    // still works.
    target->setVisible(false);
    addChild(target, kPayTargetZ);
    target_ = target;

    // Order matters here: the conveyor and the body of the dog share z-order 0, so the dog must be
    // added second to stand in front of the belt.
    Create_Objects();
    Create_Character();
    CreateRandomObjects();
    Create_Money();

    scheduleOnce([this](float) { StartingSpeech(); }, kSpeechDelay, "StartingSpeech");
    schedule([this](float) { RandomAnimation(); }, kIdleInterval, "RandomAnimation");
    schedule([this](float) { StartingEffect(); }, kBlinkInterval, "StartingEffect");
    scheduleOnce([this](float) { touchOnOff(); }, kFirstTouchDelay, "touchOnOff");

    homeButton_ =
        MenuItemImage::create("Setting_2_1.png", "Setting_2_1.png", [this](MenuItem*) { method_level(); });
    homeButton_->setScale(kHomeButtonScaleX * kScreenScale, kHomeButtonScaleY * kScreenScale);
    homeButton_->setTag(kHomeButtonTag);
    homeButton_->setPosition(0, 0);
    auto menu = Menu::create({homeButton_.get()});
    menu->setPosition(kHomeMenuPlace);
    addChild(menu, kHomeMenuZ);
    return true;
}

void Phase_11_CaseCounter::Create_Objects() {
    for (const FurniturePiece& p : kFurniture) {
        Sprite* sprite = AddSprite(this, p.picture, p.at, p.z, p.screenScale ? kScreenScale : kMeanScale);
        const std::string name = p.picture;
        if (name == "P11_Billmachin.png") billMachine_ = sprite;
        if (name == "P11_LightScan.png") scanLight_ = sprite;
        if (name == "P11_LightMachin.png") lightMachine_ = sprite;
    }

    // The conveyor: two pieces that take turns crossing the belt, one leg each.
    const float L = Leg_Time;
    // The stops lie 511 units apart. This piece goes from 256 to -255, jumps unseen to 767 and
    // comes back to 256, a loop of two legs or 6 s.
    Sprite* a = AddSprite(this, "P11_RailMove.png", kRailMiddle, kRailZ, kMeanScale);
    a->runAction(RepeatForever::create(Sequence::create(
        MoveTo::create(L, kRailLeft), Place::create(kRailRight), MoveTo::create(L, kRailMiddle))));
    railA_ = a;
    // Half a loop behind the first piece: it starts at 767 and reaches 256 just as the other
    // reaches -255 and jumps to the right. Both loops must last equally long, or a gap would open
    // between the pieces.
    Sprite* b = AddSprite(this, "P11_RailMove.png", kRailRight, kRailZ, kMeanScale);
    b->runAction(RepeatForever::create(Sequence::create(
        MoveTo::create(L, kRailMiddle), MoveTo::create(L, kRailLeft), Place::create(kRailRight))));
    railB_ = b;

    auto edge = Sprite::create("BillCut_Anim8.png");
    edge->setPosition(kBillOut);
    edge->setScale(kMeanScale);
    edge->setVisible(false);
    addChild(edge, kBillEdgeZ);
    billEdge_ = edge;

    // Waits inside the machine with its total blank until PrintBill fills in the text and moves it
    // out. The label is a child of the bill and so follows its moves and its pulse.
    Sprite* bill = AddSprite(this, "BillCut_Anim8.png", kBillInPlace, kBillZ, kMeanScale);
    bill_ = bill;
    auto text = Label::create("00.00", "Digital-7.ttf", kBillFontSize);
    text->setTextColor({40, 40, 40, 255});
    text->setPosition(bill->getContentSize().width / 2 + kBillTextLift, kBillTextY);
    bill->addChild(text);
    text->setString("");
    billText_ = text;

    // Has the same z-order as the bill and must be added after it, so that it covers the bill
    // until that slides out from behind.
    machineFront_ = AddSprite(this, "Bill_MachineDummy.png", kMachineFrontPlace, kMachineFrontZ, kMeanScale);
}

// ================================================================================================
// The cashier
// ================================================================================================

void Phase_11_CaseCounter::Create_Character() {
    auto body = CreateSkeleton("dog_front.json", "dog_front.atlas", 1.0f);
    body->setPosition(kDogPlace);
    body->setScale(kMeanScale);
    body->setToSetupPose();
    body->setAnimation(kTrack, "Idle", true);
    HideSlot(body, "Hand_RS");
    addChild(body, kDogBodyZ);
    dogBody_ = body;

    // The same dog in front of the desk, showing only what rises above it.
    auto front = CreateSkeleton("dog_front.json", "dog_front.atlas", 1.0f);
    front->setPosition(kDogPlace);
    front->setScale(kMeanScale);
    front->setToSetupPose();
    front->setAnimation(kTrack, "Idle", true);
    for (const char* slot : {"hand_r", "body", "leg_r", "leg_l", "Hand_RS", "hand_l"})
        HideSlot(front, slot);
    // At z-order 11 this copy stands before the desk at 10 but behind the machines at 12, while
    // the full body at 0 is covered by the desk.
    addChild(front, kDogFrontZ);
    dogFront_ = front;
}

// Both copies of the dog must get the same animation at the same time, or the part above the desk
// would come apart from the body behind it.
void Phase_11_CaseCounter::setBothAnimation(const std::string& name, bool loop) {
    for (SkeletonNode* dog : {dogBody_, dogFront_})
        if (dog) dog->setAnimation(kTrack, name, loop);
}

// Queues the animation on the same track with no extra delay, so it begins when the one before it
// ends. Call it after setBothAnimation, which starts the chain.
void Phase_11_CaseCounter::addBothAnimation(const std::string& name, bool loop) {
    for (SkeletonNode* dog : {dogBody_, dogFront_})
        if (dog) dog->addAnimation(kTrack, name, loop, 0);
}

void Phase_11_CaseCounter::clearBoth() {
    for (SkeletonNode* dog : {dogBody_, dogFront_})
        if (dog) dog->clearTracks();
}

// Picks items in list order, not at random: rows 1 to 10, and within a row columns 1 to 15. An
// entry gives one object however large its number is, so an amount of 3 still puts a single item
// on show.
void Phase_11_CaseCounter::CreateRandomObjects() {
    bool taken[12][17] = {};
    objects_.clear();
    for (int j = 0; j < Total_Object; ++j) {
        int department = 0, column = 0;
        for (int r = 1; r <= 10 && department == 0; ++r)
            for (int c = 1; c <= 15 && department == 0; ++c)
                if (Items_To_Get_backup[r][c] > 0 && !taken[r][c]) {
                    // Marks the entry as used, so that the next pass, which starts again from the
                    // first row, moves on to the next one.
                    taken[r][c] = true;
                    department = r;
                    column = c;
                }
        if (department == 0) break;
        auto object = Sprite::create(picturePath(department, column));
        if (department == kCakeDepartment) {
            // As a child of the box, the ribbon moves, jumps and blinks with it, and its 0.9 is
            // multiplied by the object's own 1.2.
            auto ribbon = Sprite::create(formatText("Ph3_Panel4_tem%d.png", Global_Ribbon));
            const Size size = object->getContentSize();
            ribbon->setPosition(size.width / 2, size.height / 2);
            ribbon->setScale(kRibbonScale);
            object->addChild(ribbon);
        }
        object->setPosition(kObjectPlaces[j]);
        object->setScale(kObjectScale);
        addChild(object, kObjectZ);
        objects_.push_back(object);
    }
    // The belt holds what was bought; a list count without as many items must not leave the scan
    // waiting for objects that are not there.
    if (int(objects_.size()) != Total_Object) {
        cw::logf("Phase_11_CaseCounter: %d items listed, %d found on the day's list", Total_Object,
                 int(objects_.size()));
        Total_Object = int(objects_.size());
    }
    // All_ItemDone is otherwise called by the last scan. With nothing to scan it has to be started
    // here, or the payment would never begin.
    if (Total_Object == 0) scheduleOnce([this](float) { All_ItemDone(); }, kEmptyBeltDelay, "All_ItemDone");
}

void Phase_11_CaseCounter::Create_Money() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCopies; ++c) {
            auto note = Sprite::create(MoneyPicture(r));
            home_[r][c] = kMoneyPlaces[r][c];
            note->setPosition(home_[r][c]);
            note->setScale(kMeanScale);
            // All notes are built hidden. Make_Payment shows those of 10 and above that are due,
            // and ReturnChanged shows the small ones given as change.
            note->setVisible(false);
            addChild(note, kMoneyZ);
            money_[r][c] = note;
            paid_[r][c] = false;
        }
}

// ================================================================================================
// Calling attention
// ================================================================================================

void Phase_11_CaseCounter::StartingSpeech() {
    PlayEffect((arc4random() & 1) ? "LET' ME SEE WHAT HE BOUGHT.mp3" : "LET' ME CYHECK  WHAT HE BOUGHT.mp3");
    setBothAnimation("Speech_EB", false);
    addBothAnimation("Idle_Happy_EB", true);
}

void Phase_11_CaseCounter::StartingEffect() {
    PlayEffect("Item Blink.mp3");
    for (int j = 0; j < int(objects_.size()); ++j) {
        // Scanned items must not blink again, as the scaling would disturb them on the scanner and
        // while they leave.
        if (selected_[j]) continue;
        auto bump = Sequence::create(
            ScaleTo::create(kBlinkGrowTime, kObjectScale + kBlinkGrowth, kObjectScale + kBlinkGrowth),
            ScaleTo::create(kBlinkShrinkTime, kObjectScale, kObjectScale));
        // ScaleTo works with fixed sizes, so repeated blinks do not make an object grow bit by
        // bit.
        objects_[j]->runAction(EaseBackOut::create(bump));
    }
}

void Phase_11_CaseCounter::RandomAnimation() {
    // Make_Payment clears May_Idle, which keeps this repeating timer from breaking into the
    // cashier's later animations.
    if (!May_Idle) return;
    clearBoth();
    const unsigned r = arc4random() & 3;
    PlayEffect("Doa_Sad.mp3");
    switch (r) {
    case 2:
        setBothAnimation("Right", false);
        addBothAnimation("Idle_EB", false);
        break;
    case 3:
        setBothAnimation("Up", false);
        break;
    case 1:
        setBothAnimation("Left", false);
        break;
    default:
        setBothAnimation("Down", false);
        break;
    }
    addBothAnimation("Idle", true);
}

// Despite its name it only switches touch on. The check keeps a timer that is still pending from
// reviving touch once the bill is taken or the scene is being left.
void Phase_11_CaseCounter::touchOnOff() {
    if (leaving_ || billTaken_) return;
    setTouchEnabled(true);
}

void Phase_11_CaseCounter::KeyPadEnable() {
    if (leaving_) return;
    setKeypadEnabled(true);
}

// ================================================================================================
// Scanning
// ================================================================================================

void Phase_11_CaseCounter::pauseConveyor() {
    if (railA_) railA_->pause();
    if (railB_) railB_->pause();
}

void Phase_11_CaseCounter::resumeConveyor() {
    if (railA_) railA_->resume();
    if (railB_) railB_->resume();
}

// Starts one scan, timed from the tap: the price comes after 1 s, the object leaves after 2 s and
// touch returns after 2.5 s. Touch is off in between, so scans cannot overlap and the count stays
// in step with the prices.
void Phase_11_CaseCounter::scanObject(int j) {
    Sprite* object = objects_[j];
    if (!scanSaid_) {
        scanSaid_ = true;
        PlayEffect("I NEED TO SCAN IT .mp3");
    }
    // An opacity of 254 looks the same as 255 but marks the object as scanned: onTouchBegan
    // accepts only objects at exactly 255.
    object->setOpacity(254);
    selected_[j] = true;
    // A blink may be under way; stopping it can leave the object partly grown, so its scale is set
    // back before the jump.
    object->stopAllActions();
    object->setScale(kObjectScale);
    setTouchEnabled(false);
    pauseConveyor();
    PlayEffect("tap.mp3");

    for (Sprite* light : {lightMachine_, scanLight_})
        if (light)
            light->runAction(
                Sequence::create(DelayTime::create(kScanLightDelay), Blink::create(kScanLightBlinkTime, 2)));

    ++Scanned_Count;
    object->runAction(Sequence::create(JumpTo::create(kScanJumpTime, kScanPlace, kScanJumpHeight, 1),
                                       SoundAction::create("object scan.mp3", 0.89f)));
    scanning_ = j;
    scheduleOnce([this](float) { CalculatePrice(); }, kPriceDelay, "CalculatePrice");
    scheduleOnce([this](float) { CalculatedDone(); }, kScanDoneDelay, "CalculatedDone");
    scheduleOnce([this](float) { touchOnOff(); }, kTouchBackDelay, "touchOnOff");
}

void Phase_11_CaseCounter::CalculatePrice() {
    // Next_Price, when set, supplies the price in place of chance. Otherwise the remainder by 6 is
    // added to 30: a random 17 leaves 5 and gives 35.
    const int price = Next_Price ? Next_Price() : int(arc4random() % kPriceSpread) + kLowestPrice;
    Total_Price += price;
    PlayEffect("digit increase in billing machine.mp3");
    totalLabel_->setString(formatText("%d", Total_Price));
    // Scanned_Count was raised at the tap, so it equals Total_Object when the price of the last
    // object is added, and the total is complete before the notes are worked out.
    if (Scanned_Count == Total_Object) {
        unschedule("StartingEffect");
        All_ItemDone();
    }
}

void Phase_11_CaseCounter::CalculatedDone() {
    resumeConveyor();
    // scanning_ is the index left by scanObject; the belt runs again even if it names no object.
    if (scanning_ < 0 || scanning_ >= int(objects_.size())) return;
    objects_[scanning_]->runAction(
        Sequence::create(MoveTo::create(Leg_Time, kScannedGone), Place::create(kOffScreen)));
}

// ================================================================================================
// What to pay
// ================================================================================================

void Phase_11_CaseCounter::All_ItemDone() {
    // Breaks the final total into digits and counts the notes due by value. For 132 this gives
    // Units 2, Tens 3, Hundreds 1 and the counts 1, 0, 1 and 2 for 100, 50, 20 and 10. Units later
    // decides whether change is due.
    const int T = std::max(Total_Price, 0);
    Units = T % 10;
    Tens = (T / 10) % 10;
    Hundreds = (T / 100) % 10;
    Count_100 = Count_50 = Count_20 = Count_10 = 0;
    for (int note : NotesToPay(T)) {
        if (note == 100) ++Count_100;
        if (note == 50) ++Count_50;
        if (note == 20) ++Count_20;
        if (note == 10) ++Count_10;
    }
    scheduleOnce([this](float) { Make_Payment(); }, kPaymentDelay, "Make_Payment");
}

void Phase_11_CaseCounter::Make_Payment() {
    // Runs once only: a second run would add another pulse to the notes and count paid ones as
    // still owed.
    if (paymentStarted_) return;
    paymentStarted_ = true;
    pauseConveyor();
    Payment_Phase = true;
    // From here the cashier waits for the money with its hands out; the idle play would replace that.
    May_Idle = false;
    Notes_Left = 0;
    const std::pair<int, int> shown[] = {
        {kRow100, Count_100}, {kRow50, Count_50}, {kRow20, Count_20}, {kRow10, Count_10}};
    for (auto [row, count] : shown) {
        if (count > kCopies)
            cw::logf("Phase_11_CaseCounter: %d notes of %d, the wallet has %d", count, kValues[row], kCopies);
        // Notes_Left counts only notes that can be shown. If more were due than there are copies,
        // counting them all would leave a payment that cannot be finished.
        for (int c = 0; c < std::min(count, kCopies); ++c) {
            Sprite* note = money_[row][c];
            note->setVisible(true);
            note->runAction(RepeatForever::create(Sequence::create(
                DelayTime::create(kNoteBeatPause), ScaleTo::create(kNoteGrowTime, kPulseScale * kMeanScale),
                ScaleTo::create(kNoteShrinkTime, kMeanScale))));
            ++Notes_Left;
        }
    }
    PlayEffect("currency entry.mp3");
    if (!moneyAnimationStarted_) {
        moneyAnimationStarted_ = true;
        scheduleOnce([this](float) { GetMoneyAnimation(); }, kHandsOutDelay, "GetMoneyAnimation");
    }
}

void Phase_11_CaseCounter::GetMoneyAnimation() {
    clearBoth();
    // The hands were hidden when the dog was built, Hand_RS on both copies and hand_l on the front
    // one. They have to show now, as the cashier holds them out for the money.
    for (SkeletonNode* dog : {dogBody_, dogFront_}) {
        ShowSlot(dog, "Hand_RS");
        ShowSlot(dog, "hand_l");
    }
    PlayEffect("Doa_Get_Money_Step_1.mp3");
    setBothAnimation("Get_Money_Step_1", false);
    addBothAnimation("Get_Money_Step_2", true);
}

// ================================================================================================
// Touches
// ================================================================================================

bool Phase_11_CaseCounter::onTouchBegan(const Touch& touch) {
    const Vec2 p = convertToNodeSpace(touch.location);
    if (leaving_) return true;
    // The bill comes first, since it can be taken while change notes still lie uncollected.
    if (takeBill(p)) return true;
    if (!Payment_Phase && !Payment_Done) {
        // Items lie over each other on the belt: the one drawn on top is the one the finger meets.
        for (int j = int(objects_.size()) - 1; j >= 0; --j) {
            Sprite* object = objects_[j];
            // Objects still waiting have an opacity of 255; scanned ones have 254 and are passed
            // over, so no item is charged twice.
            if (object->getOpacity() == 255 && object->getBoundingBox().containsPoint(p)) {
                scanObject(j);
                return true;
            }
        }
        return true;
    }
    if (takeChangeNote(p)) return true;
    if (Payment_Phase && !Payment_Done) takeWalletNote(p);
    return true;
}

bool Phase_11_CaseCounter::takeWalletNote(Vec2 p) {
    for (int row : {kRow100, kRow50, kRow20, kRow10})
        for (int c = 0; c < kCopies; ++c) {
            Sprite* note = money_[row][c];
            // A paid note remains visible by the cashier, so visibility alone is not enough to
            // rule it out.
            if (!note->isVisible() || paid_[row][c]) continue;
            if (!note->getBoundingBox().containsPoint(p)) continue;
            dragRow_ = row;
            dragCopy_ = c;
            PlayEffect("tap.mp3");
            return true;
        }
    return false;
}

void Phase_11_CaseCounter::onTouchMoved(const Touch& touch) {
    const Vec2 p = convertToNodeSpace(touch.location);
    if (Paid_Amount > Total_Price) paidLabel_->setColor({255, 0, 0});
    if (dragRow_ < 0) return;
    Sprite* note = money_[dragRow_][dragCopy_];
    // The note moves first, because the overlap test below needs its new bounding box. Touching
    // the target is enough to pay; the finger need not be lifted there.
    note->setPosition(p);
    note->setLocalZOrder(kDraggedMoneyZ);
    if (note->getBoundingBox().intersectsRect(target_->getBoundingBox())) payDraggedNote();
}

void Phase_11_CaseCounter::payDraggedNote() {
    Sprite* note = money_[dragRow_][dragCopy_];
    // Ends the endless pulse, possibly halfway, which is why the scale is set again right after
    // it.
    note->stopAllActions();
    note->setScale(kMeanScale);
    paid_[dragRow_][dragCopy_] = true;
    note->setPosition(kPaidPlace);
    note->setLocalZOrder(kPaidMoneyZ);
    --Notes_Left;
    Paid_Amount += kValues[dragRow_];
    paidLabel_->setString(formatText("%d", Paid_Amount));
    May_Idle = false;
    // A paid note is handed over: later moves of the same finger must not drag or count it again.
    dragRow_ = -1;
    dragCopy_ = -1;
}

void Phase_11_CaseCounter::onTouchEnded(const Touch& touch) {
    (void)touch;
    // The last note can be paid by the final move of a drag, with no later move to colour the
    // label, so the test is repeated here. For a total of 132, 130 stays as it is and 140 turns
    // red.
    if (Paid_Amount > Total_Price) paidLabel_->setColor({255, 0, 0});
    if (dragRow_ >= 0) {
        Sprite* note = money_[dragRow_][dragCopy_];
        // An unpaid note goes back to its home place; a paid one has already cleared dragRow_ and
        // stays where it is.
        note->setPosition(home_[dragRow_][dragCopy_]);
        note->setLocalZOrder(kMoneyZ);
    }
    dragRow_ = -1;
    dragCopy_ = -1;

    // Payment_Done makes this happen once. It waits for a lifted finger, not for the last note
    // itself, so with nothing to pay, as on an empty belt, the first lift after Make_Payment
    // completes the payment.
    if (Payment_Phase && !Payment_Done && Notes_Left <= 0) {
        Payment_Done = true;
        if (Units == 0) {
            scheduleOnce([this](float) { setNormalAnimation(); }, kHappyDelay, "setNormalAnimation");
            scheduleOnce([this](float) { PrintBill(); }, kBillDelay, "PrintBill");
            billScheduled_ = true;
        } else {
            scheduleOnce([this](float) { GiveBackMoneyAnimation(); }, kGiveBackDelay,
                         "GiveBackMoneyAnimation");
            scheduleOnce([this](float) { ReturnChanged(); }, kChangeDelay, "ReturnChanged");
        }
    }
}

// ================================================================================================
// The change
// ================================================================================================

void Phase_11_CaseCounter::GiveBackMoneyAnimation() {
    clearBoth();
    PlayEffect("DON;T FORGET TO COLLECT YOUR CHANGE .mp3");
    PlayEffect("Doa_Get_Money_Step_3.mp3");
    setBothAnimation("Get_Money_Step_3", false);
    addBothAnimation("Get_Money_Step_1", false);
    addBothAnimation("Get_Money_Step_2", true);
    for (int r = kRow10; r <= kRow100; ++r)
        for (int c = 0; c < kCopies; ++c) {
            if (!paid_[r][c]) continue;
            Sprite* note = money_[r][c];
            // Paid notes lie at (656, 172), so the move is (20, 182) and ends at (676, 354).
            // Shrinking takes half as long as the move, so a note vanishes on its way up.
            note->runAction(Spawn::create(
                MoveBy::create(kPaidNoteMoveTime, {kPaidNoteAway.x, note->getPositionY() + kPaidNoteAway.y}),
                ScaleBy::create(kPaidNoteVanishTime, 0.0f)));
        }
}

void Phase_11_CaseCounter::ReturnChanged() {
    int used[3] = {0, 0, 0};
    for (int value : ChangeNotes(Total_Price)) {
        const int row = RowOf(value);
        if (row < 0 || row > kRow5) continue;
        // Takes the next unused copy of the row. Change of 9 comes as 5, 2 and 2, and the two twos
        // must be copies 0 and 1 to appear as two notes.
        const int c = used[row]++;
        if (c < kCopies) money_[row][c]->setVisible(true);
    }
}

bool Phase_11_CaseCounter::takeChangeNote(Vec2 p) {
    for (int row : {kRow5, kRow2, kRow1})
        for (int c = 0; c < kCopies; ++c) {
            Sprite* note = money_[row][c];
            if (!note->isVisible() || !note->getBoundingBox().containsPoint(p)) continue;
            if (!changeTapped_[row]) {
                changeTapped_[row] = true;
                PlayEffect("tap.mp3");
            }
            // Hiding the note is what collects it, because hidden notes are skipped above. The tap
            // sound plays for the first note of a row only.
            note->setVisible(false);
            // The bill follows the first note collected, once.
            if (!billScheduled_) {
                billScheduled_ = true;
                scheduleOnce([this](float) { setNormalAnimation(); }, kHappyDelay, "setNormalAnimation");
                scheduleOnce([this](float) { PrintBill(); }, kBillDelay, "PrintBill");
            }
            return true;
        }
    return false;
}

void Phase_11_CaseCounter::setNormalAnimation() {
    for (int r = kRow10; r <= kRow100; ++r)
        for (int c = 0; c < kCopies; ++c) {
            // The pulse must end first, or its next ScaleTo would bring an unpaid note back to
            // full size. Rows below 10 are left alone, so change not yet collected can still be
            // tapped.
            money_[r][c]->stopAllActions();
            money_[r][c]->setScale(0);
        }
    clearBoth();
    HideSlot(dogFront_, "Hand_RS");
    HideSlot(dogFront_, "hand_l");
    setBothAnimation("Happy", true);
    PlayEffect("Doa_Happy.mp3");
}

// ================================================================================================
// The bill
// ================================================================================================

void Phase_11_CaseCounter::PrintBill() {
    if (billPrinted_) return;
    billPrinted_ = true;
    // The sound loops, so its handle is kept for StopBill to end it.
    printSound_ = PlayEffect("bill come out from machine.mp3", true);
    PlayEffect("IT;S TIME TO PAY THE BILL .mp3");
    billText_->setString(formatText("%d.00", Total_Price));
    // HighLightEffect is chained to the move, so the flashing starts only once the bill is fully
    // out.
    bill_->runAction(Sequence::create(MoveTo::create(kBillOutTime, kBillOut),
                                      CallFunc::create([this] { HighLightEffect(); })));
    scheduleOnce([this](float) { StopBill(); }, kBillStopDelay, "StopBill");
    scheduleOnce([this](float) { AfterEndBill(); }, kBillSpeechDelay, "AfterEndBill");
}

void Phase_11_CaseCounter::HighLightEffect() {
    if (billTaken_) return;
    billMachine_->runAction(RepeatForever::create(
        Animate::create(Animation::create({"P11_Billmachin1.png", "P11_Billmachin.png"}, kBillFrameTime))));
    billEdge_->setVisible(true);
    billEdge_->runAction(RepeatForever::create(
        Animate::create(Animation::create({"BillCut_Anim9.png", "BillCut_Anim8.png"}, kBillFrameTime))));
}

void Phase_11_CaseCounter::StopBill() {
    // From here on takeBill accepts a tap; before this the bill is still sliding out.
    Bill_Ready = true;
    if (printSound_ > 0) StopEffect(printSound_);
    if (billTaken_) return;
    bill_->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(kBillBeatTime, kPulseScale * kMeanScale),
                                               ScaleTo::create(kBillBeatTime, kMeanScale))));
}

void Phase_11_CaseCounter::AfterEndBill() {
    switch (arc4random() % 3) {
    case 1:
        PlayEffect("IT;S DONE TAKE YOUR BILL .mp3");
        break;
    case 2:
        PlayEffect("THANK YOU FOR SHOPPING .mp3");
        break;
    default:
        PlayEffect("HERE IS YOUR BILL THANK YOU FOR SHPPING .mp3");
        break;
    }
}

bool Phase_11_CaseCounter::takeBill(Vec2 p) {
    if (!Bill_Ready || billTaken_) return false;
    // A tap on the machine counts as well as one on the bill, which gives the finger a larger
    // area.
    if (!bill_->getBoundingBox().containsPoint(p) && !billMachine_->getBoundingBox().containsPoint(p))
        return false;
    billTaken_ = true;
    billMachine_->stopAllActions();
    // The flashing may have stopped on its other picture, so the plain one is put back.
    billMachine_->setTexture("P11_Billmachin.png");
    billEdge_->stopAllActions();
    billEdge_->setVisible(false);
    bill_->setLocalZOrder(kTakenBillZ);
    bill_->stopAllActions();
    bill_->setScale(kMeanScale);
    // The total is hidden while the paper tears; BillCutAnimation shows it again when the last
    // frame is over.
    billText_->setVisible(false);
    BillCutAnimation();
    if (particles_) particles_->ResetParticle(false, kScreenCentre, kShowerDelay);
    setTouchEnabled(false);
    // The tear and the move aside take 2.2 s together, which leaves time for the celebration
    // before the reward screen at 5 s.
    scheduleOnce([this](float) { Level_Done(); }, kRewardDelay, "Level_Done");
    return true;
}

void Phase_11_CaseCounter::BillCutAnimation() {
    PlayEffect("bill tear.mp3");
    std::vector<std::string> frames;
    for (int i = 1; i <= 8; ++i)
        frames.push_back(formatText("BillCut_Anim%d.png", i));
    // Ends on BillCut_Anim8.png, the picture the bill had before the tear, and then slides to its
    // resting place with the total on it.
    bill_->runAction(Sequence::create(Animate::create(Animation::create(frames, kBillFrameTime)),
                                      MoveTo::create(kBillAwayTime, kBillTaken)));
    billText_->runAction(Sequence::create(DelayTime::create(kBillTextDelay), Show::create()));
}

void Phase_11_CaseCounter::Level_Done() {
    if (leaving_) return;
    leaving_ = true;
    // The reward screen replaces the whole stack, the day's hub beneath included.
    Director::instance()->replaceAllScenes(Complete_Screen::scene());
}

// ================================================================================================
// Leaving early
// ================================================================================================

void Phase_11_CaseCounter::leave(float fade, bool homeButton) {
    if (leaving_) return;
    leaving_ = true;
    // Nothing of the day may run on while the fade plays: no price, no bill, no reward.
    unscheduleAllCallbacks();
    if (homeButton && homeButton_) homeButton_->setEnabled(false);
    // Effects are stopped before the button sound starts; the other way round, that sound would be
    // cut off too.
    StopAllEffects();
    if (homeButton) PlayEffect("Other button.mp3");
    setTouchEnabled(false);
    setKeypadEnabled(false);
    Director::instance()->replaceAllScenes(TransitionRoundFade::create(fade, LevelScreen::scene()));
}

void Phase_11_CaseCounter::method_level() {
    leave(kHomeFade, true);
}

void Phase_11_CaseCounter::onKeyBack() {
    // leave switches the keypad off, so a further back key is ignored during the fade.
    if (!isKeypadEnabled()) return;
    leave(kBackKeyFade, false);
}
