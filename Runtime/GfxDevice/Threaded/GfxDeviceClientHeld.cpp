// The client's operations that the command stream has no command for: each runs on the real device on
// the calling thread while the main thread holds the context (recorded work before it has run by then),
// with the client records replaced by the real objects. A display list cannot replay them, so recording
// one marks the list as played once.
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientForward.h"

void GfxDeviceClient::BlendBarrier()
{
    RunOnRealDevice([&](GfxDevice& d) { d.BlendBarrier(); });
}

void GfxDeviceClient::SetExtraBindings(int stage, int count, const void* bindings)
{
    RunOnRealDevice([&](GfxDevice& d) { d.SetExtraBindings(stage, count, bindings); });
}

void GfxDeviceClient::CreateSparseTexture(int32_t textureID, int width, int height, int format, int mipCount, int32_t& outTileWidth, int32_t& outTileHeight)
{
    RunOnRealDevice([&](GfxDevice& d) { d.CreateSparseTexture(textureID, width, height, format, mipCount, outTileWidth, outTileHeight); });
}

void GfxDeviceClient::UploadSparseTextureTile(int32_t textureID, int tileX, int tileY, int mip, const void* data, int size, int rowPitch)
{
    RunOnRealDevice([&](GfxDevice& d) { d.UploadSparseTextureTile(textureID, tileX, tileY, mip, data, size, rowPitch); });
}

void GfxDeviceClient::GetComputeBufferData(int32_t id, void* destination, size_t size, size_t offset)
{
    RunOnRealDevice([&](GfxDevice& d) { d.GetComputeBufferData(id, destination, size, offset); });
}

GpuComputeProgram* GfxDeviceClient::CreateComputeProgram(const uint8_t* code, size_t size)
{
    return RunOnRealDevice([&](GfxDevice& d) { return d.CreateComputeProgram(code, size); });
}

void GfxDeviceClient::ResolveComputeResources(GpuComputeProgram* program, ComputeKernelResources& resources, ComputeBlockUniformLists& blocks, dynamic_array<ComputeUniform>& uniforms, bool updateOnly)
{
    RunOnRealDevice([&](GfxDevice& d) { d.ResolveComputeResources(program, resources, blocks, uniforms, updateOnly); });
}

void GfxDeviceClient::CreateComputeConstantBuffers(int count, const uint32_t* sizes, int32_t* out)
{
    RunOnRealDevice([&](GfxDevice& d) { d.CreateComputeConstantBuffers(count, sizes, out); });
}

void GfxDeviceClient::DestroyComputeConstantBuffers(int count, int32_t* ids)
{
    RunOnRealDevice([&](GfxDevice& d) { d.DestroyComputeConstantBuffers(count, ids); });
}

void GfxDeviceClient::SetComputeUniform(GpuComputeProgram* program, const void* uniform, size_t size, const void* data)
{
    RunOnRealDevice([&](GfxDevice& d) { d.SetComputeUniform(program, uniform, size, data); });
}

void GfxDeviceClient::UpdateComputeConstantBuffers(int count, const int32_t* ids, uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindings)
{
    RunOnRealDevice([&](GfxDevice& d) { d.UpdateComputeConstantBuffers(count, ids, dirtyMask, data, sizes, offsets, bindings); });
}

void GfxDeviceClient::UpdateComputeResources(const ComputeResourceBindings& bindings)
{
    RunOnRealDevice([&](GfxDevice& d) { d.UpdateComputeResources(bindings); });
}

void* GfxDeviceClient::GetNativeDevice()
{
    return RunOnRealDevice([&](GfxDevice& d) { return d.GetNativeDevice(); });
}

intptr_t GfxDeviceClient::GetNativeTexturePointer(int32_t textureID)
{
    return RunOnRealDevice([&](GfxDevice& d) { return d.GetNativeTexturePointer(textureID); });
}

void* GfxDeviceClient::GetNativeComputeBufferPointer(int32_t id)
{
    if (id == 0)
        return nullptr;
    return RunOnRealDevice([&](GfxDevice& d) { return d.GetNativeComputeBufferPointer(id); });
}

void* GfxDeviceClient::GetNativeVertexBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    return RunOnRealDevice([&](GfxDevice& d) { return d.GetNativeVertexBufferPointer(RealBufferOf(buffer)); });
}

void* GfxDeviceClient::GetNativeIndexBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    return RunOnRealDevice([&](GfxDevice& d) { return d.GetNativeIndexBufferPointer(RealBufferOf(buffer)); });
}

void GfxDeviceClient::AliasRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t sourceTextureID)
{
    RunOnRealDevice([&](GfxDevice& d) {
        RenderSurfaceBase* real = RealSurfaceOf(surface);
        if (real == nullptr)
            return;
        std::memcpy(real, surface, sizeof(RenderSurfaceBase));
        d.AliasRenderSurfacePlatform(real, sourceTextureID);
    });
}

void GfxDeviceClient::SetActiveContext(void* context)
{
    RunOnRealDevice([&](GfxDevice& d) {
        d.SetActiveContext(context);
        AsClientSurface(m_BackBufferColor)->real = d.GetBackBufferColorSurface();
        AsClientSurface(m_BackBufferDepth)->real = d.GetBackBufferDepthSurface();
    });
}

bool GfxDeviceClient::HasActiveRandomWriteTarget() const
{
    return GraphicsCapsInstance().HasRandomWriteTargets() && m_RandomWriteBound;
}

void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RunOnRealDevice([&](GfxDevice& d) { d.SetBackBufferColorDepthSurface(RealSurfaceOf(color), RealSurfaceOf(depth)); });
    // The client's back-buffer records take copies of the two records.
    if (color != nullptr)
        std::memcpy(m_BackBufferColor, color, sizeof(ClientRenderSurface));
    if (depth != nullptr)
        std::memcpy(m_BackBufferDepth, depth, sizeof(ClientRenderSurface));
    m_BackBufferColor->backBuffer = true;
    m_BackBufferDepth->backBuffer = true;
}

// A lost device is recovered on the main thread holding the context, outside any frame.
bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    SyncAllGeometryJobs();
    const bool insideFrame = m_RenderState.insideFrame;
    if (insideFrame)
        EndFrame();
    const bool recovered = RunOnRealDevice([](GfxDevice& d) { return d.HandleInvalidState(); });
    if (insideFrame && recovered)
    {
        BeginFrame();
        return true;
    }
    return recovered;
}

void GfxDeviceClient::DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, VertexDeclaration* declaration,
                                          int topology, int32_t argsBufferID, uint32_t argsOffset)
{
    if (streamCount < 0 || streamCount > kMaxVertexStreams)
    {
        VELMO_LOG_ERROR_FORMAT("DrawBuffersIndirect with %d vertex streams refused: at most %d streams are drawn.", streamCount, kMaxVertexStreams);
        return;
    }
    BeforeDrawCall();
    RunOnRealDevice([&](GfxDevice& d) {
        VertexStreamSource real[kMaxVertexStreams];
        ToRealStreams(streams, streamCount, real);
        d.DrawBuffersIndirect(RealBufferOf(indexBuffer), real, streamCount, ResolveVertexDeclaration(d, declaration), topology, argsBufferID,
                              argsOffset);
    });
}
