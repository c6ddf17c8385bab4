// Fixed-function state objects of the OpenGL ES device. Each description is interned: equal
// descriptions give the same object (its address is the engine's handle), so comparing states is
// comparing pointers, and applying one sends GL only the parts that differ from the object in force.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/OpenGLES/GLIncludes.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"

// The interned key forms: plain bytes, compared with memcmp.
struct BlendKeyGLES
{
    uint8_t target[kMaxColorRenderTargets][8];  // write mask, src, dst, src alpha, dst alpha, op, op alpha, 0
    uint32_t flags;
};
struct DepthKeyGLES
{
    uint8_t write;
    uint8_t func;
    uint16_t glFunc;
};
struct StencilKeyGLES
{
    uint8_t enable, readMask, writeMask, pad;
    uint8_t front[4];   // func, pass, fail, zfail
    uint8_t back[4];
};
struct RasterKeyGLES
{
    int32_t cullMode;
    int32_t depthBias;
    float slopeDepthBias;
};
static_assert(sizeof(BlendKeyGLES) == 68 && sizeof(DepthKeyGLES) == 4 && sizeof(StencilKeyGLES) == 12 && sizeof(RasterKeyGLES) == 12,
              "state keys have their fixed sizes");

struct DeviceBlendState
{
    BlendKeyGLES key;
    struct Target
    {
        GLenum src, dst, srcAlpha, dstAlpha;
        GLenum op, opAlpha;
        uint32_t opClass;   // bit 0 min/max, bit 1 advanced
    } targets[kMaxColorRenderTargets];
    bool blendEnabled;
};
struct DeviceDepthState
{
    DepthKeyGLES key;
};
// The description is what the GL interface applies (it translates the engine values and skips a
// description that is already in force); interned, so its address identifies the values.
struct DeviceStencilState
{
    StencilKeyGLES key;
    GLStencilDescription description;
};
struct DeviceRasterState
{
    RasterKeyGLES key;
};

template <class Key>
struct StateKeyLessGLES
{
    bool operator()(const Key& a, const Key& b) const { return std::memcmp(&a, &b, sizeof(Key)) < 0; }
};

// The four caches; nodes are never removed while the device lives, so handles stay valid.
struct RenderStateCachesGLES
{
    std::map<BlendKeyGLES, DeviceBlendState, StateKeyLessGLES<BlendKeyGLES>> blend;
    std::map<DepthKeyGLES, DeviceDepthState, StateKeyLessGLES<DepthKeyGLES>> depth;
    std::map<StencilKeyGLES, DeviceStencilState, StateKeyLessGLES<StencilKeyGLES>> stencil;
    std::map<RasterKeyGLES, DeviceRasterState, StateKeyLessGLES<RasterKeyGLES>> raster;

    const DeviceBlendState* InternBlend(const BlendKeyGLES& key);
    const DeviceDepthState* InternDepth(bool write, int func);
    const DeviceStencilState* InternStencil(const StencilKeyGLES& key);
    const DeviceRasterState* InternRaster(int cullMode, int depthBias, float slope);
};

// Description -> key; values outside the translation tables give the default state's key (reported once
// per value by the caller's log).
BlendKeyGLES MakeBlendKeyGLES(const GfxBlendState& state);
StencilKeyGLES MakeStencilKeyGLES(const GfxStencilState& state);
BlendKeyGLES DefaultBlendKeyGLES();
StencilKeyGLES DefaultStencilKeyGLES();
