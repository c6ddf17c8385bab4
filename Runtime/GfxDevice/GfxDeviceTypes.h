// The plain records the graphics device interface passes around: rectangles, buffers and their draw
// ranges, render surfaces and target setups, texture bindings, render-state descriptions and the
// statistics of a frame.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"

enum GfxClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

enum ShaderStage
{
    kShaderStageNone = 0,
    kShaderStageVertex = 1,
    kShaderStageFragment = 2,
    kShaderStageGeometry = 3,
    kShaderStageHull = 4,
    kShaderStageDomain = 5,
    kShaderStageCount = 6,
};

enum RendererIdentifier
{
    kRendererNone = 4,
    kRendererOpenGLES2 = 8,
    kRendererOpenGLES3 = 11,
    kRendererMetal = 16,
    kRendererGLSL = 17,
};

struct RectInt
{
    int32_t x, y, width, height;
    bool operator==(const RectInt& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

// Turns a rectangle between top-left and bottom-left origin within a target of the given height.
RectInt FlipRectY(const RectInt& rect, int targetHeight);

enum GfxBufferTarget
{
    kGfxBufferTargetVertex = 1,
    kGfxBufferTargetIndex = 2,
};

struct GfxBufferDesc
{
    uint64_t size = 0;
    uint32_t target = 0;     // kGfxBufferTarget* and compute kinds
    uint32_t usage = 0;      // 0 static, other values rewritten
    uint32_t stride = 0;
    uint32_t computeID = 0;
};

// A device buffer; the back end derives its own. Buffers the device creates are linked into its list.
class GfxBuffer
{
public:
    explicit GfxBuffer(const GfxBufferDesc& desc) : m_Desc(desc) {}
    virtual ~GfxBuffer() {}
    const GfxBufferDesc& GetDesc() const { return m_Desc; }
    uint64_t GetSize() const { return m_Desc.size; }

    // Device buffer list links (the device owns the sentinel).
    GfxBuffer* listPrev = nullptr;
    GfxBuffer* listNext = nullptr;

protected:
    GfxBufferDesc m_Desc;
};

// One draw of DrawBuffers.
struct DrawBuffersRange
{
    int32_t topology = 0;
    int32_t firstIndexByte = 0;
    int32_t indexCount = 0;
    int32_t baseVertex = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t instanceCount = 0;   // 0 means 1
    int32_t baseInstance = 0;
};

struct VertexStreamSource
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

// One entry of a texture block: the layout the parameter stream carries.
struct GfxTextureBinding
{
    int32_t bindIndex;
    int32_t samplerIndex;
    int32_t textureID;
};

enum RenderSurfaceFlags
{
    kSurfaceCreateFlagFormat0x2000 = 0x2000,
    kSurfacePlatformFailed = 0x40,
};

// The common part of a render surface record; the back end's data follows it in the same allocation.
struct RenderSurfaceBase
{
    int32_t textureID;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t samples;
    uint32_t flags;
    int32_t dimension;
    uint16_t format;
    bool colorSurface;
    bool backBuffer;
};

typedef RenderSurfaceBase* RenderSurfaceHandle;

enum { kMaxColorRenderTargets = 8 };

struct RenderTargetSetup
{
    RenderSurfaceBase* color[kMaxColorRenderTargets] = {};
    RenderSurfaceBase* depth = nullptr;
    int32_t colorCount = 0;
    int32_t depthSlice = 0;
    int32_t mipLevel = 0;
    int32_t cubemapFace = 0;
    uint32_t flags = 0;   // bit 4: bind even when the setup equals the current one
    // What the target's contents need: load 0 keep, 2 not needed at first use; store 0 keep, 1 not
    // needed after use.
    uint8_t colorLoadAction[kMaxColorRenderTargets] = {};
    uint8_t colorStoreAction[kMaxColorRenderTargets] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
};
enum { kRenderTargetBindNow = 0x10 };

// Render-state descriptions and the device objects made from them (the back end defines the objects).
struct GfxBlendState
{
    uint8_t renderTargetWriteMask[kMaxColorRenderTargets] = {15, 15, 15, 15, 15, 15, 15, 15};
    uint8_t srcBlend[kMaxColorRenderTargets] = {1, 1, 1, 1, 1, 1, 1, 1};   // one: the pass-through factors
    uint8_t dstBlend[kMaxColorRenderTargets] = {};
    uint8_t blendOp[kMaxColorRenderTargets] = {};
    uint32_t flags = 0;   // bit 0 separate blending per target, bit 1 alpha to coverage
    // Alpha factors and operation; a blend description that leaves them at 0xFF uses the colour ones.
    uint8_t srcBlendAlpha[kMaxColorRenderTargets] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t dstBlendAlpha[kMaxColorRenderTargets] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t blendOpAlpha[kMaxColorRenderTargets] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};
enum { kBlendSeparatePerTarget = 1, kBlendAlphaToCoverage = 2, kBlendAlphaSameAsColor = 0xFF };
struct GfxDepthState
{
    bool depthWrite = true;
    int32_t depthFunc = 4;
};
struct GfxStencilState
{
    bool enabled = false;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    uint8_t funcFront = 8, passFront = 0, failFront = 0, zfailFront = 0;
    uint8_t funcBack = 8, passBack = 0, failBack = 0, zfailBack = 0;
};
struct GfxRasterState
{
    int32_t cullMode = 2;
    float depthBias = 0.0f;
    float slopeDepthBias = 0.0f;
};
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;
struct GfxSamplerDesc;
struct GfxTextureUpload;

// Counters of one frame.
class GfxDeviceStats
{
public:
    GfxDeviceStats();
    virtual void SetScreenParams(int width, int height, int colorBytes, int depthBytes, int extraBytes);
    virtual void BeforeCopy() {}

    void ResetCounters();
    void AddDrawCall(int primitives, int vertices);

    struct Counters
    {
        int32_t drawCalls = 0;
        int32_t batches = 0;
        int32_t triangles = 0;
        int32_t vertices = 0;
        int32_t batchedDrawCalls = 0;
        int32_t batchedTriangles = 0;
        int32_t batchedVertices = 0;
        int32_t setPassCalls = 0;
        int32_t renderTargetChanges = 0;
        float batchTimeSeconds = 0.0f;
    };

    Counters counters;
    double frameStartTime = 0.0;
    float frameTime = 0.0f;
    float workerTime = 0.0f;
    bool active = false;
    int32_t screenWidth = 64;
    int32_t screenHeight = 64;
    int32_t colorBytesPerPixel = 4;
    int32_t depthBytesPerPixel = 4;
    int32_t extraBytesPerPixel = 4;
    int64_t screenBytes = 49152;
};
