// Sections: tables, places and timings, construction and build, touch handlers, scoop / select / pour,
// full container, scheduled steps and completion.

#include "Phase_1.h"

#include "CustomActions.h"
#include "GameCodes.h"
#include "GameGlobals.h"
#include "Loading_Screen.h"
#include "ParticleSetup.h"
#include "Toolkit.h"

#include "cw/actions/EaseActions.h"
#include "cw/actions/InstantActions.h"
#include "cw/actions/IntervalActions.h"
#include "cw/base/Log.h"
#include "cw/base/Random.h"
#include "cw/director/Director.h"
#include "cw/input/Touch.h"

#include <algorithm>

namespace {

// ---------------------------------------------------------------------------------------------------
// tables

struct SnackRow {
    cw::Vec2 panel;
    Phase_1::Container container;
    cw::Vec2 backRest, frontRest;
    int pours;
    const char* fillSound;
};

constexpr SnackRow kSnacks[Phase_1::Bins] = {
    {{330, 361}, Phase_1::Container::Jar, {415, 76}, {415, 76}, 3, "chocolate fill in bottle.mp3"},
    {{576, 359}, Phase_1::Container::Packet, {425, 74}, {425, 74}, 1, "bread and biscuit fill.mp3"},
    {{827, 359}, Phase_1::Container::Jar, {415, 76}, {415, 76}, 3, "chocolate fill in bottle.mp3"},
    {{307, 232}, Phase_1::Container::Box, {410, 106}, {511, 15}, 3, "bread and biscuit fill.mp3"},
    {{577, 225}, Phase_1::Container::Jar, {415, 76}, {415, 76}, 3, "chocolate fill in bottle.mp3"},
    {{859, 231}, Phase_1::Container::Jar, {415, 76}, {415, 76}, 3, "bread and biscuit fill.mp3"},
};

// Shelf pieces of the first bin; the other bins use the same pattern moved to their hit panels.
constexpr cw::Vec2 kShelfPoints[Phase_1::ShelfPieces] = {
    {273, 364}, {247, 338}, {267, 378}, {322, 380}, {370, 385}, {419, 392}, {418, 362}, {389, 338},
    {337, 339}, {291, 335}, {410, 343}, {357, 364}, {299, 366}, {244, 339}, {356, 332}};
// Pieces in a scoop's own space.
constexpr cw::Vec2 kScoopPoints[Phase_1::ScoopPieces] = {{64, 74}, {100, 67}, {63, 54}, {40, 47}, {84, 60}};
// Pieces in a jar's or the box's own space, filled from the bottom five at a time.
constexpr cw::Vec2 kContainerPoints[Phase_1::ContainerPieces] = {
    {49, 54},   {120, 58}, {78, 53},  {60, 73},  {102, 74},  {52, 100}, {88, 92}, {122, 91},
    {108, 100}, {71, 112}, {52, 136}, {77, 136}, {115, 139}, {58, 168}, {91, 167}};

// ---------------------------------------------------------------------------------------------------
// places and z orders

constexpr cw::Vec2 kPark{1200, 384};         // the scoops wait off screen to the right
constexpr float kScoopEntryRise = 100;       // a called scoop comes in from kPark.x, this far above its bin
constexpr cw::Vec2 kScoopBesideBin{100, 50}; // a scoop rests this far from its bin's hit panel
constexpr cw::Vec2 kScoopGrip{-100, 70};     // a dragged scoop, from the finger
constexpr cw::Vec2 kPourPoint{438, 329};
constexpr float kPourAngle = -35;
constexpr cw::Vec2 kBoxPieceFall{-150, -100}; // the pieces' fall out of a pouring scoop
constexpr cw::Vec2 kPieceFall{-200, -200};
constexpr float kAway = 400;      // containers wait this far below their rest points
constexpr float kLiftInPlace = 5; // a lift this near the touch-down counts as a tap
constexpr cw::Vec2 kLidPark{-200, 200};
constexpr cw::Vec2 kLidStartFromJar{-600, 100}; // where the lid starts its way to a full jar
constexpr float kLidHover = 100;                // it stops this far above the jar before going on
constexpr float kLidSink = 10;                  // its lower edge sits this far inside the jar's top edge
constexpr float kLidHop = 50;                   // the jump height of the box's front going on
constexpr cw::Vec2 kWrongIconPlace{475, 45};
constexpr float kFlightHeight = 200; // the jump of a full container into its entry

constexpr float kScoopPieceScale = 0.9f;
constexpr float kContainerPieceScale = 0.85f;
constexpr float kBigShelfPieceScale = 1.25f; // the fifth bin's pieces
constexpr float kShelfHintScale = 1.2f;
constexpr float kToolHintScale = 1.1f;
constexpr float kEntryBeatScale = 0.85f; // the panel reminder, from the entries' rest scale
constexpr float kEntryRestScale = 0.75f;

constexpr int kBackgroundZ = 0;
constexpr int kShelfZ = 2; // shelf pieces and the bins' hit panels
constexpr int kUpperFrameZ = 3;
constexpr int kScoopZ = 4;
constexpr int kContainerBackZ = 5;
constexpr int kPouringScoopZ = 6;
constexpr int kContainerFrontZ = 7;
constexpr int kLidZ = 9;
constexpr int kWrongIconZ = 10;
constexpr int kFlightZ = 31; // a full container on its way to the list, over the panel
constexpr int kDraggedScoopZ = 50;
constexpr int kOverlayZ = 100; // particles and the loading overlay

// ---------------------------------------------------------------------------------------------------
// timings, in seconds

constexpr float kHintInterval = 3.0f;
constexpr float kEntryVocalDelay = 0.5f;
constexpr float kFirstReminderDelay = 0.5f; // the first pulse of the panel's entries
constexpr float kVocalBusy = 2.0f;          // the entry vocal and the tool vocal
constexpr float kAppreciationDelay = 1.5f;  // the praise or the "not that one" after a pour

// A bin chosen: its scoop slides in and dips, its container rises.
constexpr float kSelectTouchOff = 1.0f;
constexpr float kScoopSlideIn = 0.5f;
constexpr float kSelectEntrySoundAt = 0.3f;
constexpr float kSelectFillSoundAt = 0.6f;
constexpr float kSelectPiecesAt = 0.7f;
constexpr float kContainerMove = 0.5f; // a container rising to its rest or sinking below it
// The empty scoop filled again, from a tap on its bin or on itself.
constexpr float kRefillFromBinTouchOff = 1.0f;
constexpr float kRefillTouchOff = 0.5f;
constexpr float kRefillSoundAt = 0.1f;
constexpr float kRefillPiecesAt = 0.2f;
constexpr float kScoopHome = 0.5f; // a dropped scoop's way back

// A pour.
constexpr float kPourTouchOff = 2.0f;
constexpr float kToPourPoint = 0.5f;
constexpr float kPourTilt = 0.3f;
constexpr float kPourHold = 0.3f;
constexpr float kPourUntilt = 0.2f;
constexpr float kPourBack = 0.5f;
constexpr float kPiecesFallAt = 0.8f; // and the fill sound
constexpr float kPiecesFall = 0.3f;
constexpr float kPiecesInContainerAt = 1.1f;

// A full container closing, counted from the moment it is full.
constexpr float kLidUpAt = 1.2f; // the jar's lid, or the box's front, starts on its way
constexpr float kLidUp = 0.5f;
constexpr float kLidPause = 0.1f;
constexpr float kLidDown = 0.3f;
constexpr float kLidOnAt = 2.1f; // the jar's lid is on
constexpr float kJarLidSoundAt = 1.9f;
constexpr float kBoxLidSoundAt = 1.5f;
constexpr float kPacketCloseAt = 1.5f; // the packet's four closing frames
constexpr float kPacketFrame = 0.1f;
constexpr float kPacketClosedAt = 1.9f;

// A wanted container: its flight into the entry and its return, empty.
constexpr float kFlight = 1.0f;
constexpr float kFlightSoundAt = 2.6f;
constexpr float kTickAt = 3.5f; // the entry's tick and burst
constexpr float kDoneCheckAt = 4.0f;
constexpr float kJarTouchOff = 4.0f;
constexpr float kOtherTouchOff = 5.0f; // the box and the packet
constexpr float kScrollOff = 4.0f;
constexpr float kBoxBeforeReturn = 0.5f; // the box waits before and after it is placed below
constexpr float kBoxBelowPause = 0.2f;
constexpr float kReturn = 0.5f;
// A refused container: it shakes, sinks and comes back empty.
constexpr float kShakeStep = 0.2f;
constexpr float kShakeAngle = 10;
constexpr float kSinkPause = 0.5f;
constexpr float kSink = 0.5f;
constexpr float kRisePause = 0.2f;
constexpr float kRise = 0.5f;
constexpr float kWrongBlink = 0.1f;
constexpr float kShowerDelay = 1.0f; // the completion shower, once every listed snack is got

// Times of the result, counted from the moment the container is full.
struct ResultTimes {
    float flight;       // wanted: the flight to the list starts
    float shake;        // not wanted: the shaking starts
    float piecesWanted; // the container pieces hide
    float piecesRefused;
    float wrongIcon, wrongSound, highlight;
};

ResultTimes timesFor(Phase_1::Container c) {
    switch (c) {
    case Phase_1::Container::Jar:
        return {2.3f, 2.1f, 3.3f, 4.1f, 2.9f, 3.0f, 3.1f};
    case Phase_1::Container::Box:
        return {1.7f, 1.7f, 3.3f, 3.6f, 2.5f, 2.6f, 3.0f};
    default:
        return {2.1f, 2.1f, 0, 0, 2.5f, 2.6f, 3.0f};
    }
}

// A refused container comes back with its touch at this time (the rise ends at 4.6 s for a jar).
constexpr float kRefusedTouchOn = 5.0f;

std::string picture(int snack, int variant) {
    return formatText("Ph1_Chocolate_%d_%d.png", snack, variant);
}

// A rotation in [-a, a) degrees.
float randomTilt(float a) {
    return float(RandomFraction() * 2.0 * a - a);
}

cw::Vec2 below(cw::Vec2 p) {
    return {p.x, p.y - kAway};
}

cw::RefPtr<cw::FiniteTimeAction> delay(float seconds) {
    return cw::DelayTime::create(seconds);
}

cw::RefPtr<cw::FiniteTimeAction> twicePulse(float to) {
    auto beat = cw::Sequence::create(cw::ScaleTo::create(0.1f, to), cw::ScaleTo::create(0.1f, 1.0f));
    return cw::Repeat::create(beat, 2);
}

// The scoop's three moves: dip, lift with a turn, settle.
cw::RefPtr<cw::FiniteTimeAction> scoopMoves() {
    return cw::Sequence::create(
        cw::Spawn::create(cw::RotateBy::create(0.1f, -60), cw::MoveBy::create(0.1f, {0, -30})),
        cw::Spawn::create(cw::RotateBy::create(0.3f, 80), cw::MoveBy::create(0.3f, {-50, 60})),
        cw::MoveBy::create(0.2f, {0, -20}));
}

} // namespace

Phase_1::Container Phase_1::ContainerOf(int bin) {
    return kSnacks[bin].container;
}
cw::Vec2 Phase_1::PanelPoint(int bin) {
    return kSnacks[bin].panel;
}
cw::Vec2 Phase_1::BackRest(int bin) {
    return kSnacks[bin].backRest;
}
cw::Vec2 Phase_1::FrontRest(int bin) {
    return kSnacks[bin].frontRest;
}
int Phase_1::PoursToFill(int bin) {
    return kSnacks[bin].pours;
}
const char* Phase_1::FillSound(int bin) {
    return kSnacks[bin].fillSound;
}

int Phase_1::Slot_Of(int snack) const {
    for (int i = 0; i < Slots; ++i)
        if (Wanted_Slot[i] == snack) return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------------
// construction and build

cw::RefPtr<cw::Scene> Phase_1::scene() {
    auto scene = cw::Scene::create();
    if (auto layer = create()) scene->addChild(layer);
    return scene;
}

cw::RefPtr<Phase_1> Phase_1::create() {
    return cw::createNode<Phase_1>();
}

bool Phase_1::init() {
    if (!cw::Layer::init()) return false;
    setClassName("Phase_1");

    DepartmentFrameValues values;
    values.Department = kSnacksDepartment;
    values.ClassName = "Phase_1";
    values.ScrollStartScale = 1;
    values.RightSigns = DepartmentFrameValues::Signs::OnButton;
    values.SignOffset = {108, 34};
    values.PagingFeedback = false;
    Frame.Attach(this, values);

    // 1. stop effects, back key in 3.0 s, analytics
    Frame.Begin_Build();

    // 2. counters
    Frame.Total_Item = 0;
    Selected_Snack = -1;
    for (int& slot : Wanted_Slot)
        slot = -1;
    for (int& count : Fill_Count)
        count = 0;

    // 3. background, panel, shelves, scoops and containers
    Background = AddSprite(this, "PH1-BG-Ipad.png", kScreenCentre, kBackgroundZ);
    Create_Scroll();
    Create_Chocolates();
    Create_Shovel_And_Packet();

    // 4. particles, loading overlay (never shown here), the hint
    if (auto particles = ParticleSetup::create()) {
        addChild(particles, kOverlayZ);
        Particles = particles;
    }
    if (auto loading = Loading_Screen::create()) {
        addChild(loading, kOverlayZ);
        Loading = loading;
    }
    Hint_Mode = 1;
    schedule([this](float) { Show_Hint(); }, kHintInterval, "Show_Hint");

    // 5. entry vocal, first reminder, touch, home button
    scheduleOnce([this](float) { EntrySound(); }, kEntryVocalDelay, "EntrySound");
    scheduleOnce([this](float) { highlight_Panel_OBJ(); }, kFirstReminderDelay, "highlight_Panel_OBJ");
    TouchOn();
    Frame.Create_Home_Button();
    return true;
}

void Phase_1::Create_Scroll() {
    Frame.Read_Own_Entries();
    // Own entry k keeps slot k: a cell got in an earlier visit leaves its slot done (-1) rather than
    // free, so a later entry never moves into it and every flight and tick lands on the entry it
    // belongs to.
    const int own = std::min(Frame.Total_Item, int(Slots));
    if (Frame.Total_Item > Slots) cw::logf("Phase_1: %d listed snacks, %d slots", Frame.Total_Item, Slots);
    for (int k = 0; k < own; ++k) {
        const int value = Items_To_Get[kSnacksDepartment][Frame.OwnColumns[k]];
        Wanted_Slot[k] = (value >= 1 && value <= Bins) ? value : -1;
    }
    Frame.Create_Scroll();
    for (int k = 0; k < own; ++k)
        if (Wanted_Slot[k] == -1) Frame.Show_Right_Sign(k, 0, 0);
}

std::string Phase_1::piecePicture(int bin) const {
    switch (bin + 1) {
    case 1:
        return picture(1, int(arc4random() & 3) + 1);
    case 2:
        return picture(2, 1);
    case 3:
        return picture(3, int(arc4random() & 1) + 1);
    case 4:
        return picture(4, 1);
    case 5:
        return picture(5, int(arc4random() % 6) + 1);
    default:
        return picture(6, int(arc4random() % 3) + 1);
    }
}

float Phase_1::scoopPieceRotation(int bin) const {
    switch (bin + 1) {
    case 2:
        return -50;
    case 3:
        return randomTilt(5);
    case 4:
        return randomTilt(10);
    default:
        return 0;
    }
}

void Phase_1::Create_Chocolates() {
    for (int bin = 0; bin < Bins; ++bin) {
        const cw::Vec2 shift = kSnacks[bin].panel - kSnacks[0].panel;
        for (int i = 0; i < ShelfPieces; ++i) {
            cw::Sprite* piece = AddSprite(this, piecePicture(bin), kShelfPoints[i] + shift, kShelfZ);
            switch (bin + 1) {
            case 2:
            case 3:
                piece->setRotation(randomTilt(5));
                break;
            case 4:
                piece->setRotation(randomTilt(7));
                break;
            case 5:
                piece->setScale(kBigShelfPieceScale);
                break;
            default:
                break;
            }
            Shelf_Piece[bin][i] = piece;
        }
    }
    Upper_Frame = AddSprite(this, "Ph1_Upper Frame Ipad.png", kScreenCentre, kUpperFrameZ);
}

void Phase_1::Create_Shovel_And_Packet() {
    for (int bin = 0; bin < Bins; ++bin) {
        cw::Sprite* panel = AddSprite(this, "PH1-BG-Panel_Touch.png", kSnacks[bin].panel, kShelfZ);
        panel->setVisible(false);
        Bin_Panel[bin] = panel;

        cw::Sprite* shovel = AddSprite(this, "Ph1_Shovel.png", kPark, kScoopZ);
        Shovel[bin] = shovel;
        for (int i = 0; i < ScoopPieces; ++i) {
            cw::Sprite* piece = AddSprite(shovel, piecePicture(bin), kScoopPoints[i], 0, kScoopPieceScale);
            piece->setRotation(scoopPieceRotation(bin));
            Shovel_Piece[bin][i] = piece;
        }

        const char* back = "Ph1_Bottle_Part_1.png";
        const char* front = "Ph1_Bottle_Part_2.png";
        if (kSnacks[bin].container == Container::Packet) {
            back = "Ph1_Packet_Part_1.png";
            front = "Ph1_Packet_Part_2.png";
        } else if (kSnacks[bin].container == Container::Box) {
            back = "Ph1_Box_Part_1.png";
            front = "Ph1_Box_Part_2.png";
        }
        cw::Sprite* backPart = AddSprite(this, back, below(kSnacks[bin].backRest), kContainerBackZ);
        Container_Back[bin] = backPart;
        Container_Front[bin] = AddSprite(this, front, below(kSnacks[bin].frontRest), kContainerFrontZ);
        if (kSnacks[bin].container != Container::Packet) {
            for (int i = 0; i < ContainerPieces; ++i) {
                cw::Sprite* piece =
                    AddSprite(backPart, piecePicture(bin), kContainerPoints[i], 0, kContainerPieceScale);
                piece->setVisible(false);
                Container_Piece[bin][i] = piece;
            }
        }
    }
    Jar_Lid = AddSprite(this, "Ph1_Bottle_Part_3.png", kLidPark, kLidZ);

    Wrong_Icon = AddSprite(this, "Phase3_Wrong-Object-Icon.png", kWrongIconPlace, kWrongIconZ);
    Wrong_Icon->setVisible(false);
}

// ---------------------------------------------------------------------------------------------------
// touch handlers

bool Phase_1::onTouchBegan(const cw::Touch& touch) {
    const cw::Vec2 p = convertToNodeSpace(touch.location);
    Frame.Touch_Point = p;
    Frame.Touch_Begin_Point = p;

    // 1. a tap on a bin other than the selected one
    bool otherBin = false;
    for (int bin = 0; bin < Bins; ++bin) {
        if (bin != Selected_Snack && Bin_Panel[bin]->getBoundingBox().containsPoint(p)) {
            TapSound();
            otherBin = true;
        }
    }

    cw::Sprite* scoop = Selected_Snack >= 0 ? Shovel[Selected_Snack] : nullptr;
    const bool onIdleScoop =
        scoop && scoop->getBoundingBox().containsPoint(p) && scoop->getNumberOfRunningActions() == 0;

    // 2. drag start on the loaded scoop
    if (onIdleScoop && Scoop_Loaded &&
        (!otherBin || Bin_Panel[Selected_Snack]->getBoundingBox().containsPoint(p))) {
        Is_Dragging = true;
        Drag_Home = scoop->getPosition();
        Hint_Mode = 3;
        restartHint();
        TapSound();
        scoop->stopAllActions();
        scoop->setLocalZOrder(kDraggedScoopZ);
        scoop->setPosition(p + kScoopGrip);
        return true;
    }

    // 3. a tap on the empty scoop fills it again
    if (onIdleScoop && !Scoop_Loaded) {
        Scoop_Action(false);
        return true;
    }

    // 4. bins
    for (int bin = 0; bin < Bins; ++bin) {
        if (!Bin_Panel[bin]->getBoundingBox().containsPoint(p)) continue;
        if (bin == Selected_Snack) {
            if (!Scoop_Loaded) {
                Scoop_Action(true);
                return true;
            }
        } else {
            Select_Bin(bin);
            return true;
        }
    }

    // 5. a tap on the container pours
    if (Selected_Snack >= 0 && Scoop_Loaded &&
        Container_Back[Selected_Snack]->getBoundingBox().containsPoint(p))
        Pour(true);
    return true;
}

void Phase_1::onTouchMoved(const cw::Touch& touch) {
    const cw::Vec2 p = convertToNodeSpace(touch.location);
    Frame.Touch_Point = p;
    if (Is_Dragging && Selected_Snack >= 0) Shovel[Selected_Snack]->setPosition(p + kScoopGrip);
}

void Phase_1::onTouchEnded(const cw::Touch& touch) {
    const cw::Vec2 p = convertToNodeSpace(touch.location);
    Frame.Touch_Point = p;
    if (!Is_Dragging) return;
    Is_Dragging = false;
    if (Selected_Snack < 0) return;
    cw::Sprite* scoop = Shovel[Selected_Snack];
    if (scoop->getBoundingBox().intersectsRect(Container_Back[Selected_Snack]->getBoundingBox())) {
        Pour(false);
        return;
    }
    // The box and the fifth jar sit under the scoop's lift point: lifting the finger there pours.
    if ((Selected_Snack == 3 || Selected_Snack == 4) && p.distance(Frame.Touch_Begin_Point) <= kLiftInPlace) {
        Pour(false);
        return;
    }
    scoop->runAction(cw::Sequence::create(cw::EaseBackOut::create(cw::MoveTo::create(kScoopHome, Drag_Home)),
                                          ZorderChange::create(kScoopZ)));
    Hint_Mode = 3;
    restartHint();
}

// ---------------------------------------------------------------------------------------------------
// scoop, select, pour

void Phase_1::playAfter(const std::string& file, float seconds) {
    runAction(cw::Sequence::create(delay(seconds), SoundAction::create(file, 1.0f)));
}

void Phase_1::refillScoopPieces(int bin, float showAfter) {
    for (int i = 0; i < ScoopPieces; ++i) {
        cw::Sprite* piece = Shovel_Piece[bin][i];
        piece->stopAllActions();
        piece->setTexture(piecePicture(bin));
        piece->setRotation(scoopPieceRotation(bin));
        piece->setPosition(kScoopPoints[i]);
        piece->setVisible(false);
        piece->runAction(cw::Sequence::create(delay(showAfter), cw::Show::create()));
    }
}

void Phase_1::restartHint() {
    schedule([this](float) { Show_Hint(); }, kHintInterval, "Show_Hint");
}

// After a pour or a full container the hint shows the scoop while the snack in play is still
// wanted, else a wanted bin.
void Phase_1::hintAfterPour() {
    Hint_Mode = (Selected_Snack >= 0 && Slot_Of(Selected_Snack + 1) >= 0) ? 2 : 1;
    restartHint();
}

void Phase_1::Scoop_Action(bool fromBin) {
    if (Selected_Snack < 0) return;
    const int bin = Selected_Snack;
    Scoop_Loaded = true;
    TapSound();
    Frame.TouchOffFor(fromBin ? kRefillFromBinTouchOff : kRefillTouchOff);
    cw::Sprite* scoop = Shovel[bin];
    scoop->stopAllActions();
    scoop->runAction(scoopMoves());
    playAfter("shovel fill.mp3", kRefillSoundAt);
    refillScoopPieces(bin, kRefillPiecesAt);
    Hint_Mode = 3;
    restartHint();
    if (fromBin && !Tool_Vocal_Done && !Frame.VocalBusy) {
        Tool_Vocal_Done = true;
        Frame.Set_Vocal_Busy(kVocalBusy);
        Frame.Play_Vocal((arc4random() & 1) ? "USE THE TOOL TO FILL THE CONTAINER .mp3"
                                            : "GO AHEAD FILL THE CONTAINER .mp3");
    }
}

void Phase_1::Select_Bin(int bin) {
    const int previous = Selected_Snack;
    Hint_Mode = 3;
    restartHint();
    Selected_Snack = bin;
    Scoop_Loaded = true;
    TapSound();
    Frame.TouchOffFor(kSelectTouchOff);

    for (int b = 0; b < Bins; ++b) {
        Shovel[b]->stopAllActions();
        Shovel[b]->setPosition(kPark);
        Shovel[b]->setRotation(0);
        Shovel[b]->setLocalZOrder(kScoopZ);
        for (cw::Sprite* piece : Shovel_Piece[b])
            piece->setVisible(true);
    }

    const cw::Vec2 panel = kSnacks[bin].panel;
    cw::Sprite* scoop = Shovel[bin];
    scoop->setPosition(kPark.x, panel.y + kScoopEntryRise);
    scoop->runAction(
        cw::Sequence::create(cw::MoveTo::create(kScoopSlideIn, panel + kScoopBesideBin), scoopMoves()));
    playAfter("object entry.mp3", kSelectEntrySoundAt);
    playAfter("shovel fill.mp3", kSelectFillSoundAt);
    refillScoopPieces(bin, kSelectPiecesAt);

    if (previous >= 0 && previous != bin) {
        Container_Back[previous]->runAction(
            cw::EaseBackIn::create(cw::MoveTo::create(kContainerMove, below(kSnacks[previous].backRest))));
        Container_Front[previous]->runAction(
            cw::EaseBackIn::create(cw::MoveTo::create(kContainerMove, below(kSnacks[previous].frontRest))));
    }
    Container_Back[bin]->runAction(
        cw::EaseBackOut::create(cw::MoveTo::create(kContainerMove, kSnacks[bin].backRest)));
    Container_Front[bin]->runAction(
        cw::EaseBackOut::create(cw::MoveTo::create(kContainerMove, kSnacks[bin].frontRest)));
}

void Phase_1::Pour(bool fromTap) {
    if (Selected_Snack < 0) return;
    const int bin = Selected_Snack;
    const SnackRow& row = kSnacks[bin];
    Scoop_Loaded = false;
    Frame.TouchOffFor(kPourTouchOff);

    cw::Sprite* scoop = Shovel[bin];
    scoop->stopAllActions();
    scoop->runAction(cw::Sequence::create(
        cw::MoveTo::create(kToPourPoint, kPourPoint), ZorderChange::create(kPouringScoopZ),
        cw::RotateTo::create(kPourTilt, kPourAngle), delay(kPourHold), cw::RotateTo::create(kPourUntilt, 0),
        cw::EaseBackOut::create(cw::MoveTo::create(kPourBack, row.panel + kScoopBesideBin)),
        ZorderChange::create(kScoopZ)));

    const cw::Vec2 fall = row.container == Container::Box ? kBoxPieceFall : kPieceFall;
    for (int i = 0; i < ScoopPieces; ++i) {
        cw::Sprite* piece = Shovel_Piece[bin][i];
        piece->runAction(cw::Sequence::create(delay(kPiecesFallAt), cw::Show::create(),
                                              cw::MoveBy::create(kPiecesFall, fall), cw::Hide::create(),
                                              cw::Place::create(kScoopPoints[i])));
    }
    playAfter(row.fillSound, kPiecesFallAt);

    if (row.container == Container::Packet) {
        Container_Full(fromTap);
        return;
    }
    const int c = Fill_Count[bin];
    for (int i = 0; i < ScoopPieces; ++i) {
        cw::Sprite* piece = Container_Piece[bin][5 * c + i];
        cw::Sprite* from = Shovel_Piece[bin][i];
        piece->stopAllActions();
        piece->setTexture(from->pictureName());
        piece->setRotation(from->getRotation());
        piece->setVisible(false);
        piece->runAction(cw::Sequence::create(delay(kPiecesInContainerAt), cw::Show::create()));
    }
    if (c < 2) {
        Fill_Count[bin] = c + 1;
        scheduleOnce([this](float) { Appriciation_Right(); }, kAppreciationDelay, "Appriciation_Right");
        hintAfterPour();
        return;
    }
    Fill_Count[bin] = 0;
    Container_Full(fromTap);
}

// ---------------------------------------------------------------------------------------------------
// full container

namespace {

cw::RefPtr<cw::FiniteTimeAction> packetClosing() {
    std::vector<std::string> frames;
    for (int i = 1; i <= 4; ++i)
        frames.push_back("Ph1_Packet_Part_3_" + std::to_string(i) + ".png");
    return cw::Animate::create(cw::Animation::create(frames, kPacketFrame));
}

} // namespace

// Where the lid rests once it has settled: its lower edge a little inside the jar's top edge.
cw::Vec2 Phase_1::lidOn(int bin) const {
    const cw::Vec2 jar = Container_Back[bin]->getPosition();
    const float top = Container_Back[bin]->getContentSize().height / 2;
    return {jar.x, jar.y + top + Jar_Lid->getContentSize().height / 2 - kLidSink};
}

void Phase_1::Container_Full(bool fromTap) {
    const int bin = Selected_Snack;
    const int snack = bin + 1;
    const Container kind = kSnacks[bin].container;
    cw::Sprite* back = Container_Back[bin];
    cw::Sprite* front = Container_Front[bin];
    // A hint pulse cut short would leave a container a little too large.
    back->stopAllActions();
    front->stopAllActions();
    back->setScale(1);
    front->setScale(1);
    if (kind == Container::Jar) {
        const cw::Vec2 jar = back->getPosition();
        Jar_Lid->stopAllActions();
        Jar_Lid->setScale(1);
        Jar_Lid->setRotation(0);
        Jar_Lid->setLocalZOrder(kLidZ);
        Jar_Lid->setPosition(jar + kLidStartFromJar);
        playAfter("jar lid close.mp3", kJarLidSoundAt);
    } else if (kind == Container::Box) {
        playAfter("container lid close.mp3", kBoxLidSoundAt);
    }

    const int slot = Slot_Of(snack);
    if (slot >= 0)
        wanted(bin, slot, fromTap);
    else
        unwanted(bin);
}

void Phase_1::wanted(int bin, int slot, bool fromTap) {
    const Container kind = kSnacks[bin].container;
    const ResultTimes t = timesFor(kind);
    const cw::Vec2 entry = Frame.Entry_Position(slot);
    const cw::Vec2 backRest = kSnacks[bin].backRest, frontRest = kSnacks[bin].frontRest;
    cw::Sprite* back = Container_Back[bin];
    cw::Sprite* front = Container_Front[bin];

    // 2. the tick and the burst at the entry
    Frame.Show_Right_Sign(slot, kTickAt);
    if (Particles) Particles->ResetParticle(false, entry, kTickAt);

    // 3. the list: every row-1 cell holding the snack is got; the slot is done
    for (int c = 1; c <= 15; ++c)
        if (Items_To_Get[kSnacksDepartment][c] == bin + 1) Items_To_Get[kSnacksDepartment][c] = -1;
    Wanted_Slot[slot] = -1;
    Frame.Row_Written();

    // 4. completion check, touch and panel
    scheduleOnce([this](float) { Check_View_Done(); }, kDoneCheckAt, "Check_View_Done");
    if (kind == Container::Jar) {
        Frame.TouchOffFor(kJarTouchOff);
        Frame.Disable_Scroll_For(kScrollOff);
    } else {
        Frame.TouchOffFor(kOtherTouchOff);
        if (kind == Container::Packet && fromTap) Frame.Disable_Scroll_For(kScrollOff);
    }
    if (Frame.Scroll_Counter > 3) Scroll_To_First();

    // 5. closing, 6. the flight into the entry and the empty container's return
    auto comeBack = [&](cw::Vec2 rest, unsigned z, const char* emptyPicture) {
        std::vector<cw::RefPtr<cw::FiniteTimeAction>> steps;
        if (kind == Container::Box) steps.push_back(delay(kBoxBeforeReturn));
        steps.push_back(cw::Place::create(below(rest)));
        if (kind == Container::Box) steps.push_back(delay(kBoxBelowPause));
        steps.push_back(cw::ScaleTo::create(0, 1.0f));
        steps.push_back(ZorderChange::create(z));
        if (emptyPicture) steps.push_back(ImageChange::create(emptyPicture));
        steps.push_back(cw::EaseBackOut::create(cw::MoveTo::create(kReturn, rest)));
        return cw::Sequence::createWithVector(steps);
    };
    auto jump = [&]() {
        return cw::Spawn::create(cw::JumpTo::create(kFlight, entry, kFlightHeight, 1),
                                 cw::ScaleTo::create(kFlight, 0));
    };

    const bool packet = kind == Container::Packet;
    cw::RefPtr<cw::FiniteTimeAction> backClosing = delay(t.flight);
    cw::RefPtr<cw::FiniteTimeAction> frontClosing = delay(t.flight);
    if (kind == Container::Box) {
        // the box's lid hops on and is closed when the flight starts
        frontClosing = cw::Sequence::create(delay(kLidUpAt),
                                            cw::JumpTo::create(kLidUp, back->getPosition(), kLidHop, 1));
    } else if (packet) {
        backClosing =
            cw::Sequence::create(delay(kPacketCloseAt), packetClosing(), delay(t.flight - kPacketClosedAt));
        frontClosing =
            cw::Sequence::create(delay(kPacketCloseAt), packetClosing(), delay(t.flight - kPacketClosedAt));
    }
    back->runAction(cw::Sequence::create(
        backClosing, ZorderChange::create(kFlightZ), jump(),
        comeBack(backRest, kContainerBackZ, packet ? "Ph1_Packet_Part_1.png" : nullptr)));
    front->runAction(cw::Sequence::create(
        frontClosing, ZorderChange::create(kFlightZ), jump(),
        comeBack(frontRest, kContainerFrontZ, packet ? "Ph1_Packet_Part_2.png" : nullptr)));
    if (kind == Container::Jar) {
        const cw::Vec2 jar = back->getPosition();
        Jar_Lid->runAction(cw::Sequence::create(
            delay(kLidUpAt), cw::EaseBackIn::create(cw::MoveTo::create(kLidUp, {jar.x, jar.y + kLidHover})),
            delay(kLidPause), cw::MoveTo::create(kLidDown, lidOn(bin)), delay(t.flight - kLidOnAt),
            ZorderChange::create(kFlightZ), jump(), cw::Place::create(kLidPark), cw::ScaleTo::create(0, 1.0f),
            ZorderChange::create(kLidZ)));
    }
    playAfter("object entry.mp3", kFlightSoundAt);
    if (!packet) {
        for (cw::Sprite* piece : Container_Piece[bin])
            piece->runAction(cw::Sequence::create(delay(t.piecesWanted), cw::Hide::create()));
    }

    // 7. cheer and hint
    scheduleOnce([this](float) { Appriciation_Right(); }, kAppreciationDelay, "Appriciation_Right");
    hintAfterPour();
}

void Phase_1::unwanted(int bin) {
    const Container kind = kSnacks[bin].container;
    const ResultTimes t = timesFor(kind);
    const bool packet = kind == Container::Packet;
    cw::Sprite* back = Container_Back[bin];
    cw::Sprite* front = Container_Front[bin];
    const cw::Vec2 backRest = kSnacks[bin].backRest, frontRest = kSnacks[bin].frontRest;

    auto shakeAndSink = [&](cw::Vec2 downTo) {
        return cw::Sequence::create(
            cw::RotateBy::create(kShakeStep, -kShakeAngle), cw::RotateBy::create(kShakeStep, kShakeAngle),
            cw::RotateBy::create(kShakeStep, -kShakeAngle), cw::RotateBy::create(kShakeStep, kShakeAngle),
            delay(kSinkPause), cw::EaseBackIn::create(cw::MoveTo::create(kSink, below(downTo))));
    };
    auto rise = [&](cw::Vec2 rest, const char* emptyPicture) {
        if (emptyPicture)
            return cw::Sequence::create(delay(kRisePause), ImageChange::create(emptyPicture),
                                        cw::EaseBackOut::create(cw::MoveTo::create(kRise, rest)));
        return cw::Sequence::create(delay(kRisePause),
                                    cw::EaseBackOut::create(cw::MoveTo::create(kRise, rest)));
    };

    // 1. closing, shaking, sinking, rising back empty
    cw::RefPtr<cw::FiniteTimeAction> backClosing = delay(t.shake);
    cw::RefPtr<cw::FiniteTimeAction> frontClosing = delay(t.shake);
    if (kind == Container::Box) {
        frontClosing = cw::Sequence::create(delay(kLidUpAt),
                                            cw::JumpTo::create(kLidUp, back->getPosition(), kLidHop, 1));
    } else if (packet) {
        backClosing =
            cw::Sequence::create(delay(kPacketCloseAt), packetClosing(), delay(t.shake - kPacketClosedAt));
        frontClosing =
            cw::Sequence::create(delay(kPacketCloseAt), packetClosing(), delay(t.shake - kPacketClosedAt));
    }
    back->runAction(cw::Sequence::create(backClosing, shakeAndSink(backRest),
                                         rise(backRest, packet ? "Ph1_Packet_Part_1.png" : nullptr)));
    front->runAction(cw::Sequence::create(frontClosing, shakeAndSink(frontRest),
                                          rise(frontRest, packet ? "Ph1_Packet_Part_2.png" : nullptr)));
    if (kind == Container::Jar) {
        const cw::Vec2 jar = back->getPosition();
        Jar_Lid->runAction(cw::Sequence::create(
            delay(kLidUpAt), cw::EaseBackIn::create(cw::MoveTo::create(kLidUp, {jar.x, jar.y + kLidHover})),
            delay(kLidPause), cw::MoveTo::create(kLidDown, lidOn(bin)), delay(t.shake - kLidOnAt),
            shakeAndSink(lidOn(bin))));
    }

    // 2. the wrong icon, its sound and the reminder on the panel
    Wrong_Icon->stopAllActions();
    Wrong_Icon->runAction(cw::Sequence::create(
        delay(t.wrongIcon), cw::Show::create(), delay(kWrongBlink), cw::Hide::create(), delay(kWrongBlink),
        cw::Show::create(), delay(kWrongBlink), cw::Hide::create(), delay(kWrongBlink), cw::Hide::create()));
    playAfter("wrong tap.mp3", t.wrongSound);
    scheduleOnce([this](float) { highlight_Panel_OBJ(); }, t.highlight, "highlight_Panel_OBJ");

    // 3. the pieces go, the count starts again
    if (!packet) {
        for (cw::Sprite* piece : Container_Piece[bin])
            piece->runAction(cw::Sequence::create(delay(t.piecesRefused), cw::Hide::create()));
    }
    Fill_Count[bin] = 0;

    // 4. touch stays off until the refused container is back (a jar's refusal ends at 4.6 s)
    Frame.TouchOffFor(kRefusedTouchOn);
    scheduleOnce([this](float) { Appriciation_Wrong(); }, kAppreciationDelay, "Appriciation_Wrong");
    hintAfterPour();
}

// ---------------------------------------------------------------------------------------------------
// scheduled steps and completion

void Phase_1::EntrySound() {
    Frame.Set_Vocal_Busy(kVocalBusy);
    Frame.Play_Vocal("HELP THEM PICK SOME SNACKS THEY WANT.mp3");
}

void Phase_1::Show_Hint() {
    auto idle = [](cw::Node* n) { return n && n->getNumberOfRunningActions() == 0; };
    if (Selected_Snack >= 0) {
        // A container on its way to the list shrinks as it flies; only resting nodes are reset.
        cw::Node* inPlay[3] = {Shovel[Selected_Snack], Container_Back[Selected_Snack],
                               Container_Front[Selected_Snack]};
        for (cw::Node* n : inPlay)
            if (idle(n)) n->setScale(1);
    }
    switch (Hint_Mode) {
    case 1: {
        if (Frame.Total_Item <= 0) return;
        const int slot = int(arc4random() % uint32_t(std::min(Frame.Total_Item, int(Slots))));
        const int snack = Wanted_Slot[slot];
        if (snack < 1 || snack > Bins) return; // a done slot shows nothing this time
        cw::Sprite* last = Shelf_Piece[snack - 1][ShelfPieces - 1];
        if (idle(last)) last->runAction(twicePulse(kShelfHintScale));
        return;
    }
    case 2:
        if (Selected_Snack >= 0 && idle(Shovel[Selected_Snack]))
            Shovel[Selected_Snack]->runAction(twicePulse(kToolHintScale));
        return;
    case 3:
        if (Selected_Snack >= 0 && idle(Container_Back[Selected_Snack]) &&
            idle(Container_Front[Selected_Snack])) {
            Container_Back[Selected_Snack]->runAction(twicePulse(kToolHintScale));
            Container_Front[Selected_Snack]->runAction(twicePulse(kToolHintScale));
        }
        return;
    default:
        return;
    }
}

void Phase_1::highlight_Panel_OBJ() {
    // Only while the first page shows: a pulse would bring a hidden entry back over another page.
    if (!Frame.UpButton || Frame.UpButton->getOpacity() != 150) return;
    const int own = std::min({Frame.Total_Item, int(Slots), int(Frame.Entries.size())});
    for (int k = 0; k < own; ++k) {
        if (Wanted_Slot[k] < 1) continue;
        auto beat = cw::Sequence::create(cw::ScaleTo::create(0.1f, kEntryBeatScale),
                                         cw::ScaleTo::create(0.1f, kEntryRestScale));
        Frame.Entries[k]->runAction(cw::Repeat::create(beat, 3));
    }
}

void Phase_1::Check_View_Done() {
    for (int slot : Wanted_Slot)
        if (slot != -1) return;
    Frame.Complete(Particles, {0, 0}, kShowerDelay, false);
}
