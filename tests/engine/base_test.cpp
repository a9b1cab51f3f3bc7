// The log (kept lines, recent ring, formatting) and the seeded random source.

#include "cw/base/Log.h"
#include "cw/base/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

TEST(Log, KeepsLinesInOrderAndFormatsLongOnes) {
    cw::setLogQuiet(true);
    cw::clearLog();
    cw::log("first");
    cw::logf("picture \"%s\" missing (%d)", "Default.png", 3);
    const std::string longText(2000, 'x');
    cw::logf("%s!", longText.c_str());
    ASSERT_EQ(cw::allLog().size(), 3u);
    EXPECT_EQ(cw::allLog()[1], "picture \"Default.png\" missing (3)");
    EXPECT_EQ(cw::allLog()[2], longText + "!");
    EXPECT_EQ(cw::recentLog(2),
              (std::vector<std::string>{"picture \"Default.png\" missing (3)", longText + "!"}));
    cw::clearLog();
    EXPECT_TRUE(cw::allLog().empty());
    EXPECT_TRUE(cw::recentLog().empty());
}

TEST(Random, ASeedRepeatsItsDrawsAndSeedsDiffer) {
    auto draws = [](uint64_t seed) {
        cw::seedRandom(seed);
        std::vector<uint32_t> v;
        for (int i = 0; i < 8; ++i)
            v.push_back(arc4random());
        return v;
    };
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_NE(draws(42), draws(43));
    EXPECT_NE(draws(0), std::vector<uint32_t>(8, 0u)) << "seed 0 is a seed like any other";
}

TEST(Random, DrawsCoverSmallRangesEvenly) {
    cw::seedRandom(7);
    int counts[14] = {};
    const int n = 14000;
    for (int i = 0; i < n; ++i)
        ++counts[arc4random() % 14];
    for (int c : counts) {
        EXPECT_GT(c, n / 14 * 8 / 10);
        EXPECT_LT(c, n / 14 * 12 / 10);
    }
    std::set<uint32_t> low;
    for (int i = 0; i < 100; ++i)
        low.insert(arc4random() & 3);
    EXPECT_EQ(low.size(), 4u);
}
