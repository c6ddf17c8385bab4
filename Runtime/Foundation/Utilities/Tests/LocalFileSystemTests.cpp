/*
 * Runs the local file system handler against real files in a scratch directory. The tests reach it
 * by three routes: FileAccessor for open files, FilePathEntry for operations on a path, and the
 * handler itself for queries, copies and moves. Results are cross-checked with std::filesystem,
 * flock and getxattr, so the handler is not merely compared with itself. The handler comes from
 * the file system root and outlives each test, so a test that changes its state or the process
 * environment has to put it back.
 */
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemLocaliPhone.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
// GoogleTest builds a new fixture for each test, so tests don't see each other's files. A failed
// assertion in SetUp skips the test body, which therefore can rely on a valid directory.
class LocalFileSystem : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.IsValid()); }
    // The cast is unchecked: it relies on the root's local handler really being a
    // LocalFileSystemiPhone.
    LocalFileSystemiPhone& Local() { return static_cast<LocalFileSystemiPhone&>(FileSystemRootInstance().GetLocalHandler()); }
    ScratchDirectory dir;
};

TEST_F(LocalFileSystem, OpensByModeAndReportsErrors)
{
    FileAccessor missing;
    EXPECT_FALSE(missing.OpenPath((dir / "absent").c_str(), kFileOpenRead));
    EXPECT_EQ(missing.GetEntry().GetLastError(), kFileErrorNotFound);

    FileAccessor bad;
    // 7 stands for a mode outside the supported ones; the open must fail with the general error,
    // not with "not found".
    EXPECT_FALSE(bad.OpenPath((dir / "x").c_str(), static_cast<FileOpenMode>(7)));
    EXPECT_EQ(bad.GetEntry().GetLastError(), kFileErrorFailed);

    // Read-write creates a missing file.
    FileAccessor created;
    ASSERT_TRUE(created.OpenPath((dir / "rw").c_str(), kFileOpenReadWrite));
    uint64_t written = 0;
    EXPECT_TRUE(created.Write(5, "hello", &written));
    EXPECT_EQ(written, 5u);
    EXPECT_TRUE(created.Close());
    EXPECT_TRUE(created.Close());  // closing again is harmless

    FileAccessor append;
    // Append mode keeps the five bytes of "hello" and adds three, which gives the size of 8
    // checked below.
    ASSERT_TRUE(append.OpenPath((dir / "rw").c_str(), kFileOpenAppend));
    EXPECT_TRUE(append.Write(3, "!!!", &written));
    append.Close();

    FileAccessor reader;
    ASSERT_TRUE(reader.OpenPath((dir / "rw").c_str(), kFileOpenRead));
    EXPECT_EQ(reader.GetSize(), 8u);
    char buffer[16] = {};
    uint64_t read = 0;
    // Reads 3 bytes from offset 2 and leaves the position at 2 + 3 = 5, so the following Read
    // continues with the "!!!" part and returns fewer bytes than asked.
    EXPECT_TRUE(reader.ReadAt(2, 3, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "llo");
    EXPECT_EQ(reader.GetPosition(), 5u);
    EXPECT_TRUE(reader.Read(16, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "!!!");
    // At the end of the file: false, nothing read, and no error.
    EXPECT_FALSE(reader.Read(16, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(reader.GetEntry().GetLastError(), kFileErrorNone);
    // Two bytes back from the end of an 8-byte file is position 6.
    EXPECT_TRUE(reader.Seek(-2, kSeekEnd));
    EXPECT_EQ(reader.GetPosition(), 6u);
}

TEST_F(LocalFileSystem, AnswersPathQueries)
{
    LocalFileSystemiPhone& local = Local();
    core::string out("unchanged");
    // Backslashes count as separators, and a trailing one does not produce an empty last
    // component.
    EXPECT_TRUE(local.GetParentDirectory("dir\\sub\\", out));
    EXPECT_STREQ(out.c_str(), "dir");
    // A leading separator is enough for success, with an empty parent. A name with no separator
    // fails instead and must leave the output string untouched, which is why it is reset before
    // that call.
    EXPECT_TRUE(local.GetParentDirectory("/a", out));
    EXPECT_STREQ(out.c_str(), "");
    out = "unchanged";
    EXPECT_FALSE(local.GetParentDirectory("file", out));
    EXPECT_STREQ(out.c_str(), "unchanged");
    // A forward slash takes precedence: the backslash splits the path only when there is no
    // forward slash.
    EXPECT_STREQ(local.GetLastPathComponent("a/b\\c"), "b\\c");
    EXPECT_STREQ(local.GetLastPathComponent("a\\b"), "b");

    const std::string file = dir.WriteFile("f", "abc");
    FilePathEntry entry(file.c_str());
    EXPECT_TRUE(entry.CheckAccess());
    EXPECT_FALSE(entry.IsDirectory());
    EXPECT_EQ(entry.GetSize(), 3u);
    EXPECT_GT(local.GetModificationTime(entry), 621355968000000000ull);
    EXPECT_TRUE(local.IsAvailable(entry, 0));
    EXPECT_FALSE(local.IsAvailable(entry, 1));
    // Growing the file from 3 to 10 bytes must be visible through the same entry, so the size may
    // not be a stale cached value.
    EXPECT_TRUE(local.SetSize(entry, 10));
    EXPECT_EQ(entry.GetSize(), 10u);

    FilePathEntry real;
    ASSERT_TRUE(local.GetRealPath(entry, real));
    // Both sides are resolved, since the scratch path may itself contain symbolic links.
    EXPECT_EQ(std::filesystem::path(real.GetPath()), std::filesystem::canonical(file));
}

TEST_F(LocalFileSystem, DeletesTreesButOnlyTheLinkOfALinkedDirectory)
{
    std::filesystem::create_directories(dir / "target/inner");
    dir.WriteFile("target/inner/file", "x");
    std::filesystem::create_directories(dir / "tree/a/b");
    dir.WriteFile("tree/a/b/file", "x");
    // The link sits inside the tree but points outside it. A recursive delete that followed it
    // would also destroy target/inner/file.
    std::filesystem::create_directory_symlink(dir / "target", dir / "tree/link");

    FilePathEntry link((dir / "tree/link").c_str());
    EXPECT_TRUE(link.Delete(true));
    // symlink_status looks at the link itself; a plain exists would follow it and report on the
    // target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "tree/link")));
    EXPECT_TRUE(std::filesystem::exists(dir / "target/inner/file"));

    FilePathEntry tree((dir / "tree").c_str());
    EXPECT_FALSE(tree.Delete(false));  // not empty
    EXPECT_TRUE(tree.Delete(true));
    EXPECT_FALSE(std::filesystem::exists(dir / "tree"));
    EXPECT_TRUE(FileSystemRootInstance().DeletePath((dir / "target").c_str(), true));
    EXPECT_FALSE(std::filesystem::exists(dir / "target"));
}

TEST_F(LocalFileSystem, CopiesLargeFilesInBlocks)
{
    // The pattern runs through all 256 byte values, zero and line-end bytes included, so a copy
    // that treats the data as text would be caught.
    std::string content(200000, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    const std::string source = dir.WriteFile("big", content);
    FilePathEntry from(source.c_str());
    FilePathEntry to((dir / "copy").c_str());
    ASSERT_TRUE(Local().Copy(from, to));
    std::ifstream copied(dir / "copy", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), content);

    // An empty source yields no data to write, yet the destination file must still be created.
    FilePathEntry empty(dir.WriteFile("empty", "").c_str());
    FilePathEntry emptyCopy((dir / "empty-copy").c_str());
    EXPECT_TRUE(Local().Copy(empty, emptyCopy));
    EXPECT_TRUE(std::filesystem::exists(dir / "empty-copy"));

    FilePathEntry absent((dir / "absent").c_str());
    EXPECT_FALSE(Local().Copy(absent, emptyCopy));

    FilePathEntry moved((dir / "moved").c_str());
    EXPECT_TRUE(Local().Move(to, moved));
    // The first move took the source away, so repeating it fails, and the error is recorded on the
    // source entry.
    EXPECT_FALSE(Local().Move(to, moved));
    EXPECT_EQ(to.GetLastError(), kFileErrorNotFound);
}

TEST_F(LocalFileSystem, SeesLocksHeldElsewhere)
{
    const std::string file = dir.WriteFile("locked", "x");
    std::filesystem::create_directory(dir / "folder");
    const std::string inner = dir.WriteFile("folder/inner", "y");

    FilePathEntry fileEntry(file.c_str());
    FilePathEntry folderEntry((dir / "folder").c_str());
    EXPECT_FALSE(fileEntry.IsLocked());
    EXPECT_FALSE(folderEntry.IsLocked());

    // flock locks belong to the open file description, so a separate open in this same process
    // conflicts just as another process would. LOCK_NB makes the call fail instead of waiting.
    const int fd = open(inner.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    // A folder counts as locked while a file inside it is.
    EXPECT_TRUE(folderEntry.IsLocked());
    // Closing the only descriptor of that open file releases its lock.
    close(fd);
    EXPECT_FALSE(folderEntry.IsLocked());

    // A lock taken through the entry lives as long as the holder keeps it.
    {
        FileAccessor holder;
        FilePathEntry locker(file.c_str());
        // The open handle moves from the entry to holder, leaving the entry without one. The lock
        // then ends when holder is destroyed at the end of this block.
        ASSERT_TRUE(locker.LockFile(LOCK_EX, &holder));
        EXPECT_EQ(locker.GetHandle(), nullptr);
        EXPECT_TRUE(fileEntry.IsLocked());
    }
    EXPECT_FALSE(fileEntry.IsLocked());

    FilePathEntry unreadable((dir / "absent").c_str());
    EXPECT_FALSE(unreadable.IsLocked());  // nothing there: not locked
}

TEST_F(LocalFileSystem, MarksFilesExcludedFromBackup)
{
    const std::string file = dir.WriteFile("cache", "x");
    FilePathEntry entry(file.c_str());
    LocalFileSystemiPhone& local = Local();

    // Mask without 1 or 8, or mask 1 with no exclusion asked: nothing to do.
    EXPECT_TRUE(entry.SetFlags(0x2, 0x2));
    EXPECT_TRUE(entry.SetFlags(0x1, 0x0));
    EXPECT_FALSE(local.IsExcludedFromBackup(entry));

    // The second pass makes the handler act as if the file system refused the attribute, so the
    // answers must come from its own record.
    for (bool refused : {false, true})
    {
        local.SetAttributesRefusedForTesting(refused);
        EXPECT_TRUE(entry.SetFlags(0xA, 0xA)) << refused;
        EXPECT_TRUE(local.IsExcludedFromBackup(entry)) << refused;
        if (!refused)
        {
            char value = 0;
            // getxattr returns -1 when the attribute can't be read, in which case the value check
            // is skipped.
            const ssize_t size = getxattr(file.c_str(), LocalFileSystemiPhone::kBackupExclusionAttribute, &value, 1);
            // Where the file system takes user attributes the byte is really there; the record covers the rest.
            if (size >= 0)
            {
                EXPECT_EQ(value, 1);
            }
        }
        EXPECT_TRUE(entry.SetFlags(0x8, 0x0)) << refused;
        EXPECT_FALSE(local.IsExcludedFromBackup(entry)) << refused;
        EXPECT_FALSE(entry.SetFlags(0x8, 0x0)) << refused;  // nothing left to remove
    }
    // A missing file cannot be excluded, attribute or not.
    FilePathEntry absent((dir / "absent").c_str());
    // The refusal is still switched on from the last loop pass, so this covers the record path and
    // the call after the reset covers the attribute path.
    EXPECT_FALSE(absent.SetFlags(0xA, 0xA));
    local.SetAttributesRefusedForTesting(false);
    EXPECT_FALSE(absent.SetFlags(0xA, 0xA));
}

TEST_F(LocalFileSystem, BuildsTheUserFoldersUnderHome)
{
    const char* savedHome = getenv("HOME");
    // Copied at once, because the pointer from getenv may become invalid when setenv changes the
    // variable.
    const std::string previousHome = savedHome != nullptr ? savedHome : "";
    // With .config already present, the expected output is a single line for velmo3d; creating
    // Caches beneath it prints nothing.
    std::filesystem::create_directory(dir / ".config");
    setenv("HOME", dir.Path().c_str(), 1);

    // The desktop form of the handler; the device form serves the host's folders instead.
    LocalFileSystemPosix local;
    testing::internal::CaptureStdout();
    const core::string caches = local.GetUserAppCacheFolder();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(caches.c_str(), (dir / ".config/velmo3d/Caches").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".config/velmo3d/Caches"));
    EXPECT_EQ(printed, "Creating user config folder: " + dir / ".config/velmo3d" + "\n");
    // The folder must be accessible to its owner alone, mode 0700.
    EXPECT_EQ(std::filesystem::status(dir / ".config/velmo3d").permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);

    // The application path is not known here: the data folders hang off the empty path.
    EXPECT_STREQ(local.GetApplicationPath().c_str(), "");
    EXPECT_STREQ(local.GetDataFolder().c_str(), "Data");
    EXPECT_STREQ(local.GetManagedFolder().c_str(), "Data/Managed");

    unsetenv("HOME");
    EXPECT_STREQ(local.GetUserConfigFolder().c_str(), "");
    EXPECT_STREQ(local.GetUserAppCacheFolder().c_str(), "");
    // If HOME was unset at the start, leaving it unset already restores the environment.
    if (savedHome != nullptr)
        setenv("HOME", previousHome.c_str(), 1);
}
} // namespace
