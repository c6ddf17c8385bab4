#include "Runtime/BaseClasses/Instantiation/CloneIdPairs.h"
#include <algorithm>

CloneIdPairs::CloneIdPairs() : m_Pairs(kMemTempAlloc)
{
    m_Pairs.reserve(kInitialCapacity);
}

void CloneIdPairs::Sort()
{
    std::sort(m_Pairs.begin(), m_Pairs.end(), [](const Pair& a, const Pair& b) { return a.source < b.source; });
}

int32_t CloneIdPairs::CloneOf(int32_t source) const
{
    return RemapFunctorTempRemapTable::FindClone(m_Pairs.data(), m_Pairs.size(), source, 0);
}
