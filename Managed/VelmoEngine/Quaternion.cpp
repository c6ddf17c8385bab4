// Method bodies of VelmoEngine.Quaternion: the Hamilton product, rotating a point, the tolerant comparison and the
// exact one, over the internal calls that build rotations.
#include "Managed/VelmoEngine/VectorArithmetic.h"

using namespace velmo_vectors;

namespace
{
VelmoEngine_Vector4 AsVector(const VelmoEngine_Quaternion& q)
{
    return VelmoEngine_Vector4{q.x, q.y, q.z, q.w};
}

float WrapDegree(float c)
{
    if (c < -0.005729578f)
        return c + 360.0f;
    return c > 359.99426f ? c - 360.0f : c;
}
} // namespace

void VelmoEngine_Quaternion_ctor(VelmoEngine_Quaternion* receiver, float x, float y, float z, float w, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Quaternion{x, y, z, w};
}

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
    return VelmoEngine_Quaternion_Internal_FromEulerRad(MapOne(euler, [](float c) { return c * 0.017453292f; }), nullptr);
}

VelmoEngine_Quaternion VelmoEngine_Quaternion_FromEulerDegrees_XYZ(float x, float y, float z, const VmMethodRecord*)
{
    return VelmoEngine_Quaternion_FromEulerDegrees(VelmoEngine_Vector3{x, y, z}, nullptr);
}

VelmoEngine_Quaternion VelmoEngine_Quaternion_get_Identity(const VmMethodRecord*)
{
    return VelmoEngine_Quaternion{0, 0, 0, 1};
}

VelmoEngine_Quaternion VelmoEngine_Quaternion_op_Multiply(VelmoEngine_Quaternion a, VelmoEngine_Quaternion b, const VmMethodRecord*)
{
    return VelmoEngine_Quaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                                  a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The rotation matrix of the quaternion applied to the point, without normalising the quaternion.
VelmoEngine_Vector3 VelmoEngine_Quaternion_op_Multiply_Point(VelmoEngine_Quaternion q, VelmoEngine_Vector3 p, const VmMethodRecord*)
{
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    return VelmoEngine_Vector3{(1.0f - (q.y * y2 + q.z * z2)) * p.x + (q.x * y2 - q.w * z2) * p.y + (q.x * z2 + q.w * y2) * p.z,
                               (q.x * y2 + q.w * z2) * p.x + (1.0f - (q.x * x2 + q.z * z2)) * p.y + (q.y * z2 - q.w * x2) * p.z,
                               (q.x * z2 - q.w * y2) * p.x + (q.y * z2 + q.w * x2) * p.y + (1.0f - (q.x * x2 + q.y * y2)) * p.z};
}

float VelmoEngine_Quaternion_DotProduct(VelmoEngine_Quaternion a, VelmoEngine_Quaternion b, const VmMethodRecord*)
{
    return Dot(AsVector(a), AsVector(b));
}

// Strictly above 0.999999: q == -q is false although both are one rotation.
bool VelmoEngine_Quaternion_op_Equality(VelmoEngine_Quaternion a, VelmoEngine_Quaternion b, const VmMethodRecord*)
{
    return Dot(AsVector(a), AsVector(b)) > 0.999999f;
}

bool VelmoEngine_Quaternion_op_Inequality(VelmoEngine_Quaternion a, VelmoEngine_Quaternion b, const VmMethodRecord*)
{
    return !VelmoEngine_Quaternion_op_Equality(a, b, nullptr);
}

VelmoEngine_Vector3 VelmoEngine_Quaternion_WrapDegreesPositive(VelmoEngine_Vector3 angles, const VmMethodRecord*)
{
    return VelmoEngine_Vector3{WrapDegree(angles.x), WrapDegree(angles.y), WrapDegree(angles.z)};
}

int32_t VelmoEngine_Quaternion_GetHashCode(VelmoEngine_Quaternion* receiver, const VmMethodRecord*)
{
    return HashCode(AsVector(*receiver));
}

// Only a boxed Quaternion; NaN equals NaN and +0 equals -0.
bool VelmoEngine_Quaternion_Equals(VelmoEngine_Quaternion* receiver, CorvanObject* other, const VmMethodRecord*)
{
    return BoxedExactlyEqual(*receiver, other, VelmoEngine_Quaternion_Equals_Uses().Quaternion, AsVector);
}
