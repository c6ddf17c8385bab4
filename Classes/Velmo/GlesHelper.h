// OpenGL ES display surfaces: the extension probe, building and releasing the system buffer, the
// offscreen target, the multisample buffer, the shared depth buffer and the engine handles, the
// work before presentation, presentation, and the context utilities every GL call of the shell
// goes through.
#pragma once
#include <cstdint>
#include "Classes/Velmo/DisplaySurface.h"

// Capability flags set by InitRenderingGLES (msaaSupported lives with the shell's flags).
struct GlesSurfaceCaps
{
    bool discardSupported;
    bool packedDepthStencilSupported;
};
GlesSurfaceCaps& GlesCaps();

// Linear and clamped, without mipmaps, so a texture drawn at about its size samples complete; the 2D binding is
// kept.
void SetTextureLinearClamped(uint32_t texture);

// Context utilities.
EaglContext* CreateContextSharing(EaglContext* share, int api);
bool SetCurrentGLContext(EaglContext* context);
EaglContext* CurrentGLContext();
bool RenderbufferStorageFromDrawable(EaglContext* context, EaglLayer* layer);

// Makes a surface's (or a context's) context current for a scope and restores the previous one;
// the player is told only when the two differ.
class ScopedContextSwitch
{
public:
    explicit ScopedContextSwitch(EaglContext* context);
    explicit ScopedContextSwitch(VelmoDisplaySurfaceBase* surface);
    ~ScopedContextSwitch();
    ScopedContextSwitch(const ScopedContextSwitch&) = delete;
    ScopedContextSwitch& operator=(const ScopedContextSwitch&) = delete;

private:
    void Enter(EaglContext* context);
    EaglContext* m_Old = nullptr;
    EaglContext* m_New = nullptr;
};

void InitRenderingGLES();
void BuildSystemBuffersGLES(VelmoDisplaySurfaceGLES* surface);
void ReleaseSystemBuffersGLES(VelmoDisplaySurfaceGLES* surface);
void BuildTargetBuffersGLES(VelmoDisplaySurfaceGLES* surface);
void ReleaseTargetBuffersGLES(VelmoDisplaySurfaceGLES* surface);
void BuildDepthBufferGLES(VelmoDisplaySurfaceGLES* surface);
void ReleaseDepthBufferGLES(VelmoDisplaySurfaceGLES* surface);
void BuildEngineSurfacesGLES(VelmoDisplaySurfaceGLES* surface);
void ReleaseEngineSurfacesGLES(VelmoDisplaySurfaceGLES* surface);
void PreparePresentGLES(VelmoDisplaySurfaceGLES* surface);
void ShowSystemBufferGLES(VelmoDisplaySurfaceGLES* surface);
void BeginSurfaceFrameGLES(VelmoDisplaySurfaceGLES* surface);
void EndSurfaceFrameGLES(VelmoDisplaySurfaceGLES* surface);

// GL objects the shell has made so far (the per-frame path must make none).
uint64_t GlesShellObjectsCreated();
// Discard calls issued so far (tests check they follow the extension).
uint64_t GlesShellDiscardCalls();
