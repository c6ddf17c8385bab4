// MeshCollider: collides with a Mesh's triangles, as a kit triangle mesh (static or kinematic bodies only, never a
// trigger) or as their convex hull. Under a scale the kit can express along the mesh's axes it uses the mesh's shared
// kit meshes; otherwise (inflation, a rotated non-uniform scale, a negative axis) it cooks a private one, which lives
// exactly as long as its shape (the shape holds the only reference).
#pragma once
#include "Runtime/Graphics/Mesh/MeshUserList.h"
#include "Runtime/Physics/Collider.h"

class Mesh;

class MeshCollider final : public Collider
{
    VELMO_NATIVE_CLASS(MeshCollider)
public:
    MeshCollider(MemoryLabel label, ObjectCreationMode mode);
    ~MeshCollider() override;
    void ReleaseBeforeDestroy() override;
    void RestoreDefaults() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    VELMO_DECLARE_OBJECT_TRANSFERS
    static void InitializeClass();

    bool BuildGeometry(physx::PxGeometryHolder& geometry) override;
    void Create(Rigidbody* skipBody) override;
    void SetIsTrigger(bool trigger) override;

    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetSharedMesh(int32_t meshInstanceID);
    Mesh* GetSharedMesh() const;
    void SetInflateMesh(bool inflate);
    bool GetInflateMesh() const { return m_InflateMesh; }
    void SetSkinWidth(float width);
    float GetSkinWidth() const { return m_SkinWidth; }
    // The live shape uses one of the mesh's shared kit meshes.
    bool IsShared() const { return m_Shared; }
    void OnMeshChanged() { m_MeshChanged = true; }
    void OnMeshDeleted();

protected:
    void ScaleChanged() override;

private:
    // The kit mesh for the Transform's scale and its mesh scale; null (perhaps logged) when there is none. A private
    // mesh comes with one reference the caller gives up once a shape holds it.
    void* GetCollisionMesh(physx::PxVec3& meshScale, bool& shared);
    physx::PxGeometryHolder GeometryFor(void* kitMesh, const physx::PxVec3& scale) const;
    void ReleaseOwnedMesh();
    void Unlist();

    bool m_Convex = false;
    bool m_Shared = true;
    PPtr<Mesh> m_Mesh;
    int32_t m_AppliedMesh = 0;
    MeshUserNode m_MeshUser{this};
    int32_t m_ListedBody = 0;  // the body whose mesh-collider list holds this collider
    bool m_MeshChanged = true;
    bool m_InflateMesh = false;
    bool m_AppliedInflate = false;
    float m_SkinWidth = 0.01f;
    float m_AppliedSkinWidth = 0.0f;
    void* m_OwnedMesh = nullptr;  // a private kit mesh not yet handed to a shape
    bool m_OwnedConvex = false;
};
