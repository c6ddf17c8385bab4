// The kit's achievement store is outside input: every cut or flipped byte of a stored file either reads back as a
// well-formed store or is refused with a message and set aside, and the next write starts a good store again.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "Platform/GameKit/GameKitAchievementStore.h"

namespace
{
// Gives each test its own fresh folder under /tmp, so a store or a set-aside file of one test is
// not seen by the next.
class GameKitAchievementStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so the pattern must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/velmo-gamekit-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        library = pattern;
        path = game_kit::AchievementStorePath(library);
    }
    // Runs even when SetUp stopped at its assertion; library is then empty and rm is given an
    // empty name.
    void TearDown() override { std::system(("rm -rf '" + library + "'").c_str()); }
    // An ofstream makes no missing folder, so the tests write a store through the kit first and
    // overwrite it here. The temporary stream closes at the end of the statement, so the bytes are
    // in the file before the next read.
    void WriteRaw(const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    bool Exists(const std::string& file)
    {
        struct stat info;
        return stat(file.c_str(), &info) == 0;
    }
    // The quotes in the first identifier test the escaping, and 12.5 is exact in binary, so it may
    // be compared for equality. b starts as a copy of a and so carries the same date.
    static std::vector<game_kit::KitAchievement> Sample()
    {
        game_kit::KitAchievement a;
        a.identifier = "tile.\"rotated\"";
        a.percentComplete = 12.5;
        a.lastReportedDate = 1700000000;
        game_kit::KitAchievement b = a;
        b.identifier = "level.won";
        b.percentComplete = 100.0;
        b.hidden = true;
        return {a, b};
    }
    std::string library;
    std::string path;
};

TEST_F(GameKitAchievementStoreTest, WhatIsWrittenReadsBackAndAMissingStoreIsEmpty)
{
    std::vector<game_kit::KitAchievement> read;
    std::string error;
    // Nothing has been written yet: a missing store is a success, unlike the empty file refused in
    // the next test.
    ASSERT_TRUE(game_kit::ReadAchievementStore(path, read, error)) << error;
    EXPECT_TRUE(read.empty());
    ASSERT_TRUE(game_kit::WriteAchievementStore(path, Sample(), error)) << error;
    ASSERT_TRUE(game_kit::ReadAchievementStore(path, read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].identifier, "tile.\"rotated\"");
    EXPECT_EQ(read[0].percentComplete, 12.5);
    EXPECT_TRUE(read[1].hidden);
    EXPECT_TRUE(read[1].completed());
    EXPECT_EQ(read[1].lastReportedDate, 1700000000);
}

TEST_F(GameKitAchievementStoreTest, StoresThatBreakTheRulesAreRefusedAndSetAside)
{
    // In order: an empty file, a root that is no object, a list that is no array, a percent above
    // 100, one below 0, a missing date, and the same identifier twice.
    const char* const cases[] = {
        "",
        "[]",
        "{\"achievements\":{}}",
        "{\"achievements\":[{\"identifier\":\"a\",\"percent\":101,\"hidden\":false,\"date\":0}]}",
        "{\"achievements\":[{\"identifier\":\"a\",\"percent\":-1,\"hidden\":false,\"date\":0}]}",
        "{\"achievements\":[{\"identifier\":\"a\",\"percent\":5,\"hidden\":false}]}",
        // One case over two lines (in parentheses, so that it reads as one on purpose).
        ("{\"achievements\":[{\"identifier\":\"a\",\"percent\":5,\"hidden\":false,\"date\":0},"
         "{\"identifier\":\"a\",\"percent\":6,\"hidden\":false,\"date\":0}]}"),
    };
    for (const char* text : cases)
    {
        SCOPED_TRACE(text);
        // Without this, the file set aside by the case before would satisfy the last check.
        std::remove((path + ".damaged").c_str());
        std::string error;
        ASSERT_TRUE(game_kit::WriteAchievementStore(path, {}, error));
        WriteRaw(text);
        std::vector<game_kit::KitAchievement> read;
        EXPECT_FALSE(game_kit::ReadAchievementStore(path, read, error));
        EXPECT_NE(error.find("set aside"), std::string::npos) << error;
        EXPECT_TRUE(read.empty());
        EXPECT_FALSE(Exists(path));
        EXPECT_TRUE(Exists(path + ".damaged"));
    }
}

TEST_F(GameKitAchievementStoreTest, CutAndFlippedStoresNeverCrashAndAreReadWholeOrSetAside)
{
    const std::string good = game_kit::AchievementStoreText(Sample());
    std::vector<std::string> variants;
    // Lengths run from 0 to one byte short, so good.size() cuts are made and the whole text is not
    // among them.
    for (size_t length = 0; length < good.size(); ++length)
        variants.push_back(good.substr(0, length));
    // Each byte gives three variants. Bit 0 turns the digit 0 into 1, bit 5 changes a letter's
    // case and bit 7 leaves ASCII. Some, such as a changed digit, can still be a valid store, so
    // the loop below accepts both outcomes.
    for (size_t at = 0; at < good.size(); ++at)
        for (int bit : {0, 5, 7})
        {
            std::string flipped = good;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            variants.push_back(flipped);
        }
    size_t refused = 0;
    for (const std::string& bytes : variants)
    {
        std::remove((path + ".damaged").c_str());
        std::string error;
        ASSERT_TRUE(game_kit::WriteAchievementStore(path, {}, error));
        WriteRaw(bytes);
        std::vector<game_kit::KitAchievement> read;
        if (game_kit::ReadAchievementStore(path, read, error))
        {
            // A flip may have changed a value, so only the range is checked and not equality with
            // Sample.
            for (const game_kit::KitAchievement& a : read)
                EXPECT_TRUE(a.percentComplete >= 0.0 && a.percentComplete <= 100.0);
            EXPECT_TRUE(Exists(path));
        }
        else
        {
            ++refused;
            EXPECT_FALSE(error.empty());
            EXPECT_FALSE(Exists(path));
            EXPECT_TRUE(Exists(path + ".damaged"));
            // A new store can be written over the set-aside one.
            EXPECT_TRUE(game_kit::WriteAchievementStore(path, Sample(), error)) << error;
        }
    }
    EXPECT_GE(refused, good.size());   // at least every cut one
}
} // namespace
