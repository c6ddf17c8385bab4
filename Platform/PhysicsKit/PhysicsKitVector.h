// The kit's vector and quaternion records (plain floats; Bullet's own types stay inside the kit).
#pragma once

namespace physx
{
struct PxVec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    PxVec3() = default;
    constexpr PxVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    bool operator==(const PxVec3&) const = default;
};

struct PxQuat
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
    PxQuat() = default;
    constexpr PxQuat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const PxQuat&) const = default;
};

struct PxTransform
{
    PxVec3 p;
    PxQuat q;
};
}  // namespace physx
