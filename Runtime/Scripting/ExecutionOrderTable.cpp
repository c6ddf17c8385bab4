/*
 * Answers order questions from an array with one entry per runtime type index, except for script
 * behaviours, which report their own order. Lookups go from instance ID to loaded object to order,
 * and fall back to defaults when the table, type or object is absent. The shutdown notice sorts by
 * the same orders.
 */
#include "Runtime/Scripting/ExecutionOrderTable.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

#include <algorithm>
#include <new>

namespace
{
struct ClassOrders
{
    int32_t loadOrder = kUnsetLoadOrder;
    int32_t executionOrder = 0;
};

ClassOrders* s_Table = nullptr;

const ClassOrders* EntryOf(const TypeRecord* type)
{
    // An index equal to the maximum is already past the end. Callers turn the null into the
    // defaults, 16 and 0.
    if (s_Table == nullptr || type == nullptr || type->runtimeTypeIndex >= static_cast<uint32_t>(kMaxRuntimeTypeCount))
        return nullptr;
    return &s_Table[type->runtimeTypeIndex];
}

Object* LoadedObject(int32_t instanceID)
{
    return instanceID != 0 ? InstanceIDToObjectLocked(instanceID, kInstanceIDLookupLocked) : nullptr;
}

int32_t OrderOfObject(const Object& object)
{
    // All scripts of one native class would share a single table entry, so a behaviour is asked
    // directly.
    if (object.Is<ZiviDozavadod>())
        return static_cast<const ZiviDozavadod&>(object).ExecutionOrder();
    const ClassOrders* entry = EntryOf(object.GetTypeRecord());
    return entry != nullptr ? entry->executionOrder : 0;
}
} // namespace

void CreateExecutionOrderTable()
{
    if (s_Table != nullptr)
        return;
    void* memory = VELMO_MALLOC(kMemBaseObject, sizeof(ClassOrders) * kMaxRuntimeTypeCount);
    s_Table = static_cast<ClassOrders*>(memory);
    // The block is raw memory; constructing each entry sets load order 16 and execution order 0.
    for (int32_t i = 0; i < static_cast<int32_t>(kMaxRuntimeTypeCount); ++i)
        new (&s_Table[i]) ClassOrders();
}

void DestroyExecutionOrderTable()
{
    if (s_Table == nullptr)
        return;
    VELMO_FREE(kMemBaseObject, s_Table);
    s_Table = nullptr;
}

bool ExecutionOrderTableExists()
{
    return s_Table != nullptr;
}

int32_t LoadOrderOf(const TypeRecord* type)
{
    const ClassOrders* entry = EntryOf(type);
    return entry != nullptr ? entry->loadOrder : kUnsetLoadOrder;
}

void SetClassOrders(const TypeRecord* type, int32_t loadOrder, int32_t executionOrder)
{
    // Without a table or a valid index the orders are dropped silently, so the table must be
    // created first.
    if (ClassOrders* entry = const_cast<ClassOrders*>(EntryOf(type)))
    {
        entry->loadOrder = loadOrder;
        entry->executionOrder = executionOrder;
    }
}

int32_t ExecutionOrderOf(int32_t instanceID)
{
    const Object* object = LoadedObject(instanceID);
    return object != nullptr ? OrderOfObject(*object) : 0;
}

int32_t ExecutionOrderOf(int32_t instanceID, const TypeRecord* type)
{
    // A loaded object's own order wins; the passed type counts only when the lookup finds nothing.
    if (const Object* object = LoadedObject(instanceID))
        return OrderOfObject(*object);
    const ClassOrders* entry = EntryOf(type);
    return entry != nullptr ? entry->executionOrder : 0;
}

bool CompareExecutionOrder(int32_t a, int32_t b)
{
    // Strictly less, as sorting requires: equal orders compare false both ways.
    return ExecutionOrderOf(a) < ExecutionOrderOf(b);
}

void NotifyScriptObjectsOfShutdown()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(ZiviDozavadod::GetTypeRecordStatic(), objects, true);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    // IDs are kept instead of pointers because a notice may destroy objects later in the list;
    // each is looked up again before its turn.
    for (Object* object : objects)
        if (!static_cast<ZiviDozavadod*>(object)->IsAddedToManager())
            ids.push_back(object->GetInstanceID());
    // Orders 5, -10 and 0 run as -10, 0, 5; equal orders keep the order in which they were
    // collected.
    std::stable_sort(ids.begin(), ids.end(), &CompareExecutionOrder);
    for (int32_t id : ids)
        if (Object* object = LoadedObject(id))
            static_cast<ZiviDozavadod*>(object)->NotifyScriptObjectUnload();
}
