// The Metal device's fixed-function state objects: interned copies of the engine's descriptions (equal bytes
// give the same object, so keys compare them by address), the depth-stencil key and the engine-to-Metal value
// tables of the depth, stencil and blend descriptions.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include "Platform/MetalKit/MTKTypes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class MTKDepthStencilState;
class MTKDevice;

struct MetalBlendState
{
    GfxBlendState description;
};
struct MetalDepthState
{
    GfxDepthState description;
};
struct MetalStencilState
{
    GfxStencilState description;
};
struct MetalRasterState
{
    GfxRasterState description;
};

template <typename T>
struct BytewiseLess
{
    bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
};

// Keys are compared byte by byte, so they have no padding: every byte is a member and is copied with the key.
struct MetalDepthKey
{
    int32_t depthWrite;
    int32_t depthFunc;
};

struct MetalDepthStencilKey
{
    const MetalDepthState* depth;
    const MetalStencilState* stencil;
    uint8_t flip;
    uint8_t depthPresent;
    uint8_t stencilPresent;
    uint8_t unused[5];
};
static_assert(sizeof(MetalDepthStencilKey) == 2 * sizeof(void*) + 8, "no padding in a byte-compared key");

// Engine compare functions 0..8 (Disabled, Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual,
// Always) as Metal's, for stencil; the depth table mirrors them for the reversed depth range. Values past 8 are
// refused (false), so a bad value from a shader gives the default state and a message.
bool MetalStencilCompare(int engineValue, MTKCompareFunction& out);
bool MetalDepthCompare(int engineValue, MTKCompareFunction& out);
// Engine stencil operations 0..7 in Metal's order; false past 7.
bool MetalStencilOperation(int engineValue, MTKStencilOperation& out);
// Whether draws with the state and reference leave a stencil that holds `value` everywhere as it is: the test
// off, nothing written, or every operation of both faces keeping, zeroing a 0 or replacing it with itself.
bool MetalStencilKeepsUniformValue(const GfxStencilState& state, uint32_t reference, uint8_t value);
// Engine blend factors 0..10 and operations 0..35 (every operation past Max is Add); false past those.
bool MetalBlendFactor(int engineValue, MTKBlendFactor& out);
bool MetalBlendOperation(int engineValue, MTKBlendOperation& out);

class MetalStateCaches
{
public:
    const MetalBlendState* Intern(const GfxBlendState& description);
    const MetalDepthState* Intern(const GfxDepthState& description);
    const MetalStencilState* Intern(const GfxStencilState& description);
    const MetalRasterState* Intern(const GfxRasterState& description);
    size_t BlendCount() const { return m_Blend.size(); }

    // The depth-stencil state of a key (made on the first request, with "DepthState_#<n>" as its label);
    // swapFaces exchanges the stencil faces while the key's flip byte is set.
    MTKDepthStencilState* DepthStencil(MTKDevice* device, const MetalDepthStencilKey& key, bool swapFaces);
    size_t DepthStencilCount() const { return m_DepthStencil.size(); }
    void Clear();
    ~MetalStateCaches() { Clear(); }

private:
    std::map<GfxBlendState, MetalBlendState, BytewiseLess<GfxBlendState>> m_Blend;
    std::map<MetalDepthKey, MetalDepthState, BytewiseLess<MetalDepthKey>> m_Depth;
    std::map<GfxStencilState, MetalStencilState, BytewiseLess<GfxStencilState>> m_Stencil;
    std::map<GfxRasterState, MetalRasterState, BytewiseLess<GfxRasterState>> m_Raster;
    std::map<MetalDepthStencilKey, MTKDepthStencilState*, BytewiseLess<MetalDepthStencilKey>> m_DepthStencil;
};
