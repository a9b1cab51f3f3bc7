/*
 * Gives a department scene its shared machinery: the side panel of shopping-list entries, the home
 * button, timed locks on touch, panel and back key, vocals, and the ways out. Attach comes first,
 * because the other methods work through the owner layer and the values; Begin_Build, then
 * Read_Own_Entries, must precede Create_Scroll, which takes the number of own entries from
 * Total_Item. Presses in the panel reach Scroll_Action, which turns a page or handles an entry. In
 * Items_To_Get a positive cell is still to get and -1 is got. Complete closes the scene down and
 * schedules Navigate; popped_ lets only one way out run, and completed_ keeps late timers from
 * switching input on again.
 */
#include "DepartmentFrame.h"

#include "CustomActions.h"
#include "GameCodes.h"
#include "GameGlobals.h"
#include "HostServices.h"
#include "PanelPager.h"
#include "ParticleSetup.h"
#include "Toolkit.h"

#include "cw/actions/EaseActions.h"
#include "cw/actions/InstantActions.h"
#include "cw/actions/IntervalActions.h"
#include "cw/base/Log.h"
#include "cw/base/Random.h"
#include "cw/director/Director.h"

#include <algorithm>

#include "LevelScreen.h"

namespace {

// A paging button's opacity: 255 pages that way, 150 does not.
constexpr uint8_t kActive = 255;
constexpr uint8_t kInactive = 150;

// Timings, in seconds.
constexpr float kBackKeyDelay = 3.0f;   // the back key comes on this long after the build
// Equals the 0.5 s in which the old page shrinks plus the 0.5 s in which the new one grows; change
// the entry times and this together.
constexpr float kPageLock = 1.0f;       // the panel menu stays off during a page change
constexpr float kScrollInTime = 0.5f;   // the panel grows in
constexpr float kScrollOutTime = 0.5f;  // and shrinks away
constexpr float kEntryHideTime = 0.5f;  // an entry of the old page shrinks away,
constexpr float kEntryShowDelay = 0.5f; // then one of the new page grows
constexpr float kEntryShowTime = 0.5f;
constexpr float kSignsFrontDelay = 0.5f; // the right signs come back in front with the first page
constexpr float kPressPulseTime = 0.2f;  // each half of a press pulse
constexpr float kReminderBeatTime = 0.1f;
constexpr float kCheerBusyTime = 1.5f; // a cheering or try-again vocal drops the next ones this long
constexpr float kHomeFadeTime = 1.5f;
constexpr float kReturnDelay = 1.0f; // from completion to Navigate

// The reminder pulse: three beats up to this scale and back to the entry's.
constexpr float kReminderPeak = 0.85f;
// Three beats of 0.1 s up and 0.1 s down take 0.6 s after the delay.
constexpr unsigned kReminderBeats = 3;
// An up or down press that pages pulses the button to this scale and back to 1.
constexpr float kPagingPulse = 1.1f;

// Places (design units), z-orders and tints of the side panel.
constexpr int kPanelBackgroundZ = 1;
constexpr cw::Vec2 kPanelBackgroundPoint{-5, 289};
constexpr int kPanelMenuZ = 5;
constexpr cw::Vec2 kUpButtonPoint{65, 465};
constexpr cw::Vec2 kDownButtonPoint{65, 124};
constexpr int kButtonSignZ = 2;  // a right sign on its entry button
constexpr int kLayerSignZ = 35;  // a right sign on the department layer,
constexpr int kSignBehindZ = -1; // behind the background while another page is on show
constexpr cw::Color3B kOtherEntryTint{50, 50, 50};
constexpr cw::Color3B kGotThumbnailTint{100, 100, 100}; // also another department's thumbnails

// The home button, alone in its menu.
constexpr int kHomeTag = 1001;
constexpr float kHomeScaleX = 0.8f, kHomeScaleY = 1.0f;
constexpr cw::Vec2 kHomeMenuPoint{60, 700};
constexpr int kHomeMenuZ = 1000;

// Entries the panel shows: the day's list, never fewer than the own entries, at most 8.
int panelEntries(int ownEntries) {
    // A list of 12 with 3 own entries gives 8, and a list of 2 with 3 own entries gives 3.
    return std::clamp(std::max(Total_Scroll_Item, ownEntries), 0, DepartmentFrame::MaxEntries);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// values and build

void DepartmentFrame::Attach(cw::Layer* owner, DepartmentFrameValues values) {
    // Callbacks scheduled on the owner capture this frame, so it has to live as long as they can
    // fire; being a member of the owner, as in Burger_View, ensures that.
    owner_ = owner;
    values_ = std::move(values);
}

// Run this before any cell of the own row is written: it records whether the row still had
// something to get, which Own_Row_Done later needs to tell a row finished during this visit from
// one that was finished or empty before.
void DepartmentFrame::Begin_Build() {
    if (values_.StopEffectsOnBuild) StopAllEffects();
    owner_->scheduleOnce([this](float) { Enable_KeyBack(); }, kBackKeyDelay, "Enable_KeyBack");
    GoogleAnalytics::sendScreen("Cartwhistle_" + values_.ClassName);
    Total_Item = 0;
    OwnColumns.clear();
    hadOpenCells_ = false;
    if (values_.Department >= 1 && values_.Department <= 10) {
        for (int c = 1; c <= 15; ++c)
            if (Items_To_Get[values_.Department][c] > 0) hadOpenCells_ = true;
    }
}

// Got cells (-1) count like open ones, so an item keeps its entry after it is got. With 1, 0, -1
// in columns 1 to 3 and zeros elsewhere, OwnColumns becomes {1, 3} and Total_Item 2.
void DepartmentFrame::Read_Own_Entries() {
    OwnColumns.clear();
    const int row = values_.Department;
    if (row >= 1 && row <= 10) {
        for (int c = 0; c <= 15; ++c)
            if (Items_To_Get[row][c] != 0) OwnColumns.push_back(c);
    }
    Total_Item = int(OwnColumns.size());
}

std::string DepartmentFrame::thumbnailFor(int row, int column) const {
    // Commodity_Item has cells 1..6 only; any other column shows variant 1.
    auto variant = [](int c) { return (c >= 1 && c <= 6 && Commodity_Item[c] > 0) ? Commodity_Item[c] : 1; };
    // The own row is tested first, so the department's own naming rule wins over the special names
    // below. With variants on, department 3, column 4 and Commodity_Item[4] at 2 give
    // Level_3_thumb_4_2.png.
    if (row == values_.Department) {
        if (values_.OwnThumbWithVariant)
            return formatText("Level_%d_thumb_%d_%d.png", row, column, variant(column));
        return formatText("Level_%d_thumb_%d.png", row, column);
    }
    if (row == kProductDepartment) return formatText("Level_%d_thumb_%d_%d.png", 3, column, variant(column));
    // One picture serves whichever column is listed.
    if (row == kBurgerDepartment) return "Level_7_thumb_1.png";
    if (row == kClothesDepartment) return formatText("Level_8_thumb_%d.png", column);
    return formatText("Level_%d_thumb_%d.png", row, column);
}

void DepartmentFrame::Create_Panel() {
    const cw::Size design = cw::Director::instance()->getDesignSize();
    ScrollLayer = cw::Layer::create();
    // The layer covers the design area and grows about the middle of its left edge; its position is
    // its lower-left corner, so at scale 1 its coordinates are the department's.
    ScrollLayer->setContentSize(design);
    ScrollLayer->setAnchorPoint({0, 0.5f});
    ScrollLayer->setPosition(0, 0);
    // Only the starting size differs between departments: Scroll_In ends at scale 1 and Scroll_Out
    // at 0.
    ScrollLayer->setScale(values_.ScrollStartScale);
    owner_->addChild(ScrollLayer, values_.ScrollZ);

    PanelBackground = cw::Sprite::create("Common_SidePanel_BG.png");
    PanelBackground->setAnchorPoint({0, 0.5f});
    PanelBackground->setPosition(kPanelBackgroundPoint);
    ScrollLayer->addChild(PanelBackground, kPanelBackgroundZ);

    PanelMenu = cw::Menu::create();
    PanelMenu->setPosition(0, 0);
    ScrollLayer->addChild(PanelMenu, kPanelMenuZ);
}

// Builds the own entries first and then fills up with other departments' items. Entries and
// Thumbnails get one element per panel entry, and RightSigns one per own entry, with null where
// there is nothing to show, so the same index k fits all three.
void DepartmentFrame::Create_Scroll() {
    Create_Panel();

    // Scroll_Callback is looked up at each press, so it may be set after the panel is built. Once
    // set it receives every press, and paging then depends on it passing the item on to
    // Scroll_Action.
    auto callback = [this](cw::MenuItem* item) {
        if (Scroll_Callback)
            Scroll_Callback(item);
        else
            Scroll_Action(item);
    };
    UpButton = cw::MenuItemImage::create("Common_SidePanel_Up.png", "Common_SidePanel_Up.png", callback);
    UpButton->setTag(kPanelUpTag);
    UpButton->setAnchorPoint({0.5f, 0});
    UpButton->setPosition(kUpButtonPoint);
    // The opacity is more than looks: Scroll_Action and First_Page_On_Show read it back as the
    // paging state.
    UpButton->setOpacity(kInactive);
    PanelMenu->addChild(UpButton);

    DownButton =
        cw::MenuItemImage::create("Common_SidePanel_Down.png", "Common_SidePanel_Down.png", callback);
    DownButton->setTag(kPanelDownTag);
    DownButton->setAnchorPoint({0.5f, 1});
    DownButton->setPosition(kDownButtonPoint);
    DownButton->setOpacity(Total_Scroll_Item <= kPanelPageSize ? kInactive : kActive);
    PanelMenu->addChild(DownButton);

    // A cell is zeroed in this copy once an entry has taken it, so no listed item is shown twice,
    // while Items_To_Get itself stays unchanged.
    int copy[12][17] = {};
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 15; ++c)
            copy[r][c] = Items_To_Get[r][c];

    const int own = std::min(Total_Item, MaxEntries);
    const int total = panelEntries(own);
    if (Total_Item > MaxEntries || Total_Scroll_Item > MaxEntries)
        cw::logf("%s: the panel shows %d entries at most", values_.ClassName.c_str(), MaxEntries);
    Entries.clear();
    Thumbnails.clear();
    RightSigns.clear();

    auto makeEntry = [&](int k) {
        auto button =
            cw::MenuItemImage::create("Common_SidePanel_ItemBG.png", "Common_SidePanel_ItemBG.png", callback);
        // Scroll_Action subtracts the base again to find k.
        button->setTag(kPanelEntryTag + k);
        // Entries beyond the first page exist from the start at scale 0 and grow when their page
        // is shown.
        button->setScale(k >= kPanelPageSize ? 0.0f : kPanelEntryScale);
        button->setPosition(PanelPager::slot(k));
        PanelMenu->addChild(button);
        Entries.push_back(button);
        return button;
    };
    auto addThumbnail = [&](cw::MenuItemImage* button, const std::string& picture) {
        const cw::Size size = button->getContentSize();
        // As a child of the button, the thumbnail shrinks, grows and pulses with it.
        cw::Sprite* thumb = AddSprite(button, picture, {size.width / 2, size.height / 2});
        Thumbnails.push_back(thumb);
        return thumb;
    };

    const int row = values_.Department;
    for (int k = 0; k < own; ++k) {
        auto button = makeEntry(k);
        // The two sign styles hide differently, invisible on the button or at scale 0 on the
        // layer, and Is_Entry_Got reads exactly that state.
        cw::RefPtr<cw::Sprite> sign;
        if (values_.RightSigns == DepartmentFrameValues::Signs::OnButton) {
            sign = cw::Sprite::create("Common_SidePanel_Right.png");
            sign->setPosition(values_.SignOffset);
            sign->setVisible(false);
            button->addChild(sign, kButtonSignZ);
        } else if (values_.RightSigns == DepartmentFrameValues::Signs::OnLayer) {
            sign = cw::Sprite::create("Common_SidePanel_Right.png");
            // The slot can be used on the owner layer because the panel at scale 1 has the same
            // coordinates. Such a sign does not shrink with its button, which is why page turns
            // move it in z-order.
            sign->setPosition(PanelPager::slot(k) + values_.SignOffset);
            sign->setScale(0);
            if (values_.SignTagBase >= 0) sign->setTag(values_.SignTagBase + k);
            owner_->addChild(sign, kLayerSignZ);
        }
        RightSigns.push_back(sign);
        int column = 0;
        if (row >= 1 && row <= 10) {
            // Takes the lowest column not used yet: with columns 2 and 5 listed, entry 0 shows
            // column 2 and entry 1 column 5.
            for (int c = 1; c <= 15 && column == 0; ++c)
                if (Items_To_Get[row][c] != 0 && copy[row][c] != 0) column = c;
        }
        if (column != 0) {
            copy[row][column] = 0;
            addThumbnail(button, thumbnailFor(row, column));
        } else {
            // Keeps the later thumbnails at the index of their entries.
            Thumbnails.push_back(nullptr);
        }
    }

    for (int k = own; k < total; ++k) {
        auto button = makeEntry(k);
        button->setColor(kOtherEntryTint);
        button->setOpacity(kInactive);
        int foundRow = 0, foundColumn = 0;
        // The own row has been used up in the copy by now, so this finds other departments' items,
        // by row and then by column.
        for (int r = 1; r <= 10 && foundRow == 0; ++r)
            for (int c = 1; c <= 15 && foundRow == 0; ++c)
                if (Items_To_Get[r][c] != 0 && copy[r][c] != 0) {
                    foundRow = r;
                    foundColumn = c;
                }
        if (foundRow != 0) {
            copy[foundRow][foundColumn] = 0;
            addThumbnail(button, thumbnailFor(foundRow, foundColumn))->setColor(kGotThumbnailTint);
        } else {
            cw::logf("%s: panel entry %d has no listed item", values_.ClassName.c_str(), k);
            Thumbnails.push_back(nullptr);
        }
    }
    Scroll_Counter = kPanelPageSize;
}

void DepartmentFrame::Scroll_In() {
    if (!ScrollLayer) return;
    ScrollLayer->runAction(cw::EaseBounceOut::create(cw::ScaleTo::create(kScrollInTime, 1.0f)));
}

void DepartmentFrame::Scroll_Out() {
    if (!ScrollLayer) return;
    ScrollLayer->runAction(cw::EaseBounceIn::create(cw::ScaleTo::create(kScrollOutTime, 0.0f)));
}

void DepartmentFrame::Create_Home_Button() {
    HomeButton = cw::MenuItemImage::create("Setting_2_1.png", "Setting_2_1.png",
                                           [this](cw::MenuItem*) { method_level(); });
    HomeButton->setTag(kHomeTag);
    HomeButton->setScale(kHomeScaleX, kHomeScaleY);
    HomeButton->setPosition(0, 0);
    HomeMenu = cw::Menu::create({HomeButton.get()});
    HomeMenu->setPosition(kHomeMenuPoint);
    owner_->addChild(HomeMenu, kHomeMenuZ);
}

// ---------------------------------------------------------------------------------------------------
// side panel

void DepartmentFrame::hideEntry(int k) {
    // The range check lets callers pass whole page ranges although the last page may be only
    // partly filled.
    if (k < 0 || k >= int(Entries.size())) return;
    // A reminder pulse still running would grow a hidden entry again.
    Entries[k]->stopAllActions();
    Entries[k]->runAction(cw::EaseBounceIn::create(cw::ScaleTo::create(kEntryHideTime, 0.0f)));
}

void DepartmentFrame::showEntry(int k) {
    if (k < 0 || k >= int(Entries.size())) return;
    // This also cancels a hide begun in the same call of Scroll_To_First, so an entry that is
    // already visible keeps its size during the wait instead of shrinking first.
    Entries[k]->stopAllActions();
    Entries[k]->runAction(cw::Sequence::create(
        cw::DelayTime::create(kEntryShowDelay),
        cw::EaseBounceOut::create(cw::ScaleTo::create(kEntryShowTime, kPanelEntryScale))));
}

void DepartmentFrame::signsBehind() {
    // Signs on the buttons need no such move, because they shrink with their parent.
    if (values_.RightSigns != DepartmentFrameValues::Signs::OnLayer || !values_.SignsFollowPaging) return;
    for (auto& sign : RightSigns)
        if (sign) sign->setLocalZOrder(kSignBehindZ);
}

void DepartmentFrame::signsToFront(float delay) {
    // The usual 0.5 s delay is over before the 1 s page lock ends, so the change is done before
    // the lock lets the next down press through.
    if (values_.RightSigns != DepartmentFrameValues::Signs::OnLayer || !values_.SignsFollowPaging) return;
    for (auto& sign : RightSigns)
        if (sign)
            sign->runAction(cw::Sequence::create(cw::DelayTime::create(delay),
                                                 ZorderChange::create(unsigned(kLayerSignZ))));
}

void DepartmentFrame::Pulse(cw::Node* node, float to, float back) {
    // A target scale of 0 or less switches the pulse off, which is how a tap setting can do
    // without one.
    if (!node || to <= 0) return;
    node->runAction(cw::Sequence::create(cw::ScaleTo::create(kPressPulseTime, to),
                                         cw::ScaleTo::create(kPressPulseTime, back)));
}

void DepartmentFrame::Remind_Entry(cw::Node* entry, float delay) {
    // Each beat ends at the normal entry scale, so a finished reminder leaves the size unchanged.
    // It must not be started on a hidden entry, which it would make visible.
    auto beat = cw::Sequence::create(cw::ScaleTo::create(kReminderBeatTime, kReminderPeak),
                                     cw::ScaleTo::create(kReminderBeatTime, kPanelEntryScale));
    entry->runAction(
        cw::Sequence::create(cw::DelayTime::create(delay), cw::Repeat::create(beat, kReminderBeats)));
}

// The ranges are half-open: hideFrom 0 and hideTo 4 would shrink entries 0 to 3.
void DepartmentFrame::showTurn(const PageTurn& turn) {
    for (int k = turn.hideFrom; k < turn.hideTo; ++k)
        hideEntry(k);
    for (int k = turn.showFrom; k < turn.showTo; ++k)
        showEntry(k);
    Scroll_Counter = turn.counter;
}

void DepartmentFrame::Scroll_Action(cw::MenuItem* item) {
    if (!item || !PanelMenu) return;
    const int tag = item->getTag();
    const int total = int(Entries.size());

    // The pager gets the counter as it was before this press; showTurn stores the new one.
    const PanelPager pager{Scroll_Counter, total};

    if (tag == kPanelUpTag) {
        // A dimmed button still receives presses, so the opacity decides whether there is a page
        // that way.
        if (UpButton->getOpacity() != kActive) return;
        if (values_.PagingFeedback) {
            TapSound();
            Pulse(UpButton, kPagingPulse, 1.0f);
        }
        Disable_Scroll_For(kPageLock);
        DownButton->setOpacity(kActive);
        // Without a turn the entries and the counter stay as they are.
        const std::optional<PageTurn> turn = pager.up();
        if (!turn) return;
        showTurn(*turn);
        if (turn->firstPage) {
            UpButton->setOpacity(kInactive);
            signsToFront(kSignsFrontDelay);
        }
        return;
    }

    if (tag == kPanelDownTag) {
        if (DownButton->getOpacity() != kActive) return;
        if (values_.PagingFeedback) {
            TapSound();
            Pulse(DownButton, kPagingPulse, 1.0f);
        }
        Disable_Scroll_For(kPageLock);
        UpButton->setOpacity(kActive);
        // The signs go behind at once, before the new page grows into the same slots.
        signsBehind();
        const PageTurn turn = pager.down();
        showTurn(turn);
        if (turn.lastPage) DownButton->setOpacity(kInactive);
        return;
    }

    // Tags that belong to no entry fall outside the range and are ignored.
    const int k = tag - kPanelEntryTag;
    if (k < 0 || k >= total) return;
    // The hook replaces the whole default handling, including the tap sound and the pulse.
    if (On_Entry_Tap) {
        On_Entry_Tap(k, item);
        return;
    }
    const bool own = k < Total_Item;
    const auto& tap = own ? values_.OwnTap : values_.OtherTap;
    if (tap.Sound) TapSound();
    Pulse(item, tap.PulseTo, tap.PulseBack);
    if (own && k < values_.NamedEntries && values_.ItemName && k < int(OwnColumns.size())) {
        // Start_Timer both tests and starts the timer, so taps while it runs stay silent; without
        // a timer node each tap speaks. OwnColumns turns the entry into its column: with {1, 3},
        // entry 1 asks for the name of column 3.
        if (!ItemNameTimer || Start_Timer(ItemNameTimer, values_.ItemNameTime)) {
            const std::string file = values_.ItemName(OwnColumns[k]);
            if (!file.empty()) PlayEffect(file);
        }
    }
}

void DepartmentFrame::Scroll_To_First() {
    if (!PanelMenu) return;
    Disable_Scroll_For(kPageLock);
    Scroll_Counter = kPanelPageSize;
    UpButton->setOpacity(kInactive);
    // Hiding all entries first makes this work from whichever page is on show; the second loop
    // then takes the first page out again.
    for (int k = 0; k < int(Entries.size()); ++k)
        hideEntry(k);
    for (int k = 0; k < kPanelPageSize; ++k)
        showEntry(k);
    DownButton->setOpacity(Scroll_Counter == int(Entries.size()) ? kInactive : kActive);
    // A list shorter than a page does not equal the counter, yet has nothing further down.
    if (int(Entries.size()) <= kPanelPageSize) DownButton->setOpacity(kInactive);
    signsToFront(kSignsFrontDelay);
}

void DepartmentFrame::Enable_Scroll() {
    // A timer that fires after completion must not bring the panel back to life.
    if (completed_ || !PanelMenu) return;
    PanelMenu->setEnabled(true);
}

void DepartmentFrame::Disable_Scroll() {
    if (PanelMenu) PanelMenu->setEnabled(false);
}

void DepartmentFrame::Disable_Scroll_For(float seconds) {
    Disable_Scroll();
    // Complete cancels the pending call by this name, so keep the two in step.
    owner_->scheduleOnce([this](float) { Enable_Scroll(); }, seconds, "Enable_Scroll");
}

bool DepartmentFrame::First_Page_On_Show() const {
    // Before the panel exists the answer is false, which also stops Common_Panel_Zoom early.
    return UpButton && UpButton->getOpacity() == kInactive;
}

void DepartmentFrame::Common_Panel_Zoom() {
    // On a later page the first entries are at scale 0, and a pulse would grow them over the page
    // on show.
    if (!First_Page_On_Show()) return;
    for (int k = 0; k < std::min(Total_Item, int(Entries.size())); ++k) {
        if (Is_Entry_Got(k)) continue;
        Remind_Entry(Entries[k], values_.ZoomDelay);
    }
}

void DepartmentFrame::Show_Right_Sign(int k, float delay, float grow) {
    if (k < 0 || k >= int(RightSigns.size())) return;
    if (delay <= 0 && grow <= 0) {
        // At once: an entry already got when the scene is built.
        if (Thumbnails[k]) Thumbnails[k]->setColor(kGotThumbnailTint);
        if (!RightSigns[k]) return;
        if (values_.RightSigns == DepartmentFrameValues::Signs::OnButton)
            RightSigns[k]->setVisible(true);
        else
            RightSigns[k]->setScale(kPanelEntryScale);
        return;
    }
    if (auto& thumb = Thumbnails[k])
        thumb->runAction(cw::Sequence::create(
            cw::DelayTime::create(delay),
            cw::TintTo::create(0, kGotThumbnailTint.r, kGotThumbnailTint.g, kGotThumbnailTint.b)));
    auto& sign = RightSigns[k];
    if (!sign) return;
    // A sign on the button appears in one step, so grow has no effect for this style.
    if (values_.RightSigns == DepartmentFrameValues::Signs::OnButton) {
        sign->runAction(cw::Sequence::create(cw::DelayTime::create(delay), cw::Show::create()));
    } else {
        sign->runAction(
            cw::Sequence::create(cw::DelayTime::create(delay),
                                 cw::EaseBackOut::create(cw::ScaleTo::create(grow, kPanelEntryScale))));
    }
}

bool DepartmentFrame::Is_Entry_Got(int k) const {
    // Without a sign there is no record here, so the entry counts as not got and goes on being
    // reminded.
    if (k < 0 || k >= int(RightSigns.size()) || !RightSigns[k]) return false;
    if (values_.RightSigns == DepartmentFrameValues::Signs::OnButton) return RightSigns[k]->isVisible();
    // A sign still growing already counts.
    return RightSigns[k]->getScaleX() != 0;
}

cw::Vec2 DepartmentFrame::Entry_Position(int k) const {
    if (k < 0 || k >= int(Entries.size())) return kPanelSlots[0];
    // Going through world space takes the panel's present scale into account, so the result
    // matches what is on screen even while the panel is growing.
    const cw::Vec2 world = PanelMenu->convertToWorldSpace(Entries[k]->getPosition());
    return owner_->convertToNodeSpace(world);
}

// ---------------------------------------------------------------------------------------------------
// touch and back key

void DepartmentFrame::TouchOn() {
    // Guarding here covers direct calls and the timer of TouchOffFor alike: neither can bring
    // touch back once the scene is complete or leaving.
    if (completed_ || popped_) return;
    owner_->setTouchEnabled(true);
}

void DepartmentFrame::TouchOff() {
    owner_->setTouchEnabled(false);
}

void DepartmentFrame::TouchOffFor(float seconds) {
    TouchOff();
    owner_->scheduleOnce([this](float) { TouchOn(); }, seconds, "TouchOn");
}

bool DepartmentFrame::Own_Row_Done() const {
    const int row = values_.Department;
    // A row that reads 1, -1 at the build and -1, -1 now is done; one that was -1, -1 from the
    // start is not, so a visit without anything to get does not count as a completion.
    if (!hadOpenCells_ || row < 1 || row > 10) return false;
    for (int c = 1; c <= 15; ++c)
        if (Items_To_Get[row][c] > 0) return false;
    return true;
}

// To be called after the owner has written its cells. If that finished the row, the key goes off
// and its delayed start is cancelled as well; otherwise nothing changes.
void DepartmentFrame::Row_Written() {
    if (!Own_Row_Done()) return;
    Disable_KeyBack();
    owner_->unschedule("Enable_KeyBack");
}

void DepartmentFrame::Enable_KeyBack() {
    // A department whose row is done is on its way back as completed; the key would report 20.
    if (completed_ || popped_ || Own_Row_Done()) return;
    owner_->setKeypadEnabled(true);
}

void DepartmentFrame::Disable_KeyBack() {
    owner_->setKeypadEnabled(false);
}

void DepartmentFrame::On_Key_Back() {
    // A press that arrives after the key was switched off is dropped, as is one after another way
    // out has begun.
    if (popped_ || !owner_->isKeypadEnabled()) return;
    StopAllEffects();
    TouchOff();
    Disable_KeyBack();
    popped_ = true;
    // A row finished just before the press is still reported as completed.
    isBackToLevel = Own_Row_Done() ? values_.Department : kBackByBackKey;
    cw::Director::instance()->popScene();
}

// ---------------------------------------------------------------------------------------------------
// home button

void DepartmentFrame::method_level() {
    if (popped_) return;
    popped_ = true;
    if (HomeButton) HomeButton->setEnabled(false);
    // Stopping comes before the button sound, which would otherwise be cut off too.
    StopAllEffects();
    PlayEffect("Other button.mp3");
    TouchOff();
    Disable_KeyBack();
    owner_->unschedule("Enable_KeyBack");
    owner_->unschedule("TouchOn");
    // The fade lasts 1.5 s and Navigate comes 1 s after completion, so a pending one would fall
    // into the fade.
    owner_->unschedule("Navigate");
    // This way out replaces all scenes with a new hub instead of popping to the old one, and
    // leaves isBackToLevel untouched.
    cw::RefPtr<cw::Scene> hub = LevelScreen::scene();
    cw::Director::instance()->replaceAllScenes(TransitionRoundFade::create(kHomeFadeTime, hub));
}

// ---------------------------------------------------------------------------------------------------
// vocals and throttle timers

void DepartmentFrame::TapSound() {
    PlayEffect(values_.TapFile);
}

// Keeps to one vocal at a time by stopping the last one; the busy flag is not consulted here, only
// by the two cheering methods.
int DepartmentFrame::Play_Vocal(const std::string& file) {
    Stop_Vocal();
    VocalId = PlayEffect(file);
    return VocalId;
}

void DepartmentFrame::Stop_Vocal() {
    if (VocalId > 0) StopEffect(VocalId);
}

void DepartmentFrame::Set_Vocal_Busy(float seconds) {
    VocalBusy = true;
    owner_->scheduleOnce([this](float) { Reset_Vocal(); }, seconds, "Reset_Vocal");
}

bool DepartmentFrame::Appriciation_Right() {
    static const char* const kRight[14] = {
        "AWESOME .mp3",       "GENIUS .mp3",          "FANTASTIC .mp3",     "GOOD JOB .mp3",
        "GREAT .mp3",         "IMPRESSIVE .mp3",      "PERFECT .mp3",       "THAT'S NICE .mp3",
        "THAT'S AWESOME.mp3", "YOU'RE AWESOME .mp3",  "YOU ARE GREAT .mp3", "YOU SRE CLEVER .mp3",
        "WONDERFUL .mp3",     "YOU'RE FANTASTIC .mp3"};
    // A cheer during the busy time is dropped, not queued, and the false result tells the caller
    // that nothing was played.
    if (VocalBusy) return false;
    Set_Vocal_Busy(kCheerBusyTime);
    // The divisor must match the size of the table.
    Play_Vocal(kRight[arc4random() % 14]);
    return true;
}

bool DepartmentFrame::Appriciation_Wrong() {
    static const char* const kWrong[4] = {"NOT THAT 1.mp3", "OH NOT THAT 1 .mp3", "TRY ANOTHER 1.mp3",
                                          "THAT'S NOT RIGHT .mp3"};
    if (VocalBusy) return false;
    Set_Vocal_Busy(kCheerBusyTime);
    // The mask gives 0 to 3 and fits only because the table has four files; another size needs a
    // remainder instead.
    Play_Vocal(kWrong[arc4random() & 3]);
    return true;
}

bool DepartmentFrame::playVocal(const std::vector<std::string>& table, int index, cw::Node* timer,
                                float timerSeconds) {
    // The timer is tested before anything is stopped, so a throttled call leaves the current vocal
    // playing.
    if (timer && !Start_Timer(timer, timerSeconds)) return false;
    Stop_Vocal();
    // The index counts from 1, so 1 plays table[0]. One out of range plays nothing, but the old
    // vocal is already stopped and the timer is running.
    if (index < 1 || index > int(table.size())) return false;
    VocalId = PlayEffect(table[index - 1]);
    return true;
}

bool DepartmentFrame::Start_Timer(cw::Node* node, float seconds) {
    if (!node) return true;
    // Any running action counts as the timer, so a node that is also animated would block longer
    // than intended.
    if (node->getNumberOfRunningActions() > 0) return false;
    node->runAction(cw::DelayTime::create(seconds));
    return true;
}

// ---------------------------------------------------------------------------------------------------
// completion

void DepartmentFrame::Complete(ParticleSetup* particles, cw::Vec2 point, float particleDelay, bool writeRow) {
    // Set before the rest, so that Enable_Scroll, Enable_KeyBack and TouchOn refuse from here on,
    // whoever calls them.
    completed_ = true;
    Disable_KeyBack();
    owner_->unschedule("Enable_KeyBack");
    Disable_Scroll();
    owner_->unschedule("Enable_Scroll");
    TouchOff();
    owner_->unschedule("TouchOn");
    if (particles) particles->ResetParticle(true, point, particleDelay);
    const int row = values_.Department;
    // Cells at 0 stay 0, as they were never on the list. Without writeRow the row is left as the
    // owner wrote it.
    if (writeRow && row >= 1 && row <= 10) {
        for (int c = 1; c <= 15; ++c)
            if (Items_To_Get[row][c] != 0) Items_To_Get[row][c] = -1;
    }
    owner_->scheduleOnce([this](float) { Navigate(); }, kReturnDelay, "Navigate");
}

void DepartmentFrame::Navigate() {
    // The home button or back key may have left during the wait, and a second pop would remove
    // another scene.
    if (popped_) return;
    popped_ = true;
    // Set before the pop, so that the value is in place when the scene below returns.
    isBackToLevel = values_.Department;
    cw::Director::instance()->popScene();
}
