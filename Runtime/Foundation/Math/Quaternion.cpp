/*
 * Builds, applies and interpolates rotations and converts them to and from matrices. One template
 * fills the upper 3x3 for both matrix sizes, and the 4x4 reader goes through the 3x3 one. Writer
 * and reader share one sign convention, so a sign changed in one must change in the other.
 */
#include "Runtime/Foundation/Math/Quaternion.h"
#include <cmath>
#include "Runtime/Foundation/Math/Matrix3x3.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    // A quaternion acts twice on a vector, so it holds half the angle: a half turn about z gives
    // about (0, 0, 1, 0).
    const float halfAngle = angle * 0.5f;
    const float s = std::sin(halfAngle);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    // v' = v + 2w (u × v) + 2 u × (u × v) with u the vector part.
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& inB, float t)
{
    Quaternionf b = inB;
    float d = Dot(a, b);
    // q and -q are the same rotation; a negative dot means b's other sign is nearer to a.
    if (d < 0.0f)
    {
        b = -b;
        d = -d;
    }
    // Below 0.95 the angle exceeds about 18 degrees, so the division by its sine is well
    // conditioned. A dot that rounding pushed above 1, where acos gives NaN, takes the blend
    // instead.
    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        const float sinAngle = std::sin(angle);
        const float wa = std::sin((1.0f - t) * angle);
        const float wb = std::sin(t * angle);
        return Quaternionf((a.x * wa + b.x * wb) / sinAngle, (a.y * wa + b.y * wb) / sinAngle,
                           (a.z * wa + b.z * wb) / sinAngle, (a.w * wa + b.w * wb) / sinAngle);
    }
    const Quaternionf blend = a + (b - a) * t;
    return Normalize(blend);
}

namespace
{
// Writes just the nine rotation elements; a 4x4 target needs its remaining row and column set
// beforehand.
template<class Matrix>
void WriteRotation(const Quaternionf& q, Matrix& m)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m.Get(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    m.Get(1, 0) = 2.0f * (x * y + z * w);
    m.Get(2, 0) = 2.0f * (x * z - y * w);
    m.Get(0, 1) = 2.0f * (x * y - z * w);
    m.Get(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    m.Get(2, 1) = 2.0f * (y * z + x * w);
    m.Get(0, 2) = 2.0f * (x * z + y * w);
    m.Get(1, 2) = 2.0f * (y * z - x * w);
    m.Get(2, 2) = 1.0f - 2.0f * (x * x + y * y);
}
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out)
{
    out.SetIdentity();
    WriteRotation(q, out);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out)
{
    WriteRotation(q, out);
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // For a rotation, trace + 1 equals 4w². The identity has trace 3, so s = 2 and w = 1, and the
    // differences give 0 for x, y and z.
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f);
        q.w = s / 2.0f;
        s = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        static const int kNext[3] = {1, 2, 0};
        // Starting from the largest diagonal element keeps the root, and so the divisor, away from
        // 0. A half turn about x has the diagonal 1, -1, -1: i = 0, s = 2 and x = 1.
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = kNext[i];
        const int k = kNext[j];
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        // Indexing from x needs x, y and z to stay consecutive members in this order.
        float* v = &q.x;
        v[i] = s / 2.0f;
        s = 0.5f / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        v[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        v[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    return Normalize(q);
}

Quaternionf MatrixToQuaternion(const Matrix4x4f& m)
{
    return MatrixToQuaternion(Matrix3x3f(m));
}
