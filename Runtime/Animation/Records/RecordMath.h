// The 4-float vector and quaternion arithmetic of the runtime records: componentwise vector operations, the
// quaternion product a * b (b applied first), conjugates, sign-aligned sums and the normalisation by a reciprocal
// square root refined by two Newton-Raphson steps. Everything is inline: these run per value per frame.
#pragma once

#include "Runtime/Animation/RecordMemory/ValueArray.h"

#include <cmath>

namespace movrel::math
{
inline float4 F4(float x, float y, float z, float w)
{
    float4 v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.w = w;
    return v;
}
inline float4 QuatIdentity() { return F4(0, 0, 0, 1); }

inline float4 operator+(const float4& a, const float4& b) { return F4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline float4 operator-(const float4& a, const float4& b) { return F4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline float4 operator-(const float4& a) { return F4(-a.x, -a.y, -a.z, -a.w); }
inline float4 operator*(const float4& a, const float4& b) { return F4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
inline float4 operator*(const float4& a, float s) { return F4(a.x * s, a.y * s, a.z * s, a.w * s); }
inline float4 operator*(float s, const float4& a) { return a * s; }

inline float Dot4(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float Dot3(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float4 Cross3(const float4& a, const float4& b)
{
    return F4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}
inline float Length3(const float4& a) { return std::sqrt(Dot3(a, a)); }

// 1 / sqrt(x): an estimate refined twice by Newton-Raphson; at exactly 0 the estimate alone (infinite).
inline float ReciprocalSqrt(float x)
{
    float y = 1.0f / std::sqrt(x);
    if (x == 0.0f)
        return y;
    y = y * (1.5f - 0.5f * x * y * y);
    y = y * (1.5f - 0.5f * x * y * y);
    return y;
}

// A rotation scaled to unit length. A sum of length 0 (every input cancelled, or nothing accumulated) has no
// direction; it becomes the identity rather than the NaN an infinite reciprocal would make of it.
inline float4 QuatNormalize(const float4& q)
{
    const float lengthSquared = Dot4(q, q);
    if (lengthSquared == 0.0f)
        return QuatIdentity();
    return q * ReciprocalSqrt(lengthSquared);
}
// A direction of unit length (x, y, z; w kept 0); the zero vector stays zero.
inline float4 Normalize3(const float4& v)
{
    const float lengthSquared = Dot3(v, v);
    if (lengthSquared == 0.0f)
        return F4(0, 0, 0, 0);
    const float r = ReciprocalSqrt(lengthSquared);
    return F4(v.x * r, v.y * r, v.z * r, 0.0f);
}

inline float4 QuatMul(const float4& a, const float4& b)
{
    return F4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
              a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
inline float4 QuatConj(const float4& q) { return F4(-q.x, -q.y, -q.z, q.w); }
// q with its sign flipped when it points away from r (dot below 0), so that the two add towards one rotation.
inline float4 AlignSign(const float4& r, const float4& q) { return std::signbit(Dot4(r, q)) ? -q : q; }
// A partial rotation from identity: (w x, w y, w z, q w) normalised.
inline float4 QuatWeight(const float4& q, float w) { return QuatNormalize(F4(w * q.x, w * q.y, w * q.z, q.w)); }
// v rotated by the unit quaternion q.
inline float4 QuatRotate(const float4& q, const float4& v)
{
    const float4 u = F4(q.x, q.y, q.z, 0);
    const float4 t = Cross3(u, v) * 2.0f;
    const float4 r = v + t * q.w + Cross3(u, t);
    return F4(r.x, r.y, r.z, 0.0f);
}
// The shortest arc turning direction a onto direction b: cross product as vector part, dot plus the product of the
// lengths as scalar part, normalised.
inline float4 QuatArc(const float4& a, const float4& b)
{
    const float4 c = Cross3(a, b);
    return QuatNormalize(F4(c.x, c.y, c.z, Dot3(a, b) + Length3(a) * Length3(b)));
}
} // namespace movrel::math
