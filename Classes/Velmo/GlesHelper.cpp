/*
 * Builds a display surface's GL framebuffers and carries each finished frame to the screen. The
 * engine draws into the multisample framebuffer if there is one, else the offscreen target, else
 * the system framebuffer on the layer's storage; PreparePresentGLES then resolves and copies the
 * picture down to the system buffer, and ShowSystemBufferGLES presents it. InitRenderingGLES has
 * to fill in the capability flags first. The builds then go system, target, depth, engine
 * surfaces, because the later ones read formats and names the earlier ones set. The GL work on a
 * surface runs inside a ScopedContextSwitch, which puts the previous context back afterwards.
 */
#include "Classes/Velmo/GlesHelper.h"
#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include "Classes/VelmoAppController.h"
#include "Classes/Velmo/ObjCRuntime.h"
#include "Classes/Velmo/RenderPluginDelegate.h"
#include "Platform/EGL/EaglContext.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"

namespace
{
const GLenum kRenderbufferTarget = 0x8D41;
const GLenum kRGBA8 = 0x8058;
const GLenum kDepth24Stencil8 = 0x88F0;
const GLenum kDepth24 = 0x81A6;

// False until InitRenderingGLES runs. A depth buffer built before that would have no stencil.
GlesSurfaceCaps s_Caps = {false, false};
uint64_t s_ObjectsCreated = 0;
uint64_t s_Discards = 0;

typedef void (*DiscardFramebufferFn)(GLenum target, GLsizei count, const GLenum* attachments);
typedef void (*RenderbufferStorageMultisampleFn)(GLenum target, GLsizei samples, GLenum format, GLsizei width, GLsizei height);
typedef void (*ResolveMultisampleFn)();

DiscardFramebufferFn DiscardExt()
{
    // Looked up once and kept. EGL may return a pointer even for an extension the context lacks,
    // so callers also test discardSupported.
    static DiscardFramebufferFn fn = reinterpret_cast<DiscardFramebufferFn>(eglGetProcAddress("glDiscardFramebufferEXT"));
    return fn;
}

// Every GL object the shell makes is counted, so the per-frame path can be shown to make none.
GLuint GenObject(void (*gen)(GLsizei, GLuint*))
{
    GLuint name = 0;
    gen(1, &name);
    // Counts creations only and never goes down on a delete, so a steady value across frames means
    // that no object was made.
    ++s_ObjectsCreated;
    return name;
}

GLuint GenFramebuffer() { return GenObject(glGenFramebuffers); }
GLuint GenRenderbuffer() { return GenObject(glGenRenderbuffers); }
GLuint GenTexture() { return GenObject(glGenTextures); }

bool IsES3(const VelmoDisplaySurfaceGLES* surface)
{
    // A surface without a context counts as ES2.
    return surface->context && surface->context->API() >= 3;
}

void Discard(const VelmoDisplaySurfaceGLES* surface, GLenum target, GLsizei count, const GLenum* attachments)
{
    // Counts requests, including one on ES2 for which no function is found.
    ++s_Discards;
    if (IsES3(surface))
        glInvalidateFramebuffer(target, count, attachments);
    else if (DiscardFramebufferFn fn = DiscardExt())
        fn(target, count, attachments);
}

// Gives storage at the target size to whichever renderbuffer is bound, so the caller binds its own
// first.
void StorageMultisample(const VelmoDisplaySurfaceGLES* surface, GLenum format)
{
    const GLsizei w = static_cast<GLsizei>(surface->targetW), h = static_cast<GLsizei>(surface->targetH);
    if (IsES3(surface))
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface->msaaSamples, format, w, h);
    else if (RenderbufferStorageMultisampleFn fn =
                 reinterpret_cast<RenderbufferStorageMultisampleFn>(eglGetProcAddress("glRenderbufferStorageMultisampleAPPLE")))
        fn(GL_RENDERBUFFER, surface->msaaSamples, format, w, h);
}

// The colour and depth builds both ask this, so their sample counts agree, as a complete
// framebuffer requires. A request for 4 samples on a device without support gives false, and so
// does a request for 1.
bool MultisampleWanted(const VelmoDisplaySurfaceGLES* surface)
{
    return ShellState().msaaSupported && surface->msaaSamples > 1;
}

RenderSurfaceDesc TargetDesc(const VelmoDisplaySurfaceGLES* surface)
{
    return RenderSurfaceDesc{static_cast<int32_t>(surface->targetW), static_cast<int32_t>(surface->targetH), 1, surface->msaaSamples, true};
}

RenderSurfaceDesc SystemDesc(const VelmoDisplaySurfaceGLES* surface)
{
    return RenderSurfaceDesc{static_cast<int32_t>(surface->systemW), static_cast<int32_t>(surface->systemH), 1, 1, true};
}
}

GlesSurfaceCaps& GlesCaps()
{
    return s_Caps;
}

uint64_t GlesShellObjectsCreated()
{
    return s_ObjectsCreated;
}

uint64_t GlesShellDiscardCalls()
{
    return s_Discards;
}

EaglContext* CreateContextSharing(EaglContext* share, int api)
{
    // Contexts that share objects use the same API version, so the share's version wins: with an
    // ES3 share, an api of 2 still makes an ES3 context.
    return EaglContext::Create(share ? share->API() : api, share);
}

bool SetCurrentGLContext(EaglContext* context)
{
    return EaglContext::SetCurrentContext(context);
}

EaglContext* CurrentGLContext()
{
    return EaglContext::CurrentContext();
}

bool RenderbufferStorageFromDrawable(EaglContext* context, EaglLayer* layer)
{
    // Works on the renderbuffer bound at the time. A null layer detaches the storage, which is how
    // the release uses it.
    return context && context->RenderbufferStorageFromDrawable(kRenderbufferTarget, layer);
}

ScopedContextSwitch::ScopedContextSwitch(EaglContext* context)
{
    Enter(context);
}

// For a null or Metal surface Enter does not run. The destructor still compares the two members,
// so they must start out equal.
ScopedContextSwitch::ScopedContextSwitch(VelmoDisplaySurfaceBase* surface)
{
    // A Metal surface holds no context and switches nothing.
    if (surface && surface->api != apiMetal)
        Enter(static_cast<VelmoDisplaySurfaceGLES*>(surface)->context);
}

void ScopedContextSwitch::Enter(EaglContext* context)
{
    m_Old = CurrentGLContext();
    m_New = context;
    // The player renders with one context, the device's; while a worker thread holds it the shell's GL work
    // takes it through ScopedShellGL instead of making it current here.
    if (GlesContextOwnedByWorker())
        m_New = m_Old;
    // A scope opened inside another for the same context finds nothing to switch, so nesting them
    // costs little and the inner one restores nothing.
    if (m_Old != m_New)
    {
        // EGL's side and the GLES device's own record of the current context move together, here
        // and in the destructor. If they differed, the device would act on the wrong context.
        SetCurrentGLContext(m_New);
        GlesSetCurrentContext(m_New);
    }
}

ScopedContextSwitch::~ScopedContextSwitch()
{
    if (m_Old != m_New)
    {
        SetCurrentGLContext(m_Old);
        GlesSetCurrentContext(m_Old);
    }
}

void InitRenderingGLES()
{
    const int api = ShellSelectedRenderingAPI();
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
    {
        // With any other API the capability flags keep the values they had.
        ShellAssertionFailure("InitRenderingGLES", "Classes/Velmo/GlesHelper", 44, "api == apiOpenGLES2 || api == apiOpenGLES3");
        return;
    }
    if (api == apiOpenGLES2)
    {
        // On ES2 each of these is an extension and has to be asked for.
        s_Caps.discardSupported = GlesHasExtension("GL_EXT_discard_framebuffer");
        ShellState().msaaSupported = GlesHasExtension("GL_APPLE_framebuffer_multisample");
        s_Caps.packedDepthStencilSupported = GlesHasExtension("GL_OES_packed_depth_stencil");
    }
    else
    {
        // Framebuffer invalidation, multisampled renderbuffers and packed depth and stencil are
        // all part of core ES3, so no query is needed.
        s_Caps.discardSupported = true;
        ShellState().msaaSupported = true;
        s_Caps.packedDepthStencilSupported = true;
    }
}

void ReleaseSystemBuffersGLES(VelmoDisplaySurfaceGLES* surface)
{
    ScopedContextSwitch scope(surface->context);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GlesBindFramebuffer(kGlesFramebufferDraw, 0);
    if (surface->systemColorRB)
    {
        // The call below acts on the bound renderbuffer, so it is bound once more to hand the
        // layer's storage back before the name is deleted.
        glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
        RenderbufferStorageFromDrawable(surface->context, nullptr);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &surface->systemColorRB);
        surface->systemColorRB = 0;
    }
    // With no target the depth buffer hangs on the system framebuffer and goes with it.
    if (!surface->targetFB && !surface->msaaFB && surface->depthRB)
    {
        glDeleteRenderbuffers(1, &surface->depthRB);
        // GL may give a deleted name out again, so a stale one left here could later delete
        // another object.
        surface->depthRB = 0;
    }
    if (surface->systemFB)
    {
        glDeleteFramebuffers(1, &surface->systemFB);
        surface->systemFB = 0;
    }
}

void BuildSystemBuffersGLES(VelmoDisplaySurfaceGLES* surface)
{
    // Releasing first lets a rebuild, after a resize for instance, run without leaking the earlier
    // buffers. The call opens and closes its own context scope.
    ReleaseSystemBuffersGLES(surface);
    ScopedContextSwitch scope(surface->context);
    // The layer's properties are set before the storage is requested, because the storage is made
    // according to them. Without retained backing the contents are not kept after a present, so
    // each frame has to be drawn whole.
    surface->layer->opaque = true;
    surface->layer->retainedBacking = false;
    surface->layer->colorFormat = kRGBA8;
    // The multisample storage and the engine's handles read this format later, which is one reason
    // the system build comes first.
    surface->colorFormat = kRGBA8;
    surface->systemColorRB = GenRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
    RenderbufferStorageFromDrawable(surface->context, surface->layer);
    surface->systemFB = GenFramebuffer();
    GlesBindFramebuffer(kGlesFramebufferDraw, surface->systemFB);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->systemColorRB);
}

void ReleaseTargetBuffersGLES(VelmoDisplaySurfaceGLES* surface)
{
    ScopedContextSwitch scope(surface->context);
    // When a texture cache is set, the texture name belongs to the cache's object and is not
    // deleted here.
    if (surface->targetColorRT && !surface->cvTextureCache)
        glDeleteTextures(1, &surface->targetColorRT);
    surface->targetColorRT = 0;
    GlesBindFramebuffer(kGlesFramebufferDraw, 0);
    GlesBindFramebuffer(kGlesFramebufferRead, 0);
    // No video texture cache exists on this host: the cache fields stay empty.
    surface->cvTextureCacheTexture = surface->cvPixelBuffer = surface->cvTextureCache = nullptr;
    if (surface->targetFB)
        glDeleteFramebuffers(1, &surface->targetFB);
    if (surface->msaaColorRB)
        glDeleteRenderbuffers(1, &surface->msaaColorRB);
    if (surface->msaaFB)
        glDeleteFramebuffers(1, &surface->msaaFB);
    // Zero means that the framebuffer does not exist: the depth build, the engine surfaces and the
    // present path all choose by these fields.
    surface->targetFB = surface->msaaColorRB = surface->msaaFB = 0;
}

void SetTextureLinearClamped(uint32_t texture)
{
    // The caller's texture binding is read first and put back at the end, so building a surface
    // does not disturb texture state set elsewhere.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete. ES2 also demands clamping for sizes that are not powers of two. Linear filtering
    // smooths the picture when it is scaled to the system size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

void BuildTargetBuffersGLES(VelmoDisplaySurfaceGLES* surface)
{
    ReleaseTargetBuffersGLES(surface);
    ScopedContextSwitch scope(surface->context);
    // A target is needed only when the sizes differ or a texture cache is requested. With a
    // 1170x2532 system and a 585x1266 target the engine draws into the texture; with equal sizes
    // and no cache it needs none.
    if (surface->targetW != surface->systemW || surface->targetH != surface->systemH || surface->useCVTextureCache)
    {
        // A video texture cache cannot be made here, so the target is always a plain texture.
        surface->targetColorRT = GenTexture();
        SetTextureLinearClamped(surface->targetColorRT);
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, surface->targetColorRT);
        // The null pointer allocates the texture without filling it, so its contents are undefined
        // until the first draw.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(surface->targetW), static_cast<GLsizei>(surface->targetH), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        surface->targetFB = GenFramebuffer();
        GlesBindFramebuffer(kGlesFramebufferDraw, surface->targetFB);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorRT, 0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }
    // Independent of the test above, so a surface can have a target, a multisample buffer, both or
    // neither.
    if (MultisampleWanted(surface))
    {
        surface->msaaColorRB = GenRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRB);
        surface->msaaFB = GenFramebuffer();
        GlesBindFramebuffer(kGlesFramebufferDraw, surface->msaaFB);
        // Allocates for the renderbuffer bound above, at the target size even when the resolve
        // goes straight to the system buffer. The two sizes are equal in that case.
        StorageMultisample(surface, surface->colorFormat);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->msaaColorRB);
    }
}

void ReleaseDepthBufferGLES(VelmoDisplaySurfaceGLES* surface)
{
    ScopedContextSwitch scope(surface->context);
    if (surface->depthRB)
        glDeleteRenderbuffers(1, &surface->depthRB);
    surface->depthRB = 0;
}

void BuildDepthBufferGLES(VelmoDisplaySurfaceGLES* surface)
{
    // The release comes before the test, so turning depth off also removes a buffer built earlier.
    ReleaseDepthBufferGLES(surface);
    if (surface->disableDepthAndStencil)
        return;
    ScopedContextSwitch scope(surface->context);
    surface->depthFormat = GlesCaps().packedDepthStencilSupported ? kDepth24Stencil8 : kDepth24;
    surface->depthRB = GenRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRB);
    // The depth storage has to be multisampled exactly when the colour storage is, or the
    // framebuffer would be incomplete.
    if (MultisampleWanted(surface))
        StorageMultisample(surface, surface->depthFormat);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, static_cast<GLsizei>(surface->targetW),
                              static_cast<GLsizei>(surface->targetH));
    // Depth goes onto the framebuffer the engine draws into: with msaaFB 5 and targetFB 3 it is
    // attached to 5. The system and target buffers must therefore exist before this runs.
    GlesBindFramebuffer(kGlesFramebufferDraw, surface->msaaFB ? surface->msaaFB : (surface->targetFB ? surface->targetFB : surface->systemFB));
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB);
    // One packed renderbuffer serves both attachments. Without packed support the surface has no
    // stencil.
    if (GlesCaps().packedDepthStencilSupported)
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB);
}

void BuildEngineSurfacesGLES(VelmoDisplaySurfaceGLES* surface)
{
    // Exactly one of texture and renderbuffer is set below, according to what backs the
    // framebuffer's colour.
    uint32_t framebuffer, texture = 0, renderbuffer = 0;
    if (surface->msaaFB)
    {
        framebuffer = surface->msaaFB;
        renderbuffer = surface->msaaColorRB;
    }
    else if (surface->targetFB)
    {
        framebuffer = surface->targetFB;
        texture = surface->targetColorRT;
    }
    else
    {
        framebuffer = surface->systemFB;
        renderbuffer = surface->systemColorRB;
    }
    // This also fits when the engine draws into the system framebuffer without multisampling,
    // since no target was made only because the two sizes are equal.
    const RenderSurfaceDesc target = TargetDesc(surface);
    // The engine's own two handles are passed back in to be remade, while the system handles
    // further down are destroyed and made anew.
    surface->engineColorBuffer = GlesMakeSurface(surface->engineColorBuffer, true, texture, renderbuffer, surface->colorFormat, target);
    if (surface->depthRB)
        surface->engineDepthBuffer = GlesMakeSurface(surface->engineDepthBuffer, false, 0, surface->depthRB, surface->depthFormat, target);
    else
        surface->engineDepthBuffer = ResetSurfaceAsPlaceholder(surface->engineDepthBuffer, false, target);
    GlesRegisterFramebuffer(surface->engineColorBuffer, surface->engineDepthBuffer, framebuffer);

    // The system handles of an earlier build go before new ones are made.
    DestroySurface(surface->systemColorBuffer);
    DestroySurface(surface->systemDepthBuffer);
    DestroySurface(surface->resolvedColorBuffer);
    surface->systemColorBuffer = surface->systemDepthBuffer = surface->resolvedColorBuffer = nullptr;
    // When the engine draws straight into the system framebuffer its own handles already describe
    // it, and the system handles stay null.
    if (surface->msaaFB || surface->targetFB)
    {
        const RenderSurfaceDesc system = SystemDesc(surface);
        surface->systemColorBuffer = GlesMakeSurface(nullptr, true, 0, surface->systemColorRB, surface->colorFormat, system);
        surface->systemDepthBuffer = ResetSurfaceAsPlaceholder(nullptr, false, system);
        GlesRegisterFramebuffer(surface->systemColorBuffer, surface->systemDepthBuffer, surface->systemFB);
        // With both buffers the engine's handle stands for the multisample renderbuffer. The
        // resolved picture lies in the target texture and needs a handle of its own as the source
        // of the copy.
        if (surface->msaaFB && surface->targetFB)
        {
            surface->resolvedColorBuffer = GlesMakeSurface(nullptr, true, surface->targetColorRT, 0, surface->colorFormat, target);
            GlesRegisterFramebuffer(surface->resolvedColorBuffer, nullptr, surface->targetFB);
        }
    }
}

void ReleaseEngineSurfacesGLES(VelmoDisplaySurfaceGLES* surface)
{
    // The list holds the addresses of the fields, so each is cleared too and the next build starts
    // from null.
    RenderSurfaceBase** handles[] = {&surface->engineColorBuffer, &surface->systemColorBuffer, &surface->engineDepthBuffer,
                                     &surface->systemDepthBuffer, &surface->resolvedColorBuffer};
    for (RenderSurfaceBase** handle : handles)
    {
        DestroySurface(*handle);
        *handle = nullptr;
    }
}

// Takes the frame down the chain in a fixed order: resolve the samples, take a pending screenshot,
// tell the render delegate, copy to the system buffer, then discard what is no longer needed. It
// leaves the system framebuffer bound for drawing and presents nothing itself.
void PreparePresentGLES(VelmoDisplaySurfaceGLES* surface)
{
    {
        ScopedContextSwitch scope(surface->context);
        if (MultisampleWanted(surface) && surface->msaaFB)
        {
            // With a target the samples resolve into its texture and are copied on below; without
            // one they go straight into the system buffer.
            const uint32_t destination = surface->targetFB ? surface->targetFB : surface->systemFB;
            GlesBindFramebuffer(kGlesFramebufferRead, surface->msaaFB);
            GlesBindFramebuffer(kGlesFramebufferDraw, destination);
            const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            // Only colour is resolved, so depth and stencil are given up first, which spares the
            // GPU from writing them back to memory.
            if (IsES3(surface) || GlesCaps().discardSupported)
                Discard(surface, GL_READ_FRAMEBUFFER, 2, depthStencil);
            if (IsES3(surface))
            {
                const GLint w = static_cast<GLint>(surface->targetW), h = static_cast<GLint>(surface->targetH);
                // ES3 requires equal source and destination rectangles when it resolves
                // multisampled colour, so any scaling is left to the later copy.
                glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            }
            else if (ResolveMultisampleFn fn = reinterpret_cast<ResolveMultisampleFn>(eglGetProcAddress("glResolveMultisampleFramebufferAPPLE")))
                fn();
        }
        if (surface->allowScreenshot && IsScreenshotPending())
        {
            // A multisampled framebuffer cannot be read with glReadPixels, so the read binding
            // moves to the resolved one. With a target the picture still has the target size.
            GlesBindFramebuffer(kGlesFramebufferRead, surface->targetFB ? surface->targetFB : surface->systemFB);
            CaptureScreenshot();
        }
    }

    // The scope above has closed, so the delegate runs with the earlier context back in place. It
    // sees the resolved frame before the copy to the system buffer.
    if (RenderPluginDelegate* delegate = ShellRenderDelegate())
        delegate->OnFrameResolved();

    // Without a target the picture is already in the system buffer and there is nothing to copy.
    if (surface->targetColorRT)
    {
        // The copy runs in the main surface's context, which may differ from this surface's own.
        ScopedContextSwitch scope(static_cast<EaglContext*>(ShellMainSurfaceContext()));
        if (!surface->systemColorBuffer || !surface->systemDepthBuffer)
            ShellAssertionFailure("PreparePresentGLES", "Classes/Velmo/GlesHelper", 323,
                                  "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        else
            CopyToSystemSurface(surface->resolvedColorBuffer ? surface->resolvedColorBuffer : surface->engineColorBuffer,
                                surface->systemColorBuffer, surface->systemDepthBuffer);
        // This one reads the system buffer after the copy, so it has the size and look of what is
        // shown, unlike the screenshot above.
        if (surface->allowScreenshot && IsShownScreenshotPending())
        {
            ScopedContextSwitch shown(surface->context);
            GlesBindFramebuffer(kGlesFramebufferRead, surface->systemFB);
            CaptureShownScreenshot();
        }
    }

    // Everything has been read by now, so the contents of the intermediate buffers may go. An
    // earlier discard would leave the resolve or the copy with undefined pixels.
    if (GlesCaps().discardSupported)
    {
        ScopedContextSwitch scope(surface->context);
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (surface->msaaFB)
        {
            GlesBindFramebuffer(kGlesFramebufferRead, surface->msaaFB);
            Discard(surface, GL_READ_FRAMEBUFFER, 3, all);
        }
        if (surface->targetFB)
        {
            GlesBindFramebuffer(kGlesFramebufferDraw, surface->targetFB);
            Discard(surface, GL_FRAMEBUFFER, 3, all);
        }
        GlesBindFramebuffer(kGlesFramebufferDraw, surface->systemFB);
        // Starting one entry in skips the colour attachment: only depth and stencil are dropped,
        // as the colour is about to be presented.
        Discard(surface, GL_FRAMEBUFFER, 2, all + 1);
    }
}

void ShowSystemBufferGLES(VelmoDisplaySurfaceGLES* surface)
{
    // A surface whose system buffers are not built, or have been released, presents nothing.
    if (!surface->context || !surface->systemColorRB)
        return;
    ScopedContextSwitch scope(surface->context);
    // The present shows the renderbuffer bound at the time, and earlier work may have left another
    // one bound.
    glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
    surface->context->PresentRenderbuffer(kRenderbufferTarget);
}

// Neither end of a GLES frame has work to do: the system renderbuffer keeps its name from frame to
// frame, whereas the Metal side fetches a drawable for each.
void BeginSurfaceFrameGLES(VelmoDisplaySurfaceGLES*)
{
}

void EndSurfaceFrameGLES(VelmoDisplaySurfaceGLES*)
{
}
