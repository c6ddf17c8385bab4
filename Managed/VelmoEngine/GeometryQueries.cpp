// Method bodies of the geometry-query records: a ray with a unit (or zero) direction, a plane as unit normal and
// signed distance, an integer range and the float range attribute of serialised fields.
#include "Managed/VelmoEngine/TextForms.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <bit>
#include <cstdint>

typedef VelmoEngine_Vector3 V3;

void VelmoEngine_Ray_ctor(VelmoEngine_Ray* receiver, V3 origin, V3 direction, const VmMethodRecord*)
{
    receiver->m_Origin = origin;
    receiver->m_Direction = VelmoEngine_Vector3_Normalized(direction, nullptr);
}

V3 VelmoEngine_Ray_get_origin(VelmoEngine_Ray* receiver, const VmMethodRecord*)
{
    return receiver->m_Origin;
}

V3 VelmoEngine_Ray_get_direction(VelmoEngine_Ray* receiver, const VmMethodRecord*)
{
    return receiver->m_Direction;
}

V3 VelmoEngine_Ray_GetPoint(VelmoEngine_Ray* receiver, float distance, const VmMethodRecord*)
{
    return VelmoEngine_Vector3_Add(receiver->m_Origin,
                                   VelmoEngine_Vector3_MultiplyByFloat(receiver->m_Direction, distance, nullptr), nullptr);
}

ManagedStringHeader* VelmoEngine_Ray_ToString(VelmoEngine_Ray* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Ray_ToString_Uses();
    ManagedArrayHeader* arguments = corvan::vm::CodegenNewVector(uses.System_Object_Array, 2);
    corvan::vm::StoreArrayReference(arguments, 0, corvan::vm::BoxValue(uses.Vector3, &receiver->m_Origin));
    corvan::vm::StoreArrayReference(arguments, 1, corvan::vm::BoxValue(uses.Vector3, &receiver->m_Direction));
    return VelmoEngine_VelmoString_Format(corvan::vm::NewStringFromUtf8("Ray(origin {0}, direction {1})"), arguments,
                                          nullptr);
}

// The distance is taken with the normal as given, so a plane built from a scaled normal keeps that scale in it.
void VelmoEngine_Plane_ctor(VelmoEngine_Plane* receiver, V3 inNormal, V3 inPoint, const VmMethodRecord*)
{
    receiver->m_Normal = VelmoEngine_Vector3_Normalized(inNormal, nullptr);
    const float along = VelmoEngine_Vector3_Dot(inNormal, inPoint, nullptr);
    receiver->m_Distance = std::bit_cast<float>(std::bit_cast<uint32_t>(along) ^ 0x80000000u);
}

V3 VelmoEngine_Plane_get_normal(VelmoEngine_Plane* receiver, const VmMethodRecord*)
{
    return receiver->m_Normal;
}

float VelmoEngine_Plane_get_distance(VelmoEngine_Plane* receiver, const VmMethodRecord*)
{
    return receiver->m_Distance;
}

// A ray parallel to the plane never meets it; one pointing away meets it behind its origin (a negative distance).
bool VelmoEngine_Plane_Raycast(VelmoEngine_Plane* receiver, VelmoEngine_Ray ray, float* enter, const VmMethodRecord*)
{
    const float facing = VelmoEngine_Vector3_Dot(ray.m_Direction, receiver->m_Normal, nullptr);
    if (VelmoEngine_Mathf_NearlyEqual(facing, 0.0f, nullptr))
    {
        *enter = 0.0f;
        return false;
    }
    *enter = (-VelmoEngine_Vector3_Dot(ray.m_Origin, receiver->m_Normal, nullptr) - receiver->m_Distance) / facing;
    return *enter > 0.0f;
}

ManagedStringHeader* VelmoEngine_Plane_ToString(VelmoEngine_Plane* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Plane_ToString_Uses();
    const V3& n = receiver->m_Normal;
    return velmo_text::FormatFloats("Plane(normal ({0:F1}, {1:F1}, {2:F1}), distance {3:F1})",
                                    {n.x, n.y, n.z, receiver->m_Distance}, uses.System_Single, uses.System_Object_Array);
}

int32_t VelmoEngine_IntRange_GetEnd(VelmoEngine_IntRange* receiver, const VmMethodRecord*)
{
    return static_cast<int32_t>(static_cast<uint32_t>(receiver->start) + static_cast<uint32_t>(receiver->length));
}

void VelmoEngine_FloatRangeAttribute_ctor(VelmoEngine_FloatRangeAttribute* receiver, float min, float max,
                                          const VmMethodRecord*)
{
    receiver->min = min;
    receiver->max = max;
}
