/*
 * Converts between Euler angles and quaternions with one case per rotation order. The forward
 * direction multiplies three single-axis quaternions. The reverse takes the middle angle from an
 * arcsine and the outer two from arctangents of rotation-matrix terms, written as products of
 * quaternion components. Near a middle angle of plus or minus pi/2 it switches to a second formula
 * that fixes one outer angle at 0. Both directions must agree on what each order means, so a
 * change to one case needs the matching change in the other.
 */
#include "Runtime/Foundation/Math/EulerAngles.h"
#include <cmath>

Quaternionf EulerToQuaternion(const Vector3f& angles, int order)
{
    // A quaternion holds the sine and cosine of half the turn about its axis.
    const float hx = angles.x * 0.5f, hy = angles.y * 0.5f, hz = angles.z * 0.5f;
    const Quaternionf qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    const Quaternionf qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    const Quaternionf qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    // The rightmost factor applies first.
    switch (order)
    {
        case kOrderXYZ: return (qz * qy) * qx;
        case kOrderXZY: return (qy * qz) * qx;
        case kOrderYZX: return (qx * qz) * qy;
        case kOrderYXZ: return (qz * qx) * qy;
        case kOrderZXY: return (qy * qx) * qz;
        case kOrderZYX: return (qx * qy) * qz;
        // An unknown order yields no rotation.
        default: return Quaternionf::identity();
    }
}

namespace
{
// Compared with s, which is half the sine of the middle angle up to sign. 0.499999 means a sine of
// 0.999998, about 0.002 radians short of pi/2.
const float kGimbalThreshold = 0.499999f;

float ClampedAsin(float v)
{
    // Rounding can push twice s slightly past 1, where asin would return NaN.
    return std::asin(std::fmin(std::fmax(v, -1.0f), 1.0f));
}
}

// Expects a unit quaternion; another length would scale s and shift both the arcsine and the lock
// test.
Vector3f QuaternionToEuler(const Quaternionf& q, int order)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    const float xy = x * y, xz = x * z, xw = x * w, yz = y * z, yw = y * w, zw = z * w;
    Vector3f e;
    switch (order)
    {
        case kOrderXYZ:
        {
            const float s = xz - yw;
            e.y = -ClampedAsin(2.0f * s);
            if (std::fabs(s) < kGimbalThreshold)
            {
                // Both atan2 arguments carry the cosine of the middle angle as a common positive
                // factor, which cancels. A quarter turn about x has x = w = 0.7071, so this is
                // atan2(1, 0) = pi/2. Near the lock the factor approaches 0 and only rounding
                // noise would remain.
                e.x = std::atan2(2.0f * (yz + xw), ww - xx - yy + zz);
                e.z = std::atan2(2.0f * (xy + zw), ww + xx - yy - zz);
            }
            else
            {
                e.x = 0.0f;
                // With y = pi/2 and x = 0, s is -0.5, yz + xw is 0, xw - yz is -sin(z) / 2 and xz
                // + yw is cos(z) / 2. The call becomes atan2(sin(z) / 4, cos(z) / 4), which
                // returns z.
                e.z = std::atan2(s * (xw - yz) + (yz + xw) * (xz + yw), (yz + xw) * (xw - yz) - s * (xz + yw));
            }
            break;
        }
        case kOrderXZY:
        {
            const float s = xy + zw;
            e.z = ClampedAsin(2.0f * s);
            if (std::fabs(s) < kGimbalThreshold)
            {
                e.x = std::atan2(2.0f * (xw - yz), ww - xx + yy - zz);
                e.y = std::atan2(2.0f * (yw - xz), ww + xx - yy - zz);
            }
            else
            {
                e.x = 0.0f;
                e.y = std::atan2(s * (yz + xw) + (xw - yz) * (xy - zw), (xw - yz) * (yz + xw) - s * (xy - zw));
            }
            break;
        }
        case kOrderYZX:
        {
            const float s = xy - zw;
            e.z = -ClampedAsin(2.0f * s);
            if (std::fabs(s) < kGimbalThreshold)
            {
                e.x = std::atan2(2.0f * (yz + xw), ww - xx + yy - zz);
                e.y = std::atan2(2.0f * (xz + yw), ww + xx - yy - zz);
            }
            else
            {
                e.x = std::atan2(s * (yw - xz) + (xz + yw) * (xy + zw), (xz + yw) * (yw - xz) - s * (xy + zw));
                e.y = 0.0f;
            }
            break;
        }
        case kOrderYXZ:
        {
            // A quarter turn about x gives s = 0.5 here and so takes the lock branch: x is pi/2, y
            // is set to 0 and z comes out as atan2(0, 0.25) = 0.
            const float s = yz + xw;
            e.x = ClampedAsin(2.0f * s);
            if (std::fabs(s) < kGimbalThreshold)
            {
                e.y = std::atan2(2.0f * (yw - xz), ww - xx - yy + zz);
                e.z = std::atan2(2.0f * (zw - xy), ww - xx + yy - zz);
            }
            else
            {
                e.y = 0.0f;
                e.z = std::atan2(s * (xz + yw) + (yw - xz) * (yz - xw), (yw - xz) * (xz + yw) - s * (yz - xw));
            }
            break;
        }
        case kOrderZXY:
        {
            const float s = yz - xw;
            e.x = -ClampedAsin(2.0f * s);
            if (std::fabs(s) < kGimbalThreshold)
            {
                e.y = std::atan2(2.0f * (xz + yw), ww - xx - yy + zz);
                e.z = std::atan2(2.0f * (xy + zw), ww - xx + yy - zz);
            }
            else
            {
                // Here xy + zw vanishes at the lock and xw - yz is plus or minus 0.5. That factor
                // multiplies both arguments, so its sign corrects the quadrant for either
                // direction of the lock.
                e.y = std::atan2((xy + zw) * (yz + xw) + (xw - yz) * (xy - zw), (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw));
                e.z = 0.0f;
            }
            break;
        }
        case kOrderZYX:
        {
            const float s = xz + yw;
            e.y = ClampedAsin(2.0f * s);
            if (std::fabs(s) < kGimbalThreshold)
            {
                e.x = std::atan2(2.0f * (xw - yz), ww - xx - yy + zz);
                e.z = std::atan2(2.0f * (zw - xy), ww + xx - yy - zz);
            }
            else
            {
                e.x = std::atan2(s * (xy + zw) + (zw - xy) * (xz - yw), (zw - xy) * (xy + zw) - s * (xz - yw));
                e.z = 0.0f;
            }
            break;
        }
        default:
            break;
    }
    return e;
}
