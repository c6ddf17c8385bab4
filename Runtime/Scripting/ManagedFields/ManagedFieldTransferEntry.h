// The transfer of one object's managed fields through its class's cached list: the slot look-up, the prefetch of the
// objects its fields hold and the command loop. Inline, so each kind's entry point takes it in with its key known:
// the slot a built-in key's list lives in is then a constant, and the call and frame of a shared entry are gone.
#pragma once
#include "Runtime/Scripting/ManagedFields/ManagedFieldCommands.h"
#include "Runtime/Scripting/MonoScriptCache.h"

#include <cstring>

// The record's first use: builds and installs its cache (one compare-and-swap; a thread that loses the race destroys
// its own). Out of line, so the look-up of an installed cache stays small.
ManagedFieldCommandCache* InstallManagedFieldCommandCache(MonoScriptCache& record, bool& depthErrorReported);

// The slot each key of the engine's own lists is built into (CreateManagedFieldCommandCache builds them first, in this
// order); other keys are looked for.
constexpr uint32_t ExpectedCommandSlot(ManagedTransferKey key)
{
    return key == kKeyStreamRead           ? 0
           : key == kKeyStreamWrite        ? 1
           : key == kKeyTypeTreeGenerate   ? 2
           : key == kKeyReferenceRemap     ? 3
           : key == kKeyTypeTreeRead       ? 4
                                           : kManagedFieldCommandCacheSlots;
}

// An installed cache's slot is a load and a compare or two.
[[gnu::always_inline]] inline const ManagedFieldCommandCache::Slot* FindManagedFieldCommandSlot(MonoScriptCache* record,
                                                                                              ManagedTransferKey key,
                                                                                              bool& depthErrorReported)
{
    if (record == nullptr)
        return nullptr;
    ManagedFieldCommandCache* cache = record->fieldCommands.load(std::memory_order_acquire);
    if (cache == nullptr)
        cache = InstallManagedFieldCommandCache(*record, depthErrorReported);
    const uint32_t count = cache->count;
    const uint32_t expected = ExpectedCommandSlot(key);
    if (expected < count && cache->slots[expected].key == key)
        return &cache->slots[expected];
    for (uint32_t i = 0; i < count; ++i)
        if (cache->slots[i].key == key)
            return &cache->slots[i];
    return nullptr;
}

// Runs the slot's list on the object; false when the record has no list of the key (the caller builds one).
[[gnu::always_inline]] inline bool RunCachedManagedFieldCommands(ManagedTransferKey key, void* transfer,
                                                                 ScriptingObjectPtr object, ScriptingClassPtr scriptClass,
                                                                 MonoScriptCache* cache)
{
    bool depthErrorReported = false;
    const ManagedFieldCommandCache::Slot* slot = FindManagedFieldCommandSlot(cache, key, depthErrorReported);
    if (slot == nullptr)
        return false;
    // The held objects lie wherever the collector put them: asked for together here, they arrive while the first
    // fields are transferred.
    const uint8_t* const base = static_cast<const uint8_t*>(static_cast<const void*>(object));
    const int32_t* const offsets = slot->heldOffsets;
    const uint32_t heldCount = slot->heldCount;
    for (uint32_t i = 0; i < heldCount; ++i)
    {
        const void* held;
        memcpy(&held, base + offsets[i], sizeof(held));
        __builtin_prefetch(held);
    }
    ManagedFieldTarget target;
    target.isObject = 1;
    target.data = object;
    target.klass = scriptClass;
    RunManagedFieldCommands(slot->commands.data(), slot->commands.size(), transfer, target);
    return true;
}
