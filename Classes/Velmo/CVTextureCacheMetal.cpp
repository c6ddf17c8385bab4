/*
 * Makes and recycles the Metal textures of the video cache, and the host-visible pixel buffers
 * that render targets are copied into. A picture takes a free texture or a new one, has its rows
 * written in, and is wrapped in a record from the shared record pool. A render target instead gets
 * a new texture paired with a pixel buffer, and EncodeCopyIntoPixelBuffer later moves its pixels
 * there. References are counted by hand: a texture's single reference moves between its record and
 * the free list, and is dropped when neither keeps it.
 */
#include "Classes/Velmo/CVTextureCacheMetal.h"
#include <cstdio>
#include <cstring>
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKTexture.h"

namespace
{
constexpr int kStatusInvalid = -6661;  // the platform's "invalid argument" status
// Pixel-buffer sizes above this on a side are refused (as the decoder refuses pictures above it).
constexpr int32_t kLargestPixelBufferSide = 8192;

}  // namespace

const uint8_t* VideoPixelBuffer::BaseAddress() const
{
    return metalBuffer != nullptr ? static_cast<const uint8_t*>(metalBuffer->contents()) : nullptr;
}

VideoTextureCache* CreateVideoTextureCacheMetal(MTKDevice* device)
{
    if (device == nullptr)
    {
        printf("Error at CVOpenGLESTextureCacheCreate: %d\n", kStatusInvalid);
        return nullptr;
    }
    VideoTextureCache* cache = new VideoTextureCache();
    // The cache holds its own reference, so the device outlives the caller's;
    // ReleaseVideoTextureCacheMetal gives it back.
    device->retain();
    cache->metalDevice = device;
    return cache;
}

MTKTexture* GetMetalTextureFromCVTextureCache(const VideoCacheTexture* texture)
{
    return texture != nullptr ? texture->metalTexture : nullptr;
}

VideoCacheTexture* CreateMetalTextureFromVideoImage(VideoTextureCache* cache, const MediaKit::MediaPixelBuffer& image)
{
    const bool sameSize = cache->lastWidth == image.width && cache->lastHeight == image.height;
    MTKTexture* texture = nullptr;
    if (sameSize && !cache->freeMetalTextures.empty())
    {
        texture = cache->freeMetalTextures.back();
        cache->freeMetalTextures.pop_back();
    }
    else
    {
        // Reached when the size changed or nothing was free. After a change from 640 by 480 to
        // 1280 by 720, this releases the textures that were waiting in the list.
        FlushVideoTextureCacheMetal(cache);
        MTKTextureSettings settings;
        settings.pixelFormat = kMTKPixelFormatBGRA8Unorm;
        settings.width = uint32_t(image.width);
        settings.height = uint32_t(image.height);
        settings.usage = kMTKTextureUsageShaderRead;
        texture = MTKTexture::Create(cache->metalDevice, settings);
    }
    // A failed write drops the texture instead of returning it to the free list. The last size and
    // the live count are still untouched here, so a failure leaves the cache's bookkeeping as it
    // was, apart from the texture taken or the list flushed.
    if (texture == nullptr ||
        !texture->replaceRegion(MTKRegion::Make2D(0, 0, uint32_t(image.width), uint32_t(image.height)), 0, 0, image.bytes.data(), size_t(image.stride)))
    {
        MTKReleaseAndClear(texture);
        printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", kStatusInvalid);
        return nullptr;
    }
    cache->lastWidth = image.width;
    cache->lastHeight = image.height;
    VideoCacheTexture* record = TakeVideoCacheRecord(cache);
    record->metalTexture = texture;
    record->renderTarget = false;
    return record;
}

// Four bytes per pixel with no row padding: 1920 by 1080 gives rows of 7680 bytes and a buffer of
// 8294400. At the limit of 8192 a side, the buffer is 268435456 bytes.
VideoPixelBuffer* CreatePixelBufferForCache(VideoTextureCache* cache, int32_t width, int32_t height)
{
    if (cache == nullptr || cache->metalDevice == nullptr || width <= 0 || height <= 0 || width > kLargestPixelBufferSide ||
        height > kLargestPixelBufferSide)
    {
        printf("Error at CVPixelBufferCreate: %d\n", kStatusInvalid);
        return nullptr;
    }
    VideoPixelBuffer* buffer = new VideoPixelBuffer();
    buffer->width = width;
    buffer->height = height;
    buffer->bytesPerRow = size_t(width) * 4;
    buffer->metalBuffer = MTKBuffer::Create(cache->metalDevice, buffer->bytesPerRow * size_t(height));
    if (buffer->metalBuffer == nullptr)
    {
        delete buffer;
        printf("Error at CVPixelBufferCreate: %d\n", kStatusInvalid);
        return nullptr;
    }
    // Cleared by hand so that a reader sees zeros before the first frame is copied in, and so that
    // a render target made over the buffer starts from zeros.
    std::memset(buffer->metalBuffer->contents(), 0, buffer->metalBuffer->length());
    return buffer;
}

void ReleaseVideoPixelBuffer(VideoPixelBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    MTKReleaseAndClear(buffer->metalBuffer);
    delete buffer;
}

VideoCacheTexture* CreateCacheTextureWithPixelBuffer(VideoTextureCache* cache, int32_t width, int32_t height, VideoPixelBuffer** pixelBuffer)
{
    *pixelBuffer = CreatePixelBufferForCache(cache, width, height);
    // This also covers a null or OpenGL ES cache, which the call above refuses, so metalDevice can
    // be used below without another check.
    if (*pixelBuffer == nullptr)
        return nullptr;
    // Drawn into and sampled (the final blit reads it); it starts as the pixel buffer's bytes.
    MTKTextureSettings settings;
    settings.pixelFormat = kMTKPixelFormatBGRA8Unorm;
    settings.width = uint32_t(width);
    settings.height = uint32_t(height);
    settings.usage = kMTKTextureUsageShaderRead | kMTKTextureUsageRenderTarget;
    MTKTexture* texture = MTKTexture::Create(cache->metalDevice, settings);
    if (texture == nullptr || !texture->replaceRegion(MTKRegion::Make2D(0, 0, uint32_t(width), uint32_t(height)), 0, 0, (*pixelBuffer)->BaseAddress(),
                                                      (*pixelBuffer)->bytesPerRow))
    {
        MTKReleaseAndClear(texture);
        // Both results are undone together, so the caller never gets a pixel buffer without its
        // texture.
        ReleaseVideoPixelBuffer(*pixelBuffer);
        *pixelBuffer = nullptr;
        printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", kStatusInvalid);
        return nullptr;
    }
    VideoCacheTexture* record = TakeVideoCacheRecord(cache);
    record->metalTexture = texture;
    // Set explicitly because the record may be recycled from a picture. ReleaseMetalCacheTexture
    // reads it to keep this texture off the free list.
    record->renderTarget = true;
    return record;
}

void EncodeCopyIntoPixelBuffer(MTKCommandBuffer* commands, MTKTexture* texture, VideoPixelBuffer* pixelBuffer)
{
    // The copy takes the whole texture, while the buffer was sized from the pixel buffer's own
    // sides; a larger texture would not fit, so only an exact match is copied.
    if (commands == nullptr || texture == nullptr || pixelBuffer == nullptr || pixelBuffer->metalBuffer == nullptr ||
        texture->width() != uint32_t(pixelBuffer->width) || texture->height() != uint32_t(pixelBuffer->height))
        return;
    MTKBlitCommandEncoder* blit = commands->newBlitCommandEncoder();
    if (blit == nullptr)
        return;
    blit->copyFromTextureToBuffer(texture, 0, 0, MTKOrigin{0, 0, 0}, MTKSize{texture->width(), texture->height(), 1}, pixelBuffer->metalBuffer, 0,
                                  pixelBuffer->bytesPerRow);
    blit->endEncoding();
    blit->release();
}

// On the free-list path the reference moves to the list without a release; on the other paths it
// is dropped here. A released cache takes nothing back, since no later picture should come from
// it.
void ReleaseMetalCacheTexture(VideoCacheTexture& texture)
{
    if (texture.metalTexture == nullptr)
        return;
    // A render target's usage is not a picture's: it is never handed out for pictures.
    if (texture.cache != nullptr && !texture.cache->released && texture.cache->metalDevice != nullptr && !texture.renderTarget)
        texture.cache->freeMetalTextures.push_back(texture.metalTexture);
    else
        texture.metalTexture->release();
    // Cleared in both cases, so a recycled record does not keep a pointer to a texture it no
    // longer holds.
    texture.metalTexture = nullptr;
}

void FlushVideoTextureCacheMetal(VideoTextureCache* cache)
{
    if (cache == nullptr)
        return;
    for (MTKTexture* texture : cache->freeMetalTextures)
        texture->release();
    cache->freeMetalTextures.clear();
}

void ReleaseVideoTextureCacheMetal(VideoTextureCache* cache)
{
    // The free textures go before the device they were made on.
    FlushVideoTextureCacheMetal(cache);
    if (cache != nullptr)
        MTKReleaseAndClear(cache->metalDevice);
}
