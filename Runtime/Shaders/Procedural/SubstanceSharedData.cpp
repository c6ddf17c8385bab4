/*
 * Manages the memory that linking leaves behind, in three reference-counted kinds of object. A
 * package holds the assembly bytes and may keep linked blocks by key; linked data holds a kit
 * handle and the block it was made from, either its own copy or one borrowed from a package; a
 * shared buffer holds memory of a given label. Whoever drops the last reference destroys the
 * object, so nothing may touch it after its own Release.
 */
#include "Runtime/Shaders/Procedural/SubstanceSharedData.h"
#include <cstring>
#include <new>
#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"

namespace
{
void* CopyBlock(const void* block, size_t size)
{
    // A size of 0 still allocates one byte, so null means only that memory ran out.
    void* copy = AllocateWithLabel(size == 0 ? 1 : size, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (copy != nullptr && size != 0)
        std::memcpy(copy, block, size);
    return copy;
}
}

SubstancePackageData* SubstancePackageData::Create(const void* assembly, size_t size)
{
    SubstancePackageData* package = VELMO_NEW(SubstancePackageData, kMemSubstance)();
    package->assembly.resize_uninitialized(size);
    if (size != 0)
        std::memcpy(package->assembly.data(), assembly, size);
    return package;
}

void SubstancePackageData::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        this->~SubstancePackageData();
        VELMO_FREE(kMemSubstance, this);
    }
}

SubstancePackageData::~SubstancePackageData()
{
    // Linked data may borrow these blocks, so the package has to outlive the kit handles made from
    // them.
    for (auto& entry : m_StoredBlocks)
        VELMO_FREE(kMemSubstance, entry.second.block);
}

const SubstanceStoredBlock* SubstancePackageData::FindStoredBlock(const core::string& key) const
{
    auto it = m_StoredBlocks.find(key);
    return it != m_StoredBlocks.end() ? &it->second : nullptr;
}

// Stores a copy, so the caller keeps its block. The first block under a key stays: a second store
// is refused, as pointers to the first may be in use.
bool SubstancePackageData::StoreLinkedBlock(const core::string& key, const void* block, size_t size)
{
    if (m_StoredBlocks.count(key) != 0)
    {
        VELMO_LOG_WARNING("Trying to save linked substance data to a package that already has it");
        return false;
    }
    void* copy = CopyBlock(block, size);
    if (copy == nullptr)
    {
        VELMO_LOG_WARNING("Could not allocate memory for a Substance package linked data");
        return false;
    }
    m_StoredBlocks[key] = {copy, size};
    return true;
}

SubstanceLinkedData* SubstanceLinkedData::Create()
{
    void* memory = AllocateWithLabel(sizeof(SubstanceLinkedData), 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) SubstanceLinkedData() : nullptr;
}

bool SubstanceLinkedData::CopyLinkedBlock(const void* block, size_t size)
{
    linkedBlock = CopyBlock(block, size);
    // A failed copy leaves size 0 beside the null block.
    blockSize = linkedBlock != nullptr ? size : 0;
    blockBorrowed = false;
    return linkedBlock != nullptr;
}

void SubstanceLinkedData::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The system forgets the object while it is still whole. The kit handle goes next, before the
    // block it was made from. Without a system, the handle is released directly through the kit.
    SubstanceSystem* system = SubstanceProcessorInstance();
    if (system != nullptr)
        system->ForgetLinkedData(this);
    if (kitHandle != nullptr)
    {
        if (system != nullptr)
            system->ReleaseKitHandle(kitHandle);
        else
            substanceHandleRelease(kitHandle);
    }
    if (!blockBorrowed && linkedBlock != nullptr)
        VELMO_FREE(kMemSubstance, linkedBlock);
    this->~SubstanceLinkedData();
    VELMO_FREE(kMemSubstance, this);
}

SubstanceSharedBuffer* SubstanceSharedBuffer::Create(int32_t label, void* buffer)
{
    return VELMO_NEW(SubstanceSharedBuffer, kMemSubstance)(label, buffer);
}

void SubstanceSharedBuffer::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The buffer must have been allocated under the label given to Create, since it is freed under
    // that label.
    if (m_Buffer != nullptr)
        VELMO_FREE(static_cast<MemoryLabel>(m_Label), m_Buffer);
    this->~SubstanceSharedBuffer();
    VELMO_FREE(kMemSubstance, this);
}
