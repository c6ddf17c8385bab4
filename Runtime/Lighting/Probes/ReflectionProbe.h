// ReflectionProbe: a cube (or card) of the scene seen from a point, that renderers inside its box sample for their
// reflections. A class of this engine's own (stored form in docs/lighting.md). While enabled and active it is in
// the reflection-probe manager's list, which refreshes realtime probes and publishes their culling data.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Serialize/TransferMacros.h"

class RenderTexture;
class Transform;
struct ProbeRenderData;

enum ReflectionProbeType
{
    kReflectionProbeCube = 0,
    kReflectionProbeCard = 1,
};
enum ReflectionProbeMode
{
    kReflectionProbeBaked = 0,
    kReflectionProbeRealtime = 1,
    kReflectionProbeCustom = 2,
};
enum ReflectionProbeRefreshMode
{
    kReflectionProbeOnAwake = 0,
    kReflectionProbeEveryFrame = 1,
    kReflectionProbeViaScripting = 2,
};
enum ReflectionProbeTimeSlicing
{
    kReflectionProbeAllFacesAtOnce = 0,
    kReflectionProbeIndividualFaces = 1,
    kReflectionProbeNoTimeSlicing = 2,
};

class ReflectionProbe : public Behaviour
{
    VELMO_NATIVE_CLASS(ReflectionProbe)
public:
    ReflectionProbe(MemoryLabel label, ObjectCreationMode mode);
    ~ReflectionProbe() override;
    VELMO_DECLARE_OBJECT_TRANSFERS
    void RestoreDefaults() override;
    // Damaged stored values made usable: a box or offset beyond a million units or not finite, a clip or colour
    // that is not finite takes its default, a negative intensity or blend distance 0, with one warning naming the
    // probe. Resolutions are clamped where the cubemap is made, with the warnings of that step.
    void CheckConsistency() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;
    void ReleaseBeforeDestroy() override;

    Transform* FindTransform() const { return GetTransformOfComponent(*this); }
    Vector3f GetWorldPosition() const;

    int32_t m_Type = kReflectionProbeCube;
    int32_t m_Mode = kReflectionProbeBaked;
    int32_t m_RefreshMode = kReflectionProbeOnAwake;
    int32_t m_TimeSlicingMode = kReflectionProbeAllFacesAtOnce;
    int32_t m_Resolution = 128;
    int16_t m_Importance = 1;
    Vector3f m_BoxSize = Vector3f(10, 10, 10);
    Vector3f m_BoxOffset = Vector3f(0, 0, 0);
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_ShadowDistance = 100.0f;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    int32_t m_ClearFlags = 1;
    ColorRGBAf m_BackGroundColor = ColorRGBAf(0.192157f, 0.301961f, 0.47451f, 0.0f);
    int32_t m_BakedTextureID = 0;
    int32_t m_CustomBakedTextureID = 0;
    float m_IntensityMultiplier = 1.0f;
    float m_BlendDistance = 1.0f;
    bool m_HDR = true;
    bool m_BoxProjection = false;
    bool m_UseOcclusionCulling = true;

    // The manager's state of this probe (never stored).
    bool refreshScheduled = false;
    int32_t lastRefreshFrame = -1;
    int32_t renderID = -1;
    int64_t dataIndex = -1;
    bool refreshing = false;
    RenderTexture* realtimeTexture = nullptr;
    int32_t realtimeTextureID = 0;  // the cube's instance id, to tell it still lives
    ProbeRenderData* renderData = nullptr;
    int32_t targetTextureID = 0;
    bool realtimeTextureReady = false;
};
