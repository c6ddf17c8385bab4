// The OpenGL ES device's render-surface record: the engine's common surface fields, then what the GL
// side needs (load and store actions, the shared alias count, the renderbuffers and the display
// texture of a shell surface). The device allocates every surface with this size.
#pragma once
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

enum RenderSurfaceFlagsGLES : uint32_t
{
    kSurfaceHasMipmaps = 0x2,
    kSurfaceSRGB = 0x4,
    kSurfaceNoStorage = 0x40,
    kSurfaceGenerateMips = 0x80,
    kSurfaceShadowMap = 0x100,
    kSurfaceMultiview = 0x400,
    kSurfaceMemoryless = 0x2000,
};

enum { kLoadActionKeep = 0, kLoadActionDontCare = 2, kStoreActionKeep = 0, kStoreActionDontCare = 1 };

struct RenderSurfaceGLES : RenderSurfaceBase
{
    uint8_t loadAction;
    uint8_t storeAction;
    int32_t* refCount;              // aliases of the surface's storage; null for a single owner
    uint32_t renderbuffer;          // MSAA colour or depth storage, 0 for none
    uint32_t stencilRenderbuffer;   // separate stencil storage, 0 for none
    uint32_t glTexture;             // a shell display surface's own GL texture, 0 otherwise
    bool vrStorage;                 // the texture is the VR device's: released by unregistering, never deleted
};

inline RenderSurfaceGLES* AsGLES(RenderSurfaceBase* surface) { return static_cast<RenderSurfaceGLES*>(surface); }
inline const RenderSurfaceGLES* AsGLES(const RenderSurfaceBase* surface) { return static_cast<const RenderSurfaceGLES*>(surface); }
