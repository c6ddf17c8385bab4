#include "Runtime/BaseClasses/Instantiation/CloneIdPairs.h"
#include <algorithm>
#include "Runtime/BaseClasses/PPtr.h"

CloneIdPairs::CloneIdPairs() : m_Records(kMemTempAlloc), m_Pairs(kMemTempAlloc)
{
    m_Records.reserve(kInitialCapacity);
}

void CloneIdPairs::Sort()
{
    std::sort(m_Records.begin(), m_Records.end(), [](const Record& a, const Record& b) { return a.pair.source < b.pair.source; });
    // The remap table searches the identifier pairs alone, laid out side by side.
    m_Pairs.resize_uninitialized(m_Records.size());
    for (size_t i = 0; i < m_Records.size(); ++i)
        m_Pairs[i] = m_Records[i].pair;
}

int32_t CloneIdPairs::CloneOf(int32_t source) const
{
    return RemapFunctorTempRemapTable::FindClone(m_Pairs.data(), m_Pairs.size(), source, 0);
}

CloneIdPairs::Objects CloneIdPairs::Resolve(size_t index) const
{
    if (m_ObjectsKnown)
        return m_Records[index].objects;
    return Objects{PPtrBase::Resolve(m_Pairs[index].source), PPtrBase::Resolve(m_Pairs[index].clone)};
}
