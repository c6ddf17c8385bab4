// Bodies of VelmoEngine.RealtimeWait: the end is fixed at construction on the real-time clock.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

// The constructor turns a duration into an absolute end time and the getter compares the clock
// with it at each query, so waiting changes no state.
void VelmoEngine_RealtimeWait_ctor(VelmoEngine_RealtimeWait* receiver, float seconds, const VmMethodRecord*)
{
    VelmoEngine_KeepWaitingYieldInstruction_ctor(corvan::vm::AsBase<VelmoEngine_KeepWaitingYieldInstruction>(corvan::vm::CodegenNullCheck(receiver)),
                                                 nullptr);
    receiver->m_WaitUntil = VelmoEngine_Time_get_realtimeSinceStartup(nullptr) + seconds;
}

bool VelmoEngine_RealtimeWait_get_KeepWaiting(VelmoEngine_RealtimeWait* receiver, const VmMethodRecord*)
{
    // Strictly less: started at 10 with 2.5 seconds, the wait is over when the clock reads exactly
    // 12.5.
    return VelmoEngine_Time_get_realtimeSinceStartup(nullptr) < corvan::vm::CodegenNullCheck(receiver)->m_WaitUntil;
}
