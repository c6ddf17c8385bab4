// The shared record of one script class: what kind of script it is, its execution order and the table of methods
// the engine calls by slot (29 fixed slots, then one per engine message). Built once per class, checked against
// each slot's signature rule ("Script error" entries for methods that break it), and shared by every behaviour and
// script asset of the class through the script-cache registry.
#pragma once
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <atomic>
#include <cstdint>

class Object;
struct ManagedFieldCommandCache;

enum ScriptMethodSlot : int32_t
{
    kSlotUpdate = 0,
    kSlotLateUpdate = 1,
    kSlotFixedUpdate = 2,
    kSlotAwake = 3,
    kSlotInternalAwake = 4,
    kSlotStart = 5,
    kSlotMain = 6,
    kSlotOnRenderObject = 7,
    kSlotOnEnable = 8,
    kSlotOnDisable = 9,
    kSlotOnDisableInternal = 10,
    kSlotCoroutineStart = 11,
    kSlotCoroutineMain = 12,
    kSlotOnRenderImage = 13,
    kSlotOnDrawGizmos = 14,
    kSlotOnGUI = 15,
    kSlotOnValidate = 16,
    kSlotOnSerializeNetworkView = 17,
    kSlotOnNetworkInstantiate = 18,
    kSlotOnDestroy = 19,
    kSlotOnAudioFilterRead = 20,
    kSlotOnDidApplyAnimationProperties = 21,
    kFirstModuleScriptMethodSlot = 22,
    kFixedScriptMethodSlotCount = 29,
};

enum ScriptType : int32_t
{
    kScriptTypeUnclassified = -1,
    kScriptTypeBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeNotDerived = -2,
    kScriptTypeAbstract = -4,
    kScriptTypeGeneric = -6,
    kScriptTypeNoClass = -7,
};

struct MonoScriptCache
{
    std::atomic<int32_t> refCount{1};
    ScriptingClassPtr scriptClass = nullptr;
    dynamic_array<ScriptingMethodRef> methods{kMemDynamicArray};
    int32_t scriptType = kScriptTypeUnclassified;
    int64_t key = 0;
    int32_t executionOrder = 0;
    // The class's managed-field command lists, built by the first transfer that needs them; freed with the record.
    std::atomic<ManagedFieldCommandCache*> fieldCommands{nullptr};
    // Set by the animation module: the class derives from StateMachineBehaviour; it carries
    // SharedBetweenAnimatorsAttribute.
    uint8_t isStateMachineBehaviour = 0;
    uint8_t sharedBetweenAnimators = 0;

    ScriptingMethodPtr Method(int32_t slot) const
    {
        return slot >= 0 && static_cast<size_t>(slot) < methods.size() ? methods[slot].method : nullptr;
    }
};

// The registry key of a class: the bitwise complement of its address.
inline int64_t ScriptCacheKey(ScriptingClassPtr klass)
{
    return static_cast<int64_t>(~reinterpret_cast<uintptr_t>(klass));
}

// A slot's own signature check: the method to keep, or null (the checker logs why).
typedef ScriptingMethodPtr (*ScriptMethodChecker)(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object);
// For modules at start-up, before any record is built: slots 22 to 28.
void RegisterScriptMethodSlot(int32_t slot, ScriptMethodChecker checker, const char* name);

// The registry's record for the class, built when there is none (a null class gets one too, type -7); a non-zero
// order replaces the record's. The caller holds one more reference. Safe on the loading thread against a release on
// the main thread: the find and the count-up are one step under the registry lock.
MonoScriptCache* AcquireMonoScriptCache(ScriptingClassPtr klass, int32_t executionOrder, const Object* object);
// Drops one reference; when only the registry's is left the entry goes, and at 0 the record is freed.
void ReleaseMonoScriptCache(MonoScriptCache* cache);
// A new record with one reference (the caller's), not registered.
MonoScriptCache* BuildMonoScriptCache(ScriptingClassPtr klass, int32_t executionOrder, const Object* object);
// False (with the "Script error" entry) when the method's parameters are not `count` of the expected classes.
bool CheckScriptMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object,
                                 const ScriptingClassPtr* expected, int32_t count);

// The registry (locked: scripts are read on the loading thread too). The record found carries no reference of
// the caller's: only read it while something else holds one.
MonoScriptCache* FindScriptCache(int64_t key);
// Stores the record when the key is absent or maps to null; answers the entry's record.
MonoScriptCache* RegisterScriptCache(MonoScriptCache* cache);
size_t ScriptCacheCount();
