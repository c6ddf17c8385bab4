/*
 * Tests that a folder's files can be read as assets through "res:" paths, and that the application
 * paths reach the local file handler. The fixture fills a scratch folder, installs part of it as
 * the asset store and mounts a handler on the shared file system root. Store and root outlive a
 * test, so TearDown undoes both steps. The last test needs no fixture and puts back empty paths
 * itself.
 */
#include "Platform/Host/DataAssetStore.h"
#include "Platform/Host/HostApplicationPaths.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemAssetCatalog.h"
#include "Runtime/Foundation/Utilities/FileSystemLocaliPhone.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

namespace
{
class FolderAssets : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.IsValid());
        std::filesystem::create_directory(dir / "assets");
        std::filesystem::create_directory(dir / "assets/icons");
        dir.WriteFile("assets/level", "hex grid");
        dir.WriteFile("assets/icons/star", "*");
        // Lies beside the assets folder, not in it, so a path that climbs out would find a real
        // file.
        dir.WriteFile("secret", "outside");
        ASSERT_TRUE(InstallFolderDataAssetStore((dir / "assets").c_str()));
        ASSERT_TRUE(FileSystemRootInstance().Mount(&handler));
    }
    void TearDown() override
    {
        FileSystemRootInstance().Unmount(&handler);
        UninstallFolderDataAssetStore();
    }
    // Returns a marker when the file does not open, which tells an absent file from an empty one.
    // The text is cut to the bytes really read, so a short read shows as a shorter text.
    std::string ReadAll(const char* path)
    {
        FileAccessor file;
        if (!file.OpenPath(path, kFileOpenRead))
            return "<absent>";
        std::string text(file.GetSize(), '\0');
        uint64_t read = 0;
        file.Read(text.size(), text.data(), &read);
        return text.substr(0, read);
    }
    ScratchDirectory dir;
    AssetCatalogFileSystemHandler handler;
};

TEST_F(FolderAssets, ReadsTheFolderFilesAsAssetsUnderRes)
{
    EXPECT_EQ(ReadAll("res:level"), "hex grid");
    // The same store answers with or without the two slashes, and a name may contain folders.
    EXPECT_EQ(ReadAll("res://icons/star"), "*");
    EXPECT_EQ(ReadAll("res:missing"), "<absent>");
    EXPECT_EQ(ReadAll("res:icons"), "<absent>");  // a folder is not an asset
    FilePathEntry level("res:level");
    // "hex grid" is 8 bytes long.
    EXPECT_EQ(level.GetSize(), 8u);
}

TEST_F(FolderAssets, RefusesNamesThatLeaveTheFolder)
{
    // The first two lead to the existing "secret" file. The third stays inside the folder and
    // names an existing asset, yet is refused for its "." part.
    for (const char* path : {"res:../secret", "res:icons/../../secret", "res:./level"})
    {
        EXPECT_EQ(ReadAll(path), "<absent>") << path;
        FilePathEntry entry(path);
        EXPECT_FALSE(entry.CheckAccess()) << path;
    }
}

TEST_F(FolderAssets, IsNotAvailableOnceUninstalled)
{
    // TearDown uninstalls once more after this, so a second uninstall has to be harmless.
    UninstallFolderDataAssetStore();
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadAll("res:level"), "<absent>");
    // The handler stays mounted, so the path still reaches it and it prints this message, with the
    // "res:" prefix already removed and no line break at the end.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Asset catalog file system is since iOS9 (path: \"level\")");
    EXPECT_FALSE(InstallFolderDataAssetStore((dir / "secret").c_str()));  // not a folder
}

TEST(HostApplicationPaths, GiveTheLocalHandlerItsFolders)
{
    ApplyHostApplicationPaths(HostApplicationPathsUnder("/device"));
    LocalFileSystemHandler& local = FileSystemRootInstance().GetLocalHandler();
    EXPECT_STREQ(local.GetApplicationPath().c_str(), "/device/App.bundle");
    EXPECT_STREQ(local.GetDataFolder().c_str(), "/device/App.bundle/Data");
    EXPECT_STREQ(local.GetManagedFolder().c_str(), "/device/App.bundle/Data/Managed");
    EXPECT_STREQ(local.GetUserAppDataFolder().c_str(), "/device/Library");
    EXPECT_STREQ(local.GetUserAppCacheFolder().c_str(), "/device/Library/Caches");
    // The local handler is shared by the whole process; default paths empty its folders again so
    // that "/device" does not leak into later tests.
    ApplyHostApplicationPaths(HostApplicationPaths());
    EXPECT_STREQ(local.GetApplicationPath().c_str(), "");
    EXPECT_STREQ(local.GetUserAppCacheFolder().c_str(), "");
}
} // namespace
