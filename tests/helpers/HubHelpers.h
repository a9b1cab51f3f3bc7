#pragma once
// Fixture for the hub's tests: a headless director with saved settings of a given progress, the hub
// built and run, the walk-in played up to the carrier choice, and departments simulated by writing
// their result into the list and popping back.

#include "helpers/GameTestHelpers.h"

#include "LevelScreen.h"

#include <vector>

namespace cwtest {

struct HubSetup {
    uint64_t seed = 1;
    int unlockedUpTo = 4; // departments 1..unlockedUpTo at 2, the rest at 0
    int coins = 0;
    int dayCount = 1;
    // Extra saved values written after the defaults above ("IsLevel_Unlock_7" = 1, ...).
    std::vector<std::pair<std::string, int>> extra;
    // Above 0: the hub comes in under a round fade of this many seconds, as from the title.
    float fadeIn = 0;
};

class HubTest : public GameTest {
  protected:
    // Builds and runs a new hub on saved settings of the given progress; one frame is stepped.
    LevelScreen* StartHub(const HubSetup& setup = {});
    // Runs the walk-in: waits for the carrier hint and the touch, taps the trolley (1) or the basket (2)
    // and waits until the list pop-up has gone and the scroll box is open with touch on.
    void PickCarrier(int carrier = 1);
    // StartHub + PickCarrier.
    LevelScreen* StartShopping(const HubSetup& setup = {}, int carrier = 1);

    // Taps scroll box entry s (paging first when it is not on the shown page) and waits until the
    // department is pushed. Returns the department of the entry.
    int EnterByEntry(int s);
    // Scrolls straight to the icon of `department`, taps it and waits until the department is pushed.
    void EnterByIcon(int department);
    // Stands in for the department on top: writes -1 into the given columns of its row, sets
    // isBackToLevel to `code` and pops back; steps one frame so that the hub processes the return.
    void ReturnFromDepartment(int department, const std::vector<int>& columnsGot, int code);
    // The columns of a row still to get (cells > 0).
    static std::vector<int> ColumnsToGet(int department);
    // Seeds for which a hub built on `setup` lists exactly `items` items (searched in 1..limit).
    uint64_t SeedWithItemCount(HubSetup setup, int items, uint64_t limit = 400);
    // A seed whose list holds at least `count` items of `department`.
    uint64_t SeedWithDepartmentItems(HubSetup setup, int department, int count, uint64_t limit = 400);

    // The hub of the running scene (the bottom of the stack).
    LevelScreen* hub() const { return hub_; }
    size_t StackSize();
    // Indexes of the scroll box entries shown (scale > 0).
    std::vector<int> ShownEntries() const;
    // Sprites (children of the trolley or basket back) dropped as packets.
    std::vector<cw::Sprite*> Packets() const;

    LevelScreen* hub_ = nullptr;
};

} // namespace cwtest
