#include "Platform/PhysicsKit/PhysicsKitGeometry.h"
#include <cmath>

namespace physx
{
namespace
{
bool Positive(float value)
{
    return std::isfinite(value) && value > 0.0f;
}
}  // namespace

PxGeometryHolder PxGeometryHolder::Sphere(float radius)
{
    PxGeometryHolder g;
    g.type = PxGeometryType::eSPHERE;
    g.radius = radius;
    return g;
}

PxGeometryHolder PxGeometryHolder::Capsule(float radius, float halfHeight)
{
    PxGeometryHolder g;
    g.type = PxGeometryType::eCAPSULE;
    g.radius = radius;
    g.halfHeight = halfHeight;
    return g;
}

PxGeometryHolder PxGeometryHolder::Box(const PxVec3& halfExtents)
{
    PxGeometryHolder g;
    g.type = PxGeometryType::eBOX;
    g.halfExtents = halfExtents;
    return g;
}

bool PxGeometryHolder::isValid() const
{
    switch (type)
    {
        case PxGeometryType::eSPHERE: return Positive(radius);
        case PxGeometryType::eCAPSULE: return Positive(radius) && std::isfinite(halfHeight) && halfHeight >= 0.0f;
        case PxGeometryType::eBOX: return Positive(halfExtents.x) && Positive(halfExtents.y) && Positive(halfExtents.z);
        case PxGeometryType::eINVALID: break;
    }
    return false;
}
}  // namespace physx
