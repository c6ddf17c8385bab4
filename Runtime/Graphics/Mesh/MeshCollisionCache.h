// MeshCollisionCache: the physics meshes made from one Mesh and shared by its mesh colliders, and the collision data
// baked into the mesh's stored form. Each handle is made on first request (or at load, or from the mesh's usage
// flags): from the baked bytes when the mesh carries them and physics accepts them, cooked from the geometry
// otherwise. Handles belong to the physics kit that made them: once the kit has been started again they are released
// and made anew. The changed flag, once set by a geometry change while something was made, stays for the mesh's life
// and tells colliders to cook their own copy; a geometry change drops the baked bytes, which no longer describe it.
// Without a physics module nothing is made. The cache takes no lock: the mesh's owner thread drives it.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class IPhysics;
class Mesh;

// Usage flag bits of a mesh (m_MeshUsageFlags) that ask for shared cooked meshes.
enum MeshCollisionUsageFlags : int32_t
{
    kMeshUsageCookConvex = 2,
    kMeshUsageCookTriangles = 4,
};

// Told of every shared collision mesh made: the mesh, convex or triangles, and whether it came from the baked bytes
// (true) or was cooked (false). The player prints these with --verbose.
using SharedCollisionMeshListener = void (*)(const Mesh& mesh, bool convex, bool fromBakedData);
void SetSharedCollisionMeshListener(SharedCollisionMeshListener listener);

class MeshCollisionCache
{
public:
    MeshCollisionCache() = default;
    ~MeshCollisionCache();
    MeshCollisionCache(const MeshCollisionCache&) = delete;
    MeshCollisionCache& operator=(const MeshCollisionCache&) = delete;

    // Releases the triangle mesh, then the convex mesh; the changed flag and the baked bytes stay.
    void Release();
    // A geometry change: sets the changed flag when a mesh was made, and drops the baked bytes.
    void MarkChanged();
    // The shared handle, made now when missing; null when that fails (tried again on the next request).
    void* GetTriangleMesh(Mesh& mesh);
    void* GetConvexMesh(Mesh& mesh);
    // Makes what the usage flags ask for and is missing: the triangle mesh first, then the convex mesh.
    void CookForUsageFlags(Mesh& mesh, int32_t usageFlags);
    // A loaded mesh's baked bytes become its shared handles at once (damaged ones are logged and cooked instead);
    // a mesh without them cooks on demand.
    void AfterMeshLoad(Mesh& mesh);

    // The stored form's bytes: a cooked convex and a cooked triangle mesh, or empty.
    dynamic_array<uint8_t>& GetBakedConvexBytes() { return m_BakedConvex; }
    dynamic_array<uint8_t>& GetBakedTriangleBytes() { return m_BakedTriangles; }
    const dynamic_array<uint8_t>& GetBakedConvexBytes() const { return m_BakedConvex; }
    const dynamic_array<uint8_t>& GetBakedTriangleBytes() const { return m_BakedTriangles; }

    void* PeekTriangleMesh() const { return m_TriangleMesh; }
    void* PeekConvexMesh() const { return m_ConvexMesh; }
    bool HasChanged() const { return m_Changed; }

private:
    // Null without a physics module; handles of an earlier kit released first.
    IPhysics* CurrentPhysics();
    void* Make(IPhysics& physics, Mesh& mesh, bool convex);
    void* Get(Mesh& mesh, bool convex);

    void* m_ConvexMesh = nullptr;
    void* m_TriangleMesh = nullptr;
    uint32_t m_KitGeneration = 0;
    bool m_Changed = false;
    dynamic_array<uint8_t> m_BakedConvex;
    dynamic_array<uint8_t> m_BakedTriangles;
};
