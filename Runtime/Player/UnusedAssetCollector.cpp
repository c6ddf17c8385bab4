/*
 * Runs a mark and sweep over the registered objects and deletes those that no root reaches.
 * UnloadUnusedAssetsImmediate copies the registry into records; from then on an object is known by
 * its index in that array, which the identifier table and both work stacks share. Step 1 marks the
 * roots it can tell from the object itself, step 3 adds those known by identifier, and the
 * visiting loop follows references until both stacks run out. An object without a record is never
 * put up for deletion. The order matters: the no-references set comes before the first mark, the
 * table before the first lookup by identifier.
 */
#include "Runtime/Player/UnusedAssetCollector.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/NativeTypeAttributes.h"
#include "Runtime/BaseClasses/ObjectDeleteBatch.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/MonotonicClock.h"
#include "Runtime/Player/InstanceIdIndexTable.h"
#include "Runtime/Player/UnusedAssetMarking.h"
#include "Runtime/SceneManager/AssetBundle.h"
#include "Runtime/SceneManager/AssetBundleManager.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include <atomic>
#include <bitset>

namespace
{
UnusedAssetCollectorHooks s_Hooks = {};
std::bitset<kMaxRuntimeTypeCount> s_NoReferences;
const RuntimeTypeTable* s_NoReferencesBuiltFor = nullptr;

// One word per record, with the type index in the low 29 bits and a flag in each of the top three.
// A marked, persistent object of type index 37 has 0x60000025, and the mask gives back 0x25.
enum : uint32_t
{
    kTypeIndexMask = 0x1FFFFFFFu,
    kMarkedBit = 1u << 29,
    kPersistentBit = 1u << 30,
    kKeepLoadedBit = 1u << 31,
};

// The pointer is not owned. Step 5 is its last use and reads identifiers through it before
// anything is deleted.
struct CandidateRecord
{
    Object* object;
    uint32_t bits;
};

// Only differences between two readings are used here.
double Seconds()
{
    return static_cast<double>(MachTicksToNanoseconds(GetAbsoluteTimeTicks())) * 1e-9;
}
}  // namespace

struct UnusedAssetCollectionState
{
    dynamic_array<CandidateRecord> records{kMemTempAlloc};
    // Indices of marked records still to be visited. The visiting loop reads them from the end
    // through a cursor and pops nothing.
    dynamic_array<uint32_t> roots{kMemTempAlloc};
    // Leads from an instance identifier to a record index, for the records still unmarked after
    // step 1. An identifier missing here, such as that of a step 1 root or a scene Transform, is
    // ignored by MarkInstanceID.
    InstanceIdIndexTable idMap{kMemTempAlloc};
    bool includeManaged = false;

    // Marks a record; one that may reference others goes on the stack to be visited.
    void MarkRecord(uint32_t index, dynamic_array<uint32_t>& stack)
    {
        CandidateRecord& record = records[index];
        // Marking before the push is what ends cycles: when A and B refer to each other, the visit
        // of B finds A marked and goes no further. It also keeps a record from entering a stack
        // twice.
        record.bits |= kMarkedBit;
        if (!IsNoReferencesType(record.bits & kTypeIndexMask))
            stack.push_back(index);
    }
    void MarkInstanceID(int32_t instanceID, dynamic_array<uint32_t>& stack)
    {
        if (instanceID == 0)
            return;
        const uint32_t* found = idMap.Find(instanceID);
        // Table entries stay after their record is marked, so the bit has to be tested as well.
        if (found == nullptr || (records[*found].bits & kMarkedBit) != 0)
            return;
        MarkRecord(*found, stack);
    }
};

namespace
{
// The marking function given to the context. It pushes to context.pending and not to state.roots,
// so it still works once the loop has fixed the number of roots.
void MarkDuringTraversal(int32_t instanceID, UnusedAssetMarkingContext& context)
{
    context.state->MarkInstanceID(instanceID, context.pending);
}

// The reference-visiting transfer's functor: every reference it meets is marked, none is changed.
class MarkingFunctor final : public GenerateIDFunctor
{
public:
    explicit MarkingFunctor(UnusedAssetMarkingContext& context) : m_Context(context) {}
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        MarkDuringTraversal(instanceID, m_Context);
        return instanceID;
    }

private:
    UnusedAssetMarkingContext& m_Context;
};

// Marks what the object refers to, not the object itself; a caller that holds a record for it must
// have marked that already.
void VisitObject(UnusedAssetCollectionState& state, Object& object, UnusedAssetMarkingContext& context, MarkingFunctor& functor)
{
    const TypeRecord* type = object.GetTypeRecord();
    if (type == GameObject::GetTypeRecordStatic() && !object.IsPersistent())
        return;  // only a stored game object holds its components here; a scene's are roots themselves
    // Without managed roots a behaviour takes the ordinary path at the end, and its references
    // come from the transfer alone.
    if (state.includeManaged && type == ZiviDozavadod::GetTypeRecordStatic())
    {
        // Its fields are managed: the managed walk from its instance finds what they reach.
        ZiviDozavadod& behaviour = static_cast<ZiviDozavadod&>(object);
        MarkDuringTraversal(behaviour.GetGameObjectInstanceID(), context);
        MarkDuringTraversal(behaviour.GetScript().GetInstanceID(), context);
        if (s_Hooks.markManagedFromBehaviour != nullptr)
            s_Hooks.markManagedFromBehaviour(object, context);
        return;
    }
    RemapObjectReferences(object, functor, 0x2002000u, false);
}

void VisitRecord(UnusedAssetCollectionState& state, uint32_t index, UnusedAssetMarkingContext& context, MarkingFunctor& functor)
{
    VisitObject(state, *state.records[index].object, context, functor);
}

// Loads queued, performed or waiting to activate hold objects the registry does not know yet (a scene's objects
// until it activates, what the loading thread produced until it is integrated) and identifiers still to load: what
// they reference is reached from them, so it stays for the load to use.
void MarkHeldByLoads(UnusedAssetCollectionState& state, InstanceIdMap& map, UnusedAssetMarkingContext& context, MarkingFunctor& functor)
{
    dynamic_array<Object*> held(kMemTempAlloc);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    if (PreloadManager* preload = LoadingThreadManagerIfExists())
        preload->CollectHeldObjects(held, ids);
    if (PersistentManager* manager = PersistentManagerInstance())
    {
        dynamic_array<int32_t> pending(kMemTempAlloc);
        manager->CollectPendingIDs(pending);
        // Identifiers for which no pending object is found are passed over.
        for (int32_t id : pending)
            if (Object* object = manager->FindPendingObject(id))
                held.push_back(object);
    }
    for (int32_t id : ids)
        state.MarkInstanceID(id, state.roots);
    for (Object* object : held)
    {
        // An object that is not the registered one for its identifier has no record to mark, so
        // its references are followed at once and land in context.pending.
        const int32_t id = object->GetInstanceID();
        if (map.Find(id) == object)
            state.MarkInstanceID(id, state.roots);  // registered meanwhile: a record of its own
        else
            VisitObject(state, *object, context, functor);
    }
}

// Step 1's decision for one record: -1 remove, 1 root, 0 candidate.
int Decide(const CandidateRecord& record)
{
    Object& object = *record.object;
    const TypeRecord* type = object.GetTypeRecord();
    const bool keepLoaded = (record.bits & kKeepLoadedBit) != 0;
    // Bundles are unloaded by their own call, never collected here.
    if (AssetBundle::IsBundle(&object))
        return -1;
    // Comes before the type tests, so a stored game object or component is a candidate, not a
    // dropped record or an automatic root.
    if (record.bits & kPersistentBit)
        return keepLoaded ? 1 : 0;
    // Dropped records are neither visited nor deleted. The comparison is exact: an object of a
    // type derived from Transform goes on to the tests below.
    if (type == GameObject::GetTypeRecordStatic() || type == Transform::GetTypeRecordStatic())
        return -1;
    // A behaviour with no game object and no keep-loaded flag is only a candidate and survives if
    // something reaches it. The Component test below would make a root of whatever it accepts, so
    // this one has to come first.
    if (type == ZiviDozavadod::GetTypeRecordStatic())
        return static_cast<ZiviDozavadod&>(object).GetGameObject() != nullptr || keepLoaded ? 1 : 0;
    if (object.IsDerivedFrom(Velmo::Component::GetTypeRecordStatic()))
        return 1;
    return keepLoaded ? 1 : 0;
}
}  // namespace

// Replaces the whole set by copy; a member left null is skipped where it would be called.
void SetUnusedAssetCollectorHooks(const UnusedAssetCollectorHooks& hooks)
{
    s_Hooks = hooks;
}

void BuildNoReferencesTypeSet()
{
    s_NoReferences.reset();
    const RuntimeTypeTable& table = TypeRegistry::GetRuntimeTypeTable();
    const TypeRecord* attribute = GetNoReferencesAttributeType();
    for (int32_t i = 0; i < table.count && i < static_cast<int32_t>(kMaxRuntimeTypeCount); ++i)
    {
        const TypeRecord* type = table.types[i];
        if (type == nullptr || type->runtimeTypeIndex >= kMaxRuntimeTypeCount)
            continue;
        // An attribute entry with a null value does not count, so its type is still visited.
        for (uint64_t a = 0; a < type->attributeCount; ++a)
            if (type->attributes[a].attributeType == attribute && type->attributes[a].value != nullptr)
                s_NoReferences.set(type->runtimeTypeIndex);
    }
    s_NoReferencesBuiltFor = &table;
}

bool IsNoReferencesType(uint32_t runtimeTypeIndex)
{
    // An index beyond the set answers false, which costs a visit but loses no reference.
    return runtimeTypeIndex < kMaxRuntimeTypeCount && s_NoReferences.test(runtimeTypeIndex);
}

int UnloadUnusedAssetsImmediate(bool includeManagedRoots)
{
    // Needed first, because MarkRecord consults the set while step 1 is still running.
    BuildNoReferencesTypeSet();
    InstanceIdMap* map = GetInstanceIdMap();
    if (map == nullptr)
        return 0;
    const double start = Seconds();
    UnusedAssetCollectionState state;
    state.includeManaged = includeManagedRoots;

    // 1. Find live objects.
    const size_t loadedAtStart = map->Size();
    state.records.reserve(loadedAtStart);
    map->ForEach([&](int32_t, Object* object) {
        if (object == nullptr)
            return;
        uint32_t bits = object->GetRuntimeTypeIndex() & kTypeIndexMask;
        if (object->IsPersistent())
            bits |= kPersistentBit;
        if (object->GetHideFlags() & 32u)
            bits |= kKeepLoadedBit;
        state.records.push_back(CandidateRecord{object, bits});
    });
    for (size_t i = 0; i < state.records.size();)
    {
        const int decision = Decide(state.records[i]);
        if (decision < 0)
        {
            // The last record fills the gap and i stays put, so that record is judged next.
            // Removing B from A B C D leaves A D C, and index 1 is judged again as D. Indices
            // below i never move, which keeps those already on the root stack valid.
            state.records[i] = state.records.back();
            state.records.pop_back();
            continue;
        }
        if (decision > 0)
            state.MarkRecord(static_cast<uint32_t>(i), state.roots);
        ++i;
    }
    const double found = Seconds();

    // 2. The object mapping of what is still unmarked.
    state.idMap.Reset(state.records.size());
    // Filled only once the removals are over, because the table stores positions in the array.
    for (size_t i = 0; i < state.records.size(); ++i)
        if ((state.records[i].bits & kMarkedBit) == 0)
            state.idMap.Insert(state.records[i].object->GetInstanceID(), static_cast<uint32_t>(i));
    const double mapped = Seconds();

    // 3. Mark.
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        if (GameManager* manager = GameManagerInSlotIfLoaded(slot))
            state.MarkInstanceID(manager->GetInstanceID(), state.roots);
    // What finished bundle requests loaded stays for the scripts that asked for it.
    {
        dynamic_array<int32_t> requested(kMemTempAlloc);
        AssetBundleManagerInstance().CollectPendingRequestRoots(requested);
        for (int32_t id : requested)
            state.MarkInstanceID(id, state.roots);
    }
    UnusedAssetMarkingContext context(&state, &MarkDuringTraversal);
    context.pending.reserve(state.records.size());
    MarkingFunctor functor(context);
    if (includeManagedRoots)
    {
        // The managed walk must be open before MarkHeldByLoads, whose visits may already call
        // markManagedFromBehaviour.
        BeginLiveScriptingObjectWalk(context);
        if (s_Hooks.beginManagedWalk != nullptr)
            s_Hooks.beginManagedWalk(context, static_cast<int32_t>(state.records.size()));
    }
    // Has to run before the cursor is set, since it can push onto state.roots.
    MarkHeldByLoads(state, *map, context, functor);
    InvokeUnusedAssetMarkCallbacks(UnusedAssetMarkCallbacks(), context);
    if (includeManagedRoots && s_Hooks.markManagedRoots != nullptr)
        s_Hooks.markManagedRoots(context);
    const double markStart = Seconds();
    // Counts down over the roots: with three of them the loop gets indices 2, 1 and 0, and then -1
    // ends it. The size is read once, here.
    std::atomic<int32_t> cursor{static_cast<int32_t>(state.roots.size())};
    // Roots found while visiting (none are added to the root stack after this point) and everything they reach.
    for (;;)
    {
        // An explicit stack keeps long reference chains off the call stack. The pass that ends the
        // loop drains it first too, so what the last root reached is also visited.
        while (!context.pending.empty())
        {
            const uint32_t index = context.pending.back();
            context.pending.pop_back();
            VisitRecord(state, index, context, functor);
        }
        const int32_t next = cursor.fetch_sub(1, std::memory_order_seq_cst) - 1;
        if (next < 0)
            break;
        VisitRecord(state, state.roots[static_cast<size_t>(next)], context, functor);
        // Counts visited roots only, not the records taken from pending.
        ++context.processed;
    }
    context.markSeconds += Seconds() - markStart;
    if (includeManagedRoots)
    {
        if (s_Hooks.endManagedWalk != nullptr)
            s_Hooks.endManagedWalk(context);
        EndLiveScriptingObjectWalk(context);
    }
    const double marked = Seconds();

    // 4. Nothing may have been loaded meanwhile.
    if (map->Size() != loadedAtStart)
        ReportLogMessage("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.", 0,
                         __FILE__, __LINE__, kLogModeError);

    // 5. Delete what stayed unmarked.
    dynamic_array<int32_t> doomed(kMemTempAlloc);
    // Identifiers are gathered before the first deletion, which then needs no pointer from the
    // records.
    for (const CandidateRecord& record : state.records)
        if ((record.bits & kMarkedBit) == 0)
            doomed.push_back(record.object->GetInstanceID());
    if (!doomed.empty())
        DeleteObjectsByInstanceId(doomed.data(), doomed.size(), kObjectDeleteUnload);
    const double deleted = Seconds();

    // 6. Report.
    const size_t loadedNow = map->Size();
    // Taken from the registry's sizes, not from doomed. Converting before subtracting lets growth
    // show as a negative number: 100 before and 103 after gives -3.
    const int unloaded = static_cast<int>(loadedAtStart) - static_cast<int>(loadedNow);
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", unloaded, static_cast<int>(loadedNow));
    // The four phases share their boundary times and so add up to the total. MarkObjects includes
    // the gathering of roots in step 3, DeleteObjects the check in step 4.
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
                  (deleted - start) * 1000.0, (found - start) * 1000.0, (mapped - found) * 1000.0, (marked - mapped) * 1000.0,
                  (deleted - marked) * 1000.0);
    return unloaded;
}
