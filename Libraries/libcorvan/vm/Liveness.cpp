/*
 * Walks the managed object graph with the world stopped and reports the reachable objects whose
 * class is, or derives from, a filter class. BeginLivenessCalculation allocates the state and
 * stops the world, walks from a root or from static fields follow, and EndLivenessCalculation
 * removes the marks and restarts the world. A visited object carries a mark in its class word and
 * is listed in allObjects, which drives both unmarking and reporting; objects still to be scanned
 * wait in the work list. Growing a list lets the world run for a while, with the marks off.
 */
#include "Libraries/libcorvan/vm/Liveness.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/os/OsMemory.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/TypeKinds.h"
#include "Libraries/libcorvan/vm/TypeQueries.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace corvan::vm
{
namespace
{
constexpr uint16_t kFieldStatic = 0x0010;
constexpr uint16_t kFieldLiteral = 0x0040;
std::atomic<int32_t> s_ActiveCalculations{0};
constexpr uintptr_t kMarkBit = 1;
constexpr uintptr_t kDescriptorTagMask = 3;
constexpr uintptr_t kDescriptorBitmapTag = 1;
constexpr int32_t kReportBatch = 64;
constexpr uint32_t kMinimumCount = 1000;

// The class-pointer word carries the visited mark while the world is stopped, so every read masks it off.
VmClassRecord* ClassOf(const CorvanObject* object)
{
    return reinterpret_cast<VmClassRecord*>(reinterpret_cast<uintptr_t>(object->klass) & ~kMarkBit);
}

bool IsMarked(const CorvanObject* object)
{
    return (reinterpret_cast<uintptr_t>(object->klass) & kMarkBit) != 0;
}

void Mark(CorvanObject* object)
{
    object->klass = reinterpret_cast<VmClassRecord*>(reinterpret_cast<uintptr_t>(object->klass) | kMarkBit);
}

void Unmark(CorvanObject* object)
{
    object->klass = ClassOf(object);
}

bool PassesFilter(const VmClassRecord* klass, const VmClassRecord* filter)
{
    // Without a filter every class passes. supertypes is indexed by depth less one, so one
    // comparison replaces a walk up the parents: a filter of depth 3 is looked for in
    // supertypes[2], and a class of depth 2 fails the depth test before that index is read.
    if (filter == nullptr)
        return true;
    const uint8_t depth = filter->hierarchy_depth;
    return depth != 0 && klass->supertypes != nullptr && klass->hierarchy_depth >= depth &&
           klass->supertypes[depth - 1] == filter;
}

bool IsValueTypeField(const TypeDescriptor* type)
{
    return !type->byref && (type->type == kElementValueType || TypeIsValueTypeGenericInstance(type));
}

// Value types count whole, whatever they hold; literals and strings never count, since strings are not followed.
bool FieldCanHoldReferences(const TypeDescriptor* type)
{
    if (type == nullptr || type->byref)
        return false;
    if (IsValueTypeField(type))
        return true;
    if ((type->attrs & kFieldLiteral) != 0 || type->type == kElementString)
        return false;
    return TypeIsReference(type);
}

// Only classes that already exist: building one would take the class lock, which a stopped thread may hold. A class
// that contains a value was set up with it, so the cache has it.
VmClassRecord* ValueFieldClass(const TypeDescriptor* type)
{
    if (type->type == kElementGenericInst)
        return type->data.genericClass != nullptr ? type->data.genericClass->cached_class : nullptr;
    return ClassFromDefinitionType(type);
}

// Both callbacks run while the world is running, beforeStop ahead of the stop and afterStart
// behind the restart. GrowSafely goes through this pair too, so they can be called more than once
// per calculation.
void StopTheWorld(LivenessState* state)
{
    if (state->beforeStop != nullptr)
        state->beforeStop();
    gc::StopWorld();
}

void StartTheWorld(LivenessState* state)
{
    gc::StartWorld();
    if (state->afterStart != nullptr)
        state->afterStart();
}

bool InitList(LivenessObjectList* list, uint32_t capacity)
{
    list->items = static_cast<CorvanObject**>(os::OsMemory::Allocate(capacity * sizeof(CorvanObject*)));
    list->count = 0;
    list->capacity = list->items != nullptr ? capacity : 0;
    return list->items != nullptr;
}

// The world runs while the list grows: allocation may need the collector. Marks are taken off for that time so no
// running code sees a marked class word.
bool GrowSafely(LivenessState* state, LivenessObjectList* list)
{
    for (uint32_t i = 0; i < state->allObjects.count; ++i)
        Unmark(state->allObjects.items[i]);
    StartTheWorld(state);
    const uint32_t capacity = list->capacity == 0 ? 1 : list->capacity * 2;
    // Doubling a capacity of 0x80000000 wraps to 0, which fails this test, so the list stays as it
    // was and the caller gets false.
    bool grown = capacity > list->capacity;
    if (grown)
    {
        auto* items = static_cast<CorvanObject**>(os::OsMemory::Allocate(capacity * sizeof(CorvanObject*)));
        grown = items != nullptr;
        if (grown)
        {
            if (list->count != 0)
                memcpy(items, list->items, list->count * sizeof(CorvanObject*));
            os::OsMemory::Free(list->items);
            list->items = items;
            list->capacity = capacity;
        }
    }
    StopTheWorld(state);
    for (uint32_t i = 0; i < state->allObjects.count; ++i)
        Mark(state->allObjects.items[i]);
    return grown;
}

// False when the list could not grow: the walk then misses the object rather than writing past the list.
bool Append(LivenessState* state, LivenessObjectList* list, CorvanObject* object)
{
    if (list->count == list->capacity && !GrowSafely(state, list))
        return false;
    list->items[list->count++] = object;
    return true;
}

// Every marked object must be in allObjects, or EndLivenessCalculation could not unmark it; hence
// the append comes first and a failed one leaves the object unmarked. An object with references is
// kept even when its class fails the filter, because matching objects may lie behind it;
// ReportFilteredObjects applies the filter again.
void AddLiveObject(CorvanObject* object, LivenessState* state)
{
    if (object == nullptr || IsMarked(object))
        return;
    VmClassRecord* klass = ClassOf(object);
    const bool hasReferences = klass->has_references;
    if (!hasReferences && !PassesFilter(klass, state->filter))
        return;
    if (!Append(state, &state->allObjects, object))
        return;
    Mark(object);
    if (hasReferences)
        Append(state, &state->work, object);
}

// Scans the instance fields of the class and its parents. References are queued through
// AddLiveObject, while a value embedded in the object is scanned at once by recursion, since it
// has no class word of its own to mark.
void TraverseFields(uint8_t* address, bool isValue, VmClassRecord* klass, LivenessState* state)
{
    if (!ClassFlagAcquire(klass, kClassFlagInitialized))
        return;
    // Field offsets count the object header, which an unboxed value does not have.
    uint8_t* base = isValue ? address - sizeof(CorvanObject) : address;
    for (VmClassRecord* c = klass; c != nullptr; c = c->parent)
    {
        if (c->fields == nullptr)
            continue;
        for (uint16_t i = 0; i < c->field_count; ++i)
        {
            const VmFieldRecord& field = c->fields[i];
            const TypeDescriptor* type = field.type;
            if (type == nullptr || (type->attrs & kFieldStatic) != 0 || !FieldCanHoldReferences(type))
                continue;
            if (field.offset == -1)
                continue;  // thread-static: no storage in the object
            if (IsValueTypeField(type))
            {
                VmClassRecord* valueClass = ValueFieldClass(type);
                // A value containing itself is corrupt metadata and would recurse without end.
                if (valueClass != nullptr && valueClass != c && valueClass->has_references)
                    TraverseFields(base + field.offset, true, valueClass, state);
                continue;
            }
            AddLiveObject(*reinterpret_cast<CorvanObject**>(base + field.offset), state);
        }
    }
}

// Declared ahead because the calls form a cycle: the work list scans objects, an object may be an
// array, and a long array drains the work list.
void TraverseWorkList(LivenessState* state);

void TraverseArray(ManagedArrayHeader* array, VmClassRecord* arrayClass, LivenessState* state)
{
    VmClassRecord* element = arrayClass->element_class;
    if (element == nullptr)
        return;
    const bool valueElements = element->valuetype;
    // Pointer and other non-reference elements are never read as objects.
    if (valueElements ? !element->has_references : !TypeIsReference(element->byval_arg))
        return;
    const uint32_t length = array->max_length;
    for (uint32_t i = 0; i < length; ++i)
    {
        if (valueElements)
            TraverseFields(static_cast<uint8_t*>(ArrayElementAddress(array, arrayClass->element_size, i)), true, element,
                           state);
        else
            AddLiveObject(static_cast<CorvanObject**>(ManagedArrayElements(array))[i], state);
        // Runs after elements 63, 127 and so on, and empties the whole list, entries queued before
        // this array included. What the last elements queue is left to the loop in
        // TraverseWorkList that led here.
        if (i % 64 == 63)
            TraverseWorkList(state);  // keeps the work list short on long arrays
    }
}

void TraverseObject(CorvanObject* object, LivenessState* state)
{
    VmClassRecord* klass = ClassOf(object);
    const uintptr_t descriptor = klass->gc_descriptor;
    if ((descriptor & kDescriptorTagMask) == kDescriptorBitmapTag)
    {
        // The collector's bitmap form: word i is a reference when bit (63 - i) is set.
        auto* words = reinterpret_cast<CorvanObject**>(object);
        // Stops at word 61, which is bit 2, because bits 1 and 0 hold the descriptor's tag. Word
        // 2, for example, is bit 61.
        for (uint32_t i = 0; i < 62; ++i)
            if ((descriptor >> (63 - i)) & 1)
                AddLiveObject(words[i], state);
    }
    else if (klass->rank != 0)
        TraverseArray(reinterpret_cast<ManagedArrayHeader*>(object), klass, state);
    else
        TraverseFields(reinterpret_cast<uint8_t*>(object), false, klass, state);
}

void TraverseWorkList(LivenessState* state)
{
    // The count drops before the object is scanned, so the scan may push into the freed place or
    // replace the items array.
    while (state->work.count != 0)
        TraverseObject(state->work.items[--state->work.count], state);
}

// A batch of up to 64 lives in this stack frame, so the callback must copy what it keeps; 150
// matches arrive as 64, 64 and 22. The world is still stopped and the class words are still marked
// when it runs.
void ReportFilteredObjects(LivenessState* state)
{
    if (state->report == nullptr)
        return;
    CorvanObject* batch[kReportBatch];
    int32_t collected = 0;
    for (uint32_t i = state->firstReported; i < state->allObjects.count; ++i)
    {
        CorvanObject* object = state->allObjects.items[i];
        if (!PassesFilter(ClassOf(object), state->filter))
            continue;
        batch[collected++] = object;
        if (collected == kReportBatch)
        {
            state->report(batch, collected, state->userData);
            collected = 0;
        }
    }
    if (collected != 0)
        state->report(batch, collected, state->userData);
}

// Everything below firstReported was found by an earlier walk of the same state. Those objects are
// still marked, so a later walk neither lists nor reports them again.
void BeginWalk(LivenessState* state)
{
    state->firstReported = state->allObjects.count;
    state->work.count = 0;
}
} // namespace

// The count is raised after the world stops and lowered before it restarts, but it stays raised
// while GrowSafely lets the world run, so true does not imply a stopped world.
bool IsLivenessCalculationActive()
{
    return s_ActiveCalculations.load(std::memory_order_acquire) != 0;
}

LivenessState* BeginLivenessCalculation(VmClassRecord* filter, int32_t maxCount, LivenessReportCallback report,
                                        void* userData, LivenessWorldCallback afterStart,
                                        LivenessWorldCallback beforeStop)
{
    // PassesFilter relies on the filter's hierarchy depth, and a depth of 0 would match nothing,
    // so the supertypes are set up first, while the world still runs.
    if (filter != nullptr)
        SetupClassSupertypes(filter);
    // A maxCount of 0, a negative one or 500 gives 1000 work entries and 4000 object entries; 5000
    // gives 5000 and 20000. These are starting sizes, not limits, as Append grows a full list.
    const uint32_t count = std::max<uint32_t>(maxCount > 0 ? static_cast<uint32_t>(maxCount) : 0u, kMinimumCount);
    // Four times a count near the top of the range would not fit the 32-bit capacity.
    const uint32_t allCapacity = count <= UINT32_MAX / 4 ? count * 4 : UINT32_MAX / 4;
    auto* state = static_cast<LivenessState*>(os::OsMemory::Allocate(sizeof(LivenessState)));
    if (state == nullptr)
        return nullptr;
    *state = LivenessState{};
    if (!InitList(&state->allObjects, allCapacity) || !InitList(&state->work, count))
    {
        os::OsMemory::Free(state->allObjects.items);
        os::OsMemory::Free(state->work.items);
        os::OsMemory::Free(state);
        return nullptr;
    }
    state->filter = filter;
    state->userData = userData;
    state->report = report;
    state->afterStart = afterStart;
    state->beforeStop = beforeStop;
    StopTheWorld(state);
    s_ActiveCalculations.fetch_add(1, std::memory_order_acq_rel);
    return state;
}

void LivenessFromRoot(CorvanObject* root, LivenessState* state)
{
    if (state == nullptr)
        return;
    BeginWalk(state);
    // The root goes straight to the work list, unmarked and outside allObjects, so it can be
    // reported only if some reference leads back to it.
    if (root != nullptr && Append(state, &state->work, root))
        TraverseWorkList(state);
    ReportFilteredObjects(state);
}

void LivenessFromStatics(LivenessState* state)
{
    if (state == nullptr)
        return;
    BeginWalk(state);
    const ImageRecord* coreImage = CoreLibraryImage();
    const uint32_t classCount = ClassesWithStaticDataCount();
    for (uint32_t c = 0; c < classCount; ++c)
    {
        VmClassRecord* klass = ClassWithStaticData(c);
        // Core library classes are left out as roots; their objects are still found when something
        // else that is walked refers to them. Field offsets can be used only once the fields are
        // laid out.
        if (klass == nullptr || klass->image == coreImage || klass->static_data == nullptr ||
            !ClassFlagAcquire(klass, kClassFlagFieldsLaidOut) || klass->fields == nullptr)
            continue;
        auto* statics = static_cast<uint8_t*>(klass->static_data);
        for (uint16_t i = 0; i < klass->field_count; ++i)
        {
            const VmFieldRecord& field = klass->fields[i];
            const TypeDescriptor* type = field.type;
            if (type == nullptr || (type->attrs & kFieldStatic) == 0 || field.offset == -1 ||
                !FieldCanHoldReferences(type))
                continue;
            // Outside the block is corrupt metadata; reading there could fault.
            if (field.offset < 0 || static_cast<uint64_t>(field.offset) + sizeof(void*) > klass->static_fields_size)
                continue;
            if (IsValueTypeField(type))
            {
                VmClassRecord* valueClass = ValueFieldClass(type);
                if (valueClass != nullptr && valueClass->has_references)
                    TraverseFields(statics + field.offset, true, valueClass, state);
                continue;
            }
            AddLiveObject(*reinterpret_cast<CorvanObject**>(statics + field.offset), state);
        }
    }
    TraverseWorkList(state);
    ReportFilteredObjects(state);
}

void EndLivenessCalculation(LivenessState* state)
{
    if (state == nullptr)
        return;
    // The marks must be off before the world restarts, since running code would follow the marked
    // pointer. The state is freed last because StartTheWorld still reads afterStart from it.
    for (uint32_t i = 0; i < state->allObjects.count; ++i)
        Unmark(state->allObjects.items[i]);
    s_ActiveCalculations.fetch_sub(1, std::memory_order_acq_rel);
    StartTheWorld(state);
    os::OsMemory::Free(state->allObjects.items);
    os::OsMemory::Free(state->work.items);
    os::OsMemory::Free(state);
}
} // namespace corvan::vm
