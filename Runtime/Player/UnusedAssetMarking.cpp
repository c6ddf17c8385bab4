/*
 * Connects outside sources of roots to the collector: registered callbacks and batches of managed
 * objects both mark through the context's markReachable, so nothing here needs the collector's
 * state.
 */
#include "Runtime/Player/UnusedAssetMarking.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

CallbackList<UnusedAssetMarkingContext&>& UnusedAssetMarkCallbacks()
{
    // Built on the first call, so a module may register from a static initializer in another
    // source file.
    static CallbackList<UnusedAssetMarkingContext&> callbacks;
    return callbacks;
}

void InvokeUnusedAssetMarkCallbacks(CallbackList<UnusedAssetMarkingContext&>& list, UnusedAssetMarkingContext& context)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const auto& entry = list[i];
        if (entry.takesUserData)
            entry.withUserData(entry.userData, context);
        else
            entry.plain(context);
    }
}

void MarkLiveScriptingObjects(ScriptingObjectPtr* objects, int32_t count, UnusedAssetMarkingContext& context)
{
    for (int32_t i = 0; i < count; ++i)
    {
        // Null entries become identifier 0 and are skipped.
        const int32_t instanceID = objects[i] != nullptr ? ScriptingObjectInstanceID(objects[i]) : 0;
        if (instanceID != 0 && context.markReachable != nullptr)
            context.markReachable(instanceID, context);
    }
}

void BeginLiveScriptingObjectWalk(UnusedAssetMarkingContext&)
{
}

void EndLiveScriptingObjectWalk(UnusedAssetMarkingContext&)
{
}
