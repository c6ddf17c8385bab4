/*
 * Keeps a light's settings together with the render data derived from them, in a reference-counted
 * object whose last Release deletes it. Precalc turns the settings, position and direction into
 * linear colour, spot factors and the packed GPU words, so it has to run again after any of these
 * change. Cookie snapshots and matrices are refreshed by calls of their own. The free functions at
 * the end evaluate distance falloff and render mode priority.
 */
#include "Runtime/Lighting/SharedLightData.h"
#include <cmath>
#include <cstring>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Foundation/Math/ColorTemperature.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/Texture.h"

namespace
{
constexpr float kPi = 3.14159265358979323846f;

Texture* ResolveTexture(int32_t instanceID)
{
    return instanceID != 0 ? static_cast<Texture*>(ResolveTyped(instanceID, false, Texture::GetTypeRecordStatic())) : nullptr;
}

// Compares the class name itself, so a texture type with any other name doesn't count, even one
// derived from the cubemap class.
bool IsExactlyCubemap(const Texture& texture)
{
    const TypeRecord* type = texture.GetTypeRecord();
    return type != nullptr && std::strcmp(type->className, "Cubemap") == 0;
}

// Without loaded graphics settings the answer is false, and Precalc takes its gamma intensity
// path.
bool UsesLinearIntensity()
{
    const GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded();
    return settings != nullptr && settings->GetLightsUseLinearIntensity();
}
}  // namespace

// A null texture clears only the ID and leaves the other fields as they were, so they mean
// something only while textureID is not 0. With live set, the ID and size come from the base
// texture ID and GPU dimensions rather than the texture's own ID and data dimensions.
void FillTextureSnapshot(TextureSnapshot& snapshot, const Texture* texture, bool live)
{
    if (texture == nullptr)
    {
        snapshot.textureID = 0;
        return;
    }
    snapshot.textureID = live ? int32_t(texture->GetBaseTextureID()) : texture->GetTextureID();
    snapshot.dimension = texture->GetDimension();
    snapshot.extra = 0;
    texture->GetTexelSize(snapshot.texelSizeX, snapshot.texelSizeY);
    snapshot.width = live ? texture->GetGPUWidth() : texture->GetDataWidth();
    snapshot.height = live ? texture->GetGPUHeight() : texture->GetDataHeight();
    snapshot.hdrDecode = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
}

SharedLightData::SharedLightData(MemoryLabel label) : m_Label(label)
{
    settings.bakingOutput = LightBakingOutput{-1, -1, 0};
    const float initial[16] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        gpuLight.words[i] = initial[i];
}

SharedLightData* SharedLightData::Create(MemoryLabel label)
{
    return VELMO_NEW(SharedLightData, label)(label);
}

SharedLightData* SharedLightData::CreateCopy(const SharedLightData& other, MemoryLabel label)
{
    SharedLightData* copy = Create(label);
    copy->CopyFields(other);
    return copy;
}

// Leaves the reference count and memory label out, as they belong to each object. A field added to
// the class has to be added here too, or copies made by CreateCopy keep its initial value.
void SharedLightData::CopyFields(const SharedLightData& o)
{
    settings = o.settings;
    owner = o.owner;
    hasCookie = o.hasCookie;
    spotCotangent = o.spotCotangent;
    spotInverseCosine = o.spotInverseCosine;
    gpuLight = o.gpuLight;
    linearColor = o.linearColor;
    areaLightRange = o.areaLightRange;
    cookieSnapshot = o.cookieSnapshot;
    localToWorld = o.localToWorld;
    worldToLocal = o.worldToLocal;
    commandBuffers.ShareFrom(o.commandBuffers);
}

void SharedLightData::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other owners' earlier writes visible before the object is
    // destroyed.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        // Copied to a local because the member dies with the object, while the deallocation still
        // needs the label.
        const MemoryLabel label = m_Label;
        VELMO_DELETE(this, label);
    }
}

void SharedLightData::RestoreDefaults()
{
    const LightBakingOutput baking = settings.bakingOutput;
    settings = LightSettings();
    // The bake's output is what a bake left, not a default.
    settings.bakingOutput = baking;
    // The derived values set here are what Precalc yields for a 30 degree spot angle, intensity 1
    // and a longest area side of 1: cot 15° = 3.732 and 1 / cos 15° = 1.035. The GPU words are not
    // reset and keep their contents until the next Precalc.
    spotCotangent = 3.7320508f;
    spotInverseCosine = 1.0352762f;
    hasCookie = false;
    linearColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    areaLightRange = 7.0533f;
    cookieSnapshot.textureID = 0;
}

void SharedLightData::CheckConsistency()
{
    if (Texture* cookie = ResolveTexture(settings.cookie))
    {
        const bool cube = IsExactlyCubemap(*cookie);
        // A point light needs a cubemap and the other types must not have one; a mismatch drops
        // the cookie without a message. An ID that resolves to no texture skips this block and
        // stays in the settings.
        if (settings.type == kLightPoint ? !cube : cube)
            settings.cookie = 0;
        else if (settings.type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            VELMO_LOG_ERROR_OBJECT("Spotlight cookies must be square (width and height must be equal)", owner);
            settings.cookie = 0;
        }
    }
    RepairLightSettings(settings);
}

void SharedLightData::UpdateMatrices(const Matrix4x4f& localToWorldRigid, const Matrix4x4f& worldToLocalRigid)
{
    localToWorld = localToWorldRigid;
    worldToLocal = worldToLocalRigid;
}

void SharedLightData::UpdateCookieBinding()
{
    if (Texture* cookie = ResolveTexture(settings.cookie))
        FillTextureSnapshot(cookieSnapshot, cookie, true);
    else
        cookieSnapshot.textureID = 0;
}

void SharedLightData::Precalc()
{
    const ColorRGBAf& c = settings.color;
    const float intensity = settings.intensity;
    // With linear intensity the colour is linearised first and then scaled, so white at intensity
    // 0.5 gives 0.5. The other branch scales before converting, which gives about 0.21 on the sRGB
    // curve, and ignores the colour temperature. Alpha is scaled by intensity but never converted.
    if (UsesLinearIntensity())
    {
        const ColorRGBAf filter = settings.useColorTemperature ? ColorFromTemperature(settings.colorTemperature) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        linearColor = ColorRGBAf(filter.r * GammaToLinearSpace(c.r) * intensity, filter.g * GammaToLinearSpace(c.g) * intensity,
                                 filter.b * GammaToLinearSpace(c.b) * intensity, filter.a * c.a * intensity);
    }
    else
        linearColor = ColorRGBAf(GammaToLinearSpace(intensity * c.r), GammaToLinearSpace(intensity * c.g), GammaToLinearSpace(intensity * c.b),
                                 intensity * c.a);

    // spotAngle is the full cone in degrees: 30 gives a half angle of 0.2618 radians. It must lie
    // strictly between 0 and 180, as the next lines divide by the sine and cosine of its half.
    const float halfAngle = settings.spotAngle * 0.5f / 360.0f * 2.0f * kPi;
    spotCotangent = std::cos(halfAngle) / std::sin(halfAngle);
    spotInverseCosine = 1.0f / std::cos(halfAngle);

    // Words 0 to 3 hold the position, or the direction for a directional light, with the fourth
    // telling them apart (1 or 0). Words 4 to 7 hold a spot's direction, 8 to 11 the colour, 12
    // the range, 13 the attenuation factor, 14 the spot angle or -1, and 15 the type.
    float* w = gpuLight.words;
    const int32_t type = settings.type;
    w[15] = float(type);
    const Vector3f position = GetPosition();
    const Vector3f forward = GetForward();
    const float range = settings.range;
    // A range so small its square vanishes reaches nothing (and would give an infinite factor).
    const float attenuation = range * range >= 1e-30f ? 25.0f / (range * range) : 0.0f;
    switch (type)
    {
        case kLightSpot:
        case kLightPoint:
            w[0] = position.x, w[1] = position.y, w[2] = position.z, w[3] = 1.0f;
            if (type == kLightSpot)
                w[4] = forward.x, w[5] = forward.y, w[6] = forward.z, w[7] = 0.0f;
            else
                w[4] = 1.0f, w[5] = 0.0f, w[6] = 0.0f, w[7] = 0.0f;
            // Multiplied by a squared distance this gives the 25x term of LightAttenuation: range
            // 10 stores 0.25, which reaches 25 at distance 10.
            w[13] = attenuation;
            w[14] = type == kLightSpot ? settings.spotAngle : -1.0f;
            break;
        case kLightDirectional:
            w[0] = forward.x, w[1] = forward.y, w[2] = forward.z, w[3] = 0.0f;
            w[4] = 1.0f, w[5] = 0.0f, w[6] = 0.0f, w[7] = 0.0f;
            w[13] = 0.0f;
            w[14] = -1.0f;
            break;
        case kLightArea:
            break;
        default:
            VELMO_LOG_ERROR_OBJECT("Unsupported light type", owner);
            break;
    }
    w[12] = type == kLightArea ? areaLightRange : range;
    ColorRGBAf active = linearColor;
    // Converts only the copy that goes into the GPU words; linearColor stays linear in either
    // colour space.
    if (GetActiveColorSpace() == 0)
        active = ColorRGBAf(LinearToGammaSpace(active.r), LinearToGammaSpace(active.g), LinearToGammaSpace(active.b), active.a);
    w[8] = active.r, w[9] = active.g, w[10] = active.b, w[11] = active.a;

    // Below intensity 0.005 the radicand turns negative: such a light reaches nowhere.
    const float radicand = std::fmax(intensity / 0.005f - 1.0f, 0.0f);
    areaLightRange = std::sqrt(radicand) * std::fmax(settings.areaSizeX, settings.areaSizeY) * 0.5f;
}

uint32_t SharedLightData::GetBakingMask() const
{
    if (settings.type == kLightArea)
        return 0x20002u;
    const uint32_t stored = uint32_t(settings.bakingOutput.lightmappingMask);
    // A stored mask of 0 means none was set and reads as realtime, since bit 0 of the fallback is
    // what GetBakeKind tests first.
    return stored != 0 ? stored : 0x10001u;
}

int32_t SharedLightData::GetBakeKind() const
{
    if (settings.type == kLightArea)
        return kLightBakeBaked;
    const uint32_t mask = GetBakingMask();
    // The lowest set bit wins, so a mask of 3 is realtime, not baked. A mask with none of the low
    // three bits, such as 0x10000, ends as realtime too.
    if ((mask & 1u) != 0)
        return kLightBakeRealtime;
    if ((mask & 2u) != 0)
        return kLightBakeBaked;
    if ((mask & 4u) != 0)
        return kLightBakeMixed;
    return kLightBakeRealtime;
}

// x is the squared distance over the squared range. From 0.64, which is 80 % of the range, a
// linear fade pulls the curve to exactly 0 at x = 1, so there is no visible edge. At x = 0.82 the
// fade is one half: 1 / 21.5 becomes about 0.023.
float LightAttenuation(float x)
{
    const float a = 1.0f / (1.0f + 25.0f * x);
    if (x < 0.64000005f)
        return a;
    if (x > 1.0f)
        return 0.0f;
    return a * (1.0f + (x - 0.64000005f) / -0.35999995f);
}

// Takes the squares apart and never reaches 0: at the full range it still gives 1 / 26. r2 must
// not be 0.
float LightAttenuationNoFade(float d2, float r2)
{
    return 1.0f / (1.0f + 25.0f * d2 / r2);
}

float LightRenderModeBias(int32_t mode)
{
    // Modes other than these two, unknown values included, are neutral at 0.
    return mode == kLightRenderImportant ? 1000.0f : (mode == kLightRenderNotImportant ? -1000.0f : 0.0f);
}
