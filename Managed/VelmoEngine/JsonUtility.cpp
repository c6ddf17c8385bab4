// Method bodies of VelmoEngine.JsonUtility: the overloads over the internal calls.
#include "VelmoEngine.gen.h"

// Compact text.
ManagedStringHeader* VelmoEngine_JsonUtility_ToJson(CorvanObject* obj, const VmMethodRecord*)
{
    return VelmoEngine_JsonUtility_ToJson_Pretty(obj, false, nullptr);
}
