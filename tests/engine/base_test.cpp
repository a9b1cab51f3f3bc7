// The log (kept lines, recent ring, formatting, misuse lines), the debug-build invariant checks and
// the seeded random source.

#include "cw/base/Assert.h"
#include "cw/base/Log.h"
#include "cw/base/Ref.h"
#include "cw/scene/Node.h"
#include "cw/base/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// Shows that the log keeps each entry whole and in the order written, and that clearLog empties
// both views of it, the full list and the recent one.
TEST(Log, KeepsLinesInOrderAndFormatsLongOnes) {
    cw::setLogQuiet(true);
    cw::clearLog();
    cw::log("first");
    cw::logf("picture \"%s\" missing (%d)", "Default.png", 3);
    // The 2000 characters plus "!" must come back as one line of 2001, so logf may not cut its
    // result to a fixed length.
    const std::string longText(2000, 'x');
    cw::logf("%s!", longText.c_str());
    ASSERT_EQ(cw::allLog().size(), 3u);
    EXPECT_EQ(cw::allLog()[1], "picture \"Default.png\" missing (3)");
    EXPECT_EQ(cw::allLog()[2], longText + "!");
    // Of the three lines kept, recentLog(2) gives the newest two with the older of them first.
    EXPECT_EQ(cw::recentLog(2),
              (std::vector<std::string>{"picture \"Default.png\" missing (3)", longText + "!"}));
    cw::clearLog();
    EXPECT_TRUE(cw::allLog().empty());
    EXPECT_TRUE(cw::recentLog().empty());
}

TEST(Log, MisuseLinesAreLoggedAndKeptApartUntilCleared) {
    cw::setLogQuiet(true);
    cw::clearLog();
    cw::log("an ordinary line");
    auto parent = cw::Node::create();
    // Neither wrong call stops the program: a null child and an unknown tag are each ignored with
    // one misuse line.
    parent->addChild(nullptr);
    parent->removeChildByTag(42);
    const std::vector<std::string> misuse = cw::misuseLog();
    ASSERT_EQ(misuse.size(), 2u);
    EXPECT_EQ(misuse[0], "Node: addChild with a null child ignored");
    EXPECT_EQ(misuse[1], "Node: removeChildByTag(42): no such child");
    // One ordinary line plus two misuse lines make three, while misuseLog held only the last two.
    EXPECT_EQ(cw::allLog().size(), 3u) << "misuse lines are in the log too";
    cw::clearLog();
    EXPECT_TRUE(cw::misuseLog().empty());
}

TEST(Assert, ABrokenInvariantStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "the checks are compiled out of optimised builds";
#else
    struct Probe : cw::Ref {};
    // The block runs in a child process, so its abort does not end the test run. The expected text
    // is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(
        {
            Probe probe;
            probe.release(); // never retained
        },
        "engine invariant broken: release\\(\\) without a matching retain\\(\\)");
#endif
}

TEST(Random, ASeedRepeatsItsDrawsAndSeedsDiffer) {
    // Each call seeds afresh, so the eight values depend on the seed alone and not on earlier
    // draws.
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
    // 14000 draws over 14 slots average 1000 each. The bounds work out as 1000 * 8 / 10 = 800 and
    // 1000 * 12 / 10 = 1200, both exclusive.
    int counts[14] = {};
    const int n = 14000;
    for (int i = 0; i < n; ++i)
        ++counts[arc4random() % 14];
    for (int c : counts) {
        EXPECT_GT(c, n / 14 * 8 / 10);
        EXPECT_LT(c, n / 14 * 12 / 10);
    }
    // The lowest two bits are checked on their own: 100 draws must show all of 0, 1, 2 and 3.
    std::set<uint32_t> low;
    for (int i = 0; i < 100; ++i)
        low.insert(arc4random() & 3);
    EXPECT_EQ(low.size(), 4u);
}

// Inside a draw limit the draws are the same as outside it; one draw past the limit stops the program
// with the limit's name, and the limit ends with its scope.
TEST(Random, ADrawLimitKeepsTheDrawsAndStopsAnEndlessLoop) {
    cw::seedRandom(5);
    std::vector<uint32_t> free;
    for (int i = 0; i < 10; ++i)
        free.push_back(arc4random());
    cw::seedRandom(5);
    std::vector<uint32_t> limited;
    {
        // Exactly as many draws as the limit allows: the tenth must still pass.
        cw::RandomDrawLimit limit(10, "ten draws");
        for (int i = 0; i < 10; ++i)
            limited.push_back(arc4random());
    }
    EXPECT_EQ(limited, free);
    for (int i = 0; i < 100; ++i)
        arc4random(); // no limit any more

    // The remainder is 0, 1 or 2, so the loop condition stays true and only the limit can end it,
    // on draw 1001.
    EXPECT_DEATH(
        {
            cw::RandomDrawLimit limit(1000, "a rejection loop");
            unsigned b;
            do {
                b = arc4random() % 3;
            } while (b < 3); // nothing is ever accepted
        },
        "draw limit reached in a rejection loop");
}
