/*
 * Checks blit requests and records them as Vulkan commands in the command buffer that created the
 * encoder, and handles the creation and ending of blit and compute encoders. A request passes
 * Usable and then the range checks, its resources are handed to the command buffer's Hold, and a
 * full barrier is recorded ahead of the copy or fill. A request that fails a check reports a
 * validation error and records nothing. Each encoder retains its command buffer and is registered
 * there as the open encoder until endEncoding, which must come before the last release.
 */
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/MTKValidation.h"
#include "Platform/MetalKit/MTKVulkan.h"

namespace
{
// The aspect a copy moves: depth for depth formats (their stencil is not copied), stencil for stencil-only ones.
VkImageAspectFlags CopyAspect(const MTKTexture* texture)
{
    if (MTKPixelFormatIsDepth(texture->pixelFormat()))
        return VK_IMAGE_ASPECT_DEPTH_BIT;
    // Reached only for formats without depth. One aspect is returned in each case, because a
    // Vulkan copy between buffer and image accepts a single aspect bit.
    if (MTKPixelFormatIsStencil(texture->pixelFormat()))
        return VK_IMAGE_ASPECT_STENCIL_BIT;
    return VK_IMAGE_ASPECT_COLOR_BIT;
}

// True when size bytes at offset lie inside the buffer; a null buffer fails and is reported with a
// length of 0. An empty range at the very end passes, so callers deal with size 0 themselves.
bool BufferRange(const char* call, const MTKBuffer* buffer, size_t offset, size_t size)
{
    // The offset is tested first so that the subtraction cannot wrap, and offset + size is never
    // formed, as it could overflow. With length 100 and offset 90, a size of 20 fails because 20 >
    // 10.
    if (buffer == nullptr || offset > buffer->length() || size > buffer->length() - offset)
    {
        MTKReportValidationError("%s: %zu bytes at offset %zu do not fit the buffer (%zu bytes)", call, size, offset,
                                 buffer != nullptr ? buffer->length() : 0);
        return false;
    }
    return true;
}
}

MTKBlitCommandEncoder::MTKBlitCommandEncoder(MTKCommandBuffer* buffer) : MTKObject(kMTKKindBlitCommandEncoder), m_Buffer(buffer)
{
    // Keeps the command buffer alive for as long as the encoder can record into it; the destructor
    // gives it back.
    buffer->retain();
}

MTKBlitCommandEncoder::~MTKBlitCommandEncoder()
{
    if (!m_Ended)
    {
        MTKReportValidationError("blit encoder released without endEncoding");
        // Ending here takes this encoder out of the command buffer, which would otherwise keep a
        // pointer to a destroyed object. It has to happen before the release below, since
        // endEncoding uses m_Buffer.
        endEncoding();
    }
    m_Buffer->release();
}

MTKBlitCommandEncoder* MTKBlitCommandEncoder::Create(MTKCommandBuffer* buffer)
{
    // Returns null when the command buffer refuses a new encoder, so callers have to test the
    // result.
    if (!buffer->IsRecordable("blitCommandEncoder"))
        return nullptr;
    MTKBlitCommandEncoder* encoder = new MTKBlitCommandEncoder(buffer);
    buffer->SetOpenEncoder(encoder);
    MTKLogCall("blitEncoder");
    return encoder;
}

bool MTKBlitCommandEncoder::Usable(const char* call) const
{
    if (m_Ended)
    {
        MTKReportValidationError("%s: the blit encoder has ended", call);
        return false;
    }
    return true;
}

// Checks one 2D region of one slice and level. Null textures, multisampled ones, empty regions and
// any depth other than 1 are refused, so callers may use the texture and subtract 1 from the
// height once this returns true.
bool MTKBlitCommandEncoder::TextureRegion(const char* call, const MTKTexture* texture, uint32_t slice, uint32_t level, MTKOrigin origin,
                                          MTKSize size, bool wholeBlocks) const
{
    // Texture-to-texture copies of a block-compressed level smaller than a block name the whole block.
    uint64_t width = texture != nullptr ? texture->levelWidth(level) : 0, height = texture != nullptr ? texture->levelHeight(level) : 0;
    if (wholeBlocks && texture != nullptr && MTKPixelFormatIsCompressed(texture->pixelFormat()))
    {
        // Rounds up to whole 4x4 blocks: a level 6 texels wide counts as (6 + 3) / 4 * 4 = 8, and
        // one of 2 counts as 4.
        width = (width + 3) / 4 * 4;
        height = (height + 3) / 4 * 4;
    }
    // The sums are made in 64 bits: in 32 bits an origin of 4294967295 plus a width of 1 would
    // wrap to 0 and pass.
    if (texture == nullptr || level >= texture->mipmapLevelCount() || slice >= texture->sliceCount() || texture->sampleCount() > 1 ||
        size.width == 0 || size.height == 0 || size.depth != 1 || origin.z != 0 || static_cast<uint64_t>(origin.x) + size.width > width ||
        static_cast<uint64_t>(origin.y) + size.height > height)
    {
        MTKReportValidationError("%s: region (%u, %u, %ux%u) of slice %u level %u lies outside the texture or it is multisampled", call, origin.x,
                                 origin.y, size.width, size.height, slice, level);
        return false;
    }
    return true;
}

void MTKBlitCommandEncoder::copyFromBuffer(MTKBuffer* source, size_t sourceOffset, MTKBuffer* destination, size_t destinationOffset, size_t size)
{
    const char* call = "copyFromBuffer";
    // A size of 0 that fits is a silent no-op, not an error; Vulkan does not allow a copy region
    // of size 0.
    if (!Usable(call) || !BufferRange(call, source, sourceOffset, size) || !BufferRange(call, destination, destinationOffset, size) || size == 0)
        return;
    // Vulkan needs both buffers to exist until the recorded copy has executed, which is later than
    // this call.
    m_Buffer->Hold(source);
    m_Buffer->Hold(destination);
    VkBufferCopy copy{sourceOffset, destinationOffset, size};
    VkCommandBuffer commands = m_Buffer->recording();
    // Makes the copy wait for earlier commands, so it reads what they wrote; without it, two
    // copies in a row could overlap.
    MTKVulkan::FullBarrier(commands);
    vkCmdCopyBuffer(commands, source->handle(), destination->handle(), 1, &copy);
    MTKLogCall("copyFromBuffer %zu", size);
}

void MTKBlitCommandEncoder::fillBuffer(MTKBuffer* buffer, size_t offset, size_t length, uint8_t value)
{
    const char* call = "fillBuffer";
    if (!Usable(call) || !BufferRange(call, buffer, offset, length) || length == 0)
        return;
    // Vulkan fills whole 32-bit words at 4-byte offsets.
    if (offset % 4 != 0 || length % 4 != 0)
    {
        MTKReportValidationError("%s: offset %zu and length %zu must be multiples of 4 here", call, offset, length);
        return;
    }
    m_Buffer->Hold(buffer);
    VkCommandBuffer commands = m_Buffer->recording();
    MTKVulkan::FullBarrier(commands);
    // Multiplying by 0x01010101 repeats the byte in all four places of the word: 0x7F becomes
    // 0x7F7F7F7F.
    vkCmdFillBuffer(commands, buffer->handle(), offset, length, 0x01010101u * value);
    MTKLogCall("fillBuffer %zu", length);
}

void MTKBlitCommandEncoder::copyFromTexture(MTKTexture* source, uint32_t sourceSlice, uint32_t sourceLevel, MTKOrigin sourceOrigin, MTKSize size,
                                            MTKTexture* destination, uint32_t destinationSlice, uint32_t destinationLevel, MTKOrigin destinationOrigin)
{
    const char* call = "copyFromTexture";
    // These checks also rule out null, so the formats may be read right after them.
    if (!Usable(call) || !TextureRegion(call, source, sourceSlice, sourceLevel, sourceOrigin, size, true) ||
        !TextureRegion(call, destination, destinationSlice, destinationLevel, destinationOrigin, size, true))
        return;
    if (source->pixelFormat() != destination->pixelFormat())
    {
        MTKReportValidationError("%s: formats %u and %u differ", call, source->pixelFormat(), destination->pixelFormat());
        return;
    }
    m_Buffer->Hold(source);
    m_Buffer->Hold(destination);
    VkImageCopy copy{};
    // Levels and slices are relative to the texture, while Vulkan is given the whole image, so the
    // texture's base is added: level 1 of a texture with base level 2 is level 3 of the image.
    copy.srcSubresource = {CopyAspect(source), source->baseLevel() + sourceLevel, source->baseSlice() + sourceSlice, 1};
    copy.srcOffset = {static_cast<int32_t>(sourceOrigin.x), static_cast<int32_t>(sourceOrigin.y), 0};
    copy.dstSubresource = {CopyAspect(destination), destination->baseLevel() + destinationLevel, destination->baseSlice() + destinationSlice, 1};
    copy.dstOffset = {static_cast<int32_t>(destinationOrigin.x), static_cast<int32_t>(destinationOrigin.y), 0};
    // Vulkan takes a block that runs past the level as the extent reaching the level's edge.
    const auto clamp = [](uint32_t extent, uint32_t origin, uint32_t edge) { return origin + extent > edge ? edge - origin : extent; };
    // Undoes the rounding TextureRegion allowed: on a source level 6 texels wide, origin 4 with
    // width 4 passes as 8 <= 8, and the extent becomes 6 - 4 = 2.
    copy.extent = {clamp(size.width, sourceOrigin.x, source->levelWidth(sourceLevel)), clamp(size.height, sourceOrigin.y, source->levelHeight(sourceLevel)),
                   1};
    VkCommandBuffer commands = m_Buffer->recording();
    MTKVulkan::FullBarrier(commands);
    // The layout named here must be the one the images are in at that moment, so this relies on
    // textures being kept in the general layout.
    vkCmdCopyImage(commands, source->image(), VK_IMAGE_LAYOUT_GENERAL, destination->image(), VK_IMAGE_LAYOUT_GENERAL, 1, &copy);
    MTKLogCall("copyFromTexture %ux%u", size.width, size.height);
}

// Does the work for both directions between a buffer and a texture; toTexture picks the final
// command. Returns false, with nothing recorded, when a check fails.
bool MTKBlitCommandEncoder::BufferImageCopy(const char* call, MTKTexture* texture, uint32_t slice, uint32_t level, MTKOrigin origin, MTKSize size,
                                            MTKBuffer* buffer, size_t offset, size_t bytesPerRow, bool toTexture)
{
    if (!Usable(call) || !TextureRegion(call, texture, slice, level, origin, size))
        return false;
    const uint32_t pixel = MTKPixelFormatBytesPerPixel(texture->pixelFormat());
    // Rows must hold the region's width and be a whole number of pixels, since Vulkan takes the
    // row length in texels. A format with 0 bytes per pixel is refused here, before it is used as
    // a divisor.
    if (pixel == 0 || bytesPerRow < static_cast<size_t>(size.width) * pixel || bytesPerRow % pixel != 0)
    {
        MTKReportValidationError("%s: %zu bytes per row for %u pixels of %u bytes", call, bytesPerRow, size.width, pixel);
        return false;
    }
    // The last row needs only its pixels, not its padding: 3 rows of 10 four-byte pixels at 256
    // bytes per row take 256 * 2 + 40 = 552 bytes.
    const size_t bytes = bytesPerRow * (size.height - 1) + static_cast<size_t>(size.width) * pixel;
    if (!BufferRange(call, buffer, offset, bytes))
        return false;
    m_Buffer->Hold(texture);
    m_Buffer->Hold(buffer);
    VkBufferImageCopy copy{};
    copy.bufferOffset = offset;
    // 256 bytes per row of four-byte pixels gives a row length of 64 texels.
    copy.bufferRowLength = static_cast<uint32_t>(bytesPerRow / pixel);
    copy.imageSubresource = {CopyAspect(texture), texture->baseLevel() + level, texture->baseSlice() + slice, 1};
    copy.imageOffset = {static_cast<int32_t>(origin.x), static_cast<int32_t>(origin.y), 0};
    copy.imageExtent = {size.width, size.height, 1};
    VkCommandBuffer commands = m_Buffer->recording();
    MTKVulkan::FullBarrier(commands);
    if (toTexture)
        vkCmdCopyBufferToImage(commands, buffer->handle(), texture->image(), VK_IMAGE_LAYOUT_GENERAL, 1, &copy);
    else
        vkCmdCopyImageToBuffer(commands, texture->image(), VK_IMAGE_LAYOUT_GENERAL, buffer->handle(), 1, &copy);
    MTKLogCall("%s %ux%u", call, size.width, size.height);
    return true;
}

void MTKBlitCommandEncoder::copyFromTextureToBuffer(MTKTexture* source, uint32_t sourceSlice, uint32_t sourceLevel, MTKOrigin sourceOrigin,
                                                    MTKSize size, MTKBuffer* destination, size_t destinationOffset, size_t bytesPerRow)
{
    BufferImageCopy("copyFromTextureToBuffer", source, sourceSlice, sourceLevel, sourceOrigin, size, destination, destinationOffset, bytesPerRow, false);
}

void MTKBlitCommandEncoder::copyFromBufferToTexture(MTKBuffer* source, size_t sourceOffset, size_t bytesPerRow, MTKSize size, MTKTexture* destination,
                                                    uint32_t destinationSlice, uint32_t destinationLevel, MTKOrigin destinationOrigin)
{
    BufferImageCopy("copyFromBufferToTexture", destination, destinationSlice, destinationLevel, destinationOrigin, size, source, sourceOffset,
                    bytesPerRow, true);
}

void MTKBlitCommandEncoder::endEncoding()
{
    if (m_Ended)
    {
        MTKReportValidationError("endEncoding: the blit encoder has already ended");
        return;
    }
    m_Ended = true;
    // Cleared only if this encoder is still the registered one, so that another encoder's
    // registration is left alone.
    if (m_Buffer->OpenEncoder() == this)
        m_Buffer->SetOpenEncoder(nullptr);
    MTKLogCall("endEncoding");
}

MTKComputeCommandEncoder::MTKComputeCommandEncoder(MTKCommandBuffer* buffer) : MTKObject(kMTKKindComputeCommandEncoder), m_Buffer(buffer)
{
    buffer->retain();
}

MTKComputeCommandEncoder::~MTKComputeCommandEncoder()
{
    if (!m_Ended)
    {
        MTKReportValidationError("compute encoder released without endEncoding");
        // As with the blit encoder, this must precede the release, because endEncoding still
        // reaches the command buffer.
        endEncoding();
    }
    m_Buffer->release();
}

MTKComputeCommandEncoder* MTKComputeCommandEncoder::Create(MTKCommandBuffer* buffer)
{
    if (!buffer->IsRecordable("computeCommandEncoder"))
        return nullptr;
    MTKComputeCommandEncoder* encoder = new MTKComputeCommandEncoder(buffer);
    // Registered until endEncoding takes it out again, which is how the command buffer knows that
    // an encoder is open.
    buffer->SetOpenEncoder(encoder);
    MTKLogCall("computeEncoder");
    return encoder;
}

void MTKComputeCommandEncoder::endEncoding()
{
    // A second call is reported and changes nothing; the destructor tests the same flag, so a
    // properly ended encoder is not ended twice.
    if (m_Ended)
    {
        MTKReportValidationError("endEncoding: the compute encoder has already ended");
        return;
    }
    m_Ended = true;
    if (m_Buffer->OpenEncoder() == this)
        m_Buffer->SetOpenEncoder(nullptr);
    MTKLogCall("endEncoding");
}
