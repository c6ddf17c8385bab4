// VelmoEngine.Quaternion: the rotations built natively.
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"

// The conjugate: the inverse of a unit rotation, and (-0, -0, -0, 1) for the identity.
extern "C" void Quaternion_Inverse(const Quaternionf* rotation, Quaternionf* result)
{
    *result = Conjugate(*rotation);
}

// The angle in degrees about the axis.
extern "C" void Quaternion_AngleAxis(float angle, const Vector3f* axis, Quaternionf* result)
{
    *result = AxisAngleToQuaternion(*axis, angle * 0.017453292f);
}
