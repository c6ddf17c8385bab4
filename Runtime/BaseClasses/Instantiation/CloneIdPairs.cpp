#include "Runtime/BaseClasses/Instantiation/CloneIdPairs.h"
#include <algorithm>
#include "Runtime/BaseClasses/PPtr.h"

CloneIdPairs::CloneIdPairs() : m_Records(kMemTempAlloc), m_Pairs(kMemTempAlloc), m_SortedObjects(kMemTempAlloc)
{
    m_Records.reserve(kInitialCapacity);
}

namespace
{
// Below this many pairs a comparison sort is quicker than three counting passes.
constexpr size_t kRadixSortFrom = 256;

// Sorts the keys by their upper 32 bits (the source identifier), keeping the order of equal ones: three counting
// passes of 11, 11 and 10 bits, through a buffer of the same size.
void RadixSortByUpperWord(uint64_t* keys, uint64_t* buffer, size_t count)
{
    uint64_t* from = keys;
    uint64_t* to = buffer;
    for (const int shift : {32, 43, 54})
    {
        const int bits = shift == 54 ? 10 : 11;
        const uint64_t mask = (uint64_t(1) << bits) - 1;
        size_t offsets[2048] = {};
        for (size_t i = 0; i < count; ++i)
            ++offsets[(from[i] >> shift) & mask];
        size_t sum = 0;
        for (size_t d = 0; d <= mask; ++d)
        {
            const size_t n = offsets[d];
            offsets[d] = sum;
            sum += n;
        }
        for (size_t i = 0; i < count; ++i)
            to[offsets[(from[i] >> shift) & mask]++] = from[i];
        std::swap(from, to);
    }
    // Three passes leave the result in the buffer.
    std::copy(from, from + count, keys);
}
}  // namespace

void CloneIdPairs::Sort()
{
    // Sorting one word per pair (the source identifier, order-preserving as unsigned, above the record's index)
    // moves far less than sorting the records.
    const size_t count = m_Records.size();
    dynamic_array<uint64_t> keys(kMemTempAlloc);
    keys.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        keys[i] = (uint64_t(uint32_t(m_Records[i].pair.source) ^ 0x80000000u) << 32) | uint64_t(i);
    if (count < kRadixSortFrom)
    {
        std::sort(keys.begin(), keys.end());
    }
    else
    {
        dynamic_array<uint64_t> buffer(kMemTempAlloc);
        buffer.resize_uninitialized(count);
        RadixSortByUpperWord(keys.data(), buffer.data(), count);
    }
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
