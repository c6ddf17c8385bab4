/*
 * Fills a buffer of float RGBA texels with six square faces of ambient light in linear values.
 * CaptureEnvironment chooses by ambient mode: the sky material drawn and read back face by face,
 * three ambient colours spread over the faces, or one colour everywhere. The first two pass
 * through ConvertEnvironmentFace as 8-bit images, while the last is written by
 * FillEnvironmentColour. The faces follow one another, so the caller's buffer must hold 6 * n * n
 * * 4 floats. Only the sky path needs a graphics device, and it returns false without one.
 */
#include "Runtime/GI/Enlighten/GIEnvironmentCapture.h"
#include <cstring>
#include <vector>
#include "Runtime/GI/Enlighten/GIColorCurves.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Camera/CameraRenderToCubemap.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Lighting/BuiltinValueWrites.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Lighting/SkyboxDrawing.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"

void FillEnvironmentColour(const ColorRGBAf& colour, int32_t resolution, float* buffer)
{
    const ColorRGBAf linear = GIGammaToLinear(colour);
    // The first factor makes the whole product 64-bit. A resolution of 64 gives 24576 texels, so
    // 98304 floats.
    const int64_t texels = int64_t(6) * resolution * resolution;
    for (int64_t i = 0; i < texels; ++i)
    {
        buffer[i * 4 + 0] = linear.r;
        buffer[i * 4 + 1] = linear.g;
        buffer[i * 4 + 2] = linear.b;
        buffer[i * 4 + 3] = linear.a;
    }
}

void ConvertEnvironmentFace(float* buffer, int32_t n, float k, const ImageReference& image, int32_t face, bool gammaCapture)
{
    // An unsuitable image leaves the face's part of the buffer untouched, and the caller is not
    // told. A larger image is accepted, but only its first n rows and columns are read.
    if ((image.format != 5 && image.format != 6) || image.pixels == nullptr || image.width < n || image.height < n)
        return;
    // Face 2 at n = 4 starts at float 2 * 4 * 4 * 4 = 128.
    float* out = buffer + int64_t(face) * n * n * 4;
    for (int32_t y = 0; y < n; ++y)
    {
        const uint8_t* row = image.RowPointer(y);
        for (int32_t x = 0; x < n; ++x, out += 4)
        {
            float c[3];
            // Format 5 stores alpha in the first byte, hence the 1 in the index; format 6 has 16
            // bytes a texel, of which the first three floats are taken.
            if (image.format == 5)
                for (int i = 0; i < 3; ++i)
                    c[i] = row[x * 4 + 1 + i] / 255.0f;
            else
                std::memcpy(c, row + x * 16, sizeof(c));
            // The factor k is applied to the gamma value in both cases: a gamma capture of 0.25
            // with k = 2 becomes the linear value of 0.5, and a linear capture is first turned to
            // gamma, then scaled and turned back.
            for (int i = 0; i < 3; ++i)
                out[i] = gammaCapture ? GIGammaToLinear(k * c[i]) : GIGammaToLinear(k * GILinearToGamma(c[i]));
            out[3] = 1.0f;
        }
    }
}

namespace
{
const int kRenderTextureARGB32 = 0;
const int kDepth24 = 2;

// Puts back what the capture changes on the device however it ends.
class KeptCaptureState
{
public:
    explicit KeptCaptureState(GfxDevice& device) : m_Device(device), m_Matrices(device)
    {
        // A frame is begun only when none is open, and m_BegunFrame makes the destructor end only
        // a frame begun here, so a capture inside a running frame leaves that frame open.
        if (!device.GetRenderState().insideFrame)
        {
            device.BeginFrame();
            m_BegunFrame = true;
        }
    }
    ~KeptCaptureState()
    {
        m_Device.SetUserBackfaceMode(false);
        RenderTexture::MakeActiveTarget(nullptr);
        if (m_BegunFrame)
            m_Device.EndFrame();
    }
    KeptCaptureState(const KeptCaptureState&) = delete;
    KeptCaptureState& operator=(const KeptCaptureState&) = delete;

private:
    GfxDevice& m_Device;
    SavedDeviceMatrices m_Matrices;
    bool m_BegunFrame = false;
};

// The six faces of the sky as seen from the origin, each read back and converted with the ambient intensity. The
// device reads back 8-bit colour only, so the faces are drawn into an ARGB32 target (image format 5).
bool CaptureSkybox(const RenderSettings& settings, Material& sky, int32_t n, float* buffer)
{
    if (!HasGfxDevice() || gPassShaderState == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* target = TempRenderTexturePool::Instance().Acquire(n, n, kDepth24, kRenderTextureARGB32);
    if (target == nullptr)
        return false;
    if (!target->Create())
    {
        // The pool handed the target out before Create was tried, so it has to be returned on this
        // path too.
        TempRenderTexturePool::Instance().Release(target);
        return false;
    }
    // The cube-face order of the faces and the six-sided sky's pass of each.
    static const int kPassOfFace[6] = {2, 3, 4, 5, 0, 1};
    bool captured = true;
    {
        // The inner block ends this guard before the target goes back to the pool, so the target
        // is no longer the active one when it is released.
        KeptCaptureState kept(device);
        RenderTexture::MakeActiveTarget(target);
        device.SetUserBackfaceMode(true);
        Matrix4x4f projection;
        // 90 degrees at aspect 1 is exactly one cube face, so the six views meet without gaps or
        // overlap.
        projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
        device.SetProjectionMatrix(projection);
        device.SetWorldMatrix(Matrix4x4f::identity);
        const Light* sun = settings.GetSun();
        // The sun's negative z axis in world space, which points back towards the light; without a
        // sun, the plain negative z axis. The w of 0 written below marks it as a direction and not
        // a position.
        const Vector3f towards = sun != nullptr ? sun->GetSharedData().localToWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f)) : Vector3f(0.0f, 0.0f, -1.0f);
        WriteBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(towards.x, towards.y, towards.z, 0.0f));
        // Black, so a sky shader that reads this value adds no light colour to the captured
        // ambient.
        WriteBuiltinVector(device, "_LightColor0", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        // True when the bytes read back hold gamma values; it tells ConvertEnvironmentFace which
        // way to treat them.
        const bool gammaCapture = (target->GetDescriptor().flags & kRTSRGB) != 0 || GetActiveColorSpace() != 1;
        std::vector<uint8_t> pixels(size_t(n) * size_t(n) * 4);
        const Vector3f origin(0.0f, 0.0f, 0.0f);
        // The pixel buffer is shared by all faces, so each is converted before the next is read
        // back. A failed readback ends the loop and leaves the faces already converted in the
        // caller's buffer.
        for (int face = 0; face < 6 && captured; ++face)
        {
            Matrix4x4f view;
            ComputeCubeFaceViewMatrix(face, origin, view);
            device.SetViewMatrix(view);
            device.Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
            // Six passes are taken as a six-sided sky, of which only the pass for this face is
            // drawn; any other sky is drawn whole for every face and the view picks the part seen.
            if (sky.PassCount() == 6)
                RenderSkyboxFace(device, sky, kPassOfFace[face], origin, 10.0f);
            else
                RenderSkyboxSphere(device, sky, origin, 10.0f);
            // OpenGL ES reads rows bottom-up as its textures store them: no flip.
            ImageReference image(n, n, n * 4, kTexFormatARGB32, pixels.data());
            captured = device.ReadbackImage(image, 0, 0, n, n, 0, 0);
            if (captured)
                ConvertEnvironmentFace(buffer, n, settings.GetAmbientIntensity(), image, face, gammaCapture);
        }
    }
    TempRenderTexturePool::Instance().Release(target);
    return captured;
}
} // namespace

bool CaptureEnvironment(int32_t n, float* buffer)
{
    RenderSettings* settings = GetRenderSettings();
    if (buffer == nullptr || settings == nullptr || n <= 0)
        return false;
    const int32_t mode = settings->GetAmbientMode();
    // Mode 0 without a sky material does not fail: it falls through to the single colour at the
    // end.
    if (mode == 0 && settings->GetSkyboxMaterial() != nullptr)
        return CaptureSkybox(*settings, *settings->GetSkyboxMaterial(), n, buffer);
    if (mode == 1)
    {
        // Face 2 takes the sky colour, face 3 the ground colour and the four others the equator
        // colour.
        const ColorRGBAf* faces[6] = {&settings->m_AmbientEquatorColor, &settings->m_AmbientEquatorColor, &settings->m_AmbientSkyColor,
                                      &settings->m_AmbientGroundColor,  &settings->m_AmbientEquatorColor, &settings->m_AmbientEquatorColor};
        std::vector<uint8_t> pixels(size_t(n) * size_t(n) * 4);
        for (int32_t f = 0; f < 6; ++f)
        {
            const ColorRGBA32 packed = PackColorToRGBA32(*faces[f]);
            for (size_t i = 0; i < pixels.size(); i += 4)
            {
                // Alpha first, the order in which ConvertEnvironmentFace reads format 5.
                pixels[i] = packed.a;
                pixels[i + 1] = packed.r;
                pixels[i + 2] = packed.g;
                pixels[i + 3] = packed.b;
            }
            ImageReference image(n, n, n * 4, 5, pixels.data());
            // A factor of 1 means the ambient intensity is not applied here, unlike for the sky;
            // the colours are treated as gamma values whatever the active colour space.
            ConvertEnvironmentFace(buffer, n, 1.0f, image, f, true);
        }
        return true;
    }
    // Reached for every remaining mode. The colour is converted as floats, without the 8-bit step
    // of the branches above.
    FillEnvironmentColour(settings->m_AmbientSkyColor, n, buffer);
    return true;
}
