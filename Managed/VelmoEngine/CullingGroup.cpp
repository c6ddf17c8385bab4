// Method bodies of VelmoEngine.CullingGroup.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"

// A disposed group has nothing left to free, so its finalizer calls nothing of the engine; an undisposed one is
// reported and freed. The base finalizer runs either way, and an exception raised meanwhile is raised again after it.
void VelmoEngine_CullingGroup_Finalize(VelmoEngine_CullingGroup* receiver, const VmMethodRecord*)
{
    corvan::vm::TryFinally(
        [&] {
            if (receiver->nativePtr != 0)
                VelmoEngine_CullingGroup_FinalizerFailure(receiver, nullptr);
        },
        [&] { System_Object_Finalize(corvan::vm::AsBase<System_Object>(receiver), nullptr); });
}

// The engine's events, in array order, each to the handler as it stands then: a handler removed between two events
// raises System.NullReferenceException rather than dropping the rest silently.
void VelmoEngine_CullingGroup_SendEvents(VelmoEngine_CullingGroup* cullingGroup, intptr_t eventsPtr, int32_t count,
                                         const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(cullingGroup);
    if (cullingGroup->stateChangedHandler == nullptr || count <= 0)
        return;
    const auto* events = reinterpret_cast<const VelmoEngine_CullingGroupEvent*>(eventsPtr);
    for (int32_t i = 0; i < count; ++i)
        VelmoEngine_CullingGroup_StateChanged_Invoke(corvan::vm::CodegenNullCheck(cullingGroup->stateChangedHandler), events[i],
                                                     nullptr);
}
