#pragma once
// The burger counter (department 7, row 7 of the shopping list).
//
// The list holds one burger; the scene draws its own recipe of three ingredients out of nine. The nine
// lie in a 3 x 3 grid on the right, the open bun on the left, and the side panel shows the three wanted
// ingredients. A wanted ingredient dragged onto the bun settles into its layer (top, middle, bottom) and
// its panel entry gets its right sign; a wrong one is shown on the burger with a cross and a vocal and
// goes back. With all three layers in, the burger closes with a squeeze, row 7 is marked got and the
// scene pops back to the hub with isBackToLevel 7.
//
// Sections of the source: building, the side panel, touches and placing, completion.

#include "DepartmentFrame.h"

#include "cw/cw.h"

#include <array>
#include <string>

class ParticleSetup;

class Burger_View : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<Burger_View> create();
    bool init() override;

    // --- the side panel ---
    void Create_Scroll();
    void Scroll_In() { Frame.Scroll_In(); }
    void Scroll_Out() { Frame.Scroll_Out(); }
    void Enable_Scroll() { Frame.Enable_Scroll(); }
    void Disable_Scroll() { Frame.Disable_Scroll(); }
    void Scroll_Action(cw::MenuItem* item);
    // Pulses the entry buttons whose ingredient is not yet placed (opacity 255).
    void Common_Panel_Zoom();

    // --- touches ---
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    void setTouchON();
    // Touch off now, a pending setTouchON cancelled and scheduled again after `seconds`.
    void SetTouchOffWithDuration(float seconds);

    // --- placing and completion ---
    // A wanted ingredient (Last_Picked) has settled into its layer.
    void Correct();
    void BurgerJoin();
    void PhaseComplete();
    void Transition();

    void Enable_KeyBack() { Frame.Enable_KeyBack(); }
    void Disable_KeyBack() { Frame.Disable_KeyBack(); }
    void onKeyBack() override { Frame.On_Key_Back(); }
    void method_level() { Frame.method_level(); }

    // Home button, back key, panel members and the return to the hub.
    DepartmentFrame Frame;

    static constexpr int kIngredients = 9;
    enum Layer_Slot { Bottom = 0, Middle = 1, Top = 2 };

    // The files of ingredient 1..9: its grid picture, its picture on the burger and its name vocal.
    static std::string ThumbPicture(int index);
    static std::string BurgerPicture(int index);
    static std::string NameVocal(int index);

    // --- state ---
    // Ingredient i lies in grid cell Cell_Order[i] (i = 1..9; entry 0 unused).
    std::array<int, kIngredients + 1> Cell_Order{};
    // The recipe: top, middle and bottom layer.
    int WhichItem = 0;
    int WhichItem1 = 0;
    int WhichItem2 = 0;
    // Placed flags of the top, middle and bottom layers.
    int Top_Placed = 0;
    int Middle_Placed = 0;
    int Bottom_Placed = 0;
    int Selected_Ingredient = 0;
    int Last_Picked = 0;
    cw::Vec2 Touch_Start;

    // Nodes, by ingredient index 1..9 (entry 0 null).
    std::array<cw::Sprite*, kIngredients + 1> Grid{};
    std::array<cw::Sprite*, kIngredients + 1> UseItem{};
    std::array<cw::Sprite*, kIngredients + 1> Wrong_Mark{};
    cw::Sprite* Background = nullptr;
    // The 1.5 s item-name timer of the panel entries: a node of its own, so that the entry vocal playing
    // on the background does not silence the names for the first seconds.
    cw::Node* Item_Name_Timer = nullptr;
    cw::Sprite* Lower_Bun = nullptr;
    cw::Sprite* Upper_Bun = nullptr;
    cw::Sprite* Cream = nullptr;
    // Sparkles beside panel entries 0, 1 and 2.
    std::array<cw::ParticleSystem*, 3> Sparkle{};
    ParticleSetup* Particles = nullptr;

    // The layer an ingredient of the recipe goes into, or -1 for one that is not wanted.
    int layerOf(int index) const;
    // Whether the burger has started to close (from then on touch stays off).
    bool closing() const { return closing_; }

  private:
    enum class PlaceOrder { Zone, ZoneOneBottom, Elsewhere };
    void placeWanted(int index, PlaceOrder order);
    void showWrong(int index, bool tapped);
    void sendBack(int index);
    int recipeSlot(int index) const; // 0 top, 1 middle, 2 bottom, -1 none

    float uniform_ = 1;
    bool closing_ = false;
};
