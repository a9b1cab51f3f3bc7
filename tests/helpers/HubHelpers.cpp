/*
 * Builds the hub scene on freshly written settings and drives it with taps and stepped frames, as
 * a player would. StartHub must come first, because it sets hub_, which the other steps read.
 * PickCarrier then plays the walk-in, EnterByEntry or EnterByIcon pushes a department, and
 * ReturnFromDepartment writes a result into the shared list Items_To_Get and pops back. The seed
 * searches repeat StartHub until the list has the wanted content.
 */
#include "helpers/HubHelpers.h"
#include "helpers/ListTables.h"

#include "GameGlobals.h"
#include "Toolkit.h"

#include "cw/director/Director.h"

#include <cstdio>

namespace cwtest {

namespace {

std::string unlockKey(int d) {
    char key[32];
    std::snprintf(key, sizeof key, "IsLevel_Unlock_%d", d);
    return key;
}

} // namespace

LevelScreen* HubTest::StartHub(const HubSetup& setup) {
    // Ending the previous game first lets one test build several hubs in a row, as the seed
    // searches do.
    StopGame();
    ResetGameGlobals();
    // The values launch sets for the hub's characters and buttons.
    Btn_Scale_X = 0.8f;
    Btn_Scale_Y = 1.3f;
    My_ScreenSize = {1024, 768};
    GameOptions options;
    options.seed = setup.seed;
    auto& harness = StartHarness(options);
    auto& store = harness.store();
    // With unlockedUpTo = 4, departments 1 to 4 are stored as 2 and 5 to 10 as 0. The extra values
    // follow later, so they can override these.
    for (int d = 1; d <= 10; ++d)
        store.setInt(unlockKey(d), d <= setup.unlockedUpTo ? 2 : 0);
    store.setInt("Game_Total_Coin", setup.coins);
    store.setInt("Day_Count", setup.dayCount);
    for (const auto& [key, value] : setup.extra)
        store.setInt(key, value);
    store.flush();

    auto scene = LevelScreen::scene();
    // hub_ is a plain pointer to a layer the scene holds; it stays null when the scene has no
    // LevelScreen child.
    hub_ = nullptr;
    for (const auto& child : scene->getChildren())
        if (auto* layer = dynamic_cast<LevelScreen*>(child.get())) hub_ = layer;
    if (setup.fadeIn > 0) {
        // The fade replaces a running scene, so an empty one runs for a frame first.
        harness.run(cw::Scene::create());
        harness.stepFrames(1);
        harness.director().replaceScene(TransitionRoundFade::create(setup.fadeIn, scene));
    } else {
        harness.run(scene);
    }
    harness.stepFrames(1);
    return hub_;
}

// Returns void because the ASSERT macros leave the function with a plain return.
void HubTest::PickCarrier(int carrier) {
    cw::Sprite* pick = carrier == 2 ? hub_->basketToPick() : hub_->trolleyToPick();
    // The hint starts 14.0 s after the build and touch comes on 3.0 s later.
    for (int i = 0; i < Frames(25) && !(hub_->isTouchEnabled() && pick->getNumberOfRunningActions() == 1);
         ++i)
        h().stepFrames(1);
    ASSERT_TRUE(hub_->isTouchEnabled());
    h().tap(cw::testing::Harness::worldCenter(pick));
    ASSERT_EQ(hub_->carrier(), carrier);
    // Shopping pose 0.5 s, scroll 2.0 s, pop-up 2.5 s, scroll box 0.5 s, touch 0.6 s later.
    for (int i = 0; i < Frames(10) && !(hub_->isTouchEnabled() && hub_->scrollLayer()->getScale() == 1.0f);
         ++i)
        h().stepFrames(1);
    ASSERT_TRUE(hub_->isTouchEnabled());
}

LevelScreen* HubTest::StartShopping(const HubSetup& setup, int carrier) {
    StartHub(setup);
    PickCarrier(carrier);
    return hub_;
}

size_t HubTest::StackSize() {
    return h().director().sceneStack().size();
}

std::vector<int> HubTest::ShownEntries() const {
    std::vector<int> shown;
    for (int s = 0; s < hub_->entryCount(); ++s)
        if (hub_->entry(s)->getScale() > 0) shown.push_back(s);
    return shown;
}

std::vector<cw::Sprite*> HubTest::Packets() const {
    std::vector<cw::Sprite*> packets;
    for (cw::Sprite* carrier : {hub_->trolleyBack(), hub_->basketBack()})
        for (const auto& child : carrier->getChildren())
            if (auto* sprite = dynamic_cast<cw::Sprite*>(child.get())) packets.push_back(sprite);
    return packets;
}

int HubTest::EnterByEntry(int s) {
    // Page down until the entry is shown.
    for (int page = 0; page < 3 && hub_->entry(s)->getScale() == 0 && hub_->downButton()->getOpacity() == 255;
         ++page) {
        h().tap(cw::testing::Harness::worldCenter(hub_->downButton()));
        h().stepSeconds(1.1);
    }
    // Read before the tap, while the hub is still the scene on top.
    int department = hub_->entryRecord(s).department;
    h().tap(cw::testing::Harness::worldCenter(hub_->entry(s)));
    // Two scenes on the stack mean the hub with the department above it.
    for (int i = 0; i < Frames(3) && StackSize() < 2; ++i)
        h().stepFrames(1);
    EXPECT_EQ(StackSize(), 2u);
    return department;
}

void HubTest::EnterByIcon(int department) {
    // Both layers move to the same x, for example -804 for department 2, whose icon has index 1.
    const float x = kViewOffsetX[size_t(department)];
    hub_->backgroundLayer()->setPositionX(x);
    hub_->frontLayer()->setPositionX(x);
    h().stepFrames(1);
    h().tap(cw::testing::Harness::worldCenter(hub_->levelIcon(department - 1)));
    for (int i = 0; i < Frames(4) && StackSize() < 2; ++i)
        h().stepFrames(1);
    EXPECT_EQ(StackSize(), 2u);
}

void HubTest::ReturnFromDepartment(int department, const std::vector<int>& columnsGot, int code) {
    ASSERT_EQ(StackSize(), 2u);
    for (int column : columnsGot)
        Items_To_Get[department][column] = -1;
    // Set before the pop, so the code is in place when the hub runs again.
    isBackToLevel = code;
    cw::Director::instance()->popScene();
    h().stepFrames(2);
}

std::vector<int> HubTest::ColumnsToGet(int department) {
    std::vector<int> columns;
    // Cells at 0 or -1 are left out, so columns marked by ReturnFromDepartment no longer appear.
    for (int j = 1; j <= 15; ++j)
        if (Items_To_Get[department][j] > 0) columns.push_back(j);
    return columns;
}

// On success the hub of the returned seed is still running. If no seed fits, the test is marked
// failed and 0 is returned.
uint64_t HubTest::SeedWithItemCount(HubSetup setup, int items, uint64_t limit) {
    for (uint64_t seed = 1; seed <= limit; ++seed) {
        setup.seed = seed;
        StartHub(setup);
        if (Total_Scroll_Item == items) return seed;
    }
    ADD_FAILURE() << "no seed gives " << items << " items";
    return 0;
}

uint64_t HubTest::SeedWithDepartmentItems(HubSetup setup, int department, int count, uint64_t limit) {
    for (uint64_t seed = 1; seed <= limit; ++seed) {
        setup.seed = seed;
        StartHub(setup);
        if (int(ColumnsToGet(department).size()) >= count) return seed;
    }
    ADD_FAILURE() << "no seed lists " << count << " items of department " << department;
    return 0;
}

} // namespace cwtest
