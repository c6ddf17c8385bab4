/*
 * Builds geometry descriptions and decides whether one can be used. The builders store what they
 * are given unchecked: they set the type tag and the fields that type needs, and the rest keep
 * their defaults. isValid then reads the tag and checks just the fields that belong to it. Mesh
 * pointers are stored without taking a reference here.
 */
#include "Platform/PhysicsKit/PhysicsKitGeometry.h"
#include "Platform/PhysicsKit/PhysicsKitMesh.h"
#include <cmath>
#include <initializer_list>

namespace physx
{
namespace
{
bool Positive(float value)
{
    // Infinity would pass the comparison alone, so the finite test has to stand beside it.
    return std::isfinite(value) && value > 0.0f;
}
// Negative axes pass: (-1, 1, 1) is usable, while (1, 0, 1), which would flatten the mesh, is not.
bool UsableScale(const PxVec3& scale)
{
    for (float axis : {scale.x, scale.y, scale.z})
        if (!std::isfinite(axis) || axis == 0.0f)
            return false;
    return true;
}
PxGeometryHolder Mesh(PxGeometryType type, const PxVec3& scale)
{
    PxGeometryHolder g;
    g.type = type;
    g.meshScale = scale;
    return g;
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

PxGeometryHolder PxGeometryHolder::ConvexMesh(PxConvexMesh* mesh, const PxVec3& scale)
{
    PxGeometryHolder g = Mesh(PxGeometryType::eCONVEXMESH, scale);
    g.convexMesh = mesh;
    return g;
}

PxGeometryHolder PxGeometryHolder::TriangleMesh(PxTriangleMesh* mesh, const PxVec3& scale)
{
    PxGeometryHolder g = Mesh(PxGeometryType::eTRIANGLEMESH, scale);
    g.triangleMesh = mesh;
    return g;
}

bool PxGeometryHolder::isValid() const
{
    switch (type)
    {
        case PxGeometryType::eSPHERE: return Positive(radius);
        // A half height of 0 is accepted; the capsule is then a plain sphere.
        case PxGeometryType::eCAPSULE: return Positive(radius) && std::isfinite(halfHeight) && halfHeight >= 0.0f;
        case PxGeometryType::eBOX: return Positive(halfExtents.x) && Positive(halfExtents.y) && Positive(halfExtents.z);
        case PxGeometryType::eCONVEXMESH: return convexMesh != nullptr && UsableScale(meshScale);
        // A mesh whose tree was freed by retireAll is refused, since getBulletShape would
        // dereference null.
        case PxGeometryType::eTRIANGLEMESH: return triangleMesh != nullptr && triangleMesh->isUsable() && UsableScale(meshScale);
        case PxGeometryType::eINVALID: break;
    }
    return false;
}
}  // namespace physx
