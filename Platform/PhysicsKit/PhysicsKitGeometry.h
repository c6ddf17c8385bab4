// The shapes' geometries: sphere, capsule along the local X axis, box by half extents.
#pragma once
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKitVector.h"

namespace physx
{
enum class PxGeometryType : int32_t
{
    eINVALID = -1,
    eSPHERE = 0,
    eCAPSULE = 2,
    eBOX = 3,
};

struct PxGeometryHolder
{
    PxGeometryType type = PxGeometryType::eINVALID;
    float radius = 0.0f;      // sphere, capsule
    float halfHeight = 0.0f;  // capsule: half the length of its cylinder
    PxVec3 halfExtents;       // box

    static PxGeometryHolder Sphere(float radius);
    static PxGeometryHolder Capsule(float radius, float halfHeight);
    static PxGeometryHolder Box(const PxVec3& halfExtents);
    // Finite sizes, radii and half extents above zero, a capsule's half height not negative.
    bool isValid() const;
};
}  // namespace physx
