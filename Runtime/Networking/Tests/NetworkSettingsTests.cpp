/*
 * Checks how the networking settings are read from and written to their stored bytes, and how the
 * debug level filters the log. The bytes are either put together word by word or produced by
 * Write, sometimes damaged, and then given to Read. What Read yields is a table ordered by GUID,
 * and that order also decides which GUID wins in the reverse table from prefab to asset. The debug
 * level is one value for the whole process, so the log test puts back the level it found.
 */
#include <gtest/gtest.h>
#include <random>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Networking/NetworkLog.h"
#include "Runtime/Networking/NetworkSettings.h"

namespace
{
// Least significant byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void PutWord(dynamic_array<uint8_t>& out, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// One table entry is seven words or 28 bytes: four for the GUID, one for the file id and two for
// the path id, low half first. The GUID is always (first, 0, 0, 9), so two entries with the same
// first word are duplicates.
void PutEntry(dynamic_array<uint8_t>& out, uint32_t first, int32_t fileID, int64_t pathID)
{
    PutWord(out, first);
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, 9);
    PutWord(out, static_cast<uint32_t>(fileID));
    PutWord(out, static_cast<uint32_t>(pathID));
    PutWord(out, static_cast<uint32_t>(pathID >> 32));
}
}  // namespace

TEST(NetworkSettingsTest, ADuplicateGuidKeepsTheFirstEntryAndTheTableIsOrderedByWords)
{
    dynamic_array<uint8_t> stored;
    PutWord(stored, 2);
    const float rate = 30.0f;
    uint32_t rateBits;
    // Copies the bits of the float unchanged, where a cast would turn 30.0 into the integer 30.
    memcpy(&rateBits, &rate, 4);
    PutWord(stored, rateBits);
    // The stored count includes the duplicate, so three entries are read but only two end up in
    // the table.
    PutWord(stored, 3);
    PutEntry(stored, 2, 0, 100);
    PutEntry(stored, 1, 0, 200);
    PutEntry(stored, 2, 0, 300);
    NetworkManagerSettings settings;
    ASSERT_TRUE(settings.Read(stored.data(), stored.size(), false));
    EXPECT_EQ(2, settings.debugLevel);
    EXPECT_EQ(30.0f, settings.sendrate);
    ASSERT_EQ(2u, settings.assetToPrefab.size());
    // GUID 1 was stored second but comes first, as the table follows the GUIDs and not the order
    // of the bytes.
    EXPECT_EQ(1u, settings.assetToPrefab.begin()->first.data[0]);
    EXPECT_EQ(100, settings.assetToPrefab.at(GUID(2, 0, 0, 9)).pathID);

    dynamic_array<uint8_t> written;
    settings.Write(written);
    NetworkManagerSettings again;
    ASSERT_TRUE(again.Read(written.data(), written.size(), false));
    EXPECT_EQ(settings.assetToPrefab, again.assetToPrefab);

    // Two GUIDs naming one prefab: the reverse table keeps the first in GUID order.
    const auto reverse = settings.BuildPrefabToAsset([](const PrefabReference&) { return 7; });
    // The resolver answers 7 for every reference, so both GUIDs compete for one key and the one
    // starting with 1 wins.
    ASSERT_EQ(1u, reverse.size());
    EXPECT_EQ(1u, reverse.at(7).data[0]);
}

TEST(NetworkSettingsTest, GuidsOrderAsFourUnsignedWordsFirstWordFirst)
{
    NetworkManagerSettings settings;
    settings.assetToPrefab[GUID(2, 0, 0, 0)] = {0, 2};
    // The other three words are as large as they can be, yet this one sorts below 2 because the
    // first word decides. The path ids are the expected ranks, given out of order on purpose.
    settings.assetToPrefab[GUID(1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu)] = {0, 1};
    settings.assetToPrefab[GUID(0x80000000u, 0, 0, 0)] = {0, 3};  // unsigned: above 2
    std::vector<int64_t> order;
    for (const auto& entry : settings.assetToPrefab)
        order.push_back(entry.second.pathID);
    EXPECT_EQ((std::vector<int64_t>{1, 2, 3}), order);
}

TEST(NetworkSettingsTest, CutLyingAndFlippedStoredSettingsAreRefusedOrReadWithoutHarm)
{
    NetworkManagerSettings settings;
    dynamic_array<uint8_t> stored;
    settings.assetToPrefab[GUID(1, 2, 3, 4)] = {0, 5};
    settings.Write(stored);
    // Every length short of the whole must be refused, and the debug level set beforehand must
    // survive the failed read.
    for (size_t cut = 0; cut < stored.size(); ++cut)
    {
        NetworkManagerSettings read;
        read.debugLevel = 9;
        EXPECT_FALSE(read.Read(stored.data(), cut, false)) << cut;
        EXPECT_EQ(9, read.debugLevel);
    }
    // The fixed seed makes each run flip the same bits.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round)
    {
        dynamic_array<uint8_t> flipped = stored;
        flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        NetworkManagerSettings read;
        if (read.Read(flipped.data(), flipped.size(), round % 2 == 0))
        {
            // A flipped bit may well give settings that still read, but the bytes hold only one
            // entry, so a damaged count must not produce more.
            EXPECT_LE(read.assetToPrefab.size(), 1u);
        }
    }
}

TEST(NetworkLogTest, ANegativeLevelSilencesTheThreeLogsButNotTheMessagesThatBypassThem)
{
    const int before = GetNetworkDebugLevel();
    LogCapture log;
    SetNetworkDebugLevel(-1);
    NetworkError("levelled error");
    NetworkInfo("levelled info");
    NetworkLog("levelled trace");
    NetworkAlwaysError("always");
    // Level 1 lets information through but still holds back the trace, so two of the six messages
    // are expected in all.
    SetNetworkDebugLevel(1);
    NetworkInfo("now info");
    NetworkLog("still no trace");
    SetNetworkDebugLevel(before);
    std::vector<std::string> messages;
    for (const CapturedLogEntry& entry : log.Take())
        messages.push_back(entry.message);
    EXPECT_EQ((std::vector<std::string>{"always", "now info"}), messages);
}
