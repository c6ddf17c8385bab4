/*
 * Maps sets of colour and depth surfaces to cached GL framebuffers and switches between them
 * lazily. SetPending records a target and finds or builds its framebuffer; ApplyPending later
 * binds it, sends viewport and scissor and carries out the load actions, so it has to run before
 * anything is drawn. Store actions are handled at the other end, when SetPending leaves the
 * current target. Cache entries are dropped when a surface they name is destroyed, at once in this
 * context and at the next ResetForContext in others. Shadow copies of viewport and scissor
 * suppress repeated GL calls.
 */
#include "Runtime/GfxDevice/OpenGLES/FramebufferManagerGLES.h"
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TextureBlitterGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TextureRecordGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/GfxFormat.h"

namespace
{
bool HasStorage(const RenderSurfaceBase* surface)
{
    return surface != nullptr && (surface->flags & kSurfaceNoStorage) == 0;
}

// The surface must not be null; callers test that first. A back buffer counts as having stencil
// whatever its format field says, and format 0 counts as having none.
bool FormatHasStencil(const RenderSurfaceBase* surface)
{
    return surface->backBuffer || (surface->format != 0 && IsStencilGfxFormat(surface->format));
}
}

// Lexicographic order for the framebuffer map. Two keys that compare equal share one GL
// framebuffer, so a field that changes the attachments has to take part here. Colour slots past
// colorCount are ignored.
bool FramebufferKeyGLES::operator<(const FramebufferKeyGLES& o) const
{
    if (colorCount != o.colorCount)
        return colorCount < o.colorCount;
    for (uint32_t i = 0; i < colorCount && i < kMaxColorRenderTargets; ++i)
    {
        if (colorTexture[i] != o.colorTexture[i])
            return colorTexture[i] < o.colorTexture[i];
        if (colorRenderbuffer[i] != o.colorRenderbuffer[i])
            return colorRenderbuffer[i] < o.colorRenderbuffer[i];
    }
    // Once this test passes both sides agree on hasDepth, so the depth names are compared only
    // when both keys really have a depth attachment.
    if (hasDepth != o.hasDepth)
        return hasDepth < o.hasDepth;
    if (hasDepth)
    {
        if (depthRenderbuffer != o.depthRenderbuffer)
            return depthRenderbuffer < o.depthRenderbuffer;
        if (depthTexture != o.depthTexture)
            return depthTexture < o.depthTexture;
        if (stencilRenderbuffer != o.stencilRenderbuffer)
            return stencilRenderbuffer < o.stencilRenderbuffer;
    }
    if (mipLevel != o.mipLevel)
        return mipLevel < o.mipLevel;
    if (depthSlice != o.depthSlice)
        return depthSlice < o.depthSlice;
    return cubeFace < o.cubeFace;
}

// True when the key names the surface's texture or one of its renderbuffers. Name 0 means "none"
// and is excluded on purpose: otherwise a surface without a texture would match each key that has
// an empty texture slot.
bool FramebufferKeyGLES::References(const RenderSurfaceGLES& surface) const
{
    const uint32_t texture = uint32_t(surface.textureID);
    if (hasDepth)
    {
        if ((texture != 0 && depthTexture == texture) || (surface.renderbuffer != 0 && depthRenderbuffer == surface.renderbuffer) ||
            (surface.stencilRenderbuffer != 0 && stencilRenderbuffer == surface.stencilRenderbuffer))
            return true;
    }
    for (uint32_t i = 0; i < colorCount && i < kMaxColorRenderTargets; ++i)
        if ((texture != 0 && colorTexture[i] == texture) || (surface.renderbuffer != 0 && colorRenderbuffer[i] == surface.renderbuffer))
            return true;
    return false;
}

// Reduces a setup to the names that decide its attachments. Surface pointers are left out, so two
// setups over the same names yield the same key and share a framebuffer.
FramebufferKeyGLES MakeFramebufferKey(const RenderTargetSetup& setup)
{
    FramebufferKeyGLES key;
    // Clamped to the array size: a count of -1 becomes 0, and one above kMaxColorRenderTargets
    // becomes that maximum.
    int count = setup.colorCount < 0 ? 0 : (setup.colorCount > kMaxColorRenderTargets ? kMaxColorRenderTargets : setup.colorCount);
    // A lone colour surface without storage makes the target depth-only. With two or more colours
    // such a slot is kept, so that the later ones keep their attachment index.
    if (count == 1 && setup.color[0] != nullptr && (setup.color[0]->flags & kSurfaceNoStorage) != 0)
        count = 0;
    key.colorCount = uint32_t(count);
    for (int i = 0; i < count; ++i)
    {
        const RenderSurfaceGLES* color = AsGLES(setup.color[i]);
        if (color == nullptr)
            continue;
        // This is the engine's texture ID, not the GL name; GetOrCreateFramebuffer looks up the GL
        // name through the texture record when it attaches.
        key.colorTexture[i] = uint32_t(color->textureID);
        key.colorRenderbuffer[i] = color->renderbuffer;
    }
    // A depth surface without storage is treated as no depth at all, so it shares the framebuffer
    // of the same setup with a null depth.
    if (HasStorage(setup.depth))
    {
        const RenderSurfaceGLES* depth = AsGLES(setup.depth);
        key.hasDepth = 1;
        key.depthTexture = uint32_t(depth->textureID);
        key.depthRenderbuffer = depth->renderbuffer;
        key.stencilRenderbuffer = depth->stencilRenderbuffer;
    }
    key.mipLevel = uint32_t(setup.mipLevel);
    key.depthSlice = setup.depthSlice;
    key.cubeFace = setup.cubemapFace;
    return key;
}

FramebufferManagerGLES::FramebufferManagerGLES(GfxDeviceGLES& device, GLInterfaceGLES& gl)
    : m_Device(device), m_GL(gl), m_DeferredTextures(kMemDynamicArray), m_DeferredRenderbuffers(kMemDynamicArray)
{
    std::memset(static_cast<void*>(&m_BackBufferColor), 0, sizeof(m_BackBufferColor));
    std::memset(static_cast<void*>(&m_BackBufferDepth), 0, sizeof(m_BackBufferDepth));
    // Placeholder handle with no real context; ResetForContext replaces the default one once a GL
    // context exists.
    const FramebufferHandleGLES none{0, reinterpret_cast<void*>(intptr_t(-1))};
    m_CurrentFramebuffer = m_PendingFramebuffer = m_DefaultFramebuffer = none;
    BuildDefaultSetup();
    m_CurrentSetup = m_PendingSetup = m_DefaultSetup;
}

FramebufferManagerGLES::~FramebufferManagerGLES()
{
    Destroy();
}

// Also runs after the back buffer surfaces have been overwritten, so it sets again the fields that
// identify them. The setup points at the two member surfaces, which means later changes to them
// show through every setup copied from it.
void FramebufferManagerGLES::BuildDefaultSetup()
{
    m_BackBufferColor.samples = m_BackBufferColor.samples < 1 ? 1 : m_BackBufferColor.samples;
    m_BackBufferColor.dimension = 2;
    m_BackBufferColor.colorSurface = true;
    m_BackBufferColor.backBuffer = true;
    m_BackBufferDepth.samples = m_BackBufferDepth.samples < 1 ? 1 : m_BackBufferDepth.samples;
    m_BackBufferDepth.dimension = 2;
    m_BackBufferDepth.colorSurface = false;
    m_BackBufferDepth.backBuffer = true;
    m_DefaultSetup = RenderTargetSetup();
    m_DefaultSetup.color[0] = &m_BackBufferColor;
    m_DefaultSetup.depth = &m_BackBufferDepth;
    m_DefaultSetup.colorCount = 1;
    m_DefaultSetup.cubemapFace = -1;
}

// Needs the new context to be current, since it reads GL state and may delete framebuffers. The
// caller receives pointers to the member surfaces and does not own them.
void FramebufferManagerGLES::ResetForContext(RenderSurfaceGLES*& outColor, RenderSurfaceGLES*& outDepth)
{
    BuildDefaultSetup();
    m_DefaultFramebuffer = FramebufferHandleGLES{0, m_GL.GetContext()};
    // Assigned rather than emplaced, because an entry for this key may be left from an earlier
    // context and has to be replaced.
    m_Framebuffers[MakeFramebufferKey(m_DefaultSetup)] = m_DefaultFramebuffer;
    outColor = &m_BackBufferColor;
    outDepth = &m_BackBufferDepth;
    m_PendingDirty = true;
    m_CurrentFramebuffer = m_GL.GetBoundFramebuffer(kGLDrawFramebufferSlot);
    // An empty shadow differs from any non-empty request, so the next update sends viewport and
    // scissor again.
    m_ViewportShadow = m_ScissorShadow = RectInt{0, 0, 0, 0};
    Retarget();
    // Surfaces destroyed while another context was current left their names here. Their
    // framebuffers can be deleted only now, as framebuffer objects are not shared between
    // contexts.
    for (uint32_t id : m_DeferredTextures)
        DropFramebuffersOfTexture(id);
    for (uint32_t name : m_DeferredRenderbuffers)
        DropFramebuffersOfRenderbuffer(name);
    m_DeferredTextures.clear();
    m_DeferredRenderbuffers.clear();
}

// A null argument leaves that surface as it was. The copy can change the names in the default key,
// so the default framebuffer is looked up again afterwards.
void FramebufferManagerGLES::SetBackBufferSurfaces(const RenderSurfaceGLES* color, const RenderSurfaceGLES* depth)
{
    if (color != nullptr)
        std::memcpy(static_cast<void*>(&m_BackBufferColor), color, sizeof(RenderSurfaceGLES));
    if (depth != nullptr)
        std::memcpy(static_cast<void*>(&m_BackBufferDepth), depth, sizeof(RenderSurfaceGLES));
    // Compared by address: the member surface stays in place while its contents change, so this
    // recognises a pending back buffer target before and after the copy.
    const bool pendingWasDefault = m_PendingSetup.color[0] == &m_BackBufferColor;
    BuildDefaultSetup();
    m_DefaultFramebuffer = GetOrCreateFramebuffer(m_DefaultSetup);
    m_Framebuffers[MakeFramebufferKey(m_DefaultSetup)] = m_DefaultFramebuffer;
    if (pendingWasDefault)
    {
        m_PendingFramebuffer = m_DefaultFramebuffer;
        m_PendingDirty = true;
    }
}

// Enters a framebuffer made elsewhere, so that GetOrCreateFramebuffer returns it for this setup
// instead of generating one. An existing entry for the same key is overwritten.
void FramebufferManagerGLES::RegisterFramebuffer(const RenderTargetSetup& setup, uint32_t name, void* context)
{
    m_Framebuffers[MakeFramebufferKey(setup)] = FramebufferHandleGLES{name, context};
}

// Attaches to whatever is bound to the draw slot, so the caller binds its framebuffer first. The
// dimension picks the GL entry point, and a slice of -1 asks for the whole level with all its
// layers or faces.
void FramebufferManagerGLES::AttachTexture(GLenum point, const RenderSurfaceGLES& surface, uint32_t name, const RenderTargetSetup& setup,
                                           bool multiview)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    auto& gl = m_GL.gl;
    int level = setup.mipLevel;
    if (level != 0 && !caps.hasTextureMaxLevel)
    {
        VELMO_LOG_WARNING("Warning: Rendering to mipmap levels other than zero is not supported on this device");
        level = 0;
    }
    const int slice = setup.depthSlice;
    switch (surface.dimension)
    {
        case 4:
            if (slice == -1 && gl.glFramebufferTexture != nullptr)
                gl.glFramebufferTexture(GL_DRAW_FRAMEBUFFER, point, name, level);
            else
            {
                // The six face targets are consecutive GL enums, so the clamped face is simply
                // added. A face of -1 gives the positive X face and 7 is held at 5, the negative Z
                // face.
                const int face = setup.cubemapFace < 0 ? 0 : (setup.cubemapFace > 5 ? 5 : setup.cubemapFace);
                gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, point, GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), name, level);
            }
            break;
        case 3:
        case 5:
        case 6:
            (void)multiview;
            // Without glFramebufferTexture a request for all layers falls back to layer 0.
            if (slice == -1 && gl.glFramebufferTexture != nullptr)
                gl.glFramebufferTexture(GL_DRAW_FRAMEBUFFER, point, name, level);
            else
                gl.glFramebufferTextureLayer(GL_DRAW_FRAMEBUFFER, point, name, level, slice < 0 ? 0 : slice);
            break;
        default:
            // With this extension the texture stays single-sampled while rendering uses
            // surface.samples samples, which the driver resolves itself; no separate resolve blit
            // is needed for such a surface.
            if (surface.samples > 1 && caps.hasMultisampledRenderToTexture && gl.glFramebufferTexture2DMultisample != nullptr)
                gl.glFramebufferTexture2DMultisample(GL_DRAW_FRAMEBUFFER, point, GL_TEXTURE_2D, name, level, surface.samples);
            else
                gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, point, GL_TEXTURE_2D, name, level);
            break;
    }
}

// Returns the cached framebuffer for the setup or builds one. Building binds the new object only
// for the time of the attachments and restores the previous binding, so calling this does not
// change the current target.
FramebufferHandleGLES FramebufferManagerGLES::GetOrCreateFramebuffer(const RenderTargetSetup& setup)
{
    const FramebufferKeyGLES key = MakeFramebufferKey(setup);
    auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
        return found->second;

    const GraphicsCaps& caps = GraphicsCapsInstance();
    auto& gl = m_GL.gl;
    const FramebufferHandleGLES made = m_GL.GenFramebuffer();
    const FramebufferHandleGLES previous = m_GL.GetBoundFramebuffer(kGLDrawFramebufferSlot);
    m_GL.BindFramebuffer(kGLDrawFramebufferSlot, made);

    bool multiview = false;
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        const RenderSurfaceGLES* color = AsGLES(setup.color[i]);
        if (color == nullptr || (color->flags & kSurfaceNoStorage) != 0)
            continue;
        const GLenum point = GL_COLOR_ATTACHMENT0 + i;
        const TextureRecordGLES* record = m_Device.FindTextureRecord(color->textureID);
        // A shell display surface over a texture of its own (an off-screen target) may have no record yet: its own
        // name is attached (a renderbuffer of 0 would leave the framebuffer without colour, every draw lost).
        const uint32_t texture = record != nullptr && record->glName != 0 ? record->glName : color->glTexture;
        // A surface with no texture name or with format 0 is attached through its renderbuffer
        // instead.
        if (texture != 0 && color->format != 0)
        {
            const bool mv = (color->flags & kSurfaceMultiview) != 0;
            multiview |= mv;
            AttachTexture(point, *color, texture, setup, mv);
        }
        else
            gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, point, GL_RENDERBUFFER, color->renderbuffer);
    }
    if (key.hasDepth)
    {
        const RenderSurfaceGLES* depth = AsGLES(setup.depth);
        const bool hasStencil = FormatHasStencil(depth);
        const TextureRecordGLES* record = m_Device.FindTextureRecord(depth->textureID);
        if (record != nullptr && record->glName != 0)
        {
            AttachTexture(GL_DEPTH_ATTACHMENT, *depth, record->glName, setup, multiview);
            // Depth without stencil leaves the stencil point explicitly empty. With stencil, a
            // separate renderbuffer wins; otherwise the packed depth-stencil texture is attached
            // to both points.
            if (!hasStencil)
                gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
            else if (depth->stencilRenderbuffer != 0)
                gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth->stencilRenderbuffer);
            else
                AttachTexture(GL_STENCIL_ATTACHMENT, *depth, record->glName, setup, multiview);
        }
        else
        {
            gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            // Same choice for renderbuffers. With renderbuffer 7 and no separate stencil, a
            // depth-stencil format attaches 7 to both points, while a depth-only format attaches 0
            // for stencil.
            const uint32_t stencil = hasStencil ? (depth->stencilRenderbuffer != 0 ? depth->stencilRenderbuffer : depth->renderbuffer) : 0;
            gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        }
    }
    // Draw buffers are part of the framebuffer object's state, so they are set while it is still
    // bound. GL wants entry i to be attachment i or GL_NONE: two colours of which the first has no
    // storage give GL_NONE, GL_COLOR_ATTACHMENT1.
    if (caps.gles.hasDrawBuffers)
    {
        GLenum buffers[kMaxColorRenderTargets];
        int count = 0;
        for (uint32_t i = 0; i < key.colorCount; ++i)
            buffers[count++] = (setup.color[i] != nullptr && (setup.color[i]->flags & kSurfaceNoStorage) != 0) ? GL_NONE : GL_COLOR_ATTACHMENT0 + i;
        // A depth-only target still needs one entry, which turns colour output off.
        if (count == 0)
            buffers[count++] = GL_NONE;
        m_GL.SetDrawBuffers(count, buffers);
    }
    m_GL.BindFramebuffer(kGLDrawFramebufferSlot, previous);
    m_Framebuffers.emplace(key, made);
    return made;
}

// A null surface gives a setup without colour, which still yields a cached framebuffer.
FramebufferHandleGLES FramebufferManagerGLES::GetFramebufferForColorSurface(RenderSurfaceBase* surface)
{
    RenderTargetSetup setup;
    setup.color[0] = surface;
    setup.colorCount = surface != nullptr ? 1 : 0;
    setup.cubemapFace = -1;
    return GetOrCreateFramebuffer(setup);
}

FramebufferHandleGLES FramebufferManagerGLES::GetFramebufferForDepthSurface(RenderSurfaceBase* surface)
{
    RenderTargetSetup setup;
    setup.depth = surface;
    setup.cubemapFace = -1;
    return GetOrCreateFramebuffer(setup);
}

// Invalidates attachments of the current target whose contents are no longer wanted. It has to run
// while that target's framebuffer is still bound, which is why SetPending calls it before anything
// else.
void FramebufferManagerGLES::DiscardStoreActions()
{
    bool mask[kMaxColorRenderTargets] = {};
    bool any = false;
    for (int i = 0; i < m_CurrentSetup.colorCount && i < kMaxColorRenderTargets; ++i)
    {
        RenderSurfaceGLES* color = AsGLES(m_CurrentSetup.color[i]);
        if (color != nullptr && color->storeAction == kStoreActionDontCare)
        {
            mask[i] = any = true;
            // The request holds for one use only; without the reset the next pass over this
            // surface would be thrown away too.
            color->storeAction = kStoreActionKeep;
        }
    }
    bool depth = false;
    if (RenderSurfaceGLES* d = AsGLES(m_CurrentSetup.depth); d != nullptr && d->storeAction == kStoreActionDontCare)
    {
        depth = any = true;
        d->storeAction = kStoreActionKeep;
    }
    if (any)
        InvalidateAttachments(mask, depth);
}

// Makes the setup the next target without binding it. Viewport and scissor requests are reset to
// the full surface, so a caller's own rectangles have to be set after this call.
void FramebufferManagerGLES::SetPending(const RenderTargetSetup& setup)
{
    DiscardStoreActions();
    m_PendingSetup = setup;
    m_PendingValid = true;
    m_PendingDirty = true;
    // A target without colour takes its size from the depth surface; with neither, the rectangles
    // are empty.
    const RenderSurfaceBase* color0 = setup.colorCount > 0 ? setup.color[0] : setup.depth;
    const int width = color0 != nullptr ? color0->width : 0;
    const int height = color0 != nullptr ? color0->height : 0;
    m_RequestedViewport = m_RequestedScissor = RectInt{0, 0, width, height};
    m_PendingFramebuffer = GetOrCreateFramebuffer(m_PendingSetup);
}

// Does nothing when the target is already applied, so it can be called before each draw. Load
// actions are consumed here: they are read once and set back to keep.
void FramebufferManagerGLES::ApplyPending()
{
    if (!m_PendingDirty)
        return;
    const GraphicsCaps& caps = GraphicsCapsInstance();
    MakeCurrent(1);
    // Runs after the switch, when the finished target is no longer bound, and before the loop
    // below queues the new target's surfaces, whose mipmaps must wait until they have been drawn.
    m_Device.GenerateQueuedMipmaps();
    RenderSurfaceGLES* depth = AsGLES(m_CurrentSetup.depth);
    int depthLoad = 0;
    if (depth != nullptr)
    {
        depthLoad = depth->loadAction;
        depth->loadAction = kLoadActionKeep;
    }
    bool mask[kMaxColorRenderTargets] = {};
    for (int i = 0; i < m_CurrentSetup.colorCount && i < kMaxColorRenderTargets; ++i)
    {
        RenderSurfaceGLES* color = AsGLES(m_CurrentSetup.color[i]);
        if (color == nullptr)
            continue;
        mask[i] = color->loadAction == kLoadActionDontCare;
        color->loadAction = kLoadActionKeep;
        // Both flags are required: the surface must have a mip chain and also ask for it to be
        // generated.
        if ((color->flags & (kSurfaceHasMipmaps | kSurfaceGenerateMips)) == (kSurfaceHasMipmaps | kSurfaceGenerateMips))
            m_Device.MipmapList().push_back(color);
    }
    // Tile-based devices throw the old contents away instead of loading them; without invalidation a
    // clear does the same.
    if (caps.gles.hasInvalidateFramebuffer)
        InvalidateAttachments(mask, depthLoad == kLoadActionDontCare);
    else if (mask[0] || depthLoad == kLoadActionDontCare)
    {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        ClearTarget(mask[0], depthLoad == kLoadActionDontCare, depthLoad == kLoadActionDontCare, black, 1.0f, 0);
    }
    m_PendingDirty = false;
}

// 1 selects the pending setup, 0 the default one, and any other value binds the current one again.
// The pending flag is left alone, so ApplyPending still has its load actions to carry out.
void FramebufferManagerGLES::MakeCurrent(int which)
{
    if (which == 1)
    {
        m_CurrentSetup = m_PendingSetup;
        m_CurrentFramebuffer = m_PendingFramebuffer;
    }
    else if (which == 0)
    {
        m_CurrentSetup = m_DefaultSetup;
        m_CurrentFramebuffer = m_DefaultFramebuffer;
    }
    m_CurrentValid = true;
    m_GL.BindFramebuffer(kGLDrawFramebufferSlot, m_CurrentFramebuffer);
    UpdateViewportAndScissor();
}

// Sends only rectangles that differ from the shadow, and updates the shadow with each call so that
// it keeps matching GL.
void FramebufferManagerGLES::UpdateViewportAndScissor()
{
    if (!(m_RequestedViewport == m_ViewportShadow))
    {
        m_GL.gl.glViewport(m_RequestedViewport.x, m_RequestedViewport.y, m_RequestedViewport.width, m_RequestedViewport.height);
        m_ViewportShadow = m_RequestedViewport;
    }
    if (!(m_RequestedScissor == m_ScissorShadow))
    {
        m_GL.gl.glScissor(m_RequestedScissor.x, m_RequestedScissor.y, m_RequestedScissor.width, m_RequestedScissor.height);
        m_ScissorShadow = m_RequestedScissor;
    }
}

// While a target is pending the rectangle is only recorded, since GL still has the old target
// bound; MakeCurrent sends it after the switch. SetScissor follows the same rule.
void FramebufferManagerGLES::SetViewport(const RectInt& rect)
{
    m_RequestedViewport = rect;
    if (!m_PendingDirty && !(rect == m_ViewportShadow))
    {
        m_GL.gl.glViewport(rect.x, rect.y, rect.width, rect.height);
        m_ViewportShadow = rect;
    }
}

void FramebufferManagerGLES::SetScissor(const RectInt& rect)
{
    m_RequestedScissor = rect;
    if (!m_PendingDirty && !(rect == m_ScissorShadow))
    {
        m_GL.gl.glScissor(rect.x, rect.y, rect.width, rect.height);
        m_ScissorShadow = rect;
    }
}

// Gives up the assumptions about GL state: the pending target will be bound again by the next
// ApplyPending, and the emptied shadows make it send any non-empty viewport and scissor.
void FramebufferManagerGLES::Invalidate()
{
    m_PendingDirty = true;
    m_CurrentFramebuffer = m_GL.GetBoundFramebuffer(kGLDrawFramebufferSlot);
    m_ViewportShadow = m_ScissorShadow = RectInt{0, 0, 0, 0};
}

// Works on m_CurrentFramebuffer and m_CurrentSetup, so the current target must be the one bound.
// Does nothing where the context lacks invalidation.
void FramebufferManagerGLES::InvalidateAttachments(const bool colorMask[kMaxColorRenderTargets], bool depthAndStencil)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    if (!caps.gles.hasInvalidateFramebuffer || m_GL.gl.glInvalidateFramebuffer == nullptr)
        return;
    // GL names the buffers of framebuffer 0 differently: GL_COLOR, GL_DEPTH and GL_STENCIL there,
    // attachment points for framebuffer objects. The wrong kind raises a GL error and invalidates
    // nothing.
    const bool window = m_CurrentFramebuffer.name == 0;
    GLenum list[kMaxColorRenderTargets + 2];
    int count = 0;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        if (colorMask[i])
            list[count++] = window ? GL_COLOR : GL_COLOR_ATTACHMENT0 + GLenum(i);
    const RenderSurfaceBase* depth = m_CurrentSetup.depth;
    // For the window, depth and stencil are listed only if the current setup has a back buffer
    // depth surface or one with a depth format.
    if (depthAndStencil && (!window || (depth != nullptr && (depth->backBuffer || (depth->format != 0 && IsDepthGfxFormat(depth->format))))))
    {
        list[count++] = window ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        list[count++] = window ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    }
    if (count > 0)
        m_GL.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, list);
}

// glClear obeys the write masks, so each requested buffer has its mask opened first. This goes
// through the device's state setters, not raw GL, so that the device's record of the state stays
// in step; the masks are not put back here.
void FramebufferManagerGLES::ClearTarget(bool color, bool depth, bool stencil, const float rgba[4], float depthValue, int stencilValue)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    DeviceStateGLES& state = m_Device.State();
    GLbitfield bits = 0;
    if (color)
    {
        m_Device.SetBlendState(m_Device.WithWriteMask(state.blend, 15));
        bits |= GL_COLOR_BUFFER_BIT;
        if (caps.gles.hasNVCoverageSample)
            bits |= 0x8000;
    }
    if (depth)
    {
        m_Device.SetDepthState(m_Device.WithDepthWrite(state.depth, true));
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil)
    {
        m_Device.SetStencilState(m_Device.WithStencilWriteMask(state.stencil, 255), state.stencilRef);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    m_GL.Clear(bits, rgba, false, stencilValue, depthValue);
}

void FramebufferManagerGLES::Clear(uint32_t flags, const float rgba[4], float depth, int stencil)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    // A clear of the whole pending target makes the emulated don't-care clear pointless.
    if (!caps.gles.hasInvalidateFramebuffer && m_PendingDirty && m_PendingSetup.colorCount > 0 && m_PendingSetup.color[0] != nullptr)
    {
        const RenderSurfaceBase* c0 = m_PendingSetup.color[0];
        // Uses the requested rectangle, because the shadow still describes the previous target
        // until ApplyPending runs.
        if (m_RequestedViewport == RectInt{0, 0, c0->width, c0->height})
        {
            AsGLES(m_PendingSetup.color[0])->loadAction = kLoadActionKeep;
            if (m_PendingSetup.depth != nullptr)
                AsGLES(m_PendingSetup.depth)->loadAction = kLoadActionKeep;
        }
    }
    ApplyPending();
    const RenderSurfaceBase* color0 = m_CurrentSetup.colorCount > 0 ? m_CurrentSetup.color[0] : nullptr;
    const RenderSurfaceBase* depthSurface = m_CurrentSetup.depth;
    // A back buffer surface can be cleared even when it is flagged as having no storage of its
    // own. Requests for buffers the target lacks are dropped silently.
    const bool depthOk = depthSurface != nullptr && ((depthSurface->flags & kSurfaceNoStorage) == 0 || depthSurface->backBuffer);
    const bool clearColor = (flags & kGfxClearColor) != 0 && color0 != nullptr && ((color0->flags & kSurfaceNoStorage) == 0 || color0->backBuffer);
    const bool clearDepth = (flags & kGfxClearDepth) != 0 && depthOk;
    const bool clearStencil = (flags & kGfxClearStencil) != 0 && depthOk && FormatHasStencil(depthSurface);
    ClearTarget(clearColor, clearDepth, clearStencil, rgba, depth, stencil);
}

// Marks the contents as not needed. The store action takes effect when SetPending leaves the
// target, so it is set only for a surface in the pending setup and only where invalidation exists;
// otherwise it is reset to keep.
void FramebufferManagerGLES::DiscardContents(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    const GraphicsCaps& caps = GraphicsCapsInstance();
    bool pending = false;
    if (surface->colorSurface)
    {
        for (int i = 0; i < m_PendingSetup.colorCount && i < kMaxColorRenderTargets; ++i)
            pending |= m_PendingSetup.color[i] == surface;
    }
    else
        pending = m_PendingSetup.depth == surface;
    RenderSurfaceGLES* s = AsGLES(surface);
    s->storeAction = pending && caps.gles.hasInvalidateFramebuffer ? kStoreActionDontCare : kStoreActionKeep;
    s->loadAction = caps.gles.isPowerVR ? kLoadActionDontCare : kLoadActionKeep;
}

// The load actions go on the member surfaces because ApplyPending reads them from there.
void FramebufferManagerGLES::BindDefaultWithDontCare()
{
    m_BackBufferColor.loadAction = kLoadActionDontCare;
    m_BackBufferDepth.loadAction = kLoadActionDontCare;
    m_DefaultSetup.colorLoadAction[0] = kLoadActionDontCare;
    m_DefaultSetup.depthLoadAction = kLoadActionDontCare;
    SetPending(m_DefaultSetup);
}

void FramebufferManagerGLES::InvalidateBackBufferDepthStencil()
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    if (!caps.gles.hasInvalidateFramebuffer)
        return;
    // Two handles named 0 both mean a window framebuffer, so they match even if the handles differ
    // otherwise.
    if (m_CurrentFramebuffer == m_DefaultFramebuffer || (m_CurrentFramebuffer.name == 0 && m_DefaultFramebuffer.name == 0))
    {
        const bool none[kMaxColorRenderTargets] = {};
        InvalidateAttachments(none, true);
    }
}

// Compares pointers, unlike FramebufferKeyGLES::References, which compares names. The surface must
// not be null, or a setup without depth would match.
bool FramebufferManagerGLES::SetupReferences(const RenderTargetSetup& setup, const RenderSurfaceBase* surface) const
{
    if (setup.depth == surface)
        return true;
    for (int i = 0; i < setup.colorCount && i < kMaxColorRenderTargets; ++i)
        if (setup.color[i] == surface)
            return true;
    return false;
}

// Leaves the draw binding changed, so a caller that needs the old one has to restore it.
// Invalidates the iterator passed in.
void FramebufferManagerGLES::DeleteFramebufferEntry(std::map<FramebufferKeyGLES, FramebufferHandleGLES>::iterator it)
{
    FramebufferHandleGLES handle = it->second;
    const FramebufferKeyGLES& key = it->first;
    if (handle.name != 0 && handle.name != kInvalidGLName)
    {
        // Attachments are detached before deletion, which needs the framebuffer bound. Name 0
        // belongs to the window system and is only removed from the map.
        m_GL.BindFramebuffer(kGLDrawFramebufferSlot, handle);
        for (uint32_t i = 0; i < key.colorCount; ++i)
            m_GL.gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
        if (key.hasDepth)
        {
            m_GL.gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            m_GL.gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        m_GL.DeleteFramebuffer(handle, m_DefaultFramebuffer);
    }
    // Erased last, since key refers into this entry.
    m_Framebuffers.erase(it);
}

// Must run while the surface still holds its names, as they are what finds the framebuffers to
// drop. Other contexts are told first, then this one removes its entries and moves away from the
// surface if it was a target.
void FramebufferManagerGLES::OnSurfaceDestroyed(RenderSurfaceGLES* surface, ContextTableGLES& table)
{
    for (auto& entry : table.records)
        if (entry.second != nullptr && &entry.second->framebuffers != this)
            entry.second->framebuffers.ForgetSurfaceInOtherContext(surface);
    dynamic_array<RenderSurfaceBase*>& mips = m_Device.MipmapList();
    // Compacts the queue in place: the kept entries move forward in order, then the size shrinks.
    size_t kept = 0;
    for (size_t i = 0; i < mips.size(); ++i)
        if (mips[i] != surface)
            mips[kept++] = mips[i];
    mips.resize_uninitialized(kept);

    const FramebufferHandleGLES bound = m_GL.GetBoundFramebuffer(kGLDrawFramebufferSlot);
    bool boundSurvived = true;
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        // The successor is taken first because erasing invalidates only the erased iterator.
        auto next = std::next(it);
        if (it->first.References(*surface))
        {
            if (it->second == bound)
                boundSurvived = false;
            DeleteFramebufferEntry(it);
        }
        it = next;
    }
    // Deleting entries moves the binding. The old framebuffer is bound again only if it was not
    // itself among those deleted.
    if (boundSurvived)
        m_GL.BindFramebuffer(kGLDrawFramebufferSlot, bound);
    m_CurrentFramebuffer = m_GL.GetBoundFramebuffer(kGLDrawFramebufferSlot);
    const bool pendingUsed = SetupReferences(m_PendingSetup, surface);
    m_PendingValid = !pendingUsed;
    m_CurrentValid = !SetupReferences(m_CurrentSetup, surface);
    if (pendingUsed)
        VELMO_LOG_ERROR("RenderTexture warning: Destroying active render texture. Switching to main context.");
    Retarget();
}

// Replaces targets marked invalid. The current one is repaired first, because SetPending goes
// through m_CurrentSetup for store actions and would otherwise touch the destroyed surface. If
// only the current target is invalid, the pending one takes its place; if both are, the default
// serves for both.
void FramebufferManagerGLES::Retarget()
{
    if (!m_CurrentValid)
    {
        if (m_PendingValid)
        {
            MakeCurrent(1);
            return;
        }
        MakeCurrent(0);
    }
    if (!m_PendingValid)
        SetPending(m_DefaultSetup);
}

// Called on the manager of a context that is not current, so it makes no GL call: it takes the
// surface out of its setups and keeps the names for ResetForContext.
void FramebufferManagerGLES::ForgetSurfaceInOtherContext(RenderSurfaceGLES* surface)
{
    for (RenderTargetSetup* setup : {&m_PendingSetup, &m_CurrentSetup})
    {
        int kept = 0;
        // Remaining colours close the gap: A, surface, B with a count of 3 becomes A, B, null with
        // a count of 2.
        for (int i = 0; i < setup->colorCount && i < kMaxColorRenderTargets; ++i)
            if (setup->color[i] != surface)
                setup->color[kept++] = setup->color[i];
        for (int i = kept; i < kMaxColorRenderTargets; ++i)
            setup->color[i] = nullptr;
        setup->colorCount = kept;
        if (setup->depth == surface)
            setup->depth = nullptr;
    }
    // The names are copied because the surface itself may be gone by the time they are used. Zero
    // names are skipped, as they would match keys with empty slots.
    if (surface->textureID != 0)
        m_DeferredTextures.push_back(uint32_t(surface->textureID));
    if (surface->renderbuffer != 0)
        m_DeferredRenderbuffers.push_back(surface->renderbuffer);
    if (surface->stencilRenderbuffer != 0)
        m_DeferredRenderbuffers.push_back(surface->stencilRenderbuffer);
}

void FramebufferManagerGLES::DropFramebuffersOfTexture(uint32_t textureID)
{
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        auto next = std::next(it);
        const FramebufferKeyGLES& key = it->first;
        bool match = key.hasDepth && key.depthTexture == textureID;
        for (uint32_t i = 0; i < key.colorCount && !match; ++i)
            match = key.colorTexture[i] == textureID;
        if (match)
            DeleteFramebufferEntry(it);
        it = next;
    }
}

void FramebufferManagerGLES::DropFramebuffersOfRenderbuffer(uint32_t name)
{
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        auto next = std::next(it);
        const FramebufferKeyGLES& key = it->first;
        bool match = key.hasDepth && (key.depthRenderbuffer == name || key.stencilRenderbuffer == name);
        for (uint32_t i = 0; i < key.colorCount && !match; ++i)
            match = key.colorRenderbuffer[i] == name;
        // An entry with name 0 stays in the map even if its key lists this renderbuffer.
        if (match && it->second.name != 0)
            DeleteFramebufferEntry(it);
        it = next;
    }
}

// Created on first use and owned by this manager until Destroy. Object and GL resources are tested
// separately, so an existing blitter that is not created is set up again.
TextureBlitterGLES& FramebufferManagerGLES::GetBlitProgram()
{
    if (m_Blitter == nullptr)
        m_Blitter = VELMO_NEW(TextureBlitterGLES, kMemGfxDevice)();
    if (!m_Blitter->IsCreated())
        m_Blitter->Create(m_Device, TextureBlitterGLES::kAlphaKeep, TextureBlitterGLES::kConvertNone);
    return *m_Blitter;
}

// Can run more than once: the destructor calls it too, and the cleared pointer keeps the blitter
// from being deleted twice.
void FramebufferManagerGLES::Destroy()
{
    m_Framebuffers.clear();
    if (m_Blitter != nullptr)
    {
        m_Blitter->Release();
        VELMO_DELETE(m_Blitter, kMemGfxDevice);
        m_Blitter = nullptr;
    }
}
