// 3x3 float matrix, column-major: row r, column c at index 3c + r.
#pragma once
#include "Runtime/Foundation/Math/Vector3.h"

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() { SetIdentity(); }
    Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);
    // The upper-left 3x3 of a 4x4 matrix.
    explicit Matrix3x3f(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[column * 3 + row]; }
    float Get(int row, int column) const { return m_Data[column * 3 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int column) const { return Vector3f(m_Data + column * 3); }
    void SetColumn(int column, const Vector3f& v);

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& Transpose();
    // Inverse through the full 4x4 inverse; false (and all zero) when singular.
    bool Invert();
    // Inverse, then transpose: the matrix that carries normals.
    bool InvertTranspose();

    Vector3f MultiplyVector3(const Vector3f& v) const;
    // The 3x3 as a 4x4 with zero translation and bottom row (0, 0, 0, 1).
    void ToMatrix4x4(Matrix4x4f& out) const;
};

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);
