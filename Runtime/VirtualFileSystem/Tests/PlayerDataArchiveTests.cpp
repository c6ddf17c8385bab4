// The player data archive installed into a fresh file-system root: the archive before the disk, the disk for what
// the archive lacks or cannot take, and the console lines of a missing or damaged archive.
#include "Runtime/VirtualFileSystem/PlayerDataArchive.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemLocalPosix.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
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
