// Light: the scene component that lights the world. Its parameters live in a shared, copy-on-write block
// (SharedLightData) that per-frame records keep a reference on; while enabled and active it is in the light list
// (LightManager) and holds its halo and flare entries.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Lighting/LightSettings.h"
#include "Runtime/Serialize/TransferMacros.h"

class RenderingCommandBuffer;
class SharedLightData;
class Transform;

class Light : public Behaviour
{
    VELMO_NATIVE_CLASS(Light)
public:
    Light(MemoryLabel label, ObjectCreationMode mode);
    ~Light() override;
    VELMO_DECLARE_OBJECT_TRANSFERS
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void RestoreDefaults() override;
    // Enabled and active: the light joins the light list with fresh matrices; leaving drops it and its halo and
    // flare entries.
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    const LightSettings& GetSettings() const;
    // A private copy of the shared block first (copy-on-write); the caller runs UpdateDerivedData after writing.
    LightSettings& GetSettingsForWrite();
    const SharedLightData& GetSharedData() const { return *m_Shared; }
    // The block as it stands, for a per-frame record to hold a reference on.
    SharedLightData* GetSharedDataForRecord() const { return m_Shared; }
    void MakeSharedDataUnique();
    // Cookie flag, derived values, halo and flare from the current settings.
    void UpdateDerivedData();
    // Matrices and derived values again after the transform moved.
    void OnTransformChanged();
    // The pending transform change of this light applied before its matrices are read.
    void EnsureTransformUpToDate();

    const ColorRGBAf& GetColor() const { return GetSettings().color; }
    void AssignColor(const ColorRGBAf& color);
    float GetIntensity() const { return GetSettings().intensity; }
    // A negative intensity (or NaN) becomes 0.
    void AssignIntensity(float intensity);
    float GetShadowStrength() const { return GetSettings().shadows.m_Strength; }
    // Stored as given: the caller clamps.
    void AssignShadowStrength(float strength);

    // Entry in the halo manager (0 none) and in the flare manager (-1 none).
    uint32_t GetHaloHandle() const { return m_HaloHandle; }
    int32_t GetFlareHandle() const { return m_FlareHandle; }
    void UpdateHalo();
    void UpdateFlare();

    // The command buffers the light's shadow rendering runs at event (a LightEvent) for the passes mask picks
    // (LightEvents.h). Adding logs an error naming the light and answers false for an event outside 0..5 or no
    // buffer. Changing them makes the shared block the light's own first, so frames already culled keep theirs.
    bool AddCommandBuffer(int32_t event, RenderingCommandBuffer* buffer, uint32_t mask);
    void RemoveCommandBuffer(int32_t event, RenderingCommandBuffer* buffer);
    void RemoveCommandBuffers(int32_t event);
    void RemoveAllCommandBuffers();
    int GetCommandBufferCount() const;

    bool IsListed() const { return m_Listed; }
    void SetListed(bool listed) { m_Listed = listed; }

private:
    Transform* FindTransform() const { return GetTransformOfComponent(*this); }
    void RefreshMatricesFromTransform();

    SharedLightData* m_Shared = nullptr;
    uint32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
    bool m_Listed = false;
};
