/*
 * Keeps size-limited folders of cached items on disk, with an in-memory index of them ordered by
 * time. StartIndexing launches a thread that gathers folders holding bytes, passes them to
 * AddEntry, which drops expired ones, then writes the cache's index and raises the ready flag.
 * MakeRoom later deletes from the oldest entry on until a request fits. The entry set and the byte
 * total change together under m_Lock, while the shutdown flag lets the destructor stop the thread
 * early. The free functions locate the root, create directories and clear temporary downloads.
 */
#include "Runtime/VirtualFileSystem/ContentCache.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/Foundation/Utilities/FileSystemApplicationPaths.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ContentCacheIndexFiles.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
std::atomic<int32_t> gNextCacheHandle{0};

RecursiveMutex& DirectoryCreationMutex()
{
    static RecursiveMutex mutex;
    return mutex;
}

// Searches after the last slash, so an '@' in a parent folder does not count: "/x@3/item@12" gives
// 12, "/x@3/item" gives 0.
int32_t SuffixOf(const core::string& path)
{
    const char* slash = strrchr(path.c_str(), '/');
    const char* name = slash != nullptr ? slash + 1 : path.c_str();
    const char* at = strrchr(name, '@');
    return at != nullptr ? static_cast<int32_t>(atoi(at + 1)) : 0;
}

// Only sub-folders (hidden and visible files skipped).
constexpr uint32_t kFoldersOnly = 10;
}  // namespace

core::string ContentCacheRoot()
{
    const core::string library = GetApplicationLibraryDirectory();
    return library.empty() ? core::string() : JoinPaths(library, core::string("VelmoCache"));
}

core::string EnsureCacheDirectory(const core::string& path)
{
    if (DirectoryExistsAt(path))
        return path;
    // The check above runs without the lock, so two threads can get here for the same path; they
    // then create one after the other.
    RecursiveMutex::AutoLock lock(DirectoryCreationMutex());
    return CreateDirectoryRecursive(path) ? path : core::string();
}

core::string ContentCachePath(const core::string& name, bool create)
{
    const core::string root = ContentCacheRoot();
    if (root.empty())
        return root;
    if (name.empty() && !create)
        return root;
    const core::string path = JoinPaths(root, name);
    return create ? EnsureCacheDirectory(path) : path;
}

void CleanTemporaryDownloads()
{
    const core::string root = ContentCacheRoot();
    if (root.empty())
        return;
    const core::string temp = JoinPaths(root, core::string("Temp"));
    if (!DirectoryExistsAt(temp))
        return;
    PathSet entries;
    EnumerateDirectory(temp, 0, entries, kEnumerateFullPaths);
    for (const core::string& entry : entries)
    {
        // The lock file's presence is not enough to keep a folder: one left behind with nobody
        // holding its lock is deleted with its folder.
        const core::string lockFile = JoinPaths(entry, core::string("__lock"));
        if (FileExistsAt(lockFile) && IsPathLocked(entry))
            continue;
        DeletePathRecursively(entry);
    }
}

ContentCache::ContentCache(const core::string& name, const core::string& path, int64_t maximumBytes)
    : m_Handle(gNextCacheHandle.fetch_add(1)), m_Name(name), m_Path(path), m_MaximumBytes(maximumBytes)
{
    m_IndexThread.SetName("ReadCacheIndex");
}

// The thread works through a raw pointer to this object, so it must have ended before the members
// are destroyed. Setting the flag first makes its loops stop and skips writing a partial index.
ContentCache::~ContentCache()
{
    // The index thread stops at its next folder.
    m_ShuttingDown.store(true, std::memory_order_release);
    if (m_IndexThreadStarted)
        m_IndexThread.WaitForExit(kThreadWaitRequestQuit);
    m_IndexReady.store(true, std::memory_order_release);
}

void ContentCache::Release()
{
    // Acquire-release ordering lets the last holder see what the others wrote before they let go,
    // ahead of the delete.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        ContentCache* self = this;
        VELMO_DELETE(self, kMemDefault);
    }
}

void ContentCache::StartIndexing(bool background)
{
    // A fallback: the time stored in the cache's index file replaces it when it can be read.
    m_ExpiryTime = CurrentTimeSeconds() + m_ExpirationDelay;
    int64_t expiry = 0;
    if (ReadCacheIndexExpiry(m_Path, expiry))
        m_ExpiryTime = expiry;
    if (!background)
    {
        m_IndexReady.store(true, std::memory_order_release);
        return;
    }
    // An earlier thread must end before the reset below, or it would add entries to the cleared
    // set. It also raises m_IndexReady as it ends, so the flag is lowered only after the wait.
    if (m_IndexThreadStarted)
        m_IndexThread.WaitForExit(kThreadWaitRequestQuit);
    m_IndexReady.store(false, std::memory_order_release);
    {
        RecursiveMutex::AutoLock lock(m_Lock);
        m_UsedBytes = 0;
        m_Entries.clear();
    }
    m_IndexThreadStarted = m_IndexThread.Start(&ReadCacheIndexThreadMain, this);
    // With no thread to raise the flag, callers polling IsIndexReady would otherwise wait forever.
    if (!m_IndexThreadStarted)
        m_IndexReady.store(true, std::memory_order_release);
}

void ContentCache::WaitForIndex()
{
    if (m_IndexThreadStarted)
    {
        m_IndexThread.WaitForExit();
        // Keeps the destructor and a later StartIndexing from waiting again for a thread that has
        // already been joined.
        m_IndexThreadStarted = false;
    }
}

// Depth first: a folder with no bytes is left out but still searched, and the starting folder is
// never a candidate itself. Results go to the caller's array, so the slow disk scan runs without
// m_Lock.
void ContentCache::CollectItemFolders(const core::string& folder, dynamic_array<ContentCacheEntry>& out)
{
    PathSet children;
    EnumerateDirectory(folder, kFoldersOnly, children, kEnumerateFullPaths);
    for (const core::string& child : children)
    {
        if (m_ShuttingDown.load(std::memory_order_acquire) || m_IndexThread.IsQuitSignaled())
            return;
        PathSet everything;
        EnumerateDirectory(child, 0, everything, kEnumerateFullPaths);
        uint64_t total = 0;
        for (const core::string& entry : everything)
            if (!DirectoryExistsAt(entry))
                total += FileSizeAt(entry);
        if (total > 0)
        {
            ContentCacheEntry candidate;
            candidate.path = child;
            candidate.size = total;
            out.push_back(candidate);
        }
        CollectItemFolders(child, out);
    }
}

void* ContentCache::ReadCacheIndexThreadMain(void* data)
{
    ContentCache& cache = *static_cast<ContentCache*>(data);
    dynamic_array<ContentCacheEntry> candidates(kMemTempAlloc);
    cache.CollectItemFolders(cache.m_Path, candidates);
    // Fixes the order among equal times: folders with unknown time, all 0, are inserted by path,
    // and MakeRoom tries them in that order.
    std::sort(candidates.begin(), candidates.end(),
              [](const ContentCacheEntry& a, const ContentCacheEntry& b) { return strcmp(a.path.c_str(), b.path.c_str()) < 0; });
    for (const ContentCacheEntry& candidate : candidates)
    {
        if (cache.m_ShuttingDown.load(std::memory_order_acquire) || cache.m_IndexThread.IsQuitSignaled())
            break;
        cache.AddEntry(candidate.path, candidate.size);
    }
    // WriteCacheIndex takes m_Lock again, which works because the mutex is recursive. Passing
    // false keeps the expiry StartIndexing set.
    RecursiveMutex::AutoLock lock(cache.m_Lock);
    if (!cache.m_ShuttingDown.load(std::memory_order_acquire))
        cache.WriteCacheIndex(false);
    cache.m_IndexReady.store(true, std::memory_order_release);
    return nullptr;
}

core::string ContentCache::GetFolderPath(const core::string& name, bool create) const
{
    const core::string path = JoinPaths(m_Path, name);
    return create ? EnsureCacheDirectory(path) : path;
}

void ContentCache::AddEntry(const core::string& path, uint64_t size)
{
    int64_t time = 0;
    ReadItemIndex(path, &time, nullptr);
    // With the default delay and a clock at 1,700,000,000 the limit is 1,687,040,000: a folder one
    // second older is deleted, one exactly at it stays. Time 0 means unknown and never expires
    // here.
    if (time > 0 && time < CurrentTimeSeconds() - m_ExpirationDelay)
    {
        DeletePathRecursively(path);
        return;
    }
    RecursiveMutex::AutoLock lock(m_Lock);
    m_UsedBytes += static_cast<int64_t>(size);
    ContentCacheEntry entry;
    entry.path = path;
    entry.size = size;
    entry.suffix = SuffixOf(path);
    entry.time = time;
    // Equal times keep their insertion order: a multiset inserts after its equals.
    m_Entries.insert(entry);
}

void ContentCache::SetEntryTime(const core::string& path, int64_t time)
{
    RecursiveMutex::AutoLock lock(m_Lock);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->path == path)
        {
            // Set elements are const because their time decides their place, so the entry is
            // copied, erased and inserted again. An unknown path changes nothing.
            ContentCacheEntry moved = *it;
            m_Entries.erase(it);
            moved.time = time;
            m_Entries.insert(moved);
            return;
        }
    }
}

// With a maximum of 100, 90 used and 30 wanted, deleting the oldest folder of 15 leaves 25 free,
// and the next of 10 leaves 35, which ends the loop. Folders that are locked or fail to delete are
// passed over and still count as used; false means the whole set was tried without freeing enough.
bool ContentCache::MakeRoom(int64_t bytes)
{
    RecursiveMutex::AutoLock lock(m_Lock);
    for (auto it = m_Entries.begin(); it != m_Entries.end() && m_MaximumBytes - m_UsedBytes < bytes;)
    {
        if (DirectoryExistsAt(it->path) && !IsPathLocked(it->path) && DeletePathRecursively(it->path))
        {
            m_UsedBytes -= static_cast<int64_t>(it->size);
            // erase returns the next entry, so the loop header has no increment.
            it = m_Entries.erase(it);
        }
        else
        {
            ++it;
        }
    }
    return m_MaximumBytes - m_UsedBytes >= bytes;
}

void ContentCache::WriteCacheIndex(bool refreshExpiry)
{
    if (m_ReadOnly || !DirectoryExistsAt(m_Path))
        return;
    if (refreshExpiry)
        m_ExpiryTime = CurrentTimeSeconds() + m_ExpirationDelay;
    RecursiveMutex::AutoLock lock(m_Lock);
    // The first entry is the oldest, so one with unknown time makes this 0, as an empty set does.
    WriteCacheIndexFile(m_Path, m_ExpiryTime, m_Entries.empty() ? 0 : m_Entries.begin()->time);
}

int64_t ContentCache::GetUsedBytes()
{
    RecursiveMutex::AutoLock lock(m_Lock);
    return m_UsedBytes;
}

// Returns a copy made under the lock, so the caller can walk it while the index thread goes on
// adding.
dynamic_array<ContentCacheEntry> ContentCache::GetEntries()
{
    RecursiveMutex::AutoLock lock(m_Lock);
    dynamic_array<ContentCacheEntry> entries(kMemTempAlloc);
    for (const ContentCacheEntry& entry : m_Entries)
        entries.push_back(entry);
    return entries;
}
