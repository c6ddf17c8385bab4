/*
 * Serves read-only named assets from an installed function table through the file handler
 * interface. A path is reduced to an asset name, the store's lookup yields a reference, and Open
 * keeps it in a record that becomes the entry's handle. Reads and seeks work on that record's
 * cached length and position until Close gives the reference back. Size and existence queries on
 * entries that are not open take a reference only for the duration of the call.
 */
#include "Runtime/Foundation/Utilities/FileSystemAssetCatalog.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include <atomic>
#include <cstring>

namespace
{
std::atomic<const DataAssetStore*> g_DataAssetStore{nullptr};
} // namespace

void InstallDataAssetStore(const DataAssetStore* store)
{
    // Release here pairs with the acquire in the getter, so a thread that sees the pointer also
    // sees the table contents written before installation.
    g_DataAssetStore.store(store, std::memory_order_release);
}

const DataAssetStore* GetInstalledDataAssetStore()
{
    return g_DataAssetStore.load(std::memory_order_acquire);
}

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* prefix) : m_Prefix(prefix != nullptr ? prefix : "", kMemFile) {}

const char* AssetCatalogFileSystemHandler::AssetNameOf(const char* path) const
{
    size_t i = 0;
    while (i < m_Prefix.size() && path[i] != 0 && path[i] == m_Prefix[i])
        ++i;
    while (path[i] == '/')
        ++i;
    return path + i;
}

// Hands back the store along with the asset, because the reference must be released through the
// same table even if another is installed meanwhile. A non-null result is the caller's to release.
void* AssetCatalogFileSystemHandler::LookUp(const char* path, const DataAssetStore** store)
{
    const char* name = AssetNameOf(path);
    *store = GetInstalledDataAssetStore();
    if (*store == nullptr)
    {
        ConsolePrintf("Asset catalog file system is since iOS9 (path: \"%s\")", name);
        return nullptr;
    }
    return (*store)->lookup((*store)->context, name);
}

bool AssetCatalogFileSystemHandler::Unsupported(FilePathEntry& entry)
{
    DefaultUnsupported(entry);
    return false;
}

bool AssetCatalogFileSystemHandler::Open(FilePathEntry& entry, FileOpenMode mode, uint32_t)
{
    // Refused before the lookup, so no reference has to be given back on this path.
    if (mode != kFileOpenRead)
        return false;
    const DataAssetStore* store = nullptr;
    void* asset = LookUp(entry.GetPath(), &store);
    if (asset == nullptr)
        return false;
    // The record keeps the lookup's reference and the store it came from, so a later change of
    // the installed store cannot mismatch the release.
    OpenRecord* record = VELMO_NEW(OpenRecord, kMemFile)();
    record->asset = asset;
    // The length is read once; later reads, seeks and size queries on the open entry use this
    // value.
    record->length = store->length(store->context, asset);
    record->position = 0;
    record->store = store;
    entry.SetHandle(record);
    entry.SetHandlers(this, this);
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FilePathEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* read)
{
    OpenRecord* record = static_cast<OpenRecord*>(entry.GetHandle());
    if (record == nullptr)
        return false;
    uint64_t count = 0;
    if (position <= record->length)
    {
        // Clamps to what is left, and the check above keeps the subtraction from wrapping. With
        // length 10, position 8 and size 5 the count is 2; at position 10 it is 0 and the read
        // still succeeds.
        count = size < record->length - position ? size : record->length - position;
        if (count != 0 && !record->store->copyBytes(record->store->context, record->asset, position, count, destination))
        {
            if (read != nullptr)
                *read = 0;
            entry.SetLastError(kFileErrorFailed);
            return false;
        }
    }
    if (read != nullptr)
        *read = count;
    // A positioned read moves the current position too, and Read depends on this to advance. A
    // failed copy returns earlier and leaves the position as it was.
    record->position = position + count;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FilePathEntry& entry, uint64_t size, void* destination, uint64_t* read)
{
    OpenRecord* record = static_cast<OpenRecord*>(entry.GetHandle());
    return record != nullptr && ReadAt(entry, record->position, size, destination, read);
}

bool AssetCatalogFileSystemHandler::Close(FilePathEntry& entry)
{
    OpenRecord* record = static_cast<OpenRecord*>(entry.GetHandle());
    if (record == nullptr)
        return false;
    // The release needs the record's store and asset, so it comes before the record is deleted.
    record->store->release(record->store->context, record->asset);
    VELMO_DELETE(record, kMemFile);
    entry.SetLastError(kFileErrorNone);
    // With the handle cleared, a second Close returns false instead of releasing the asset again.
    entry.SetHandle(nullptr);
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FilePathEntry& entry, int64_t offset, SeekOrigin origin)
{
    OpenRecord* record = static_cast<OpenRecord*>(entry.GetHandle());
    if (record == nullptr || record->asset == nullptr)
        return false;
    // Offsets are applied in unsigned arithmetic: from position 5, an offset of -3 wraps round to
    // 2. From the end the offset is subtracted, so length 100 and offset 10 give 90.
    uint64_t target;
    if (origin == kSeekBegin)
        target = static_cast<uint64_t>(offset);
    else if (origin == kSeekEnd)
        target = record->length - static_cast<uint64_t>(offset);
    else if (origin == kSeekCurrent)
        target = record->position + static_cast<uint64_t>(offset);
    else
    {
        record->position = 0;
        return true;
    }
    // Unsigned: a target before the start wraps around and is refused like one beyond the end.
    if (target > record->length)
        return false;
    record->position = target;
    return true;
}

uint64_t AssetCatalogFileSystemHandler::GetPosition(FilePathEntry& entry)
{
    OpenRecord* record = static_cast<OpenRecord*>(entry.GetHandle());
    return record != nullptr ? record->position : 0;
}

uint64_t AssetCatalogFileSystemHandler::GetSize(FilePathEntry& entry)
{
    // An open entry answers from its record; otherwise the asset is looked up just to ask for its
    // length.
    OpenRecord* record = static_cast<OpenRecord*>(entry.GetHandle());
    if (record != nullptr)
        return record->length;
    const DataAssetStore* store = nullptr;
    void* asset = LookUp(entry.GetPath(), &store);
    if (asset == nullptr)
        return 0;
    const uint64_t length = store->length(store->context, asset);
    // Released only after the length was read, since the reference keeps the asset usable until
    // then.
    store->release(store->context, asset);
    return length;
}

bool AssetCatalogFileSystemHandler::HandlesPath(const char* path)
{
    // The whole prefix must match, including case, unlike AssetNameOf, which stops at the first
    // difference.
    return path != nullptr && strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

core::string AssetCatalogFileSystemHandler::ToAbsolutePath(const char* path)
{
    return JoinPaths(m_Prefix, core::string(path != nullptr ? path : ""));
}

void AssetCatalogFileSystemHandler::BindEntry(FilePathEntry& entry)
{
    entry.SetHandlers(this, this);
}

FileTicks AssetCatalogFileSystemHandler::GetModificationTime(FilePathEntry& entry)
{
    DefaultUnsupported(entry);
    return 0;
}

bool AssetCatalogFileSystemHandler::DeleteTree(FilePathEntry& entry)
{
    Delete(entry, true);
    return true;
}

bool AssetCatalogFileSystemHandler::Exists(FilePathEntry& entry)
{
    const DataAssetStore* store = nullptr;
    void* asset = LookUp(entry.GetPath(), &store);
    if (asset == nullptr)
        return false;
    // The lookup is the existence test, but it yields a reference that would leak if it were not
    // returned here.
    store->release(store->context, asset);
    return true;
}
