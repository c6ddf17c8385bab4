// MemoryCacheReader / MemoryCacheWriter: read and write a growable byte array (not owned) in
// blocks of 256 bytes.
#pragma once
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/CacheReaderBase.h"

static constexpr uint64_t kMemoryCacheBlockSize = 256;

class MemoryCacheReader : public CacheReaderBase
{
public:
    explicit MemoryCacheReader(const dynamic_array<uint8_t>& data) : m_Data(data), m_LockCount(0) {}

    bool DirectRead(void* destination, uint64_t position, uint64_t count) override;
    bool LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end) override;
    void UnlockCacheBlock(int32_t block) override;
    uint64_t GetCacheSize() const override { return kMemoryCacheBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }
    uint64_t GetFileLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return const_cast<uint8_t*>(m_Data.data()); }
    int32_t GetLockCount() const { return m_LockCount; }

private:
    const dynamic_array<uint8_t>& m_Data;
    int32_t m_LockCount;
};

class MemoryCacheWriter : public CacheWriterBase
{
public:
    explicit MemoryCacheWriter(dynamic_array<uint8_t>& data) : m_Data(data), m_LockCount(0) {}

    // Sets the array's size and, when it owns its storage, shrinks the capacity to it.
    bool CompleteWriting(uint64_t size) override;
    // Grows the array to cover the block (capacity at least doubling when it must grow).
    void LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end) override;
    void UnlockCacheBlock(int32_t block) override;
    uint64_t GetCacheSize() const override { return kMemoryCacheBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }
    int32_t GetLockCount() const { return m_LockCount; }

private:
    dynamic_array<uint8_t>& m_Data;
    int32_t m_LockCount;
};
