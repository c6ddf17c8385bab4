#include "Runtime/Graphics/Mesh/MeshCollisionCache.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/PhysicsInterface.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"

MeshCollisionCache::~MeshCollisionCache()
{
    Release();
}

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
}

void* MeshCollisionCache::Cook(Mesh& mesh, bool convex)
{
    IPhysics* physics = GetPhysicsInterface();
    if (physics == nullptr)
        return nullptr;
    Matrix4x4f identity;
    identity.SetIdentity();
    return physics->CookMesh(mesh, convex, false, identity, 0, 0.0f);
}

void* MeshCollisionCache::GetTriangleMesh(Mesh& mesh)
{
    if (m_TriangleMesh == nullptr)
        m_TriangleMesh = Cook(mesh, false);
    return m_TriangleMesh;
}

void* MeshCollisionCache::GetConvexMesh(Mesh& mesh)
{
    if (m_ConvexMesh == nullptr)
        m_ConvexMesh = Cook(mesh, true);
    return m_ConvexMesh;
}

void MeshCollisionCache::CookForUsageFlags(Mesh& mesh, int32_t usageFlags)
{
    if ((usageFlags & kMeshUsageCookTriangles) != 0 && m_TriangleMesh == nullptr)
        m_TriangleMesh = Cook(mesh, false);
    if ((usageFlags & kMeshUsageCookConvex) != 0 && m_ConvexMesh == nullptr)
        m_ConvexMesh = Cook(mesh, true);
}
