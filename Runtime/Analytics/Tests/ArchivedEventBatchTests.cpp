/*
 * Writes batches of events to scratch folders, compares the files byte for byte and reads them
 * back through Load. The fixture's batch and the extra ones made inside tests share one archive
 * directory, so their folder names can be compared or made to collide. Events enter through
 * AddEvent, Save creates the folder with its e, s and g files, and SaveEvents rewrites e after
 * events are removed. Other tests lay down folders by hand to feed odd or damaged lines to Load.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include "Runtime/Analytics/ArchivedEventBatch.h"
#include "Runtime/Analytics/Tests/Support/CloudTestDoubles.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"

using namespace VelmoEngine::CloudWebService;

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ArchivedEventBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with an
        // unusable directory.
        ASSERT_TRUE(m_Dir.IsValid());
        m_Batch.archiveDir = m_Dir.Path().c_str();
    }
    // Drops its own reference once the batch has the event, so the returned pointer is good only
    // while the batch still holds it.
    QueuedCloudEvent* Event(const char* text, uint32_t level)
    {
        QueuedCloudEvent* event = QueuedCloudEvent::Create(text, strlen(text), level);
        m_Batch.AddEvent(event);
        event->Release();
        return event;
    }
    std::string FolderFile(const char* file) const { return m_Dir / (std::string(m_Batch.folderName.c_str()) + "/" + file); }

    // Declared before the batch, so it is destroyed after it.
    ScratchDirectory m_Dir;
    cloud_tests::FakeClock m_Clock;
    ArchivedEventBatch m_Batch;
};
} // namespace

TEST_F(ArchivedEventBatchTest, FolderNamesCarryTheIdAndTheHeadersHash)
{
    m_Batch.sessionHeader = "{\"s\":1}";
    m_Batch.headerDirty = true;
    Event("{\"a\":1}", 0);
    ArchivedEventBatch second;
    second.archiveDir = m_Batch.archiveDir;
    QueuedCloudEvent* event = QueuedCloudEvent::Create("{}", 2, 0);
    second.AddEvent(event);
    event->Release();
    ASSERT_TRUE(m_Batch.Save());
    ASSERT_TRUE(second.Save());

    // An id is the wall time in seconds times 100000 plus a tail below 100000: 170000000012345
    // splits into 1700000000 and 12345. Two batches of the same second share the quotient and must
    // differ in the tail.
    const uint32_t seconds = static_cast<uint32_t>(cloud_tests::FakeClock::wallMs / 1000);
    EXPECT_EQ(m_Batch.batchId / 100000, seconds);
    EXPECT_EQ(second.batchId / 100000, seconds);
    EXPECT_NE(m_Batch.batchId % 100000, second.batchId % 100000);
    // The name is the decimal id, a dot and eight hex digits padded with zeros. The hash covers
    // the seven header bytes without the terminator.
    char expected[64];
    snprintf(expected, sizeof(expected), "%llu.%08x", static_cast<unsigned long long>(m_Batch.batchId),
             ComputeXxHash32("{\"s\":1}", 7, 0x8f37154b));
    EXPECT_STREQ(m_Batch.folderName.c_str(), expected);
    EXPECT_EQ(ReadAll(FolderFile("s")), "{\"s\":1}");
    // No group text was set, and then Save writes no g file at all rather than an empty one.
    EXPECT_FALSE(std::filesystem::exists(FolderFile("g")));
}

TEST_F(ArchivedEventBatchTest, ABatchNeverTakesTheFolderOfOneStillArchived)
{
    // Another run in the same second, continuing the session: the same header and the same id.
    m_Batch.sessionHeader = "{\"s\":1}";
    m_Batch.headerDirty = true;
    Event("{\"install\":1}", 0);
    ASSERT_TRUE(m_Batch.Save());
    ArchivedEventBatch next;
    next.archiveDir = m_Batch.archiveDir;
    next.sessionHeader = m_Batch.sessionHeader;
    next.headerDirty = true;
    QueuedCloudEvent* event = QueuedCloudEvent::Create("{\"later\":1}", 11, 0);
    next.AddEvent(event);
    event->Release();
    // With equal id and equal header the usual name would be the one already on disk, so Save can
    // succeed only by choosing another and leaving the first e file as it was.
    next.batchId = m_Batch.batchId;
    ASSERT_TRUE(next.Save());
    EXPECT_NE(next.folderName, m_Batch.folderName);
    EXPECT_EQ(ReadAll(FolderFile("e")), "{\"install\":1}\n");
    EXPECT_EQ(ReadAll(m_Dir / (std::string(next.folderName.c_str()) + "/e")), "{\"later\":1}\n");
}

TEST_F(ArchivedEventBatchTest, LinesCarryNonZeroLevelsAndReadBack)
{
    m_Batch.groupText = "2";
    m_Batch.headerDirty = true;
    Event("{\"urgent\":1}", 2);
    Event("{\"plain\":1}", 0);
    ASSERT_TRUE(m_Batch.Save());
    // A level other than zero goes in front of the text in parentheses. Level 0 is left out, so
    // the second line is the bare envelope.
    EXPECT_EQ(ReadAll(FolderFile("e")), "(2){\"urgent\":1}\n{\"plain\":1}\n");
    EXPECT_EQ(ReadAll(FolderFile("g")), "2");

    ArchivedEventBatch loaded;
    loaded.archiveDir = m_Batch.archiveDir;
    // The first line takes 16 bytes with its line feed, so at least three fillings of this buffer
    // are needed to put it together.
    char buffer[7];  // lines span pieces
    ASSERT_TRUE(loaded.Load(m_Batch.folderName, buffer, sizeof(buffer)));
    ASSERT_EQ(loaded.EventCount(), 2u);
    EXPECT_EQ(loaded.events[0]->level, 2u);
    EXPECT_STREQ(loaded.events[0]->envelope.c_str(), "{\"urgent\":1}");
    EXPECT_EQ(loaded.events[1]->level, 0u);
    EXPECT_STREQ(loaded.groupText.c_str(), "2");
    EXPECT_EQ(loaded.batchId, m_Batch.batchId);
    EXPECT_FALSE(loaded.dirty);
}

TEST_F(ArchivedEventBatchTest, LineForms)
{
    std::filesystem::create_directory(m_Dir / "1700000000.00000000");
    // Seven pieces give five events. "(1)" is level 1 with empty text, and "(7)a)b" ends its level
    // at the first closing parenthesis. A prefix that is no number, does not fit 32 bits or is
    // never closed stays in the text at level 0. The empty line and the tail without a line feed
    // are dropped.
    m_Dir.WriteFile("1700000000.00000000/e", "(1)\n(x)text\n\n(7)a)b\n(99999999999)big\n(12\ntail without line feed");
    ArchivedEventBatch loaded;
    loaded.archiveDir = m_Batch.archiveDir;
    char buffer[2048];
    ASSERT_TRUE(loaded.Load("1700000000.00000000", buffer, sizeof(buffer)));
    struct Expected
    {
        uint32_t level;
        const char* text;
    } expected[] = {{1, ""}, {0, "(x)text"}, {7, "a)b"}, {0, "(99999999999)big"}, {0, "(12"}};
    // Has to be fatal, because the loop indexes the loaded events by the expected count.
    ASSERT_EQ(loaded.EventCount(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(loaded.events[i]->level, expected[i].level) << i;
        EXPECT_STREQ(loaded.events[i]->envelope.c_str(), expected[i].text) << i;
    }
}

TEST_F(ArchivedEventBatchTest, ARewriteKeepsNoRemovedLines)
{
    Event("{\"a\":1}", 0);
    Event("{\"b\":2}", 0);
    Event("{\"c\":3}", 0);
    ASSERT_TRUE(m_Batch.Save());
    // The file shrinks from 24 bytes to 8, so bytes left over from the longer version would show
    // up in the comparison.
    m_Batch.RemoveFirst(2);
    ASSERT_TRUE(m_Batch.SaveEvents());
    EXPECT_EQ(ReadAll(FolderFile("e")), "{\"c\":3}\n");
}

TEST_F(ArchivedEventBatchTest, FolderNamesParseBounded)
{
    // The created time is the id divided by 100000. The largest 64-bit id still parses, but its
    // 184467440737095 seconds do not fit 32 bits, so the time is 0 while the id is kept. The part
    // after the dot need not be hex.
    struct Case
    {
        const char* name;
        uint64_t id;
        uint32_t created;
    } cases[] = {
        {"170000000012345.0badf00d", 170000000012345ull, 1700000000u},
        {"notanumber", 0, 0},
        {"", 0, 0},
        {"99999999999999999999999.1", 0, 0},       // overflows 64 bits
        {"18446744073709551615.x", 18446744073709551615ull, 0},  // seconds past 32 bits never expire
    };
    for (const Case& c : cases)
    {
        const BatchFolderName parsed = ParseBatchFolderName(c.name);
        EXPECT_EQ(parsed.batchId, c.id) << c.name;
        EXPECT_EQ(parsed.createdTime, c.created) << c.name;
    }
}

TEST_F(ArchivedEventBatchTest, DeleteFolderRemovesTheBatchAndReportsMissingAsGone)
{
    Event("{}", 0);
    ASSERT_TRUE(m_Batch.Save());
    const core::string name = m_Batch.folderName;
    m_Batch.WriteDoneMarker(name);
    EXPECT_TRUE(m_Batch.HasDoneMarker(name));
    EXPECT_TRUE(m_Batch.DeleteFolder(name));
    EXPECT_FALSE(std::filesystem::exists(m_Dir / name.c_str()));
    // Deleting a folder that is already gone counts as success, so a repeated delete needs no
    // special handling by the caller.
    EXPECT_TRUE(m_Batch.DeleteFolder(name));
}

TEST_F(ArchivedEventBatchTest, ALoadWithoutEventsStillSucceedsOnItsHeader)
{
    std::filesystem::create_directory(m_Dir / "5.00000000");
    m_Dir.WriteFile("5.00000000/s", "{\"h\":1}");
    ArchivedEventBatch loaded;
    loaded.archiveDir = m_Batch.archiveDir;
    char buffer[64];
    EXPECT_TRUE(loaded.Load("5.00000000", buffer, sizeof(buffer)));
    EXPECT_EQ(loaded.EventCount(), 0u);
    std::filesystem::create_directory(m_Dir / "6.00000000");
    // With neither s nor e in the folder there is nothing to load, and Load returns false. Either
    // file alone is enough for true.
    EXPECT_FALSE(loaded.Load("6.00000000", buffer, sizeof(buffer)));
}

// Cut and bit-flipped archive files load without harm: every line becomes an event or is skipped.
TEST_F(ArchivedEventBatchTest, CutAndFlippedFilesLoadWithoutHarm)
{
    const std::string original = "(2){\"type\":\"a\",\"ts\":1}\n{\"type\":\"b\"}\n(1){\"x\":\"\xC3\xA9\"}\n";
    // The standard fixes the output of mt19937, so a given seed damages the files in the same way
    // on each run.
    std::mt19937 random(7);
    char buffer[16];
    for (int round = 0; round < 300; ++round)
    {
        // The cut length runs from 0 to the full size, so the empty file and the uncut one both
        // occur.
        std::string text = original.substr(0, random() % (original.size() + 1));
        // Up to three bits are flipped. The check for empty text also keeps the modulo below from
        // dividing by zero.
        for (int flips = random() % 4; flips > 0 && !text.empty(); --flips)
            text[random() % text.size()] ^= static_cast<char>(1u << (random() % 8));
        const std::string name = std::to_string(round) + ".00000000";
        std::filesystem::create_directory(m_Dir / name);
        m_Dir.WriteFile(name + "/e", text);
        if (round % 2 == 0)
            m_Dir.WriteFile(name + "/s", text);
        ArchivedEventBatch loaded;
        loaded.archiveDir = m_Batch.archiveDir;
        // The result is ignored, since it depends on what the damage left over. In odd rounds
        // there is no header file either.
        loaded.Load(name.c_str(), buffer, sizeof(buffer));
        // An envelope is part of one line, so one longer than the whole original would hold bytes
        // that never came from the file.
        for (const QueuedCloudEvent* event : loaded.events)
            EXPECT_LE(event->envelope.size(), original.size());
        EXPECT_TRUE(loaded.DeleteFolder(name.c_str()));
    }
}
