// The client's operations that run on the real device on the calling thread while the main thread holds
// the context (recorded work before it has run by then), with the client records replaced by the real
// objects. The native-pointer queries and the lost-device recovery are held by design: the caller needs the
// real device's answer. The compute constant buffers hand out the real device's ids that later calls carry
// (commands of their own would need ids of the client's that the worker translates), and a compute uniform has no command: the base the Parts give it drops the value, which an OpenGL ES program
// behind the client needs. A display list cannot replay them, so recording one marks the list as played once.
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientForward.h"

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
    RunOnRealDevice([&](GfxDevice& d) { d.SetComputeUniform(RealComputeProgramOf(program), uniform, size, data); });
}

void GfxDeviceClient::UpdateComputeConstantBuffers(int count, const int32_t* ids, uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindings)
{
    RunOnRealDevice([&](GfxDevice& d) { d.UpdateComputeConstantBuffers(count, ids, dirtyMask, data, sizes, offsets, bindings); });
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

bool GfxDeviceClient::HasActiveRandomWriteTarget() const
{
    return GraphicsCapsInstance().HasRandomWriteTargets() && m_RandomWriteBound;
}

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
