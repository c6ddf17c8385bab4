#include "Classes/Velmo/CVTextureCacheMetal.h"
#include <cstdio>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKTexture.h"

namespace
{
constexpr int kStatusInvalid = -6661;  // the platform's "invalid argument" status
}

VideoTextureCache* CreateVideoTextureCacheMetal(MTKDevice* device)
{
    if (device == nullptr)
    {
        printf("Error at CVOpenGLESTextureCacheCreate: %d\n", kStatusInvalid);
        return nullptr;
    }
    VideoTextureCache* cache = new VideoTextureCache();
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
        FlushVideoTextureCacheMetal(cache);
        MTKTextureSettings settings;
        settings.pixelFormat = kMTKPixelFormatBGRA8Unorm;
        settings.width = uint32_t(image.width);
        settings.height = uint32_t(image.height);
        settings.usage = kMTKTextureUsageShaderRead;
        texture = MTKTexture::Create(cache->metalDevice, settings);
    }
    if (texture == nullptr ||
        !texture->replaceRegion(MTKRegion::Make2D(0, 0, uint32_t(image.width), uint32_t(image.height)), 0, 0, image.bytes.data(), size_t(image.stride)))
    {
        MTKReleaseAndClear(texture);
        printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", kStatusInvalid);
        return nullptr;
    }
    cache->lastWidth = image.width;
    cache->lastHeight = image.height;
    VideoCacheTexture* record = nullptr;
    if (!cache->freeRecords.empty())
    {
        record = cache->freeRecords.back();
        cache->freeRecords.pop_back();
    }
    else
        record = new VideoCacheTexture();
    record->cache = cache;
    record->name = 0;
    record->metalTexture = texture;
    return record;
}

void ReleaseMetalCacheTexture(VideoCacheTexture& texture)
{
    if (texture.metalTexture == nullptr)
        return;
    if (texture.cache != nullptr && texture.cache->metalDevice != nullptr)
        texture.cache->freeMetalTextures.push_back(texture.metalTexture);
    else
        texture.metalTexture->release();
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
    FlushVideoTextureCacheMetal(cache);
    if (cache != nullptr)
        MTKReleaseAndClear(cache->metalDevice);
}
