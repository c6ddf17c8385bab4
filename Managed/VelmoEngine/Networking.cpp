// Method bodies of the legacy networking's managed classes: the by-value forms of a view's id over its internal calls,
// and the bit stream's Serialize overloads over the typed internal calls (a float's default precision is 1e-5).
#include "VelmoEngine.gen.h"

VelmoEngine_NetworkViewID VelmoEngine_NetworkView_get_viewID(VelmoEngine_NetworkView* receiver, const VmMethodRecord*)
{
    VelmoEngine_NetworkViewID value{};
    VelmoEngine_NetworkView_INTERNAL_get_viewID(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_NetworkView_set_viewID(VelmoEngine_NetworkView* receiver, VelmoEngine_NetworkViewID value,
                                        const VmMethodRecord*)
{
    VelmoEngine_NetworkView_INTERNAL_set_viewID(receiver, &value, nullptr);
}

void VelmoEngine_BitStream_Serialize_Bool(VelmoEngine_BitStream* receiver, bool* value, const VmMethodRecord*)
{
    VelmoEngine_BitStream_Serializeb(receiver, value, nullptr);
}

void VelmoEngine_BitStream_Serialize_Int(VelmoEngine_BitStream* receiver, int32_t* value, const VmMethodRecord*)
{
    VelmoEngine_BitStream_Serializei(receiver, value, nullptr);
}

void VelmoEngine_BitStream_Serialize_Float(VelmoEngine_BitStream* receiver, float* value, const VmMethodRecord*)
{
    VelmoEngine_BitStream_Serializef(receiver, value, 0.00001f, nullptr);
}

void VelmoEngine_BitStream_Serialize_FloatDelta(VelmoEngine_BitStream* receiver, float* value, float maxDelta,
                                                const VmMethodRecord*)
{
    VelmoEngine_BitStream_Serializef(receiver, value, maxDelta, nullptr);
}
