// The content cache over real folders: what the index holds, what expires, what makes room and what survives
// because a file in it is locked, and the two index files as they are written and read back.
#include "Runtime/VirtualFileSystem/ContentCache.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileSystemApplicationPaths.h"
#include "Runtime/Foundation/Utilities/FileSystemLocaliPhone.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include "Runtime/VirtualFileSystem/ContentCacheIndexFiles.h"
#include "Runtime/VirtualFileSystem/ContentCachingManager.h"
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Creates the parent folders first because an ofstream does not make missing directories. The
// content is filler: the tests using it care about sizes and existence.
void Put(const std::string& path, size_t size)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

void PutText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a missing index shows up as a failed
// comparison.
std::string Text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An exclusive flock held on its own open file, as another process would hold it.
struct HeldLock
{
    // A flock belongs to the open file description, so it also conflicts with a lock tried through
    // another open in this same process. LOCK_NB makes a lock that is already taken fail the
    // expectation at once instead of hanging the test, and O_CREAT lets the caller name a lock
    // file that does not exist yet.
    explicit HeldLock(const std::string& path) : fd(open(path.c_str(), O_RDWR | O_CREAT, 0644)) { EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0); }
    ~HeldLock()
    {
        flock(fd, LOCK_UN);
        close(fd);
    }
    int fd;
};

// Owns one reference to a cache and gives it back at the end of the scope. With the default
// maximum, size never forces anything out.
struct CacheHandle
{
    explicit CacheHandle(const std::string& path, int64_t maximum = INT64_MAX)
        : cache(VELMO_NEW(ContentCache, kMemDefault)(core::string("Shared"), core::string(path.c_str()), maximum)) {}
    ~CacheHandle() { cache->Release(); }
    ContentCache* cache;
};

class ContentCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DestroyFileSystemRoot();
        SetApplicationLibraryDirectory(core::string(m_Dir.Path().c_str()));
        // Must be the folder the caching manager derives from the library directory set above; the
        // temporary downloads test compares its default cache's path with this one.
        m_Cache = m_Dir / "VelmoCache/Shared";
        fs::create_directories(m_Cache);
    }
    void TearDown() override
    {
        // The manager is a singleton, so it is torn down here, while the scratch folder still
        // exists; m_Dir is removed only after TearDown.
        ContentCachingManager::Destroy();
        SetApplicationLibraryDirectory(core::string());
        DestroyFileSystemRoot();
    }
    std::string Item(const std::string& name) { return m_Cache + "/" + name; }

    ScratchDirectory m_Dir;
    std::string m_Cache;
};

core::string S(const std::string& text)
{
    return core::string(text.c_str());
}

// The cast is unchecked, so this holds only where the local handler really is the iPhone one.
bool ExcludedFromBackup(const std::string& path)
{
    FilePathEntry entry(path.c_str());
    return static_cast<LocalFileSystemiPhone&>(FileSystemRootInstance().GetLocalHandler()).IsExcludedFromBackup(entry);
}
}  // namespace

// Two files of 10 and 20 bytes make one entry of 30 for the folder that directly holds them. The
// parent "a" and the empty "b" get none.
TEST_F(ContentCacheTest, IndexesFoldersThatHoldFilesWithTheirTotalSize)
{
    Put(Item("a/x/one"), 10);
    Put(Item("a/x/two"), 20);
    fs::create_directories(Item("b"));
    PutText(m_Cache + "/__info", "0\n1\n0\n");
    CacheHandle handle(m_Cache);
    handle.cache->StartIndexing(true);
    // Indexing runs on its own thread, so the entries and the written index are looked at only
    // after this wait.
    handle.cache->WaitForIndex();
    ASSERT_TRUE(handle.cache->IsIndexReady());
    const dynamic_array<ContentCacheEntry> entries = handle.cache->GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_STREQ(entries[0].path.c_str(), Item("a/x").c_str());
    EXPECT_EQ(entries[0].size, 30u);
    EXPECT_EQ(handle.cache->GetUsedBytes(), 30);
    // The cache's own index is written with the oldest entry's time (0: a/x has no item index).
    EXPECT_EQ(Text(m_Cache + "/__info").substr(Text(m_Cache + "/__info").find('\n')), "\n1\n0\n");
}

// The two ages lie one day either side of 150 days, so the test fails if the limit moves past
// either. Both data files are new on disk; the age comes from the time stored in each item index.
TEST_F(ContentCacheTest, IndexingDeletesFoldersOlderThanTheExpirationDelay)
{
    const int64_t now = CurrentTimeSeconds();
    struct Case
    {
        const char* name;
        int days;
        bool kept;
    };
    const Case cases[] = {{"old", 151, false}, {"recent", 149, true}};
    for (const Case& c : cases)
    {
        Put(Item(std::string(c.name) + "/data"), 5);
        dynamic_array<core::string> names;
        names.push_back(core::string("data"));
        ASSERT_TRUE(WriteItemIndex(S(Item(c.name)), names, now - int64_t(c.days) * 86400));
    }
    CacheHandle handle(m_Cache);
    handle.cache->StartIndexing(true);
    handle.cache->WaitForIndex();
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(Item(c.name)), c.kept) << c.name;
    // The expired folder must leave the index as well as the disk.
    EXPECT_EQ(handle.cache->GetEntries().size(), 1u);
}

// None of these folders exists on disk; the suffix comes from the path alone. "x@1@7" gives 7, not
// 1, and a name without an at sign gives 0.
TEST_F(ContentCacheTest, SuffixIsTheNumberAfterTheLastAt)
{
    CacheHandle handle(m_Cache);
    handle.cache->AddEntry(S(Item("abc@42")), 1);
    handle.cache->AddEntry(S(Item("abc")), 1);
    handle.cache->AddEntry(S(Item("x@1@7")), 1);
    const dynamic_array<ContentCacheEntry> entries = handle.cache->GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].suffix, 42);
    EXPECT_EQ(entries[1].suffix, 0);
    EXPECT_EQ(entries[2].suffix, 7);
}

TEST_F(ContentCacheTest, MakeRoomDeletesTheOldestUnlockedFolders)
{
    CacheHandle handle(m_Cache, 100);
    const char* const folders[] = {"oldest", "older", "newer"};
    const int sizes[] = {30, 30, 30};
    for (int i = 0; i < 3; ++i)
    {
        Put(Item(std::string(folders[i]) + "/data"), size_t(sizes[i]));
        handle.cache->AddEntry(S(Item(folders[i])), uint64_t(sizes[i]));
        // Explicit times 1000, 1001 and 1002 fix the age order, which additions made within the
        // same second could leave tied.
        handle.cache->SetEntryTime(S(Item(folders[i])), 1000 + i);
    }
    ASSERT_EQ(handle.cache->GetUsedBytes(), 90);
    // The lock is on a data file inside the folder, and that is enough to keep the whole folder.
    HeldLock lock(Item("oldest/data"));
    // With 90 of 100 bytes used, 30 more fit once usage is down to 70. The oldest folder is
    // locked, so the next oldest goes and 60 remain. The later request for 40 then fits exactly,
    // while 90 would need usage at 10 and the locked folder alone holds 30.
    EXPECT_TRUE(handle.cache->MakeRoom(30));
    EXPECT_TRUE(fs::exists(Item("oldest")));
    EXPECT_FALSE(fs::exists(Item("older")));
    EXPECT_TRUE(fs::exists(Item("newer")));
    EXPECT_EQ(handle.cache->GetUsedBytes(), 60);
    // Enough room already: nothing goes.
    EXPECT_TRUE(handle.cache->MakeRoom(40));
    EXPECT_TRUE(fs::exists(Item("newer")));
    // More than can be freed while the oldest stays locked.
    EXPECT_FALSE(handle.cache->MakeRoom(90));
    EXPECT_TRUE(fs::exists(Item("oldest")));
}

// A valid file has -1 on its first line, then a time, a name count and the names. A count of 2
// with one name fails only when names are asked for, since otherwise the list is not checked.
// Absolute paths, backslashes and ".." as a path component are rejected, but "file..name" passes
// because its dots are only part of a name.
TEST_F(ContentCacheTest, ItemIndexReadsOnlyWellFormedFilesInsideTheFolder)
{
    struct Case
    {
        const char* text;
        bool withNames;
        bool valid;
    };
    const Case cases[] = {
        {"-1\n100\n1\na\n", true, true},
        {"0\n100\n1\na\n", true, false},
        {"5\n100\n1\na\n", false, false},
        {"-1\n100\n2\na\n", true, false},
        {"-1\n100\n2\na\n", false, true},
        {"-1\n", false, false},
        {"-1\n100\n1\n../outside\n", true, false},
        {"-1\n100\n1\n/etc/passwd\n", true, false},
        {"-1\n100\n1\nsub\\name\n", true, false},
        {"-1\n100\n1\nsub/../../x\n", true, false},
        {"-1\n100\n1\nsub/file..name\n", true, true},
        {"-1\nlater\n1\na\n", false, false},
    };
    for (const Case& c : cases)
    {
        PutText(Item("item/__info"), c.text);
        dynamic_array<core::string> names;
        int64_t time = 0;
        EXPECT_EQ(ReadItemIndex(S(Item("item")), &time, c.withNames ? &names : nullptr), c.valid) << c.text;
    }
    // A folder without an index fails too, and both output pointers may be null.
    EXPECT_FALSE(ReadItemIndex(S(Item("absent")), nullptr, nullptr));
}

TEST_F(ContentCacheTest, ItemIndexRoundTripsSixtyFourBitTimesAndIsKeptOutOfBackup)
{
    fs::create_directories(Item("item"));
    dynamic_array<core::string> names;
    names.push_back(core::string("a.bin"));
    names.push_back(core::string("sub/b.bin"));
    // Exceeds even an unsigned 32-bit value: cut to 32 bits it would come back as 705032704.
    const int64_t late = 5000000000;  // past 2038
    ASSERT_TRUE(WriteItemIndex(S(Item("item")), names, late));
    EXPECT_EQ(Text(Item("item/__info")), "-1\n5000000000\n2\na.bin\nsub/b.bin\n");
    int64_t time = 0;
    dynamic_array<core::string> read;
    ASSERT_TRUE(ReadItemIndex(S(Item("item")), &time, &read));
    EXPECT_EQ(time, late);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read[1].c_str(), "sub/b.bin");
    EXPECT_TRUE(ExcludedFromBackup(Item("item/__info")));

    CacheHandle handle(m_Cache);
    // Only a path and a size are passed, so the 5000000000 in the cache's index below must come
    // from the item's own index.
    handle.cache->AddEntry(S(Item("item")), 7);
    handle.cache->WriteCacheIndex(true);
    const int64_t expiry = handle.cache->GetExpiryTime();
    EXPECT_EQ(Text(m_Cache + "/__info"), std::to_string(expiry) + "\n1\n5000000000\n");
    EXPECT_TRUE(ExcludedFromBackup(m_Cache + "/__info"));
}

TEST_F(ContentCacheTest, TemporaryDownloadsSurviveOnlyWhileTheirLockIsHeld)
{
    const std::string temp = m_Dir / "VelmoCache/Temp";
    Put(temp + "/leftover/part", 3);
    Put(temp + "/unlocked/part", 3);
    // A lock file that nobody holds protects nothing: the folder goes just like the one without
    // any.
    PutText(temp + "/unlocked/__lock", "");
    Put(temp + "/downloading/part", 3);
    HeldLock lock(temp + "/downloading/__lock");
    // The folders and the held lock must be in place before this call, because the manager clears
    // the temporary folder as it starts up.
    ContentCachingManager& manager = ContentCachingManager::Instance();
    ASSERT_TRUE(manager.IsReady());
    EXPECT_FALSE(fs::exists(temp + "/leftover"));
    EXPECT_FALSE(fs::exists(temp + "/unlocked"));
    EXPECT_TRUE(fs::exists(temp + "/downloading/part"));
    ContentCache* shared = manager.GetDefaultCache();
    ASSERT_NE(shared, nullptr);
    EXPECT_STREQ(shared->GetPath().c_str(), m_Cache.c_str());
    // Passing true also creates the folder, which did not exist before this call.
    EXPECT_STREQ(shared->GetFolderPath(core::string("item"), true).c_str(), Item("item").c_str());
    EXPECT_TRUE(fs::is_directory(Item("item")));
}

// Two hundred folders give the thread work to be interrupted in, and five rounds let the release
// land at different points of it.
TEST_F(ContentCacheTest, TheIndexThreadStopsWhenTheCacheGoes)
{
    for (int i = 0; i < 200; ++i)
        Put(Item("f" + std::to_string(i) + "/d"), 1);
    for (int round = 0; round < 5; ++round)
    {
        ContentCache* cache = VELMO_NEW(ContentCache, kMemDefault)(core::string("Shared"), S(m_Cache), INT64_MAX);
        cache->StartIndexing(true);
        cache->Release();  // joins the thread, wherever it is
    }
    // Stopping partway must not cost any content.
    EXPECT_TRUE(fs::exists(Item("f0/d")));
}
