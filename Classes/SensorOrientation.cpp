/*
 * Converts motion vectors, attitudes and compass headings with stateless functions of a value and
 * an orientation number. Vectors and headings are computed directly, while CorrectAttitude asks
 * AttitudeCorrection for a quaternion and multiplies it in.
 */
#include "Classes/SensorOrientation.h"

#include <cmath>

SensorVector TurnToContentOrientation(const SensorVector& v, int orientation)
{
    switch (orientation)
    {
        case 2: return SensorVector{-v.x, -v.y, v.z};
        case 3: return SensorVector{-v.y, v.x, v.z};
        case 4: return SensorVector{v.y, -v.x, v.z};
        default: return v;
    }
}

bool AttitudeCorrection(int orientation, SensorQuaternion& correction)
{
    // The square root of one half in single precision.
    const float s = 0.70710677f;
    switch (orientation)
    {
        // All three are turns about z, stored as the sine and cosine of half the angle: 2 is 180
        // degrees, 3 is 270 (half angle 135, so s and -s), 4 is 90 with both signs flipped, which
        // is the same rotation.
        case 2: correction = SensorQuaternion{0, 0, 1, 0}; return true;
        case 3: correction = SensorQuaternion{0, 0, s, -s}; return true;
        case 4: correction = SensorQuaternion{0, 0, -s, -s}; return true;
        default: return false;
    }
}

SensorQuaternion MultiplyQuaternions(const SensorQuaternion& a, const SensorQuaternion& b)
{
    return SensorQuaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

SensorQuaternion CorrectAttitude(const SensorQuaternion& attitude, int orientation)
{
    SensorQuaternion correction;
    return AttitudeCorrection(orientation, correction) ? MultiplyQuaternions(attitude, correction) : attitude;
}

float HeadingInContentOrientation(float heading, int orientation)
{
    float offset = 0;
    switch (orientation)
    {
        case 2: offset = -180; break;
        case 3: offset = -270; break;
        case 4: offset = -90; break;
        default: break;
    }
    // fmod keeps the sign of its dividend, so 360 is added first: heading 10 in orientation 3
    // gives 10 + 360 - 270 = 100, not -260.
    return std::fmod(heading + 360.0f + offset, 360.0f);
}
