/*
 * Keeps each renderer's place in the process-wide list and in the scene, works out its world
 * matrix and bounds, and transfers its stored fields. The scene is reached only through the hook
 * table s_SceneHooks, whose entries are tested for null before use. Loading puts the renderer in
 * the list and then tries to register it; enabling goes through the same registration, while
 * deactivation and destruction remove it from the scene. A bounds change first recomputes the
 * transform information and then has the scene node refreshed from it.
 */
#include "Runtime/Graphics/Mesh/Renderer.h"
#include <cmath>
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Graphics/Mesh/RendererSceneHooks.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(Renderer, 25, &ProduceNothing, &Renderer::InitializeClass, nullptr, nullptr)

MessageKey kOnBecameVisible("OnBecameVisible", kMessageSendToScripts);
MessageKey kOnBecameInvisible("OnBecameInvisible", kMessageSendToScripts);

namespace
{
struct StoredStaticBatchInfo
{
    uint16_t firstSubMesh = 0;
    uint16_t subMeshCount = 0;
    static const char* GetTypeString() { return "StaticBatchInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(firstSubMesh);
        VELMO_TRANSFER(subMeshCount);
    }
};

RendererSceneHooks s_SceneHooks;

// The unchecked cast relies on InitializeClass registering this handler under the Renderer type. A
// renderer without a scene node has nothing to refresh.
void OnLayersChanged(Object* receiver, int, MessageData&)
{
    Renderer& renderer = *static_cast<Renderer*>(receiver);
    if (renderer.GetSceneHandle() >= 0 && s_SceneHooks.refreshNode != nullptr)
        s_SceneHooks.refreshNode(renderer);
}

void OnCullSceneChanged(Object* receiver, int, MessageData&)
{
    Renderer& renderer = *static_cast<Renderer*>(receiver);
    if (renderer.GetSceneHandle() >= 0 && s_SceneHooks.refreshSceneCullingMask != nullptr)
        s_SceneHooks.refreshSceneCullingMask(renderer);
}

// Made once and never destroyed, as every process-long table (a static destructor would run after the memory
// system is gone).
dynamic_array<Renderer*>& RendererList()
{
    static dynamic_array<Renderer*>* const list = new dynamic_array<Renderer*>(kMemRenderer);
    return *list;
}
}  // namespace

const dynamic_array<Renderer*>& GetRendererList()
{
    return RendererList();
}

void SetRendererSceneHooks(const RendererSceneHooks* hooks)
{
    // The table is copied, so the caller's need not outlive the call; null puts back the default
    // hooks.
    s_SceneHooks = hooks != nullptr ? *hooks : RendererSceneHooks();
}

const RendererSceneHooks& GetRendererSceneHooks()
{
    return s_SceneHooks;
}

void Renderer::InitializeClass()
{
    MessageHandlerTableInstance().RegisterHandler(GetTypeRecordStatic(), kOnLayersChanged, &OnLayersChanged, nullptr);
    MessageHandlerTableInstance().RegisterHandler(GetTypeRecordStatic(), kOnCullSceneChanged, &OnCullSceneChanged, nullptr);
}

void Renderer::SetEnabled(bool enabled)
{
    // Set first, because the refresh decides by this flag.
    m_Enabled = enabled;
    RefreshSceneRegistration();
}

void Renderer::OnDeactivated(int mode)
{
    Velmo::Component::OnDeactivated(mode);
    // m_Enabled stays as it is, so a later RefreshSceneRegistration can bring the renderer back.
    RemoveFromScene();
}

void Renderer::SupportedMessagesDidChange(uint32_t)
{
    if (m_SceneHandle >= 0 && GetRendererSceneHooks().refreshNode != nullptr)
        GetRendererSceneHooks().refreshNode(*this);
}

void Renderer::RefreshSceneRegistration()
{
    if (!IsVisibleInScene())
    {
        RemoveFromScene();
        return;
    }
    // The handle test makes repeated calls harmless: a renderer that has a node is not added
    // twice.
    if (m_SceneHandle < 0 && s_SceneHooks.addRenderer != nullptr)
        m_SceneHandle = s_SceneHooks.addRenderer(*this);
}

void Renderer::RemoveFromScene()
{
    // Called before the handle is looked at, so it also reaches a renderer that has no node yet.
    if (s_SceneHooks.cancelPendingAdd != nullptr)
        s_SceneHooks.cancelPendingAdd(*this);
    if (m_SceneHandle >= 0 && s_SceneHooks.removeRenderer != nullptr)
        s_SceneHooks.removeRenderer(m_SceneHandle);
    m_SceneHandle = -1;
}

void Renderer::BecameVisible()
{
    // Changed before the message goes out, so a receiver that asks IsVisibleInSomeCamera gets the
    // new answer.
    m_VisibleInSomeCamera = true;
    if (GameObject* gameObject = GetGameObject())
        gameObject->SendMessage(kOnBecameVisible);
}

void Renderer::BecameInvisible()
{
    m_VisibleInSomeCamera = false;
    if (GameObject* gameObject = GetGameObject())
        gameObject->SendMessage(kOnBecameInvisible);
}

uint32_t Renderer::GetLayer() const
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}

void Renderer::PostLoad(int mode)
{
    Velmo::Component::PostLoad(mode);
    // The index guards against a second entry in the list if PostLoad runs again.
    if (m_ListIndex < 0)
    {
        m_ListIndex = int32_t(RendererList().size());
        RendererList().push_back(this);
    }
    RefreshSceneRegistration();
}

void Renderer::ReleaseBeforeDestroy()
{
    RemoveFromScene();
    if (m_ListIndex >= 0)
    {
        // The last entry takes the freed place.
        dynamic_array<Renderer*>& list = RendererList();
        // With A, B, C in the list, releasing A puts C in place 0 and gives it index 0. If this
        // renderer is itself the last, the assignments write to itself, which is why m_ListIndex
        // is set to -1 only after them.
        Renderer* last = list.back();
        list[size_t(m_ListIndex)] = last;
        last->m_ListIndex = m_ListIndex;
        list.pop_back();
        m_ListIndex = -1;
    }
    Velmo::Component::ReleaseBeforeDestroy();
}

void Renderer::CheckConsistency()
{
    Velmo::Component::CheckConsistency();
    // A batch of 5 submeshes on a renderer with 3 materials becomes 3; the first submesh stays.
    if (m_StaticBatchSubMeshCount > m_Materials.size())
        m_StaticBatchSubMeshCount = uint16_t(m_Materials.size());
}

void Renderer::ResetMaterialList()
{
    if (m_Materials.size() == 1)
        return;
    SetMaterialCount(1);
    // A count of 0 is left alone, since it marks a renderer that is not batched.
    if (m_StaticBatchSubMeshCount > 1)
        m_StaticBatchSubMeshCount = 1;
    if (m_SceneHandle >= 0)
        BoundsChanged();
}

bool Renderer::IsVisibleInScene() const
{
    GameObject* gameObject = GetGameObject();
    return m_Enabled && gameObject != nullptr && gameObject->ComputeActiveInHierarchy();
}

Renderer::Renderer(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode), m_Materials(label) {}

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Velmo::Component::Transfer(transfer);
    TransferField(transfer, "m_Enabled", m_Enabled);
    // Each packed setting goes through a byte; a stored value wider than its field loses its upper bits.
    struct PackedField
    {
        const char* key;
        int shift;
        uint32_t mask;
        int metaFlags;
    };
    // The table is in stored order, which is not bit order: light probe usage comes before
    // reflection probe usage though its bits lie higher. Reordering the rows would change the
    // stored form.
    static const PackedField kPacked[5] = {{"m_CastShadows", kCastShadowsShift, 3, 0},
                                           {"m_ReceiveShadows", kReceiveShadowsShift, 1, 0x100},
                                           {"m_MotionVectors", kMotionVectorsShift, 3, 0},
                                           {"m_LightProbeUsage", kLightProbeUsageShift, 3, 0},
                                           {"m_ReflectionProbeUsage", kReflectionProbeUsageShift, 3, 0}};
    for (const PackedField& field : kPacked)
    {
        // The byte starts as the current value, which is what a write stores. On a read, a 5 for a
        // two-bit setting is kept as 1.
        uint8_t value = GetPackedSetting(field.shift, field.mask);
        TransferField(transfer, field.key, value, field.metaFlags);
        if constexpr (TransferFunction::kIsReading)
            SetPackedSetting(field.shift, field.mask, value);
    }
    transfer.Align();
    TransferField(transfer, "m_LightmapIndex", m_LightmapIndex);
    TransferField(transfer, "m_LightmapIndexDynamic", m_LightmapIndexDynamic);
    TransferVector4(transfer, "m_LightmapTilingOffset", m_LightmapTilingOffset);
    TransferVector4(transfer, "m_LightmapTilingOffsetDynamic", m_LightmapTilingOffsetDynamic);
    TransferField(transfer, "m_Materials", m_Materials, kTransferMetaCollectReferences);
    // The two members travel as one nested structure. Copying them back is needed for a read and
    // changes nothing on a write.
    StoredStaticBatchInfo batch{m_StaticBatchFirstSubMesh, m_StaticBatchSubMeshCount};
    TransferField(transfer, "m_StaticBatchInfo", batch);
    m_StaticBatchFirstSubMesh = batch.firstSubMesh;
    m_StaticBatchSubMeshCount = batch.subMeshCount;
    TransferField(transfer, "m_StaticBatchRoot", m_StaticBatchRoot, kTransferMetaCollectReferences);
    TransferField(transfer, "m_ProbeAnchor", m_ProbeAnchor, kTransferMetaCollectReferences);
    TransferField(transfer, "m_LightProbeVolumeOverride", m_LightProbeVolumeOverride, kTransferMetaCollectReferences);
    TransferField(transfer, "m_SortingLayerID", m_SortingLayerID);
    TransferField(transfer, "m_SortingLayer", m_SortingLayer);
    TransferField(transfer, "m_SortingOrder", m_SortingOrder);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Renderer)

int Renderer::GetSubMeshIndexForMaterial(int material) const
{
    // For a batch with first submesh 4 and count 2, materials 0 and 1 give submeshes 4 and 5, and
    // material 3 is held at 5 as well. Without a batch the material number is not limited.
    if (IsStaticBatched() && material >= int(m_StaticBatchSubMeshCount))
        material = int(m_StaticBatchSubMeshCount) - 1;
    return int(m_StaticBatchFirstSubMesh) + material;
}

void Renderer::SetLocalAABB(const AABB& bounds)
{
    m_LocalAABB = bounds;
    BoundsChanged();
}

void Renderer::BoundsChanged()
{
    // Must come first: the scene node is refreshed from the values computed here.
    UpdateTransformInfo();
    RefreshSceneNode();
}

void Renderer::UpdateTransformInfo()
{
    Transform* transform = GetTransformOfComponent(*this);
    // While a game object is destroyed its transform is released first (its hierarchy gone): a mesh deleted after
    // that (a text mesh's own) still tells this renderer, which then has no pose to read.
    if (transform != nullptr && transform->GetHierarchy() == nullptr)
        transform = nullptr;
    const Matrix4x4f world = transform != nullptr ? transform->ComputeLocalToWorldMatrix() : Matrix4x4f();
    const int32_t frame = GetEngineFrameCount();
    // Only the first update in a frame moves the old matrix to the previous one. If frame 10 ended
    // with A and frame 11 sets B and then C, the previous matrix stays A. The very first update
    // has no older matrix and uses the new one for both.
    if (frame != m_TransformFrame)
    {
        m_PreviousWorldMatrix = m_TransformFrame < 0 ? world : m_WorldMatrix;
        m_TransformFrame = frame;
    }
    m_WorldMatrix = world;
    m_TransformType = transform != nullptr ? FilterTransformType(transform->ComputeWorldTransformType()) : 0;
    // Asked after the matrix and type are stored, because an override builds its boxes from them.
    if (ComputeBoundsFromWorldMatrix())
        return;
    const Vector3f centre = m_WorldMatrix.MultiplyPoint3(m_LocalAABB.GetCenter());
    const Vector3f& e = m_LocalAABB.GetExtent();
    Vector3f extent;
    // Each world axis adds up the absolute share of all three local extents, so negative matrix
    // entries cannot shrink the box. A quarter turn about z takes extent (2, 1, 0) to (1, 2, 0).
    for (int r = 0; r < 3; ++r)
        extent[r] = std::fabs(m_WorldMatrix.Get(r, 0)) * e.x + std::fabs(m_WorldMatrix.Get(r, 1)) * e.y + std::fabs(m_WorldMatrix.Get(r, 2)) * e.z;
    m_WorldAABB = AABB(centre, extent);
}

void Renderer::RefreshSceneNode()
{
    if (m_SceneHandle >= 0 && s_SceneHooks.refreshNode != nullptr)
        s_SceneHooks.refreshNode(*this);
}
