// FramebufferManagerGLES: one per GL context. It turns render-target setups into GL framebuffers,
// made on first use and cached under the GL objects they attach, keeps the pending target (what the
// engine asked for last) apart from the current one (what GL has bound), shadows viewport and scissor,
// maps don't-care loads and stores to invalidation, and drops framebuffers whose surfaces die - in
// other contexts once those become current again.
#pragma once
#include <cstdint>
#include <map>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/RenderSurfaceGLES.h"

class GfxDeviceGLES;
class TextureBlitterGLES;
struct ContextRecordGLES;
struct ContextTableGLES;

struct FramebufferKeyGLES
{
    uint32_t colorCount = 0;
    uint32_t colorTexture[kMaxColorRenderTargets] = {};
    uint32_t colorRenderbuffer[kMaxColorRenderTargets] = {};
    uint32_t depthTexture = 0;
    uint32_t depthRenderbuffer = 0;
    uint32_t stencilRenderbuffer = 0;
    uint32_t mipLevel = 0;
    int32_t depthSlice = 0;
    int32_t cubeFace = 0;
    uint8_t hasDepth = 0;

    bool operator<(const FramebufferKeyGLES& o) const;
    bool operator==(const FramebufferKeyGLES& o) const { return !(*this < o) && !(o < *this); }
    bool References(const RenderSurfaceGLES& surface) const;
};
FramebufferKeyGLES MakeFramebufferKey(const RenderTargetSetup& setup);

class FramebufferManagerGLES
{
public:
    FramebufferManagerGLES(GfxDeviceGLES& device, GLInterfaceGLES& gl);
    ~FramebufferManagerGLES();
    FramebufferManagerGLES(const FramebufferManagerGLES&) = delete;
    FramebufferManagerGLES& operator=(const FramebufferManagerGLES&) = delete;

    // The context became current: fresh back-buffer records, work off what other contexts deferred.
    void ResetForContext(RenderSurfaceGLES*& outColor, RenderSurfaceGLES*& outDepth);
    void SetBackBufferSurfaces(const RenderSurfaceGLES* color, const RenderSurfaceGLES* depth);
    void RegisterFramebuffer(const RenderTargetSetup& setup, uint32_t name, void* context);
    FramebufferHandleGLES GetOrCreateFramebuffer(const RenderTargetSetup& setup);
    FramebufferHandleGLES GetFramebufferForColorSurface(RenderSurfaceBase* surface);
    FramebufferHandleGLES GetFramebufferForDepthSurface(RenderSurfaceBase* surface);

    void SetPending(const RenderTargetSetup& setup);
    void ApplyPending();
    // 1 the pending setup, 0 the default setup, anything else keeps the current setup.
    void MakeCurrent(int which);
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    void Invalidate();
    void InvalidateAttachments(const bool colorMask[kMaxColorRenderTargets], bool depthAndStencil);
    void ClearTarget(bool color, bool depth, bool stencil, const float rgba[4], float depthValue, int stencilValue);
    void Clear(uint32_t flags, const float rgba[4], float depth, int stencil);
    void DiscardContents(RenderSurfaceBase* surface);
    void BindDefaultWithDontCare();
    void InvalidateBackBufferDepthStencil();

    void OnSurfaceDestroyed(RenderSurfaceGLES* surface, ContextTableGLES& table);
    void ForgetSurfaceInOtherContext(RenderSurfaceGLES* surface);
    void DropFramebuffersOfTexture(uint32_t textureID);
    void DropFramebuffersOfRenderbuffer(uint32_t name);
    TextureBlitterGLES& GetBlitProgram();
    // Frees the map and the blitter; the framebuffers' GL objects die with the context.
    void Destroy();

    const RenderTargetSetup& PendingSetup() const { return m_PendingSetup; }
    const RenderTargetSetup& CurrentSetup() const { return m_CurrentSetup; }
    const RenderTargetSetup& DefaultSetup() const { return m_DefaultSetup; }
    FramebufferHandleGLES CurrentFramebuffer() const { return m_CurrentFramebuffer; }
    FramebufferHandleGLES DefaultFramebuffer() const { return m_DefaultFramebuffer; }
    bool IsPendingDirty() const { return m_PendingDirty; }
    const RectInt& RequestedViewport() const { return m_RequestedViewport; }
    const RectInt& RequestedScissor() const { return m_RequestedScissor; }
    size_t FramebufferCount() const { return m_Framebuffers.size(); }
    RenderSurfaceGLES* BackBufferColor() { return &m_BackBufferColor; }
    RenderSurfaceGLES* BackBufferDepth() { return &m_BackBufferDepth; }

private:
    void AttachTexture(GLenum point, const RenderSurfaceGLES& surface, uint32_t name, const RenderTargetSetup& setup, bool multiview);
    void DiscardStoreActions();
    void Retarget();
    void BuildDefaultSetup();
    void DeleteFramebufferEntry(std::map<FramebufferKeyGLES, FramebufferHandleGLES>::iterator it);
    void UpdateViewportAndScissor();
    bool SetupReferences(const RenderTargetSetup& setup, const RenderSurfaceBase* surface) const;

    GfxDeviceGLES& m_Device;
    GLInterfaceGLES& m_GL;
    std::map<FramebufferKeyGLES, FramebufferHandleGLES> m_Framebuffers;
    RenderTargetSetup m_DefaultSetup;
    RenderTargetSetup m_CurrentSetup;
    FramebufferHandleGLES m_CurrentFramebuffer;
    RectInt m_ViewportShadow = {0, 0, 0, 0};
    RectInt m_ScissorShadow = {0, 0, 0, 0};
    bool m_CurrentValid = false;
    RenderTargetSetup m_PendingSetup;
    FramebufferHandleGLES m_PendingFramebuffer;
    RectInt m_RequestedViewport = {0, 0, 0, 0};
    RectInt m_RequestedScissor = {0, 0, 0, 0};
    bool m_PendingValid = false;
    bool m_PendingDirty = true;
    TextureBlitterGLES* m_Blitter = nullptr;
    FramebufferHandleGLES m_DefaultFramebuffer;
    RenderSurfaceGLES m_BackBufferColor;
    RenderSurfaceGLES m_BackBufferDepth;
    dynamic_array<uint32_t> m_DeferredTextures;
    dynamic_array<uint32_t> m_DeferredRenderbuffers;
};

// The per-context record and the device's table of them (native context value -> record). The master
// context registered through the marker value 1 is kept under 1.
struct ContextRecordGLES
{
    void* context;
    FramebufferManagerGLES framebuffers;
    GLVertexArrayName vertexArray;
    ContextRecordGLES(void* c, GfxDeviceGLES& device, GLInterfaceGLES& gl) : context(c), framebuffers(device, gl), vertexArray{0, nullptr} {}
};

struct ContextTableGLES
{
    std::map<void*, ContextRecordGLES*> records;
    void* currentValue = kInvalidGLContext;
    ContextRecordGLES* current = nullptr;
    void* mainValue = kInvalidGLContext;
    ContextRecordGLES* main = nullptr;
};
