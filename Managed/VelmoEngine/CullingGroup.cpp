// Method bodies of VelmoEngine.CullingGroup.
#include "VelmoEngine.gen.h"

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
