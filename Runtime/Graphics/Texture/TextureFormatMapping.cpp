#include "Runtime/Graphics/Texture/TextureFormatMapping.h"
#include <algorithm>
#include <utility>
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
uint32_t NextPowerOfTwo(uint32_t x)
{
    if (x == 0)
        return 0;
    --x;
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return x + 1;
}

int32_t HighBit(uint32_t x)
{
    return x == 0 ? -1 : 31 - __builtin_clz(x);
}
}  // namespace

GfxFormat TextureFormatToGfxFormat(TextureFormat format, int32_t colorSpace)
{
    return GfxFormatOfTextureFormat(int32_t(format), colorSpace);
}

int32_t GetBlockAlignment(TextureFormat f)
{
    return ((f >= 10 && f <= 12) || (f >= 24 && f <= 29) || (f >= 34 && f <= 36) || (f >= 41 && f <= 47)) ? 4 : 1;
}

int32_t GetGPUTextureSize(int32_t size, bool hasMipMap, TextureFormat format)
{
    const int32_t npot = GraphicsCapsInstance().npotSupport;
    uint32_t s = static_cast<uint32_t>(size);
    bool compressedStep = false;
    if ((format >= 10 && format <= 12) || (format >= 24 && format <= 29))
    {
        s = (s + 3) & ~3u;
        compressedStep = true;
    }
    else
    {
        const uint32_t a = static_cast<uint32_t>(GetBlockAlignment(format));
        s = (s + a - 1) / a * a;
        compressedStep = (format >= 30 && format <= 36) || (format >= 41 && format <= 47) || (format >= 48 && format <= 59);
    }
    if (compressedStep && npot <= 1 && GraphicsCapsInstance().requiresPowerOfTwoCompressedTextures)
        s = NextPowerOfTwo(s);
    const bool ok = hasMipMap ? npot == 2 : npot > 0;
    if (!ok)
        s = NextPowerOfTwo(s);
    return static_cast<int32_t>(s);
}

int32_t GetMipLevelForSize(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth, int32_t targetHeight)
{
    auto level = [](int32_t x) { return HighBit(NextPowerOfTwo(static_cast<uint32_t>(std::max(x, 0)))); };
    return std::max(0, std::max(level(sourceWidth) - level(targetWidth), level(sourceHeight) - level(targetHeight)));
}

bool IsUnsupportedCompressedTextureFormat(TextureFormat format)
{
    if (!IsCompressedTextureFormat(format))
        return false;
    return format >= kLegacyTextureFormatCount || !GraphicsCapsInstance().supportsTextureFormat[format];
}

void ByteSwapTexelData(TextureFormat format, uint8_t* pixels, size_t byteCount)
{
    if (format == 2 || format == 7 || format == 13)
        for (size_t i = 0; i + 1 < byteCount; i += 2)
            std::swap(pixels[i], pixels[i + 1]);
    else if (format == 6)
        for (size_t i = 0; i + 3 < byteCount; i += 4)
        {
            std::swap(pixels[i], pixels[i + 3]);
            std::swap(pixels[i + 1], pixels[i + 2]);
        }
}
