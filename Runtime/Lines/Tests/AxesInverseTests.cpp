// The robust inverse of a transform's axes that trail and line bounds use: zero for axes of no size,
// the cofactor inverse for regular ones, the pseudo-inverse for flattened ones.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Foundation/Math/PseudoInverse.h"
#include "Runtime/Lines/LineDrawing.h"

namespace
{
Matrix4x4f Axes(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    Matrix4x4f m;
    m.SetAxesAndPosition(Vector3f(7, 8, 9), x, y, z);
    return m;
}

// Turned by 30 degrees about z, then scaled.
Matrix4x4f Turned(const Vector3f& scale)
{
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    return Axes(Vector3f(c, s, 0) * scale.x, Vector3f(-s, c, 0) * scale.y, Vector3f(0, 0, 1) * scale.z);
}

Vector3f Apply(const Matrix4x4f& inverse, const Matrix4x4f& world, const Vector3f& v)
{
    return inverse.MultiplyVector3(world.MultiplyVector3(v));
}

void ExpectNear(const Vector3f& a, const Vector3f& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
}  // namespace

TEST(AxesInverseTest, ZeroCofactorAndPseudoInverseBranches)
{
    // Axes of no size: the zero matrix.
    const Matrix4x4f none = InverseOfAxes(Axes(Vector3f::zero, Vector3f::zero, Vector3f::zero));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(none.Get(r, c), 0.0f);

    // Regular axes: an exact inverse.
    const Matrix4x4f regular = Turned(Vector3f(2, 3, 4));
    const Matrix4x4f inverse = InverseOfAxes(regular);
    for (const Vector3f& v : {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)})
        ExpectNear(Apply(inverse, regular, v), v, "regular");

    // A scale of 0 on z: x and y come back, z (which the transform loses) goes to 0, and the result is
    // finite where the cofactor inverse would divide by zero.
    const Matrix4x4f flat = Turned(Vector3f(2, 3, 0));
    const Matrix4x4f pseudo = InverseOfAxes(flat);
    ExpectNear(Apply(pseudo, flat, Vector3f(1, 0, 0)), Vector3f(1, 0, 0), "flat x");
    ExpectNear(Apply(pseudo, flat, Vector3f(0, 1, 0)), Vector3f(0, 1, 0), "flat y");
    ExpectNear(Apply(pseudo, flat, Vector3f(0, 0, 1)), Vector3f(0, 0, 0), "flat z");
    ExpectNear(pseudo.MultiplyVector3(Vector3f(0, 0, 5)), Vector3f(0, 0, 0), "a world z offset");
}

TEST(AxesInverseTest, ThePseudoInverseOfAScaleInvertsWhatItKeeps)
{
    const Matrix3x3f scale(2, 0, 0, 0, 3, 0, 0, 0, 0);
    const Matrix3x3f pseudo = PseudoInverse3x3(scale);
    EXPECT_NEAR(pseudo.Get(0, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(pseudo.Get(1, 1), 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(pseudo.Get(2, 2), 0.0f);
    EXPECT_NEAR(pseudo.Get(0, 1), 0.0f, 1e-6f);
}
