// GfxDeviceGLES: render-state objects, their application, winding, culling, depth bias and sRGB writes.
#include <cmath>
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

// Turns engine state descriptions into state objects and sends GL only what differs from the state
// last applied. The Create and With methods build a key and intern it in m_State.caches; the Set
// methods swap in a variant where the render target or a global override demands it, then compare
// with the object held in m_State. That shadow has to match what GL really holds, or needed calls
// are skipped. ResetDefaultStates makes the two fallback states and must run before
// ResetDeviceState, which puts one of them into the shadow.
DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    // The const_cast only fits the return type: an interned object can be shared by several
    // callers, so it must not be written through this pointer.
    return const_cast<DeviceBlendState*>(m_State.caches.InternBlend(MakeBlendKeyGLES(state)));
}

DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return const_cast<DeviceDepthState*>(m_State.caches.InternDepth(state.depthWrite, state.depthFunc));
}

DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return const_cast<DeviceStencilState*>(m_State.caches.InternStencil(MakeStencilKeyGLES(state)));
}

DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    // The constant bias is stored as a whole number, so a fraction is dropped.
    return const_cast<DeviceRasterState*>(m_State.caches.InternRaster(state.cullMode, int(state.depthBias), state.slopeDepthBias));
}

const DeviceBlendState* GfxDeviceGLES::WithWriteMask(const DeviceBlendState* state, uint8_t mask)
{
    // Null stands for the state in force; null comes back only when none has been applied yet.
    if (state == nullptr)
        state = m_State.blend;
    if (state == nullptr)
        return nullptr;
    BlendKeyGLES key = state->key;
    // The first byte of each target's key is its colour write mask.
    for (auto& target : key.target)
        target[0] = mask;
    return std::memcmp(&key, &state->key, sizeof(key)) == 0 ? state : m_State.caches.InternBlend(key);
}

const DeviceDepthState* GfxDeviceGLES::WithDepthWrite(const DeviceDepthState* state, bool write)
{
    if (state == nullptr)
        state = m_State.depth;
    if (state == nullptr)
        return nullptr;
    return (state->key.write != 0) == write ? state : m_State.caches.InternDepth(write, state->key.func);
}

const DeviceStencilState* GfxDeviceGLES::WithStencilWriteMask(const DeviceStencilState* state, uint8_t mask)
{
    if (state == nullptr)
        state = m_State.stencil;
    if (state == nullptr)
        return nullptr;
    StencilKeyGLES key = state->key;
    key.writeMask = mask;
    // Compared after the assignment, so the mask is judged as the key stores it; an unchanged key
    // needs no lookup.
    return key.writeMask == state->key.writeMask ? state : m_State.caches.InternStencil(key);
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    if (state == nullptr || m_ContextTable == nullptr)
        return;
    // The pending setup is asked, not the current one, because the state is meant for the targets
    // the next draw will use.
    const RenderTargetSetup& pending = GetCurrentFramebufferManager().PendingSetup();
    const RenderSurfaceBase* color0 = pending.colorCount > 0 ? pending.color[0] : nullptr;
    // A target without storage keeps the blend settings but loses its colour writes. States whose
    // first target writes nothing share one object, so switching between them costs no GL calls.
    if (color0 != nullptr && (color0->flags & kSurfaceNoStorage) != 0)
        state = WithWriteMask(state, 0);
    else if (state->key.target[0][0] == 0)
        state = m_State.noColorState;
    ApplyBlendState(state, GetActiveRenderTargetCount());
}

void GfxDeviceGLES::ApplyBlendState(const DeviceBlendState* state, int count)
{
    const DeviceBlendState* previous = m_State.blend;
    if (state == previous || state == nullptr)
        return;
    m_State.blend = state;
    const GraphicsCaps& caps = GraphicsCapsInstance();
    auto& gl = m_GL.gl;
    const bool wasOn = previous != nullptr && previous->blendEnabled;
    const uint32_t previousFlags = previous != nullptr ? previous->key.flags : ~0u;
    const bool perTargetChanged = previous == nullptr || ((previousFlags ^ state->key.flags) & kBlendSeparatePerTarget) != 0;
    // Factors and equations are sent only while blending is on. After a state with blending off GL
    // still holds older ones that the previous key does not describe, so everything is sent again.
    const bool full = !wasOn || perTargetChanged;
    // Without all three indexed entry points, target 0's settings are used for every target.
    const bool perTarget = (state->key.flags & kBlendSeparatePerTarget) != 0 && gl.glColorMaski != nullptr &&
                           gl.glBlendFuncSeparatei != nullptr && gl.glBlendEquationSeparatei != nullptr;

    auto applyEquation = [&](int i, bool indexed) {
        const DeviceBlendState::Target& t = state->targets[i];
        // Bit 2 of opClass marks advanced equations, which GL accepts only through the calls that
        // take one equation for colour and alpha together. Bit 1 marks equations that need min/max
        // support. Where the device lacks either, the equation already in GL stays.
        if ((t.opClass & 2) != 0)
        {
            if (!caps.hasAdvancedBlend)
                return;
            if (indexed && gl.glBlendEquationi != nullptr)
                gl.glBlendEquationi(i, t.op);
            else
                gl.glBlendEquation(t.op);
            return;
        }
        if ((t.opClass & 1) != 0 && !caps.hasBlendMinMax)
            return;
        if (indexed)
            gl.glBlendEquationSeparatei(i, t.op, t.opAlpha);
        else
            gl.glBlendEquationSeparate(t.op, t.opAlpha);
    };
    // Unlike factors, masks are also sent while blending is off, so the previous key is reliable
    // here and full is not needed.
    auto maskDiffers = [&](int i) { return previous == nullptr || perTargetChanged || previous->key.target[i][0] != state->key.target[i][0]; };
    // The memcmp covers four GLenums from src on, so the four factors must stay next to each other
    // in Target. A null previous makes full true, which keeps it from being read.
    auto factorsDiffer = [&](int i) {
        return full || std::memcmp(&previous->targets[i].src, &state->targets[i].src, 4 * sizeof(GLenum)) != 0;
    };
    auto equationsDiffer = [&](int i) {
        return full || previous->targets[i].op != state->targets[i].op || previous->targets[i].opAlpha != state->targets[i].opAlpha;
    };
    auto colorMask = [&](int i, bool indexed) {
        // Bit 8 is red, 4 green, 2 blue and 1 alpha: a mask of 14 writes the colour and leaves
        // alpha alone.
        const uint8_t m = state->key.target[i][0];
        if (indexed)
            gl.glColorMaski(i, (m & 8) != 0, (m & 4) != 0, (m & 2) != 0, (m & 1) != 0);
        else
            gl.glColorMask((m & 8) != 0, (m & 4) != 0, (m & 2) != 0, (m & 1) != 0);
    };

    if (state->blendEnabled)
    {
        m_GL.Enable(kGLEnableBlend);
        // A count below 1 still sets up one target.
        const int targets = perTarget ? (count < 1 ? 1 : count) : 1;
        for (int i = 0; i < targets; ++i)
        {
            if (maskDiffers(i))
                colorMask(i, perTarget);
            if (factorsDiffer(i))
            {
                const DeviceBlendState::Target& t = state->targets[i];
                if (perTarget)
                    gl.glBlendFuncSeparatei(i, t.src, t.dst, t.srcAlpha, t.dstAlpha);
                else
                    gl.glBlendFuncSeparate(t.src, t.dst, t.srcAlpha, t.dstAlpha);
            }
            if (equationsDiffer(i))
                applyEquation(i, perTarget);
        }
    }
    else
    {
        m_GL.Disable(kGLEnableBlend);
        if (maskDiffers(0))
            colorMask(0, false);
    }
    if ((state->key.flags & kBlendAlphaToCoverage) != 0)
        m_GL.Enable(kGLEnableSampleAlphaToCoverage);
    else
        m_GL.Disable(kGLEnableSampleAlphaToCoverage);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    if (state == nullptr || m_ContextTable == nullptr)
        return;
    const RenderSurfaceBase* depth = GetCurrentFramebufferManager().PendingSetup().depth;
    // A missing depth target, or one without storage, gets the state that writes no depth.
    // Back-buffer records are exempt from the storage test and keep the requested state.
    if (depth == nullptr || (depth->flags & kSurfaceNoStorage) != 0)
    {
        // Back-buffer depth records stand for the window's depth buffer.
        if (depth == nullptr || !depth->backBuffer)
            state = m_State.noDepthState;
    }
    const DeviceDepthState* previous = m_State.depth;
    if (state == previous)
        return;
    m_State.depth = state;
    if (previous == nullptr || previous->key.glFunc != state->key.glFunc)
        m_GL.gl.glDepthFunc(state->key.glFunc);
    if (previous == nullptr || previous->key.write != state->key.write)
        m_GL.gl.glDepthMask(state->key.write ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // GL takes the reference value together with the stencil functions, so a new reference alone
    // also sends the whole state.
    if (state == nullptr || (state == m_State.stencil && stencilRef == m_State.stencilRef))
        return;
    m_State.stencil = state;
    m_State.stencilRef = stencilRef;
    m_GL.SetStencil(&state->description, stencilRef);
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    if (state == nullptr)
        return;
    const GfxRenderStateBlock& rs = m_RenderState;
    // Global biases are added to the state's own and give another interned variant. The sum is cut
    // toward zero: 1.5 + 2 becomes 3, and -1.5 + 0 becomes -1.
    if (rs.globalDepthBias != 0.0f || rs.globalSlopeDepthBias != 0.0f)
        state = m_State.caches.InternRaster(state->key.cullMode, int(std::trunc(rs.globalDepthBias + float(state->key.depthBias))),
                                            rs.globalSlopeDepthBias + state->key.slopeDepthBias);
    // This follows the bias step and starts from its result, so a forced cull mode keeps the
    // global bias. The value -1 means no mode is forced.
    if (rs.forceCullMode != -1)
        state = m_State.caches.InternRaster(rs.forceCullMode, state->key.depthBias, state->key.slopeDepthBias);
    const DeviceRasterState* previous = m_State.raster;
    if (state == previous)
        return;
    m_State.raster = state;
    if (previous == nullptr || previous->key.cullMode != state->key.cullMode)
        m_GL.SetCullMode(state->key.cullMode);
    if (previous == nullptr || previous->key.depthBias != state->key.depthBias || previous->key.slopeDepthBias != state->key.slopeDepthBias)
    {
        // GL takes the slope factor first and the constant units second. The offset is switched
        // off only when both are zero.
        m_GL.gl.glPolygonOffset(state->key.slopeDepthBias, float(state->key.depthBias));
        if (state->key.depthBias != 0 || state->key.slopeDepthBias != 0.0f)
            m_GL.Enable(kGLEnablePolygonOffsetFill);
        else
            m_GL.Disable(kGLEnablePolygonOffsetFill);
    }
}

void GfxDeviceGLES::SetForceCullMode(int mode)
{
    if (mode == m_RenderState.forceCullMode)
        return;
    m_RenderState.forceCullMode = mode;
    m_RenderState.dirty = true;
    // Re-apply the object the engine set, not the forced variant in force.
    const DeviceRasterState* current = m_State.raster;
    // With no raster state set yet, the mode takes effect at the next SetRasterState.
    if (current == nullptr)
        return;
    // With the shadow cleared, SetRasterState finds no previous state and sends both cull mode and
    // offset.
    m_State.raster = nullptr;
    SetRasterState(current);
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (m_RenderState.userBackface == enable)
        return;
    m_RenderState.userBackface = enable;
    m_RenderState.dirty = true;
    // Each of the two flags flips the winding, so both together cancel out: clockwise is the front
    // when they are equal, counter-clockwise when just one is set. SetOddNegativeScale must keep
    // the same rule.
    m_GL.gl.glFrontFace(enable == m_State.oddNegativeScale ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetOddNegativeScale(bool odd)
{
    if (m_State.oddNegativeScale == odd)
        return;
    m_State.oddNegativeScale = odd;
    m_GL.gl.glFrontFace(m_RenderState.userBackface == odd ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetFrontFaceFlip(bool flip)
{
    SetOddNegativeScale(flip);
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    // The request is kept before any early return, so GetSRGBWrite can report it even where a
    // linear-only target holds the conversion off.
    m_State.srgbRequested = enable;
    const GraphicsCaps& caps = GraphicsCapsInstance();
    if (!caps.hasSRGB)
        return;
    // Only 1 holds the conversion off; the reset value -1 does not.
    const bool wanted = enable && m_State.linearOnlyTarget != 1;
    if (wanted == m_State.srgbApplied)
        return;
    if (caps.gles.hasFramebufferSRGBEnable)
    {
        if (wanted)
            m_GL.Enable(kGLEnableFramebufferSRGB);
        else
            m_GL.Disable(kGLEnableFramebufferSRGB);
    }
    m_State.srgbApplied = wanted;
}

bool GfxDeviceGLES::GetSRGBWrite()
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    return caps.hasSRGB && caps.gles.hasFramebufferSRGBEnable ? m_State.srgbRequested : false;
}

void GfxDeviceGLES::ResetDefaultStates()
{
    m_State.noDepthState = m_State.caches.InternDepth(false, 0);
    BlendKeyGLES noColor = DefaultBlendKeyGLES();
    for (auto& target : noColor.target)
        target[0] = 0;
    m_State.noColorState = m_State.caches.InternBlend(noColor);
}

void GfxDeviceGLES::ResetDeviceState()
{
    // The invalid name, unlike 0, is no binding a caller asks for, so the first bind on each unit
    // cannot look already done.
    for (DeviceStateGLES::TextureUnit& unit : m_State.units)
        unit = DeviceStateGLES::TextureUnit{kInvalidGLName, 0, -1};
    m_State.usedUnits = 0;
    m_State.activeUnit = -1;
    m_State.program = nullptr;
    m_State.paramTable = nullptr;
    // No real reference equals -1, so the first SetStencilState is sent even for the default
    // stencil object.
    m_State.stencilRef = -1;
    m_State.oddNegativeScale = false;
    m_State.srgbRequested = false;
    m_State.srgbApplied = false;
    m_State.randomWriteCount = -1;
    m_State.linearOnlyTarget = -1;
    // What GL holds after the interface's reset: no depth writes with "always", pass-through blending,
    // stencil off, back-face culling.
    m_State.depth = m_State.noDepthState;
    // These assignments only record the state and call no GL, so they must change together with
    // the interface's reset.
    m_State.blend = m_State.caches.InternBlend(DefaultBlendKeyGLES());
    m_State.stencil = m_State.caches.InternStencil(DefaultStencilKeyGLES());
    m_State.raster = m_State.caches.InternRaster(2, 0, 0.0f);
    m_State.scissorEnabled = false;
}
