// Euler angles (radians about x, y, z) in six rotation orders. An order names the sequence in
// which the axis rotations are applied to a vector, first to last.
#pragma once
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"

enum RotationOrder
{
    kOrderXYZ = 0,
    kOrderXZY = 1,
    kOrderYZX = 2,
    kOrderYXZ = 3,
    kOrderZXY = 4,
    kOrderZYX = 5,
    kRotationOrderCount = 6,
};

// Callers pass only orders 0 to 5.
Quaternionf EulerToQuaternion(const Vector3f& angles, int order);
// Inverse of EulerToQuaternion for a middle-axis angle inside (-pi/2, pi/2). At the gimbal
// lock the first-applied angle is 0 and the last-applied one takes the rest of the rotation.
Vector3f QuaternionToEuler(const Quaternionf& q, int order);
