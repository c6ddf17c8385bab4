// ContentCache: a size-limited, expiring store of item folders under the cache root, with an index of the folders
// by age that the "ReadCacheIndex" thread builds when the cache opens. Old folders make room for new ones; folders
// untouched for the expiration delay are deleted while indexing; a folder with a locked file is never deleted.
#pragma once
#include <atomic>
#include <cstdint>
#include <set>
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct ContentCacheEntry
{
    core::string path;
    uint64_t size = 0;
    int32_t suffix = 0;  // the number after the last '@' of the folder's name
    int64_t time = 0;    // of its item index; 0 when unknown
};

class ContentCache
{
public:
    static constexpr int32_t kDefaultExpirationDelay = 12960000;  // 150 days

    // Made with one reference; the last Release destroys it (stopping its index thread).
    ContentCache(const core::string& name, const core::string& path, int64_t maximumBytes);
    ~ContentCache();
    ContentCache(const ContentCache&) = delete;
    ContentCache& operator=(const ContentCache&) = delete;
    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    // Reads the cache's own index file, then indexes its folders on the "ReadCacheIndex" thread (background) or not at all.
    void StartIndexing(bool background);
    bool IsIndexReady() const { return m_IndexReady.load(std::memory_order_acquire); }
    // Blocks until the index thread has finished (tests, and callers that need the whole index).
    void WaitForIndex();

    core::string GetFolderPath(const core::string& name, bool create) const;
    const core::string& GetPath() const { return m_Path; }
    const core::string& GetName() const { return m_Name; }
    void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    void SetExpirationDelay(int32_t seconds) { m_ExpirationDelay = seconds; }

    void AddEntry(const core::string& path, uint64_t size);
    void SetEntryTime(const core::string& path, int64_t time);
    bool MakeRoom(int64_t bytes);
    void WriteCacheIndex(bool refreshExpiry);

    int64_t GetUsedBytes();
    int64_t GetMaximumBytes() const { return m_MaximumBytes; }
    int64_t GetExpiryTime() const { return m_ExpiryTime; }
    // The entries from the oldest.
    dynamic_array<ContentCacheEntry> GetEntries();

private:
    struct OlderFirst
    {
        bool operator()(const ContentCacheEntry& a, const ContentCacheEntry& b) const { return a.time < b.time; }
    };

    static void* ReadCacheIndexThreadMain(void* cache);
    void CollectItemFolders(const core::string& folder, dynamic_array<ContentCacheEntry>& out);

    std::atomic<int32_t> m_References{1};
    int32_t m_Handle;
    bool m_ReadOnly = false;
    core::string m_Name;
    core::string m_Path;
    int64_t m_ExpiryTime = 0x7fffffff;
    int64_t m_UsedBytes = 0;
    int64_t m_MaximumBytes;
    int32_t m_ExpirationDelay = kDefaultExpirationDelay;
    NativeThread m_IndexThread;
    bool m_IndexThreadStarted = false;
    RecursiveMutex m_Lock;
    std::atomic<bool> m_IndexReady{false};
    std::atomic<bool> m_ShuttingDown{false};
    std::multiset<ContentCacheEntry, OlderFirst> m_Entries;
};

// The cache root: the application's Library folder joined with "VelmoCache"; empty without a Library folder.
core::string ContentCacheRoot();
// The root joined with name (created with create); the root itself for an empty name without create.
core::string ContentCachePath(const core::string& name, bool create);
// The path when it is a directory already; otherwise created with its parents (one creation at a time in the
// process), or empty when that fails.
core::string EnsureCacheDirectory(const core::string& path);
// Deletes every entry of the root's "Temp" folder but those whose "__lock" file another holder keeps locked.
void CleanTemporaryDownloads();
