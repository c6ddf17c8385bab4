// Clearing inside an open pass: a quad of the built-in clear programs over the viewport (and scissor), so a camera
// whose viewport is smaller than its target clears only its rectangle and the pass stays open.
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/MetalBuiltinShaders.h"
#include "Runtime/GfxDevice/VertexChannels.h"

// Draws a unit-square quad with fixed shaders to overwrite colour, depth and stencil as the clear
// flags ask, then puts the device state back. ClearWithShader drives it: it gets the cached
// programs from ClearShader, saves the caller's state, installs its own states and matrices, and
// calls DrawClearQuad. The programs, parameter tables and value streams live in one object held by
// m_ClearShader, built on first use and kept until ReleaseClearShader. DrawClearQuad reads that
// object, so ClearShader must have succeeded before it runs.
struct MetalClearShaderResources
{
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    GpuProgramParamTable vertexTable;
    GpuProgramParamTable fragmentTable;
    // Scratch buffers kept between clears and refilled by each one.
    dynamic_array<uint8_t> vertexStream{kMemGfxDevice};
    dynamic_array<uint8_t> fragmentStream{kMemGfxDevice};
    uint32_t channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
};

void GfxDeviceMetal::ReleaseClearShader()
{
    if (m_ClearShader == nullptr)
        return;
    // Destroying a program through the device drops its pipelines and deletes it.
    DestroyGpuProgram(m_ClearShader->vertex);
    DestroyGpuProgram(m_ClearShader->fragment);
    VELMO_DELETE(m_ClearShader, kMemGfxDevice);
    // With the pointer null again, a second release returns early and a later clear builds the
    // programs anew.
    m_ClearShader = nullptr;
}

// Builds the clear programs once and returns null when either has no Metal function. A failed
// build stays cached too, so later calls fail quickly instead of compiling again until
// ReleaseClearShader drops it.
MetalClearShaderResources* GfxDeviceMetal::ClearShader()
{
    if (m_ClearShader != nullptr)
        return m_ClearShader->vertex->Function() != nullptr && m_ClearShader->fragment->Function() != nullptr ? m_ClearShader : nullptr;
    RegisterMetalBuiltinShaders();
    MetalClearShaderResources* resources = VELMO_NEW(MetalClearShaderResources, kMemGfxDevice)();
    const MetalBuiltinShader& vertexText = kMetalBuiltin_clear_vert;
    const MetalBuiltinShader& fragmentText = kMetalBuiltin_clear_frag;
    resources->vertex = GpuProgramMetal::CreateFromSource(m_LayerDevice, kMetalStageVertex, vertexText.text, vertexText.textLength, "mtlClearVertexShader");
    resources->fragment =
        GpuProgramMetal::CreateFromSource(m_LayerDevice, kMetalStageFragment, fragmentText.text, fragmentText.textLength, "mtlClearFragmentShader");
    resources->vertex->SetName("Hidden/InternalClearMetal");
    resources->fragment->SetName("Hidden/InternalClearMetal");
    // These locations pair with the layout in DrawClearQuad: position feeds attribute 0 and colour
    // attribute 1.
    resources->vertex->channelLocations[kShaderChannelVertex] = 0;
    resources->vertex->channelLocations[kShaderChannelColor] = 1;
    const int globals = resources->vertexTable.AddConstantBuffer("Globals", 0, 128, kConstantBufferOrdinary);
    // A 4x4 float matrix takes 64 bytes, so world sits at 0 and view-projection at 64, together
    // filling the 128 bytes of Globals.
    resources->vertexTable.AddMatrixParam("velmo_ObjectToWorld", 0, 0, kShaderParamFloat, 4, 4, globals, nullptr);
    resources->vertexTable.AddMatrixParam("velmo_MatrixVP", 64, 0, kShaderParamFloat, 4, 4, globals, nullptr);
    resources->vertexTable.ComputeStreamSize();
    // No parameters are added to the fragment table, since the clear colour travels in the
    // vertices.
    resources->fragmentTable.ComputeStreamSize();
    m_ClearShader = resources;
    // Recurses one level only: m_ClearShader is now set, so the call ends in the check at the top.
    return ClearShader();
}

void GfxDeviceMetal::DrawClearQuad(const ColorRGBAf& color)
{
    // The quad goes through the dynamic VBO with this device's own declaration (the shared vertex-format cache
    // answers for the process's main device, which need not be this one).
    struct ClearVertex
    {
        float position[3];
        float color[4];
    };
    VertexChannelLayout layout;
    // Offsets must match ClearVertex: three position floats take bytes 0 to 11, so the four colour
    // floats start at 12 and the stride is 28.
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, 0, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, 0, 4};
    VertexDeclaration* declaration = GetVertexDeclaration(layout);
    DynamicVBO& vbo = DynamicVertexBuffers(*this);
    DynamicVBOChunkHandle chunk;
    // Without a chunk nothing is drawn, but the caller still goes on to restore its state.
    if (!vbo.GetChunk(sizeof(ClearVertex), 4, 0, kPrimitiveQuads, chunk) || chunk.vertexData == nullptr)
        return;
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    ClearVertex* out = static_cast<ClearVertex*>(chunk.vertexData);
    // Depth -100 lies on the far plane of the caller's orthographic projection (near -1, far 100),
    // so a depth clear writes the farthest value. Corners from 0 to 1 span its whole width and
    // height, which the viewport maps to its own rectangle.
    for (int i = 0; i < 4; ++i)
        out[i] = ClearVertex{{corners[i][0], corners[i][1], -100.0f}, {color.r, color.g, color.b, color.a}};
    vbo.ReleaseChunk(chunk, 4, 0);
    const uint32_t channels = m_ClearShader->channelMask;
    vbo.DrawChunk(chunk, channels, channels, declaration, nullptr, 0);
}

void GfxDeviceMetal::ClearWithShader(uint32_t clearFlags, const ColorRGBAf& color)
{
    // Fetched before any state changes, so the early return leaves nothing to restore.
    MetalClearShaderResources* clear = ClearShader();
    if (clear == nullptr)
        return;
    // What the caller's draws use, put back afterwards: states, stencil reference, programs and their constants.
    const MetalBlendState* blend = m_Blend;
    const MetalDepthState* depth = m_Depth;
    const MetalStencilState* stencil = m_Stencil;
    const MetalRasterState* raster = m_Raster;
    const int32_t stencilRef = m_StencilRef;
    const GpuProgramMetal* vertex = m_VertexProgram;
    const GpuProgramMetal* fragment = m_FragmentProgram;
    const GpuProgramParamTable* tables[2] = {m_StageTables[0], m_StageTables[1]};
    // Copied by value, because installing the clear programs replaces the contents of the members.
    MetalStageConstants constants[2] = {m_Constants[0], m_Constants[1]};

    GfxShaderPrograms programs;
    programs.programs[kShaderStageVertex] = clear->vertex;
    programs.programs[kShaderStageFragment] = clear->fragment;
    const GpuProgramParamTable* clearTables[kShaderStageCount] = {};
    clearTables[kShaderStageVertex] = &clear->vertexTable;
    clearTables[kShaderStageFragment] = &clear->fragmentTable;
    clear->vertexStream.clear();
    clear->fragmentStream.clear();
    clear->vertexTable.WriteValueStream(nullptr, nullptr, m_Builtins, clear->vertexStream, 0, nullptr, nullptr);
    clear->fragmentTable.WriteValueStream(nullptr, nullptr, m_Builtins, clear->fragmentStream, 0, nullptr, nullptr);
    const uint8_t* streams[kShaderStageCount] = {};
    // Pointers are taken only after both streams are written, as growing an array can move its
    // storage.
    streams[kShaderStageVertex] = clear->vertexStream.data();
    streams[kShaderStageFragment] = clear->fragmentStream.data();
    SetShadersThreadable(programs, clearTables, streams);

    GfxBlendState blendDesc;
    for (uint8_t& mask : blendDesc.renderTargetWriteMask)
        mask = 0;
    // Only target 0 can be written, and only when colour is requested. For a depth-only clear
    // every mask is 0, so the quad changes depth and leaves colour alone.
    blendDesc.renderTargetWriteMask[0] = (clearFlags & kGfxClearColor) != 0 ? 15 : 0;
    GfxDepthState depthDesc;
    depthDesc.depthWrite = (clearFlags & kGfxClearDepth) != 0;
    // The quad lies at the far plane, so a normal depth comparison would reject it wherever nearer
    // geometry was already drawn.
    depthDesc.depthFunc = 8;  // always
    GfxStencilState stencilDesc;
    stencilDesc.funcFront = stencilDesc.funcBack = 8;
    if ((clearFlags & kGfxClearStencil) != 0)
    {
        stencilDesc.enabled = true;
        stencilDesc.passFront = stencilDesc.passBack = 1;  // zero
    }
    GfxRasterState rasterDesc;
    rasterDesc.cullMode = 0;
    SetBlendState(CreateBlendState(blendDesc));
    SetDepthState(CreateDepthState(depthDesc));
    SetStencilState(CreateStencilState(stencilDesc), 0);
    SetRasterState(CreateRasterState(rasterDesc));
    // In wireframe the quad would touch only its edges, so filling is forced for this draw.
    const bool wireframe = m_Wireframe;
    m_Wireframe = false;

    // Matrices are saved as copies, since the setters below overwrite the device's own.
    const Matrix4x4f world = GetWorldMatrix();
    const Matrix4x4f view = GetViewMatrix();
    const Matrix4x4f projection = GetProjectionMatrix();
    Matrix4x4f ortho;
    ortho.SetOrthographic(0, 1, 0, 1, -1, 100);
    SetProjectionMatrix(ortho);
    SetViewMatrix(Matrix4x4f());
    SetWorldMatrix(Matrix4x4f());
    DrawClearQuad(color);

    m_Wireframe = wireframe;
    SetCurrentPrograms(vertex, fragment);
    m_StageTables[0] = tables[0];
    m_StageTables[1] = tables[1];
    m_Constants[0] = constants[0];
    m_Constants[1] = constants[1];
    // The clear's draw used its own constants, so the restored ones are marked dirty to be sent
    // again for the caller's next draw.
    m_Constants[0].dirty = m_Constants[1].dirty = true;
    // The members hold Metal types while the setters take the device-neutral ones, hence the
    // casts.
    SetBlendState(reinterpret_cast<const DeviceBlendState*>(blend));
    SetDepthState(reinterpret_cast<const DeviceDepthState*>(depth));
    SetStencilState(reinterpret_cast<const DeviceStencilState*>(stencil), stencilRef);
    SetRasterState(reinterpret_cast<const DeviceRasterState*>(raster));
    SetProjectionMatrix(projection);
    SetViewMatrix(view);
    SetWorldMatrix(world);
}
