// Renderer: the least base of the components that draw, enough for mesh renderers: the enabled flag,
// the material list, the static-batch range, local and world bounds, and the renderer's stored fields in
// their stored order. Registration in the scene's renderer list, sorting, lightmaps, probes and the
// transform-change systems belong to the renderers subsystem and are not here.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// A stored "PPtr<Material>": the material class belongs to the shader code.
struct MaterialReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Material>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferInstanceID(instanceID);
    }
};

class Renderer : public Velmo::Component
{
    VELMO_NATIVE_CLASS(Renderer)
public:
    Renderer(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override { m_Enabled = enabled; }

    int GetMaterialCount() const { return int(m_Materials.size()); }
    int32_t GetMaterialInstanceID(int index) const { return m_Materials[size_t(index)].instanceID; }
    void SetMaterialCount(int count) { m_Materials.resize_initialized(size_t(count), MaterialReference()); }
    // The submesh drawn with material i: the static-batch first submesh + i, limited to the batch.
    int GetSubMeshIndexForMaterial(int material) const;

    bool IsStaticBatched() const { return m_StaticBatchSubMeshCount != 0; }
    uint16_t GetStaticBatchFirstSubMesh() const { return m_StaticBatchFirstSubMesh; }
    uint16_t GetStaticBatchSubMeshCount() const { return m_StaticBatchSubMeshCount; }
    void SetStaticBatchInfo(uint16_t first, uint16_t count)
    {
        m_StaticBatchFirstSubMesh = first;
        m_StaticBatchSubMeshCount = count;
    }
    void ClearStaticBatchInfo() { SetStaticBatchInfo(0, 0); }

    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    const AABB& GetWorldAABB() const { return m_WorldAABB; }
    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    // Local bounds changed: the world bounds follow through the game object's transform.
    void SetLocalAABB(const AABB& bounds);
    void BoundsChanged();

protected:
    AABB m_LocalAABB;
    AABB m_WorldAABB;
    Matrix4x4f m_WorldMatrix;

private:
    bool m_Enabled = true;
    uint8_t m_CastShadows = 1;
    uint8_t m_ReceiveShadows = 1;
    uint8_t m_MotionVectors = 1;
    uint8_t m_LightProbeUsage = 1;
    uint8_t m_ReflectionProbeUsage = 1;
    uint16_t m_LightmapIndex = 0xFFFF;
    uint16_t m_LightmapIndexDynamic = 0xFFFF;
    Vector4f m_LightmapTilingOffset{1, 1, 0, 0};
    Vector4f m_LightmapTilingOffsetDynamic{1, 1, 0, 0};
    dynamic_array<MaterialReference> m_Materials;
    uint16_t m_StaticBatchFirstSubMesh = 0;
    uint16_t m_StaticBatchSubMeshCount = 0;
    PPtr<Object> m_StaticBatchRoot;
    PPtr<Object> m_ProbeAnchor;
    PPtr<Object> m_LightProbeVolumeOverride;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingLayer = 0;
    int16_t m_SortingOrder = 0;
};
