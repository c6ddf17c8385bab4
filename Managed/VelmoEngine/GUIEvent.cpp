// Method bodies of VelmoEngine.Event: a new event makes its native record for the first display.
#include "VelmoEngine.gen.h"

void VelmoEngine_Event_ctor(VelmoEngine_Event* receiver, const VmMethodRecord*)
{
    VelmoEngine_Event_Init(receiver, 0, nullptr);
}
