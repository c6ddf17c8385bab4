// The per-display surface record: the system buffer shown on the screen and the engine's
// rendering target (an offscreen target of another size and a multisample buffer when asked),
// joined by the engine's render-surface handles.
#pragma once
#include <cstdint>

struct RenderSurfaceBase;
struct EaglLayer;
class EaglContext;

enum RenderingAPI { apiNone = 0, apiOpenGLES2 = 2, apiOpenGLES3 = 3, apiMetal = 4 };

// A request to rebuild a display surface; renderW / renderH of 0 or less mean the system size.
struct RenderingSurfaceParams
{
    int32_t msaaSampleCount;
    int32_t renderW;
    int32_t renderH;
    int32_t srgb;
    int32_t disableDepthAndStencil;
    int32_t useCVTextureCache;
};

struct VelmoDisplaySurfaceBase
{
    RenderSurfaceBase* engineColorBuffer;
    RenderSurfaceBase* engineDepthBuffer;
    RenderSurfaceBase* systemColorBuffer;
    RenderSurfaceBase* systemDepthBuffer;
    void* cvTextureCache;
    void* cvTextureCacheTexture;
    void* cvPixelBuffer;
    uint32_t targetW, targetH;
    uint32_t systemW, systemH;
    int32_t msaaSamples;
    int32_t useCVTextureCache;
    int32_t srgb;
    int32_t disableDepthAndStencil;
    int32_t allowScreenshot;
    int32_t api;
};

struct VelmoDisplaySurfaceGLES : VelmoDisplaySurfaceBase
{
    EaglLayer* layer;
    EaglContext* context;
    uint32_t systemFB;
    uint32_t systemColorRB;
    uint32_t targetFB;
    uint32_t targetColorRT;
    uint32_t msaaFB;
    uint32_t msaaColorRB;
    RenderSurfaceBase* resolvedColorBuffer;
    uint32_t depthRB;
    uint32_t colorFormat;
    uint32_t depthFormat;
};
