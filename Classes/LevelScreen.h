#pragma once
// The supermarket hub: a scene about four screens wide that the child scrolls sideways, with a big icon
// per department, the day's shopping list (pop-up and scroll box), the panda family and their trolley
// or basket, the department locks and the coin counter. Every build starts a new day. Departments and
// the cash counter are pushed on top of it and pop back; the hub then ticks what was bought.
//
// Coordinates are design units (1024 x 768). The background and front layers scroll together; their x
// runs from 0 (the entrance) to -3072 (the right end). Times are seconds.
//
// Sections of the source: building (background, props, icons, locks, coin panel, list, scroll box,
// family), the unlock show, the walk-in and the carrier choice, scrolling and touches, the list pop-up
// and the scroll box, entering a department, return processing and the end of the day.

#include "KeptActions.h"
#include "ShoppingList.h"

#include "cw/actions/InstantActions.h"
#include "cw/scene/Label.h"
#include "cw/scene/Layer.h"
#include "cw/scene/Menu.h"
#include "cw/scene/Sprite.h"
#include "cw/skeleton/SkeletonNode.h"

#include <array>
#include <vector>

class Loading_Screen;
class ParticleSetup;
namespace cw {
class ParticleSystem;
}

class LevelScreen : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<LevelScreen> create();
    bool init() override;

    // --- building ---
    void Create_Background();
    void Create_View_Offsets();
    void Create_Play_Area();
    void Create_Levels();
    void Create_Fish_Tank(cw::Sprite* icon);
    void CreateLock();
    void Hide_Lock();
    void Create_Item_Popup();
    void Create_Scroll();
    void Create_Characters();
    void Create_Top_Panel();
    void Create_Buttons();

    // --- unlock show and walk-in (scheduled steps) ---
    // The first end of the transition into the hub (a popped department ends no new one): an unlock
    // show found before it waits for it, since the fade would cover the particles and the padlock.
    void onEnterTransitionDidFinish() override;
    void Open_Lock();
    void Char_Walk_To_Gate();
    void Char_Walk_InTo_Gate();
    void Gate_Action();
    void Bucket_Hint();
    // After the first day of an install, a tap during the walk-in dialogue ends it and starts the
    // carrier hint at once (the doors still run their course).
    void Skip_Walk_In();
    bool walkInSkippable() const { return Walk_In_Skip != nullptr; }
    void Char_Ready_For_Shopping();
    void Char_Front_Idle();
    void Char_Side_Idle();
    // Walking and idle poses while the supermarket scrolls.
    void update(float dt) override;

    // --- scrolling and touches ---
    void Move_Next();
    void Move_Prev();
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    void onKeyBack() override;
    void TouchOn();
    void TouchOff();
    void Enable_KeyBack();
    void TapSound();

    // --- list pop-up and scroll box ---
    void Item_Popup_In();
    void Item_Popup_Out();
    void Scroll_In();
    void Scroll_Action(cw::MenuItem* item);
    void Enable_Scroll();
    void Disable_Scroll();
    void Reset_Vocal();

    // --- navigation ---
    void Navigation();
    void Navi_Main();
    void ShowLoading();
    void Load_FullAd();

    // --- return processing and the end of the day ---
    void Check_View();
    void Check_All_Item_Done();
    void View_Done();

    // Read by tests and dumps.
    cw::Layer* backgroundLayer() const { return BG_Layer; }
    cw::Layer* frontLayer() const { return Front_Layer; }
    cw::Node* familyGroup() const { return Family_Group; }
    cw::Sprite* levelIcon(int index) const { return Level_Icon[size_t(index)]; }
    cw::Sprite* nextArrow() const { return Next_Button; }
    cw::Sprite* previousArrow() const { return Previous_Button; }
    cw::Sprite* homeButton() const { return Home_Button; }
    cw::Sprite* gate() const { return Level_Gate; }
    cw::Sprite* trolleyToPick() const { return Level_Cart; }
    cw::Sprite* basketToPick() const { return Level_Bucket; }
    cw::Sprite* trolleyBack() const { return Trolley_Back; }
    cw::Sprite* basketBack() const { return Basket_Back; }
    cw::Node* popupLayer() const { return Popup_Layer; }
    cw::Sprite* popupBackdrop() const { return Popup_Backdrop; }
    cw::Sprite* popupItem(int slot) const { return Popup_Item[size_t(slot)]; }
    cw::Sprite* popupTick(int slot) const { return Popup_Tick[size_t(slot)]; }
    cw::Node* scrollLayer() const { return Scroll_Layer; }
    cw::Sprite* scrollPanel() const { return Scroll_BG; }
    cw::Menu* scrollMenu() const { return Scroll_Menu; }
    cw::MenuItemImage* upButton() const { return Scroll_Up; }
    cw::MenuItemImage* downButton() const { return Scroll_Down; }
    int entryCount() const { return int(Scroll_Entry.size()); }
    cw::MenuItemImage* entry(int s) const { return Scroll_Entry[size_t(s)]; }
    cw::Sprite* entryThumb(int s) const { return Scroll_Thumb[size_t(s)]; }
    cw::Sprite* entryTick(int s) const { return Scroll_Tick[size_t(s)]; }
    const ListedItem& entryRecord(int s) const { return Scroll_Record[size_t(s)]; }
    int scrollCounter() const { return Scroll_Counter; }
    const std::vector<ListedItem>& drawnItems() const { return Drawn_Items; }
    cw::Label* weekdayLabel() const { return Day_Label; }
    cw::Label* coinLabel() const { return Coin_Label; }
    cw::Sprite* lockOf(int department) const { return Lock_Sprite[size_t(department - 5)]; }
    cw::Sprite* badgeOf(int department) const { return Shield_Sprite[size_t(department - 5)]; }
    cw::Label* priceOf(int department) const { return Price_Label[size_t(department - 5)]; }
    cw::ParticleSystem* airGun() const { return AirGun; }
    ParticleSetup* particles() const { return Prtcl_Level; }
    Loading_Screen* loading() const { return Loading; }
    cw::SkeletonNode* sidePanda() const { return Side_Panda; }
    cw::SkeletonNode* sideGirl() const { return Side_Girl; }
    cw::SkeletonNode* frontPanda() const { return Front_Panda; }
    cw::SkeletonNode* frontGirl() const { return Front_Girl; }
    cw::SkeletonNode* basketGirl() const { return Basket_Girl; }
    const std::vector<cw::SkeletonNode*>& fish() const { return Fish; }
    int carrier() const { return Carrier; }
    bool isReady() const { return Is_Ready; }
    bool isWalking() const { return Is_Walking; }
    bool isAllDone() const { return All_Done; }
    int touchMode() const { return Touch_Mode; }
    int totalLevelUnlock() const { return Total_Level_Unlock; }
    float viewOffset(int target) const { return View_Offset[size_t(target - 1)]; }

  private:
    // One scrolling step: both layers move (or are placed) to x.
    void Move_Layers_To(float x, float duration);
    float Scroll_Position() const;
    void Face_Towards(float x);
    void Bounce(cw::Node* node, float after);
    void Enter_Department(int department, cw::Node* icon);
    void Process_Got_Item(int department, int column);
    bool Carrier_Tapped(cw::Vec2 world);
    bool Icon_Tapped(cw::Vec2 world);
    void Page_Hide(int s);
    void Page_Show(int s);
    cw::Vec2 Trolley_Point() const;

    // Screen scale on each axis: always 1 at the 1024 x 768 design resolution.
    float Scale_X = 1, Scale_Y = 1;

    // The list of the day.
    int Total_Level_Unlock = 0;
    int Total_Item = 0;
    std::vector<ListedItem> Drawn_Items;
    // Cells already ticked and dropped into the carrier (each item exactly once a day).
    std::array<std::array<bool, 17>, 12> Item_Processed{};

    // Scrolling layers, props and icons (owned by the tree).
    cw::Layer* BG_Layer = nullptr;
    cw::Layer* Front_Layer = nullptr;
    std::array<float, 11> View_Offset{};
    float Scroll_Target = 0; // where the running scroll move is heading
    cw::Sprite* Level_Gate = nullptr;
    cw::Sprite* Door_Back_BG = nullptr;
    cw::Sprite* Door_Back_Hub = nullptr;
    cw::Sprite* Level_Cart = nullptr;
    cw::Sprite* Level_Bucket = nullptr;
    std::array<cw::Sprite*, 11> Level_Icon{};
    cw::Label* Day_Label = nullptr;
    std::vector<cw::SkeletonNode*> Fish;

    // Locks and coins (departments 5..10 at index 0..5).
    std::array<cw::Sprite*, 6> Lock_Sprite{};
    std::array<cw::Sprite*, 6> Shield_Sprite{};
    std::array<cw::Label*, 6> Price_Label{};
    cw::Sprite* Coin_Panel = nullptr;
    cw::Label* Coin_Label = nullptr;
    cw::ParticleSystem* AirGun = nullptr;

    // Buttons, overlay and celebration.
    cw::Sprite* Next_Button = nullptr;
    cw::Sprite* Previous_Button = nullptr;
    cw::Sprite* Home_Button = nullptr;
    Loading_Screen* Loading = nullptr;
    ParticleSetup* Prtcl_Level = nullptr;

    // Touch bookkeeping: what the finger that is down took.
    enum TouchModes : int { TouchFree = 0, TouchNextHeld = 1, TouchPreviousHeld = 2, TouchOnScrollBox = 3 };
    int Touch_Mode = TouchFree;
    cw::Vec2 Touch_Start;
    cw::Vec2 Touch_Previous;
    cw::Vec2 Touch_Start_BG;

    // Catches the tap that skips the walk-in dialogue (the hub's own touch is off then).
    cw::Layer* Walk_In_Skip = nullptr;

    // The family (the group mirrors around the screen centre to face left).
    cw::Node* Family_Group = nullptr;
    cw::SkeletonNode* Side_Panda = nullptr;
    cw::SkeletonNode* Front_Panda = nullptr;
    cw::SkeletonNode* Side_Girl = nullptr;
    cw::SkeletonNode* Basket_Girl = nullptr;
    cw::SkeletonNode* Front_Girl = nullptr;
    cw::Sprite* Trolley_Back = nullptr;
    cw::Sprite* Trolley_Front = nullptr;
    cw::Sprite* Basket_Back = nullptr;
    cw::Sprite* Basket_Front = nullptr;
    int Carrier = 0; // kTrolley or kBasket (GameCodes.h) once chosen
    bool Is_Ready = false;
    // The ends of the wave (the front panda hides, the side panda shows again), built once.
    KeptDelayedAction Wave_Hide_Front{[] { return cw::Hide::create(); }};
    KeptDelayedAction Wave_Show_Side{[] { return cw::Show::create(); }};
    bool Is_Walking = false;
    int Walk_Sound_Id = 0;

    // List pop-up.
    cw::Sprite* Popup_Backdrop = nullptr;
    cw::Node* Popup_Layer = nullptr;
    std::array<cw::Sprite*, 8> Popup_Item{};
    std::array<cw::Sprite*, 8> Popup_Tick{};
    bool All_Done = false;

    // Scroll box.
    cw::Node* Scroll_Layer = nullptr;
    cw::Sprite* Scroll_BG = nullptr;
    cw::Menu* Scroll_Menu = nullptr;
    cw::MenuItemImage* Scroll_Up = nullptr;
    cw::MenuItemImage* Scroll_Down = nullptr;
    std::vector<cw::MenuItemImage*> Scroll_Entry;
    std::vector<cw::Sprite*> Scroll_Thumb;
    std::vector<cw::Sprite*> Scroll_Tick;
    std::vector<ListedItem> Scroll_Record;
    int Scroll_Counter = 3;

    // Name vocals.
    int Vocal_Lock = 0;
    int Last_Vocal_Id = 0;

    // The transition into the hub has finished; an unlock show waits for it.
    bool Has_Entered = false;
    bool Show_Waiting = false;
};
