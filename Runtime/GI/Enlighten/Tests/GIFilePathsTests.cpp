/*
 * Checks how a GI file gets its relative name and how that name is opened under a folder. A key
 * and an extension become a path, and OpenGIFile looks for it in the given folder, then, for an
 * archive folder, in a second place. Failure shows in the result and, unless the call is quiet, in
 * one log line, which the tests read through a LogCapture made before the call.
 */
#include <gtest/gtest.h>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemMemory.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/GI/Enlighten/GIFilePaths.h"
#include "Runtime/GI/Enlighten/Tests/GIFileFixture.h"

TEST(GIFilePaths, RelativeNameIsTwoDigitFolderThenTheWholeKey)
{
    EXPECT_STREQ(GIFileRelativePath(TestKey(0), "iws.neo").c_str(), "00/000102030405060708090a0b0c0d0e0f.iws.neo");
    EXPECT_STREQ(GIFileRelativePath(TestKey(0xf0), "pos").c_str(), "f0/f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff.pos");
}

TEST(GIFilePaths, SolverNames)
{
    // Solver -1 shares the name of solver 5, so the reader tests can pass -1 and write their files
    // with a .neo extension.
    const struct
    {
        int solver;
        const char* name;
    } cases[] = {{-1, "neo"}, {0, "ref"}, {1, "sse"}, {2, "nil"}, {4, "nil"}, {5, "neo"}, {6, "nil"}, {-2, "nil"}};
    for (const auto& c : cases)
        EXPECT_STREQ(SolverTypeName(c.solver), c.name) << c.solver;
}

TEST(GIFilePaths, MissingLocalFileIsNotRetriedAndLogsUnlessQuiet)
{
    GIFolder folder;
    LogCapture log;
    FileAccessor file;
    EXPECT_FALSE(OpenGIFile(file, folder.Folder(), "00/missing.vis", true));
    EXPECT_TRUE(log.Take().empty());
    EXPECT_FALSE(OpenGIFile(file, folder.Folder(), "00/missing.vis", false));
    const auto entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Failed opening GI file: '00/missing.vis'.\n");
}

TEST(GIFilePaths, ArchiveFolderIsRetriedInLightmapsTwoLevelsUp)
{
    MemoryFileSystem archive("archive:");
    ASSERT_TRUE(FileSystemRootInstance().Mount(&archive));
    {
        FileAccessor writer;
        ASSERT_TRUE(writer.OpenPath("archive:/b/Lightmaps/00/k.vis", kFileOpenWrite));
        uint64_t written = 0;
        writer.Write(4, "abcd", &written);
        writer.Close();
    }
    LogCapture log;
    FileAccessor file;
    // The folder loses its last two parts and gains Lightmaps: archive:/b/GI/level leads to
    // archive:/b/Lightmaps, where the file was written above.
    EXPECT_TRUE(OpenGIFile(file, "archive:/b/GI/level", "00/k.vis", false));
    char text[4] = {};
    uint64_t read = 0;
    EXPECT_TRUE(file.Read(4, text, &read));
    EXPECT_EQ(std::string(text, 4), "abcd");
    file.Close();
    // A file missing from both places still gives a single line, which names the relative path and
    // neither folder.
    EXPECT_FALSE(OpenGIFile(file, "archive:/b/GI/level", "00/other.vis", false));
    const auto entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Failed opening GI file: '00/other.vis'.\n");
    FileSystemRootInstance().Unmount(&archive);
}
