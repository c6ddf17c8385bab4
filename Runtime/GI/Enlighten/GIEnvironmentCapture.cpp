#include "Runtime/GI/Enlighten/GIEnvironmentCapture.h"
#include <cstring>
#include <vector>
#include "Runtime/GI/Enlighten/GIColorCurves.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Lighting/RenderSettings.h"

void FillEnvironmentColour(const ColorRGBAf& colour, int32_t resolution, float* buffer)
{
    const ColorRGBAf linear = GIGammaToLinear(colour);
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
    if ((image.format != 5 && image.format != 6) || image.pixels == nullptr || image.width < n || image.height < n)
        return;
    float* out = buffer + int64_t(face) * n * n * 4;
    for (int32_t y = 0; y < n; ++y)
    {
        const uint8_t* row = image.RowPointer(y);
        for (int32_t x = 0; x < n; ++x, out += 4)
        {
            float c[3];
            if (image.format == 5)
                for (int i = 0; i < 3; ++i)
                    c[i] = row[x * 4 + 1 + i] / 255.0f;
            else
                std::memcpy(c, row + x * 16, sizeof(c));
            for (int i = 0; i < 3; ++i)
                out[i] = gammaCapture ? GIGammaToLinear(k * c[i]) : GIGammaToLinear(k * GILinearToGamma(c[i]));
            out[3] = 1.0f;
        }
    }
}

bool CaptureEnvironment(int32_t n, float* buffer)
{
    RenderSettings* settings = GetRenderSettings();
    if (buffer == nullptr || settings == nullptr || n <= 0)
        return false;
    const int32_t mode = settings->GetAmbientMode();
    if (mode == 0 && settings->GetSkyboxMaterial() != nullptr)
        // The sky is rendered into the faces on the device; that capture is not part of this build, and a
        // failed capture invalidates the environment rather than guessing it.
        return false;
    if (mode == 1)
    {
        const ColorRGBAf* faces[6] = {&settings->m_AmbientEquatorColor, &settings->m_AmbientEquatorColor, &settings->m_AmbientSkyColor,
                                      &settings->m_AmbientGroundColor,  &settings->m_AmbientEquatorColor, &settings->m_AmbientEquatorColor};
        std::vector<uint8_t> pixels(size_t(n) * size_t(n) * 4);
        for (int32_t f = 0; f < 6; ++f)
        {
            const ColorRGBA32 packed = PackColorToRGBA32(*faces[f]);
            for (size_t i = 0; i < pixels.size(); i += 4)
            {
                pixels[i] = packed.a;
                pixels[i + 1] = packed.r;
                pixels[i + 2] = packed.g;
                pixels[i + 3] = packed.b;
            }
            ImageReference image(n, n, n * 4, 5, pixels.data());
            ConvertEnvironmentFace(buffer, n, 1.0f, image, f, true);
        }
        return true;
    }
    FillEnvironmentColour(settings->m_AmbientSkyColor, n, buffer);
    return true;
}
