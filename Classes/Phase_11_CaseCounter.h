#pragma once
// The cash counter: the last stop of a shopping day (whichLevel 11).
//
// A dog cashier (two copies of one skeleton: the body behind the desk and the parts that rise above
// it in front) stands at the counter; the day's items lie on a conveyor belt. The child taps each item
// to scan it while the register adds a random price; then pays by dragging notes from the wallet onto
// the cashier's hands, collects the change by tapping it and takes the printed bill. The reward screen
// then replaces the whole scene stack.
//
// Money: rows 1..7 are the pictures "P11_Money_%d.png" worth 1, 2, 5 (change) and 10, 20, 50, 100
// (wallet); five copies of each. Times are seconds, positions design units.
//
// Sections of the source: building, the cashier, scanning, what to pay, paying, the change, the bill,
// leaving.

#include "cw/cw.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class ParticleSetup;

class Phase_11_CaseCounter : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene();
    static cw::RefPtr<Phase_11_CaseCounter> create();
    bool init() override;

    // --- building ---
    void Create_Objects();
    void Create_Character();
    void CreateRandomObjects();
    void Create_Money();

    // --- calling attention and the cashier ---
    void StartingSpeech();
    void StartingEffect();
    void RandomAnimation();
    void touchOnOff();
    void KeyPadEnable();

    // --- scanning and what to pay ---
    void CalculatePrice();
    void CalculatedDone();
    void All_ItemDone();
    void Make_Payment();
    void GetMoneyAnimation();

    // --- paying, change and bill ---
    void GiveBackMoneyAnimation();
    void ReturnChanged();
    void setNormalAnimation();
    void PrintBill();
    void HighLightEffect();
    void StopBill();
    void AfterEndBill();
    void BillCutAnimation();
    void Level_Done();

    // --- touches and leaving ---
    bool onTouchBegan(const cw::Touch& touch) override;
    void onTouchMoved(const cw::Touch& touch) override;
    void onTouchEnded(const cw::Touch& touch) override;
    void onKeyBack() override;
    void method_level();

    // --- money ---
    static constexpr int kRows = 7;   // denominations, row r shows "P11_Money_<r + 1>.png"
    static constexpr int kCopies = 5; // copies of each
    static constexpr int kMaxObjects = 8;
    static const std::array<int, kRows> kValues;
    // Row of a denomination (1, 2, 5, 10, 20, 50, 100) or -1.
    static int RowOf(int value);
    static std::string MoneyPicture(int row);
    // The notes that pay `total` (rounded up to the next 10), largest first, and the change notes for
    // it, largest first.
    static std::vector<int> NotesToPay(int total);
    static std::vector<int> ChangeNotes(int total);

    // --- state (read by tests and the self-playing mode) ---
    int Total_Object = 0; // objects on the belt
    int Scanned_Count = 0;
    float Leg_Time = 3.0f; // conveyor leg
    int Total_Price = 0;
    int Paid_Amount = 0;
    int Units = 0, Tens = 0, Hundreds = 0;
    int Count_100 = 0, Count_50 = 0, Count_20 = 0, Count_10 = 0;
    int Notes_Left = 0; // wallet notes still to hand over
    bool Payment_Phase = false;
    bool Payment_Done = false;
    bool Bill_Ready = false;
    bool May_Idle = true;
    // Price of the next scanned object; empty draws arc4random() % 6 + 30 (30..35).
    std::function<int()> Next_Price;

    cw::Sprite* object(int j) const { return j >= 0 && j < int(objects_.size()) ? objects_[j] : nullptr; }
    bool isSelected(int j) const { return selected_[j]; }
    cw::Sprite* money(int row, int copy) const { return money_[row][copy]; }
    bool isPaid(int row, int copy) const { return paid_[row][copy]; }
    cw::Vec2 moneyHome(int row, int copy) const { return home_[row][copy]; }
    cw::Sprite* paymentTarget() const { return target_; }
    cw::Label* totalDisplay() const { return totalLabel_; }
    cw::Label* paidDisplay() const { return paidLabel_; }
    cw::Sprite* bill() const { return bill_; }
    cw::Label* billText() const { return billText_; }
    cw::Sprite* billMachine() const { return billMachine_; }
    cw::Sprite* billEdge() const { return billEdge_; }
    cw::SkeletonNode* dogBody() const { return dogBody_; }
    cw::SkeletonNode* dogFront() const { return dogFront_; }
    std::array<cw::Sprite*, 2> conveyor() const { return {railA_, railB_}; }
    // The wallet note under the finger (-1 when none).
    int draggedRow() const { return dragRow_; }
    int draggedCopy() const { return dragCopy_; }
    bool billPrinted() const { return billPrinted_; }

  private:
    void setBothAnimation(const std::string& name, bool loop);
    void addBothAnimation(const std::string& name, bool loop);
    void clearBoth();
    void pauseConveyor();
    void resumeConveyor();
    void scanObject(int j);
    bool takeWalletNote(cw::Vec2 p);
    bool takeChangeNote(cw::Vec2 p);
    bool takeBill(cw::Vec2 p);
    void payDraggedNote();
    void leave(float fade, bool homeButton);

    std::vector<cw::Sprite*> objects_;
    std::array<bool, kMaxObjects> selected_{};
    std::array<std::array<cw::Sprite*, kCopies>, kRows> money_{};
    std::array<std::array<bool, kCopies>, kRows> paid_{};
    std::array<std::array<cw::Vec2, kCopies>, kRows> home_{};
    cw::Sprite* target_ = nullptr;
    cw::Label* totalLabel_ = nullptr;
    cw::Label* paidLabel_ = nullptr;
    cw::Sprite* bill_ = nullptr;
    cw::Label* billText_ = nullptr;
    cw::Sprite* billMachine_ = nullptr;
    cw::Sprite* billEdge_ = nullptr;
    cw::Sprite* machineFront_ = nullptr;
    cw::Sprite* scanLight_ = nullptr;
    cw::Sprite* lightMachine_ = nullptr;
    cw::Sprite* railA_ = nullptr;
    cw::Sprite* railB_ = nullptr;
    cw::SkeletonNode* dogBody_ = nullptr;
    cw::SkeletonNode* dogFront_ = nullptr;
    ParticleSetup* particles_ = nullptr;
    cw::RefPtr<cw::MenuItemImage> homeButton_;

    int scanning_ = -1; // object being scanned
    int dragRow_ = -1, dragCopy_ = -1;
    bool scanSaid_ = false; // "I NEED TO SCAN IT" said once
    bool paymentStarted_ = false;
    bool moneyAnimationStarted_ = false;
    std::array<bool, 3> changeTapped_{}; // first tap sound per change denomination (1, 2, 5)
    bool billScheduled_ = false;         // setNormalAnimation and PrintBill are scheduled once
    bool billPrinted_ = false;
    bool billTaken_ = false;
    bool leaving_ = false;
    int printSound_ = 0;
};
