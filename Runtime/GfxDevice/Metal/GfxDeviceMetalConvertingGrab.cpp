// A grab into a render texture of another pixel format: no GPU copy converts, so the rectangle is read back on the
// CPU, converted into the target's own format and written into its texture.
#include <cstring>
#include <vector>
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalRenderSurfaces.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureFormat.h"

void GfxDeviceMetal::GrabConverting(RenderSurfaceMetal& source, MTKTexture& destination, int x, int y, int width, int height)
{
    const uint32_t format = MetalExactReadbackFormatOf(destination.pixelFormat());
    if (format == 0)
    {
        ConsolePrintf("Metal: grab into format %d is not supported (no image of that layout), nothing copied\n", int(destination.pixelFormat()));
        return;
    }
    const size_t rowBytes = size_t(width) * size_t(GetBytesPerPixel(TextureFormat(format)));
    std::vector<uint8_t> converted(rowBytes * size_t(height));
    ImageReference image(width, height, int32_t(rowBytes), TextureFormat(format), converted.data());
    // Bottom row first, in the target's format; the frame goes on in a new command buffer.
    if (!ReadSurfaceInto(image, source, x, y, width, height))
        return;
    // Texture rows run top down.
    std::vector<uint8_t> rows(converted.size());
    for (int row = 0; row < height; ++row)
        memcpy(rows.data() + size_t(row) * rowBytes, converted.data() + size_t(height - 1 - row) * rowBytes, rowBytes);
    if (!destination.replaceRegion(MTKRegion::Make2D(0, 0, uint32_t(width), uint32_t(height)), 0, 0, rows.data(), rowBytes))
        ConsolePrintf("Metal: the grab's pixels could not be written into the target\n");
}
