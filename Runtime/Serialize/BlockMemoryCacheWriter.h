// BlockMemoryCacheWriter writes into a list of separately allocated 256-byte blocks (no copy when
// the stream grows); MemoryCacherReadBlocks reads such a list back. Used for in-memory copies of
// objects, where the final size is not known up front.
#pragma once
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/CacheReaderBase.h"

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    enum { kBlockSize = 256, kInitialBlockListCapacity = 256 };

    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Records the size and frees the blocks past index size / 256.
    bool CompleteWriting(uint64_t size) override;
    void LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end) override;
    void UnlockCacheBlock(int32_t block) override;
    uint64_t GetCacheSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }
    virtual uint64_t GetCompletedSize() const { return m_CompletedSize; }

    dynamic_array<uint8_t*>& GetBlocks() { return m_Blocks; }
    int32_t GetLockCount() const { return m_LockCount; }

private:
    uint64_t m_CompletedSize;
    int32_t m_LockCount;
    MemoryLabel m_Label;
    dynamic_array<uint8_t*> m_Blocks;
};

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(dynamic_array<uint8_t*>& blocks, uint64_t length, uint64_t blockSize)
        : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize) {}

    bool DirectRead(void* destination, uint64_t position, uint64_t count) override;
    bool LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end) override;
    void UnlockCacheBlock(int32_t) override {}
    uint64_t GetCacheSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return core::string("none"); }
    uint64_t GetFileLength() const override { return m_Length; }
    void* GetAddressOfMemory() override { return m_Blocks.empty() ? nullptr : m_Blocks[0]; }

private:
    dynamic_array<uint8_t*>& m_Blocks;
    uint64_t m_Length;
    uint64_t m_BlockSize;
};
