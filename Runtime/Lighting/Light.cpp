#include "Runtime/Lighting/Light.h"
#include <cmath>
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(Light, 108, &ProduceNativeObject<Light>, nullptr, nullptr, nullptr)

namespace
{
// A stored object reference the light only keeps (its classes belong to other code): the instance id.
template<const char* kTypeName>
struct StoredReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return kTypeName; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferInstanceID(instanceID);
    }
};
constexpr char kTextureReference[] = "PPtr<Texture>";
constexpr char kFlareReference[] = "PPtr<Flare>";

struct StoredLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferField(transfer, "m_Bits", m_Bits, 0x400001);
    }
};

// At least low; NaN gives low.
float AtLeast(float value, float low)
{
    return value >= low ? value : low;
}

// Into low..high; NaN gives low.
float Within(float value, float low, float high)
{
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

void RepairLightSettings(LightSettings& s)
{
    s.type = s.type < 0 ? 0 : (s.type > 3 ? 3 : s.type);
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
    shadows.m_NearPlane = std::fmax(std::fmin(0.01f * s.range, 0.1f), std::fmin(AtLeast(shadows.m_NearPlane, 0.0f), 10.0f));
    shadows.m_Strength = Within(shadows.m_Strength, 0.0f, 1.0f);
    s.bounceIntensity = AtLeast(s.bounceIntensity, 0.0f);
}

template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(8);
    Behaviour::Transfer(transfer);
    LightSettings& s = m_Settings;
    TransferField(transfer, "m_Type", s.type);
    StoredColorRGBA color{s.color.r, s.color.g, s.color.b, s.color.a};
    TransferField(transfer, "m_Color", color);
    s.color = ColorRGBAf(color.r, color.g, color.b, color.a);
    TransferField(transfer, "m_Intensity", s.intensity);
    TransferField(transfer, "m_Range", s.range);
    TransferField(transfer, "m_SpotAngle", s.spotAngle);
    TransferField(transfer, "m_CookieSize", s.cookieSize);
    TransferField(transfer, "m_Shadows", s.shadows);
    StoredReference<kTextureReference> cookie{s.cookie};
    TransferField(transfer, "m_Cookie", cookie);
    s.cookie = cookie.instanceID;
    TransferField(transfer, "m_DrawHalo", s.drawHalo);
    transfer.Align();
    TransferField(transfer, "m_BakingOutput", s.bakingOutput);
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
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Light)
