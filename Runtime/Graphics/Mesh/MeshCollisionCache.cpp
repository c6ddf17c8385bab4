/*
 * Makes, hands out and releases the physics meshes of one mesh. Requests meet in Get, which first
 * lets CurrentPhysics drop handles of an earlier kit and calls Make just when the wanted handle is
 * empty. MarkChanged leaves existing handles in place, so Get goes on returning a mesh made before
 * the change, and colliders have to look at the changed flag.
 */
#include "Runtime/Graphics/Mesh/MeshCollisionCache.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/PhysicsInterface.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"

namespace
{
SharedCollisionMeshListener s_Listener = nullptr;
}  // namespace

void SetSharedCollisionMeshListener(SharedCollisionMeshListener listener)
{
    s_Listener = listener;
}

MeshCollisionCache::~MeshCollisionCache()
{
    Release();
}

// The handles are nulled even when no physics module is there to take them, so a repeated call,
// such as the one from the destructor, does nothing.
void MeshCollisionCache::Release()
{
    IPhysics* physics = GetPhysicsInterface();
    if (m_TriangleMesh != nullptr)
    {
        if (physics != nullptr)
            physics->ReleaseTriangleMesh(m_TriangleMesh);
        m_TriangleMesh = nullptr;
    }
    if (m_ConvexMesh != nullptr)
    {
        if (physics != nullptr)
            physics->ReleaseConvexMesh(m_ConvexMesh);
        m_ConvexMesh = nullptr;
    }
}

void MeshCollisionCache::MarkChanged()
{
    if (m_ConvexMesh != nullptr || m_TriangleMesh != nullptr)
        m_Changed = true;
    // The bytes go even if no handle was made yet; otherwise a later Make would build the old
    // shape from them.
    m_BakedConvex.clear();
    m_BakedTriangles.clear();
}

IPhysics* MeshCollisionCache::CurrentPhysics()
{
    IPhysics* physics = GetPhysicsInterface();
    if (physics == nullptr)
        return nullptr;
    // A kit started again no longer serves meshes made by the one before (its triangle trees went with it).
    const uint32_t generation = physics->GetKitGeneration();
    // On the first request the stored generation may differ too; Release then finds both handles
    // empty and just the number is updated.
    if (generation != m_KitGeneration)
    {
        Release();
        m_KitGeneration = generation;
    }
    return physics;
}

void* MeshCollisionCache::Make(IPhysics& physics, Mesh& mesh, bool convex)
{
    const dynamic_array<uint8_t>& baked = convex ? m_BakedConvex : m_BakedTriangles;
    // Bytes the physics module refuses are logged there, naming the mesh; the geometry is cooked instead.
    if (!baked.empty())
        if (void* made = physics.CreateMeshFromBytes(convex, baked.data(), uint32_t(baked.size()), &mesh))
        {
            if (s_Listener != nullptr)
                s_Listener(mesh, convex, true);
            return made;
        }
    Matrix4x4f identity;
    identity.SetIdentity();
    void* cooked = physics.CookMesh(mesh, convex, false, identity, 0, 0.0f);
    if (cooked != nullptr && s_Listener != nullptr)
        s_Listener(mesh, convex, false);
    return cooked;
}

void* MeshCollisionCache::Get(Mesh& mesh, bool convex)
{
    IPhysics* physics = CurrentPhysics();
    // The reference binds to the member itself, so the assignment below caches the new handle for
    // later requests.
    void*& handle = convex ? m_ConvexMesh : m_TriangleMesh;
    if (physics != nullptr && handle == nullptr)
        handle = Make(*physics, mesh, convex);
    return handle;
}

void* MeshCollisionCache::GetTriangleMesh(Mesh& mesh)
{
    return Get(mesh, false);
}

void* MeshCollisionCache::GetConvexMesh(Mesh& mesh)
{
    return Get(mesh, true);
}

void MeshCollisionCache::CookForUsageFlags(Mesh& mesh, int32_t usageFlags)
{
    if ((usageFlags & kMeshUsageCookTriangles) != 0)
        Get(mesh, false);
    if ((usageFlags & kMeshUsageCookConvex) != 0)
        Get(mesh, true);
}

// Without physics the baked bytes stay untouched, and a later request can still use them.
void MeshCollisionCache::AfterMeshLoad(Mesh& mesh)
{
    if (GetPhysicsInterface() == nullptr)
        return;
    if (!m_BakedTriangles.empty())
        Get(mesh, false);
    if (!m_BakedConvex.empty())
        Get(mesh, true);
}
