#pragma once
// The product shelves (department 3, row 3 of the shopping list).
//
// The list names one or two product kinds, each in one of three variants (Commodity_Item). The shelves
// show four kinds in four quadrants, three variants each, side by side. The child drags the right
// variant of each wanted kind into the drop area at the top left or simply taps it: a right pick flies
// into its entry on the side panel, a wrong one bounces back home with the wrong icon and a try-again
// vocal. When every wanted product is picked the row is marked and the scene pops back to the hub with
// isBackToLevel 3.
//
// Sections of the source: building, the shelves and their objects, vocals and hints, touches,
// judging, completion.

#include "DepartmentFrame.h"

#include "cw/cw.h"

#include <array>
#include <string>
#include <vector>

class ParticleSetup;

class Phase_3 : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<Phase_3> create();
    bool init() override;

    // --- building ---
    void Background_Create();
    void Left_Panel_Create();
    void Create_Objects();
    void Change_Position();
    void Generate_Random();
    void Create_Scroll() { Frame.Create_Scroll(); }
    void Scroll_In() { Frame.Scroll_In(); }
    void Scroll_Action(cw::MenuItem* item) { Frame.Scroll_Action(item); }
    void Scroll_To_First() { Frame.Scroll_To_First(); }
    void Enable_Scroll() { Frame.Enable_Scroll(); }
    void Disable_Scroll() { Frame.Disable_Scroll(); }
    void Common_Panel_Zoom() { Frame.Common_Panel_Zoom(); }

    // --- vocals and hints ---
    void EntryVocal();
    void ItemName();
    void ItemName1();
    void playVocal();
    void TapSound() { Frame.TapSound(); }
    void ObjectZoom();

    // --- touches ---
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    // Touch back on after an animation; never once the last product is picked.
    void TouchOn();
    void TouchOff() { Frame.TouchOff(); }

    // --- judging and completion ---
    void Common_Action();
    void Check_Complete();
    void Level_Complete();
    void Navigate() { Frame.Navigate(); }
    void Enable_KeyBack() { Frame.Enable_KeyBack(); }
    void onKeyBack() override { Frame.On_Key_Back(); }
    void method_level() { Frame.method_level(); }

    // Side panel, home button, back key, touch switch, vocals and the return to the hub.
    DepartmentFrame Frame;

    // --- layout ---
    static constexpr int kSlots = 4;
    static constexpr int kVariants = 3;
    // Home places of quadrant q (top left, top right, bottom left, bottom right), variants left to right.
    static const std::array<std::array<cw::Vec2, kVariants>, kSlots> kPlaces;
    // Where a chosen object must land to count as dropped.
    static constexpr cw::Rect kDropArea{64, 638, 200, 200};
    static constexpr cw::Vec2 kWrongPlace{185, 370};
    // Picture of product kind 1..6 in variant 1..3.
    static std::string ObjectPicture(int kind, int variant);
    // Spoken name of product kind 1..6, the vocal that names it on the list ("" otherwise).
    static std::string KindName(int kind);

    // --- state (names as the other departments use them) ---
    int WhichPanel = 0, WhichPanel1 = 0; // columns (= kinds 1..6) of own entries 0 and 1; 0 absent
    int PanelSubItem[2] = {0, 0};        // the wanted variant (1..3) of each own entry
    int Total_Item = 0;                  // own entries, 0..2
    int Picked_Count = 0;                // products picked right
    std::array<int, kSlots> Slot_Kind{}; // 0-based kind on each shelf slot (slot 0, 1: own entries)
    int Position_Shift = 0;              // r of the quadrant rotation: quadrant q holds slot (q + r) % 4
    float Move_Duration = 0.5f;
    float Zoom_Delay = 0.5f;

    // --- read by tests and the self-playing mode ---
    cw::Sprite* object(int slot, int variant) const { return objects_[slot][variant]; }
    cw::Vec2 homePoint(int slot, int variant) const { return home_[slot][variant]; }
    cw::Sprite* wrongIcon() const { return wrongIcon_; }
    cw::Sprite* background() const { return background_; }
    cw::Sprite* roof() const { return roof_; }
    ParticleSetup* particles() const { return particles_; }
    bool isDragging() const { return dragging_; }
    // The object under the finger (-1, -1 when none).
    int touchedSlot() const { return touchedSlot_; }
    int touchedVariant() const { return touchedVariant_; }
    // Whether object (slot, variant) is the wanted product of an own entry.
    bool isRight(int slot, int variant) const;

  private:
    void choose(float moveDuration, float zoomDelay);
    void pickedRight(int slot, int variant);
    void pickedWrong(int slot, int variant);
    void pulseObject(int slot, int variant);

    std::array<std::array<cw::Sprite*, kVariants>, kSlots> objects_{};
    std::array<std::array<cw::Vec2, kVariants>, kSlots> home_{};
    cw::Sprite* background_ = nullptr;
    cw::Sprite* roof_ = nullptr;
    cw::Sprite* tag_ = nullptr;
    cw::Sprite* shelves_ = nullptr;
    cw::Sprite* wrongIcon_ = nullptr;
    ParticleSetup* particles_ = nullptr;

    int touchedSlot_ = -1, touchedVariant_ = -1;
    bool dragging_ = false;
    bool moved_ = false;
    // Set when the last wanted product is picked: from then on touch stays off.
    bool finishing_ = false;
};
