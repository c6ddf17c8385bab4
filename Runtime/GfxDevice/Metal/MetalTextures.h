// The Metal device's texture records (the layer texture of an engine texture id, its engine format and sampler),
// the pixel formats engine formats upload as, and the cache of sampler states by their settings.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include "Platform/MetalKit/MTKTypes.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"

class MTKDevice;
class MTKTexture;
class MTKSamplerState;

struct MetalTextureRecord
{
    MTKTexture* texture = nullptr;      // owned
    MTKSamplerState* sampler = nullptr; // the cache's
    uint32_t engineFormat = 0;
    int32_t dimension = 2;
};

// How an engine format reaches the layer: the pixel format, and the engine format the bytes are converted to
// first (0: uploaded as they are).
struct MetalUploadFormat
{
    MTKPixelFormat pixelFormat = kMTKPixelFormatInvalid;
    uint32_t convertTo = 0;
};
// Invalid pixel format for a format the layer cannot sample and that cannot be converted to one it can.
MetalUploadFormat MetalUploadFormatOf(uint32_t engineFormat);

// Levels an upload gets: the requested count, without levels past the full chain of the size, and for the PVRTC
// formats without the levels smaller than the format's smallest block (16 pixels for the 2-bit formats, 8 for the
// 4-bit ones, 16 for 4-bit cubes): min(chain, max(1, mips - log2(edge))).
int MetalUploadLevelCount(uint32_t engineFormat, int width, int height, int depth, int mips, bool cube);

// One sampler state per distinct setting, labelled "Sampler_flt<filter>_wrap<u><v><w>"; anisotropy above 16 is
// taken as 16.
class MetalSamplerCache
{
public:
    ~MetalSamplerCache() { Clear(); }
    MTKSamplerState* Get(MTKDevice* device, const GfxSamplerDesc& desc);
    void Clear();
    size_t Count() const { return m_States.size(); }

private:
    std::map<std::string, MTKSamplerState*> m_States;
};
