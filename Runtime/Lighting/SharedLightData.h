// SharedLightData: one light's parameter block (its stored settings and the values derived from them), shared by
// reference count between the light and the per-frame records that culling and drawing keep, and copied before a
// write while anyone else holds it (copy-on-write), so a frame's records see one consistent light.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Lighting/LightEvents.h"
#include "Runtime/Lighting/LightSettings.h"

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

enum LightRenderMode : int32_t
{
    kLightRenderAuto = 0,
    kLightRenderImportant = 1,
    kLightRenderNotImportant = 2,
};

enum LightBakeKind : int32_t
{
    kLightBakeRealtime = 0,
    kLightBakeMixed = 1,
    kLightBakeBaked = 2,
};

// The 16 words the vertex lighting and the skybox read: position or direction, spot direction, colour in the
// active colour space, then range, attenuation factor, spot angle and type.
struct GpuLightRecord
{
    float words[16];
};

// What drawing needs of a texture without touching it on a job: identifier, dimension, size and HDR decoding.
struct TextureSnapshot
{
    int32_t textureID = 0;
    int32_t dimension = 0;
    int32_t extra = 0;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
    Vector4f hdrDecode = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
};

class Texture;
// live: the texture's stored identifier and width and height getters (a light's cookie); otherwise the identifier
// renderers sample and the data width and height. A null texture writes identifier 0 only.
void FillTextureSnapshot(TextureSnapshot& snapshot, const Texture* texture, bool live);

class SharedLightData
{
public:
    explicit SharedLightData(MemoryLabel label);
    SharedLightData(const SharedLightData&) = delete;
    SharedLightData& operator=(const SharedLightData&) = delete;

    // A new block of label, count 1; Release frees it when the count reaches 0.
    static SharedLightData* Create(MemoryLabel label);
    // A new block (count 1) holding every field of other.
    static SharedLightData* CreateCopy(const SharedLightData& other, MemoryLabel label);
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    void RestoreDefaults();
    // Cookies that do not fit the light are dropped (a non-square spot cookie with an error); every value brought
    // into its range.
    void CheckConsistency();
    // The derived values from the settings, the transform matrices, the graphics settings' linear-intensity flag and
    // the active colour space.
    void Precalc();
    void UpdateMatrices(const Matrix4x4f& localToWorldRigid, const Matrix4x4f& worldToLocalRigid);
    // The cookie's snapshot in live form, or identifier 0 when the cookie does not resolve.
    void UpdateCookieBinding();

    uint32_t GetBakingMask() const;
    int32_t GetBakeKind() const;

    LightSettings settings;
    int32_t owner = 0;
    bool hasCookie = false;
    float spotCotangent = 3.7320508f;
    float spotInverseCosine = 1.0352762f;
    GpuLightRecord gpuLight;
    ColorRGBAf linearColor{1.0f, 1.0f, 1.0f, 1.0f};
    float areaLightRange = 7.0533f;
    TextureSnapshot cookieSnapshot;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    // The light's command buffers, one list a LightEvent; a copy of the block holds the same buffers. Freed with it.
    CameraCommandBuffers commandBuffers{kLightEventCount};

    MemoryLabel GetMemoryLabel() const { return m_Label; }
    // The light's colour in the active colour space (words 8-11 of the GPU record).
    ColorRGBAf GetActiveColor() const { return ColorRGBAf(gpuLight.words[8], gpuLight.words[9], gpuLight.words[10], gpuLight.words[11]); }
    Vector3f GetPosition() const { return localToWorld.GetPosition(); }
    Vector3f GetForward() const { return localToWorld.GetAxisZ(); }
    // The range culling and lighting use: the area-light range for area lights.
    float GetEffectiveRange() const { return settings.type == kLightArea ? areaLightRange : settings.range; }

private:
    void CopyFields(const SharedLightData& other);

    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount{1};
};

inline bool BakeKindIsNotRealtime(int32_t kind)
{
    return kind != kLightBakeRealtime;
}

// The attenuation curve over x = squared distance / squared range: 1 / (1 + 25x), fading linearly to 0 from
// x = 0.64 to x = 1, 0 beyond.
float LightAttenuation(float x);
// 1 / (1 + 25 d2 / r2), without the fade.
float LightAttenuationNoFade(float d2, float r2);
// The importance bias of a render mode: 0, +1000 (always per-pixel), -1000 (never per-pixel).
float LightRenderModeBias(int32_t mode);
