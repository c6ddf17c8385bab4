// Rotations built from directions: the arc between two vectors and the look rotation.
#include <cmath>
#include "Runtime/Foundation/Math/Matrix3x3.h"
#include "Runtime/Foundation/Math/Quaternion.h"

// Expects unit vectors, since e is used directly as the cosine of the angle. Nearly parallel input
// gives the identity; nearly opposite input gives a half turn that sends from to -from.
void RotationBetween(const Vector3f& from, const Vector3f& to, Matrix3x3f& out)
{
    const float e = Dot(from, to);
    if (static_cast<double>(e) > 0.999999)
    {
        out.SetIdentity();
        return;
    }
    if (static_cast<double>(e) < -0.999999)
    {
        // Opposite vectors: half a turn about any axis perpendicular to from.
        Vector3f u = from.y * from.y + from.z * from.z < 1e-6f ? Vector3f(-from.z, 0.0f, from.x)
                                                                : Vector3f(0.0f, from.z, -from.y);
        // The branch above avoids the candidate that would be almost zero when from lies along x,
        // so this normalisation has a usable length.
        u = Normalize(u);
        const Vector3f w = Cross(u, from);
        // A half turn about unit axis w is 2ww^T - I.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                out.Get(r, c) = 2.0f * w[r] * w[c] - (r == c ? 1.0f : 0.0f);
        return;
    }
    const Vector3f v = Cross(from, to);
    // For unit vectors Dot(v, v) is 1 - e * e, so h equals 1 / (1 + e); perpendicular vectors give
    // e = 0 and h = 1. The early returns keep the divisor away from zero.
    const float h = (1.0f - e) / Dot(v, v);
    out.Get(0, 0) = e + h * v.x * v.x;
    out.Get(0, 1) = h * v.x * v.y - v.z;
    out.Get(0, 2) = h * v.x * v.z + v.y;
    out.Get(1, 0) = h * v.x * v.y + v.z;
    out.Get(1, 1) = e + h * v.y * v.y;
    out.Get(1, 2) = h * v.y * v.z - v.x;
    out.Get(2, 0) = h * v.x * v.z - v.y;
    out.Get(2, 1) = h * v.y * v.z + v.x;
    out.Get(2, 2) = e + h * v.z * v.z;
}

Quaternionf RotationBetween(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f m;
    RotationBetween(from, to, m);
    return MatrixToQuaternion(m);
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out)
{
    // Written first so that each failing return leaves the identity in out.
    out.SetIdentity();
    const float forwardLength = Magnitude(forward);
    if (forwardLength < 1e-5f)
        return false;
    const Vector3f f = forward / forwardLength;

    Vector3f x = Cross(up, f);
    const float xLength = Magnitude(x);
    // Fails when up is parallel to forward or too short.
    if (xLength < 1e-5f)
        return false;
    x = x / xLength;

    // Crossing in this order gives x cross y = f, a right-handed basis without mirroring.
    const Vector3f y = Cross(f, x);
    if (std::fabs(SqrMagnitude(y) - 1.0f) > 1e-6f)
        return false;

    out.SetColumn(0, x);
    out.SetColumn(1, y);
    out.SetColumn(2, f);
    return true;
}

bool LookRotation(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, m))
    {
        out = Quaternionf::identity();
        return false;
    }
    out = MatrixToQuaternion(m);
    return true;
}
