// The skeleton data cache with its saved bookkeeping, and the skeleton helpers.

#include "helpers/GameTestHelpers.h"

#include "SkeletonHelpers.h"

#include "cw/base/Log.h"
#include "cw/skeleton/SkeletonData.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Creates skeleton nodes from json and atlas pairs and checks how often the files are really read,
// what the saved store records about them, and how long the shared data lives. Reads are measured
// as the difference between two values of SkeletonCacheFileReads, so a test samples the counter
// before the calls it measures. The game has to be running before the first CreateSkeleton. The
// later tests take a loaded node and check the helpers that work on it: animation length, slot
// alpha, and a sprite that copies the placement of a bone.
class SkeletonCache : public cwtest::GameTest {
  protected:
    cw::RefPtr<cw::SkeletonNode> Panda(float scale = 1.0f) {
        return CreateSkeleton("Panda_Girl.json", "Panda_Girl.atlas", scale);
    }
};

TEST_F(SkeletonCache, TwoNodesFromOneAtlasReadTheFilesOnce) {
    auto& h = Launch();
    const int reads = SkeletonCacheFileReads();
    auto first = Panda(1.0f);
    auto second = Panda(0.5f);
    // One count covers the json and the atlas together, so two nodes from the same pair must add
    // 1, not 2 or 4.
    EXPECT_EQ(SkeletonCacheFileReads() - reads, 1);
    ASSERT_TRUE(first->hasData());
    ASSERT_TRUE(second->hasData());
    // Shared data, so the second node's scale is not applied again.
    EXPECT_EQ(first->data(), second->data());

    // The bookkeeping of a single cached atlas: it got index 1, and SpineIndex has moved on to 2.
    // The second node must not advance either number.
    auto& store = h.store();
    EXPECT_TRUE(store.getBool("IsAppOpenFirsTime_Spine"));
    EXPECT_TRUE(store.getBool("SpineDataFlag_Panda_Girl.atlas"));
    EXPECT_EQ(store.getInt("SpineDataIndexNumber_Panda_Girl.atlas"), 1);
    EXPECT_EQ(store.getInt("SpineIndex"), 2);
    EXPECT_EQ(store.getString("1000"), "Panda_Girl.atlas");
    EXPECT_EQ(store.getInt("SpineResetData"), 1001);
}

TEST_F(SkeletonCache, DestroyingTheFirstNodeLeavesTheSecondDrawing) {
    auto& h = Launch();
    cw::Layer* scene = RunEmptyScene();
    cw::SkeletonNode* second = nullptr;
    {
        auto a = Panda();
        auto b = Panda();
        // A raw pointer is enough here, because the scene keeps its own reference to b after the
        // local ones end with the block.
        second = b.get();
        scene->addChild(a);
        scene->addChild(b);
        b->setAnimation(0, "Idle", true);
        h.stepFrames(2);
        // This drops only the scene's reference. The local a still holds the node, which goes away
        // at the closing brace, before the frames below.
        a->removeFromParent();
    }
    h.stepFrames(10);
    h.director().drawFrame();
    ASSERT_TRUE(second->hasData());
    EXPECT_FALSE(second->data()->animations().empty());
    EXPECT_GT(second->getBoundingBox().size.width, 0.0f);
    ASSERT_NE(second->getCurrent(0), nullptr);
    // A track time above zero shows that the animation really advanced on the shared data, not
    // merely that the pointer is still set.
    EXPECT_GT(second->getCurrent(0)->trackTime, 0.0f);
}

TEST_F(SkeletonCache, AfterARestartTheFilesAreReadAgain) {
    cwtest::GameOptions options;
    options.persistent = true;
    Launch(options);
    Panda();
    // Sampled after the first Panda(), so its read is left out and the counts below cover the
    // restart and what follows.
    const int reads = SkeletonCacheFileReads();
    Restart();
    // The store is persistent, so the flag has to be cleared on the way up; left set, it would
    // claim data that the new run has not loaded.
    EXPECT_FALSE(h().store().getBool("SpineDataFlag_Panda_Girl.atlas"));
    auto again = Panda();
    EXPECT_EQ(SkeletonCacheFileReads() - reads, 1);
    EXPECT_TRUE(again->hasData());
    Panda();
    EXPECT_EQ(SkeletonCacheFileReads() - reads, 1);
}

TEST_F(SkeletonCache, StaleBookkeepingReadsTheFilesInsteadOfGivingAnEmptyNode) {
    cwtest::GameOptions options;
    // Saved as if this run had cached the atlas, but the memory of this process holds nothing.
    options.beforeLaunch = [](cw::KeyValueStore& s) {
        s.setBool("IsAppOpenFirsTime_Spine", true);
        s.setBool("SpineDataFlag_Panda_Girl.atlas", true);
        // Index 7 names an entry that nothing filled in this process, so the saved flag alone must
        // not be taken as proof of cached data.
        s.setInt("SpineDataIndexNumber_Panda_Girl.atlas", 7);
    };
    StartHarness(options);
    const int reads = SkeletonCacheFileReads();
    auto node = Panda();
    EXPECT_TRUE(node->hasData());
    EXPECT_EQ(SkeletonCacheFileReads() - reads, 1);
}

TEST_F(SkeletonCache, UnreadableFilesGiveANodeWithoutData) {
    Launch();
    auto node = CreateSkeleton("Nobody.json", "Nobody.atlas", 1.0f);
    // A failed load still returns a node. Callers have to ask hasData(), since a null check does
    // not reveal the failure.
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->hasData());
    // A failed load must leave no flag behind, or a later call would look for cached data that
    // does not exist.
    EXPECT_FALSE(h().store().getBool("SpineDataFlag_Nobody.atlas"));
    EXPECT_FLOAT_EQ(GetAnimationDuration(node, "Idle"), 0.0f);
}

// More distinct atlases than the table has entries: each is still cached once and stays usable.
TEST_F(SkeletonCache, MoreThanAHundredAtlasesKeepWorking) {
    const std::string dir = cwtest::MakeTempDir("cw_many_atlases_");
    std::ifstream atlasIn(cwtest::ArtDir() + "/Panda_Girl.atlas");
    std::stringstream atlasText;
    atlasText << atlasIn.rdbuf();
    // Page pictures: the first non-empty line of the atlas.
    std::string page;
    for (std::string line; std::getline(atlasText, line);)
        if (!line.empty() && line.find_first_not_of(" \t\r") != std::string::npos) {
            // Cuts trailing blanks and the carriage return of a CRLF file. For "page.png\r" the
            // last kept character is at 7, so the length is 8.
            page = line.substr(0, line.find_last_not_of(" \t\r") + 1);
            break;
        }
    ASSERT_FALSE(page.empty());
    // One copy of the picture serves all the atlases, because they are copied with their text
    // unchanged and so name the same page.
    ASSERT_TRUE(cwtest::CopyArtFile(page, dir));
    // Five more than the table holds, so the last five atlases take the path for a full table.
    const int count = kSkeletonCacheEntries + 5;
    for (int i = 1; i <= count; ++i) {
        ASSERT_TRUE(cwtest::CopyArtFile("Panda_Girl.atlas", dir, "A" + std::to_string(i) + ".atlas"));
        ASSERT_TRUE(cwtest::CopyArtFile("Panda_Girl.json", dir, "A" + std::to_string(i) + ".json"));
    }
    cwtest::GameOptions options;
    options.resourceDir = dir;
    Launch(options);

    const int reads = SkeletonCacheFileReads();
    std::vector<cw::RefPtr<cw::SkeletonNode>> nodes;
    for (int i = 1; i <= count; ++i)
        nodes.push_back(
            CreateSkeleton("A" + std::to_string(i) + ".json", "A" + std::to_string(i) + ".atlas", 1));
    EXPECT_EQ(SkeletonCacheFileReads() - reads, count);
    for (auto& n : nodes)
        EXPECT_TRUE(n->hasData());
    // The saved index keeps counting beyond the table: the last atlas gets the number count,
    // although there is no entry for it.
    EXPECT_EQ(h().store().getInt("SpineDataIndexNumber_A" + std::to_string(count) + ".atlas"), count);

    // Past the table: the data is shared by a second node and outlives the first.
    const std::string last = "A" + std::to_string(count);
    auto again = CreateSkeleton(last + ".json", last + ".atlas", 1);
    EXPECT_EQ(SkeletonCacheFileReads() - reads, count);
    EXPECT_EQ(again->data(), nodes.back()->data());
    // Releases every earlier node, so the data checked next is kept alive without the node that
    // first loaded it.
    nodes.clear();
    EXPECT_FALSE(again->data()->animations().empty());
    // The game uses dir as its resource directory, so it is stopped before the directory is
    // removed.
    StopGame();
    cwtest::RemoveDir(dir);
}

class SkeletonHelpers : public cwtest::GameTest {};

TEST_F(SkeletonHelpers, AnimationDurationIsZeroForAMissingName) {
    Launch();
    auto node = CreateSkeleton("Panda_Girl.json", "Panda_Girl.atlas", 1.0f);
    const auto* idle = node->data()->findAnimation("Idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_FLOAT_EQ(GetAnimationDuration(node, "Idle"), idle->duration);
    EXPECT_GT(GetAnimationDuration(node, "Clap"), 0.0f);
    EXPECT_FLOAT_EQ(GetAnimationDuration(node, "No_Such_Animation"), 0.0f);
    EXPECT_FLOAT_EQ(GetAnimationDuration(nullptr, "Idle"), 0.0f);
}

TEST_F(SkeletonHelpers, SlotsAreHiddenAndShownByTheirAlpha) {
    Launch();
    auto node = CreateSkeleton("Panda_Girl.json", "Panda_Girl.atlas", 1.0f);
    // Reads the alpha of each slot anew at every call, so a result kept earlier can be compared
    // with the present state.
    auto alphas = [&] {
        std::vector<float> out;
        for (const std::string& slot : node->slotNames()) {
            cw::Color4F c;
            node->getSlotColor(slot, c);
            out.push_back(c.a);
        }
        return out;
    };
    cw::Color4F c;
    ASSERT_TRUE(node->getSlotColor("Riban", c));
    HideSlot(node, "Riban");
    node->getSlotColor("Riban", c);
    EXPECT_FLOAT_EQ(c.a, 0.0f);
    ShowSlot(node, "Riban");
    node->getSlotColor("Riban", c);
    EXPECT_FLOAT_EQ(c.a, 1.0f);

    const std::vector<float> before = alphas();
    HideSlot(node, "No_Such_Slot");
    EXPECT_EQ(alphas(), before);

    HideAllSlot(node);
    for (float a : alphas())
        EXPECT_FLOAT_EQ(a, 0.0f);
    // Without this check the loop above would also pass for a skeleton that has no slots at all.
    EXPECT_FALSE(alphas().empty());
}

TEST_F(SkeletonHelpers, SkeletonSpriteFollowsItsBone) {
    auto& h = Launch();
    cw::Layer* layer = RunEmptyScene();
    auto skeleton = CreateSkeleton("Panda_Girl.json", "Panda_Girl.atlas", 1.0f);
    layer->addChild(skeleton);
    ASSERT_FALSE(skeleton->data()->bones().empty());
    const std::string bone = skeleton->data()->bones().back().name;

    EXPECT_EQ(SkeletonSprite::create("No_Such_Picture.png", skeleton), nullptr);
    auto sprite = SkeletonSprite::create("Default.png", skeleton);
    ASSERT_NE(sprite, nullptr);
    // The sprite is made a child of the skeleton by create itself. Its position is therefore in
    // skeleton space and can be compared directly with the bone's coordinates below.
    EXPECT_EQ(sprite->getParent(), skeleton.get());

    sprite->AttachBone("No_Such_Bone", 0, 0);
    EXPECT_FALSE(sprite->hasBone());
    const auto& lines = cw::allLog();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Argument must be non-NULL, Can not find Bone") != std::string::npos;
    }));

    sprite->AttachBone(bone, 10, -5);
    ASSERT_TRUE(sprite->hasBone());
    // The bone's placement reaches the sprite during frame updates, so frames must pass before the
    // two are compared.
    h.stepFrames(3);
    cw::BoneInfo info;
    ASSERT_TRUE(skeleton->findBone(bone, info));
    EXPECT_NEAR(sprite->getPositionX(), info.worldX + 10, 1e-3);
    EXPECT_NEAR(sprite->getPositionY(), info.worldY - 5, 1e-3);
    EXPECT_NEAR(sprite->getScaleX(), info.worldScaleX, 1e-4);
    // The sign turns over between the two: a bone rotated by 30 gives a sprite rotation of -30.
    EXPECT_NEAR(sprite->getRotation(), -info.rotation, 1e-3);

    // With following switched off, a position set by hand must survive the next frames instead of
    // being overwritten from the bone.
    sprite->CanUpdatePosition(false);
    sprite->setPosition(1, 2);
    h.stepFrames(3);
    EXPECT_EQ(sprite->getPosition(), cw::Vec2(1, 2));
}

} // namespace
