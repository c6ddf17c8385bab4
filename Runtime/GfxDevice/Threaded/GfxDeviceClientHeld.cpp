// The client's operations that run on the real device on the calling thread while the main thread holds
// the context (recorded work before it has run by then), with the client records replaced by the real
// objects. The native-pointer queries and the lost-device recovery are held by design: the caller needs the
// real device's answer. A display list cannot replay them, so recording one marks the list as played once.
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientForward.h"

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
