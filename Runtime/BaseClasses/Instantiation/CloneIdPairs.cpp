#include "Runtime/BaseClasses/Instantiation/CloneIdPairs.h"
#include <algorithm>
#include <cstring>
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
// A set's source identifiers usually lie close together (objects made or loaded in one go, a step of 2 apart):
// at most this many possible identifiers per pair, each pair goes straight into the slot of its identifier.
constexpr int64_t kDenseSpanPerPair = 4;
}  // namespace

bool CloneIdPairs::SortByDenseIdentifiers()
{
    const size_t count = m_Records.size();
    int64_t lowest = m_Records[0].pair.source;
    int64_t highest = lowest;
    int32_t oddOnes = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t source = m_Records[i].pair.source;
        lowest = source < lowest ? source : lowest;
        highest = source > highest ? source : highest;
        oddOnes |= (source ^ m_Records[0].pair.source) & 1;
    }
    const int shift = oddOnes == 0 ? 1 : 0;
    const int64_t span = ((highest - lowest) >> shift) + 1;
    if (span > kDenseSpanPerPair * static_cast<int64_t>(count))
        return false;
    // Each slot holds its pair's record index plus one; 0 is an identifier no pair has.
    dynamic_array<uint32_t> slots(kMemTempAlloc);
    slots.resize_uninitialized(static_cast<size_t>(span));
    std::memset(slots.data(), 0, slots.size() * sizeof(uint32_t));
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t& slot = slots[static_cast<size_t>((m_Records[i].pair.source - lowest) >> shift)];
        // Two pairs of one source keep the order they were added in: left to the sort.
        if (slot != 0)
            return false;
        slot = static_cast<uint32_t>(i + 1);
    }
    m_Pairs.resize_uninitialized(count);
    m_SortedObjects.resize_uninitialized(count);
    size_t next = 0;
    for (const uint32_t slot : slots)
    {
        if (slot == 0)
            continue;
        const Record& record = m_Records[slot - 1];
        m_Pairs[next] = record.pair;
        m_SortedObjects[next] = record.objects;
        ++next;
    }
    return true;
}

void CloneIdPairs::Sort()
{
    const size_t count = m_Records.size();
    if (count >= kRadixSortFrom && SortByDenseIdentifiers())
        return;
    // Sorting one word per pair (the source identifier, order-preserving as unsigned, above the record's index)
    // moves far less than sorting the records.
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
