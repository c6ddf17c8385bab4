/*
 * Walks the built objects, finds the mesh behind each mesh collider and cooks its collision data
 * into the cache the mesh itself carries, so colliders that share a mesh share the result.
 */
#include "Tools/ContentBuilder/CollisionMeshBaking.h"
#include <cstdio>
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/CollisionMesh.h"
#include "Runtime/Physics/MeshCollider.h"

bool BakeMeshColliderMeshes(const dynamic_array<Object*>& made)
{
    bool baked = true;
    for (Object* object : made)
    {
        if (!object->Is<MeshCollider>())
            continue;
        const MeshCollider& collider = *static_cast<MeshCollider*>(object);
        Mesh* mesh = collider.GetSharedMesh();
        if (mesh == nullptr)
            continue;
        const bool convex = collider.GetConvex();
        MeshCollisionCache& cache = mesh->GetCollisionCache();
        // A reference into the mesh's cache: cooking below writes straight into it, and a mesh
        // used both ways fills both buffers.
        dynamic_array<uint8_t>& bytes = convex ? cache.GetBakedConvexBytes() : cache.GetBakedTriangleBytes();
        // Several colliders share a mesh: it is cooked once for each kind.
        if (!bytes.empty())
            continue;
        if (!CookCollisionMeshToBytes(*mesh, convex, false, false, bytes))
        {
            fprintf(stderr, "mesh '%s': its %s collision mesh does not cook, so a MeshCollider using it would have no shape\n", mesh->GetName().c_str(),
                    convex ? "convex" : "triangle");
            // The loop goes on after a failure, so one run reports every kind of mesh that does
            // not cook.
            baked = false;
        }
    }
    return baked;
}
