// Method bodies of VelmoEngine.Quaternion over the internal calls that build rotations: angle and axis, look
// directions, the inverse and the Euler conversions (the arithmetic is inline, in VectorBodies.h).
#include "VelmoEngine.gen.h"

using namespace velmo_vectors;

VelmoEngine_Quaternion VelmoEngine_Quaternion_AngleAxis(float angle, VelmoEngine_Vector3 axis, const VmMethodRecord*)
{
    VelmoEngine_Quaternion result{};
    VelmoEngine_Quaternion_INTERNAL_CALL_AngleAxis(angle, &axis, &result, nullptr);
    return result;
}

VelmoEngine_Quaternion VelmoEngine_Quaternion_Inverse(VelmoEngine_Quaternion rotation, const VmMethodRecord*)
{
    VelmoEngine_Quaternion result{};
    VelmoEngine_Quaternion_INTERNAL_CALL_Inverse(&rotation, &result, nullptr);
    return result;
}

VelmoEngine_Quaternion VelmoEngine_Quaternion_LookRotation(VelmoEngine_Vector3 forward, VelmoEngine_Vector3 upwards,
                                                           const VmMethodRecord*)
{
    VelmoEngine_Quaternion result{};
    VelmoEngine_Quaternion_INTERNAL_CALL_LookRotation(&forward, &upwards, &result, nullptr);
    return result;
}

VelmoEngine_Vector3 VelmoEngine_Quaternion_Internal_ToEulerRad(VelmoEngine_Quaternion rotation, const VmMethodRecord*)
{
    VelmoEngine_Vector3 result{};
    VelmoEngine_Quaternion_INTERNAL_CALL_Internal_ToEulerRad(&rotation, &result, nullptr);
    return result;
}

VelmoEngine_Quaternion VelmoEngine_Quaternion_Internal_FromEulerRad(VelmoEngine_Vector3 euler, const VmMethodRecord*)
{
    VelmoEngine_Quaternion result{};
    VelmoEngine_Quaternion_INTERNAL_CALL_Internal_FromEulerRad(&euler, &result, nullptr);
    return result;
}

// Degrees, each brought into -0.005729578 .. 359.99426 by one turn at most.
VelmoEngine_Vector3 VelmoEngine_Quaternion_get_EulerDegrees(VelmoEngine_Quaternion* receiver, const VmMethodRecord*)
{
    const VelmoEngine_Vector3 radians = VelmoEngine_Quaternion_Internal_ToEulerRad(*receiver, nullptr);
    return VelmoEngine_Quaternion_WrapDegreesPositive(MapOne(radians, [](float c) { return c * 57.29578f; }), nullptr);
}

VelmoEngine_Quaternion VelmoEngine_Quaternion_FromEulerDegrees(VelmoEngine_Vector3 euler, const VmMethodRecord*)
{
    return VelmoEngine_Quaternion_Internal_FromEulerRad(MapOne(euler, [](float c) { return c * 0.017453292f; }),
                                                        nullptr);
}

VelmoEngine_Quaternion VelmoEngine_Quaternion_FromEulerDegrees_XYZ(float x, float y, float z, const VmMethodRecord*)
{
    return VelmoEngine_Quaternion_FromEulerDegrees(VelmoEngine_Vector3{x, y, z}, nullptr);
}

// The rotation matrix of the quaternion applied to the point, without normalising the quaternion.
// Strictly above 0.999999: q == -q is false although both are one rotation.
// Only a boxed Quaternion; NaN equals NaN and +0 equals -0.
