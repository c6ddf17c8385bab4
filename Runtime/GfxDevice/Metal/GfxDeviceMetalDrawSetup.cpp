/*
 * Brings the render encoder to the state a draw needs: it begins the pass, describes programs,
 * blend, vertex layout and target formats in a key, gets the matching pipeline and sets the
 * changed state. SetCurrentPrograms has to supply both programs first, and a null result from
 * PrepareDraw means nothing may be drawn. The last pipeline, the format set index and the dirty
 * flags are kept between draws, so they must be reset whenever the encoder or the targets change.
 */
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexChannels.h"

namespace
{
// A missing texture gives 0, the value for no format.
uint16_t FormatOf(const MTKTexture* texture)
{
    return texture != nullptr ? texture->pixelFormat() : 0;
}
}

void GfxDeviceMetal::SetCurrentPrograms(const GpuProgramMetal* vertex, const GpuProgramMetal* fragment)
{
    m_VertexProgram = vertex;
    m_FragmentProgram = fragment;
}

MTKRenderPipelineState* GfxDeviceMetal::PrepareDraw(const VertexChannelLayout* layout, const uint32_t* strides, int streamCount, uint32_t inputMask,
                                                    uint32_t* outFirstBuffer)
{
    // Has to come first, since the encoder asked for next belongs to the pass this begins.
    EnsureRenderPass();
    MTKRenderCommandEncoder* encoder = m_Commands.RenderEncoder();
    if (encoder == nullptr || m_VertexProgram == nullptr || m_FragmentProgram == nullptr)
        return nullptr;

    MetalRenderPipelineKey key;
    // Clears padding and unused strides as well, so two equal states also give equal bytes.
    memset(&key, 0, sizeof(key));
    key.vertexProgram = m_VertexProgram->Serial();
    key.fragmentProgram = m_FragmentProgram->Serial();
    key.layout = layout;
    key.blend = m_Blend;
    for (int i = 0; i < streamCount && i < 4; ++i)
        key.strides[i] = strides[i];

    // A negative index means the pass's formats have not been looked up yet. After that, draws in
    // the same pass skip this block.
    if (m_FormatSetIndex < 0)
    {
        MetalRenderPassFormatSet set;
        memset(&set, 0, sizeof(set));
        const int count = m_Active.colorCount < kMaxColorRenderTargets ? m_Active.colorCount : kMaxColorRenderTargets;
        for (int i = 0; i < count; ++i)
            if (const RenderSurfaceMetal* color = static_cast<const RenderSurfaceMetal*>(m_Active.color[i]))
                set.color[i] = FormatOf(color->texture);
        if (const RenderSurfaceMetal* depth = static_cast<const RenderSurfaceMetal*>(m_Active.depth))
        {
            // Depth and stencil are tested separately because a surface may have only one of them,
            // and the absent one stays 0.
            set.depth = MTKPixelFormatIsDepth(static_cast<MTKPixelFormat>(FormatOf(depth->texture))) ? FormatOf(depth->texture) : 0;
            set.stencil = MTKPixelFormatIsStencil(static_cast<MTKPixelFormat>(FormatOf(depth->stencilTexture))) ? FormatOf(depth->stencilTexture) : 0;
        }
        set.colorCount = static_cast<uint8_t>(count);
        const RenderSurfaceMetal* first = count > 0 ? static_cast<const RenderSurfaceMetal*>(m_Active.color[0]) : nullptr;
        int samples = first != nullptr && first->samples > 0 ? first->samples : 1;
        // A continued multisampled surface is drawn single-sampled on devices that cannot store and resolve.
        if (first != nullptr && (first->metalFlags & kMetalSurfaceMSAAContinuation) != 0 && !GraphicsCapsInstance().metal.hasStoreAndMultisampleResolve)
            samples = 1;
        set.sampleCount = static_cast<uint8_t>(samples);
        m_FormatSetIndex = m_Pipelines.FormatSetIndex(set);
    }
    key.formatSet = static_cast<uint32_t>(m_FormatSetIndex);

    bool missing = false;
    // One channel that the program reads and the mesh lacks is enough. A null layout lacks them
    // all.
    for (int channel = 0; channel < 8; ++channel)
        if ((inputMask & (1u << channel)) != 0 && (layout == nullptr || layout->channels[channel].dimension == 0))
            missing = true;
    // The vertex stage's buffers (constants first) come before its vertex streams; the pass's table names them.
    const GpuProgramParamTable& params = m_StageTables[0] != nullptr ? *m_StageTables[0] : m_VertexProgram->GetParams();
    const uint32_t firstBuffer = static_cast<uint32_t>(params.GetConstantBuffers().size() + params.GetBufferParams().size()) & 31;
    // Bit 0 is missing, bits 1 to 5 hold firstBuffer and bits 6 to 13 the input mask. With nothing
    // missing, firstBuffer 3 and mask 9 this is 6 + 576 = 582. The & 31 above keeps firstBuffer
    // within its five bits.
    key.packed = (missing ? 1u : 0u) | (firstBuffer << 1) | ((inputMask & 0xFF) << 6);
    if (outFirstBuffer != nullptr)
        *outFirstBuffer = firstBuffer;

    MTKRenderPipelineState* pipeline = m_Pipelines.Get(m_LayerDevice, key, m_VertexProgram, m_FragmentProgram);
    if (pipeline == nullptr)
        return nullptr;
    NoteStencilWrites();
    if (pipeline != m_LastPipeline)
    {
        encoder->setRenderPipelineState(pipeline);
        m_LastPipeline = pipeline;
    }
    if (m_DepthStencilDirty)
    {
        bool depthPresent = false;
        MTKDepthStencilState* state = CurrentDepthStencilState(depthPresent);
        if (depthPresent && state != nullptr)
            encoder->setDepthStencilState(state);
        encoder->setStencilReferenceValue(static_cast<uint32_t>(m_StencilRef));
    }
    if (m_RasterDirty && m_Raster != nullptr)
    {
        m_RasterDirty = false;
        // -1 means no cull mode is forced, and the raster state's own is used.
        const int cull = m_ForceCull != -1 ? m_ForceCull : m_Raster->description.cullMode;
        // Each flag turns the facing round once, so two set flags cancel out. With neither set,
        // flipped is true, and the winding is counter-clockwise only if the projection is inverted
        // too. Without culling it stays clockwise.
        const bool flipped = (m_RenderState.oddNegativeScale ? 1 : 0) ^ (m_UserBackface ? 1 : 0) ^ 1;
        const bool counterClockwise = cull != 0 && flipped == m_InvertProjection;
        encoder->setCullMode(cull == 1 ? kMTKCullFront : cull == 2 ? kMTKCullBack : kMTKCullNone);
        encoder->setFrontFacingWinding(counterClockwise ? kMTKWindingCounterClockwise : kMTKWindingClockwise);
        // The raster state's bias and the device's are added and then negated, so 1 and 2 are sent
        // as -3.
        encoder->setDepthBias(-(m_Raster->description.depthBias + m_DepthBias), -(m_Raster->description.slopeDepthBias + m_SlopeBias), 0.0f);
        encoder->setTriangleFillMode(m_Wireframe ? kMTKFillModeLines : kMTKFillModeFill);
    }
    return pipeline;
}
