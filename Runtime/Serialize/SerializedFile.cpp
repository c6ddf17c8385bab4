/*
 * Opens a serialized file and reads single objects from it by local identifier. Both OpenForRead
 * forms drop the earlier state, choose a cache and end in ReadHeader, which checks the header and
 * fills the tables through the parser for the file's byte order. ReadObject then takes a short
 * path with the kept reader and transfer, or hands over to ReadObjectGeneral for swapped bytes,
 * differing layouts, nested reads and borrowed caches. What is learned about a type, its
 * comparison result and plain plan, stays in its table row for later objects, and m_ReaderLent
 * marks the kept reader as busy.
 */
#include "Runtime/Serialize/SerializedFile.h"
#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/PlainRecordRead.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/StreamReadTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
// The largest 32-bit value, so the length of any accepted file fits m_ReadableSize without loss.
constexpr uint64_t kMaximumSerializedFileSize = 4294967295ull;
// Passed as readableSize, this means the whole length of the cache's file.
constexpr uint32_t kNoReadableSizeLimit = 0xFFFFFFFFu;
constexpr int32_t kScriptBehaviourClassID = 114;
// The most a file's cache reads at once while objects are read in file order (see FileCacherRead).
constexpr uint64_t kInOrderReadBytes = 256 * 1024;

// Whole bytes are printed exactly and larger sizes with two decimals: 1023 gives 1023 B, 1536
// gives 1.50 KB, and 4294967295 rounds to 4.00 GB. Division stops at TB, the last unit in the
// table.
core::string FormatSerializedByteSize(uint64_t bytes)
{
    static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024.0 && unit < 4)
    {
        value /= 1024.0;
        ++unit;
    }
    if (unit == 0)
        return FormatString("%llu B", static_cast<unsigned long long>(bytes));
    return FormatString("%.2f %s", value, kUnits[unit]);
}

// Builds the value by shifts, so the result does not depend on the machine's byte order: bytes 00
// 00 01 2C give 300. Widening to unsigned first keeps a high first byte from being shifted into a
// sign bit.
uint32_t ReadBigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
}

// The reference count starts at 1, which belongs to whoever created the file and is given up
// through Release.
SerializedFile::SerializedFile(MemoryLabel label)
    : m_Types(label), m_MemoryLabel(label), m_ObjectMemoryLabel(kMemBaseObject), m_BaseOffset(0), m_ReadableSize(0), m_Objects(label), m_Metadata(label),
      m_BigEndian(false), m_Options(0), m_HasTypeTrees(false), m_TargetPlatform(-2), m_ScriptTypes(label), m_Externals(label),
      m_OwnedCache(nullptr), m_Cache(nullptr), m_ResourceImages{nullptr, nullptr, nullptr}, m_ReferenceCount(1), m_FormatVersion(0),
      m_EngineVersion(label), m_Path(label)
{
}

SerializedFile::~SerializedFile()
{
    CloseCache();
    for (ResourceImage*& image : m_ResourceImages)
    {
        if (image != nullptr)
            VELMO_DELETE(image, m_MemoryLabel);
        image = nullptr;
    }
    ClearTables();
}

void SerializedFile::CloseCache()
{
    // The kept reader may still hold a locked block of the cache, so it has to let go before the
    // cache is deleted. A cache supplied by the caller is only forgotten, never deleted.
    m_Reader.Release();
    if (m_OwnedCache != nullptr)
        VELMO_DELETE(m_OwnedCache, m_MemoryLabel);
    m_OwnedCache = nullptr;
    m_Cache = nullptr;
}

void SerializedFile::PrepareReopen()
{
    // A file opened again reads from the new source only: the cache and tables of the earlier
    // opening go first.
    CloseCache();
    ClearTables();
    // The hint is an index into the object table just cleared.
    m_FindHint.store(0, std::memory_order_relaxed);
}

void SerializedFile::ClearTables()
{
    for (SerializedType& type : m_Types)
    {
        // A tree may be shared with another owner, in which case ownsTree is false and it is left
        // alone; plans always belong to this file. Both must go before m_Types is cleared, since
        // the rows hold the only pointers used here to reach them.
        if (type.tree != nullptr && type.ownsTree)
            VELMO_DELETE(type.tree, m_MemoryLabel);
        if (type.plainPlan != nullptr)
            VELMO_DELETE(type.plainPlan, m_MemoryLabel);
    }
    m_Types.clear();
    // The object table may lie inside the metadata block instead of owning its memory, so it is
    // emptied before the block.
    m_Objects.clear();
    m_Metadata.clear();
    m_ScriptTypes.clear();
    m_Externals.clear();
}

void SerializedFile::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire and release ordering makes other holders' earlier writes visible before
    // destruction begins.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        // Copied out because the member is gone once the destructor has run, and the memory is
        // still to be freed under this label.
        MemoryLabel label = m_MemoryLabel;
        this->~SerializedFile();
        FreeWithLabel(this, label);
    }
}

int32_t SerializedFile::OpenForRead(const core::string& path, ResourceImage* const resourceImages[3], uint64_t cacheBlockSize, bool readAhead,
                                    uint32_t options, uint32_t baseOffset, uint32_t readableSize)
{
    PrepareReopen();
    m_BaseOffset = baseOffset;
    m_Path = path;
    // Turns the byte limit into a number of blocks: 64 KB blocks give 4. A block size of 0, or one
    // of 256 KB and more, gives 1.
    const uint64_t runBlocks = cacheBlockSize != 0 && cacheBlockSize < kInOrderReadBytes ? kInOrderReadBytes / cacheBlockSize : 1;
    m_OwnedCache = VELMO_NEW(FileCacherRead, m_MemoryLabel)(m_MemoryLabel, path, cacheBlockSize, readAhead, static_cast<int32_t>(runBlocks));
    m_Cache = m_OwnedCache;
    // Ownership passes before the length is checked, so the file deletes these images later even
    // when the opening is refused. A null array drops every image held so far.
    for (int i = 0; i < CachedBlockReader::kResourceImageCount; ++i)
    {
        ResourceImage* image = resourceImages != nullptr ? resourceImages[i] : nullptr;
        // The file owns its images: one given by an earlier opening and not again goes now.
        if (m_ResourceImages[i] != nullptr && m_ResourceImages[i] != image)
            VELMO_DELETE(m_ResourceImages[i], m_MemoryLabel);
        m_ResourceImages[i] = image;
    }

    uint64_t length = m_Cache->GetFileLength();
    if (length > kMaximumSerializedFileSize)
    {
        core::string size = FormatSerializedByteSize(length);
        core::string maximum = FormatSerializedByteSize(kMaximumSerializedFileSize);
        VELMO_LOG_ERROR_FORMAT(
            "Serialized file size of %s (%llu bytes) exceeds maximum. File name: %s.  Serialized files over %s (%llu bytes) cannot be loaded by "
            "the player.  Some likely ways to reduce this are utilizing asset bundles, re-balancing asset locations, or limiting their "
            "serialized size e.g. limiting the maximum texture sizes.",
            size.c_str(), static_cast<unsigned long long>(length), path.c_str(), maximum.c_str(),
            static_cast<unsigned long long>(kMaximumSerializedFileSize));
        return kSerializedFileTooLarge;
    }
    m_ReadableSize = readableSize == kNoReadableSizeLimit ? static_cast<uint32_t>(length) : readableSize;
    m_Options = options | kSerializedFileLoadOption;
    // Provisional: once the header has been accepted, ReadHeader replaces it with the byte order
    // the file states. This is why the images are handed to the reader only after that call.
    m_BigEndian = (m_Options & kSerializedFileBigEndianOption) != 0;
    const int32_t result = ReadHeader();
    // Stream reads of this byte order read bulk data from the images (swapped reads never do).
    m_Reader.SetResourceImages(m_BigEndian ? nullptr : m_ResourceImages);
    return result;
}

// Reads through a cache that stays the caller's and has to outlive its use here. m_OwnedCache
// remains null, so ReadObject sends each object to the general path, where no block stays locked
// between reads. An oversized file is refused without a log message.
int32_t SerializedFile::OpenForRead(CacheReaderBase& cache, uint32_t options, uint32_t baseOffset, uint32_t readableSize)
{
    PrepareReopen();
    m_BaseOffset = baseOffset;
    m_Cache = &cache;
    m_Path = cache.GetPathName();
    uint64_t length = cache.GetFileLength();
    if (length > kMaximumSerializedFileSize)
        return kSerializedFileTooLarge;
    m_ReadableSize = readableSize == kNoReadableSizeLimit ? static_cast<uint32_t>(length) : readableSize;
    m_Options = options | kSerializedFileLoadOption;
    m_BigEndian = (m_Options & kSerializedFileBigEndianOption) != 0;
    return ReadHeader();
}

int32_t SerializedFile::ReadHeader()
{
    if (m_ReadableSize < kSerializedFileHeaderSize)
        return kSerializedFileInvalid;
    uint8_t header[kSerializedFileHeaderSize];
    if (!m_Cache->DirectRead(header, m_BaseOffset, sizeof(header)))
        return kSerializedFileInvalid;
    // These four fields are big-endian whatever order the metadata and objects use.
    uint32_t metadataSize = ReadBigEndian32(header);
    uint32_t fileSize = ReadBigEndian32(header + 4);
    uint32_t version = ReadBigEndian32(header + 8);
    uint32_t dataOffset = ReadBigEndian32(header + 12);
    if (metadataSize == 0xFFFFFFFFu)
        return kSerializedFileInvalid;
    if (version == 1)
        return kSerializedFileInvalid;
    if (version > kSerializedFileNewestVersion)
        return kSerializedFileTooNew;
    m_FormatVersion = version;

    // Summed in 64 bits, because a base offset near 4 GB plus the file size would wrap in 32 bits
    // and pass the range checks below. The limit it is compared with counts from the start of the
    // cache, not from the base offset.
    uint64_t fileEnd = uint64_t(m_BaseOffset) + fileSize;
    uint64_t metadataStart;
    uint64_t metadataLength;
    uint64_t dataLimit;
    uint8_t byteOrder;
    // From version 9 on, the metadata directly follows the header, which carries the byte order
    // mark. In older files the metadata lies at the end, led by the mark.
    if (version >= 9)
    {
        if (dataOffset > fileSize || fileEnd > m_ReadableSize || fileSize == 0 || fileSize == 0xFFFFFFFFu)
            return kSerializedFileInvalid;
        // The metadata block must lie inside the file; this also bounds the buffer made for it.
        if (uint64_t(kSerializedFileHeaderSize) + metadataSize > fileSize)
            return kSerializedFileInvalid;
        byteOrder = header[16];
        metadataStart = uint64_t(m_BaseOffset) + kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        dataLimit = fileSize;
    }
    else
    {
        // The zero test also protects the subtraction of the mark's byte below from wrapping.
        if (metadataSize == 0 || metadataSize > fileSize || fileEnd > m_ReadableSize)
            return kSerializedFileInvalid;
        // With base offset 0, file size 1000 and metadata size 200, the mark is at 800, the
        // metadata takes the 199 bytes from 801, and object data must end by 800.
        uint64_t orderPosition = fileEnd - metadataSize;
        if (!m_Cache->DirectRead(&byteOrder, orderPosition, 1))
            return kSerializedFileInvalid;
        metadataStart = orderPosition + 1;
        metadataLength = metadataSize - 1;
        dataLimit = fileSize - metadataSize;
        dataOffset = 0;
    }
    // 0 stands for little-endian and 1 for big-endian; any other value refuses the file.
    if (byteOrder > 1)
        return kSerializedFileInvalid;
    m_BigEndian = byteOrder == 1;

    // Read into the member: a table that is most of the block stays where it was read (see
    // ReadMetadata), and the block is dropped once parsing leaves nothing in it.
    dynamic_array<uint8_t>& metadata = m_Metadata;
    metadata.resize_uninitialized(static_cast<size_t>(metadataLength));
    if (metadataLength != 0 && !m_Cache->DirectRead(metadata.data(), metadataStart, metadataLength))
    {
        metadata.clear();
        return kSerializedFileInvalid;
    }
    bool parsed = m_BigEndian ? ReadMetadataBigEndian(version, dataOffset, metadata.data(), metadata.size(), dataLimit)
                              : ReadMetadataLittleEndian(version, dataOffset, metadata.data(), metadata.size(), dataLimit);
    // An object table with its own memory no longer needs the block. Otherwise its entries still
    // lie in there, and dropping the block would leave them dangling.
    if (m_Objects.owns_data())
        metadata.clear();
    if (!parsed)
    {
        // Nothing of a refused file is kept.
        ClearTables();
        return kSerializedFileInvalid;
    }
    ApplyClassReplacements();
    return kSerializedFileRead;
}

// Tries the hinted index first and falls back to bisection, which requires the table to be in
// ascending order of local identifier. A stale or out-of-range hint costs only the comparison,
// since the entry's identifier is checked before it is returned.
const SerializedObjectEntry* SerializedFile::FindObjectFrom(int64_t localIdentifier, size_t hint) const
{
    if (hint < m_Objects.size() && m_Objects[hint].localIdentifier == localIdentifier)
        return &m_Objects[hint];
    const SerializedObjectEntry* found = std::lower_bound(
        m_Objects.begin(), m_Objects.end(), localIdentifier,
        [](const SerializedObjectEntry& entry, int64_t id) { return entry.localIdentifier < id; });
    if (found == m_Objects.end() || found->localIdentifier != localIdentifier)
        return nullptr;
    // Relaxed order is enough because the hint carries no promise: whoever uses it verifies the
    // entry it points to.
    m_FindHint.store(size_t(found - m_Objects.begin()), std::memory_order_relaxed);
    return found;
}

void SerializedFile::ReadObject(int64_t localIdentifier, int mode, bool persistent, const TypeTree** storedTree, bool* readByTypeTree,
                                Object& object)
{
    if (readByTypeTree != nullptr)
        *readByTypeTree = false;
    const SerializedObjectEntry* entry = FindObject(localIdentifier);
    // For an unknown identifier the object and storedTree are left untouched, and readByTypeTree,
    // when given, is false.
    if (entry == nullptr)
        return;
    // Most objects: stored as the running layout in this byte order, with nothing to compare first.
    // This path keeps to the few steps that case needs.
    SerializedType& type = m_Types[entry->typeIndex];
    // True when the stored layout was found equal, or when there is no stored tree and no
    // comparison is due. A type still waiting for its comparison goes to the general path once; if
    // found equal, its later objects qualify here.
    const bool asStream = type.comparison == kTypeComparisonEqual || (type.tree == nullptr && !(m_HasTypeTrees && type.compareBeforeReading));
    // The kept reader and transfer serve the file's own cache, one object at a time: a read nested
    // inside another one, or over a cache someone else keeps, takes the general path.
    if (!asStream || m_BigEndian || m_OwnedCache == nullptr || m_ReaderLent)
    {
        ReadObjectGeneral(*entry, mode, persistent, storedTree, readByTypeTree, object);
        return;
    }
    uint32_t flags = m_Options | kTransferReadWriteFromSerializedFile;
    if (mode == 1)
        flags |= kTransferThreadedReferenceResolution;
    object.SetPersistentFlag(persistent);
    // Widened before adding, since the base offset and the entry's start are both 32-bit
    // quantities whose sum may not fit.
    const uint64_t position = uint64_t(m_BaseOffset) + entry->byteStart;
    // The reader holds the file's resource images from the opening on.
    m_Reader.Init(m_Cache, position, entry->byteSize);
    if (type.plainRead != kPlainReadNone)
    {
        // A class read by plain fields: its stored bytes are copied into it where they lie, when they have the
        // plan's size (else the stream read below reports the mismatch) and lie whole inside the locked block (else
        // the stream read meets the cut and reports it). The plan counts alignment from a stream position that is a
        // multiple of 4.
        const PlainRecordPlan* plan = type.plainRead == kPlainReadPlanned && object.GetTypeRecord() == type.type ? type.plainPlan
                                                                                                                : PlainPlanFor(type, object, flags);
        const uint8_t* stored = plan != nullptr && plan->GetStreamSize() == entry->byteSize && (position & 3u) == 0 ? m_Reader.Peek(entry->byteSize) : nullptr;
        if (stored != nullptr)
        {
            plan->Read(stored, object);
            // Peek leaves the reader at the start of the record, which is what lets the stream
            // read take over when no bytes come back. After a direct copy the reader has to be
            // moved past the record here.
            m_Reader.Advance(entry->byteSize);
            if (storedTree != nullptr)
                *storedTree = type.tree;
            if (m_Options & kSerializedFileBuiltinResourcesOption)
                object.ApplyHideFlags(63);
            return;
        }
    }
    m_StreamTransfer.Restart(flags, object.GetMemoryLabel());
    // If the transfer leads to another read from this file, that read sees the flag and uses a
    // reader of its own. Without it, the nested read would reposition this reader in the middle of
    // the object.
    m_ReaderLent = true;
    object.VirtualTransfer(m_StreamTransfer);
    m_ReaderLent = false;
    // The reader reports an absolute position, so the object's start is subtracted to get the
    // bytes consumed. The block stays locked for the next object.
    const uint64_t consumed = m_Reader.EndKeepingBlock() - position;
    if (consumed != entry->byteSize)
        ReportLengthMismatch(type, consumed, entry->byteSize);
    if (storedTree != nullptr)
        *storedTree = type.tree;
    if (m_Options & kSerializedFileBuiltinResourcesOption)
        object.ApplyHideFlags(63);
}

// Decides once per type whether its objects can be copied by a plan, and returns null when they
// have to be read as a stream. An object of another class returns before the decision is recorded,
// so a later object of the right class can still settle it.
const PlainRecordPlan* SerializedFile::PlainPlanFor(SerializedType& type, Object& object, uint32_t flags)
{
    // The plan writes into the object by its class's field places: only an object of the class it was made for.
    if (type.plainRead != kPlainReadUndecided || type.type == nullptr || object.GetTypeRecord() != type.type || type.type->size <= 0)
        return nullptr;
    // Recorded before the attempts below, so each early return leaves the type settled on stream
    // reading and neither the tree nor the warning is produced again.
    type.plainRead = kPlainReadNone;
    if (!DeclaresPlainFieldsRead(type.type))
        return nullptr;
    // The plan is built from the layout the running class has now, not from the stored tree; the
    // caller compares the plan's stream size with the entry's size before using it.
    TypeTree running(m_MemoryLabel);
    GenerateTypeTree(object, running, flags);
    PlainRecordPlan* plan = VELMO_NEW(PlainRecordPlan, m_MemoryLabel)(m_MemoryLabel);
    if (!plan->Build(running, static_cast<size_t>(type.type->size)))
    {
        VELMO_LOG_WARNING_FORMAT("The class '%s' is declared as read by plain fields, but its type tree holds more than plain values; it is read by its routine.",
                                 type.type->className);
        VELMO_DELETE(plan, m_MemoryLabel);
        return nullptr;
    }
    type.plainPlan = plan;
    type.plainRead = kPlainReadPlanned;
    return plan;
}

// Handles the cases the short path declines. It settles a pending layout comparison first, then
// reads either through the stored type tree or as a stream in the file's byte order.
__attribute__((noinline)) void SerializedFile::ReadObjectGeneral(const SerializedObjectEntry& objectEntry, int mode, bool persistent,
                                                                 const TypeTree** storedTree, bool* readByTypeTree, Object& object)
{
    const SerializedObjectEntry* entry = &objectEntry;
    SerializedType& type = m_Types[entry->typeIndex];
    // Done for the first object of a type that asks for it, with the running layout generated from
    // that object; the result then holds for the type's other objects.
    if (m_HasTypeTrees && type.compareBeforeReading && type.comparison == kTypeComparisonUnknown)
    {
        TypeTree running(m_MemoryLabel);
        GenerateTypeTree(object, running, m_Options | kTransferCompareTypeTree);
        // A missing tree counts as different, yet such a type is still read as a stream, because
        // the tree branch below also requires a tree.
        bool equal = type.tree != nullptr && IsEqualTypeTree(type.tree->Root(), running.Root());
        type.comparison = equal ? kTypeComparisonEqual : kTypeComparisonDifferent;
    }

    uint32_t flags = m_Options | kTransferReadWriteFromSerializedFile;
    if (m_BigEndian)
        flags |= kTransferSwapEndianess;
    if (mode == 1)
        flags |= kTransferThreadedReferenceResolution;
    object.SetPersistentFlag(persistent);
    uint64_t position = uint64_t(m_BaseOffset) + entry->byteStart;
    uint32_t size = entry->byteSize;
    MemoryLabel label = object.GetMemoryLabel();

    // Also taken when a stored tree was never compared: an unknown result is treated like a
    // different one.
    if (type.tree != nullptr && type.comparison != kTypeComparisonEqual)
    {
        // This reader may lock another block of the cache: the kept one is given back first.
        if (!m_ReaderLent)
            m_Reader.Release();
        TypeTreeReadTransfer transfer(type.tree->Root(), position, size, flags, label);
        transfer.GetReader().Init(m_Cache, position, size);
        // The stored layout may lack fields the class has now; resetting first leaves those at
        // their defaults instead of at whatever the object held.
        object.RestoreDefaults();
        object.VirtualTransfer(transfer);
        uint64_t consumed = transfer.GetReader().End() - position;
        // A read through the stored tree may end early without complaint, so only an overrun is
        // reported: for a 100-byte record 96 passes and 104 does not. The stream branch reports
        // both.
        if (consumed > size)
            ReportLengthMismatch(type, consumed, size);
        if (readByTypeTree != nullptr)
            *readByTypeTree = true;
    }
    else
    {
        uint64_t consumed = m_BigEndian ? ReadStream<SwappedStreamReadTransfer>(object, position, size, flags, label)
                                        : ReadStream<StreamReadTransfer>(object, position, size, flags, label);
        if (consumed != size)
            ReportLengthMismatch(type, consumed, size);
    }
    if (storedTree != nullptr)
        *storedTree = type.tree;
    if (m_Options & kSerializedFileBuiltinResourcesOption)
        object.ApplyHideFlags(63);
}

// Runs the class's transfer over the stored bytes and returns how many were consumed, leaving the
// caller to judge the length.
template<class Transfer>
uint64_t SerializedFile::ReadStream(Object& object, uint64_t position, uint32_t size, uint32_t flags, MemoryLabel label)
{
    // Only the file's own cache has no other user between reads, so only its block may stay
    // locked; a read nested inside another one gets a reader of its own.
    const bool lend = m_OwnedCache != nullptr && !m_ReaderLent;
    Transfer transfer = lend ? Transfer(m_Reader, flags, label) : Transfer(flags, label);
    CachedBlockReader& reader = transfer.GetReader();
    reader.Init(m_Cache, position, size);
    // Decided at compile time by the transfer type: a swapping transfer gets no images, because
    // their bulk data is taken in this machine's byte order.
    if constexpr (!Transfer::kSwapsBytes)
        reader.SetResourceImages(m_ResourceImages);
    else
        reader.SetResourceImages(nullptr);
    if (!lend)
    {
        object.VirtualTransfer(transfer);
        // A reader of its own gives up its block at the end, whereas the lent one below keeps it.
        return reader.End() - position;
    }
    m_ReaderLent = true;
    object.VirtualTransfer(transfer);
    m_ReaderLent = false;
    return reader.EndKeepingBlock() - position;
}

// Only logs; the object keeps whatever was read. The tests run from script behaviours to entries
// without a type record, then classes with a factory, and last those known only by their type id.
// The null test has to precede the factory test, which dereferences the record.
void SerializedFile::ReportLengthMismatch(const SerializedType& type, uint64_t consumed, uint32_t expected) const
{
    int read = static_cast<int>(consumed);
    int wanted = static_cast<int>(expected);
    if (type.type != nullptr && type.type->classID == kScriptBehaviourClassID)
    {
        // The behaviour's script is not reachable from here before its class is bound.
        VELMO_LOG_ERROR_FORMAT(
            "A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes but expected %d bytes)\nDid you "
            "#ifdef VELMO_EDITOR a section of your serialized properties in any of your scripts?",
            "script unknown or not yet loaded", read, wanted);
    }
    else if (type.type == nullptr)
        VELMO_LOG_ERROR_FORMAT("Mismatched serialization in an unknown class. (Read %d bytes but expected %d bytes)", read, wanted);
    else if (type.type->factory != nullptr)
        VELMO_LOG_ERROR_FORMAT("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)", type.type->className,
                               read, wanted);
    else
        VELMO_LOG_ERROR_FORMAT("Mismatched serialization in the unknown class with type id '%d'. (Read %d bytes but expected %d bytes)",
                               type.type->classID, read, wanted);
}
