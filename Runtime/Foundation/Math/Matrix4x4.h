// 4x4 float matrix, column-major: row r, column c at index 4c + r. Vectors are columns
// (M · v); the translation is in elements 12, 13, 14 and the bottom row is 3, 7, 11, 15.
// A plain record of 16 floats (no extra alignment), so it maps onto the managed matrix and onto
// float arrays unchanged.
#pragma once
#include <cstddef>
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Math/Quaternion.h"

class Matrix3x3f;

class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() { SetIdentity(); }
    explicit Matrix4x4f(const float data[16]);
    // The 3x3 with zero translation and bottom row (0, 0, 0, 1).
    explicit Matrix4x4f(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[column * 4 + row]; }
    float Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    Vector4f GetColumn(int column) const { return Vector4f(m_Data + column * 4); }
    Vector4f GetRow(int row) const { return Vector4f(m_Data[row], m_Data[4 + row], m_Data[8 + row], m_Data[12 + row]); }
    void SetColumn(int column, const Vector4f& v);
    void SetPosition(const Vector3f& p) { m_Data[12] = p.x; m_Data[13] = p.y; m_Data[14] = p.z; }

    // Set-up: each overwrites all 16 elements.
    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetTranslation(const Vector3f& t);
    Matrix4x4f& SetTranslationRotation(const Vector3f& t, const Quaternionf& q);
    Matrix4x4f& SetTranslationRotationScale(const Vector3f& t, const Quaternionf& q, const Vector3f& s);
    Matrix4x4f& SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetAxesAndPosition(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);

    // Projections map depth to -1..1.
    Matrix4x4f& SetPerspective(float fieldOfViewYDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotangent(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4x4f& SetFrustum(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4x4f& SetFrustumTopFirst(float left, float right, float top, float bottom, float zNear, float zFar);
    // Moves the clip planes of a projection to new near and far distances.
    void ReplaceNearFar(float currentNear, float newNear, float newFar);

    // this = this · other (full 4x4 product).
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& other);
    Matrix4x4f& ScaleColumns(const Vector3f& s);
    // this = this · translation(t).
    Matrix4x4f& PostTranslate(const Vector3f& t);
    Matrix4x4f& Transpose();
    // Full 4x4 determinant, evaluated in double precision.
    float GetDeterminant() const;
    double GetDeterminantDouble() const;

    // Upper 3x3 · p + translation.
    Vector3f MultiplyPoint3(const Vector3f& p) const;
    // Upper 3x3 · v.
    Vector3f MultiplyVector3(const Vector3f& v) const;
    // Full product with (p, 1), divided by w; false (and zero) when |w| <= 1e-7.
    bool PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const;
    Vector4f MultiplyVector4(const Vector4f& v) const;

    static const Matrix4x4f identity;
};

void CopyMatrix4x4(const float* source, float* destination);
inline void CopyMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination) { CopyMatrix4x4(source.m_Data, destination.m_Data); }

// out = a · b with fused multiply-adds; out may be a or b.
void Matrix4x4Product(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
inline Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    Matrix4x4Product(a, b, out);
    return out;
}
// Product of two affine matrices; out may be a or b.
void MultiplyAffine(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

// Gauss-Jordan inverse with partial pivoting; false and all zero when singular.
bool InvertMatrix4x4Full(const Matrix4x4f& m, Matrix4x4f& out);
// Inverse of an affine matrix; false and all zero when det² < 1e-25.
bool InvertMatrix3x3Of4x4(const Matrix4x4f& m, Matrix4x4f& out);

bool MatricesNearlyEqual(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance);

enum MatrixScaleClass
{
    kMatrixNoScale = 0,
    kMatrixUniformScale = 1,
    kMatrixNonUniformScale = 2,
};
// Classifies the scale of the upper 3x3 from the lengths of its columns.
int ClassifyMatrixScale(const Matrix4x4f& m, float tolerance);

// Points and directions at byte strides through the affine part of m.
void TransformPointArray(const Matrix4x4f& m, const void* input, size_t inputStride, void* output, size_t outputStride, size_t count);
void TransformDirectionArray(const Matrix4x4f& m, const void* input, size_t inputStride, void* output, size_t outputStride, size_t count);

// The scalar and SSE2 forms of Matrix4x4Product, for tests that pin every form to the same bits.
namespace math_detail
{
void Matrix4x4ProductReference(const float* a, const float* b, float* out);
#if defined(__SSE2__) || defined(_M_X64)
void Matrix4x4ProductSse2(const float* a, const float* b, float* out);
#endif
}
