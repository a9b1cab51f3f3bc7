#pragma once
// The fruit stand (department 2, row 2 of the shopping list).
//
// Six display baskets on the stall each hold pieces of one kind: the listed kinds in baskets 0..n-1 and
// other kinds in the rest, shuffled over six places. The child drags a piece out of a display basket; the
// pick basket of that display basket slides up at the bottom and the piece jumps into it when the finger
// is lifted. A listed kind asks for 2 or 3 pieces, ticked on its entry in the large left panel; an
// unlisted kind piles up until the third piece makes the basket shake them out. A taken piece grows back,
// one time in five rotten; rotten pieces go into the dustbin. When every entry has all its pieces, row 2
// is marked and the scene pops back to the hub with isBackToLevel 2.
//
// Sections of the source: building, touches, judging, hints and vocals, completion and leaving.

#include "DepartmentFrame.h"

#include "cw/actions/Action.h"
#include "cw/input/Touch.h"
#include "cw/scene/Layer.h"
#include "cw/scene/Sprite.h"

#include <array>

class ParticleSetup;

class Phase_2_Veg : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<Phase_2_Veg> create();
    bool init() override;

    // --- building ---
    void Create_Left_Panel();
    void Create_Top_Bucket();
    void Generate_Random_Fruits();
    void Create_Fruits();
    void Shuffle_Buckets();
    void Create_Bottom_Objects();

    // --- touches (points in this layer's space) ---
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    void TouchOn() { Frame.TouchOn(); }
    void TouchOff() { Frame.TouchOff(); }

    // --- hints and vocals ---
    void HighLight_Left_Panel();
    void show_Indication();
    void TapSound() { Frame.TapSound(); }
    void EntryVocal();
    void Reset_Vocal() { Frame.Reset_Vocal(); }
    void Appriciation_Right() { Frame.Appriciation_Right(); }
    void Appriciation_Wrong() { Frame.Appriciation_Wrong(); }

    // --- completion and leaving ---
    void Check_View_Done();
    void Navigate() { Frame.Navigate(); }
    void Enable_KeyBack() { Frame.Enable_KeyBack(); }
    void onKeyBack() override { Frame.On_Key_Back(); }
    void method_level() { Frame.method_level(); }

    // Home button, back key, touch switch, vocals and the return to the hub.
    DepartmentFrame Frame;

    // --- state read by tests and the dump ---
    static constexpr int kEntrySlots = 6;
    static constexpr int kBaskets = 6;
    static constexpr int kMaxPieces = 4;
    static constexpr int kPickPieces = 3;
    static constexpr int kFreshTag = 101;
    static constexpr int kRottenTag = 201;

    int Total_Item = 0;
    std::array<int, kBaskets> Random_Fruits{};
    int entryValue(int i) const { return entryValues_[i]; }
    int pieceCount(int i) const { return pieceCounts_[i]; }
    int currentPickBasket() const { return currentPickBasket_; }
    bool isDragging() const { return dragging_; }
    bool isVocalBusy() const { return Frame.VocalBusy; }
    cw::Sprite* displayBasketBack(int i) const { return basketBack_[i]; }
    cw::Sprite* piece(int basket, int j) const { return pieces_[basket][j]; }
    int piecesInBasket(int basket) const;
    cw::Sprite* pickBasketBack(int i) const { return pickBack_[i]; }
    cw::Sprite* pickPiece(int basket, int k) const { return pickPieces_[basket][k]; }
    cw::Sprite* entryButton(int i) const { return entryButtons_[i]; }
    cw::Sprite* thumbnail(int entry, int k) const { return thumbs_[entry][k]; }
    cw::Sprite* tick(int entry, int k) const { return ticks_[entry][k]; }
    cw::Sprite* dustbin(int k) const { return dustbins_[k]; }
    cw::Sprite* wrongIcon() const { return wrongIcon_; }
    cw::Sprite* dragCopy() const { return dragCopy_; }

    // Pick basket positions and the display-basket places, in this layer's space.
    static constexpr cw::Vec2 kPickUp{386, 76};
    static constexpr cw::Vec2 kPickDown{386, -324};
    static constexpr cw::Vec2 kBinUp{807, 87};
    static constexpr cw::Vec2 kBinDown{807, -313};
    static const std::array<cw::Vec2, kBaskets> kPlaces;

  private:
    void takePiece(int basket, int j, cw::Vec2 point);
    void raisePickBasket(int basket);
    void deliverFresh();
    void deliverRotten();
    void regrowTakenPiece();
    void judgeListed(int c);
    void judgeUnwanted(int c);
    void tapPanel(cw::Vec2 point);
    void runOnPickBasket(int c, const cw::RefPtr<cw::ActionInterval>& action);
    bool hasIncompleteEntry() const;

    // Entries: the row-2 cell value of each (-1 when empty) and the piece count of the first three
    // (2 or 3, -1 once complete, 0 without an entry).
    std::array<int, kEntrySlots> entryValues_{};
    std::array<int, 3> pieceCounts_{};

    // Display baskets and their pieces.
    std::array<cw::Sprite*, kBaskets> basketBack_{};
    std::array<cw::Sprite*, kBaskets> basketFront_{};
    std::array<std::array<cw::Sprite*, kMaxPieces>, kBaskets> pieces_{};

    // Pick baskets (one per display basket) and their pick pieces.
    std::array<cw::Sprite*, kBaskets> pickBack_{};
    std::array<cw::Sprite*, kBaskets> pickFront_{};
    std::array<std::array<cw::Sprite*, kPickPieces>, kBaskets> pickPieces_{};

    // Left panel.
    cw::Sprite* panelBg_ = nullptr;
    std::array<cw::Sprite*, 3> entryButtons_{};
    std::array<std::array<cw::Sprite*, 3>, 3> thumbs_{};
    std::array<std::array<cw::Sprite*, 3>, 3> ticks_{};

    std::array<cw::Sprite*, 3> dustbins_{};
    cw::Sprite* wrongIcon_ = nullptr;
    cw::Sprite* dragCopy_ = nullptr;
    cw::Sprite* background_ = nullptr;
    ParticleSetup* particles_ = nullptr;

    int currentPickBasket_ = -1;
    bool firstPickDone_ = false;
    bool binsUp_ = false;

    bool dragging_ = false;
    int dragBasket_ = -1;
    int dragPiece_ = -1;
};
