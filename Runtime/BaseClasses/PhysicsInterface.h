// IPhysics: what the engine's own modules ask of the 3D physics module, published through GetPhysicsInterface
// (ModuleInterfaces.h; null when the game has no 3D physics). Cooked meshes are opaque handles of the module.
#pragma once
#include <cstdint>

class Mesh;
class Matrix4x4f;

class IPhysics
{
public:
    virtual ~IPhysics() = default;
    // Cooks the mesh's vertices and triangles (moved by the matrix only when the transform flags are not 0) into a
    // convex or a triangle physics mesh; null when the mesh gives no data or cooking fails.
    virtual void* CookMesh(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform, uint32_t transformFlags,
                           float skinWidth) = 0;
    virtual void ReleaseTriangleMesh(void* handle) = 0;
    virtual void ReleaseConvexMesh(void* handle) = 0;
};
