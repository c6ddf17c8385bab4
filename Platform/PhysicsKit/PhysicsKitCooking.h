// Cooking: source points and triangles made into the kit's cooked bytes, which PxPhysics::createConvexMesh and
// createTriangleMesh read back. Convex hulls come from Bullet's hull computer (reduced when they have more vertices
// than the limit); triangle meshes drop degenerate triangles and keep the remap to the source's.
#pragma once
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKitVector.h"

namespace physx
{
class PxOutputStream;

struct PxBoundedData
{
    const void* data = nullptr;
    uint32_t stride = 0;
    uint32_t count = 0;
};

enum PxMeshFlag : uint32_t
{
    eFLIPNORMALS = 1,
    e16_BIT_INDICES = 2,
};

struct PxTriangleMeshDesc
{
    PxBoundedData points;
    PxBoundedData triangles;
    uint32_t flags = 0;
    float convexEdgeThreshold = 0.001f;
};

enum PxConvexFlag : uint32_t
{
    eCOMPUTE_CONVEX = 1,
    eINFLATE_CONVEX = 2,
};

struct PxConvexMeshDesc
{
    PxBoundedData points;
    uint32_t flags = 0;
    uint32_t vertexLimit = 256;
};

struct PxCookingParams
{
    // Which kit the bytes are for: 0 this one, 2 the alternative target; kept in the bytes' header only.
    int32_t targetPlatform = 0;
    float skinWidth = 0.0f;
};

class PxCooking
{
public:
    const PxCookingParams& getParams() const { return m_Params; }
    void setParams(const PxCookingParams& params) { m_Params = params; }
    // False (reported) for points that are not finite, indices past the points, or too few triangles or points.
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const;
    // False when the points span no volume. The hull grows by the skin width with eINFLATE_CONVEX.
    bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const;

private:
    PxCookingParams m_Params;
};
}  // namespace physx
