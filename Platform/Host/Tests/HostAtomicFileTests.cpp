// The one whole-file writer: a write replaces the file whole, a failed one leaves the old bytes, no temporary file
// and exactly one log line naming what was written.
#include <gtest/gtest.h>

#include "Platform/Host/HostAtomicFile.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Outside the fixture because the callback is a plain function and has no object to write to;
// SetUp empties it for each test.
std::vector<std::string> s_AtomicFileLog;

// Keeps the message alone, since the tests compare texts and counts, not the log type.
void RecordAtomicFileLog(const LogEntry& entry, LogType, bool) { s_AtomicFileLog.push_back(entry.message); }

// Gives each test a new folder of its own and records the log lines written while the test runs.
// The callback is registered with the shared engine callbacks, so TearDown must take it out again.
class HostAtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, not a pointer to a literal, because mkdtemp puts the chosen name in
        // place of the X's and returns this same buffer. The string member keeps a copy after the
        // array is gone.
        char pattern[] = "/tmp/velmo-atomic-XXXXXX";
        folder = mkdtemp(pattern);
        s_AtomicFileLog.clear();
        GetEngineCallbacks().logEntry.Register(&RecordAtomicFileLog);
    }
    void TearDown() override
    {
        GetEngineCallbacks().logEntry.Unregister(&RecordAtomicFileLog);
        std::filesystem::remove_all(folder);
    }
    // Gives an empty string for a missing file as well, so a test that cares about the difference
    // checks existence separately.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string folder;
};

TEST_F(HostAtomicFileTest, AWriteReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    const std::string path = folder + "/file.bin";
    std::string error;
    // The explicit length of 7 keeps the NUL and what follows; built from the literal alone, the
    // string would end after "one".
    ASSERT_TRUE(host_files::WriteFileAtomically(path, std::string("one\0two", 7), "Test", error)) << error;
    EXPECT_EQ(Read(path), std::string("one\0two", 7));
    ASSERT_TRUE(host_files::WriteFileAtomically(path, "three", "Test", error)) << error;
    EXPECT_EQ(Read(path), "three") << "a shorter text leaves nothing of the longer one";
    ASSERT_TRUE(host_files::WriteFileAtomically(path, "", "Test", error)) << error;
    EXPECT_EQ(Read(path), "");
    EXPECT_FALSE(std::filesystem::exists(path + host_files::kTemporarySuffix));
    EXPECT_TRUE(s_AtomicFileLog.empty());
}

// Each way a write can fail: the target keeps its bytes, the temporary file is gone, the caller's label and the path
// are in the one log line and the reason is returned.
TEST_F(HostAtomicFileTest, AFailedWriteKeepsTheOldBytesAndIsLoggedOnceWithItsLabel)
{
    // One way to fail: a name for the trace, the target path, and a piece of text the returned
    // error must contain.
    struct Case
    {
        const char* what;
        std::string path;
        std::string mustName;
    };
    std::filesystem::create_directories(folder + "/occupied");
    // The unnamed stream closes at the end of the statement, so the byte is in the file before the
    // writer runs.
    std::ofstream(folder + "/occupied/inside") << "x";
    std::ofstream(folder + "/plain") << "a file where a folder is needed";
    std::filesystem::create_directories(folder + "/busy.saving/inside");  // the temporary name is a folder
    std::ofstream(folder + "/busy") << "old";
    const Case cases[] = {
        {"missing folder", folder + "/missing/file.bin", "missing"},
        {"a file for a folder", folder + "/plain/file.bin", "plain"},
        {"the temporary name taken", folder + "/busy", "busy.saving"},
        {"a folder at the target", folder + "/occupied", "cannot rename over"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_AtomicFileLog.clear();
        const bool existed = std::filesystem::exists(c.path);
        // Only a regular file has bytes to compare later; for a missing target or a folder this
        // stays empty and is not used.
        const std::string before = existed && std::filesystem::is_regular_file(c.path) ? Read(c.path) : std::string();
        std::string error;
        EXPECT_FALSE(host_files::WriteFileAtomically(c.path, "new bytes", "Saves: the record", error));
        EXPECT_NE(error.find(c.mustName), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix.
        EXPECT_EQ(error.rfind("cannot write " + c.path, 0), 0u) << error;
        ASSERT_EQ(s_AtomicFileLog.size(), 1u);
        // The log line is the caller's label, a colon and exactly the text returned in error.
        EXPECT_EQ(s_AtomicFileLog[0], "Saves: the record: " + error);
        EXPECT_EQ(std::filesystem::exists(c.path), existed);
        // Of the four cases only "busy" has a regular file at its target, and it must still read
        // "old".
        if (std::filesystem::is_regular_file(c.path))
        {
            EXPECT_EQ(Read(c.path), before);
        }
    }
    // This case fails at the rename, when the temporary file has already been made, so it shows
    // that the writer cleans up after itself.
    EXPECT_FALSE(std::filesystem::exists(folder + "/occupied" + host_files::kTemporarySuffix));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/busy.saving/inside")) << "a folder in the way is not removed";
}

TEST_F(HostAtomicFileTest, ReadingTellsAMissingFileFromAnUnreadableOne)
{
    // Starts with values that would be wrong answers, so the checks show that the call resets both
    // bytes and exists.
    std::string bytes = "left over", error;
    bool exists = true;
    EXPECT_TRUE(host_files::ReadWholeFile(folder + "/none", bytes, exists, error));
    EXPECT_FALSE(exists);
    EXPECT_EQ(bytes, "");
    // A missing file counts as a successful read with exists false; a path that is there but
    // cannot be read is the failure, and its error names the path.
    EXPECT_FALSE(host_files::ReadWholeFile(folder, bytes, exists, error)) << "a folder is not read as a file";
    EXPECT_NE(error.find(folder), std::string::npos) << error;
    std::string big(100000, 'z');
    // A reader that treated the bytes as a C string would stop here, with 70000 of the 100000.
    big[70000] = '\0';
    ASSERT_TRUE(host_files::WriteFileAtomically(folder + "/big", big, "Test", error)) << error;
    EXPECT_TRUE(host_files::ReadWholeFile(folder + "/big", bytes, exists, error)) << error;
    EXPECT_TRUE(exists);
    EXPECT_EQ(bytes, big) << "longer than one read, with a NUL inside";
}

TEST_F(HostAtomicFileTest, FoldersAreMadeWithTheirParentsAndAFileInTheWayFails)
{
    EXPECT_TRUE(host_files::MakeFolders(folder + "/a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/a/b/c"));
    EXPECT_TRUE(host_files::MakeFolders(folder + "/a/b/c")) << "an existing folder is fine";
    std::ofstream(folder + "/a/file") << "x";
    // A file in the way fails both as the last part of the path and, on the next line, as a
    // parent.
    EXPECT_FALSE(host_files::MakeFolders(folder + "/a/file"));
    EXPECT_FALSE(host_files::MakeFolders(folder + "/a/file/d"));
    EXPECT_FALSE(host_files::MakeFolders(""));
    // The result is usable as a folder even when the path names none: a bare name gives the
    // current folder, and a name at the root gives "/" instead of an empty string.
    EXPECT_EQ(host_files::FolderOfPath("name"), ".");
    EXPECT_EQ(host_files::FolderOfPath("/name"), "/");
    EXPECT_EQ(host_files::FolderOfPath("/a/b/name"), "/a/b");
    EXPECT_TRUE(host_files::IsTemporaryName("x.json.saving"));
    // The dot belongs to the suffix, so a file plainly called "saving" is not taken for a
    // temporary one.
    EXPECT_FALSE(host_files::IsTemporaryName("saving"));
}
} // namespace
