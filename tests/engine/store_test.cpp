#include "cw/base/Log.h"
#include "cw/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cw::setLogQuiet(true);
        char tmpl[] = "/tmp/cw_store_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/settings.sqlite";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<std::string> asideFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
        return out;
    }

    int logLinesWith(const std::string& text) const {
        int n = 0;
        for (const auto& line : cw::allLog())
            n += line.find(text) != std::string::npos;
        return n;
    }

    std::string dir_, path_;
};

// Runs `body` in a child process and returns its exit code (for limits that must not touch the test).
int inChild(const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(StoreTest, UnwrittenKeysReadAsDefaults) {
    auto s = cw::KeyValueStore::open(path_);
    EXPECT_FALSE(s->getBool("First_Install"));
    EXPECT_EQ(s->getInt("Day_Count"), 0);
    EXPECT_EQ(s->getFloat("Scale_Ratio"), 0.0f);
    EXPECT_EQ(s->getString("1000"), "");
    EXPECT_EQ(s->getInt("Day_Count", 5), 5);
    EXPECT_FALSE(s->has("Day_Count"));
}

TEST_F(StoreTest, ValuesSurviveARestartWithTheirTypes) {
    const std::string oddKey = "SpineDataFlag_Panda Girl's \"hat\"; 100% = ok? \xC3\xA9";
    {
        auto s = cw::KeyValueStore::open(path_);
        s->setBool("First_Install", true);
        s->setInt("Game_Total_Coin", -123456);
        s->setFloat("Scale_Ratio", 1.0f / 3.0f);
        s->setString("1000", "Panda_Girl.atlas");
        s->setBool(oddKey, true);
        s->setString("empty", "");
        s->flush();
        s->setInt("Game_Total_Coin", 7); // overwritten, flushed by the next flush only
        s->flush();
    }
    auto s = cw::KeyValueStore::open(path_);
    EXPECT_TRUE(s->getBool("First_Install"));
    EXPECT_EQ(s->getInt("Game_Total_Coin"), 7);
    EXPECT_EQ(s->getFloat("Scale_Ratio"), 1.0f / 3.0f);
    EXPECT_EQ(s->getString("1000"), "Panda_Girl.atlas");
    EXPECT_TRUE(s->getBool(oddKey));
    EXPECT_TRUE(s->has("empty"));
    ASSERT_EQ(s->all().size(), 6u);
    EXPECT_TRUE(std::holds_alternative<bool>(s->all().at("First_Install")));
    EXPECT_TRUE(std::holds_alternative<int>(s->all().at("Game_Total_Coin")));
    EXPECT_TRUE(std::holds_alternative<float>(s->all().at("Scale_Ratio")));
    EXPECT_TRUE(std::holds_alternative<std::string>(s->all().at("1000")));
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(StoreTest, ReadsAcrossTypesLeniently) {
    auto s = cw::KeyValueStore::inMemory();
    s->setInt("n", 2);
    s->setBool("b", true);
    s->setString("text", "abc");
    s->setString("num", "12");
    EXPECT_TRUE(s->getBool("n"));
    EXPECT_EQ(s->getInt("b"), 1);
    EXPECT_EQ(s->getFloat("n"), 2.0f);
    EXPECT_EQ(s->getInt("num"), 12);
    EXPECT_EQ(s->getInt("text", -1), -1);
    EXPECT_EQ(s->getString("n", "none"), "none");
}

TEST_F(StoreTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::string garbage = "this is not a database, just some text that happens to be here\n";
    {
        std::ofstream out(path_, std::ios::binary);
        for (int i = 0; i < 200; ++i)
            out << garbage;
    }
    cw::clearLog();
    auto s = cw::KeyValueStore::open(path_);
    EXPECT_FALSE(s->has("anything"));
    auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first + "\n", garbage); // moved, not overwritten
    bool logged = false;
    for (const auto& line : cw::allLog())
        logged |= line.find("moved to") != std::string::npos;
    EXPECT_TRUE(logged);
    // The new file works.
    s->setInt("Day_Count", 3);
    s->flush();
    s.reset();
    EXPECT_EQ(cw::KeyValueStore::open(path_)->getInt("Day_Count"), 3);
}

TEST_F(StoreTest, DamagedDatabasePagesAreMovedAside) {
    {
        auto s = cw::KeyValueStore::open(path_);
        for (int i = 0; i < 500; ++i)
            s->setString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
        s->flush();
    }
    {
        // Scribble over the middle of the file, leaving the header intact.
        std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 + 100);
        std::string junk(8192, '\xA5');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    auto s = cw::KeyValueStore::open(path_);
    EXPECT_EQ(asideFiles().size(), 1u);
    EXPECT_TRUE(s->all().empty());
}

// Files whose damage only shows when they are written to (they pass the check on open): damaged pages,
// and a header that makes the file read-only. The write is not lost: the file is moved aside and the
// values go to a fresh file.
TEST_F(StoreTest, FileDamagedOnlyForWritingIsMovedAsideAndTheWriteKept) {
    for (const char* fixture : {"damaged_on_write.sqlite", "read_only_header.sqlite"}) {
        SCOPED_TRACE(fixture);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(std::string(CW_TEST_DATA "/store/") + fixture, path_);
        {
            auto s = cw::KeyValueStore::open(path_);
            EXPECT_TRUE(asideFiles().empty()) << "the file passes the check on open";
            s->setInt("Day_Count", 4);
            s->setString("name", "panda");
            s->flush();
        }
        EXPECT_EQ(asideFiles().size(), 1u);
        auto s = cw::KeyValueStore::open(path_);
        EXPECT_EQ(s->getInt("Day_Count"), 4);
        EXPECT_EQ(s->getString("name"), "panda");
    }
}

// Trouble of the machine is not damage of the file: a journal path that is a directory gives a disk
// I/O error on open. The saved file stays where it is, unchanged, and serves again once the machine is
// mended.
TEST_F(StoreTest, IoErrorOnOpenLeavesAHealthySaveInPlace) {
    {
        auto s = cw::KeyValueStore::open(path_);
        s->setInt("Game_Total_Coin", 9);
        s->setInt("Day_Count", 3);
        s->flush();
    }
    fs::create_directory(path_ + "-journal");
    cw::clearLog();
    {
        auto s = cw::KeyValueStore::open(path_);
        s->setInt("Day_Count", 1); // kept in memory only: the file's values were never read
        s->flush();
        s->flush();
    }
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_EQ(logLinesWith("moved to"), 0);
    EXPECT_EQ(logLinesWith("left untouched"), 1);
    fs::remove(path_ + "-journal");
    auto s = cw::KeyValueStore::open(path_);
    EXPECT_EQ(s->getInt("Game_Total_Coin"), 9);
    EXPECT_EQ(s->getInt("Day_Count"), 3);
}

// A write that fails for a reason of the machine keeps its values in memory, logs once however many
// flushes fail, and is written by the first flush that succeeds.
TEST_F(StoreTest, FailedWriteIsKeptAndRetriedAtTheNextFlush) {
    auto s = cw::KeyValueStore::open(path_);
    s->setInt("Game_Total_Coin", 1);
    s->flush();
    fs::create_directory(path_ + "-journal"); // the journal cannot be created
    cw::clearLog();
    s->setInt("Game_Total_Coin", 2);
    s->setString("name", "panda");
    s->flush();
    s->setInt("Day_Count", 5);
    s->flush();
    EXPECT_EQ(logLinesWith("cannot write"), 1);
    EXPECT_EQ(s->getInt("Game_Total_Coin"), 2);
    fs::remove(path_ + "-journal");
    s->setInt("Day_Count", 6);
    s->flush();
    EXPECT_EQ(logLinesWith("written again"), 1);
    s.reset();
    EXPECT_TRUE(asideFiles().empty());
    auto again = cw::KeyValueStore::open(path_);
    EXPECT_EQ(again->getInt("Game_Total_Coin"), 2);
    EXPECT_EQ(again->getString("name"), "panda");
    EXPECT_EQ(again->getInt("Day_Count"), 6);
}

// A full disk before the first save (writes limited to 0 bytes): no file is moved aside (there is
// nothing damaged), and the values reach the file once there is room.
TEST_F(StoreTest, FullDiskWithNoSaveYetMovesNothingAndWritesLater) {
    const int code = inChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlimit full = limit;
        full.rlim_cur = 0;
        if (setrlimit(RLIMIT_FSIZE, &full) != 0) return 10;
        auto s = cw::KeyValueStore::open(path_);
        s->setBool("First_Install", true);
        s->setInt("Day_Count", 1);
        s->flush();
        if (!asideFiles().empty()) return 11;
        if (s->getInt("Day_Count") != 1) return 12;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 13;
        s->setInt("Game_Total_Coin", 0);
        s->flush();
        return 0;
    });
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(asideFiles().empty());
    auto s = cw::KeyValueStore::open(path_);
    EXPECT_TRUE(s->getBool("First_Install"));
    EXPECT_EQ(s->getInt("Day_Count"), 1);
    EXPECT_TRUE(s->has("Game_Total_Coin"));
}

// A transaction is one durable step: killed inside it, the file holds none of its values; after its
// end, all of them. Flushes inside a transaction (and nested transactions) wait for the outer end.
TEST_F(StoreTest, TransactionIsSavedWholeOrNotAtAll) {
    {
        auto s = cw::KeyValueStore::open(path_);
        s->setInt("Game_Total_Coin", 3);
        s->setInt("Day_Count", 4);
        s->flush();
    }
    for (bool endTransaction : {false, true}) {
        SCOPED_TRACE(endTransaction ? "killed after the end" : "killed inside");
        const int code = inChild([&] {
            auto s = cw::KeyValueStore::open(path_);
            {
                cw::KeyValueStore::Transaction booking(*s);
                s->setInt("Game_Total_Coin", 4);
                s->flush();
                {
                    cw::KeyValueStore::Transaction inner(*s);
                    s->setInt("IsLevel_Unlock_7", 1);
                    s->flush();
                }
                if (s->getInt("Game_Total_Coin") != 4) return 20; // reads see the new values
                s->setInt("Day_Count", 5);
                s->flush();
                if (!endTransaction) raise(SIGKILL);
            }
            raise(SIGKILL);
            return 0;
        });
        ASSERT_EQ(code, 100 + SIGKILL);
        auto s = cw::KeyValueStore::open(path_);
        EXPECT_EQ(s->getInt("Game_Total_Coin"), endTransaction ? 4 : 3);
        EXPECT_EQ(s->getInt("IsLevel_Unlock_7"), endTransaction ? 1 : 0);
        EXPECT_EQ(s->getInt("Day_Count"), endTransaction ? 5 : 4);
    }
}

// A child writes and flushes in a loop and reports each completed flush through a pipe; it is killed
// with SIGKILL at a random moment. Every value whose flush was reported must read back, and nothing
// may be corrupt.
TEST_F(StoreTest, FlushedValuesSurviveSigkillAtRandomPoints) {
    std::mt19937 rng(20240501);
    for (int round = 0; round < 100; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            auto s = cw::KeyValueStore::open(path_);
            int start = s->getInt("counter");
            for (int i = start + 1;; ++i) {
                s->setInt("counter", i);
                s->setString("value_" + std::to_string(i), "written in flush " + std::to_string(i));
                s->setFloat("half", float(i) / 2.0f);
                s->flush();
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
        }
        close(fds[1]);
        // Let it flush a random number of times, then kill it somewhere in the middle of its work.
        int wanted = 1 + int(rng() % 20), acked = 0, got = 0;
        while (got < wanted && read(fds[0], &acked, sizeof acked) == sizeof acked)
            ++got;
        usleep(rng() % 3000);
        kill(child, SIGKILL);
        int last = acked;
        while (read(fds[0], &acked, sizeof acked) == sizeof acked)
            last = acked;
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        auto s = cw::KeyValueStore::open(path_);
        ASSERT_TRUE(asideFiles().empty()) << "round " << round << ": store was found corrupt";
        const int counter = s->getInt("counter");
        ASSERT_GE(counter, last) << "round " << round;
        for (int i = 1; i <= counter; ++i)
            ASSERT_EQ(s->getString("value_" + std::to_string(i)), "written in flush " + std::to_string(i))
                << "round " << round << " value " << i;
        ASSERT_EQ(s->getFloat("half"), float(counter) / 2.0f);
    }
}

} // namespace
