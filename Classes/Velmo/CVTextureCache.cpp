/*
 * Turns video pictures into textures and recycles textures, GL names and records between frames.
 * Creation picks Metal or OpenGL ES by the shell's selected API; after that, a non-null
 * metalDevice on the cache decides which way a picture goes. Releasing a texture puts its parts on
 * the cache's free lists, where the next picture looks first. The live-texture count and the
 * released flag together decide when the cache itself is deleted. The GL calls act on the current
 * context, so the cache's own context must be current for them.
 */
#include "Classes/Velmo/CVTextureCache.h"
#include "Classes/Velmo/CVTextureCacheMetal.h"
#include "Classes/Velmo/DisplaySurface.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Classes/VelmoAppController.h"
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <EGL/egl.h>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kStatusInvalid = -6661;  // the platform's "invalid argument" status

bool HasBGRAExtension()
{
    // glGetString gives null when no context is current, and strstr must not be handed that.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
}
}  // namespace

VideoTextureCache* CreateVideoTextureCache()
{
    if (ShellSelectedRenderingAPI() == apiMetal)
        return CreateVideoTextureCacheMetal(ShellState().metalDevice);
    if (eglGetCurrentContext() == EGL_NO_CONTEXT || !HasBGRAExtension())
    {
        printf("Error at CVOpenGLESTextureCacheCreate: %d\n", kStatusInvalid);
        return nullptr;
    }
    return new VideoTextureCache();
}

void FlushVideoTextureCache(VideoTextureCache* cache)
{
    // The Metal half runs before the early return below, which a Metal cache takes because it has
    // no GL names.
    FlushVideoTextureCacheMetal(cache);
    if (cache == nullptr || cache->freeNames.empty())
        return;
    glDeleteTextures(static_cast<GLsizei>(cache->freeNames.size()), cache->freeNames.data());
    cache->freeNames.clear();
}

namespace
{
void FreeRecordsAndNames(VideoTextureCache& cache)
{
    FlushVideoTextureCache(&cache);
    for (VideoCacheTexture* record : cache.freeRecords)
        delete record;
    cache.freeRecords.clear();
}

// Only for a cache with no live textures: each record handed out points back at its cache and uses
// it when it is given back.
void DestroyCache(VideoTextureCache* cache)
{
    FreeRecordsAndNames(*cache);
    ReleaseVideoTextureCacheMetal(cache);
    delete cache;
}
}  // namespace

// With two textures still out, this frees only the lists; the second ReleaseVideoCacheTexture
// brings the count to 0 and deletes the cache. The released flag makes a repeated call during that
// time do nothing.
void ReleaseVideoTextureCache(VideoTextureCache* cache)
{
    if (cache == nullptr || cache->released)
        return;
    cache->released = true;
    if (cache->liveTextures > 0)
        FreeRecordsAndNames(*cache);
    else
        DestroyCache(cache);
}

VideoCacheTexture* TakeVideoCacheRecord(VideoTextureCache* cache)
{
    VideoCacheTexture* record = nullptr;
    if (!cache->freeRecords.empty())
    {
        record = cache->freeRecords.back();
        cache->freeRecords.pop_back();
    }
    else
        record = new VideoCacheTexture();
    // A recycled record still carries its old fields. The Metal creators set metalTexture and
    // renderTarget themselves after this call.
    record->cache = cache;
    record->name = 0;
    ++cache->liveTextures;
    return record;
}

VideoCacheTexture* CreateTextureFromVideoImage(VideoTextureCache* cache, const MediaKit::MediaPixelBuffer* image, int32_t width,
                                               int32_t height)
{
    if (cache == nullptr || image == nullptr || width <= 0 || height <= 0 || image->width != width || image->height != height ||
        image->bytes.size() < static_cast<size_t>(image->stride) * static_cast<size_t>(height))
    {
        printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", kStatusInvalid);
        return nullptr;
    }
    if (cache->metalDevice != nullptr)
        return CreateMetalTextureFromVideoImage(cache, *image);
    // The caller's 2D binding is saved here and put back after the upload, so making a texture
    // does not disturb the caller's drawing state.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    // The last size starts as 0 by 0 and the sides were checked to be positive, so a cache's first
    // picture never counts as the same size.
    const bool sameSize = cache->lastWidth == width && cache->lastHeight == height;
    if (!cache->freeNames.empty() && sameSize)
    {
        name = cache->freeNames.back();
        cache->freeNames.pop_back();
    }
    else
    {
        FlushVideoTextureCache(cache);
        glGenTextures(1, &name);
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The in-place update needs storage that already exists. A name fresh from glGenTextures has
    // none, so if the size matched but the free list was empty, this call raises a GL error and
    // the next test allocates with glTexImage2D. An error left pending by earlier GL calls also
    // leads to the full upload.
    if (sameSize && name != 0 && glIsTexture(name))
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, image->bytes.data());
    if (!sameSize || glGetError() != GL_NO_ERROR)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, image->bytes.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    cache->lastWidth = width;
    cache->lastHeight = height;
    VideoCacheTexture* texture = TakeVideoCacheRecord(cache);
    texture->name = name;
    return texture;
}

void ReleaseVideoCacheTexture(VideoCacheTexture* texture)
{
    if (texture == nullptr)
        return;
    if (texture->cache == nullptr)
    {
        ReleaseMetalCacheTexture(*texture);
        delete texture;
        return;
    }
    VideoTextureCache* cache = texture->cache;
    if (texture->name != 0)
        cache->freeNames.push_back(texture->name);
    texture->name = 0;
    // Must run while the record still points at its cache, because the cache's state decides
    // between reuse and release.
    ReleaseMetalCacheTexture(*texture);
    // The record joins the free list before the released check, so for a released cache the code
    // below deletes it too. The caller's pointer is finished either way.
    cache->freeRecords.push_back(texture);
    --cache->liveTextures;
    // A cache its owner released goes with its last texture; until then what comes back is freed at once.
    if (cache->released && cache->liveTextures == 0)
        DestroyCache(cache);
    else if (cache->released)
        FreeRecordsAndNames(*cache);
}

uint32_t GetGLTextureFromCVTextureCache(const VideoCacheTexture* texture)
{
    return texture != nullptr ? texture->name : 0;
}

int64_t TextureHandleFromCVTextureCache(const VideoCacheTexture* texture)
{
    // A Metal texture's handle is the layer texture, as the device registers native textures.
    if (texture != nullptr && texture->metalTexture != nullptr)
        return static_cast<int64_t>(reinterpret_cast<intptr_t>(texture->metalTexture));
    return static_cast<int64_t>(GetGLTextureFromCVTextureCache(texture));
}

void SetVideoTextureSampling(const VideoCacheTexture* texture)
{
    if (texture != nullptr && texture->name != 0)
        SetTextureLinearClamped(texture->name);
}
