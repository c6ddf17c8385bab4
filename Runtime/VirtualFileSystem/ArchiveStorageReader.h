// ArchiveStorageReader: parses an archive's header (every layout), keeps its block list and nodes, and reads any
// byte range of its uncompressed data stream. Stored blocks are read straight from the file; compressed ones are
// decoded into a block cache shared by every thread, whole or (streamed blocks) in chunks of at most 64 KiB.
// Reference counted: every file reading a node holds a reference and an open of the archive file.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/ArchiveFormat.h"

class IDecompressor;
struct ArchiveCacheEntry;

class ArchiveStorageReader
{
public:
    enum : int { kInitializeOk = 0, kInitializeInvalid = -1, kInitializeShortRead = 1 };
    enum : uint32_t { kChunkSize = 65536, kDecoderSlots = 5 };

    // Made with a reference count of 1 (allocated with label File); Release frees it at 0.
    static ArchiveStorageReader* Create();
    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    // 0 success (the file stays open once: the caller releases it), -1 the file cannot be opened or the header is
    // invalid ("Unable to read header from archive file: %s" logged), 1 the file ends before what it announces.
    int Initialize(const char* path, uint64_t archiveOffset);
    bool AcquireFile();
    void ReleaseFile();

    // Bytes of the uncompressed stream; false for a position at or past its end, or when a block cannot be read.
    bool ReadRange(uint64_t position, uint64_t size, void* destination, uint64_t* read);

    const dynamic_array<ArchiveNode>& GetNodes() const { return m_Nodes; }
    const ArchiveHeader& GetHeader() const { return m_Header; }
    const dynamic_array<ArchiveBlock>& GetBlocks() const { return m_Blocks; }
    uint64_t GetStreamSize() const { return m_UncompressedStarts.empty() ? 0 : m_UncompressedStarts.back(); }
    const char* GetPath() const { return m_Path.c_str(); }

    const core::string& GetMountPrefix() const { return m_MountPrefix; }
    void SetMountPrefix(const char* prefix) { m_MountPrefix = prefix != nullptr ? prefix : ""; }
    const core::string& GetFolder() const { return m_Folder; }
    void SetFolder(const core::string& folder) { m_Folder = folder; }

    // For tests: cache entries in existence, whole-block decodes done, whether the file is open.
    size_t GetCacheEntryCount();
    uint32_t GetWholeBlockDecodeCount() const { return m_WholeBlockDecodes.load(std::memory_order_relaxed); }
    int GetOpenCount();

    // Bytes of the archive file itself, under the file mutex.
    bool ReadFileAt(uint64_t position, uint64_t size, void* destination, uint64_t* read);

    // Public for the allocation macros only: readers are made by Create and freed by Release.
    ArchiveStorageReader();
    ~ArchiveStorageReader();

private:
    ArchiveStorageReader(const ArchiveStorageReader&) = delete;
    ArchiveStorageReader& operator=(const ArchiveStorageReader&) = delete;

    friend class ArchiveHeaderParser;

    bool ReadFromBlock(uint32_t block, uint32_t offset, uint32_t size, uint8_t* destination, uint64_t* read);
    bool ReadRaw(uint64_t position, uint64_t size, void* destination, uint64_t* read);
    ArchiveCacheEntry* FindCachedBlock(uint32_t block, uint32_t offset);
    ArchiveCacheEntry* AcquireBlock(uint32_t block, int& status);
    void ReleaseBlock(ArchiveCacheEntry* entry);
    void ResetCacheEntry(ArchiveCacheEntry& entry, uint32_t block);
    int DecompressBlock(ArchiveCacheEntry& entry);
    int DecompressNextChunk(ArchiveCacheEntry& entry);
    bool DecodeWholeBlockInto(uint32_t block, uint8_t* destination, uint64_t* read);
    const IDecompressor* GetDecoder(uint32_t compressionType);
    void DestroyCache();
    bool LoadLegacyDirectory();

    std::atomic<int32_t> m_References{1};
    ArchiveHeader m_Header;
    dynamic_array<ArchiveBlock> m_Blocks;
    dynamic_array<ArchiveNode> m_Nodes;
    dynamic_array<uint64_t> m_UncompressedStarts;
    dynamic_array<uint64_t> m_CompressedStarts;
    bool m_DirectoryKnown = false;
    core::string m_Path;
    FileAccessor m_File;
    uint64_t m_FileSize = 0;
    uint64_t m_DataStart = 0;
    int m_OpenCount = 0;
    bool m_OpeningFile = false;
    RecursiveMutex m_FileMutex;
    core::string m_MountPrefix;
    core::string m_Folder;
    bool m_WebPrefix = false;
    dynamic_array<ArchiveCacheEntry*> m_Cache;
    RecursiveMutex m_CacheMutex;
    int32_t m_UseCounter = 0;
    IDecompressor* m_Decoders[kDecoderSlots] = {};
    std::atomic<uint32_t> m_WholeBlockDecodes{0};
};
