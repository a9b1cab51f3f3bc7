// How often the saved settings reach the disk: one durable write per frame that saves anything, one
// for the whole launch of a fresh install, and nothing lost by a write that came before a frame's end.

#include "GameEntry.h"
#include "GameGlobals.h"

#include "cw/base/Log.h"
#include "cw/cw.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A store that counts its durable writes and keeps what they wrote as "the disk".
class CountingStore : public cw::KeyValueStore {
  public:
    CountingStore(int& writes, std::map<std::string, cw::StoreValue>& disk) : writes_(writes), disk_(disk) {}

  protected:
    void writePending() override {
        ++writes_;
        for (const auto& [key, value] : dirty_)
            disk_[key] = value;
        dirty_.clear();
    }

  private:
    int& writes_;
    std::map<std::string, cw::StoreValue>& disk_;
};

class StoreWrites : public ::testing::Test {
  protected:
    void SetUp() override {
        cw::setLogQuiet(true);
        ResetGameGlobals();
        cw::DirectorConfig c;
        c.resourceDir = CW_DEFAULT_RESOURCES;
        c.store = std::make_unique<CountingStore>(writes_, disk_);
        director_ = cw::Director::create(std::move(c));
    }
    void TearDown() override {
        Game_Shutdown();
        cw::Director::destroy();
    }
    int writes_ = 0;
    std::map<std::string, cw::StoreValue> disk_;
    cw::Director* director_ = nullptr;
};

TEST_F(StoreWrites, AFramesWritesReachTheDiskTogetherAtItsEnd) {
    auto scene = cw::Scene::create();
    int calls = 0;
    scene->schedule(
        [&](float) {
            ++calls;
            cw::KeyValueStore& store = director_->store();
            store.setInt("Game_Total_Coin", calls);
            store.flush();
            store.setInt("Day_Count", calls + 1);
            store.flush();
            EXPECT_EQ(store.getInt("Day_Count"), calls + 1) << "reads see the frame's writes at once";
        },
        "saver");
    director_->runWithScene(scene);
    director_->stepFrame();
    EXPECT_EQ(writes_, 1);
    EXPECT_EQ(std::get<int>(disk_.at("Game_Total_Coin")), 1);
    EXPECT_EQ(std::get<int>(disk_.at("Day_Count")), 2);
    director_->stepFrame();
    EXPECT_EQ(writes_, 2);
    EXPECT_EQ(std::get<int>(disk_.at("Day_Count")), 3);
    // A frame that saves nothing writes nothing.
    scene->unschedule("saver");
    director_->stepFrame();
    EXPECT_EQ(writes_, 2);
    // Outside a frame (input, host callbacks) a flush still writes at once.
    director_->store().setInt("Day_Count", 9);
    director_->store().flush();
    EXPECT_EQ(writes_, 3);
    EXPECT_EQ(std::get<int>(disk_.at("Day_Count")), 9);
}

TEST_F(StoreWrites, AFreshInstallsLaunchIsOneWrite) {
    Game_LibraryLoad();
    Game_RendererInit(1024, 768);
    EXPECT_EQ(writes_, 1);
    EXPECT_EQ(std::get<bool>(disk_.at("First_Install")), true);
    EXPECT_EQ(std::get<int>(disk_.at("IsLevel_Unlock_1")), 2);
    EXPECT_EQ(std::get<int>(disk_.at("Day_Count")), 1);
}

} // namespace
