// The pairs of one instantiation: each source object's instance identifier with its clone's, sorted by the source
// identifier once every clone exists and then searched by halving.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/RemapFunctors.h"

class CloneIdPairs
{
public:
    typedef RemapFunctorTempRemapTable::Pair Pair;
    enum { kInitialCapacity = 64 };

    CloneIdPairs();
    void Add(int32_t source, int32_t clone) { m_Pairs.push_back(Pair{source, clone}); }
    void Sort();
    // The clone of a source identifier, 0 when the source is not in the set (the pairs must be sorted).
    int32_t CloneOf(int32_t source) const;
    size_t Size() const { return m_Pairs.size(); }
    const Pair& operator[](size_t index) const { return m_Pairs[index]; }
    const dynamic_array<Pair>& Pairs() const { return m_Pairs; }

private:
    dynamic_array<Pair> m_Pairs;
};
