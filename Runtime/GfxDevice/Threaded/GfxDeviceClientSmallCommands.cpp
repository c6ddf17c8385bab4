// Operations whose payload is a few scalars (with client surfaces, buffers and names, which the worker turns
// into the real objects when it runs them, so the main thread never reads what the worker fills in): recorded as their own command while the client serializes (copies
// also whenever it is threaded), else run on the real device. They used to hold the context for a round trip to
// the worker each; as commands they stay in order with the rest and a display list can replay them.
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientForward.h"

using namespace GfxCommandStream;

void GfxDeviceClient::CopyTexture(int32_t source, int32_t destination)
{
    // Copies follow the uploads' gate: recorded whenever the worker may still be writing either texture.
    RecordOrRun(
        kGfxCmdCopyTexture, m_Threaded || m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, source);
            Write(q, destination);
        },
        [&](GfxDevice& d) { d.CopyTexture(source, destination); });
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    RecordOrRun(
        kGfxCmdSetGlobalDepthBias, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, bias);
            Write(q, slopeBias);
        },
        [&](GfxDevice& d) { d.SetGlobalDepthBias(bias, slopeBias); });
}

void GfxDeviceClient::InvokeRenderPluginCallbacks(int eventData)
{
    RecordOrRun(
        kGfxCmdInvokeRenderPluginCallbacks, m_Serialize, [&](ThreadedStreamBuffer& q) { Write(q, int32_t(eventData)); },
        [&](GfxDevice& d) { d.InvokeRenderPluginCallbacks(eventData); });
}

void GfxDeviceClient::IssuePluginEvent(PluginEventCallback callback, int eventID)
{
    RecordOrRun(
        kGfxCmdIssuePluginEvent, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            WriteInt64(q, int64_t(reinterpret_cast<uintptr_t>(callback)));
            Write(q, int32_t(eventID));
        },
        [&](GfxDevice& d) { d.IssuePluginEvent(callback, eventID); });
}

void GfxDeviceClient::IssueVRDeviceEvent(int eventType, intptr_t data)
{
    RecordOrRun(
        kGfxCmdIssueVRDeviceEvent, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, int32_t(eventType));
            Write(q, int32_t(data));
        },
        [&](GfxDevice& d) { d.IssueVRDeviceEvent(eventType, data); });
}

void GfxDeviceClient::SetComputeBufferCounterValue(int32_t id, uint32_t value)
{
    RecordOrRun(
        kGfxCmdSetComputeBufferCounterValue, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, id);
            Write(q, value);
        },
        [&](GfxDevice& d) { d.SetComputeBufferCounterValue(id, value); });
}

void GfxDeviceClient::CopyComputeBufferCount(int32_t source, int32_t destination, uint32_t offset)
{
    RecordOrRun(
        kGfxCmdCopyComputeBufferCount, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, source);
            Write(q, destination);
            Write(q, offset);
        },
        [&](GfxDevice& d) { d.CopyComputeBufferCount(source, destination, offset); });
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, int32_t textureID)
{
    m_RandomWriteBound = true;
    RecordOrRun(
        kGfxCmdSetRandomWriteTargetTexture, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, int32_t(index));
            Write(q, textureID);
        },
        [&](GfxDevice& d) { d.SetRandomWriteTargetTexture(index, textureID); });
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, int32_t bufferID)
{
    m_RandomWriteBound = true;
    RecordOrRun(
        kGfxCmdSetRandomWriteTargetBuffer, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, int32_t(index));
            Write(q, bufferID);
        },
        [&](GfxDevice& d) { d.SetRandomWriteTargetBuffer(index, bufferID); });
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteBound = false;
    RecordOrRun(kGfxCmdClearRandomWriteTargets, m_Serialize, [](ThreadedStreamBuffer&) {}, [](GfxDevice& d) { d.ClearRandomWriteTargets(); });
}

void GfxDeviceClient::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    RecordOrRun(
        kGfxCmdDrawNullGeometry, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, int32_t(topology));
            Write(q, int32_t(vertexCount));
            Write(q, int32_t(instanceCount));
        },
        [&](GfxDevice& d) { d.DrawNullGeometry(topology, vertexCount, instanceCount); });
}

void GfxDeviceClient::DrawNullGeometryIndirect(int topology, int32_t buffer, uint32_t offset)
{
    RecordOrRun(
        kGfxCmdDrawNullGeometryIndirect, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, int32_t(topology));
            Write(q, buffer);
            Write(q, offset);
        },
        [&](GfxDevice& d) { d.DrawNullGeometryIndirect(topology, buffer, offset); });
}

void GfxDeviceClient::SetStereoTarget(int eye)
{
    RecordOrRun(
        kGfxCmdSetStereoTarget, m_Serialize, [&](ThreadedStreamBuffer& q) { Write(q, int32_t(eye)); }, [&](GfxDevice& d) { d.SetStereoTarget(eye); });
}

// The stored mode answers the client's own queries at once; only a change travels.
void GfxDeviceClient::SetSinglePassStereo(int mode)
{
    GfxRenderStateBlock& state = GetRenderState();
    if (state.singlePassStereo == mode)
        return;
    state.singlePassStereo = mode;
    state.dirty = true;
    RecordOrRun(
        kGfxCmdSetSinglePassStereo, m_Serialize, [&](ThreadedStreamBuffer& q) { Write(q, int32_t(mode)); },
        [&](GfxDevice& d) { d.SetSinglePassStereo(mode); });
}

// A texture made outside the engine (a plug-in's, a video frame's) becomes the real device's record under the
// id; the base's texture-id map entry would name the native object where the back end keeps its own record.
void GfxDeviceClient::RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture, int dimension)
{
    RecordOrRun(
        kGfxCmdRegisterNativeTexture, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            uint8_t* group = WriteGroup(q, 24);
            Put(group, 0, textureID);
            Put(group, 8, int64_t(nativeTexture));
            Put(group, 16, int32_t(dimension));
            Commit();
        },
        [&](GfxDevice& d) { d.RegisterNativeTexture(textureID, nativeTexture, dimension); });
}

void GfxDeviceClient::UnregisterNativeTexture(int32_t textureID)
{
    RecordOrRun(
        kGfxCmdUnregisterNativeTexture, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, textureID);
            Commit();
        },
        [&](GfxDevice& d) { d.UnregisterNativeTexture(textureID); });
}

namespace
{
// The payload of a name command: the object (a client record or an address) and the name with its zero byte; a
// missing name goes as an empty one.
auto NamePayload(const void* object, const char* name)
{
    return [object, name](ThreadedStreamBuffer& q) {
        const size_t length = name != nullptr ? std::strlen(name) + 1 : 1;
        uint8_t* group = WriteGroup(q, 16);
        Put(group, 0, int64_t(reinterpret_cast<uintptr_t>(object)));
        Put(group, 8, int32_t(length));
        WriteBytes(q, name != nullptr ? name : "", length);
    };
}
}  // namespace

void GfxDeviceClient::SetSurfaceOptionA(RenderSurfaceBase* surface, int value)
{
    RecordOrRun(
        kGfxCmdSetSurfaceOptionA, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            WritePointer(q, surface);
            Write(q, int32_t(value));
        },
        [&](GfxDevice& d) { d.SetSurfaceOptionA(RealSurfaceOf(surface), value); });
}

void GfxDeviceClient::SetSurfaceOptionB(RenderSurfaceBase* surface, int value)
{
    RecordOrRun(
        kGfxCmdSetSurfaceOptionB, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            WritePointer(q, surface);
            Write(q, int32_t(value));
        },
        [&](GfxDevice& d) { d.SetSurfaceOptionB(RealSurfaceOf(surface), value); });
}

void GfxDeviceClient::SetSurfaceOptionC(RenderSurfaceBase* surface, int value)
{
    RecordOrRun(
        kGfxCmdSetSurfaceOptionC, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            uint8_t* group = WriteGroup(q, 16);
            Put(group, 0, surface);
            Put(group, 8, int32_t(value));
        },
        [&](GfxDevice& d) { d.SetSurfaceOptionC(RealSurfaceOf(surface), value); });
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    RecordOrRun(
        kGfxCmdResolveDepthIntoTexture, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            uint8_t* group = WriteGroup(q, 16);
            Put(group, 0, static_cast<RenderSurfaceBase*>(color));
            Put(group, 8, static_cast<RenderSurfaceBase*>(depth));
        },
        [&](GfxDevice& d) { d.ResolveDepthIntoTexture(RealSurfaceOf(color), RealSurfaceOf(depth)); });
}

void GfxDeviceClient::GenerateMips(RenderSurfaceBase* surface)
{
    RecordOrRun(
        kGfxCmdGenerateMips, m_Serialize, [&](ThreadedStreamBuffer& q) { WritePointer(q, surface); },
        [&](GfxDevice& d) { d.GenerateMips(RealSurfaceOf(surface)); });
}

void GfxDeviceClient::DrawIndexedNullGeometry(int topology, GfxBuffer* indices, int indexCount, int instanceCount, int startIndex)
{
    RecordOrRun(
        kGfxCmdDrawIndexedNullGeometry, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, int32_t(topology));
            WritePointer(q, indices);
            Write(q, int32_t(indexCount));
            Write(q, int32_t(instanceCount));
            Write(q, int32_t(startIndex));
        },
        [&](GfxDevice& d) { d.DrawIndexedNullGeometry(topology, RealBufferOf(indices), indexCount, instanceCount, startIndex); });
}

void GfxDeviceClient::DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indices, int32_t buffer, uint32_t offset)
{
    RecordOrRun(
        kGfxCmdDrawIndexedNullGeometryIndirect, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, int32_t(topology));
            WritePointer(q, indices);
            Write(q, buffer);
            Write(q, offset);
        },
        [&](GfxDevice& d) { d.DrawIndexedNullGeometryIndirect(topology, RealBufferOf(indices), buffer, offset); });
}

// Names are for tools: a list that set one is played once, like the texture's name.
void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (m_Serialize)
        MarkNonReplayable();
    RecordOrRun(kGfxCmdSetRenderSurfaceName, m_Serialize, NamePayload(surface, name), [&](GfxDevice& d) { d.SetRenderSurfaceName(RealSurfaceOf(surface), name); });
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (m_Serialize)
        MarkNonReplayable();
    RecordOrRun(kGfxCmdSetBufferName, m_Serialize, NamePayload(buffer, name), [&](GfxDevice& d) { d.SetBufferName(RealBufferOf(buffer), name); });
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (m_Serialize)
        MarkNonReplayable();
    RecordOrRun(kGfxCmdSetGpuProgramName, m_Serialize, NamePayload(program, name), [&](GfxDevice& d) { d.SetGpuProgramName(program, name); });
}

void GfxDeviceClient::SetActiveDisplay(int display)
{
    RecordOrRun(
        kGfxCmdSetActiveDisplay, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, int32_t(display));
            Commit();
        },
        [&](GfxDevice& d) { d.SetActiveDisplay(display); });
}

void GfxDeviceClient::ClearColorSurface(RenderSurfaceBase* surface, const ColorRGBAf& color)
{
    RecordOrRun(
        kGfxCmdClearColorSurface, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            WritePointer(q, surface);
            for (float channel : {color.r, color.g, color.b, color.a})
                Write(q, channel);
        },
        [&](GfxDevice& d) { d.ClearColorSurface(RealSurfaceOf(surface), color); });
}

void GfxDeviceClient::ClearDepthStencilSurface(RenderSurfaceBase* surface, int flags, float depth, uint32_t stencil)
{
    RecordOrRun(
        kGfxCmdClearDepthStencilSurface, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            WritePointer(q, surface);
            Write(q, int32_t(flags));
            Write(q, depth);
            Write(q, stencil);
        },
        [&](GfxDevice& d) { d.ClearDepthStencilSurface(RealSurfaceOf(surface), flags, depth, stencil); });
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    RecordOrRun(
        kGfxCmdResolveColorSurface, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            WritePointer(q, source);
            WritePointer(q, destination);
        },
        [&](GfxDevice& d) { d.ResolveColorSurface(RealSurfaceOf(source), RealSurfaceOf(destination)); });
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& handle)
{
    if (handle == nullptr)
        return;
    ClientRenderSurface* record = AsClientSurface(handle);
    record->mark = 0;
    // The word after the dimension holds the load action in its first byte and the store action in its second
    // (the base's memoryless surfaces start at 0x102); 2: the contents are not needed at the next use.
    reinterpret_cast<uint8_t*>(&record->head.format)[0] = kSurfaceLoadNotNeeded;
    RenderSurfaceBase* surface = handle;
    RecordOrRun(
        kGfxCmdDiscardContents, m_Serialize, [&](ThreadedStreamBuffer& q) { WritePointer(q, surface); },
        [&](GfxDevice& d) {
            RenderSurfaceHandle real = RealSurfaceOf(surface);
            if (real != nullptr)
                d.DiscardContents(real);
        });
}

void GfxDeviceClient::CopyTextureElement(int32_t source, int a, int b, int32_t destination, int c, int e)
{
    RecordOrRun(
        kGfxCmdCopyTextureElement, m_Threaded || m_Serialize, [&](ThreadedStreamBuffer& q) { WriteInts(q, {source, a, b, destination, c, e}); },
        [&](GfxDevice& d) { d.CopyTextureElement(source, a, b, destination, c, e); });
}

void GfxDeviceClient::CopyTextureRegion(int32_t source, int a, int b, const RectInt& rect, int32_t destination, int c, int e, int f, int g)
{
    RecordOrRun(
        kGfxCmdCopyTextureRegion, m_Threaded || m_Serialize,
        [&](ThreadedStreamBuffer& q) { WriteInts(q, {source, a, b, rect.x, rect.y, rect.width, rect.height, destination, c, e, f, g}); },
        [&](GfxDevice& d) { d.CopyTextureRegion(source, a, b, rect, destination, c, e, f, g); });
}

// Blocks of data travel as uploads do: streamed through the ring, or inline in a recording.
void GfxDeviceClient::UpdateConstantBuffer(int32_t id, int size, const void* data)
{
    if (size < 0)
    {
        VELMO_LOG_ERROR_FORMAT("UpdateConstantBuffer with a size of %d refused.", size);
        return;
    }
    RecordOrRun(
        kGfxCmdUpdateConstantBuffer, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            uint8_t* group = WriteGroup(q, 24);
            Put(group, 0, id);
            Put(group, 8, int64_t(size));
            Put(group, 16, uint8_t(data != nullptr ? 1 : 0));
            if (data != nullptr)
                WriteData(data, size_t(size), false);
            Commit();
        },
        [&](GfxDevice& d) { d.UpdateConstantBuffer(id, size, data); });
}

void GfxDeviceClient::SetComputeBufferData(int32_t id, const void* data, size_t size, size_t offset)
{
    if (m_Serialize)
        MarkNonReplayable();
    RecordOrRun(
        kGfxCmdSetComputeBufferData, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            Write(q, id);
            WriteInt64(q, int64_t(size));
            WriteInt64(q, int64_t(offset));
            WriteData(data, size, false);
            Commit();
        },
        [&](GfxDevice& d) { d.SetComputeBufferData(id, data, size, offset); });
}

// Compute programs travel as the client's records (ClientComputeProgram); the worker, or the forwarding
// path, uses the real program behind each. The queue keeps a destruction after every use recorded before it.
GpuComputeProgram* GfxDeviceClient::CreateComputeProgram(const uint8_t* code, size_t size)
{
    ClientComputeProgram* handle = VELMO_NEW(ClientComputeProgram, kMemGfxThread)();
    if (m_Serialize)
    {
        // A list that makes a program can play only once.
        MarkNonReplayable();
        BeginCommand(kGfxCmdCreateComputeProgram);
        WritePointer(*m_CurrentQueue, handle);
        WriteInt64(*m_CurrentQueue, int64_t(size));
        WriteData(code, size, false);
        Commit();
        return reinterpret_cast<GpuComputeProgram*>(handle);
    }
    handle->real = ForwardTo(m_RealDevice, [&](GfxDevice& d) { return d.CreateComputeProgram(code, size); });
    if (handle->real == nullptr)
    {
        VELMO_DELETE(handle, kMemGfxThread);
        return nullptr;
    }
    return reinterpret_cast<GpuComputeProgram*>(handle);
}

void GfxDeviceClient::SetComputeProgram(GpuComputeProgram* program)
{
    RecordOrRun(
        kGfxCmdSetComputeProgram, m_Serialize, [&](ThreadedStreamBuffer& q) { WritePointer(q, program); },
        [&](GfxDevice& d) { d.SetComputeProgram(RealComputeProgramOf(program)); });
}

void GfxDeviceClient::DispatchComputeProgram(GpuComputeProgram* program, int x, int y, int z)
{
    RecordOrRun(
        kGfxCmdDispatchComputeProgram, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            WritePointer(q, program);
            WriteInts(q, {x, y, z});
        },
        [&](GfxDevice& d) { d.DispatchComputeProgram(RealComputeProgramOf(program), x, y, z); });
}

void GfxDeviceClient::DispatchComputeProgramIndirect(GpuComputeProgram* program, int32_t buffer, uint32_t offset)
{
    RecordOrRun(
        kGfxCmdDispatchComputeProgramIndirect, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            WritePointer(q, program);
            WriteInts(q, {buffer, int32_t(offset)});
        },
        [&](GfxDevice& d) { d.DispatchComputeProgramIndirect(RealComputeProgramOf(program), buffer, offset); });
}

// The worker destroys the real program and frees the client's record.
void GfxDeviceClient::DestroyComputeProgram(GpuComputeProgram*& program)
{
    if (program == nullptr)
        return;
    // A list that destroys a program can play only once.
    if (m_Serialize)
        MarkNonReplayable();
    RecordOrRun(
        kGfxCmdDestroyComputeProgram, m_Serialize, [&](ThreadedStreamBuffer& q) { WritePointer(q, program); },
        [&](GfxDevice& d) { DestroyClientComputeProgram(d, program); });
    program = nullptr;
}

// Shared data a producer handed over with a call (texture pixels an upload borrows rather than copies, mesh
// data, command arguments) must outlive the worker's run of that call: when threaded, the reference drops on
// the worker, after it. The command goes into the worker's own queue even while a list is recorded: it
// belongs to calls already sent, and a list would drop the reference once per play. Otherwise the base drops
// it at once (no back end releases differently). True when the worker has it (or there is nothing to drop).
bool GfxDeviceClient::ReleaseOnWorker(int32_t id, const void* data)
{
    if (!m_Threaded)
        return false;
    if (data == nullptr)
        return true;
    ThreadedStreamBuffer& q = GetMainQueue();
    GfxCommandStreamWriteId(q, id);
    WriteInt64(q, int64_t(reinterpret_cast<intptr_t>(data)));
    q.CommitWrite();
    return true;
}

void GfxDeviceClient::ReleaseSharedMeshData(SharedMeshData* data)
{
    if (!ReleaseOnWorker(kGfxCmdReleaseSharedMeshData, data))
        GfxDevice::ReleaseSharedMeshData(data);
}

void GfxDeviceClient::ReleaseSharedTextureData(SharedTextureData* data)
{
    if (!ReleaseOnWorker(kGfxCmdReleaseSharedTextureData, data))
        GfxDevice::ReleaseSharedTextureData(data);
}

void GfxDeviceClient::ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* arg)
{
    if (!ReleaseOnWorker(kGfxCmdReleaseAsyncCommandArg, arg))
        GfxDevice::ReleaseAsyncCommandArg(arg);
}
