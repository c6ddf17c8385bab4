// velmo-player as a process on the document scene (Content/Tests/Documents.scene), in a home of its own: the game's
// document library reads the document its probe stored in the persistent data folder on the run before, counts the
// run and stores it again, so consecutive runs count on; a damaged stored document is said and replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/TestsSceneRun.h"

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommandWithStatus;

class DocumentsSceneProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-documents-XXXXXX";
        m_Folder = mkdtemp(pattern);
        // The bundle linked into the folder, so the player's home is beside the link.
        ASSERT_EQ(symlink(VELMO_TEST_BUNDLE_PATH, (m_Folder + "/VelmoPlayerTests.app").c_str()), 0);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // The probe's lines of one run; the run must end cleanly.
    std::vector<std::string> Run()
    {
        const auto run = RunCommandWithStatus(std::string(VELMO_PLAYER_PATH) + " --bundle '" + m_Folder +
                                              "/VelmoPlayerTests.app' --scene Documents --frames 3");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(tests_scene_run::ErrorLines(run.output, {"exception"}).empty()) << run.output;
        return LinesWith(run.output, "Document probe");
    }
    std::string Stored() const { return m_Folder + "/velmo-home/Documents/DocumentProbe.bin"; }
    std::string StoredBytes() const
    {
        std::ifstream in(Stored(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string m_Folder;
};

std::string RunLine(int run)
{
    // The last key keeps the spaces inside its quotes, in the source and in the stored document.
    return "Document probe run " + std::to_string(run) + ": {\"name\":\"probe\",\"levels\":[\"1\",\"2\",\"3\"],\"runs\":\"" + std::to_string(run) +
           "\",\" note \":\"kept\"}, bytes read back alike";
}

// The first run parses the source and stores the tree in the byte form (an object's tag first); the next reads that
// file, so the count goes on.
TEST_F(DocumentsSceneProcess, EachRunCountsOnInTheDocumentTheRunBeforeStored)
{
    EXPECT_EQ(Run(), std::vector<std::string>{RunLine(1)});
    const std::string bytes = StoredBytes();
    ASSERT_FALSE(bytes.empty()) << "no stored document";
    EXPECT_EQ(bytes[0], '\x02') << "an object node's tag";
    EXPECT_EQ(Run(), std::vector<std::string>{RunLine(2)});
    EXPECT_EQ(Run(), std::vector<std::string>{RunLine(3)});
}

// A stored document cut short or overwritten is said with the reader's reason, the run starts from the source, and
// the file it stores instead reads whole on the next run.
TEST_F(DocumentsSceneProcess, ADamagedStoredDocumentIsSaidAndReplaced)
{
    Run();
    Run();
    const std::string whole = StoredBytes();
    ASSERT_GT(whole.size(), 8u);
    struct Damage
    {
        std::string bytes;
        const char* reason;
    };
    const Damage damages[] = {
        {whole.substr(0, whole.size() / 2), "Document probe: the stored document is unreadable ("},
        {"garbage", "Document probe: the stored document is unreadable (Unknown document node tag 103)"},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.reason);
        std::ofstream(Stored(), std::ios::binary | std::ios::trunc) << damage.bytes;
        const std::vector<std::string> lines = Run();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].rfind(damage.reason, 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("), starting from the source"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1], RunLine(1));
        EXPECT_EQ(Run(), std::vector<std::string>{RunLine(2)});
    }
}
} // namespace
