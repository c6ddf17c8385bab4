// Method bodies of VelmoEngine.Matrix4x4: sixteen floats in column-major order (mRC is row R, column C).
#include "VelmoEngine.gen.h"

using namespace velmo_vectors;

namespace
{
typedef VelmoEngine_Matrix4x4 Matrix;

// The default case takes 3 and every other value too, so callers must pass 0..3.
VelmoEngine_Vector4 Column(const Matrix& m, int i)
{
    switch (i)
    {
    case 0: return VelmoEngine_Vector4{m.m00, m.m10, m.m20, m.m30};
    case 1: return VelmoEngine_Vector4{m.m01, m.m11, m.m21, m.m31};
    case 2: return VelmoEngine_Vector4{m.m02, m.m12, m.m22, m.m32};
    default: return VelmoEngine_Vector4{m.m03, m.m13, m.m23, m.m33};
    }
}

Matrix FromColumns(const VelmoEngine_Vector4& c0, const VelmoEngine_Vector4& c1, const VelmoEngine_Vector4& c2,
                   const VelmoEngine_Vector4& c3)
{
    // Relies on Matrix declaring its fields column by column (m00, m10, m20, m30, m01 and so on);
    // reordering them would silently transpose or scramble the result.
    return Matrix{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w};
}
} // namespace

void VelmoEngine_Matrix4x4_ctor(Matrix* receiver, VelmoEngine_Vector4 column0, VelmoEngine_Vector4 column1,
                                VelmoEngine_Vector4 column2, VelmoEngine_Vector4 column3, const VmMethodRecord*)
{
    *receiver = FromColumns(column0, column1, column2, column3);
}

VelmoEngine_Vector4 VelmoEngine_Matrix4x4_ColumnAt(Matrix* receiver, int32_t index, const VmMethodRecord*)
{
    // Has to come before Column, which would quietly answer an index of 4 or -1 with the last
    // column.
    if (index < 0 || index > 3)
        RaiseInvalidIndex("Invalid column index!");
    return Column(*receiver, index);
}

// The bottom row is ignored: rotation and scale, then the translation column.
VelmoEngine_Vector3 VelmoEngine_Matrix4x4_TransformPointAffine(Matrix* receiver, VelmoEngine_Vector3 p,
                                                               const VmMethodRecord*)
{
    const Matrix& m = *receiver;
    // There is no division by w, so the result is the full transform only when the bottom row is
    // 0, 0, 0, 1. An identity matrix with m03 = 5 takes (1, 2, 3) to (6, 2, 3).
    return VelmoEngine_Vector3{m.m03 + (m.m00 * p.x + m.m01 * p.y + m.m02 * p.z),
                               m.m13 + (m.m10 * p.x + m.m11 * p.y + m.m12 * p.z),
                               m.m23 + (m.m20 * p.x + m.m21 * p.y + m.m22 * p.z)};
}

// The column hashes combined as a vector's components are.
int32_t VelmoEngine_Matrix4x4_GetHashCode(Matrix* receiver, const VmMethodRecord*)
{
    int32_t h[4];
    for (int i = 0; i < 4; ++i)
        h[i] = HashCode(Column(*receiver, i));
    // The different shifts make column order count. The left shift goes through uint32_t to avoid
    // signed overflow; the right shifts stay signed. Hashes 1, 1, 4, 2 give 1 ^ 4 ^ 1 ^ 1 = 5.
    return h[0] ^ static_cast<int32_t>(static_cast<uint32_t>(h[1]) << 2) ^ (h[2] >> 2) ^ (h[3] >> 1);
}

// Only a boxed Matrix4x4; the columns compared exactly, NaN equal to NaN.
bool VelmoEngine_Matrix4x4_Equals(Matrix* receiver, CorvanObject* other, const VmMethodRecord*)
{
    const VmClassRecord* klass = VelmoEngine_Matrix4x4_Equals_Uses().Matrix4x4;
    // The class must match before the unboxing below, which reads the payload as a Matrix without
    // any further check.
    if (other == nullptr || other->klass != klass)
        return false;
    const Matrix& theirs = *static_cast<const Matrix*>(corvan::vm::UnboxValuePointer(other));
    for (int i = 0; i < 4; ++i)
        if (!ExactlyEqual(Column(*receiver, i), Column(theirs, i)))
            return false;
    return true;
}

Matrix VelmoEngine_Matrix4x4_get_Zero(const VmMethodRecord*) { return Matrix{}; }

Matrix VelmoEngine_Matrix4x4_get_Identity(const VmMethodRecord*)
{
    // The braces zero all sixteen floats; without them everything off the diagonal would be
    // indeterminate.
    Matrix m{};
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}
