/*
 * Builds, transposes, inverts and multiplies column-major 3x3 matrices. Inversion borrows the 4x4
 * routine: the matrix is embedded in a 4x4, inverted there, and the upper-left block is copied
 * back. Invert, InvertTranspose and Transpose change the object in place, while the product
 * returns a new matrix.
 */
#include "Runtime/Foundation/Math/Matrix3x3.h"
#include <cstring>
#include "Runtime/Foundation/Math/Matrix4x4.h"

Matrix3x3f::Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
{
    Get(0, 0) = m00; Get(0, 1) = m01; Get(0, 2) = m02;
    Get(1, 0) = m10; Get(1, 1) = m11; Get(1, 2) = m12;
    Get(2, 0) = m20; Get(2, 1) = m21; Get(2, 2) = m22;
}

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
}

void Matrix3x3f::SetColumn(int column, const Vector3f& v)
{
    m_Data[column * 3] = v.x;
    m_Data[column * 3 + 1] = v.y;
    m_Data[column * 3 + 2] = v.z;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(m_Data, kIdentity, sizeof(m_Data));
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    std::memset(m_Data, 0, sizeof(m_Data));
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    for (int r = 0; r < 3; ++r)
    {
        // Starting above the diagonal swaps each pair once; a full range would swap twice and
        // restore the original.
        for (int c = r + 1; c < 3; ++c)
        {
            float t = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = t;
        }
    }
    return *this;
}

bool Matrix3x3f::Invert()
{
    // The embedding's identity row and column keep the 3x3 inverse in the upper-left block. The
    // object is overwritten even when the result is false, so keep a copy if the old values
    // matter.
    Matrix4x4f embedded(*this);
    Matrix4x4f inverse;
    const bool ok = InvertMatrix4x4Full(embedded, inverse);
    *this = Matrix3x3f(inverse);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    // Under scale (2, 1, 1) a normal's x must shrink by 0.5, which the inverse gives; the
    // transpose turns the inverted rotation forward again.
    const bool ok = Invert();
    Transpose();
    return ok;
}

Vector3f Matrix3x3f::MultiplyVector3(const Vector3f& v) const
{
    return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                    m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                    m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
}

void Matrix3x3f::ToMatrix4x4(Matrix4x4f& out) const
{
    out.SetIdentity();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.Get(r, c) = Get(r, c);
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f out;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
    return out;
}
