/*
 * Turns a mesh and the Transform's scale into a kit shape. Create is the centre: it drops the old
 * shape, has BuildGeometry pick or cook a kit mesh, lets the base class make the shape and then
 * gives up its own reference. Setters store their value and call Create when the object is active,
 * some of them only if the value differs from the one last applied. Mesh messages mark the
 * collider as changed or take its shape down. Unlist runs before the shape is cleaned up, so that
 * mesh and body drop their entries.
 */
#include "Runtime/Physics/MeshCollider.h"
#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKitMesh.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformType.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/Matrix3x3.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Physics/CollisionMesh.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(MeshCollider, 64, &ProduceNativeObject<MeshCollider>, &MeshCollider::InitializeClass, nullptr, nullptr)

namespace
{
constexpr float kMinSkinWidth = 1.00000005e-20f;
constexpr float kMaxSkinWidth = 3.4028233e38f;
constexpr const char* kConcaveTrigger = "Triggers on concave MeshColliders are not supported";
constexpr const char* kTriggerRefused =
    "Non-convex MeshCollider cannot be used as a trigger in Velmo 5.\nIf you want to use this mesh as a trigger you have to make the MeshCollider convex.";
constexpr const char* kDynamicRefused =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Velmo 5.\nIf you want to use a non-convex mesh either make the Rigidbody "
    "kinematic or remove the Rigidbody component.";

float ClampSkinWidth(float width)
{
    // Written as a negated comparison so that NaN, which compares false, lands on the minimum too.
    if (!(width >= kMinSkinWidth))
        return kMinSkinWidth;
    return std::min(width, kMaxSkinWidth);
}

void OnMeshChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->OnMeshChanged();
}

void OnMeshDeletedMessage(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->OnMeshDeleted();
}

bool GameObjectActive(const Collider& collider)
{
    GameObject* gameObject = collider.GetGameObject();
    return gameObject != nullptr && gameObject->ComputeActiveInHierarchy();
}

// The pointer carries no type, so convex must be the kind the mesh was cooked as, not necessarily
// the collider's present setting.
void ReleaseKitMesh(void* mesh, bool convex)
{
    if (mesh == nullptr)
        return;
    if (convex)
        static_cast<physx::PxConvexMesh*>(mesh)->release();
    else
        static_cast<physx::PxTriangleMesh*>(mesh)->release();
}
}  // namespace

MeshCollider::MeshCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

MeshCollider::~MeshCollider()
{
    ReleaseOwnedMesh();
}

void MeshCollider::InitializeClass()
{
    MessageHandlerTable& table = MessageHandlerTableInstance();
    table.RegisterHandler(GetTypeRecordStatic(), kOnDidModifyMesh, &OnMeshChangedMessage, nullptr);
    table.RegisterHandler(GetTypeRecordStatic(), kOnDidModifyMeshDelete, &OnMeshDeletedMessage, Mesh::GetTypeRecordStatic());
}

void MeshCollider::ReleaseBeforeDestroy()
{
    Unlist();
    Collider::ReleaseBeforeDestroy();
    ReleaseOwnedMesh();
}

void MeshCollider::RestoreDefaults()
{
    Collider::RestoreDefaults();
    // Only a collider without a mesh takes the one of the MeshFilter beside it.
    if (m_Mesh.GetInstanceID() == 0)
        if (GameObject* gameObject = GetGameObject())
            if (MeshFilter* filter = gameObject->FindComponent<MeshFilter>())
            {
                m_Mesh = PPtr<Mesh>(filter->GetSharedMesh());
                if (GameObjectActive(*this))
                    Create(nullptr);
            }
    m_Convex = false;
    m_InflateMesh = false;
    m_SkinWidth = 0.01f;
    // Create clears this flag, so it is set last: the next SetSharedMesh then gets past its early
    // return even for the same mesh.
    m_MeshChanged = true;
}

template<class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Collider::Transfer(transfer);
    TransferField(transfer, "m_Convex", m_Convex);
    TransferField(transfer, "m_InflateMesh", m_InflateMesh);
    transfer.Align();
    TransferField(transfer, "m_SkinWidth", m_SkinWidth);
    TransferField(transfer, "m_Mesh", m_Mesh);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(MeshCollider)

void MeshCollider::CheckConsistency()
{
    Collider::CheckConsistency();
    m_SkinWidth = ClampSkinWidth(m_SkinWidth);
}

void MeshCollider::PostLoad(int mode)
{
    if (physx::PxShape* shape = GetShape())
    {
        const bool convexShape = shape->getGeometry().type == physx::PxGeometryType::eCONVEXMESH;
        // The load has already overwritten m_Convex, so the live shape's geometry type tells what
        // was built.
        if (convexShape != m_Convex)
            SetConvex(m_Convex);
        // SetConvex may have run Create, which can end without a shape.
        if (GetShape() != nullptr)
        {
            SetSharedMesh(m_Mesh.GetInstanceID());
            SetSkinWidth(m_SkinWidth);
        }
    }
    Collider::PostLoad(mode);
}

Mesh* MeshCollider::GetSharedMesh() const
{
    Object* object = ResolveInstanceID(m_Mesh.GetInstanceID(), false);
    return object != nullptr && object->IsDerivedFrom(Mesh::GetTypeRecordStatic()) ? static_cast<Mesh*>(object) : nullptr;
}

void* MeshCollider::GetCollisionMesh(physx::PxVec3& meshScale, bool& shared)
{
    Mesh* mesh = GetSharedMesh();
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    Transform* transform = GetTransform();
    const uint32_t type = transform != nullptr ? transform->ComputeWorldTransformType() : 0;
    const Matrix3x3f scale = transform != nullptr ? transform->ComputeWorldScaleMatrix() : Matrix3x3f();
    // Remembered so that SetSkinWidth can skip a rebuild for an unchanged width.
    if (m_InflateMesh)
        m_AppliedSkinWidth = m_SkinWidth;
    bool expressible = true;
    // The kit geometry gets three factors along the mesh's axes. A diagonal of (2, 1, 3) with
    // zeros elsewhere passes; 0.5 off the diagonal or -1 on it does not, and the scale must then
    // be cooked into the vertices. Up to 0.01 off the diagonal is ignored.
    if ((type & kNonUniformScaleTransform) != 0)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const float value = scale.Get(row, column);
                if ((row != column && std::fabs(value) > 0.01f) || (row == column && value < 0.0f))
                    expressible = false;
            }
    // The mesh's collision data changed while cooked: its shared meshes are stale.
    const bool needsPrivate = m_InflateMesh || !expressible || mesh->GetCollisionCache().HasChanged();
    if (needsPrivate)
    {
        if (!mesh->IsReadable())
        {
            VELMO_LOG_ERROR_OBJECT("This MeshCollider requires the mesh to be marked as readable in order to be usable with the given transform.", GetInstanceID());
            return nullptr;
        }
        shared = false;
        // The scale is baked into the cooked vertices, so the geometry must not apply it again.
        meshScale = physx::PxVec3(1.0f, 1.0f, 1.0f);
        return CookCollisionMesh(*mesh, m_Convex, m_InflateMesh, Matrix4x4f(scale), type, m_SkinWidth);
    }
    shared = true;
    meshScale = physx::PxVec3(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
    return m_Convex ? mesh->GetSharedConvexCollisionMesh() : mesh->GetSharedTriangleCollisionMesh();
}

physx::PxGeometryHolder MeshCollider::GeometryFor(void* kitMesh, const physx::PxVec3& scale) const
{
    if (m_Convex)
        return physx::PxGeometryHolder::ConvexMesh(static_cast<physx::PxConvexMesh*>(kitMesh), scale);
    return physx::PxGeometryHolder::TriangleMesh(static_cast<physx::PxTriangleMesh*>(kitMesh), scale);
}

// On failure the geometry is left untouched and no mesh is owned. A private mesh stays in
// m_OwnedMesh until Create has made the shape.
bool MeshCollider::BuildGeometry(physx::PxGeometryHolder& geometry)
{
    ReleaseOwnedMesh();
    physx::PxVec3 scale;
    bool shared = true;
    void* kitMesh = GetCollisionMesh(scale, shared);
    if (kitMesh == nullptr)
        return false;
    m_Shared = shared;
    if (!shared)
    {
        m_OwnedMesh = kitMesh;
        // Kept beside the pointer because m_Convex can change before the release.
        m_OwnedConvex = m_Convex;
    }
    geometry = GeometryFor(kitMesh, scale);
    return true;
}

void MeshCollider::ReleaseOwnedMesh()
{
    // Null is skipped and the pointer cleared afterwards, so repeated calls release once.
    ReleaseKitMesh(m_OwnedMesh, m_OwnedConvex);
    m_OwnedMesh = nullptr;
}

void MeshCollider::Unlist()
{
    MeshList::Unlink(m_MeshUser);
    // The body is held by id, since it may be gone by now; a failed lookup just skips the removal.
    if (Object* body = ResolveInstanceID(m_ListedBody, false); body != nullptr && body->IsDerivedFrom(Rigidbody::GetTypeRecordStatic()))
        static_cast<Rigidbody*>(body)->RemoveMeshColliderEntry(*this);
    m_ListedBody = 0;
}

void MeshCollider::Create(Rigidbody* skipBody)
{
    if (GetShape() != nullptr)
    {
        Unlist();
        Cleanup();
    }
    // Recorded before the build, so that setting the same mesh again after a failed build does not
    // retry it until the mesh reports a change.
    m_AppliedMesh = m_Mesh.GetInstanceID();
    m_AppliedInflate = m_InflateMesh;
    physx::PxGeometryHolder geometry;
    if (!BuildGeometry(geometry))
    {
        m_MeshChanged = false;
        return;
    }
    // The node sits in one mesh's list at a time; SetSharedMesh unlinks it when the mesh changes,
    // and it is linked again here.
    if (Mesh* mesh = GetSharedMesh(); mesh != nullptr && !m_MeshUser.IsLinked())
        mesh->AddObjectUser(m_MeshUser);
    if (m_Convex)
        CreateWithGeometry(geometry, skipBody);
    else
    {
        PhysicsManager* manager = GetPhysicsManagerIfLoaded();
        if (manager != nullptr)
            manager->ForgetPendingMessages(*this);
        Rigidbody* body = FindAttachedRigidbody(skipBody);
        if (body != nullptr)
        {
            body->AddMeshColliderEntry(*this);
            m_ListedBody = body->GetInstanceID();
        }
        // A triangle mesh gets a shape only without a body or on a kinematic one, and only when it
        // is not a trigger. The other cases end with a queued message and no shape.
        if (body == nullptr || body->GetIsKinematic())
        {
            if (!GetIsTrigger())
                CreateWithGeometry(geometry, skipBody);
            else if (manager != nullptr)
                manager->QueuePendingMessage(*this, kTriggerRefused, false);
        }
        else if (manager != nullptr)
            manager->QueuePendingMessage(*this, kDynamicRefused, false);
    }
    // The shape holds its own reference to a private mesh.
    ReleaseOwnedMesh();
    m_MeshChanged = false;
}

// The stored mesh id stays; the shape, the list entries and any owned mesh go.
void MeshCollider::OnMeshDeleted()
{
    Unlist();
    Cleanup();
    ReleaseOwnedMesh();
    m_MeshChanged = false;
}

// Swaps the geometry on the live shape instead of going through Create. When no kit mesh can be
// had, the shape keeps the geometry it had.
void MeshCollider::ScaleChanged()
{
    physx::PxShape* shape = GetShape();
    if (shape == nullptr)
        return;
    physx::PxVec3 scale;
    bool shared = true;
    void* kitMesh = GetCollisionMesh(scale, shared);
    if (kitMesh == nullptr)
    {
        VELMO_LOG_WARNING_OBJECT("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.", GetInstanceID());
        return;
    }
    m_Shared = shared;
    shape->setGeometry(GeometryFor(kitMesh, scale));
    // The shape took its own reference in setGeometry; this gives up the one from cooking.
    if (!shared)
        ReleaseKitMesh(kitMesh, m_Convex);
    UpdateAttachedBodyMass();
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        VELMO_LOG_ERROR_OBJECT(kConcaveTrigger, GetInstanceID());
        return;
    }
    Collider::SetIsTrigger(trigger);
}

// This and SetIsTrigger refuse a concave trigger from both sides, whichever value is set second;
// Create tests for it again.
void MeshCollider::SetConvex(bool convex)
{
    if (!convex && GetIsTrigger())
    {
        VELMO_LOG_ERROR_OBJECT(kConcaveTrigger, GetInstanceID());
        return;
    }
    m_Convex = convex;
    if (GameObjectActive(*this))
        Create(nullptr);
}

void MeshCollider::SetSharedMesh(int32_t meshInstanceID)
{
    if (meshInstanceID == m_AppliedMesh && !m_MeshChanged)
        return;
    if (meshInstanceID != m_Mesh.GetInstanceID())
        MeshList::Unlink(m_MeshUser);
    m_Mesh = PPtr<Mesh>(meshInstanceID);
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::SetInflateMesh(bool inflate)
{
    m_InflateMesh = inflate;
    // Compared with the value at the last Create; for a triangle mesh the flag is only stored
    // here.
    if (m_Convex && inflate != m_AppliedInflate && GameObjectActive(*this))
        Create(nullptr);
}

void MeshCollider::SetSkinWidth(float width)
{
    m_SkinWidth = ClampSkinWidth(width);
    // Compared after clamping, so two widths below the minimum count as the same.
    if (m_Convex && m_InflateMesh && m_SkinWidth != m_AppliedSkinWidth && GameObjectActive(*this))
        Create(nullptr);
}
