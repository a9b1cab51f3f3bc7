#pragma once
// The snacks department (whichLevel 1, row 1 of the list). Six bins of loose snacks; a tap on a bin
// brings its scoop (which fills itself) and its container up from below. The scoop is dragged onto the
// container (or the container tapped) to pour: a jar or the box takes three pours, the packet one. A
// full container of a listed snack flies into its side-panel entry and the item is marked as got;
// any other shakes, sinks and comes back empty. When every listed snack is got the scene pops back to
// the hub with isBackToLevel 1.
//
// Snack s (1..6) lives in bin s - 1; the row-1 cell of a listed snack s is in column s and holds s.
// Own entry k of the side panel (tag 1000 + k) is the k-th listed cell of row 1, and wanted slot k
// holds its snack while it is still to get, -1 once got.

#include "DepartmentFrame.h"

#include "cw/scene/Layer.h"
#include "cw/scene/Sprite.h"

class ParticleSetup;
class Loading_Screen;

class Phase_1 : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<Phase_1> create();
    bool init() override;

    // --- members ---
    static constexpr int Bins = 6;
    static constexpr int Slots = 5;
    static constexpr int ShelfPieces = 15;
    static constexpr int ScoopPieces = 5;
    static constexpr int ContainerPieces = 15;
    enum class Container { Jar, Box, Packet };

    DepartmentFrame Frame;
    int Wanted_Slot[Slots] = {-1, -1, -1, -1, -1};
    int Selected_Snack = -1; // bin index of the snack in play
    bool Scoop_Loaded = false;
    bool Is_Dragging = false;
    cw::Vec2 Drag_Home;
    int Fill_Count[Bins] = {};
    int Hint_Mode = 1; // 1 a wanted bin, 2 the scoop, 3 the container
    bool Tool_Vocal_Done = false;

    cw::Sprite* Background = nullptr;
    cw::Sprite* Upper_Frame = nullptr;
    cw::Sprite* Shelf_Piece[Bins][ShelfPieces] = {};
    cw::Sprite* Bin_Panel[Bins] = {};
    cw::Sprite* Shovel[Bins] = {};
    cw::Sprite* Shovel_Piece[Bins][ScoopPieces] = {};
    cw::Sprite* Container_Back[Bins] = {};
    cw::Sprite* Container_Front[Bins] = {};
    cw::Sprite* Container_Piece[Bins][ContainerPieces] = {}; // jars and the box
    cw::Sprite* Jar_Lid = nullptr;
    cw::Sprite* Wrong_Icon = nullptr;
    ParticleSetup* Particles = nullptr;
    Loading_Screen* Loading = nullptr;

    // --- build ---
    void Create_Scroll();
    void Create_Chocolates();
    void Create_Shovel_And_Packet();

    // --- frame members ---
    void Enable_KeyBack() { Frame.Enable_KeyBack(); }
    void onKeyBack() override { Frame.On_Key_Back(); }
    void method_level() { Frame.method_level(); }
    void TouchOn() { Frame.TouchOn(); }
    void TouchOff() { Frame.TouchOff(); }
    void Enable_Scroll() { Frame.Enable_Scroll(); }
    void Disable_Scroll() { Frame.Disable_Scroll(); }
    void Scroll_Action(cw::MenuItem* item) { Frame.Scroll_Action(item); }
    void Scroll_To_First() { Frame.Scroll_To_First(); }
    void TapSound() { Frame.TapSound(); }
    void Appriciation_Right() { Frame.Appriciation_Right(); }
    void Appriciation_Wrong() { Frame.Appriciation_Wrong(); }
    void Reset_Vocal() { Frame.Reset_Vocal(); }
    void Navigate() { Frame.Navigate(); }

    // --- touch ---
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;

    // --- play ---
    void Scoop_Action(bool fromBin);
    void Select_Bin(int bin);
    void Pour(bool fromTap);
    void Container_Full(bool fromTap);

    // --- scheduled steps ---
    void EntrySound();
    void Show_Hint();
    void highlight_Panel_OBJ();
    void Check_View_Done();

    // --- table lookups (read by tests too) ---
    static Container ContainerOf(int bin);
    static cw::Vec2 PanelPoint(int bin);
    static cw::Vec2 BackRest(int bin);
    static cw::Vec2 FrontRest(int bin);
    static int PoursToFill(int bin);
    static const char* FillSound(int bin);
    // Wanted slot holding snack `snack`, or -1.
    int Slot_Of(int snack) const;

  private:
    void restartHint();
    cw::Vec2 lidOn(int bin) const;
    void hintAfterPour();
    std::string piecePicture(int bin) const;
    float scoopPieceRotation(int bin) const;
    void refillScoopPieces(int bin, float showAfter);
    void playAfter(const std::string& file, float delay);
    void wanted(int bin, int slot, bool fromTap);
    void unwanted(int bin);
};
