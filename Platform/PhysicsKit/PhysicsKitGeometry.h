// The shapes' geometries: sphere, capsule along the local X axis, box by half extents, a convex or a triangle mesh
// under a scale.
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
    eCONVEXMESH = 4,
    eTRIANGLEMESH = 5,
};

class PxConvexMesh;
class PxTriangleMesh;

struct PxGeometryHolder
{
    PxGeometryType type = PxGeometryType::eINVALID;
    float radius = 0.0f;      // sphere, capsule
    float halfHeight = 0.0f;  // capsule: half the length of its cylinder
    PxVec3 halfExtents;       // box
    PxConvexMesh* convexMesh = nullptr;
    PxTriangleMesh* triangleMesh = nullptr;
    PxVec3 meshScale = PxVec3(1.0f, 1.0f, 1.0f);  // the meshes' scale along their own axes

    static PxGeometryHolder Sphere(float radius);
    static PxGeometryHolder Capsule(float radius, float halfHeight);
    static PxGeometryHolder Box(const PxVec3& halfExtents);
    static PxGeometryHolder ConvexMesh(PxConvexMesh* mesh, const PxVec3& scale);
    static PxGeometryHolder TriangleMesh(PxTriangleMesh* mesh, const PxVec3& scale);
    // Finite sizes, radii and half extents above zero, a capsule's half height not negative; a mesh and a finite
    // scale without a zero axis.
    bool isValid() const;
};
}  // namespace physx
