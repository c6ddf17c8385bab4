// The video texture cache's Metal half: a picture becomes a BGRA8 layer texture holding its bytes, textures of one
// size are handed out again, and the textures are released with the cache.
#pragma once
#include "Classes/Velmo/CVTextureCache.h"

// A record for a new texture of the cache, which it keeps alive until the texture is given back (both halves).
VideoCacheTexture* TakeVideoCacheRecord(VideoTextureCache* cache);
// A texture of the picture's size (a free one when the last size matches) with the picture's rows written in.
VideoCacheTexture* CreateMetalTextureFromVideoImage(VideoTextureCache* cache, const MediaKit::MediaPixelBuffer& image);
// The texture goes back to its cache's free list (or is released without a cache).
void ReleaseMetalCacheTexture(VideoCacheTexture& texture);
void FlushVideoTextureCacheMetal(VideoTextureCache* cache);
void ReleaseVideoTextureCacheMetal(VideoTextureCache* cache);
