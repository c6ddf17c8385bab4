// VelmoEngine.Quaternion: the rotations built natively. Euler angles cross in radians, in the order that applies
// z first, then x, then y.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/EulerAngles.h"
#include "Runtime/Foundation/Math/Matrix3x3.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"

#include <cmath>

namespace
{
constexpr int kManagedEulerOrder = kOrderZXY;
} // namespace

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

// Looks along forward with up leaning to up; a forward parallel to up still looks along forward (the shortest arc
// from +z), and a zero forward is reported and gives the identity.
extern "C" void Quaternion_LookRotation(const Vector3f* forward, const Vector3f* up, Quaternionf* result)
{
    Quaternionf rotation = Quaternionf::identity();
    if (LookRotation(*forward, *up, rotation))
    {
        *result = rotation;
        return;
    }
    const float length = Magnitude(*forward);
    if (length > 1e-5f)
    {
        Matrix3x3f turn;
        RotationBetween(Vector3f(0.0f, 0.0f, 1.0f), *forward / length, turn);
        *result = MatrixToQuaternion(turn);
        return;
    }
    ReportLogMessage("Look rotation viewing vector is zero", 0, "", 92, kLogModeLog);
    *result = Quaternionf::identity();
}

// Normalised first; a rotation too short to normalise converts as the identity.
extern "C" void Quaternion_ToEulerRad(const Quaternionf* rotation, Vector3f* result)
{
    const Quaternionf q = *rotation;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    const Quaternionf unit = length < 1e-5f ? Quaternionf::identity() : q / length;
    *result = QuaternionToEuler(unit, kManagedEulerOrder);
}

extern "C" void Quaternion_FromEulerRad(const Vector3f* euler, Quaternionf* result)
{
    *result = EulerToQuaternion(*euler, kManagedEulerOrder);
}
