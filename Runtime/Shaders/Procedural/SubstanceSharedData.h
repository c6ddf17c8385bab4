// The two counted records materials share: a package's data (its graph assembly and the linked blocks stored
// under link keys) and the linked data of one link (the linked block and the kit handle made from it). Both are
// counted atomically, since worker copies on the worker and materials on the main thread release them.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct SubstanceHandle;

struct SubstanceStoredBlock
{
    void* block = nullptr;  // 32-byte aligned, label "Substance"
    size_t size = 0;
};

class SubstancePackageData
{
public:
    SubstancePackageData() = default;
    SubstancePackageData(const SubstancePackageData&) = delete;
    SubstancePackageData& operator=(const SubstancePackageData&) = delete;

    static SubstancePackageData* Create(const void* assembly, size_t size);
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release frees every stored block and the object.
    void Release();

    const SubstanceStoredBlock* FindStoredBlock(const core::string& key) const;
    // False (warned) when the key holds a block already or the copy cannot be allocated.
    bool StoreLinkedBlock(const core::string& key, const void* block, size_t size);

    dynamic_array<uint8_t> assembly;
    bool assemblyPushed = false;
    std::set<core::string> pushedKeys;

private:
    ~SubstancePackageData();
    std::atomic<int32_t> m_RefCount{1};
    std::map<core::string, SubstanceStoredBlock> m_StoredBlocks;
};

class SubstanceLinkedData
{
public:
    // Made with one reference (the linking call's); null when it cannot be allocated.
    static SubstanceLinkedData* Create();
    void Retain() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release forgets the handle in the system, releases it and frees the block unless borrowed.
    void Release();

    // Copies the block into memory of its own; false when that fails.
    bool CopyLinkedBlock(const void* block, size_t size);

    void* linkedBlock = nullptr;
    size_t blockSize = 0;
    SubstanceHandle* kitHandle = nullptr;
    std::atomic<int32_t> refCount{1};
    std::atomic<int32_t> firstGenerationUsers{0};
    bool blockBorrowed = false;
    int32_t activeLevel = 0;
    int32_t idleLevel = 4;

private:
    SubstanceLinkedData() = default;
    ~SubstanceLinkedData() = default;
};

// A buffer copies of a material's data share (a texture input's pixels, say): counted atomically like the records
// above; the last release frees the buffer with its label and the object.
class SubstanceSharedBuffer
{
public:
    // Made with one reference and the buffer adopted (allocated with that label); null when it cannot be allocated.
    static SubstanceSharedBuffer* Create(int32_t label, void* buffer);
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    void* Buffer() const { return m_Buffer; }
    int32_t Label() const { return m_Label; }
    int32_t RefCount() const { return m_RefCount.load(); }

private:
    SubstanceSharedBuffer(int32_t label, void* buffer) : m_Label(label), m_Buffer(buffer) {}
    ~SubstanceSharedBuffer() = default;
    int32_t m_Label;
    std::atomic<int32_t> m_RefCount{1};
    void* m_Buffer;
};

// Counted-pointer assignment: takes the new reference before dropping the old one.
template<class T>
void AssignCounted(T*& slot, T* value)
{
    if (value != nullptr)
        value->Retain();
    T* old = slot;
    slot = value;
    if (old != nullptr)
        old->Release();
}
