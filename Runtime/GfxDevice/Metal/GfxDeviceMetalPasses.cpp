/*
 * Turns target bindings into Metal render passes that open at the first clear or draw, not at the
 * binding. Binding only fills m_Active with targets and their load and store actions, so a clear
 * that comes before any drawing can become a load action of the pass. Changing targets ends the
 * open pass, and a clear that no pass served returns to its surface. Viewport and scissor are
 * remembered outside a pass, sent only while m_RenderPassOpen is set, and sent again when a pass
 * opens. CloseRenderPass also rebinds the back buffer, so code that must keep its binding ends the
 * pass directly.
 */
#include <algorithm>
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKRenderPassDescriptor.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalDisplay.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// A clear from either side wins: with clear false, a binding that asked for kMetalLoadClear still
// clears. A request of 0 counts as a load, so contents are kept unless somebody asked otherwise.
MTKLoadAction LoadAction(bool clear, uint8_t requested)
{
    if (clear || requested == kMetalLoadClear)
        return kMTKLoadActionClear;
    return requested == kMetalLoadDontCare ? kMTKLoadActionDontCare : kMTKLoadActionLoad;
}

// Slots past colorCount are compared too, so a leftover pointer in a spare slot makes two bindings
// differ. Flags and load or store actions are left out, since they alone do not call for a new
// pass.
bool SameTargets(const RenderTargetSetup& a, const RenderTargetSetup& b)
{
    if (a.colorCount != b.colorCount || a.depth != b.depth || a.mipLevel != b.mipLevel || a.cubemapFace != b.cubemapFace ||
        a.depthSlice != b.depthSlice)
        return false;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        if (a.color[i] != b.color[i])
            return false;
    return true;
}

// The surface's pending actions go into the binding (where the binding asks nothing itself) and are reset.
void TakePendingActions(RenderSurfaceBase* base, uint8_t& load, uint8_t& store)
{
    if (base == nullptr)
        return;
    RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(base);
    if (load == 0)
        load = surface->loadAction;
    if (store == 0)
        store = surface->storeAction;
    // Reset even where the binding's own action won, so a pending action is taken by one binding
    // and does not surface again in a later one.
    surface->loadAction = 0;
    surface->storeAction = 0;
}

// A clear the binding took from a surface but no pass served goes back to the surface, so the next binding that
// takes it clears it: rebinding the back buffer before the frame's first draw must not turn its clear into a load
// of whatever the drawable held.
void HandBackUnservedClear(RenderSurfaceBase* base, uint8_t load)
{
    // A load action set on the surface since the binding took its clear is newer and stays.
    // Don't-care and keep actions are not handed back, only clears.
    RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(base);
    if (surface != nullptr && load == kMetalLoadClear && surface->loadAction == 0)
        surface->loadAction = kMetalLoadClear;
}
}

// Picks the one coordinate that fits the texture's dimension and leaves the others 0: a depth
// plane for 3, an array slice for 5, a cube face held to 0..5 for 4. The mip level is held to the
// levels the texture has, so level 5 of a texture with 4 levels gives 3, and a negative level
// gives 0. The depth slice has no upper limit here; the caller must pass one that exists.
MetalAttachmentPlace MetalPlaceAttachment(int dimension, int mipLevel, int cubeFace, int depthSlice, uint32_t textureLevels)
{
    MetalAttachmentPlace place{0, 0, 0};
    if (textureLevels > 0)
        place.level = mipLevel < 0 ? 0 : static_cast<uint32_t>(mipLevel) >= textureLevels ? textureLevels - 1 : static_cast<uint32_t>(mipLevel);
    if (dimension == 3)
        place.depthPlane = depthSlice < 0 ? 0 : static_cast<uint32_t>(depthSlice);
    else if (dimension == 5)
        place.slice = depthSlice < 0 ? 0 : static_cast<uint32_t>(depthSlice);
    else if (dimension == 4)
        place.slice = cubeFace < 0 ? 0 : cubeFace > 5 ? 5 : static_cast<uint32_t>(cubeFace);
    return place;
}

RenderSurfaceMetal* GfxDeviceMetal::ColorTarget0() const
{
    // Null for a depth-only binding, and also when slot 0 itself is empty, so callers have to
    // check.
    return m_Active.colorCount > 0 ? static_cast<RenderSurfaceMetal*>(m_Active.color[0]) : nullptr;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index) const
{
    // The index is checked against the array size, not colorCount, so a slot past the count gives
    // whatever pointer it holds.
    return index >= 0 && index < kMaxColorRenderTargets ? m_Active.color[index] : nullptr;
}

void GfxDeviceMetal::SetRenderTargetsImpl(const RenderTargetSetup& requested)
{
    RenderTargetSetup setup = requested;
    // The count is clamped once, in the copy, so the loops below and the stored binding stay
    // inside the arrays.
    const int count = setup.colorCount < 0 ? 0 : setup.colorCount > kMaxColorRenderTargets ? kMaxColorRenderTargets : setup.colorCount;
    setup.colorCount = count;
    // Handing back comes before taking: a surface in both the old and the new binding gets its
    // unserved clear back here, and TakePendingActions picks it up again just below. In the other
    // order the clear would miss the new binding. With a pass open the clears were already served,
    // so nothing goes back.
    if (!m_RenderPassOpen && (!SameTargets(setup, m_Active) || (setup.flags & kRenderTargetBindNow) != 0))
    {
        for (int i = 0; i < m_Active.colorCount && i < kMaxColorRenderTargets; ++i)
            HandBackUnservedClear(m_Active.color[i], m_Active.colorLoadAction[i]);
        HandBackUnservedClear(m_Active.depth, m_Active.depthLoadAction);
    }
    for (int i = 0; i < count; ++i)
        TakePendingActions(setup.color[i], setup.colorLoadAction[i], setup.colorStoreAction[i]);
    TakePendingActions(setup.depth, setup.depthLoadAction, setup.depthStoreAction);
    // kRenderTargetBindNow forces a fresh binding, and with it the end of an open pass, even when
    // the targets are unchanged.
    if (SameTargets(setup, m_Active) && (setup.flags & kRenderTargetBindNow) == 0)
    {
        // The same targets: an open pass goes on with its actions; a pass not yet open takes the actions the new
        // binding asks for, keeping those pending (the frame's clear) where it asks nothing.
        if (!m_RenderPassOpen)
        {
            for (int i = 0; i < count; ++i)
            {
                if (setup.colorLoadAction[i] != 0)
                    m_Active.colorLoadAction[i] = setup.colorLoadAction[i];
                if (setup.colorStoreAction[i] != 0)
                    m_Active.colorStoreAction[i] = setup.colorStoreAction[i];
            }
            if (setup.depthLoadAction != 0)
                m_Active.depthLoadAction = setup.depthLoadAction;
            if (setup.depthStoreAction != 0)
                m_Active.depthStoreAction = setup.depthStoreAction;
        }
        return;
    }
    m_FormatSetIndex = -1;
    ++m_Stats.counters.renderTargetChanges;
    ApplyRenderTargets(setup);
}

void GfxDeviceMetal::ApplyRenderTargets(const RenderTargetSetup& setup)
{
    // A multisampled surface that leaves its colour slot loses the continuation flag, so when it
    // is bound again OpenRenderPass draws into its multisampled texture and not straight into the
    // resolved one. A surface moved to another slot counts as leaving.
    if (GraphicsCapsInstance().metal.clearMSAAContinuationOnUnbind)
    {
        for (int i = 0; i < m_Active.colorCount; ++i)
        {
            RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(m_Active.color[i]);
            if (surface != nullptr && surface->samples > 1 && (i >= setup.colorCount || setup.color[i] != surface))
                surface->metalFlags &= ~uint32_t(kMetalSurfaceMSAAContinuation);
        }
        RenderSurfaceMetal* depth = static_cast<RenderSurfaceMetal*>(m_Active.depth);
        if (depth != nullptr && depth->samples > 1 && setup.depth != depth)
            depth->metalFlags &= ~uint32_t(kMetalSurfaceMSAAContinuation);
    }
    // Must come before the assignment: closing an open pass overwrites m_Active with the back
    // buffer, which would wipe out the new binding. For the same reason setup must not refer to
    // m_Active itself.
    CloseRenderPass();
    m_Active = setup;
    m_RenderPassOpen = false;
    // Colour surface 0 sets the size, or the depth surface when there is none. Mip 2 of a 1024x512
    // surface gives a 256x128 viewport. Any viewport or scissor set for the old targets is
    // replaced, so callers set theirs after binding.
    const RenderSurfaceBase* first = setup.colorCount > 0 && setup.color[0] != nullptr ? setup.color[0] : setup.depth;
    const int mip = setup.mipLevel > 0 ? setup.mipLevel : 0;
    const int width = first != nullptr ? (first->width >> mip) : 0;
    const int height = first != nullptr ? (first->height >> mip) : 0;
    m_ActiveViewport = RectInt{0, 0, width, height};
    m_ActiveScissor = m_ActiveViewport;
}

void GfxDeviceMetal::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Registered before the copy, so the back buffer's record carries the id the display's surface keeps.
    RegisterDisplayTexture(color);
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
    CloseRenderPass();
}

void GfxDeviceMetal::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) const
{
    // Both casts are unchecked: the two records must be Metal surfaces.
    if (destination == nullptr || source == nullptr)
        return;
    CopyRenderSurfaceRecord(*static_cast<RenderSurfaceMetal*>(destination), *static_cast<const RenderSurfaceMetal*>(source));
}

void GfxDeviceMetal::EnsureRenderPass()
{
    // No clear flags, so each attachment follows the load action of the binding. The values passed
    // matter only where that action is a clear, for instance a pending one: colour 0, depth 1 and
    // stencil 0.
    if (!m_RenderPassOpen)
        OpenRenderPass(0, ColorRGBAf{0, 0, 0, 0}, 1.0f, 0);
}

// Builds the pass descriptor from m_Active. Bits 1, 2 and 4 of clearFlags clear colour, depth and
// stencil; an attachment without its bit follows the binding's load action. The caller must have
// ended any earlier pass, and on return m_RenderPassOpen tells whether this one began.
void GfxDeviceMetal::OpenRenderPass(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    const bool storeAndResolve = GraphicsCapsInstance().metal.hasStoreAndMultisampleResolve;
    MTKRef<MTKRenderPassDescriptor> pass = MTKRef<MTKRenderPassDescriptor>::Adopt(new MTKRenderPassDescriptor());
    for (int i = 0; i < m_Active.colorCount && i < kMaxColorRenderTargets; ++i)
    {
        RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(m_Active.color[i]);
        // The slot stays empty but keeps its index, so the later colour attachments do not move
        // down.
        if (surface == nullptr || surface->texture == nullptr)
            continue;
        MTKTexture* texture = surface->texture;
        MTKTexture* resolve = surface->samples >= 2 ? surface->resolveTexture : nullptr;
        // This device cannot both store and resolve, so the earlier pass kept only the resolved
        // pixels. A continued surface therefore goes on in the resolve texture, single-sampled and
        // with nothing left to resolve.
        if (resolve != nullptr && (surface->metalFlags & kMetalSurfaceMSAAContinuation) != 0 && !storeAndResolve)
        {
            texture = resolve;
            resolve = nullptr;
        }
        if (surface->displayLink != nullptr)
        {
            // The drawable is taken only now, when the back buffer is first drawn into.
            MetalDisplay* display = surface->displayLink;
            // Cleared first, so the drawable is asked for once; later passes find it in the
            // surface. If none comes back, the pass uses the texture the surface already has.
            surface->displayLink = nullptr;
            if (MTKTexture* drawable = display->AcquireDrawableTexture())
            {
                // The drawable takes the place of the resolve texture of a multisampled surface,
                // or of the plain texture otherwise. The pass's own pointers are compared with the
                // old texture before the slot changes, so whichever one named it now names the
                // drawable.
                MTKTexture*& slot = surface->resolveTexture != nullptr ? surface->resolveTexture : surface->texture;
                MTKTexture* replaced = slot;
                if (texture == replaced)
                    texture = drawable;
                if (resolve == replaced)
                    resolve = drawable;
                // Retained before the slot is released, in case the slot already holds this
                // texture.
                MTKRetain(drawable);
                MTKReleaseAndClear(slot);
                slot = drawable;
                // What the surface's id names from now on in this frame.
                if ((surface->flags & kMetalSurfaceExternal) != 0 && surface->textureID != 0)
                    RegisterExternalTexture(surface, drawable);
            }
        }
        MTKRenderPassColorAttachmentDescriptor& attachment = pass->colorAttachments[i];
        attachment.setTexture(texture);
        // The levels are those of the texture really attached, which may be the resolve texture or
        // the drawable and not surface->texture.
        const MetalAttachmentPlace place =
            MetalPlaceAttachment(surface->dimension, m_Active.mipLevel, m_Active.cubemapFace, m_Active.depthSlice, texture->mipmapLevelCount());
        attachment.level = place.level;
        attachment.slice = place.slice;
        attachment.depthPlane = place.depthPlane;
        attachment.clearColor = MTKClearColor{color.r, color.g, color.b, color.a};
        attachment.loadAction = LoadAction((clearFlags & 1) != 0, m_Active.colorLoadAction[i]);
        // Don't-care wins over resolving. Otherwise a surface with 4 samples and a resolve texture
        // is resolved, and its samples survive the pass only where the device can store and
        // resolve together.
        if (m_Active.colorStoreAction[i] == kMetalStoreDontCare)
            attachment.storeAction = kMTKStoreActionDontCare;
        else if (resolve != nullptr)
            attachment.storeAction = storeAndResolve ? kMTKStoreActionStoreAndMultisampleResolve : kMTKStoreActionMultisampleResolve;
        else
            attachment.storeAction = kMTKStoreActionStore;
        attachment.setResolveTexture(resolve);
    }

    RenderSurfaceMetal* depthSurface = static_cast<RenderSurfaceMetal*>(m_Active.depth);
    if (depthSurface != nullptr)
    {
        // A multisampled depth buffer is never stored.
        if (depthSurface->samples >= 2)
            m_Active.depthStoreAction = kMetalStoreDontCare;
        // As for colour: a continued depth buffer goes on in its resolved copy. Without such a
        // copy the multisampled texture is used again.
        const bool continuation = (depthSurface->metalFlags & kMetalSurfaceMSAAContinuation) != 0 && !storeAndResolve;
        MTKTexture* depthTexture = continuation && depthSurface->depthResolveTexture != nullptr ? depthSurface->depthResolveTexture : depthSurface->texture;
        if (depthTexture != nullptr)
        {
            MTKRenderPassDepthAttachmentDescriptor& attachment = pass->depthAttachment;
            attachment.setTexture(depthTexture);
            const MetalAttachmentPlace place = MetalPlaceAttachment(depthSurface->dimension, m_Active.mipLevel, m_Active.cubemapFace,
                                                                    m_Active.depthSlice, depthTexture->mipmapLevelCount());
            attachment.level = place.level;
            attachment.slice = place.slice;
            attachment.depthPlane = place.depthPlane;
            // The depth range is reversed.
            attachment.clearDepth = 1.0 - static_cast<double>(depth);
            // Depth and stencil have separate clear bits but share the binding's load and store
            // actions. With only bit 4 set, the stencil is cleared and the depth follows
            // depthLoadAction.
            attachment.loadAction = LoadAction((clearFlags & 2) != 0, m_Active.depthLoadAction);
            attachment.storeAction = m_Active.depthStoreAction == kMetalStoreDontCare ? kMTKStoreActionDontCare : kMTKStoreActionStore;
            // A device that cannot store and resolve in one pass keeps multisampled depth by resolving it.
            if (depthSurface->depthResolveTexture != nullptr && depthTexture->sampleCount() >= 2 && !continuation &&
                GraphicsCapsInstance().metal.hasMSAADepthResolve && !storeAndResolve)
            {
                // Replaces the don't-care chosen above for multisampled depth. The resolved copy
                // is what a continued pass attaches and loads.
                attachment.storeAction = kMTKStoreActionMultisampleResolve;
                attachment.setResolveTexture(depthSurface->depthResolveTexture);
            }
        }
        MTKTexture* stencilTexture =
            continuation && depthSurface->stencilResolveTexture != nullptr ? depthSurface->stencilResolveTexture : depthSurface->stencilTexture;
        if (stencilTexture != nullptr)
        {
            MTKRenderPassStencilAttachmentDescriptor& attachment = pass->stencilAttachment;
            attachment.setTexture(stencilTexture);
            // Stencil uses the place worked out for depth, so both textures are drawn at the same
            // level and slice.
            attachment.level = pass->depthAttachment.level;
            attachment.slice = pass->depthAttachment.slice;
            attachment.depthPlane = pass->depthAttachment.depthPlane;
            attachment.clearStencil = stencil;
            attachment.loadAction = LoadAction((clearFlags & 4) != 0, m_Active.depthLoadAction);
            attachment.storeAction = m_Active.depthStoreAction == kMetalStoreDontCare ? kMTKStoreActionDontCare : kMTKStoreActionStore;
        }
    }

    // The pass is encoded into the command buffer, so one has to exist before it begins.
    EnsureCommandBuffer();
    if (!m_Commands.BeginRenderPass(pass.get()))
    {
        // m_RenderPassOpen stays false here, so the next EnsureRenderPass tries again.
        LogMessageOnce("Metal: the render targets could not be bound, nothing is drawn into them", kLogModeError);
        return;
    }
    ++m_PassesOpened;
    // Known to be zero only if this pass clears it, judged by the low 8 bits: 0x100 counts as
    // zero. A loaded stencil may hold anything.
    m_StencilZero = pass->stencilAttachment.texture() != nullptr && pass->stencilAttachment.loadAction == kMTKLoadActionClear &&
                    (pass->stencilAttachment.clearStencil & 0xFF) == 0;
    // A new Metal encoder inherits no state from the one before, so what was set earlier has to be
    // sent again.
    InvalidateState();
    // Set before the two sends, which do nothing while no pass is open. With the scissor off none
    // is sent, since a new encoder starts with the full target.
    m_RenderPassOpen = true;
    SendViewport();
    if (m_ScissorEnabled)
        SendScissor();
}

void GfxDeviceMetal::CloseRenderPass()
{
    // With no pass open the binding stays as it is, along with its pending actions.
    if (!m_RenderPassOpen)
        return;
    m_Commands.EndRenderPass();
    m_RenderPassOpen = false;
    FallBackToBackBuffer();
}

void GfxDeviceMetal::FallBackToBackBuffer()
{
    // Colour surface 0 falls back to the back buffer, alone: no surface of the old binding stays bound.
    RenderTargetSetup back;
    // The back surfaces' own pending actions are not taken here. A clear waiting on them stays
    // there until SetRenderTargetsImpl binds them.
    back.color[0] = &m_BackColor;
    back.depth = &m_BackDepth;
    back.colorCount = 1;
    // A negative face is carried over as it is; any real face becomes 0.
    back.cubemapFace = m_Active.cubemapFace >= 0 ? 0 : m_Active.cubemapFace;
    m_Active = back;
    m_ActiveViewport = RectInt{0, 0, m_BackColor.width, m_BackColor.height};
    m_ActiveScissor = m_ActiveViewport;
    m_FormatSetIndex = -1;
}

bool GfxDeviceMetal::IsBound(const RenderSurfaceBase* surface) const
{
    if (surface == nullptr)
        return false;
    // Slots past colorCount do not count as bound, though they may still hold a pointer.
    for (int i = 0; i < m_Active.colorCount && i < kMaxColorRenderTargets; ++i)
        if (m_Active.color[i] == surface)
            return true;
    return m_Active.depth == surface;
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    if (m_RenderPassOpen)
    {
        // A stencil already 0 everywhere is what a clear to 0 would leave, over any rectangle.
        if (m_StencilZero && stencil == 0)
            clearFlags &= ~uint32_t(kGfxClearStencil);
        // A clear of only the stencil to 0, when it is known to be 0, ends here without any work.
        if (clearFlags == 0)
            return;
        if (StencilClearRestartsPass(clearFlags, stencil))
        {
            // Ended directly and not through CloseRenderPass, which would swap the binding for the
            // back buffer. Every load action becomes keep before the new pass opens, so colour and
            // depth drawn so far are loaded and only the stencil is cleared.
            m_Commands.EndRenderPass();
            m_RenderPassOpen = false;
            for (int i = 0; i < kMaxColorRenderTargets; ++i)
                m_Active.colorLoadAction[i] = kMetalLoadKeep;
            m_Active.depthLoadAction = kMetalLoadKeep;
            OpenRenderPass(kGfxClearStencil, color, depth, 0);
            return;
        }
        // Restarting the pass with clear actions would clear the whole target; the quad covers the viewport only.
        ClearWithShader(clearFlags, color);
        return;
    }
    // With no pass open the clear costs no draw: it becomes the load actions of the pass opened
    // here. Attachments that clearFlags leaves out still get the binding's pending action.
    OpenRenderPass(clearFlags, color, depth, stencil);
    // The clear actions served this pass; a later pass on the same targets loads what it left.
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        m_Active.colorLoadAction[i] = kMetalLoadKeep;
    m_Active.depthLoadAction = kMetalLoadKeep;
}

bool GfxDeviceMetal::StencilClearRestartsPass(uint32_t clearFlags, uint32_t stencil) const
{
    // Only where the new pass leaves exactly what the quad would: the stencil alone, set to the quad's 0, over the
    // whole target, every attachment single-sampled and stored (so ending the pass keeps what it drew).
    const RenderSurfaceMetal* depth = static_cast<const RenderSurfaceMetal*>(m_Active.depth);
    // Failing any of these conditions sends the clear to the quad. Don't-care storage rules the
    // restart out because ending the pass would lose what was drawn.
    if (clearFlags != kGfxClearStencil || stencil != 0 || depth == nullptr || depth->stencilTexture == nullptr || depth->samples >= 2 ||
        m_Active.depthStoreAction == kMetalStoreDontCare)
        return false;
    for (int i = 0; i < m_Active.colorCount && i < kMaxColorRenderTargets; ++i)
    {
        const RenderSurfaceMetal* surface = static_cast<const RenderSurfaceMetal*>(m_Active.color[i]);
        if (surface != nullptr && (surface->samples >= 2 || m_Active.colorStoreAction[i] == kMetalStoreDontCare))
            return false;
    }
    // Not null: the depth surface was checked above and stands in when colour slot 0 is empty.
    const RenderSurfaceBase* first = m_Active.colorCount > 0 && m_Active.color[0] != nullptr ? m_Active.color[0] : m_Active.depth;
    const int mip = m_Active.mipLevel > 0 ? m_Active.mipLevel : 0;
    const RectInt whole{0, 0, first->width >> mip, first->height >> mip};
    // A rectangle covers the target if it reaches or passes all four edges. On a 256x256 target
    // 0,0,256,256 covers it, while 10,0,256,256 leaves ten columns out.
    const auto covers = [&whole](const RectInt& rect) {
        return rect.x <= 0 && rect.y <= 0 && rect.x + rect.width >= whole.width && rect.y + rect.height >= whole.height;
    };
    return covers(m_ActiveViewport) && (!m_ScissorEnabled || covers(m_ActiveScissor));
}

void GfxDeviceMetal::NoteStencilWrites()
{
    // Once a stencil state and reference could leave something other than 0, the knowledge is
    // dropped, and Clear no longer skips stencil clears. It must see the state and reference in
    // use for a draw, or a needed clear would be skipped.
    if (m_StencilZero && m_Stencil != nullptr && !MetalStencilKeepsUniformValue(m_Stencil->description, static_cast<uint32_t>(m_StencilRef), 0))
        m_StencilZero = false;
}

RectInt GfxDeviceMetal::FlipForBackBuffer(const RectInt& rect) const
{
    const RenderSurfaceMetal* first = ColorTarget0();
    if (first == nullptr || !first->backBuffer)
        return rect;
    // The engine counts rows from the bottom, the back buffer's texture from the top. With a
    // height of 720, a rectangle at y 100 and 200 high moves to 720 - 300 = 420. Other targets
    // keep the rectangle unchanged.
    return RectInt{rect.x, first->height - (rect.y + rect.height), rect.width, rect.height};
}

void GfxDeviceMetal::SendViewport()
{
    // An empty viewport is not sent, so the encoder keeps the one it had.
    if (!m_RenderPassOpen || m_ActiveViewport.width <= 0 || m_ActiveViewport.height <= 0)
        return;
    MTKViewport viewport;
    viewport.originX = m_ActiveViewport.x;
    viewport.originY = m_ActiveViewport.y;
    viewport.width = m_ActiveViewport.width;
    viewport.height = m_ActiveViewport.height;
    m_Commands.RenderEncoder()->setViewport(viewport);
}

void GfxDeviceMetal::SendScissor()
{
    if (!m_RenderPassOpen)
        return;
    MTKRenderCommandEncoder* encoder = m_Commands.RenderEncoder();
    // Clipped to the pass: the layer refuses a rectangle that leaves it.
    const int64_t right = std::min<int64_t>(int64_t(m_ActiveScissor.x) + m_ActiveScissor.width, encoder->width());
    const int64_t bottom = std::min<int64_t>(int64_t(m_ActiveScissor.y) + m_ActiveScissor.height, encoder->height());
    const int64_t left = std::max<int64_t>(m_ActiveScissor.x, 0);
    const int64_t top = std::max<int64_t>(m_ActiveScissor.y, 0);
    MTKScissorRect rect;
    // A rectangle wholly outside is held to the edge with size 0: x 150 in a pass 100 wide gives x
    // 100 and width 0.
    rect.x = static_cast<uint32_t>(std::min<int64_t>(left, encoder->width()));
    rect.y = static_cast<uint32_t>(std::min<int64_t>(top, encoder->height()));
    rect.width = right > left ? static_cast<uint32_t>(right - left) : 0;
    rect.height = bottom > top ? static_cast<uint32_t>(bottom - top) : 0;
    encoder->setScissorRect(rect);
}

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    // The engine's rectangle is kept as given and the flipped one apart from it. The flip depends
    // on the targets bound now, so the binding has to come first.
    m_Viewport = rect;
    m_ActiveViewport = FlipForBackBuffer(rect);
    SendViewport();
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
    m_ActiveScissor = FlipForBackBuffer(rect);
    SendScissor();
}

void GfxDeviceMetal::DisableScissor()
{
    // Metal has no switch that turns the scissor off, so a rectangle the size of colour surface 0
    // is sent in its place. SendScissor does not look at m_ScissorEnabled; clearing it keeps later
    // passes from sending one.
    const RenderSurfaceBase* first = ColorTarget0();
    m_ActiveScissor = RectInt{0, 0, first != nullptr ? first->width : 0, first != nullptr ? first->height : 0};
    SendScissor();
    m_ScissorEnabled = false;
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    RenderSurfaceMetal* from = static_cast<RenderSurfaceMetal*>(source);
    RenderSurfaceMetal* to = static_cast<RenderSurfaceMetal*>(destination);
    if (from == nullptr || to == nullptr || from->resolveTexture == nullptr)
        return;
    // Nothing is copied: the destination shares the source's resolve texture, so later resolves
    // into that texture show in both. Retaining first keeps it alive if the destination already
    // held it.
    MTKRetain(from->resolveTexture);
    MTKReleaseAndClear(to->texture);
    to->texture = from->resolveTexture;
    // The destination's id names what it holds now: sampling it reads the resolved pixels, not its old texture.
    RegisterSurfaceTexture(*to);
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& handle)
{
    // Only the surface is marked, and a clear pending on it is replaced. The action takes effect
    // when a later binding takes it; the handle itself is left as it is.
    if (handle != nullptr)
        static_cast<RenderSurfaceMetal*>(handle)->loadAction = kMetalLoadDontCare;
}

void GfxDeviceMetal::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (IsBound(surface))
    {
        // The record is freed after this, so the binding must not keep it: the targets fall back to the back
        // buffer, as on OpenGL ES. An open pass ends first (its command buffer holds the textures it drew into);
        // a binding no pass served gives the other surfaces their clears back, a surface gone gets none.
        VELMO_LOG_ERROR("RenderTexture warning: Destroying active render texture. Switching to main context.");
        // CloseRenderPass already falls back to the back buffer. Without an open pass the clears
        // must be handed back first, because the fallback overwrites the actions they are read
        // from.
        if (m_RenderPassOpen)
            CloseRenderPass();
        else
        {
            for (int i = 0; i < m_Active.colorCount && i < kMaxColorRenderTargets; ++i)
                if (m_Active.color[i] != surface)
                    HandBackUnservedClear(m_Active.color[i], m_Active.colorLoadAction[i]);
            if (m_Active.depth != surface)
                HandBackUnservedClear(m_Active.depth, m_Active.depthLoadAction);
            FallBackToBackBuffer();
        }
    }
    // A slot past the colour count takes part in comparing bindings: it must not keep the freed address either.
    for (RenderSurfaceBase*& unused : m_Active.color)
        if (unused == surface)
            unused = nullptr;
    RenderSurfaceMetal& metal = *static_cast<RenderSurfaceMetal*>(surface);
    ForgetSurfaceTexture(metal);
    ReleaseRenderSurfaceTextures(metal);
}
