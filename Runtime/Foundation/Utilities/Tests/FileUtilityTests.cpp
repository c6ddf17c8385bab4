/*
 * Checks the free functions that work on whole paths: telling files from directories, creation,
 * deletion, reading and writing entire files, and listings. A test gets its own scratch directory,
 * makes its starting state there directly on disk, calls the function and looks at the disk or the
 * result. Relative paths depend on the current directory, which is process-wide state, so the
 * fixture resets it after a test.
 */
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/Foundation/Utilities/FileSystemLocalPosix.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

namespace
{
class FileUtility : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a directory.
    void SetUp() override { ASSERT_TRUE(dir.IsValid()); }
    void TearDown() override { ResetCurrentDirectory(); }
    core::string P(const std::string& name) const { return core::string((dir / name).c_str()); }
    ScratchDirectory dir;
};

// Claims one path and reports a size larger than the file: the file "shrank" after the size query.
class ShrinkingFileHandler : public LocalFileSystemPosix
{
public:
    explicit ShrinkingFileHandler(std::string path) : m_Path(std::move(path)) {}
    bool HandlesPath(const char* path) override { return m_Path == path; }
    // With 10 real bytes the reported size is 20, so a read of the reported length comes up short.
    uint64_t GetSize(FilePathEntry& entry) override { return LocalFileSystemPosix::GetSize(entry) + 10; }
    std::string m_Path;
};

TEST_F(FileUtility, TellsFilesFromDirectories)
{
    dir.WriteFile("file", "abc");
    EXPECT_FALSE(PathExists(""));
    EXPECT_TRUE(PathExists(P("file")));
    EXPECT_TRUE(FileExistsAt(P("file")));
    EXPECT_FALSE(DirectoryExistsAt(P("file")));
    EXPECT_TRUE(DirectoryExistsAt(P("")));
    EXPECT_FALSE(FileExistsAt(core::string(dir.Path().c_str())));
    EXPECT_EQ(FileSizeAt(P("file")), 3u);
    // Size 0 stands for a missing file as well as an empty one.
    EXPECT_EQ(FileSizeAt(P("absent")), 0u);

    // Relative paths resolve against the current directory.
    SetCurrentDirectory(core::string(dir.Path().c_str()));
    EXPECT_TRUE(FileExistsAt("file"));
    EXPECT_STREQ(ResolveAbsolutePath("file").c_str(), (dir / "file").c_str());
    EXPECT_FALSE(IsAbsolutePath("file"));
    EXPECT_TRUE(IsAbsolutePath(P("file")));
}

TEST_F(FileUtility, CreatesDirectoriesFromTheTopDown)
{
    EXPECT_TRUE(CreateDirectoryRecursive(P("a/b/c/d")));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c/d"));
    EXPECT_TRUE(CreateDirectoryRecursive(P("a/b/c/d")));  // already there
    EXPECT_TRUE(CreateDirectory(P("a/b"), false));

    dir.WriteFile("blocker", "x");
    EXPECT_FALSE(CreateDirectoryRecursive(P("blocker")));
    testing::internal::CaptureStdout();
    // Fails at under, whose parent is a file; capturing keeps the message out of the test output.
    EXPECT_FALSE(CreateDirectoryRecursive(P("blocker/under/deeper")));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(std::filesystem::exists(dir / "blocker/under"));

    // An existing file is not a directory, and nothing is created in its place.
    EXPECT_FALSE(CreateDirectory(P("blocker"), true));
    EXPECT_FALSE(CreateDirectory(P("blocker"), false));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "blocker"));

    EXPECT_TRUE(CreateDirectory(P("single"), false));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "single"));

    // A single relative component is made under the current directory, not just reported made.
    SetCurrentDirectory(core::string(dir.Path().c_str()));
    EXPECT_TRUE(CreateDirectoryRecursive("relative"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "relative"));
}

TEST_F(FileUtility, ReportsAFailedSingleDirectory)
{
    SetCurrentDirectory("/cwd");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CreateSingleDirectory(P("missing/parent")));
    const std::string printed = testing::internal::GetCapturedStdout();
    // The slash binds tighter than the plus, so the full path is built first. The current
    // directory is part of the message, and the two spaces after the colon are expected output.
    EXPECT_EQ(printed, "CreateDirectory '" + dir / "missing/parent" + "' failed:  (current dir: /cwd)\n");
}

TEST_F(FileUtility, CreatesAndDeletesFiles)
{
    EXPECT_TRUE(CreateFileAt(P("new")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "new"));
    EXPECT_TRUE(CreateFileAt(P("new")));
    std::filesystem::create_directory(dir / "d");
    // An existing file is fine for CreateFileAt, but a directory in its place is not.
    EXPECT_FALSE(CreateFileAt(P("d")));

    dir.WriteFile("d/inside", "x");
    EXPECT_FALSE(DeleteFileAt(P("absent"), false));
    EXPECT_FALSE(DeleteFileAt(P("d"), false));
    EXPECT_TRUE(DeleteFileAt(P("d"), true));
    EXPECT_FALSE(std::filesystem::exists(dir / "d"));
    EXPECT_TRUE(DeleteFileAt(P("new"), false));

    std::filesystem::create_directories(dir / "tree/x");
    EXPECT_TRUE(DeletePathRecursively(P("tree")));
    EXPECT_FALSE(std::filesystem::exists(dir / "tree"));
}

TEST_F(FileUtility, ReadsAndWritesWholeFiles)
{
    const char data[] = "some\0binary";
    ASSERT_TRUE(WriteBufferToFile(data, sizeof(data), P("blob")));
    core::string text;
    ASSERT_TRUE(ReadFileToString(text, P("blob")));
    ASSERT_EQ(text.size(), sizeof(data));
    EXPECT_EQ(memcmp(text.c_str(), data, sizeof(data)), 0);

    char range[6] = {};
    // The data is 12 bytes with its closing zero, and "binary" fills offsets 5 to 10. The range
    // from 8 with 10 bytes would end at 18, past 12, so it is refused.
    EXPECT_TRUE(ReadFileRange(P("blob"), range, 5, 6));
    EXPECT_EQ(memcmp(range, "binary", 6), 0);
    EXPECT_FALSE(ReadFileRange(P("blob"), range, 8, 10));  // runs past the end
    EXPECT_FALSE(ReadFileRange(P("absent"), range, 0, 1));

    // Long enough to need heap memory, so the test can tell that a failed read gives the memory
    // back and does not just set the length to zero.
    core::string failed("previous content that is long enough for the heap");
    EXPECT_FALSE(ReadFileToString(failed, P("absent")));
    EXPECT_TRUE(failed.empty());
    EXPECT_FALSE(failed.is_on_heap());

    EXPECT_FALSE(WriteBufferToFile(data, sizeof(data), P("no/such/dir/file")));
    // The device that is always full takes the bytes into the buffer but fails when they are flushed.
    EXPECT_FALSE(WriteBufferToFile(data, sizeof(data), "/dev/full"));
}

TEST_F(FileUtility, ReadOfAShrunkFileFailsEmpty)
{
    const std::string path = dir.WriteFile("shrinks", "0123456789");
    ShrinkingFileHandler handler(path);
    // Mounted handlers are asked before the local one, so the size query for this path gets the
    // larger number. The failed read must also clear the stale text. The handler lives on the
    // stack and has to be unmounted before the test ends.
    ASSERT_TRUE(FileSystemRootInstance().Mount(&handler));
    core::string text("stale");
    EXPECT_FALSE(ReadFileToString(text, core::string(path.c_str())));
    EXPECT_TRUE(text.empty());
    FileSystemRootInstance().Unmount(&handler);
}

TEST_F(FileUtility, ListsDirectoriesInThreeForms)
{
    std::filesystem::create_directory(dir / "list");
    dir.WriteFile("list/a", "1");
    dir.WriteFile("list/.b", "1");
    std::filesystem::create_directory(dir / "list/sub");
    dir.WriteFile("list/sub/deep", "1");

    PathSet full;
    EXPECT_TRUE(EnumerateDirectory(P("list"), full, kEnumerateFullPaths));
    // Not recursive: sub is listed, sub/deep is not.
    EXPECT_EQ(full, (PathSet{P("list/.b"), P("list/a"), P("list/sub")}));

    PathSet filtered;
    EnumerateDirectory(P("list"), kEnumerateSkipHiddenFiles, filtered, kEnumerateFullPaths);
    EXPECT_EQ(filtered, (PathSet{P("list/a"), P("list/sub")}));

    PathSet byPrefix;
    EnumerateDirectory(P("list"), byPrefix, kEnumerateRelativeToPrefix, P("list"));
    EXPECT_EQ(byPrefix, (PathSet{".b", "a", "sub"}));

    SetCurrentDirectory(core::string(dir.Path().c_str()));
    PathSet relative;
    EnumerateDirectory("list", relative, kEnumerateRelativeToCurrentDirectory);
    // The current directory is cut off but list/ stays, unlike the prefix form above, which leaves
    // bare names.
    EXPECT_EQ(relative, (PathSet{"list/.b", "list/a", "list/sub"}));

    // With no current directory the paths stay absolute.
    ResetCurrentDirectory();
    PathSet unset;
    EnumerateDirectory(P("list"), unset, kEnumerateRelativeToCurrentDirectory);
    EXPECT_EQ(unset, full);

    PathSet none;
    // A missing directory counts as an empty listing here, whereas Enumerate on the root returns
    // false for one.
    EXPECT_TRUE(EnumerateDirectory(P("absent"), none, kEnumerateFullPaths));
    EXPECT_TRUE(none.empty());
}

TEST_F(FileUtility, ReportsLockedPathsAndFlags)
{
    const std::string file = dir.WriteFile("flags", "x");
    EXPECT_FALSE(IsPathLocked(core::string(file.c_str())));
    EXPECT_TRUE(IsPathLocked(P("absent")) == false);
    // The first number selects bits and the second gives their values, so the next call clears
    // what this one sets. Only the return values are checked.
    EXPECT_TRUE(SetFileFlags(core::string(file.c_str()), 10, 10));
    EXPECT_TRUE(SetFileFlags(core::string(file.c_str()), 10, 0));
}
} // namespace
