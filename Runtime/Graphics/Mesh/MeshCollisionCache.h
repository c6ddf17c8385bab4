// MeshCollisionCache: the physics meshes cooked from one Mesh and shared by its mesh colliders. Each handle is
// cooked on first request (or from the mesh's usage flags) and kept until Release; the changed flag, once set by a
// geometry change while something was cooked, stays for the mesh's life and tells colliders to cook their own copy.
// Without a physics module nothing is cooked. The cache takes no lock: the mesh's owner thread drives it.
#pragma once
#include <cstdint>

class Mesh;

// Usage flag bits of a mesh (m_MeshUsageFlags) that ask for shared cooked meshes.
enum MeshCollisionUsageFlags : int32_t
{
    kMeshUsageCookConvex = 2,
    kMeshUsageCookTriangles = 4,
};

class MeshCollisionCache
{
public:
    MeshCollisionCache() = default;
    ~MeshCollisionCache();
    MeshCollisionCache(const MeshCollisionCache&) = delete;
    MeshCollisionCache& operator=(const MeshCollisionCache&) = delete;

    // Releases the triangle mesh, then the convex mesh; the changed flag stays.
    void Release();
    // Sets the changed flag when a cooked mesh exists.
    void MarkChanged();
    // The shared handle, cooked now when missing; null when cooking fails (tried again on the next request).
    void* GetTriangleMesh(Mesh& mesh);
    void* GetConvexMesh(Mesh& mesh);
    // Cooks what the usage flags ask for and is missing: the triangle mesh first, then the convex mesh.
    void CookForUsageFlags(Mesh& mesh, int32_t usageFlags);
    // Loaded meshes cook on demand.
    void AfterMeshLoad() {}

    void* PeekTriangleMesh() const { return m_TriangleMesh; }
    void* PeekConvexMesh() const { return m_ConvexMesh; }
    bool HasChanged() const { return m_Changed; }

private:
    static void* Cook(Mesh& mesh, bool convex);

    void* m_ConvexMesh = nullptr;
    void* m_TriangleMesh = nullptr;
    bool m_Changed = false;
};
