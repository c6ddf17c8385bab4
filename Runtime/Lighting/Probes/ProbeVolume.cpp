/*
 * Keeps a probe volume's stored settings usable and ties its lifetime to the probe volume manager.
 * Transfer moves the settings, CheckConsistency replaces values that cannot be used, and the
 * update-list methods add the volume to the manager or take it out. Each call to the manager is
 * guarded, because there may be none. On destruction the volume leaves the manager before its
 * textures go.
 */
#include "Runtime/Lighting/Probes/ProbeVolume.h"
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Lighting/Probes/ProbeBoxLimits.h"
#include "Runtime/Lighting/Probes/ProbeVolumes.h"
#include "Runtime/Lighting/StoredReferenceByID.h"
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(ProbeVolume, 1210, &ProduceNativeObject<ProbeVolume>, nullptr, nullptr, nullptr)

namespace
{
struct Texture3DReferenceTag
{
    static constexpr const char* kTypeString = "PPtr<Texture3D>";
};
typedef StoredReferenceByID<Texture3DReferenceTag> StoredTexture3DReference;

// Infinity marks a size nobody has chosen yet, which keeps 0 available as a real size.
const Vector3f kUnsetSize(INFINITY, INFINITY, INFINITY);

bool Unset(const Vector3f& v)
{
    // All three axes must be positive infinity. A size such as (infinity, infinity, 5) does not
    // count as unset, so CheckConsistency finds it beyond the limits and resets it.
    return std::isinf(v.x) && v.x > 0 && std::isinf(v.y) && v.y > 0 && std::isinf(v.z) && v.z > 0;
}
}  // namespace

// The size is the one stored setting without an initialiser in the class, so it is set here.
ProbeVolume::ProbeVolume(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_BoundingBoxSize(kUnsetSize) {}

ProbeVolume::~ProbeVolume()
{
    // Keeps the manager from holding on to a volume that is gone.
    if (ProbeVolumeManager* manager = GetProbeVolumeManager())
        manager->RemoveVolume(*this);
}

// Repeats the starting values of the stored settings, so a default changed in the class or the
// constructor must be changed here too. The manager's own state of the volume is not touched.
void ProbeVolume::RestoreDefaults()
{
    m_BoundingBoxMode = kProbeVolumeBoundsLocal;
    m_ResolutionMode = kProbeVolumeResolutionAutomatic;
    m_RefreshMode = kProbeVolumeRefreshAutomatic;
    m_ResolutionX = m_ResolutionY = m_ResolutionZ = 4;
    m_ProbeDensity = 1.0f;
    m_BoundingBoxSize = kUnsetSize;
    m_BoundingBoxOrigin = Vector3f(0, 0, 0);
    m_ProbePositionMode = 0;
    m_BakedTextureID = 0;
}

template<class TransferFunction>
void ProbeVolume::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    TransferField(transfer, "m_BoundingBoxMode", m_BoundingBoxMode);
    TransferField(transfer, "m_ResolutionMode", m_ResolutionMode);
    TransferField(transfer, "m_RefreshMode", m_RefreshMode);
    TransferField(transfer, "m_ResolutionX", m_ResolutionX);
    TransferField(transfer, "m_ResolutionY", m_ResolutionY);
    TransferField(transfer, "m_ResolutionZ", m_ResolutionZ);
    TransferField(transfer, "m_ProbeDensity", m_ProbeDensity);
    TransferVector3(transfer, "m_BoundingBoxSize", m_BoundingBoxSize);
    TransferVector3(transfer, "m_BoundingBoxOrigin", m_BoundingBoxOrigin);
    TransferField(transfer, "m_ProbePositionMode", m_ProbePositionMode);
    // The plain ID is wrapped so that it is transferred as a typed texture reference and not as a
    // number. It is copied back afterwards, or a value just read would be lost with the local.
    StoredTexture3DReference baked{m_BakedTextureID};
    TransferField(transfer, "m_BakedTexture", baked);
    m_BakedTextureID = baked.instanceID;
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(ProbeVolume)

void ProbeVolume::CheckConsistency()
{
    bool repaired = false;
    auto inRange = [&](int32_t& value, int32_t low, int32_t high, int32_t fallback) {
        if (value < low || value > high)
        {
            // A value out of range takes the fallback and not the nearest limit: a bounds mode of
            // 7 becomes 0 (local), not 2 (custom).
            value = fallback;
            repaired = true;
        }
    };
    inRange(m_BoundingBoxMode, kProbeVolumeBoundsLocal, kProbeVolumeBoundsCustom, kProbeVolumeBoundsLocal);
    inRange(m_ResolutionMode, kProbeVolumeResolutionAutomatic, kProbeVolumeResolutionCustom, kProbeVolumeResolutionAutomatic);
    // Refresh modes beyond 1 all mean "on request", so any value is usable; negative ones are not stored by anyone.
    inRange(m_RefreshMode, kProbeVolumeRefreshAutomatic, 0x7FFFFFFF, kProbeVolumeRefreshAutomatic);
    // Custom resolutions need no repair: the grid takes values below 2 as 1 and limits the others to 32.
    if (!std::isfinite(m_ProbeDensity))
    {
        m_ProbeDensity = 1.0f;
        repaired = true;
    }
    // The unset mark has to be tested first, since infinity fails the limit check and every volume
    // without a size would be reported as damaged.
    if (!Unset(m_BoundingBoxSize) && !WithinProbeBoxLimits(m_BoundingBoxSize))
    {
        m_BoundingBoxSize = kUnsetSize;
        repaired = true;
    }
    if (!WithinProbeBoxLimits(m_BoundingBoxOrigin))
    {
        m_BoundingBoxOrigin = Vector3f(0, 0, 0);
        repaired = true;
    }
    // One warning covers all repairs, however many values were reset.
    if (repaired)
        VELMO_LOG_WARNING_FORMAT("Probe Volume '%s' had values that are not usable; they were reset.", GetObjectName());
    // A new record may name another texture: its shape is checked again at the next update.
    bakedTextureChecked = false;
    bakedTextureUsable = false;
}

void ProbeVolume::EnterUpdateLists()
{
    if (ProbeVolumeManager* manager = GetProbeVolumeManager())
        manager->AddVolume(*this);
}

void ProbeVolume::LeaveUpdateLists()
{
    if (ProbeVolumeManager* manager = GetProbeVolumeManager())
        manager->RemoveVolume(*this);
}

void ProbeVolume::ReleaseBeforeDestroy()
{
    // Out of the list first, so the manager no longer has the volume when its textures are
    // destroyed. The base class's release comes last, while the volume's own resources are already
    // gone.
    LeaveUpdateLists();
    DestroyProbeVolumeTextures(*this);
    Behaviour::ReleaseBeforeDestroy();
}

