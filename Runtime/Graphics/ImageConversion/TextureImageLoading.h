// Loading PNG and JPEG data into a Texture2D. Undecodable, empty or unknown data leave the
// texture with an 8x8 red question mark (uploaded like any image) and answer false.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Graphics/Image/ImageReference.h"

class Texture2D;

// Decode, then the texture's apply with mip rebuild.
bool LoadImageIntoTexture2D(Texture2D& texture, const uint8_t* data, size_t size, int keepCompressedRequest, bool markNonReadable);
// keepCompressedRequest != 0 keeps the texture block-compressed (DXT5) where the device samples it.
bool DecodeImageIntoTexture2D(Texture2D& texture, const uint8_t* data, size_t size, int keepCompressedRequest, bool markNonReadable);
bool LoadJpegIntoTexture2D(Texture2D& texture, const uint8_t* data, size_t size, bool compress, TextureFormat target, dynamic_array<uint8_t>& scratch);
bool LoadPngIntoTexture2D(Texture2D& texture, const uint8_t* data, size_t size, bool compress, TextureFormat target, dynamic_array<uint8_t>& scratch);
bool PrepareTexture2DForImage(Texture2D& texture, TextureFormat format, int32_t width, int32_t height, bool compress, ImageReference& image,
                              dynamic_array<uint8_t>& scratch);

// The placeholder: 8x8 RGB24, bottom row first.
extern const uint8_t kMissingImagePixels[192];
