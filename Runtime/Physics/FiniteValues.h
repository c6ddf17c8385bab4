// Whether a rotation is made of finite numbers, beside the math library's check of a vector (`IsFinite` in
// Vector3.h): the physics code hands the kit only poses, velocities and forces that pass them.
#pragma once
#include <cmath>
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"

inline bool IsFinite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
