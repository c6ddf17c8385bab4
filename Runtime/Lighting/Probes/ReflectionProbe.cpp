/*
 * Holds a reflection probe's settings, moves them to and from serialized data, repairs unusable
 * values and ties the probe to the shared ReflectionProbes manager. RestoreDefaults gives the
 * starting values, Transfer reads or writes the stored ones, and CheckConsistency replaces those
 * that cannot be used. EnterUpdateLists and LeaveUpdateLists add the probe to the manager and take
 * it out, and ReleaseBeforeDestroy leaves the lists before it gives up the realtime cube.
 */
#include "Runtime/Lighting/Probes/ReflectionProbe.h"
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Lighting/Probes/ProbeBoxLimits.h"
#include "Runtime/Lighting/Probes/ReflectionProbeTextures.h"
#include "Runtime/Lighting/Probes/ReflectionProbes.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/StoredLayerMask.h"
#include "Runtime/Lighting/StoredReferenceByID.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(ReflectionProbe, 1202, &ProduceNativeObject<ReflectionProbe>, nullptr, nullptr, nullptr)

namespace
{
// Supplies the type name for the stored texture references, which are handled by instance ID and
// not by pointer.
struct TextureReferenceTag
{
    static constexpr const char* kTypeString = "PPtr<Texture>";
};
typedef StoredReferenceByID<TextureReferenceTag> StoredTextureReference;
}  // namespace

ReflectionProbe::ReflectionProbe(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ReflectionProbe::~ReflectionProbe()
{
    // Removes the probe here as well, so that one destroyed without leaving the lists is not left
    // behind in the manager. The manager may already be gone by then.
    if (ReflectionProbes* manager = GetReflectionProbes())
        manager->RemoveProbe(*this);
}

// Sets the plain settings only; the baked, custom and realtime textures are not touched.
void ReflectionProbe::RestoreDefaults()
{
    m_Type = kReflectionProbeCube;
    m_Mode = kReflectionProbeBaked;
    m_RefreshMode = kReflectionProbeOnAwake;
    m_TimeSlicingMode = kReflectionProbeAllFacesAtOnce;
    m_Resolution = 128;
    m_Importance = 1;
    m_BoxSize = Vector3f(10, 10, 10);
    m_BoxOffset = Vector3f(0, 0, 0);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_ShadowDistance = 100.0f;
    // All bits set: no layer is excluded.
    m_CullingMask = 0xFFFFFFFFu;
    m_ClearFlags = 1;
    m_BackGroundColor = ColorRGBAf(0.192157f, 0.301961f, 0.47451f, 0.0f);
    m_IntensityMultiplier = 1.0f;
    m_BlendDistance = 1.0f;
    m_HDR = true;
    m_BoxProjection = false;
    m_UseOcclusionCulling = true;
}

// One body serves each transfer function, so the names and the order of the calls define the
// stored layout; moving a field or an Align changes the format.
template<class TransferFunction>
void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    TransferField(transfer, "m_Type", m_Type);
    TransferField(transfer, "m_Mode", m_Mode);
    TransferField(transfer, "m_RefreshMode", m_RefreshMode);
    TransferField(transfer, "m_TimeSlicingMode", m_TimeSlicingMode);
    TransferField(transfer, "m_Resolution", m_Resolution);
    TransferField(transfer, "m_Importance", m_Importance);
    transfer.Align();
    TransferVector3(transfer, "m_BoxSize", m_BoxSize);
    TransferVector3(transfer, "m_BoxOffset", m_BoxOffset);
    TransferField(transfer, "m_NearClip", m_NearClip);
    TransferField(transfer, "m_FarClip", m_FarClip);
    TransferField(transfer, "m_ShadowDistance", m_ShadowDistance);
    // The mask passes through a local in its stored form and is copied back. After a read this
    // brings in the loaded bits; after a write it puts the same value back. The colour and the two
    // texture references below work the same way.
    StoredLayerMask mask{m_CullingMask};
    TransferField(transfer, "m_CullingMask", mask);
    m_CullingMask = mask.m_Bits;
    TransferField(transfer, "m_ClearFlags", m_ClearFlags);
    StoredColorRGBA color{m_BackGroundColor.r, m_BackGroundColor.g, m_BackGroundColor.b, m_BackGroundColor.a};
    TransferField(transfer, "m_BackGroundColor", color);
    m_BackGroundColor = ColorRGBAf(color.r, color.g, color.b, color.a);
    StoredTextureReference baked{m_BakedTextureID};
    TransferField(transfer, "m_BakedTexture", baked);
    m_BakedTextureID = baked.instanceID;
    StoredTextureReference custom{m_CustomBakedTextureID};
    TransferField(transfer, "m_CustomBakedTexture", custom);
    m_CustomBakedTextureID = custom.instanceID;
    TransferField(transfer, "m_IntensityMultiplier", m_IntensityMultiplier);
    TransferField(transfer, "m_BlendDistance", m_BlendDistance);
    TransferField(transfer, "m_HDR", m_HDR);
    TransferField(transfer, "m_BoxProjection", m_BoxProjection);
    TransferField(transfer, "m_UseOcclusionCulling", m_UseOcclusionCulling);
    // Pads after the flags so that whatever is stored next starts aligned.
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(ReflectionProbe)

void ReflectionProbe::CheckConsistency()
{
    bool repaired = false;
    // Replaces infinities and NaN with the fallback and leaves any finite value alone, remembering
    // that something was changed.
    auto finiteOr = [&](float& value, float fallback) {
        if (!std::isfinite(value))
        {
            value = fallback;
            repaired = true;
        }
    };
    // Size and offset are replaced as whole vectors: one bad axis resets all three.
    if (!WithinProbeBoxLimits(m_BoxSize))
    {
        m_BoxSize = Vector3f(10, 10, 10);
        repaired = true;
    }
    if (!WithinProbeBoxLimits(m_BoxOffset))
    {
        m_BoxOffset = Vector3f(0, 0, 0);
        repaired = true;
    }
    finiteOr(m_NearClip, 0.3f);
    finiteOr(m_FarClip, 1000.0f);
    finiteOr(m_ShadowDistance, 100.0f);
    // Checked per channel, so one bad channel becomes 0 and the others keep their values.
    finiteOr(m_BackGroundColor.r, 0.0f);
    finiteOr(m_BackGroundColor.g, 0.0f);
    finiteOr(m_BackGroundColor.b, 0.0f);
    finiteOr(m_BackGroundColor.a, 0.0f);
    finiteOr(m_IntensityMultiplier, 1.0f);
    finiteOr(m_BlendDistance, 1.0f);
    // Must follow the finite checks. NaN is not below zero and would slip through here, and
    // negative infinity has already become 1 and is not turned into 0.
    if (m_IntensityMultiplier < 0.0f)
    {
        m_IntensityMultiplier = 0.0f;
        repaired = true;
    }
    if (m_BlendDistance < 0.0f)
    {
        m_BlendDistance = 0.0f;
        repaired = true;
    }
    // One warning covers all repairs of a probe, however many values were reset.
    if (repaired)
        VELMO_LOG_WARNING_FORMAT("Reflection Probe '%s' had values that are not usable; they were reset.", GetObjectName());
}

void ReflectionProbe::EnterUpdateLists()
{
    // Runs before the lookup because the manager is used on the next line without a null check.
    CreateReflectionProbes();
    GetReflectionProbes()->AddProbe(*this);
}

void ReflectionProbe::LeaveUpdateLists()
{
    if (ReflectionProbes* manager = GetReflectionProbes())
        manager->RemoveProbe(*this);
}

void ReflectionProbe::ReleaseBeforeDestroy()
{
    // Done first, so the manager no longer lists the probe while its cube is destroyed. The cube
    // is then looked up by ID and compared by address, which avoids reading through a pointer
    // whose object may be gone.
    LeaveUpdateLists();
    // The probe's own cube goes with it, unless something (a shutdown destroying every object) took it first.
    if (realtimeTexture != nullptr && PPtrBase::Resolve(realtimeTextureID) == static_cast<Object*>(realtimeTexture))
        DestroyProbeTexture(realtimeTexture);
    // Cleared whether or not the cube was destroyed here, so a second call finds nothing to
    // release.
    realtimeTexture = nullptr;
    Behaviour::ReleaseBeforeDestroy();
}


Vector3f ReflectionProbe::GetWorldPosition() const
{
    const Transform* transform = FindTransform();
    // A probe without a transform reports the world origin. The box offset is not part of this
    // position.
    return transform != nullptr ? transform->ComputeWorldPosition() : Vector3f(0, 0, 0);
}
