#include "Runtime/Graphics/Image/TextureDecompression.h"

bool DecompressTextureImage(TextureFormat, int32_t, int32_t, const uint8_t*, TextureFormat, uint8_t*, int32_t)
{
    return false;
}
