// ManagedObjectHandle: an engine object's link to its managed wrapper, and the hooks through which
// the scripting bridge makes and drops the collector handles behind it. Until the bridge installs
// its hooks no handle can be made, so binding a wrapper keeps nothing.
#pragma once
#include <cstdint>

struct ManagedObjectHandle
{
    enum : uint32_t { kNoHandle = 0xFFFFFFFFu };
    enum : int32_t { kKindNone = 0, kKindStrongCached = 2 };

    uint32_t gcHandle = kNoHandle;
    int32_t kind = kKindNone;
    void* cachedWrapper = nullptr;

    bool HasHandle() const { return gcHandle != kNoHandle; }
};

struct ManagedWrapperHooks
{
    uint32_t (*acquireStrongHandle)(void* wrapper);      // a strong collector handle to the wrapper
    void* (*getHandleTarget)(uint32_t gcHandle);         // the wrapper a handle refers to
    void (*releaseHandle)(uint32_t gcHandle);
    void (*clearWrapperObjectPointer)(void* wrapper);    // the wrapper forgets its engine object
};

// Installs (or with null removes) the bridge's hooks; the table is copied.
void SetManagedWrapperHooks(const ManagedWrapperHooks* hooks);
const ManagedWrapperHooks* GetManagedWrapperHooks();
