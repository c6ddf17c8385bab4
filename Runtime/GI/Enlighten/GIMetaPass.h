// Albedo and emission of a system's surfaces as images in its realtime-lightmap UV layout: the meta pass
// renders them, and the CPU fills empty texels from covered neighbours (dilation) and halves the image.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct GIImage;
class Material;
class MeshRenderer;
struct ShaderPass;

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

// The last "META" pass of the material's active subshader (searched from the last pass); (null, -1) when none.
struct MetaPassLookup
{
    ShaderPass* pass;
    int index;
};
MetaPassLookup FindMetaPass(Material* material);
// A new material on the shader of that name (the caller destroys it), or null.
Material* FindShaderMaterial(const char* shaderName);
// The renderer of that instance id when its exact type is MeshRenderer, else null.
MeshRenderer* AsMeshRenderer(int32_t instanceID);
// The drawing loop: the control values set, each request's renderer drawn with its materials' "META" pass
// (emission mode admits materials by their lightmap flags), the control vectors zeroed again.
void DrawMetaPassObjects(uint32_t flags, const MetaPassRequestList& requests, int32_t mode);
// Mode 0 albedo, 1 emission: renders into a temporary target of width × height, reads it back into pixels
// (ARGB order, rotated to RGBA when swap is set). False without a temporary target or when the read fails.
bool RenderMetaPass(int32_t mode, const MetaPassRequestList& requests, uint32_t flags, uint8_t* pixels, int32_t width, int32_t height, bool swap);
