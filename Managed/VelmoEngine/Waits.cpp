// Bodies of the wait objects: the seconds are stored for the native coroutine code to read.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

// public WaitForSeconds(float seconds) { m_Seconds = seconds; }
void VelmoEngine_WaitForSeconds_ctor(VelmoEngine_WaitForSeconds* receiver, float seconds, const VmMethodRecord*)
{
    VelmoEngine_YieldInstruction_ctor(corvan::vm::AsBase<VelmoEngine_YieldInstruction>(corvan::vm::CodegenNullCheck(receiver)), nullptr);
    receiver->m_Seconds = seconds;
}
