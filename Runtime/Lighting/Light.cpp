/*
 * Loads, repairs and changes a light's settings, then carries each change through to the values
 * derived from them. Changes go through MakeSharedDataUnique first, so a frame that still holds
 * the old block goes on reading the old values. UpdateDerivedData then refreshes the cookie flag,
 * the block's derived values, the halo and the flare, in that order. EnterUpdateLists and
 * LeaveUpdateLists bracket the light's time in the light list. A halo handle of 0 and a flare
 * index of -1 mean that no entry is held, and both are reset when an entry is deleted while the
 * light lives on.
 */
#include "Runtime/Lighting/Light.h"
#include <cmath>
#include <initializer_list>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Lighting/HaloAndFlareRegistry.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Lighting/StoredLayerMask.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(Light, 108, &ProduceNativeObject<Light>, nullptr, nullptr, nullptr)

namespace
{
// A stored object reference the light only keeps (its classes belong to other code): the instance id.
template<const char* kTypeName>
struct StoredReference
{
    // Light::Transfer wraps the plain id in this type, passes it to the transfer and copies the id
    // back. No object is loaded or resolved on the way.
    int32_t instanceID = 0;
    static const char* GetTypeString() { return kTypeName; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferInstanceID(instanceID);
    }
};
// Named arrays with static storage, because a string literal cannot be a template argument.
constexpr char kTextureReference[] = "PPtr<Texture>";
constexpr char kFlareReference[] = "PPtr<Flare>";

// At least low; NaN gives low.
float AtLeast(float value, float low)
{
    // The test is written so that NaN fails it; with value < low ? low : value, NaN would pass
    // through unchanged.
    return value >= low ? value : low;
}

// Into low..high; NaN gives low.
float Within(float value, float low, float high)
{
    // Positive infinity is caught by the first test and gives high. NaN fails that test and falls
    // to low in AtLeast.
    return value > high ? high : AtLeast(value, low);
}
}  // namespace

template<class TransferFunction>
void LightShadowSettings::Transfer(TransferFunction& transfer)
{
    VELMO_TRANSFER(m_Type);
    VELMO_TRANSFER(m_Resolution);
    VELMO_TRANSFER(m_CustomResolution);
    VELMO_TRANSFER(m_Strength);
    VELMO_TRANSFER(m_Bias);
    VELMO_TRANSFER(m_NormalBias);
    VELMO_TRANSFER(m_NearPlane);
}

template<class TransferFunction>
void LightBakingOutput::Transfer(TransferFunction& transfer)
{
    VELMO_TRANSFER(probeOcclusionLightIndex);
    VELMO_TRANSFER(occlusionMaskChannel);
    VELMO_TRANSFER(lightmappingMask);
}

// Repairs in place, and the order matters: non-finite numbers are replaced first, then type and
// lightmapping are settled, then the bounds are applied. The shadow near plane comes after the
// range because its lower bound is computed from the repaired range.
void RepairLightSettings(LightSettings& s)
{
    // Non-finite numbers from damaged data would reach the shaders as NaN: colour channels become 0, every other
    // number falls to its lower bound below (infinity as well).
    // Finite but huge colours and intensities would overflow once multiplied and decoded: both are bounded far
    // beyond any light's (colour channels within +-1e4, intensity up to 1e4).
    for (float* channel : {&s.color.r, &s.color.g, &s.color.b, &s.color.a})
        *channel = std::isfinite(*channel) ? std::fmin(std::fmax(*channel, -1e4f), 1e4f) : 0.0f;
    // Done before the finite test below, so an intensity of positive infinity becomes 1e4 rather
    // than 0.
    if (s.intensity > 1e4f)
        s.intensity = 1e4f;
    // -1 is only a marker below every lower bound: the AtLeast calls further down turn it into 0,
    // and the near plane into its range-based minimum. Spot angle, bias and shadow strength are
    // absent because Within copes with NaN and infinity itself.
    for (float* value : {&s.range, &s.intensity, &s.areaSizeX, &s.areaSizeY, &s.cookieSize, &s.bounceIntensity, &s.shadows.m_NearPlane})
        *value = std::isfinite(*value) ? *value : -1.0f;
    if (!std::isfinite(s.colorTemperature))
        s.colorTemperature = 6570.0f;
    s.type = s.type < 0 ? 0 : (s.type > 3 ? 3 : s.type);
    // Values other than 1, 2 and 4 become 4. The type rule comes after this one, so a light of
    // type 3 ends with 2 whatever was stored.
    if (s.lightmapping != 1 && s.lightmapping != 2 && s.lightmapping != 4)
        s.lightmapping = 4;
    if (s.type == 3)
        s.lightmapping = 2;
    s.range = AtLeast(s.range, 0.0f);
    s.intensity = AtLeast(s.intensity, 0.0f);
    s.areaSizeX = AtLeast(s.areaSizeX, 0.0f);
    s.areaSizeY = AtLeast(s.areaSizeY, 0.0f);
    s.spotAngle = Within(s.spotAngle, 1.0f, 179.0f);
    s.cookieSize = AtLeast(s.cookieSize, 0.0f);
    LightShadowSettings& shadows = s.shadows;
    shadows.m_Bias = Within(shadows.m_Bias, 0.0f, 10.0f);
    shadows.m_NormalBias = Within(shadows.m_NormalBias, 0.0f, 3.0f);
    // The lower bound is a hundredth of the range, at most 0.1, and the stored value is capped at
    // 10. A stored 0 with range 5 gives 0.05, and with range 20 it gives 0.1.
    shadows.m_NearPlane = std::fmax(std::fmin(0.01f * s.range, 0.1f), std::fmin(AtLeast(shadows.m_NearPlane, 0.0f), 10.0f));
    shadows.m_Strength = Within(shadows.m_Strength, 0.0f, 1.0f);
    s.bounceIntensity = AtLeast(s.bounceIntensity, 0.0f);
}

// Reads or writes the settings field by field, then converts data stored by older versions. The
// conversions work on values already transferred, so they must stay after the fields they use.
template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(8);
    // Reading overwrites the settings, so a block that per-frame records still share is replaced
    // by a private copy before the first field arrives.
    if constexpr (TransferFunction::kIsReading)
        MakeSharedDataUnique();
    Behaviour::Transfer(transfer);
    // The remapper only reads here unless it writes identifiers back, so it works on the block as it is.
    LightSettings& s = m_Shared->settings;
    TransferField(transfer, "m_Type", s.type);
    // Colour, references, mask and area size pass through locals of their stored types. Copying
    // back is needed when reading and puts back the same values when writing.
    StoredColorRGBA color{s.color.r, s.color.g, s.color.b, s.color.a};
    TransferField(transfer, "m_Color", color);
    s.color = ColorRGBAf(color.r, color.g, color.b, color.a);
    TransferField(transfer, "m_Intensity", s.intensity);
    TransferField(transfer, "m_Range", s.range);
    TransferField(transfer, "m_SpotAngle", s.spotAngle);
    bool oldCookieSize = false;
    if constexpr (TransferFunction::kReadsByName)
        oldCookieSize = transfer.IsStoredVersionAtMost(2);
    // Data of version 2 or lower gets a cookie size of twice the spot angle, so an angle of 30
    // gives 60. The angle must therefore be transferred before this point.
    if (oldCookieSize)
        s.cookieSize = 2.0f * s.spotAngle;
    else
        TransferField(transfer, "m_CookieSize", s.cookieSize);
    TransferField(transfer, "m_Shadows", s.shadows);
    StoredReference<kTextureReference> cookie{s.cookie};
    TransferField(transfer, "m_Cookie", cookie);
    s.cookie = cookie.instanceID;
    TransferField(transfer, "m_DrawHalo", s.drawHalo);
    transfer.Align();
    TransferField(transfer, "m_BakingOutput", s.bakingOutput);
    // Up to version 6 a single flag stands in for the baking output: both indices become -1 and
    // the mask is 0x20002 or 0.
    if constexpr (TransferFunction::kReadsByName)
        if (transfer.IsStoredVersionAtMost(6))
        {
            bool lightmapped = s.bakingOutput.lightmappingMask != 0;
            TransferField(transfer, "m_ActuallyLightmapped", lightmapped);
            s.bakingOutput = LightBakingOutput{-1, -1, lightmapped ? 0x20002 : 0};
        }
    StoredReference<kFlareReference> flare{s.flare};
    TransferField(transfer, "m_Flare", flare);
    s.flare = flare.instanceID;
    TransferField(transfer, "m_RenderMode", s.renderMode);
    StoredLayerMask mask{s.cullingMask};
    TransferField(transfer, "m_CullingMask", mask);
    s.cullingMask = mask.m_Bits;
    TransferField(transfer, "m_Lightmapping", s.lightmapping);
    StoredVector2f area{s.areaSizeX, s.areaSizeY};
    TransferField(transfer, "m_AreaSize", area, 0x200000);
    s.areaSizeX = area.x;
    s.areaSizeY = area.y;
    TransferField(transfer, "m_BounceIntensity", s.bounceIntensity);
    TransferField(transfer, "m_ColorTemperature", s.colorTemperature);
    TransferField(transfer, "m_UseColorTemperature", s.useColorTemperature);
    transfer.Align();
    if constexpr (TransferFunction::kReadsByName)
    {
        if (transfer.IsStoredVersionAtMost(5))
        {
            // The doubling comes before the gamma conversion, which is not linear, so the two
            // steps cannot be swapped.
            s.intensity *= 2.0f;
            if (GetActiveColorSpace() == 1)
                s.intensity = LinearToGammaSpace(s.intensity);
        }
        if (transfer.IsStoredVersionAtMost(7))
        {
            // Overrides whatever the two fields received above, so data up to version 7 never
            // turns colour temperature on.
            s.colorTemperature = 6570.0f;
            s.useColorTemperature = false;
        }
    }
}

Light::Light(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Shared(SharedLightData::Create(label)) {}

Light::~Light()
{
    // A light destroyed while listed (its lists never left) must not stay behind in the light list or registries. The
    // shared block goes last, here rather than before destruction, which may still ask the light for its settings.
    if (m_Listed && GetLightManager() != nullptr)
        GetLightManager()->ForgetLight(*this);
    if (m_HaloHandle != 0)
        HaloRegistry::Delete(m_HaloHandle);
    if (m_FlareHandle != -1)
        FlareRegistry::Delete(m_FlareHandle);
    if (m_Shared != nullptr)
        m_Shared->Release();
}

bool Light::AddCommandBuffer(int32_t event, RenderingCommandBuffer* buffer, uint32_t mask)
{
    // The check comes before MakeSharedDataUnique, so a refused call neither copies nor changes
    // the shared block.
    if (event < 0 || event >= kLightEventCount || buffer == nullptr)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Light '%s' takes command buffers at events 0 to %d; %s at event %d is refused",
                               GetGameObject() != nullptr ? GetGameObject()->GetObjectName() : "", kLightEventCount - 1, buffer == nullptr ? "no buffer" : "a buffer",
                               int(event));
        return false;
    }
    MakeSharedDataUnique();
    return m_Shared->commandBuffers.Add(event, buffer, mask);
}

void Light::RemoveCommandBuffer(int32_t event, RenderingCommandBuffer* buffer)
{
    MakeSharedDataUnique();
    m_Shared->commandBuffers.Remove(event, buffer);
}

void Light::RemoveCommandBuffers(int32_t event)
{
    MakeSharedDataUnique();
    m_Shared->commandBuffers.ReleaseEvent(event);
}

void Light::RemoveAllCommandBuffers()
{
    MakeSharedDataUnique();
    m_Shared->commandBuffers.ClearAll();
}

int Light::GetCommandBufferCount() const
{
    return m_Shared->commandBuffers.Count();
}

// The reference points into the current block. It must not be kept across a call that may replace
// the block, such as a setter or MakeSharedDataUnique.
const LightSettings& Light::GetSettings() const
{
    return m_Shared->settings;
}

LightSettings& Light::GetSettingsForWrite()
{
    MakeSharedDataUnique();
    return m_Shared->settings;
}

// With a count of 1 the light is the sole holder and writes in place. Otherwise it moves to a copy
// and drops its reference on the old block: with two records holding on, the count there goes from
// 3 to 2 and the records keep their values. The copy is taken before Release, since the old block
// need not outlive it.
void Light::MakeSharedDataUnique()
{
    if (m_Shared->GetRefCount() == 1)
        return;
    SharedLightData* copy = SharedLightData::CreateCopy(*m_Shared, GetMemoryLabel());
    m_Shared->Release();
    m_Shared = copy;
}

void Light::CheckConsistency()
{
    MakeSharedDataUnique();
    m_Shared->owner = GetInstanceID();
    m_Shared->CheckConsistency();
}

void Light::RestoreDefaults()
{
    MakeSharedDataUnique();
    m_Shared->RestoreDefaults();
}


// Writes straight into the shared block, so the caller must have made it unique. Without a
// transform the matrices stay as they were.
void Light::RefreshMatricesFromTransform()
{
    if (Transform* transform = FindTransform())
    {
        transform->EnsureHierarchy();
        m_Shared->UpdateMatrices(transform->ComputeLocalToWorldRigidMatrix(), transform->ComputeWorldToLocalRigidMatrix());
    }
}

void Light::UpdateDerivedData()
{
    MakeSharedDataUnique();
    m_Shared->owner = GetInstanceID();
    // A non-zero id is not enough: it must resolve to a Texture, so a dangling reference or one to
    // another class counts as no cookie.
    m_Shared->hasCookie = m_Shared->settings.cookie != 0 && ResolveTyped(m_Shared->settings.cookie, false, Texture::GetTypeRecordStatic()) != nullptr;
    m_Shared->Precalc();
    // The halo and flare read their colour from the block, so they follow Precalc.
    UpdateHalo();
    UpdateFlare();
}

// The halo and flare are left alone, as their entries hold a pointer to the transform rather than
// a position.
void Light::OnTransformChanged()
{
    MakeSharedDataUnique();
    RefreshMatricesFromTransform();
    m_Shared->Precalc();
}

void Light::EnsureTransformUpToDate()
{
    Transform* transform = FindTransform();
    LightManager* manager = GetLightManager();
    // An unlisted light gets no updates from the manager, so its matrices are recomputed directly
    // on each call.
    if (!m_Listed || transform == nullptr || manager == nullptr)
    {
        OnTransformChanged();
        return;
    }
    const TransformAccess access = transform->GetHierarchyAccess();
    const int32_t system = manager->GetSystemHandle();
    // Each system owns one bit of the transform's change mask; handle 5 tests 0x20. The negative
    // handle is ruled out first because shifting by it is undefined. When the state cannot be
    // determined, the pending changes are processed anyway.
    if (system < 0 || !access.IsValid() || (access.hierarchy->changedBits[access.index] & (1u << system)) != 0)
        manager->ProcessTransformChanges();
}

void Light::PostLoad(int mode)
{
    Behaviour::PostLoad(mode);
    MakeSharedDataUnique();
    m_Shared->owner = GetInstanceID();
    GameObject* gameObject = GetGameObject();
    // Matrices are refreshed here only for an enabled light that is active in the hierarchy;
    // others get theirs in EnterUpdateLists. This precedes UpdateDerivedData so that Precalc sees
    // the new matrices.
    if ((mode & 1) == 0 && GetEnabled() && gameObject != nullptr && gameObject->ComputeActiveInHierarchy())
        RefreshMatricesFromTransform();
    UpdateDerivedData();
    m_Shared->UpdateCookieBinding();
}

void Light::EnterUpdateLists()
{
    MakeSharedDataUnique();
    RefreshMatricesFromTransform();
    // Must come before GetLightManager, whose result is used without a null test on the next line.
    InitializeLightManager();
    GetLightManager()->AddLight(*this);
    m_Shared->Precalc();
    UpdateHalo();
    UpdateFlare();
}

void Light::LeaveUpdateLists()
{
    // The manager may already be gone; the flag and both handles are cleared all the same.
    // Resetting the handles keeps the destructor from deleting the entries a second time.
    if (LightManager* manager = GetLightManager())
        manager->RemoveLight(*this);
    m_Listed = false;
    if (m_HaloHandle != 0)
    {
        HaloRegistry::Delete(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        FlareRegistry::Delete(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::AssignColor(const ColorRGBAf& color)
{
    MakeSharedDataUnique();
    m_Shared->settings.color = color;
    UpdateDerivedData();
}

void Light::AssignIntensity(float intensity)
{
    MakeSharedDataUnique();
    m_Shared->settings.intensity = intensity >= 0.0f ? intensity : 0.0f;
    UpdateDerivedData();
}

void Light::AssignShadowStrength(float strength)
{
    MakeSharedDataUnique();
    // The halo and flare do not read the shadow strength, so UpdateDerivedData is not run.
    m_Shared->settings.shadows.m_Strength = strength;
}

namespace
{
// A true result also guarantees a game object, which UpdateHalo and UpdateFlare rely on when they
// read its layer without a test.
bool ShowsInScene(const Light& light)
{
    GameObject* gameObject = light.GetGameObject();
    return gameObject != nullptr && light.GetEnabled() && gameObject->ComputeActiveInHierarchy();
}

// The light's colour for halos and flares: gamma-encoded in linear colour space.
ColorRGBAf DisplayColor(const SharedLightData& shared)
{
    ColorRGBAf c = shared.GetActiveColor();
    if (GetActiveColorSpace() == 1)
        c = ColorRGBAf(LinearToGammaSpace(c.r), LinearToGammaSpace(c.g), LinearToGammaSpace(c.b), c.a);
    return c;
}

ColorRGBA32 ToBytes(const ColorRGBAf& c)
{
    // Clamps to 0..1 and rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255. NaN
    // fails both tests and becomes 0.
    auto channel = [](float x) { return uint8_t(int((x > 1.0f ? 1.0f : (x >= 0.0f ? x : 0.0f)) * 255.0f + 0.5f)); };
    return ColorRGBA32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}
}  // namespace

void Light::UpdateHalo()
{
    if (m_Shared->settings.drawHalo && ShowsInScene(*this))
    {
        const RenderSettings* renderSettings = GetRenderSettings();
        const float strength = renderSettings != nullptr ? renderSettings->GetHaloStrength() : 0.5f;
        // An existing entry is reused, so the handle stays stable over updates. If Add answers 0,
        // the light simply has no halo and the next update tries again.
        if (m_HaloHandle == 0 && (m_HaloHandle = HaloRegistry::Add()) == 0)
            return;
        // Colour and alpha are scaled by the encoded strength, while the size below uses the
        // strength as it is.
        const float factor = LinearToGammaSpace(strength);
        ColorRGBAf c = DisplayColor(*m_Shared);
        c = ColorRGBAf(c.r * factor, c.g * factor, c.b * factor, c.a * factor);
        const LightSettings& s = m_Shared->settings;
        HaloEntry entry;
        entry.transform = FindTransform();
        entry.color = ToBytes(c);
        entry.layerMask = 1u << GetGameObject()->GetLayer();
        entry.lightID = GetInstanceID();
        // An area light takes its longer side, others their range: strength 0.5 with range 10
        // gives a size of 5.
        entry.size = strength * (s.type == kLightArea ? std::fmax(s.areaSizeX, s.areaSizeY) : s.range);
        HaloRegistry::Update(m_HaloHandle, entry);
    }
    else if (m_HaloHandle != 0)
    {
        HaloRegistry::Delete(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

void Light::UpdateFlare()
{
    // Only a reference that resolves to a Flare asset registers a flare.
    const int32_t flare = m_Shared->settings.flare;
    if (flare != 0 && dynamic_cast<Flare*>(ResolveInstanceID(flare, false)) != nullptr && ShowsInScene(*this))
    {
        if (m_FlareHandle == -1)
            m_FlareHandle = FlareRegistry::Add();
        const RenderSettings* renderSettings = GetRenderSettings();
        FlareEntry entry;
        entry.flare = flare;
        entry.transform = FindTransform();
        entry.directional = m_Shared->settings.type == kLightDirectional;
        entry.color = ToBytes(DisplayColor(*m_Shared));
        entry.layerMask = 1u << GetGameObject()->GetLayer();
        entry.ignoreLayers = 6;
        // Without render settings, strength 1 and fade speed 3 are used.
        entry.strength = renderSettings != nullptr ? renderSettings->GetFlareStrength() : 1.0f;
        entry.fadeSpeed = renderSettings != nullptr ? renderSettings->GetFlareFadeSpeed() : 3.0f;
        FlareRegistry::Update(m_FlareHandle, entry);
    }
    else if (m_FlareHandle != -1)
    {
        // Reached when the reference is cleared, no longer resolves to a Flare, or the light stops
        // showing.
        FlareRegistry::Delete(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Light)
