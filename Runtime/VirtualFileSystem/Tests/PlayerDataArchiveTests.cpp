// The player data archive installed into a fresh file-system root: the archive before the disk, the disk for what
// the archive lacks or cannot take, the console lines of a missing or damaged archive, and archives that would be
// read from inside themselves.
#include "Runtime/VirtualFileSystem/PlayerDataArchive.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemLocalPosix.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/Tests/ArchiveTestSupport.h"
#include <filesystem>
#include <gtest/gtest.h>

using namespace archive_test;

namespace
{
class PlayerDataArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override { DestroyFileSystemRoot(); }
    void TearDown() override { DestroyFileSystemRoot(); }

    std::string ReadAll(const std::string& path)
    {
        FileAccessor file;
        if (!file.OpenPath(path.c_str(), kFileOpenRead))
            return "<not opened>";
        std::string text(file.GetSize(), '\0');
        uint64_t read = 0;
        file.Read(text.size(), text.data(), &read);
        file.Close();
        return text.substr(0, read);
    }

    ScratchDirectory m_Dir;
    ConsoleCapture m_Console;
};
}  // namespace

TEST_F(PlayerDataArchiveTest, ArchiveNodesWinAndTheDiskServesTheRest)
{
    ArchiveWriter writer;
    writer.BeginBlocks(kCompressionLz4, 4096);
    writer.AddFile("globalgamemanagers", "packed", 6);
    WriteBytes(m_Dir / "data.velmo3d", Archive(writer));
    WriteBytes(m_Dir / "globalgamemanagers", {'l', 'o', 'o', 's', 'e'});
    WriteBytes(m_Dir / "level0", {'d', 'i', 's', 'k'});

    FileSystemRoot& root = FileSystemRootInstance();
    ASSERT_TRUE(InstallPlayerDataArchive(root, m_Dir.Path().c_str(), (m_Dir / "data.velmo3d").c_str()));
    EXPECT_EQ(m_Console.Text(), "");
    EXPECT_STREQ(root.GetDefaultHandler()->GetName(), "Chain");
    EXPECT_EQ(ReadAll(m_Dir / "globalgamemanagers"), "packed");
    EXPECT_EQ(ReadAll(m_Dir / "level0"), "disk");
    EXPECT_TRUE(FileExistsAt(core::string((m_Dir / "globalgamemanagers").c_str())));

    // Writing is the disk's: the archive refuses, the local handler creates the file.
    FileAccessor written;
    ASSERT_TRUE(written.OpenPath((m_Dir / "globalgamemanagers").c_str(), kFileOpenWrite));
    EXPECT_EQ(written.GetEntry().GetOwningHandler(), static_cast<FileSystemHandler*>(&root.GetLocalHandler()));
    ASSERT_TRUE(written.Write(3, "new", nullptr));
    written.Close();
    EXPECT_EQ(std::filesystem::file_size(m_Dir / "globalgamemanagers"), 3u);
    EXPECT_EQ(ReadAll(m_Dir / "globalgamemanagers"), "packed");
}

TEST_F(PlayerDataArchiveTest, MissingAndDamagedArchivesLeaveTheDiskInCharge)
{
    WriteBytes(m_Dir / "level0", {'d', 'i', 's', 'k'});
    FileSystemRoot& root = FileSystemRootInstance();
    const std::string archive = m_Dir / "data.velmo3d";
    EXPECT_FALSE(InstallPlayerDataArchive(root, m_Dir.Path().c_str(), archive.c_str()));
    EXPECT_EQ(m_Console.Text(), "Player data archive not found at `" + archive + "`, using local filesystem\n");
    EXPECT_EQ(root.GetArchiveHandler(), nullptr);

    WriteBytes(archive, {'V', 'e', 'l', 'm', 'o', 'F', 'S', 0, 0, 0, 0, 6});
    CapturedConsole().clear();
    EXPECT_FALSE(InstallPlayerDataArchive(root, m_Dir.Path().c_str(), archive.c_str()));
    EXPECT_TRUE(m_Console.Holds("Failed to install Player data archive: " + archive + "!")) << m_Console.Text();
    EXPECT_EQ(ReadAll(m_Dir / "level0"), "disk");
}

namespace
{
// The player data archive's nodes, and one more named by the caller holding the given bytes.
std::vector<uint8_t> DataArchiveHolding(const std::string& extraNode, const std::vector<uint8_t>& extraBytes)
{
    ArchiveWriter writer;
    writer.BeginBlocks(kCompressionLz4, 4096);
    writer.AddFile("globalgamemanagers", "packed", 6);
    writer.AddFile(extraNode, extraBytes.data(), extraBytes.size());
    return Archive(writer);
}

bool LogHolds(const std::vector<std::string>& messages, const std::string& text)
{
    for (const std::string& message : messages)
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}
}  // namespace

// A node keyed like the archive's own path would serve the archive's file the next time it opens, so opening any node
// opened the archive through itself until the stack ran out. Such an archive is refused and the disk serves.
TEST_F(PlayerDataArchiveTest, AnArchiveHoldingItsOwnPathIsRefusedAndTheDiskServes)
{
    const std::string archive = m_Dir / "data.velmo3d";
    WriteBytes(archive, DataArchiveHolding("data.velmo3d", {'s', 'e', 'l', 'f'}));
    WriteBytes(m_Dir / "globalgamemanagers", {'l', 'o', 'o', 's', 'e'});
    FileSystemRoot& root = FileSystemRootInstance();
    LogCapture log;
    EXPECT_FALSE(InstallPlayerDataArchive(root, m_Dir.Path().c_str(), archive.c_str()));
    EXPECT_TRUE(m_Console.Holds("Failed to install Player data archive: " + archive + "!")) << m_Console.Text();
    EXPECT_TRUE(LogHolds(log.Messages(), "Unable to mount archive file " + archive + ": its node \"data.velmo3d\" stands for the archive " +
                                             archive + ", which would then be read from inside itself"));
    EXPECT_EQ(ReadAll(m_Dir / "globalgamemanagers"), "loose");
    EXPECT_EQ(ReadAll(archive).size(), std::filesystem::file_size(archive));
}

// Archives read from inside the data archive: one that holds nothing of the mount chain mounts and reads through it;
// one that holds its own path or the data archive's is refused, with the maps as they were.
TEST_F(PlayerDataArchiveTest, AnArchiveInsideTheDataArchiveNeverHoldsAnArchiveOfItsMountChain)
{
    struct Case
    {
        const char* name;
        const char* innerNode;
        bool mounts;
    };
    const Case cases[] = {
        {"unrelated node", "inner.txt", true},
        {"its own path", "inner.velmo3d", false},
        {"the data archive's path", "data.velmo3d", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DestroyFileSystemRoot();
        ArchiveWriter inner;
        inner.BeginBlocks(kCompressionLz4, 4096);
        inner.AddFile(c.innerNode, "inside", 6);
        const std::string archive = m_Dir / "data.velmo3d";
        WriteBytes(archive, DataArchiveHolding("inner.velmo3d", Archive(inner)));
        FileSystemRoot& root = FileSystemRootInstance();
        ASSERT_TRUE(InstallPlayerDataArchive(root, m_Dir.Path().c_str(), archive.c_str()));
        ArchiveFileSystem& archives = *static_cast<ArchiveFileSystem*>(root.GetArchiveHandler());
        const size_t before = archives.GetFileCount();
        LogCapture log;
        EXPECT_EQ(archives.MountArchive((m_Dir / "inner.velmo3d").c_str(), nullptr), c.mounts);
        EXPECT_EQ(LogHolds(log.Messages(), "would then be read from inside itself"), !c.mounts);
        EXPECT_EQ(archives.GetFileCount(), before + (c.mounts ? 1 : 0));
        EXPECT_EQ(ReadAll(m_Dir / "globalgamemanagers"), "packed");
        if (c.mounts)
        {
            EXPECT_EQ(ReadAll(m_Dir / c.innerNode), "inside");
        }
    }
}
