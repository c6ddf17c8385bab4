// The held-back notifications file: the binary writer's forms byte for byte, a round trip, the old files without
// their last badge, damaged bytes refused with the whole records before them kept, and the replace-on-save.
#include "Plugins/Notifications/PendingNotificationsFile.h"
#include "Platform/Host/HostAtomicFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace
{
// The first record fills every field; the second leaves most at their defaults, so empty strings
// and an empty user-info list are covered too.
std::vector<PendingNotificationRecord> TwoRecords()
{
    PendingNotificationRecord a;
    a.title = "Come back";
    // The last character takes three bytes in UTF-8, so this text is 19 characters but 21 bytes,
    // and a length counted in characters would break the round trip.
    a.text = "Your puzzle waits \xE2\x9C\xA8";
    a.fireDate = static_cast<int64_t>(0x48D9A2B3C4D5E6F7LL);
    a.repeatInterval = 16;
    a.soundName = "profile_bells.caf";
    a.userInfo = {{"id", "2"}, {"level", "14"}};
    a.badgeNumber = 1;
    PendingNotificationRecord b;
    b.title = "";
    b.text = std::string(300, 'x');  // a two-byte length
    b.badgeNumber = -1;
    return {a, b};
}

TEST(PendingNotificationsFile, WritesTheBinaryWritersForms)
{
    PendingNotificationRecord r;
    r.title = "T";
    r.text = std::string(200, 'a');
    // Eight different bytes, so a wrong order would show: they must come out as 08 down to 01.
    r.fireDate = 0x0102030405060708LL;
    r.repeatInterval = 64;
    r.soundName = "";
    r.userInfo = {{"id", "3"}};
    r.badgeNumber = -1;
    const std::string bytes = EncodePendingNotifications({r});
    // Pieces holding zero bytes need an explicit length, as a plain literal would end at the first
    // zero. The "3" stands in its own literal because a hex escape takes in every hex digit after
    // it. The 200-byte text has the length C8 01: 72 with the top bit set, then 1.
    const std::string expected = std::string("\x01\x00\x00\x00", 4) + "\x01T" + std::string("\xC8\x01", 2) + std::string(200, 'a') +
                                 std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8) + std::string("\x40\x00\x00\x00", 4) +
                                 std::string("\x00", 1) + std::string("\x01\x00\x00\x00", 4) + "\x02id\x01" "3" +
                                 std::string("\xFF\xFF\xFF\xFF", 4);
    EXPECT_EQ(bytes, expected);
}

TEST(PendingNotificationsFile, RoundTripsEveryField)
{
    const auto records = TwoRecords();
    std::vector<PendingNotificationRecord> read;
    std::string error;
    ASSERT_TRUE(DecodePendingNotifications(EncodePendingNotifications(records), read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    // Fields are compared one by one, so a field added to the record needs its own line here to be
    // covered.
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(read[i].title, records[i].title);
        EXPECT_EQ(read[i].text, records[i].text);
        EXPECT_EQ(read[i].fireDate, records[i].fireDate);
        EXPECT_EQ(read[i].repeatInterval, records[i].repeatInterval);
        EXPECT_EQ(read[i].soundName, records[i].soundName);
        EXPECT_EQ(read[i].userInfo, records[i].userInfo);
        EXPECT_EQ(read[i].badgeNumber, records[i].badgeNumber);
    }
}

TEST(PendingNotificationsFile, AFileWithoutTheLastBadgeReadsItAsMinusOne)
{
    auto records = TwoRecords();
    // A stored 7 shows that the -1 read back comes from the missing bytes and not from the file.
    records[1].badgeNumber = 7;
    std::string bytes = EncodePendingNotifications(records);
    bytes.resize(bytes.size() - 4);
    std::vector<PendingNotificationRecord> read;
    std::string error;
    ASSERT_TRUE(DecodePendingNotifications(bytes, read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].badgeNumber, 1);
    EXPECT_EQ(read[1].badgeNumber, -1);
}

TEST(PendingNotificationsFile, DamagedBytesAreRefusedKeepingTheWholeRecordsBefore)
{
    const std::string good = EncodePendingNotifications(TwoRecords());
    struct Case { const char* what; std::string bytes; size_t kept; };
    std::string negativeCount = good;
    // Byte 3 is the top byte of the little-endian count, so this sets its sign bit.
    negativeCount[3] = '\x80';
    std::string longString = good;
    // The title's length goes from 9 to 127, while only 55 bytes follow it once the file is cut to
    // 60.
    longString[4] = '\x7F';  // the first title's length runs past the end... of a shortened file
    longString.resize(60);
    std::string moreRecords = good;
    moreRecords[0] = '\x03';
    // The good file is 412 bytes: 4 for the count, 84 for the first record and 324 for the second.
    // Cutting 100 ends inside the second record's long text, so one record is kept. With a count
    // of 3 both records read whole, and the third fails at the end of the bytes.
    const Case cases[] = {
        {"empty", "", 0},
        {"short count", good.substr(0, 3), 0},
        {"negative count", negativeCount, 0},
        {"string past the end", longString, 0},
        {"cut inside the second record", good.substr(0, good.size() - 100), 1},
        {"a record more than written", moreRecords, 2},
    };
    for (const Case& c : cases)
    {
        std::vector<PendingNotificationRecord> read;
        std::string error;
        EXPECT_FALSE(DecodePendingNotifications(c.bytes, read, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(read.size(), c.kept) << c.what;
    }
}

// The fixed seed makes a failing round repeatable. A flipped bit may land in a text and leave the
// file readable, so both results are accepted, but a refusal must give a reason.
TEST(PendingNotificationsFile, FuzzedFilesNeverCrashAndKeepOnlyWholeRecords)
{
    const std::string good = EncodePendingNotifications(TwoRecords());
    std::mt19937 random(65);
    for (int round = 0; round < 4000; ++round)
    {
        std::string bytes = good;
        // Even rounds cut the file anywhere from empty to its full length; odd rounds keep it
        // whole and damage only bits.
        if (round % 2 == 0)
            bytes.resize(random() % (bytes.size() + 1));
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int f = 0; f < flips && !bytes.empty(); ++f)
            bytes[random() % bytes.size()] ^= static_cast<char>(1u << (random() % 8));
        std::vector<PendingNotificationRecord> read;
        std::string error;
        const bool ok = DecodePendingNotifications(bytes, read, error);
        EXPECT_TRUE(ok || !error.empty());
        // A record takes far more than one byte, so more records than bytes would mean some were
        // made up from a damaged count.
        EXPECT_LE(read.size(), bytes.size());
    }
}

// Each test gets a new folder of its own, removed with everything left in it.
class PendingFileOnDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the final name in place of the X's.
        char pattern[] = "/tmp/velmo-pending-XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/pending.bin";
    }
    void TearDown() override { std::system(("rm -rf " + folder).c_str()); }
    std::string folder, path;
};

TEST_F(PendingFileOnDisk, SaveReplacesWholeAndNoRecordsDeletes)
{
    std::string error;
    // Starts true so that the check below proves the loader clears it.
    bool exists = true;
    std::vector<PendingNotificationRecord> read;
    ASSERT_TRUE(LoadPendingNotificationsFile(path, read, exists, error)) << "a missing file is no error";
    EXPECT_FALSE(exists);

    ASSERT_TRUE(SavePendingNotificationsFile(path, TwoRecords(), error)) << error;
    struct stat info{};
    EXPECT_NE(stat((path + host_files::kTemporarySuffix).c_str(), &info), 0) << "the temporary file is renamed away";
    ASSERT_TRUE(LoadPendingNotificationsFile(path, read, exists, error)) << error;
    EXPECT_TRUE(exists);
    EXPECT_EQ(read.size(), 2u);

    ASSERT_TRUE(SavePendingNotificationsFile(path, {}, error)) << error;
    EXPECT_NE(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(SavePendingNotificationsFile(path, {}, error)) << "deleting a missing file is no error";
}

// Saving does not create missing parent folders, and the reason has to name the path that failed.
TEST_F(PendingFileOnDisk, ASaveIntoAMissingFolderFailsAndSaysWhere)
{
    std::string error;
    EXPECT_FALSE(SavePendingNotificationsFile(folder + "/no/such/pending.bin", TwoRecords(), error));
    EXPECT_NE(error.find("no/such"), std::string::npos) << error;
}
} // namespace
