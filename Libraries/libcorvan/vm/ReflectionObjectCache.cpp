/*
 * Keeps the object pointers of a reflection cache in one block and moves them to a larger one when
 * it is full, so an index from Append stays valid although the block's address changes.
 */
#include "Libraries/libcorvan/vm/ReflectionObjectCache.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
// Bundles the arguments of CopyEntries, which receives a single pointer.
struct GrowCopy
{
    CorvanObject** from;
    CorvanObject** to;
    uint32_t count;
};

void* CopyEntries(void* data)
{
    const GrowCopy* copy = static_cast<const GrowCopy*>(data);
    memcpy(copy->to, copy->from, static_cast<size_t>(copy->count) * sizeof(CorvanObject*));
    return nullptr;
}
} // namespace

uint32_t ReflectionValueArray::Append(CorvanObject* object)
{
    if (m_Count == m_Capacity)
    {
        const uint32_t capacity = m_Capacity == 0 ? kInitialCapacity : m_Capacity * 2;
        auto* grown = static_cast<CorvanObject**>(gc::AllocateFixed(static_cast<size_t>(capacity) * sizeof(CorvanObject*)));
        // Raised before any member changes, so the array keeps its contents.
        if (grown == nullptr)
            RaiseOutOfMemoryException();
        if (m_Values != nullptr)
        {
            GrowCopy copy{m_Values, grown, m_Count};
            gc::CallWithAllocLock(&CopyEntries, &copy);
            gc::FreeFixed(m_Values);
        }
        m_Values = grown;
        m_Capacity = capacity;
    }
    m_Values[m_Count] = object;
    // Returns the count from before the add: the ninth object gets index 8, after growth from 8 to
    // 16 entries.
    return m_Count++;
}

void ReflectionValueArray::Release()
{
    if (m_Values != nullptr)
        gc::FreeFixed(m_Values);
    m_Values = nullptr;
    m_Count = 0;
    m_Capacity = 0;
}
} // namespace corvan::vm
