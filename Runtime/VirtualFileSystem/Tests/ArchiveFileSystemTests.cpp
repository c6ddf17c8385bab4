// The archive file system over real archive files: lookups, reads and seeks of nodes, enumeration, and the chain
// with the local disk that the player data archive installs.
#include "Runtime/VirtualFileSystem/ArchiveFileSystem.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/VirtualFileSystem/Tests/ArchiveTestSupport.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace archive_test;

namespace
{
// Five nodes. With blocks of 256 bytes, "level0" (1000 bytes) spans four of them. "Levels" has a
// directory node while "Levels/deep" exists only as part of a file's path, and the enumeration
// test relies on that difference.
std::vector<uint8_t> DataArchive()
{
    ArchiveWriter writer;
    writer.BeginBlocks(kCompressionLz4, 256);
    const std::string level = Pattern(1000, 21);
    writer.AddFile("level0", level.data(), level.size(), kArchiveNodeIsSerializedFile);
    writer.AddFile("Levels", "", 0, kArchiveNodeIsDirectory);
    writer.AddFile("Levels/a.txt", "alpha", 5);
    writer.AddFile("Levels/deep/b.txt", "beta", 4);
    writer.AddFile("empty", "", 0);
    return Archive(writer);
}

// Sorted, so the tests do not depend on the order in which Enumerate reports entries.
std::vector<std::string> Listed(const dynamic_array<FileEntryInfo>& entries)
{
    std::vector<std::string> paths;
    for (const FileEntryInfo& entry : entries)
        paths.push_back(entry.path);
    std::sort(paths.begin(), paths.end());
    return paths;
}

class ArchiveFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_ArchivePath = m_Dir / "data.velmo3d";
        WriteBytes(m_ArchivePath, DataArchive());
        // A fatal failure here keeps the test body from running on an empty file system.
        ASSERT_TRUE(m_Files.MountArchive(m_ArchivePath.c_str(), nullptr));
    }
    // Binds the entry to m_Files directly, so the tests reach this handler without going through
    // the file system root.
    FilePathEntry Entry(const std::string& name)
    {
        FilePathEntry entry;
        entry.SetRawPath((m_Dir / name).c_str());
        m_Files.BindEntry(entry);
        return entry;
    }

    ScratchDirectory m_Dir;
    ConsoleCapture m_Console;
    // Its initialiser uses m_Dir, so it must stay declared after it; being destroyed first, it
    // also lets go of the archive before the folder object goes.
    ArchiveFileSystem m_Files{m_Dir.Path().c_str()};
    std::string m_ArchivePath;
};
}  // namespace

TEST_F(ArchiveFileSystemTest, SecondMountOfAPathFailsWithTheMapsUnchanged)
{
    const size_t files = m_Files.GetFileCount();
    // The directory and the empty file count as well as the three files with data.
    EXPECT_EQ(files, 5u);
    EXPECT_FALSE(m_Files.MountArchive(m_ArchivePath.c_str(), nullptr));
    EXPECT_EQ(m_Files.GetFileCount(), files);
    FilePathEntry level = Entry("level0");
    EXPECT_TRUE(m_Files.Exists(level));
}

TEST_F(ArchiveFileSystemTest, SeeksWithinTheNodeAndRefusesItsEnd)
{
    FilePathEntry entry = Entry("level0");
    ASSERT_TRUE(m_Files.Open(entry, kFileOpenRead, 0));
    EXPECT_EQ(m_Files.GetSize(entry), 1000u);
    // An offset from the end counts backwards: 1000 - 10 gives 990.
    EXPECT_TRUE(m_Files.Seek(entry, 10, kSeekEnd));
    EXPECT_EQ(m_Files.GetPosition(entry), 990u);
    // Position 1000 is the node's end and is refused whichever way it is expressed; the position
    // stays at 990 after both attempts.
    EXPECT_FALSE(m_Files.Seek(entry, 1000, kSeekBegin));
    EXPECT_FALSE(m_Files.Seek(entry, 0, kSeekEnd));
    EXPECT_EQ(m_Files.GetPosition(entry), 990u);
    ASSERT_TRUE(m_Files.Seek(entry, 999, kSeekBegin));
    char last[4] = {};
    uint64_t read = 0;
    // Four bytes are asked for with one left: the read succeeds and reports 1, so callers must
    // look at the count and not only at the result.
    EXPECT_TRUE(m_Files.Read(entry, sizeof(last), last, &read));
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(last[0], Pattern(1000, 21)[999]);
    EXPECT_TRUE(m_Files.Close(entry));
    // The first Close ended the open state, so a second one has nothing to close and answers
    // false.
    EXPECT_FALSE(m_Files.Close(entry));
}

TEST_F(ArchiveFileSystemTest, EmptyNodesOpenAndReadNothing)
{
    // The empty node is the last of the stream: its offset is the stream's end.
    FileAccessor file;
    ASSERT_TRUE(file.Open(Entry("empty"), kFileOpenRead));
    EXPECT_EQ(file.GetSize(), 0u);
    char byte = 'x';
    // Starts at 9 so that the check for 0 proves the call wrote the count.
    uint64_t read = 9;
    EXPECT_TRUE(file.Read(1, &byte, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(file.ReadAt(0, 0, &byte, &read));
    file.Close();
}

TEST_F(ArchiveFileSystemTest, OpensOnlyForReadingAndNeverMoves)
{
    FilePathEntry entry = Entry("level0");
    EXPECT_FALSE(m_Files.Open(entry, kFileOpenWrite, 0));
    // A refused open for writing leaves no error on the entry, whereas the refused Move below
    // records kFileErrorNotSupported.
    EXPECT_EQ(entry.GetLastError(), kFileErrorNone);
    FilePathEntry absent = Entry("level9");
    EXPECT_FALSE(m_Files.Open(absent, kFileOpenRead, 0));
    FilePathEntry to = Entry("moved");
    EXPECT_FALSE(m_Files.Move(entry, to));
    EXPECT_EQ(entry.GetLastError(), kFileErrorNotSupported);
    FilePathEntry folder = Entry("Levels");
    EXPECT_TRUE(m_Files.IsDirectory(folder));
    EXPECT_FALSE(m_Files.IsDirectory(entry));
}

TEST_F(ArchiveFileSystemTest, EnumeratesTopLevelAndRecursively)
{
    FilePathEntry folder = Entry("Levels");
    dynamic_array<FileEntryInfo> top, all, root;
    ASSERT_TRUE(m_Files.Enumerate(folder, top, false, nullptr, 0));
    // "Levels/deep" is missing from the plain listing because it has no node; its file appears
    // only in the recursive one.
    EXPECT_EQ(Listed(top), (std::vector<std::string>{m_Dir / "Levels/a.txt"}));
    ASSERT_TRUE(m_Files.Enumerate(folder, all, true, nullptr, 0));
    EXPECT_EQ(Listed(all), (std::vector<std::string>{m_Dir / "Levels/a.txt", m_Dir / "Levels/deep/b.txt"}));
    FilePathEntry prefix;
    prefix.SetRawPath(m_Dir.Path().c_str());
    ASSERT_TRUE(m_Files.Enumerate(prefix, root, false, nullptr, 0));
    // Here "Levels" is listed, as it has a directory node. The expected order is by byte value, so
    // the capital comes first.
    EXPECT_EQ(Listed(root), (std::vector<std::string>{m_Dir / "Levels", m_Dir / "empty", m_Dir / "level0"}));
    // A folder without a node of its own still lists.
    dynamic_array<FileEntryInfo> deep;
    FilePathEntry deepFolder = Entry("Levels/deep");
    ASSERT_TRUE(m_Files.Enumerate(deepFolder, deep, false, nullptr, 0));
    EXPECT_EQ(deep.size(), 1u);
    FilePathEntry missing = Entry("Nothing");
    EXPECT_FALSE(m_Files.Enumerate(missing, deep, false, nullptr, 0));
}

TEST_F(ArchiveFileSystemTest, MountPrefixesKeyTheNodesAndALaterArchiveWins)
{
    ArchiveWriter writer;
    writer.AddFile("level0", "newer", 5);
    const std::string second = m_Dir / "second.velmo3d";
    WriteBytes(second, Archive(writer));
    // The prefix goes in front of each node's path, so this archive's "level0" is found as
    // "bundle/level0" and the 1000-byte "level0" keeps its own key.
    ASSERT_TRUE(m_Files.MountArchive(second.c_str(), "bundle/"));
    FilePathEntry prefixed = Entry("bundle/level0");
    EXPECT_EQ(m_Files.GetSize(prefixed), 5u);
    FilePathEntry plain = Entry("level0");
    EXPECT_EQ(m_Files.GetSize(plain), 1000u);
}

// The bundles' handler: nodes only under its prefix (the archive's folder stays the disk's), a second archive whose
// node another holds is refused, and an unmounted archive's nodes are gone while a file open on one reads on, so the
// same file mounts again.
TEST_F(ArchiveFileSystemTest, BundleArchivesAreReachedOnlyUnderThePrefixNeverShadowEachOtherAndUnmount)
{
    ArchiveFileSystem bundles("archive:", false);
    ArchiveWriter writer;
    writer.AddFile("BuildPlayer-A", "scene", 5, kArchiveNodeIsSerializedFile);
    const std::string first = m_Dir / "a.bundle";
    const std::string copy = m_Dir / "a-copy.bundle";
    WriteBytes(first, Archive(writer));
    // The same bytes under another path: the refusal below therefore comes from the node's name
    // being held already, not from the archive's path.
    WriteBytes(copy, Archive(writer));
    ASSERT_TRUE(bundles.MountArchive(first.c_str(), "BuildPlayer-A/"));
    EXPECT_FALSE(bundles.HandlesPath(copy.c_str()));
    EXPECT_FALSE(bundles.HandlesPath(first.c_str()));
    FilePathEntry node;
    // Handler prefix, mount prefix, then the node's own name, which happens to equal the mount
    // prefix here.
    node.SetRawPath("archive:/BuildPlayer-A/BuildPlayer-A");
    bundles.BindEntry(node);
    ASSERT_TRUE(bundles.Exists(node));

    EXPECT_FALSE(bundles.MountArchive(copy.c_str(), "BuildPlayer-A/"));
    EXPECT_TRUE(m_Console.Holds("is served by an archive mounted already")) << m_Console.Text();
    // Still 1: the refused mount added nothing.
    EXPECT_EQ(bundles.GetFileCount(), 1u);

    ASSERT_TRUE(bundles.Open(node, kFileOpenRead, 0));
    // Unmounted while node is still open; the second call finds no such archive and answers false.
    ASSERT_TRUE(bundles.UnmountArchive(first.c_str()));
    EXPECT_FALSE(bundles.UnmountArchive(first.c_str()));
    FilePathEntry gone;
    gone.SetRawPath("archive:/BuildPlayer-A/BuildPlayer-A");
    EXPECT_FALSE(bundles.Exists(gone));
    char bytes[5] = {};
    uint64_t read = 0;
    // The open entry still reads its five bytes although new lookups of the same path fail.
    EXPECT_TRUE(bundles.ReadAt(node, 0, 5, bytes, &read));
    EXPECT_EQ(std::string(bytes, 5), "scene");
    EXPECT_TRUE(bundles.Close(node));
    EXPECT_TRUE(bundles.MountArchive(copy.c_str(), "BuildPlayer-A/"));
    dynamic_array<core::string> nodes;
    ASSERT_TRUE(bundles.GetArchiveNodes(copy.c_str(), nodes));
    ASSERT_EQ(nodes.size(), 1u);
    // Node names come back as stored in the archive, without the mount prefix.
    EXPECT_STREQ(nodes[0].c_str(), "BuildPlayer-A");
}
