// Method bodies of VelmoEngine.Vector2, Vector3 and Vector4 over the shared vector arithmetic.
#include "Managed/VelmoEngine/VectorArithmetic.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"

using namespace velmo_vectors;

// Vector2 -------------------------------------------------------------------------------------------------------
void VelmoEngine_Vector2_ctor(VelmoEngine_Vector2* receiver, float x, float y, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Vector2{x, y};
}

VelmoEngine_Vector2 VelmoEngine_Vector2_GetZero(const VmMethodRecord*)
{
    return VelmoEngine_Vector2{0.0f, 0.0f};
}

VelmoEngine_Vector2 VelmoEngine_Vector2_GetAllOnes(const VmMethodRecord*)
{
    return VelmoEngine_Vector2{1.0f, 1.0f};
}

VelmoEngine_Vector2 VelmoEngine_Vector2_GetUnitX(const VmMethodRecord*)
{
    return VelmoEngine_Vector2{1.0f, 0.0f};
}

VelmoEngine_Vector2 VelmoEngine_Vector2_GetUnitMinusX(const VmMethodRecord*)
{
    return VelmoEngine_Vector2{-1.0f, 0.0f};
}

VelmoEngine_Vector2 VelmoEngine_Vector2_GetUnitPlusY(const VmMethodRecord*)
{
    return VelmoEngine_Vector2{0.0f, 1.0f};
}

VelmoEngine_Vector2 VelmoEngine_Vector2_GetUnitMinusY(const VmMethodRecord*)
{
    return VelmoEngine_Vector2{0.0f, -1.0f};
}

float VelmoEngine_Vector2_GetAt(VelmoEngine_Vector2* receiver, int32_t index, const VmMethodRecord*)
{
    return CheckedAt(*receiver, index, "Invalid Vector2 index!");
}

void VelmoEngine_Vector2_SetAt(VelmoEngine_Vector2* receiver, int32_t index, float value, const VmMethodRecord*)
{
    CheckedAt(*receiver, index, "Invalid Vector2 index!") = value;
}

VelmoEngine_Vector2 VelmoEngine_Vector2_Add(VelmoEngine_Vector2 a, VelmoEngine_Vector2 b, const VmMethodRecord*)
{
    return Map(a, b, [](float p, float q) { return p + q; });
}

VelmoEngine_Vector2 VelmoEngine_Vector2_Subtract(VelmoEngine_Vector2 a, VelmoEngine_Vector2 b, const VmMethodRecord*)
{
    return Map(a, b, [](float p, float q) { return p - q; });
}

VelmoEngine_Vector2 VelmoEngine_Vector2_MultiplyByFloat(VelmoEngine_Vector2 a, float d, const VmMethodRecord*)
{
    return MapOne(a, [d](float p) { return p * d; });
}

VelmoEngine_Vector2 VelmoEngine_Vector2_ScaleByFloat(float d, VelmoEngine_Vector2 a, const VmMethodRecord*)
{
    return MapOne(a, [d](float p) { return d * p; });
}

// A true division per component, not a multiplication by 1 / d.
VelmoEngine_Vector2 VelmoEngine_Vector2_DivideByFloat(VelmoEngine_Vector2 a, float d, const VmMethodRecord*)
{
    return MapOne(a, [d](float p) { return p / d; });
}

VelmoEngine_Vector2 VelmoEngine_Vector2_MultiplyComponents(VelmoEngine_Vector2 a, VelmoEngine_Vector2 b, const VmMethodRecord*)
{
    return Map(a, b, [](float p, float q) { return p * q; });
}

bool VelmoEngine_Vector2_Equal(VelmoEngine_Vector2 a, VelmoEngine_Vector2 b, const VmMethodRecord*)
{
    return Equal(a, b);
}

bool VelmoEngine_Vector2_NotEqual(VelmoEngine_Vector2 a, VelmoEngine_Vector2 b, const VmMethodRecord*)
{
    return !Equal(a, b);
}

VelmoEngine_Vector2 VelmoEngine_Vector2_FromVector3(VelmoEngine_Vector3 v, const VmMethodRecord*)
{
    return VelmoEngine_Vector2{v.x, v.y};
}

VelmoEngine_Vector3 VelmoEngine_Vector2_ToVector3(VelmoEngine_Vector2 v, const VmMethodRecord*)
{
    return VelmoEngine_Vector3{v.x, v.y, 0.0f};
}

float VelmoEngine_Vector2_Dot(VelmoEngine_Vector2 a, VelmoEngine_Vector2 b, const VmMethodRecord*)
{
    return Dot(a, b);
}

float VelmoEngine_Vector2_GetSquaredLength(VelmoEngine_Vector2* receiver, const VmMethodRecord*)
{
    return SquaredLength(*receiver);
}

float VelmoEngine_Vector2_GetLength(VelmoEngine_Vector2* receiver, const VmMethodRecord*)
{
    return Length(*receiver);
}

void VelmoEngine_Vector2_Normalize(VelmoEngine_Vector2* receiver, const VmMethodRecord*)
{
    *receiver = Normalized(*receiver);
}

VelmoEngine_Vector2 VelmoEngine_Vector2_GetNormalized(VelmoEngine_Vector2* receiver, const VmMethodRecord*)
{
    return Normalized(*receiver);
}

VelmoEngine_Vector2 VelmoEngine_Vector2_ClampLength(VelmoEngine_Vector2 v, float maxLength, const VmMethodRecord*)
{
    return ClampLength(v, maxLength);
}

// Between 0 and 180 degrees, without a sign; the clamp keeps a dot just past -1 from giving NaN.
float VelmoEngine_Vector2_AngleDegrees(VelmoEngine_Vector2 from, VelmoEngine_Vector2 to, const VmMethodRecord*)
{
    const float dot = Dot(Normalized(from), Normalized(to));
    return std::acos(FloatClamp(dot, -1.0f, 1.0f)) * 57.29578f;
}

int32_t VelmoEngine_Vector2_GetHashCode(VelmoEngine_Vector2* receiver, const VmMethodRecord*)
{
    return HashCode(*receiver);
}

// Only a boxed Vector2 can be equal, component by component.
bool VelmoEngine_Vector2_Equals(VelmoEngine_Vector2* receiver, CorvanObject* other, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Vector2_Equals_Uses();
    if (other == nullptr || other->klass != uses.Vector2)
        return false;
    return ExactlyEqual(*receiver, *static_cast<VelmoEngine_Vector2*>(corvan::vm::UnboxValuePointer(other)));
}

// Vector3 -------------------------------------------------------------------------------------------------------
void VelmoEngine_Vector3_ctor(VelmoEngine_Vector3* receiver, float x, float y, float z, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Vector3{x, y, z};
}

void VelmoEngine_Vector3_ctor_XY(VelmoEngine_Vector3* receiver, float x, float y, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Vector3{x, y, 0.0f};
}

VelmoEngine_Vector3 VelmoEngine_Vector3_GetZero(const VmMethodRecord*)
{
    return VelmoEngine_Vector3{0.0f, 0.0f, 0.0f};
}

VelmoEngine_Vector3 VelmoEngine_Vector3_GetAllOnes(const VmMethodRecord*)
{
    return VelmoEngine_Vector3{1.0f, 1.0f, 1.0f};
}

VelmoEngine_Vector3 VelmoEngine_Vector3_GetUnitX(const VmMethodRecord*)
{
    return VelmoEngine_Vector3{1.0f, 0.0f, 0.0f};
}

VelmoEngine_Vector3 VelmoEngine_Vector3_GetUnitMinusX(const VmMethodRecord*)
{
    return VelmoEngine_Vector3{-1.0f, 0.0f, 0.0f};
}

VelmoEngine_Vector3 VelmoEngine_Vector3_GetUnitPlusY(const VmMethodRecord*)
{
    return VelmoEngine_Vector3{0.0f, 1.0f, 0.0f};
}

VelmoEngine_Vector3 VelmoEngine_Vector3_GetUnitMinusY(const VmMethodRecord*)
{
    return VelmoEngine_Vector3{0.0f, -1.0f, 0.0f};
}

VelmoEngine_Vector3 VelmoEngine_Vector3_GetUnitZ(const VmMethodRecord*)
{
    return VelmoEngine_Vector3{0.0f, 0.0f, 1.0f};
}

VelmoEngine_Vector3 VelmoEngine_Vector3_GetUnitMinusZ(const VmMethodRecord*)
{
    return VelmoEngine_Vector3{0.0f, 0.0f, -1.0f};
}

float VelmoEngine_Vector3_GetAt(VelmoEngine_Vector3* receiver, int32_t index, const VmMethodRecord*)
{
    return CheckedAt(*receiver, index, "Invalid Vector3 index!");
}

void VelmoEngine_Vector3_SetAt(VelmoEngine_Vector3* receiver, int32_t index, float value, const VmMethodRecord*)
{
    CheckedAt(*receiver, index, "Invalid Vector3 index!") = value;
}

VelmoEngine_Vector3 VelmoEngine_Vector3_Add(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return Map(a, b, [](float p, float q) { return p + q; });
}

VelmoEngine_Vector3 VelmoEngine_Vector3_Subtract(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return Map(a, b, [](float p, float q) { return p - q; });
}

VelmoEngine_Vector3 VelmoEngine_Vector3_Negate(VelmoEngine_Vector3 a, const VmMethodRecord*)
{
    return MapOne(a, [](float p) { return -p; });
}

VelmoEngine_Vector3 VelmoEngine_Vector3_MultiplyByFloat(VelmoEngine_Vector3 a, float d, const VmMethodRecord*)
{
    return MapOne(a, [d](float p) { return p * d; });
}

VelmoEngine_Vector3 VelmoEngine_Vector3_ScaleByFloat(float d, VelmoEngine_Vector3 a, const VmMethodRecord*)
{
    return MapOne(a, [d](float p) { return d * p; });
}

// A true division per component, not a multiplication by 1 / d.
VelmoEngine_Vector3 VelmoEngine_Vector3_DivideByFloat(VelmoEngine_Vector3 a, float d, const VmMethodRecord*)
{
    return MapOne(a, [d](float p) { return p / d; });
}

VelmoEngine_Vector3 VelmoEngine_Vector3_MultiplyComponents(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return Map(a, b, [](float p, float q) { return p * q; });
}

bool VelmoEngine_Vector3_Equal(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return Equal(a, b);
}

bool VelmoEngine_Vector3_NotEqual(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return !Equal(a, b);
}

float VelmoEngine_Vector3_Dot(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return Dot(a, b);
}

VelmoEngine_Vector3 VelmoEngine_Vector3_Cross(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return VelmoEngine_Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float VelmoEngine_Vector3_GetSquaredLength(VelmoEngine_Vector3* receiver, const VmMethodRecord*)
{
    return SquaredLength(*receiver);
}

float VelmoEngine_Vector3_GetLength(VelmoEngine_Vector3* receiver, const VmMethodRecord*)
{
    return Length(*receiver);
}

float VelmoEngine_Vector3_SquaredLength(VelmoEngine_Vector3 v, const VmMethodRecord*)
{
    return SquaredLength(v);
}

float VelmoEngine_Vector3_Length(VelmoEngine_Vector3 v, const VmMethodRecord*)
{
    return Length(v);
}

float VelmoEngine_Vector3_Distance(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return Length(Map(a, b, [](float p, float q) { return p - q; }));
}

void VelmoEngine_Vector3_Normalize(VelmoEngine_Vector3* receiver, const VmMethodRecord*)
{
    *receiver = Normalized(*receiver);
}

VelmoEngine_Vector3 VelmoEngine_Vector3_GetNormalized(VelmoEngine_Vector3* receiver, const VmMethodRecord*)
{
    return Normalized(*receiver);
}

VelmoEngine_Vector3 VelmoEngine_Vector3_ClampLength(VelmoEngine_Vector3 v, float maxLength, const VmMethodRecord*)
{
    return ClampLength(v, maxLength);
}

VelmoEngine_Vector3 VelmoEngine_Vector3_Normalized(VelmoEngine_Vector3 v, const VmMethodRecord*)
{
    return Normalized(v);
}

VelmoEngine_Vector3 VelmoEngine_Vector3_Lerp(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, float t, const VmMethodRecord*)
{
    const float u = Clamp01(t);
    return Map(a, b, [u](float p, float q) { return p + (q - p) * u; });
}

VelmoEngine_Vector3 VelmoEngine_Vector3_Min(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return Map(a, b, FloatMin);
}

VelmoEngine_Vector3 VelmoEngine_Vector3_Max(VelmoEngine_Vector3 a, VelmoEngine_Vector3 b, const VmMethodRecord*)
{
    return Map(a, b, FloatMax);
}

int32_t VelmoEngine_Vector3_GetHashCode(VelmoEngine_Vector3* receiver, const VmMethodRecord*)
{
    return HashCode(*receiver);
}

// Only a boxed Vector3 can be equal, component by component.
bool VelmoEngine_Vector3_Equals(VelmoEngine_Vector3* receiver, CorvanObject* other, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Vector3_Equals_Uses();
    if (other == nullptr || other->klass != uses.Vector3)
        return false;
    return ExactlyEqual(*receiver, *static_cast<VelmoEngine_Vector3*>(corvan::vm::UnboxValuePointer(other)));
}

// Vector4 -------------------------------------------------------------------------------------------------------
void VelmoEngine_Vector4_ctor(VelmoEngine_Vector4* receiver, float x, float y, float z, float w, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Vector4{x, y, z, w};
}

VelmoEngine_Vector4 VelmoEngine_Vector4_GetZero(const VmMethodRecord*)
{
    return VelmoEngine_Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

float VelmoEngine_Vector4_GetAt(VelmoEngine_Vector4* receiver, int32_t index, const VmMethodRecord*)
{
    return CheckedAt(*receiver, index, "Invalid Vector4 index!");
}

void VelmoEngine_Vector4_SetAt(VelmoEngine_Vector4* receiver, int32_t index, float value, const VmMethodRecord*)
{
    CheckedAt(*receiver, index, "Invalid Vector4 index!") = value;
}

VelmoEngine_Vector4 VelmoEngine_Vector4_Add(VelmoEngine_Vector4 a, VelmoEngine_Vector4 b, const VmMethodRecord*)
{
    return Map(a, b, [](float p, float q) { return p + q; });
}

VelmoEngine_Vector4 VelmoEngine_Vector4_Subtract(VelmoEngine_Vector4 a, VelmoEngine_Vector4 b, const VmMethodRecord*)
{
    return Map(a, b, [](float p, float q) { return p - q; });
}

VelmoEngine_Vector4 VelmoEngine_Vector4_MultiplyByFloat(VelmoEngine_Vector4 a, float d, const VmMethodRecord*)
{
    return MapOne(a, [d](float p) { return p * d; });
}

// A true division per component, not a multiplication by 1 / d.
VelmoEngine_Vector4 VelmoEngine_Vector4_DivideByFloat(VelmoEngine_Vector4 a, float d, const VmMethodRecord*)
{
    return MapOne(a, [d](float p) { return p / d; });
}

bool VelmoEngine_Vector4_Equal(VelmoEngine_Vector4 a, VelmoEngine_Vector4 b, const VmMethodRecord*)
{
    return Equal(a, b);
}

float VelmoEngine_Vector4_Dot(VelmoEngine_Vector4 a, VelmoEngine_Vector4 b, const VmMethodRecord*)
{
    return Dot(a, b);
}

float VelmoEngine_Vector4_GetSquaredLength(VelmoEngine_Vector4* receiver, const VmMethodRecord*)
{
    return SquaredLength(*receiver);
}

float VelmoEngine_Vector4_GetLength(VelmoEngine_Vector4* receiver, const VmMethodRecord*)
{
    return Length(*receiver);
}

float VelmoEngine_Vector4_SquaredLength(VelmoEngine_Vector4 v, const VmMethodRecord*)
{
    return SquaredLength(v);
}

int32_t VelmoEngine_Vector4_GetHashCode(VelmoEngine_Vector4* receiver, const VmMethodRecord*)
{
    return HashCode(*receiver);
}

// Only a boxed Vector4 can be equal, component by component.
bool VelmoEngine_Vector4_Equals(VelmoEngine_Vector4* receiver, CorvanObject* other, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Vector4_Equals_Uses();
    if (other == nullptr || other->klass != uses.Vector4)
        return false;
    return ExactlyEqual(*receiver, *static_cast<VelmoEngine_Vector4*>(corvan::vm::UnboxValuePointer(other)));
}
