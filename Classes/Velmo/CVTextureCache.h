// The video texture cache on the OpenGL ES path: BGRA pictures become GL textures through
// "GL_EXT_texture_format_BGRA8888" without a conversion on our side. A cache keeps the names of textures let go of
// and hands them out again, so a player showing frame after frame of one size allocates no texture per frame.
#pragma once
#include <cstdint>
#include <vector>
#include "Platform/MediaKit/MediaPixelBuffer.h"

struct VideoCacheTexture;
class MTKBuffer;
class MTKCommandBuffer;
class MTKDevice;
class MTKTexture;

// A pixel buffer the cache makes for a render target (the display surface's texture-cache target): BGRA rows of
// bytesPerRow. With Metal its bytes are host-visible layer memory (retained) that each shown frame's command buffer
// writes the target's pixels into, so once the frame completes the buffer holds what was rendered (the layer has no
// textures over host memory to share).
struct VideoPixelBuffer
{
    int32_t width = 0;
    int32_t height = 0;
    size_t bytesPerRow = 0;
    MTKBuffer* metalBuffer = nullptr;
    const uint8_t* BaseAddress() const;
};

struct VideoTextureCache
{
    // With Metal selected: the layer device the cache's textures are made on (retained); null on OpenGL ES.
    MTKDevice* metalDevice = nullptr;
    // Metal textures let go of (retained), handed out again for pictures of their size.
    std::vector<MTKTexture*> freeMetalTextures;
    std::vector<uint32_t> freeNames;
    // Texture records given back, handed out again: a warm cache allocates nothing per frame.
    std::vector<VideoCacheTexture*> freeRecords;
    int32_t lastWidth = 0;
    int32_t lastHeight = 0;
    // Textures handed out and not yet given back: each keeps the cache (and its Metal device) alive, so a cache
    // released before its textures lives on until the last of them goes.
    int32_t liveTextures = 0;
    bool released = false;
};

struct VideoCacheTexture
{
    VideoTextureCache* cache = nullptr;
    uint32_t name = 0;
    MTKTexture* metalTexture = nullptr;  // retained; the Metal cache's texture
    bool renderTarget = false;           // made over a pixel buffer to be rendered into; never handed out again
};

// Null (with "Error at CVOpenGLESTextureCacheCreate: %d") without a current context or the BGRA extension; with
// Metal selected, the Metal cache over the shell's layer device.
VideoTextureCache* CreateVideoTextureCache();
// The Metal cache: pictures become BGRA8 layer textures holding the picture's bytes. Null, with the same
// "Error at CVOpenGLESTextureCacheCreate: %d" text, without a device.
VideoTextureCache* CreateVideoTextureCacheMetal(MTKDevice* device);
// The layer texture of a Metal cache's texture (null for an OpenGL ES one).
MTKTexture* GetMetalTextureFromCVTextureCache(const VideoCacheTexture* texture);
// The owner lets go of the cache: what it keeps for reuse is freed at once, the cache itself once no texture it
// handed out is left (those stay valid until they are given back, and their names and layer textures go then).
void ReleaseVideoTextureCache(VideoTextureCache* cache);
// Frees the names kept for reuse.
void FlushVideoTextureCache(VideoTextureCache* cache);
// Null (with "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d") for a missing image or a size that is not
// the image's.
VideoCacheTexture* CreateTextureFromVideoImage(VideoTextureCache* cache, const MediaKit::MediaPixelBuffer* image, int32_t width,
                                               int32_t height);
// The texture's name goes back to its cache (or is deleted, with the cache when it was its last texture, once the
// owner released the cache).
void ReleaseVideoCacheTexture(VideoCacheTexture* texture);
uint32_t GetGLTextureFromCVTextureCache(const VideoCacheTexture* texture);
// Linear and clamped without mipmaps, so the picture samples complete; nothing for a null texture.
void SetVideoTextureSampling(const VideoCacheTexture* texture);
int64_t TextureHandleFromCVTextureCache(const VideoCacheTexture* texture);

// A zeroed BGRA pixel buffer of the size for the cache's API; null (with "Error at CVPixelBufferCreate: %d") for a
// size of 0 or less, or a cache that cannot make one (OpenGL ES: no pixel buffers to render into on this host).
VideoPixelBuffer* CreatePixelBufferForCache(VideoTextureCache* cache, int32_t width, int32_t height);
void ReleaseVideoPixelBuffer(VideoPixelBuffer* buffer);
// A new pixel buffer (stored to the out argument) and a cache texture over it that can be rendered into and
// sampled; null, with the out argument null, when either cannot be made.
VideoCacheTexture* CreateCacheTextureWithPixelBuffer(VideoTextureCache* cache, int32_t width, int32_t height, VideoPixelBuffer** pixelBuffer);
// Encodes, on the command buffer, the copy of the texture's pixels into the pixel buffer (nothing when the sizes
// differ or either is missing): rendering into the texture reaches the pixel buffer when the buffer completes.
void EncodeCopyIntoPixelBuffer(MTKCommandBuffer* commands, MTKTexture* texture, VideoPixelBuffer* pixelBuffer);
