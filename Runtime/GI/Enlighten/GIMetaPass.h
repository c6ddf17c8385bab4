// Albedo and emission of a system's surfaces as images in its realtime-lightmap UV layout: the meta pass
// renders them, and the CPU fills empty texels from covered neighbours (dilation) and halves the image.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct GIImage;

struct MetaPassRequest
{
    int32_t rendererInstanceID = 0;
    Vector4f lightmapST{1, 1, 0, 0};
    Vector4f terrainST{1, 1, 0, 0};
};
typedef dynamic_array<MetaPassRequest> MetaPassRequestList;

enum MetaPassFlags : uint32_t
{
    kMetaPassAlbedo = 1,
    kMetaPassEmissionA = 2,
    kMetaPassEmissionB = 4,
    kMetaPassVertexControl = 8,
};

// RGBA8 image of width × height in `pixels`: dilation passes (only texels of the same identifier mix when
// a map is given), then halvings, into destination ((width >> halvings) × (height >> halvings) texels).
void DilateAndDownsample(const uint8_t* pixels, int32_t width, int32_t height, int32_t halvings, int32_t dilationPasses, uint8_t* destination,
                         const GIImage* identifiers);
// Fails with its message when there is no graphics device or it is the null device.
bool RenderGIAlbedo(int32_t width, int32_t height, const MetaPassRequestList& requests, uint8_t* destination, int32_t halvings,
                    int32_t dilationPasses, uint32_t flags, bool process, const GIImage* identifiers);
bool RenderGIEmission(int32_t width, int32_t height, const MetaPassRequestList& requests, uint8_t* destination, int32_t halvings,
                      int32_t dilationPasses, uint32_t flags, bool process, const GIImage* identifiers);
