#pragma once
// DepartmentFrame: what every department scene shares, without a common base class. A department layer
// owns one DepartmentFrame as a member (named `Frame`), fills a DepartmentFrameValues with its own
// numbers and calls Frame.Attach(this, values) at the start of init(). Its own methods keep their
// names and forward:
//
//     class Phase_3 : public cw::Layer {
//         DepartmentFrame Frame;
//         void Create_Scroll() { Frame.Create_Scroll(); }
//         void Scroll_Action(cw::MenuItem* item) { Frame.Scroll_Action(item); }
//         void Enable_KeyBack() { Frame.Enable_KeyBack(); }
//         void onKeyBack() override { Frame.On_Key_Back(); }
//         ...
//     };
//     bool Phase_3::init() {
//         if (!cw::Layer::init()) return false;
//         setClassName("Phase_3");
//         Frame.Attach(this, values);       // values.Department = 3, values.ClassName = "Phase_3", ...
//         Frame.Begin_Build();              // stop effects, Enable_KeyBack in 3.0 s, analytics
//         ...department's own build, Frame.Read_Own_Entries(), Frame.Create_Scroll(), Frame.Scroll_In()...
//         Frame.TouchOn();
//         Frame.Create_Home_Button();
//     }
//
// Scheduled callbacks are keyed on the owner layer by their method name ("Enable_KeyBack", "TouchOn",
// "Enable_Scroll", "Navigate", "Reset_Vocal"), so rescheduling replaces a pending one and a department can
// cancel one with owner->unschedule(name). Times are seconds, positions design units in the department
// layer's space unless stated.
//
// A completed department always returns as completed: once the own row has no cell > 0 (it had one when
// the scene was built), Enable_KeyBack no longer switches the back key on, Row_Written (call it after
// writing -1 into the row) and Complete switch it off and cancel a pending Enable_KeyBack, and a back
// press that still arrives returns the department's number instead of 20.
//
// Sections: values, build, side panel (paging, entries, right signs, reminder pulse), touch and back
// key, home button, vocals and throttle timers, completion.

#include "PanelPager.h"
#include "cw/base/Types.h"
#include "cw/scene/Layer.h"
#include "cw/scene/Menu.h"
#include "cw/scene/Sprite.h"

#include <functional>
#include <string>
#include <vector>

class ParticleSetup;

// Scale of an entry button on show (0 while its page is not on show).
inline constexpr float kPanelEntryScale = 0.75f;

// The per-department numbers of the frame.
struct DepartmentFrameValues {
    // Row of Items_To_Get and the isBackToLevel value of a finished visit (1..10).
    int Department = 0;
    // Analytics screen "Cartwhistle_" + ClassName.
    std::string ClassName;

    // Own thumbnails: "Level_%d_thumb_%d.png" (row, column), or with the product variant
    // "Level_%d_thumb_%d_%d.png" (row, column, Commodity_Item[column]).
    bool OwnThumbWithVariant = false;
    // Scroll layer: its z in the department and its scale when built (0 grows in with Scroll_In).
    int ScrollZ = 30;
    float ScrollStartScale = 0;

    // Right signs "Common_SidePanel_Right.png" of the own entries.
    enum class Signs { None, OnButton, OnLayer };
    Signs RightSigns = Signs::OnLayer;
    // OnButton: position in the button's space; OnLayer: offset from the entry's slot.
    cw::Vec2 SignOffset{15, -15};
    // OnLayer: tag base of sign k (1000 + k); -1 leaves the signs untagged.
    int SignTagBase = -1;
    // OnLayer: the signs go behind the background (z -1) while another page is on show.
    bool SignsFollowPaging = true;

    // A tap on an entry button: tap sound and a pulse to PulseTo then PulseBack (0.2 s each).
    struct EntryTap {
        bool Sound = false;
        float PulseTo = 0; // 0: no pulse
        float PulseBack = 0;
    };
    EntryTap OwnTap;
    EntryTap OtherTap;
    // Own entries 0 .. NamedEntries - 1 also say their item name (file from ItemName(column)) unless the
    // item-name timer runs.
    int NamedEntries = 0;
    std::function<std::string(int column)> ItemName;
    float ItemNameTime = 2.5f;
    // Up/down presses that page: tap sound and a pulse to 1.1 then 1.0.
    bool PagingFeedback = true;
    // The tap sound of the department ("tap.mp3").
    std::string TapFile = "tap.mp3";
    // Delay before each reminder pulse.
    float ZoomDelay = 0;
    // Begin_Build stops the effects still playing (the burger counter lets them run on).
    bool StopEffectsOnBuild = true;
};

class DepartmentFrame {
  public:
    // --- values ---
    void Attach(cw::Layer* owner, DepartmentFrameValues values);
    const DepartmentFrameValues& Values() const { return values_; }
    cw::Layer* Owner() const { return owner_; }

    // --- build ---
    // Stops all effects (unless the values say not to), schedules Enable_KeyBack in 3.0 s, sends the
    // analytics screen view and takes note of whether the own row had anything to get.
    void Begin_Build();
    // Scans the own row, columns 0..15: every non-zero cell (a -1 too) is an own entry, in column order.
    // Fills OwnColumns and Total_Item.
    void Read_Own_Entries();
    // Builds the side panel from Items_To_Get and Total_Scroll_Item (at most 8 entries).
    void Create_Scroll();
    // The part of Create_Scroll a department with a panel of its own shares: the scroll layer (the
    // values' z and start scale), the panel background and the empty panel menu.
    void Create_Panel();
    // Scale-to 1 over 0.5 s with bounce-out on the scroll layer.
    void Scroll_In();
    // Scale-to 0 over 0.5 s with bounce-in on the scroll layer.
    void Scroll_Out();
    // Home button "Setting_2_1.png", tag 1001, scale (0.8, 1.0), alone in a menu at (60, 700), z 1000.
    void Create_Home_Button();

    // --- side panel ---
    // Callback of every panel button (up 3000, down 4000, entries 1000 + k).
    void Scroll_Action(cw::MenuItem* item);
    void Scroll_To_First();
    void Enable_Scroll();
    void Disable_Scroll();
    // Disable_Scroll now, Enable_Scroll after `seconds`.
    void Disable_Scroll_For(float seconds);
    // Pulses the own entries whose sign is not shown, while the first page is on show.
    void Common_Panel_Zoom();
    // Whether the first page is on show (the up button is there and inactive).
    bool First_Page_On_Show() const;
    // The reminder pulse of one entry button: after `delay`, three beats to 0.85 and back to 0.75,
    // 0.1 s each way.
    static void Remind_Entry(cw::Node* entry, float delay);
    // A press pulse: scale to `to`, then to `back`, 0.2 s each; nothing when `to` is 0.
    static void Pulse(cw::Node* node, float to, float back);
    // Marks own entry k as got: the sign appears (OnButton: visible; OnLayer: scale 0 -> 0.75 with
    // back-out over `grow` seconds) after `delay`; the thumbnail tints to (100, 100, 100). With no
    // delay and no growth it happens at once.
    void Show_Right_Sign(int k, float delay = 0, float grow = 0.2f);
    // Whether own entry k's sign shows it as got.
    bool Is_Entry_Got(int k) const;
    // Entry k's button position in the department layer's space (where things fly to).
    cw::Vec2 Entry_Position(int k) const;
    // Optional override of the entry tap (k, button); when set, the values' tap rules are not used.
    std::function<void(int k, cw::MenuItem* item)> On_Entry_Tap;
    // Optional callback of the panel buttons (the department's own Scroll_Action, which forwards here);
    // set it before Create_Scroll. Unset: the buttons call Scroll_Action of the frame.
    std::function<void(cw::MenuItem* item)> Scroll_Callback;

    // --- touch and back key ---
    void TouchOn();
    void TouchOff();
    // Touch off, a pending TouchOn cancelled and rescheduled after `seconds`.
    void TouchOffFor(float seconds);
    void Enable_KeyBack();
    void Disable_KeyBack();
    void On_Key_Back();
    // True once the own row had a cell > 0 at build time and has none now.
    bool Own_Row_Done() const;
    // The department calls this after it wrote -1 into its row: when the row is done, the back key
    // goes off and stays off.
    void Row_Written();

    // --- home button ---
    void method_level();

    // --- vocals and throttle timers ---
    void TapSound();
    // Stops the vocal now playing and plays `file`, remembering its id.
    int Play_Vocal(const std::string& file);
    void Stop_Vocal();
    // Busy flag of Phase_1 and Phase_2_Veg: set it, Reset_Vocal after `seconds`.
    void Set_Vocal_Busy(float seconds);
    void Reset_Vocal() { VocalBusy = false; }
    // Cheering and try-again vocals guarded by the busy flag (1.5 s); false when dropped.
    bool Appriciation_Right();
    bool Appriciation_Wrong();
    // Indexed vocal (tables of 1-based indices); with a timer node, dropped while it runs and otherwise
    // starts it for `timerSeconds`. An index outside the table plays nothing.
    bool playVocal(const std::vector<std::string>& table, int index, cw::Node* timer = nullptr,
                   float timerSeconds = 1.5f);
    // A throttle timer: false when `node` runs any action, else runs a delay of `seconds` on it.
    static bool Start_Timer(cw::Node* node, float seconds);

    // --- completion ---
    // Back key, panel menu and touch off (pending TouchOn cancelled), the completion shower, every
    // non-zero cell of the own row -1 when `writeRow`, Navigate after 1.0 s. After it, TouchOn,
    // Enable_Scroll and Enable_KeyBack change nothing.
    void Complete(ParticleSetup* particles, cw::Vec2 point, float particleDelay, bool writeRow);
    bool Is_Completed() const { return completed_; }
    // isBackToLevel = Department, pop.
    void Navigate();

    // --- state (names as the department scenes use them) ---
    int Total_Item = 0;
    std::vector<int> OwnColumns; // column of own entry k
    int Scroll_Counter = kPanelPageSize;
    cw::Vec2 Touch_Point, Touch_Begin_Point;
    int VocalId = 0;
    int VocalIndex = 0;
    bool VocalBusy = false;
    cw::Node* ItemNameTimer = nullptr; // decorative sprite of the department

    cw::RefPtr<cw::Layer> ScrollLayer;
    cw::RefPtr<cw::Sprite> PanelBackground;
    cw::RefPtr<cw::Menu> PanelMenu;
    cw::RefPtr<cw::MenuItemImage> UpButton, DownButton;
    std::vector<cw::RefPtr<cw::MenuItemImage>> Entries; // tag 1000 + k
    std::vector<cw::RefPtr<cw::Sprite>> Thumbnails;     // child of entry k
    std::vector<cw::RefPtr<cw::Sprite>> RightSigns;     // own entry k
    cw::RefPtr<cw::Menu> HomeMenu;
    cw::RefPtr<cw::MenuItemImage> HomeButton;

    static constexpr int MaxEntries = 8;

  private:
    void showTurn(const PageTurn& turn);
    void hideEntry(int k);
    void showEntry(int k);
    void signsBehind();
    void signsToFront(float delay);
    std::string thumbnailFor(int row, int column) const;

    cw::Layer* owner_ = nullptr;
    DepartmentFrameValues values_;
    bool hadOpenCells_ = false;
    bool completed_ = false;
    bool popped_ = false; // the scene has been asked to go (pop or home); later returns do nothing
};
