/*
 * Converts between interface orientations, mask bits and rotations. The quarter-turn tables and
 * TransformForOrientation agree: turning portrait by +90 degrees gives 3, and 3 maps back to +90.
 */
#include "Classes/UI/OrientationSupport.h"
#include <cmath>
#include <cstdio>
#include "Runtime/Foundation/Logging/LogAssert.h"

// Values above 4 become portrait; 0 and negative values pass through unchanged.
int ClampOrientation(int value)
{
    return value > 4 ? 1 : value;
}

int ControllerOrientation(const HostViewController* controller)
{
    return controller ? ClampOrientation(controller->interfaceOrientation) : 0;
}

unsigned OrientationMaskBit(int orientation)
{
    // The range check keeps the shift defined; values outside it give an empty mask.
    return orientation >= 0 && orientation < 31 ? 1u << orientation : 0u;
}

int OrientationAfterTransform(int o, const HostTransform& t)
{
    const float radians = std::atan2(static_cast<float>(t.b), static_cast<float>(t.a));
    const int rotDeg = static_cast<int>(std::lround(radians * 57.29577951308232));
    if (rotDeg != 0 && rotDeg != 90 && rotDeg != -90 && rotDeg != 180 && rotDeg != -180)
    {
        // The platform only turns by quarter turns; anything else is a broken transform, not a
        // reason to stop the game.
        ReportLogMessageFormat(kLogModeError, "Classes/UI/OrientationSupport", 80, "OrientationAfterTransform: rotation of %d degrees ignored",
                               rotDeg);
        return o;
    }
    // Tested before the range check, so an unknown orientation that is not turned comes back
    // without a message.
    if (rotDeg == 0)
        return o;
    if (o < 1 || o > 4)
    {
        printf("rotation unhandled: %d\n", rotDeg);
        return o;
    }
    static const int kHalf[5] = {0, 2, 1, 4, 3};
    static const int kPlus90[5] = {0, 3, 4, 2, 1};
    static const int kMinus90[5] = {0, 4, 3, 1, 2};
    // A half turn can come out of atan2 with either sign, and both mean the same.
    if (rotDeg == 180 || rotDeg == -180)
        return kHalf[o];
    return rotDeg == 90 ? kPlus90[o] : kMinus90[o];
}

HostTransform TransformForOrientation(int orientation)
{
    switch (orientation)
    {
        case 2: return HostTransform::Rotation(M_PI);
        case 3: return HostTransform::Rotation(M_PI / 2);
        case 4: return HostTransform::Rotation(-M_PI / 2);
        default: return HostTransform::Identity();
    }
}

HostTransform TransformBetweenOrientations(int from, int to)
{
    // The inverse of a rotation followed by another is the rotation by their difference.
    const HostTransform a = TransformForOrientation(from), b = TransformForOrientation(to);
    // From 3 to 4 this is -90 - 90 = -180 degrees; equal orientations give 0.
    const double angle = std::atan2(b.b, b.a) - std::atan2(a.b, a.a);
    return HostTransform::Rotation(angle);
}
