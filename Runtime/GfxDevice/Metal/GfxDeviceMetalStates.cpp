/*
 * Turns engine blend, depth, stencil and raster descriptions into interned Metal-side states and
 * tracks which of them are current. The create calls check a description, intern it in m_States
 * (or the default one if a value is out of range) and return the pointer as an opaque handle. The
 * set calls cast that handle back, store it and, for all but blending, raise a dirty mark when
 * something changed. CurrentDepthStencilState then combines the stored depth and stencil states
 * with the projection flip and the active depth surface into one Metal object, and clears the
 * depth-stencil mark.
 */
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// The converters' return values are the check; the converted factor and operation are thrown away.
// All kMaxColorRenderTargets entries must be valid, including those of targets a pass does not
// use.
bool ValidBlend(const GfxBlendState& state)
{
    MTKBlendFactor factor;
    MTKBlendOperation operation;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
    {
        if (!MetalBlendFactor(state.srcBlend[i], factor) || !MetalBlendFactor(state.dstBlend[i], factor) ||
            !MetalBlendOperation(state.blendOp[i], operation))
            return false;
        // The same-as-colour marker is tested first because it is not a factor or operation to
        // convert; the colour values it refers to were checked just above.
        if ((state.srcBlendAlpha[i] != kBlendAlphaSameAsColor && !MetalBlendFactor(state.srcBlendAlpha[i], factor)) ||
            (state.dstBlendAlpha[i] != kBlendAlphaSameAsColor && !MetalBlendFactor(state.dstBlendAlpha[i], factor)) ||
            (state.blendOpAlpha[i] != kBlendAlphaSameAsColor && !MetalBlendOperation(state.blendOpAlpha[i], operation)))
            return false;
    }
    return true;
}

// Front and back faces are both checked, so one bad value on either side rejects the whole state.
bool ValidStencil(const GfxStencilState& state)
{
    MTKCompareFunction compare;
    MTKStencilOperation operation;
    return MetalStencilCompare(state.funcFront, compare) && MetalStencilCompare(state.funcBack, compare) &&
           MetalStencilOperation(state.passFront, operation) && MetalStencilOperation(state.failFront, operation) &&
           MetalStencilOperation(state.zfailFront, operation) && MetalStencilOperation(state.passBack, operation) &&
           MetalStencilOperation(state.failBack, operation) && MetalStencilOperation(state.zfailBack, operation);
}
}

// Never fails on bad input: the caller gets a usable handle to the default state. The const_cast
// only fits the return type; SetBlendState casts back to a const pointer, so the interned state is
// not written through it.
DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    if (!ValidBlend(state))
    {
        VELMO_LOG_ERROR("Metal: a blend state with a factor or operation out of range; the default state is used");
        return reinterpret_cast<DeviceBlendState*>(const_cast<MetalBlendState*>(m_States.Intern(GfxBlendState())));
    }
    return reinterpret_cast<DeviceBlendState*>(const_cast<MetalBlendState*>(m_States.Intern(state)));
}

DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    // The compare function is the only field checked; the converted value itself is not used here.
    MTKCompareFunction compare;
    if (!MetalDepthCompare(state.depthFunc, compare))
    {
        VELMO_LOG_ERROR("Metal: a depth state with a compare function out of range; the default state is used");
        return reinterpret_cast<DeviceDepthState*>(const_cast<MetalDepthState*>(m_States.Intern(GfxDepthState())));
    }
    return reinterpret_cast<DeviceDepthState*>(const_cast<MetalDepthState*>(m_States.Intern(state)));
}

DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    if (!ValidStencil(state))
    {
        VELMO_LOG_ERROR("Metal: a stencil state with a compare function or operation out of range; the default state is used");
        return reinterpret_cast<DeviceStencilState*>(const_cast<MetalStencilState*>(m_States.Intern(GfxStencilState())));
    }
    return reinterpret_cast<DeviceStencilState*>(const_cast<MetalStencilState*>(m_States.Intern(state)));
}

DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    // Modes 0, 1 and 2 pass; -1 or 3, for instance, gives the default raster state.
    if (state.cullMode < 0 || state.cullMode > 2)
    {
        VELMO_LOG_ERROR("Metal: a raster state with a cull mode out of range; the default state is used");
        return reinterpret_cast<DeviceRasterState*>(const_cast<MetalRasterState*>(m_States.Intern(GfxRasterState())));
    }
    return reinterpret_cast<DeviceRasterState*>(const_cast<MetalRasterState*>(m_States.Intern(state)));
}

void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state)
{
    // No dirty mark is raised: Metal takes blending from the render pipeline state, not from a
    // call on the encoder.
    m_Blend = reinterpret_cast<const MetalBlendState*>(state);
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    const MetalRasterState* raster = reinterpret_cast<const MetalRasterState*>(state);
    // States are compared by address, not by content. Setting the current one again leaves the
    // mark as it is, so an earlier pending change is not lost.
    if (raster != m_Raster)
    {
        m_Raster = raster;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    const MetalDepthState* depth = reinterpret_cast<const MetalDepthState*>(state);
    if (depth != m_Depth)
    {
        m_Depth = depth;
        // Depth and stencil share one mark because Metal holds both in a single depth-stencil
        // object.
        m_DepthStencilDirty = true;
    }
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const MetalStencilState* stencil = reinterpret_cast<const MetalStencilState*>(state);
    // The reference counts as a change of its own: the same state set with reference 1 and then 2
    // must be sent again, though the reference is not part of the depth-stencil key.
    if (stencil != m_Stencil || stencilRef != m_StencilRef)
    {
        m_Stencil = stencil;
        m_StencilRef = stencilRef;
        m_DepthStencilDirty = true;
    }
}

void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackface)
        return;
    m_UserBackface = enable;
    // The value is kept twice, here and in m_RenderState, and each copy has its own dirty mark;
    // change them together.
    m_RenderState.userBackface = enable;
    m_RasterDirty = true;
    m_RenderState.dirty = true;
}

void GfxDeviceMetal::SetForceCullMode(int mode)
{
    if (mode == m_ForceCull)
        return;
    m_ForceCull = mode;
    m_RenderState.forceCullMode = mode;
    m_RasterDirty = true;
    m_RenderState.dirty = true;
}

void GfxDeviceMetal::SetWireframe(bool wire)
{
    if (wire == m_Wireframe)
        return;
    m_Wireframe = wire;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    // The base class is told before the early return, so it sees every call, even one that changes
    // nothing here.
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    if (bias == m_DepthBias && slopeBias == m_SlopeBias)
        return;
    m_DepthBias = bias;
    m_SlopeBias = slopeBias;
    m_RasterDirty = true;
    m_RenderState.dirty = true;
}

void GfxDeviceMetal::SetInvertProjection(bool invert)
{
    GfxDevice::SetInvertProjection(invert);
    m_InvertProjection = invert;
    m_RasterDirty = true;
    // The flip is part of the depth-stencil key, so a change of projection can select a different
    // depth-stencil object as well as affect the raster state.
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetFrontFaceFlip(bool flip)
{
    m_RenderState.oddNegativeScale = flip;
    m_RasterDirty = true;
}

// A new Metal encoder inherits nothing from the one before, so everything sent per encoder is
// marked for sending again.
void GfxDeviceMetal::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_ForceCull = -1;
    m_UserBackface = false;
    m_RasterDirty = true;
    // The stencil reference is kept: the dirty mark alone makes the next draw send it to the new encoder.
    m_DepthStencilDirty = true;
    // With no remembered pipeline, the next one cannot be mistaken for one already set.
    m_LastPipeline = nullptr;
}

MTKDepthStencilState* GfxDeviceMetal::CurrentDepthStencilState(bool& sendState)
{
    const RenderSurfaceMetal* depth = static_cast<const RenderSurfaceMetal*>(m_Active.depth);
    // An external surface counts as having neither depth nor stencil, as does a missing one.
    const bool own = depth != nullptr && (depth->flags & kMetalSurfaceExternal) == 0;
    // A texture alone is not enough: its pixel format must really carry depth, and likewise
    // stencil below.
    const bool depthPresent = own && depth->texture != nullptr && MTKPixelFormatIsDepth(depth->texture->pixelFormat());
    const bool stencilPresent = own && depth->stencilTexture != nullptr && MTKPixelFormatIsStencil(depth->stencilTexture->pixelFormat());
    // The key holds the addresses of the interned states, not their contents. A flipped projection
    // over a depth-only surface gives the flags 1, 1, 0.
    MetalDepthStencilKey key{m_Depth, m_Stencil, static_cast<uint8_t>(m_InvertProjection ? 1 : 0), static_cast<uint8_t>(depthPresent ? 1 : 0),
                             static_cast<uint8_t>(stencilPresent ? 1 : 0), {}};
    sendState = depthPresent;
    m_DepthStencilDirty = false;
    return m_States.DepthStencil(m_LayerDevice, key, GraphicsCapsInstance().metal.swapStencilFacesWhenFlipped);
}
