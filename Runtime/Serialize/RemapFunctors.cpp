/*
 * Supplies the two answers a reference remap can ask for: one gathers reachable objects, the other
 * swaps source identifiers for clones. The collector recurses through RemapObjectReferences with
 * itself as functor and without writing back, so the visited objects stay unchanged.
 */
#include "Runtime/Serialize/RemapFunctors.h"
#include <algorithm>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Identifiers are even, so these never collide with a real one.
const int32_t kEmptyKey = 0x7FFFFFFF;
}

IDCollectorFunctor::IDCollectorFunctor() : m_Collected(0, kMemSerialization)
{
    m_Collected.set_empty_key(kEmptyKey);
}

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kTransferMetaCollectReferences) == 0 || instanceID == 0)
        return instanceID;
    Object* object = PPtrBase::Resolve(instanceID);
    if (object == nullptr || m_Collected.count(instanceID) != 0)
        return instanceID;
    // Inserted before descending, so a cycle ends: with A and B referring to each other, the
    // second visit to A finds it already collected.
    m_Collected.insert(instanceID);
    RemapObjectReferences(*object, *this, 0, false);
    return instanceID;
}

void IDCollectorFunctor::CollectFrom(Object& object)
{
    // Passes the collecting flag itself, since the root has no enclosing field to provide it.
    GenerateInstanceID(object.GetInstanceID(), kTransferMetaCollectReferences);
}

RemapFunctorTempRemapTable::RemapFunctorTempRemapTable(const dynamic_array<Pair>& pairs) : m_Copy(pairs)
{
    // FindClone searches by bisection and needs ascending source identifiers.
    std::sort(m_Copy.begin(), m_Copy.end(), [](const Pair& a, const Pair& b) { return a.source < b.source; });
    m_Pairs = m_Copy.data();
    m_Count = m_Copy.size();
}

RemapFunctorTempRemapTable::RemapFunctorTempRemapTable(const Pair* sortedPairs, size_t count)
    : m_Pairs(sortedPairs), m_Count(count)
{
}

int32_t RemapFunctorTempRemapTable::FindClone(const Pair* sortedPairs, size_t count, int32_t id, int32_t fallback)
{
    const Pair* end = sortedPairs + count;
    const Pair* found = std::lower_bound(sortedPairs, end, id, [](const Pair& pair, int32_t key) { return pair.source < key; });
    // lower_bound may stop at the next larger source: among sources 4 and 8, a search for 6 lands
    // on 8 and must give the fallback.
    return found != end && found->source == id ? found->clone : fallback;
}

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t instanceID, uint32_t)
{
    return FindClone(m_Pairs, m_Count, instanceID, instanceID);
}
