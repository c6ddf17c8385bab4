#include "Runtime/BaseClasses/Instantiation/CloneIdPairs.h"
#include <algorithm>
#include "Runtime/BaseClasses/PPtr.h"

CloneIdPairs::CloneIdPairs() : m_Records(kMemTempAlloc), m_Pairs(kMemTempAlloc), m_SortedObjects(kMemTempAlloc)
{
    m_Records.reserve(kInitialCapacity);
}

void CloneIdPairs::Sort()
{
    // Sorting one word per pair (the source identifier, order-preserving as unsigned, above the record's index)
    // moves far less than sorting the records.
    const size_t count = m_Records.size();
    dynamic_array<uint64_t> keys(kMemTempAlloc);
    keys.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        keys[i] = (uint64_t(uint32_t(m_Records[i].pair.source) ^ 0x80000000u) << 32) | uint64_t(i);
    std::sort(keys.begin(), keys.end());
    // The remap table searches the identifier pairs alone, laid out side by side.
    m_Pairs.resize_uninitialized(count);
    m_SortedObjects.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        const Record& record = m_Records[size_t(uint32_t(keys[i]))];
        m_Pairs[i] = record.pair;
        m_SortedObjects[i] = record.objects;
    }
}

int32_t CloneIdPairs::CloneOf(int32_t source) const
{
    return RemapFunctorTempRemapTable::FindClone(m_Pairs.data(), m_Pairs.size(), source, 0);
}

CloneIdPairs::Objects CloneIdPairs::Resolve(size_t index) const
{
    if (m_ObjectsKnown)
        return m_SortedObjects[index];
    return Objects{PPtrBase::Resolve(m_Pairs[index].source), PPtrBase::Resolve(m_Pairs[index].clone)};
}
