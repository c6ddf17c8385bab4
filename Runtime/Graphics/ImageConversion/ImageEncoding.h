// Encoding images to PNG and JPEG bytes. PNG files are written top row first (texture rows are
// stored bottom-up); images in other formats are converted first.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Graphics/Image/ImageReference.h"

typedef void (*EncodedBytesAppend)(dynamic_array<uint8_t>& output, const void* data, size_t length);
void AppendEncodedBytes(dynamic_array<uint8_t>& output, const void* data, size_t length);

// RGBA when the format has alpha, else RGB; true when bytes were produced.
bool EncodeImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& output, int compressionLevel = 1);
bool EncodeImageToPNGFile(const ImageReference& image, const core::string& path);
bool EncodeImageToJPG(const ImageReference& image, dynamic_array<uint8_t>& output, int quality);

// The library drivers: format 3 or 4; false on any library error (nothing half-written is kept).
bool WritePNG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, TextureFormat format, dynamic_array<uint8_t>& output,
              EncodedBytesAppend append, int compressionLevel = 1);
bool WriteJPEG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int quality, dynamic_array<uint8_t>& output,
               EncodedBytesAppend append);
