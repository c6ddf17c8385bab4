// The marking context of an unload of unused assets, and the hooks through which the engine adds
// roots to it: modules' mark callbacks, the managed runtime's walk over live managed objects, and
// the walk's begin and end hooks (nothing to do here).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/CallbackList.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/ScriptingTypes.h"

struct UnusedAssetCollectionState;

struct UnusedAssetMarkingContext
{
    // Marks the object of an instance identifier; 0, unknown identifiers and marked objects are
    // ignored. The collector supplies it with its state.
    typedef void (*MarkReachableFunction)(int32_t instanceID, UnusedAssetMarkingContext& context);

    explicit UnusedAssetMarkingContext(UnusedAssetCollectionState* collectionState, MarkReachableFunction mark)
        : state(collectionState), markReachable(mark)
    {
    }

    void* walkHandle = nullptr;
    UnusedAssetCollectionState* state;
    dynamic_array<uint32_t> pending{kMemTempAlloc};
    int32_t processed = 0;
    double markSeconds = 0;
    MarkReachableFunction markReachable;
};

// Modules register the marking of objects only they hold.
CallbackList<UnusedAssetMarkingContext&>& UnusedAssetMarkCallbacks();
// Every entry in order, the count read again after each call (an entry added meanwhile runs too).
void InvokeUnusedAssetMarkCallbacks(CallbackList<UnusedAssetMarkingContext&>& list, UnusedAssetMarkingContext& context);
// A batch of the managed live-object walk: each object's engine object is marked.
void MarkLiveScriptingObjects(ScriptingObjectPtr* objects, int32_t count, UnusedAssetMarkingContext& context);
void BeginLiveScriptingObjectWalk(UnusedAssetMarkingContext& context);
void EndLiveScriptingObjectWalk(UnusedAssetMarkingContext& context);
