/*
 * Drives the "res:" file system from the path down to the asset store. The root picks the handler
 * by prefix, the handler reduces the path to an asset name, and the installed table of callbacks
 * looks that name up in a map. Each successful lookup takes a reference that must be released,
 * which the fixture checks after every test. The store is installed before the handler is mounted
 * and removed after it is unmounted.
 */
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileSystemAssetCatalog.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <string>

namespace
{
// A store of named blobs held in a map; counts references so leaks and double releases show.
struct MapStore
{
    std::map<std::string, std::string> assets;
    int references = 0;
    std::string lastLookup;

    static void* LookUp(void* context, const char* name)
    {
        MapStore* store = static_cast<MapStore*>(context);
        store->lastLookup = name;
        auto found = store->assets.find(name);
        if (found == store->assets.end())
            return nullptr;
        // Counted only when the name is found, so a failed lookup owes no Release.
        ++store->references;
        return &found->second;
    }
    static uint64_t Length(void*, void* asset) { return static_cast<std::string*>(asset)->size(); }
    // Does no range check of its own: offset + size must lie within Length, so a read past the end
    // has to be clipped before it gets here.
    static bool Copy(void*, void* asset, uint64_t offset, uint64_t size, void* destination)
    {
        memcpy(destination, static_cast<std::string*>(asset)->data() + offset, size);
        return true;
    }
    static void Release(void* context, void*) { --static_cast<MapStore*>(context)->references; }

    // The table carries this object's address as its context, so the store must stay in place
    // while the table is installed.
    DataAssetStore Table() { return DataAssetStore{this, &LookUp, &Length, &Copy, &Release}; }
};

class AssetCatalog : public testing::Test
{
protected:
    void SetUp() override
    {
        store.assets["logo"] = "0123456789";
        table = store.Table();
        InstallDataAssetStore(&table);
        ASSERT_TRUE(FileSystemRootInstance().Mount(&handler));
    }
    void TearDown() override
    {
        FileSystemRootInstance().Unmount(&handler);
        InstallDataAssetStore(nullptr);
        // Accessors local to a test body are gone by now. A count above 0 means a lookup was never
        // released, below 0 that one was released twice.
        EXPECT_EQ(store.references, 0);
    }
    MapStore store;
    DataAssetStore table{};
    AssetCatalogFileSystemHandler handler;
};

TEST_F(AssetCatalog, ServesNamedAssetsUnderItsPrefix)
{
    FileSystemRoot& root = FileSystemRootInstance();
    EXPECT_EQ(root.FindHandler("res:logo"), &handler);
    // The prefix has to be at the very start of the path; one leading slash sends it to the
    // default handler.
    EXPECT_EQ(root.FindHandler("/res:logo"), root.GetDefaultHandler());
    EXPECT_STREQ(root.ToAbsolutePath("res:logo").c_str(), "res:logo");
    EXPECT_STREQ(handler.AssetNameOf("res://logo"), "logo");
    // A path shorter than the prefix gives an empty name.
    EXPECT_STREQ(handler.AssetNameOf("re"), "");

    FileAccessor file;
    ASSERT_TRUE(file.OpenPath("res:///logo", kFileOpenRead));
    EXPECT_EQ(store.lastLookup, "logo");
    EXPECT_EQ(file.GetSize(), 10u);
    char bytes[16] = {};
    uint64_t read = 0;
    // A read that runs past the end succeeds with what is there, 3 bytes from offset 7, so callers
    // must look at the returned count.
    EXPECT_TRUE(file.ReadAt(7, 16, bytes, &read));
    EXPECT_EQ(std::string(bytes, read), "789");
    EXPECT_TRUE(file.ReadAt(10, 4, bytes, &read));  // exactly at the end: nothing, no failure
    EXPECT_EQ(read, 0u);
    // From the end, the offset counts backwards: 10 - 3 = 7. The read of 2 then leaves the
    // position at 9.
    EXPECT_TRUE(file.Seek(3, kSeekEnd));
    EXPECT_TRUE(file.Read(2, bytes, &read));
    EXPECT_EQ(std::string(bytes, read), "78");
    EXPECT_FALSE(file.Seek(11, kSeekBegin));
    // 9 - 10 would fall before the start, so the seek is refused, as is the one to 11 in a 10-byte
    // asset.
    EXPECT_FALSE(file.Seek(-10, kSeekCurrent));
    EXPECT_TRUE(file.Seek(5, static_cast<SeekOrigin>(0)));  // unknown origin: back to the start
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_FALSE(file.Write(1, "x", &read));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Close());  // nothing open any more

    FileAccessor writer;
    EXPECT_FALSE(writer.OpenPath("res:logo", kFileOpenReadWrite));
}

TEST_F(AssetCatalog, AnswersForMissingAssetsAndRefusedOperations)
{
    FilePathEntry missing("res:absent");
    EXPECT_FALSE(missing.CheckAccess());
    EXPECT_EQ(missing.GetSize(), 0u);
    FileAccessor file;
    EXPECT_FALSE(file.Open(missing, kFileOpenRead));

    FilePathEntry logo("res:logo");
    EXPECT_TRUE(logo.CheckAccess());
    EXPECT_EQ(logo.GetSize(), 10u);
    EXPECT_FALSE(logo.IsDirectory());
    EXPECT_FALSE(logo.Delete(true));
    EXPECT_TRUE(handler.DeleteTree(logo));
    EXPECT_TRUE(handler.LockFile(logo, 2));

    // Unsupported queries leave NotSupported in the entry.
    FilePathEntry other("res:logo");
    bool (AssetCatalogFileSystemHandler::*const unsupported[])(FilePathEntry&) = {
        &AssetCatalogFileSystemHandler::IsFlag4Set, &AssetCatalogFileSystemHandler::IsSymbolicLink,
        &AssetCatalogFileSystemHandler::IsLocked, &AssetCatalogFileSystemHandler::Touch};
    for (auto query : unsupported)
    {
        // Reset before each query, so an error left by the previous one cannot satisfy the check.
        logo.SetLastError(kFileErrorNone);
        EXPECT_FALSE((handler.*query)(logo));
        EXPECT_EQ(logo.GetLastError(), kFileErrorNotSupported);
    }
    logo.SetLastError(kFileErrorNone);
    EXPECT_EQ(handler.GetModificationTime(logo), 0u);
    EXPECT_EQ(logo.GetLastError(), kFileErrorNotSupported);
    EXPECT_FALSE(handler.Copy(logo, other));
    // The error is recorded in the source entry.
    EXPECT_EQ(logo.GetLastError(), kFileErrorNotSupported);
}

TEST_F(AssetCatalog, ReportsTheStoreAsNotAvailableWhenNoneIsInstalled)
{
    // The handler stays mounted, so paths still reach it and it has to cope without a store.
    InstallDataAssetStore(nullptr);
    testing::internal::CaptureStdout();
    FilePathEntry logo("res:/logo");
    EXPECT_FALSE(logo.CheckAccess());
    FileAccessor file;
    EXPECT_FALSE(file.Open(logo, kFileOpenRead));
    const std::string printed = testing::internal::GetCapturedStdout();
    // One message from CheckAccess and one from Open, printed with no line break between them. The
    // path appears as the bare asset name, without prefix or slash.
    EXPECT_EQ(printed, "Asset catalog file system is since iOS9 (path: \"logo\")"
                       "Asset catalog file system is since iOS9 (path: \"logo\")");
}
} // namespace
