// SerializedFile: one serialized file opened for reading. It holds the file's type table (with the
// stored type trees), its object table sorted by local identifier, the script types and external
// references, a block cache over the file's bytes and the companion resource images, and reads the
// stored data of single objects into objects produced for them.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/CachedBlockReader.h"
#include "Runtime/Serialize/StreamReadTransfer.h"

class Object;
class TypeTree;
class FileCacherRead;
class CacheReaderBase;
class ResourceImage;

enum
{
    kSerializedFileHeaderSize = 20,
    kSerializedFileNewestVersion = 17,
    kSerializedFileTargetPlatform = 9,
};

enum SerializedFileOptions : uint32_t
{
    kSerializedFileBigEndianOption = 0x200,
    kSerializedFileLoadOption = 0x100,
    kSerializedFileBuiltinResourcesOption = 0x1000000,
};

// OpenForRead / ReadHeader results.
enum SerializedFileOpenResult : int32_t
{
    kSerializedFileRead = 0,
    kSerializedFileInvalid = -1,
    kSerializedFileTooNew = 1,
    kSerializedFileTooLarge = 2,
};

enum SerializedTypeComparison : int8_t
{
    kTypeComparisonUnknown = 0,
    kTypeComparisonEqual = 1,
    kTypeComparisonDifferent = 2,
};

class PlainRecordPlan;
enum SerializedPlainRead : uint8_t
{
    kPlainReadUndecided = 0,
    kPlainReadNone,
    kPlainReadPlanned,
};

struct SerializedType
{
    const TypeRecord* type;  // none for class ID -1 (scripts, classes read as "no class")
    int32_t classID;
    uint32_t scriptIdentityHash[4];
    uint32_t typeHash[4];
    bool isStripped;
    bool compareBeforeReading;
    int16_t scriptTypeIndex;
    // Null when the file stores none. Entries derived from another entry share its tree (the
    // table lives as long as the file), so a crafted file cannot multiply big trees.
    TypeTree* tree;
    bool ownsTree;
    SerializedTypeComparison comparison;
    // Whether objects of the class are read by plain fields (PlainRecordRead.h): decided at the first stream read
    // of the class; the plan is the file's.
    SerializedPlainRead plainRead;
    PlainRecordPlan* plainPlan;
};

// The layout of a stored table entry of today's files (20 bytes, 4-byte aligned), so that the
// table of a large little-endian file is used where it was read, in the metadata block.
struct __attribute__((packed, aligned(4))) SerializedObjectEntry
{
    int64_t localIdentifier;
    uint32_t byteStart;  // absolute within the serialized file
    uint32_t byteSize;
    uint32_t typeIndex;
};
static_assert(sizeof(SerializedObjectEntry) == 20);

struct SerializedScriptType
{
    int32_t localFileIndex;  // 0 this file, n >= 1 the nth external reference
    int64_t localIdentifier;
};

struct SerializedExternalReference
{
    core::string path;
    int32_t type;
    uint32_t guid[4];
};

class SerializedFile
{
public:
    explicit SerializedFile(MemoryLabel label = kMemSerialization);
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens the file at path (readableSize 0xFFFFFFFF: the whole file) and reads its header and
    // metadata. The three resource images (entries may be null) pass to the file, which frees them
    // with its memory label. Answers a SerializedFileOpenResult.
    int32_t OpenForRead(const core::string& path, ResourceImage* const resourceImages[3], uint64_t cacheBlockSize, bool readAhead,
                        uint32_t options, uint32_t baseOffset, uint32_t readableSize);
    // The same over a cache reader the caller keeps alive (archives, memory files, tests).
    int32_t OpenForRead(CacheReaderBase& cache, uint32_t options, uint32_t baseOffset, uint32_t readableSize);
    // Checks the header and reads the metadata block; applies the class replacements on success.
    int32_t ReadHeader();

    // The object table entry of a local identifier, or null. Objects are mostly asked for in table
    // order, so the entry after the last one found is tried here; the rest is out of line.
    const SerializedObjectEntry* FindObject(int64_t localIdentifier) const
    {
        const size_t next = m_FindHint.load(std::memory_order_relaxed) + 1;
        if (next < m_Objects.size() && m_Objects[next].localIdentifier == localIdentifier)
        {
            m_FindHint.store(next, std::memory_order_relaxed);
            return &m_Objects[next];
        }
        return FindObjectFrom(localIdentifier, next - 1);
    }
    // Reads the stored data of one object into `object`; nothing when the table does not list it.
    void ReadObject(int64_t localIdentifier, int mode, bool persistent, const TypeTree** storedTree, bool* readByTypeTree, Object& object);

    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the file.
    void Release();

    const dynamic_array<SerializedType>& GetTypes() const { return m_Types; }
    const dynamic_array<SerializedObjectEntry>& GetObjects() const { return m_Objects; }
    const dynamic_array<SerializedScriptType>& GetScriptTypes() const { return m_ScriptTypes; }
    const dynamic_array<SerializedExternalReference>& GetExternalReferences() const { return m_Externals; }
    const core::string& GetEngineVersion() const { return m_EngineVersion; }
    const core::string& GetPathName() const { return m_Path; }
    uint32_t GetFormatVersion() const { return m_FormatVersion; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsBigEndian() const { return m_BigEndian; }
    bool HasTypeTrees() const { return m_HasTypeTrees; }
    uint32_t GetOptions() const { return m_Options; }
    MemoryLabel GetObjectMemoryLabel() const { return m_ObjectMemoryLabel; }
    void SetObjectMemoryLabel(MemoryLabel label) { m_ObjectMemoryLabel = label; }
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_relaxed); }

    // Metadata parsing (in the file's byte order); buffer and length cover the metadata block only.
    bool ReadMetadataLittleEndian(uint32_t version, uint32_t dataOffset, const uint8_t* buffer, size_t length, uint64_t dataLimit);
    bool ReadMetadataBigEndian(uint32_t version, uint32_t dataOffset, const uint8_t* buffer, size_t length, uint64_t dataLimit);

private:
    ~SerializedFile();
    template<bool kSwap>
    bool ReadMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* buffer, size_t length, uint64_t dataLimit);
    struct TypeLookup;
    // The entry for (class, stripped, script index) as derived from `source` (-1 none), found or added.
    uint32_t FindOrAddType(int32_t classID, bool stripped, int16_t scriptTypeIndex, int32_t source, TypeLookup& lookup);
    void ApplyClassReplacements();
    // The class an entry of the stored type table is read as (its own when not replaced).
    int32_t ReplacedClassID(const SerializedType& type) const;
    void ReportLengthMismatch(const SerializedType& type, uint64_t consumed, uint32_t expected) const;
    // ReadObject for everything but a stream read of this byte order's running layout through the kept
    // transfer.
    void ReadObjectGeneral(const SerializedObjectEntry& entry, int mode, bool persistent, const TypeTree** storedTree, bool* readByTypeTree,
                           Object& object);
    // The plain-field plan of the class of `object` for its stored type, made at the first call; null when the class
    // is not read by plain fields.
    const PlainRecordPlan* PlainPlanFor(SerializedType& type, Object& object, uint32_t flags);
    // Reads one object in the running layout; answers the bytes consumed.
    template<class Transfer>
    uint64_t ReadStream(Object& object, uint64_t position, uint32_t size, uint32_t flags, MemoryLabel label);
    void ClearTables();
    void CloseCache();
    void PrepareReopen();
    // FindObject past its in-order case: the last entry found again, else a binary search.
    const SerializedObjectEntry* FindObjectFrom(int64_t localIdentifier, size_t hint) const;

    dynamic_array<SerializedType> m_Types;
    MemoryLabel m_MemoryLabel;
    MemoryLabel m_ObjectMemoryLabel;
    uint32_t m_BaseOffset;
    uint32_t m_ReadableSize;
    // Owned, or (a table that is most of its metadata block) placed over the kept block itself.
    dynamic_array<SerializedObjectEntry> m_Objects;
    dynamic_array<uint8_t> m_Metadata;  // kept only while m_Objects lies in it
    mutable std::atomic<size_t> m_FindHint{0};  // index of the entry FindObject found last
    bool m_BigEndian;
    uint32_t m_Options;
    bool m_HasTypeTrees;
    int32_t m_TargetPlatform;
    dynamic_array<SerializedScriptType> m_ScriptTypes;
    dynamic_array<SerializedExternalReference> m_Externals;
    FileCacherRead* m_OwnedCache;
    CacheReaderBase* m_Cache;
    ResourceImage* m_ResourceImages[CachedBlockReader::kResourceImageCount];
    // The reader of the file's own cache, lent to one stream read at a time: objects read in table
    // order mostly start in the block the previous one ended in, which it keeps locked. The stream
    // transfer over it is kept too, so reading an object of the running layout sets up nothing.
    CachedBlockReader m_Reader;
    StreamReadTransfer m_StreamTransfer{m_Reader, 0, kMemSerialization};
    bool m_ReaderLent = false;
    std::atomic<int32_t> m_ReferenceCount;
    uint32_t m_FormatVersion;
    core::string m_EngineVersion;
    core::string m_Path;
};
