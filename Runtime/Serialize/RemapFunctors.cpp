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
    m_Collected.insert(instanceID);
    RemapObjectReferences(*object, *this, 0, false);
    return instanceID;
}

void IDCollectorFunctor::CollectFrom(Object& object)
{
    GenerateInstanceID(object.GetInstanceID(), kTransferMetaCollectReferences);
}

RemapFunctorTempRemapTable::RemapFunctorTempRemapTable(const dynamic_array<Pair>& pairs) : m_Pairs(pairs)
{
    std::sort(m_Pairs.begin(), m_Pairs.end(), [](const Pair& a, const Pair& b) { return a.source < b.source; });
}

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t instanceID, uint32_t)
{
    const Pair* found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), instanceID, [](const Pair& pair, int32_t id) { return pair.source < id; });
    return found != m_Pairs.end() && found->source == instanceID ? found->clone : instanceID;
}
