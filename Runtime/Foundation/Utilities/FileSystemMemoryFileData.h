// The bytes of an in-memory file, shared by reference count between nodes and open files. Every
// operation takes the data's own mutex; Lock keeps it until Unlock.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class MemoryFileData
{
public:
    explicit MemoryFileData(MemoryLabel label) : m_Label(label), m_RefCount(1) {}
    MemoryFileData(const MemoryFileData&) = delete;
    MemoryFileData& operator=(const MemoryFileData&) = delete;
    virtual ~MemoryFileData() = default;

    // The bytes as one contiguous buffer (null when empty); the mutex stays locked until Unlock.
    virtual void* Lock() = 0;
    virtual void Unlock(void* bytes) = 0;
    virtual uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) = 0;
    virtual uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) = 0;
    virtual void SetSize(uint64_t size) = 0;
    virtual uint64_t GetSize() = 0;
    // A private copy (reference count 1, label File).
    virtual MemoryFileData* Clone() = 0;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the data with its label.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    MemoryLabel GetLabel() const { return m_Label; }

protected:
    RecursiveMutex m_Mutex;
    MemoryLabel m_Label;

private:
    std::atomic<int> m_RefCount;
};

// One growable buffer, or a window over caller memory that is not copied.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // Empty.
    explicit SingleBlockMemoryFileData(MemoryLabel label);
    // An owned, zeroed buffer of the given length.
    SingleBlockMemoryFileData(MemoryLabel label, uint64_t length);
    // Over caller memory; freed with the label at the end only when ownership is handed over.
    SingleBlockMemoryFileData(MemoryLabel label, void* bytes, uint64_t length, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    void* Lock() override;
    void Unlock(void* bytes) override;
    uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) override;
    // Over memory it does not own, a write is cut at that memory's end (nothing beyond is stored).
    uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) override;
    void SetSize(uint64_t size) override;
    uint64_t GetSize() override;
    MemoryFileData* Clone() override;

    uint64_t GetCapacity() const { return m_Capacity; }

private:
    bool Reserve(uint64_t capacity);

    uint8_t* m_Bytes;
    uint64_t m_Length;
    uint64_t m_Capacity;
    bool m_Owned;
};

// Fixed-size blocks allocated on first write; an unallocated block reads as zeros and existing
// bytes never move when the file grows.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kDefaultBlockSize = 8192;

    MultiBlocksMemoryFileData(MemoryLabel label, uint64_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    void* Lock() override;
    void Unlock(void* bytes) override;
    uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) override;
    uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) override;
    void SetSize(uint64_t size) override;
    uint64_t GetSize() override;
    MemoryFileData* Clone() override;

    uint64_t GetBlockSize() const { return m_BlockSize; }
    size_t GetBlockSlotCount() const { return m_Blocks.size(); }
    bool IsBlockAllocated(size_t index) const { return index < m_Blocks.size() && m_Blocks[index] != nullptr; }

private:
    void ResizeTable(size_t count);

    uint64_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_Length;
};
