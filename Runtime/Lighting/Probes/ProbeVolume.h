// ProbeVolume: a grid of light-probe samples around a group of renderers, held in a 3D texture of spherical-harmonics
// texels, so that a large object lit by probes takes light that varies across it. A class of this engine's own (stored
// form in docs/lighting.md). While enabled and active it is in the probe volume manager's list (ProbeVolumes.h),
// which keeps its bounds and grid and publishes its GPU record; the texture is the one the content builder baked for
// it, or the manager's own bake where the device and the lighting data allow one.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Serialize/TransferMacros.h"

class Transform;

enum ProbeVolumeBoundsMode
{
    kProbeVolumeBoundsLocal = 0,
    kProbeVolumeBoundsWorld = 1,
    kProbeVolumeBoundsCustom = 2,
};
enum ProbeVolumeResolutionMode
{
    kProbeVolumeResolutionAutomatic = 0,
    kProbeVolumeResolutionCustom = 1,
};
enum ProbeVolumeRefreshMode
{
    kProbeVolumeRefreshAutomatic = 0,
    kProbeVolumeRefreshEveryFrame = 1,
    kProbeVolumeRefreshViaScripting = 2,
};

class ProbeVolume : public Behaviour
{
    VELMO_NATIVE_CLASS(ProbeVolume)
public:
    ProbeVolume(MemoryLabel label, ObjectCreationMode mode);
    ~ProbeVolume() override;
    VELMO_DECLARE_OBJECT_TRANSFERS
    void RestoreDefaults() override;
    // Damaged stored values made usable, with one warning naming the volume: bounds or resolution modes outside their
    // range, a negative refresh mode, a density, size or origin that is not finite (or beyond a million units) take
    // their defaults. Custom resolutions are kept: the grid limits them.
    void CheckConsistency() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;
    void ReleaseBeforeDestroy() override;

    Transform* FindTransform() const { return GetTransformOfComponent(*this); }

    // Stored.
    int32_t m_BoundingBoxMode = kProbeVolumeBoundsLocal;
    int32_t m_ResolutionMode = kProbeVolumeResolutionAutomatic;
    int32_t m_RefreshMode = kProbeVolumeRefreshAutomatic;
    int32_t m_ResolutionX = 4, m_ResolutionY = 4, m_ResolutionZ = 4;
    float m_ProbeDensity = 1.0f;
    // Infinity on every axis: not yet set (the first update takes the hierarchy's local bounds).
    Vector3f m_BoundingBoxSize;
    Vector3f m_BoundingBoxOrigin = Vector3f(0, 0, 0);
    // 0: the outermost cell centres lie on the bounds.
    int32_t m_ProbePositionMode = 0;
    // The texture the content builder baked for the grid it computed (0: none).
    int32_t m_BakedTextureID = 0;

    // The manager's state of the volume (never stored).
    AABB bounds;
    MinMaxBox previousWorldBox;
    Matrix4x4f volumeToWorld;
    int32_t resolution[3] = {1, 1, 1};
    int16_t managerIndex = -1;
    // Set by a change in automatic refresh mode, by the lighting data changing, or by a request to refresh.
    bool dirty = false;
    int32_t textureIDs[2] = {0, 0};
    int32_t currentTexture = 0;
    // The baked texture's shape was checked against the grid (once: a mismatch is logged once and the texture left).
    bool bakedTextureChecked = false;
    bool bakedTextureUsable = false;
};
