// The worker's command handlers: each reads its payload exactly as the client wrote it and calls the
// real device with the client records replaced by the real objects.
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Threaded/ClientWrappers.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/Graphics/Image/ImageReference.h"

using namespace GfxCommandStream;

// A count of zero or below reads nothing, so the client must send no group for it. With count 2,
// entries 0 and 1 of out are written and the others keep what they held.
void ReadRealVertexStreams(ThreadedStreamBuffer& s, int32_t count, VertexStreamSource* out)
{
    if (count <= 0)
        return;
    const uint8_t* records = ReadGroup(s, sizeof(VertexStreamSource) * size_t(count));
    for (int i = 0; i < count && i < kMaxWorkerVertexStreams; ++i)
    {
        // The record is copied out of the stream before its buffer is translated, so the streamed
        // bytes keep the client pointer. That matters inside a display list, whose bytes are read
        // again at the next play.
        VertexStreamSource source = Get<VertexStreamSource>(records, sizeof(VertexStreamSource) * size_t(i));
        out[i].buffer = RealBufferOf(source.buffer);
        out[i].stride = source.stride;
    }
}

namespace
{

// The payload is 64 bytes, 16 floats of 4 bytes. It is copied into a local matrix, so the result
// does not depend on the stream memory afterwards.
Matrix4x4f ReadMatrix(ThreadedStreamBuffer& s)
{
    Matrix4x4f matrix;
    std::memcpy(matrix.m_Data, s.ReadReserve(64, 4), 64);
    return matrix;
}

// Four 32-bit integers, 16 bytes, copied straight over the RectInt, so the client has to write
// them in the order of its fields.
RectInt ReadRect(ThreadedStreamBuffer& s)
{
    RectInt rect;
    std::memcpy(&rect, s.ReadReserve(16, 4), 16);
    return rect;
}

// The command carries just the address of the client's record. The description is read from that
// record and the created state is stored back in its real field, where the matching set command
// finds it. The record must therefore be non-null and still alive when the worker gets here, which
// can be well after the client queued the command.
template<class Record, class Create>
void CreateStateInto(ThreadedStreamBuffer& s, Create create)
{
    Record* record = ReadPointer<Record>(s);
    record->real = create(record->desc);
    s.CommitRead();
}

// The bounds check of a buffer write, in 64 bits so no sum wraps.
bool BufferWriteFits(uint64_t bufferSize, int64_t offset, int64_t size)
{
    // Past this test both values are zero or more, so the casts to unsigned below keep them
    // unchanged.
    if (offset < 0 || size < 0)
        return false;
    const uint64_t o = uint64_t(offset), n = uint64_t(size);
    // The subtraction is reached once o <= bufferSize is known, so it cannot go below zero. For a
    // 100-byte buffer, offset 90 with size 10 fits because 10 <= 10, size 11 does not, and offset
    // 100 with size 0 still passes.
    return o <= bufferSize && n <= bufferSize && n <= bufferSize - o;
}
}  // namespace

// Each case has to read its payload to the last byte, because the next four bytes are taken as the
// following command id. This also holds where the device call is skipped or refused. The result is
// false just when neither this switch nor RunResourceCommand knows the id, and RunCommand then
// ends the process.
bool GfxDeviceWorker::RunKnownCommand(ThreadedStreamBuffer& s, int32_t id)
{
    GfxDevice& d = *m_RealDevice;
    switch (id)
    {
        case kGfxCmdInvalidateState: d.InvalidateState(); return true;
        case kGfxCmdSetMaxBufferedFrames: d.SetMaxBufferedFrames(Read<int32_t>(s)); return true;
        case kGfxCmdClear:
        {
            // The 28 bytes are the flags at 0, four color floats at 4, the depth at 20 and the
            // stencil value at 24.
            const uint8_t* room = static_cast<const uint8_t*>(s.ReadReserve(28, 4));
            const uint32_t flags = Get<uint32_t>(room, 0);
            const ColorRGBAf color = Get<ColorRGBAf>(room, 4);
            const float depth = Get<float>(room, 20);
            const uint32_t stencil = Get<uint32_t>(room, 24);
            d.Clear(flags, color, depth, stencil);
            s.CommitRead();
            return true;
        }
        case kGfxCmdSetUserBackfaceMode: d.SetUserBackfaceMode(Read<int32_t>(s) != 0); return true;
        case kGfxCmdSetForceCullMode: d.SetForceCullMode(Read<int32_t>(s)); return true;
        case kGfxCmdSetInvertProjection: d.SetInvertProjection(Read<int32_t>(s) != 0); return true;
        case kGfxCmdCreateBlendState: CreateStateInto<ClientBlendState>(s, [&](const GfxBlendState& x) { return d.CreateBlendState(x); }); return true;
        case kGfxCmdCreateDepthState: CreateStateInto<ClientDepthState>(s, [&](const GfxDepthState& x) { return d.CreateDepthState(x); }); return true;
        case kGfxCmdCreateStencilState:
            CreateStateInto<ClientStencilState>(s, [&](const GfxStencilState& x) { return d.CreateStencilState(x); });
            return true;
        case kGfxCmdCreateRasterState:
            CreateStateInto<ClientRasterState>(s, [&](const GfxRasterState& x) { return d.CreateRasterState(x); });
            return true;
        case kGfxCmdSetBlendState:
        {
            // The real state is looked up when the command runs, not when it was queued. A client
            // can thus queue a set right after the create, without waiting: stream order
            // guarantees that the real field is filled by then. A null record passes on as a null
            // state.
            const ClientBlendState* r = ReadPointer<const ClientBlendState>(s);
            d.SetBlendState(r != nullptr ? r->real : nullptr);
            return true;
        }
        case kGfxCmdSetDepthState:
        {
            const ClientDepthState* r = ReadPointer<const ClientDepthState>(s);
            d.SetDepthState(r != nullptr ? r->real : nullptr);
            return true;
        }
        case kGfxCmdSetStencilState:
        {
            const ClientStencilState* r = ReadPointer<const ClientStencilState>(s);
            // The reference value follows the pointer even when the record is null, so it is read
            // before the record is tested.
            const int32_t ref = Read<int32_t>(s);
            d.SetStencilState(r != nullptr ? r->real : nullptr, ref);
            return true;
        }
        case kGfxCmdSetRasterState:
        {
            const ClientRasterState* r = ReadPointer<const ClientRasterState>(s);
            d.SetRasterState(r != nullptr ? r->real : nullptr);
            return true;
        }
        case kGfxCmdSetSRGBWrite: d.SetSRGBWrite(Read<int32_t>(s) != 0); return true;
        case kGfxCmdSetWorldMatrix: d.SetWorldMatrix(ReadMatrix(s)); return true;
        case kGfxCmdSetViewMatrix: d.SetViewMatrix(ReadMatrix(s)); return true;
        case kGfxCmdSetProjectionMatrix: d.SetProjectionMatrix(ReadMatrix(s)); return true;
        case kGfxCmdUpdateViewProjectionMatrix: d.UpdateViewProjectionMatrix(); return true;
        case kGfxCmdSetFrontFaceFlip: d.SetFrontFaceFlip(ReadFlag(s)); return true;
        case kGfxCmdSetViewport: d.SetViewport(ReadRect(s)); return true;
        case kGfxCmdSetScissorRect: d.SetScissorRect(ReadRect(s)); return true;
        case kGfxCmdDisableScissor: d.DisableScissor(); return true;
        case kGfxCmdSetWireframe: d.SetWireframe(Read<int32_t>(s) != 0); return true;
        case kGfxCmdSetComputeProgram: d.SetComputeProgram(RealComputeProgramOf(ReadPointer<GpuComputeProgram>(s))); return true;
        case kGfxCmdDispatchComputeProgram:
        {
            GpuComputeProgram* program = RealComputeProgramOf(ReadPointer<GpuComputeProgram>(s));
            // Values are read into locals and just the last read stands inside the call. C++ does
            // not fix the order in which arguments are evaluated, so two reads in one call could
            // swap x and y. The other handlers with several values follow the same rule.
            const int32_t x = Read<int32_t>(s);
            const int32_t y = Read<int32_t>(s);
            d.DispatchComputeProgram(program, x, y, Read<int32_t>(s));
            return true;
        }
        case kGfxCmdDispatchComputeProgramIndirect:
        {
            GpuComputeProgram* program = RealComputeProgramOf(ReadPointer<GpuComputeProgram>(s));
            const int32_t buffer = Read<int32_t>(s);
            d.DispatchComputeProgramIndirect(program, buffer, Read<uint32_t>(s));
            return true;
        }
        case kGfxCmdDestroyComputeProgram:
        {
            // Here the client handle itself is passed on, not the real program behind it as in the
            // dispatch commands above.
            GpuComputeProgram* program = ReadPointer<GpuComputeProgram>(s);
            DestroyClientComputeProgram(d, program);
            return true;
        }
        case kGfxCmdCreateComputeProgram:
        {
            ClientComputeProgram* handle = ReadPointer<ClientComputeProgram>(s);
            const int64_t size = ReadInt64(s);
            // The code bytes follow the size in the stream, and the block is requested by value,
            // so no client memory has to outlive the command.
            const void* code = ReadDataBlock(s, size_t(size), false);
            handle->real = d.CreateComputeProgram(static_cast<const uint8_t*>(code), size_t(size));
            s.CommitRead();
            // Must come after the device call, because code may point into m_Scratch. Freeing it
            // here keeps one large program from holding its storage for the rest of the run.
            FreeScratch();
            return true;
        }
        case kGfxCmdCopyTextureElement:
        {
            int32_t v[6];
            for (int32_t& value : v)
                value = Read<int32_t>(s);
            d.CopyTextureElement(v[0], v[1], v[2], v[3], v[4], v[5]);
            return true;
        }
        case kGfxCmdCopyTextureRegion:
        {
            int32_t v[12];
            for (int32_t& value : v)
                value = Read<int32_t>(s);
            // The twelve values split into three leading ones, four for the rectangle (v[3] to
            // v[6]) and five trailing ones. The loop reads them in stream order, which a list of
            // reads as call arguments would not promise.
            d.CopyTextureRegion(v[0], v[1], v[2], RectInt{v[3], v[4], v[5], v[6]}, v[7], v[8], v[9], v[10], v[11]);
            return true;
        }
        case kGfxCmdUpdateConstantBuffer:
        {
            // The buffer id sits at 0, the 64-bit size at 8 and the data flag at 16; the bytes
            // between them are padding and are not looked at.
            const uint8_t* group = ReadGroup(s, 24);
            const int32_t buffer = Get<int32_t>(group, 0);
            const size_t size = size_t(Get<int64_t>(group, 8));
            const bool hasData = Get<uint8_t>(group, 16) != 0;
            // Without data no block follows the group, so none may be read. The device then gets a
            // null pointer together with the size.
            const void* data = hasData ? ReadDataBlock(s, size, false) : nullptr;
            d.UpdateConstantBuffer(buffer, int(size), data);
            s.CommitRead();
            FreeScratch();
            return true;
        }
        case kGfxCmdSetComputeBufferData:
        {
            const int32_t buffer = Read<int32_t>(s);
            const size_t size = size_t(ReadInt64(s));
            const size_t offset = size_t(ReadInt64(s));
            // Size and offset have been taken off the stream before this, since the data block
            // lies behind them. ReadDataBlock is the one read left among the arguments, so their
            // evaluation order does not matter.
            d.SetComputeBufferData(buffer, ReadDataBlock(s, size, false), size, offset);
            s.CommitRead();
            FreeScratch();
            return true;
        }
        case kGfxCmdCopyTexture:
        {
            const int32_t source = Read<int32_t>(s);
            d.CopyTexture(source, Read<int32_t>(s));
            return true;
        }
        case kGfxCmdSetGlobalDepthBias:
        {
            const float bias = Read<float>(s);
            d.SetGlobalDepthBias(bias, Read<float>(s));
            return true;
        }
        case kGfxCmdInvokeRenderPluginCallbacks: d.InvokeRenderPluginCallbacks(Read<int32_t>(s)); return true;
        case kGfxCmdIssuePluginEvent:
        {
            // The function pointer travels as 64 bits whatever the pointer size of the platform,
            // and is narrowed through uintptr_t here.
            const auto callback = reinterpret_cast<GfxDevice::PluginEventCallback>(uintptr_t(ReadInt64(s)));
            d.IssuePluginEvent(callback, Read<int32_t>(s));
            return true;
        }
        case kGfxCmdIssueVRDeviceEvent:
        {
            const int32_t eventType = Read<int32_t>(s);
            d.IssueVRDeviceEvent(eventType, Read<int32_t>(s));
            return true;
        }
        case kGfxCmdSetComputeBufferCounterValue:
        {
            const int32_t id = Read<int32_t>(s);
            d.SetComputeBufferCounterValue(id, Read<uint32_t>(s));
            return true;
        }
        case kGfxCmdCopyComputeBufferCount:
        {
            const int32_t source = Read<int32_t>(s);
            const int32_t destination = Read<int32_t>(s);
            d.CopyComputeBufferCount(source, destination, Read<uint32_t>(s));
            return true;
        }
        case kGfxCmdSetRandomWriteTargetTexture:
        {
            const int32_t index = Read<int32_t>(s);
            d.SetRandomWriteTargetTexture(index, Read<int32_t>(s));
            return true;
        }
        case kGfxCmdSetRandomWriteTargetBuffer:
        {
            const int32_t index = Read<int32_t>(s);
            d.SetRandomWriteTargetBuffer(index, Read<int32_t>(s));
            return true;
        }
        case kGfxCmdClearRandomWriteTargets: d.ClearRandomWriteTargets(); return true;
        case kGfxCmdDrawNullGeometry:
        {
            const int32_t topology = Read<int32_t>(s);
            const int32_t vertices = Read<int32_t>(s);
            d.DrawNullGeometry(topology, vertices, Read<int32_t>(s));
            return true;
        }
        case kGfxCmdDrawNullGeometryIndirect:
        {
            const int32_t topology = Read<int32_t>(s);
            const int32_t buffer = Read<int32_t>(s);
            d.DrawNullGeometryIndirect(topology, buffer, Read<uint32_t>(s));
            return true;
        }
        case kGfxCmdSetStereoTarget: d.SetStereoTarget(Read<int32_t>(s)); return true;
        case kGfxCmdSetSurfaceOptionA:
        case kGfxCmdSetSurfaceOptionB:
        {
            // Both commands have the same payload, a surface pointer and a value, so they are read
            // together and the id picks the device call.
            RenderSurfaceBase* surface = RealSurfaceOf(ReadPointer<RenderSurfaceBase>(s));
            const int32_t value = Read<int32_t>(s);
            if (id == kGfxCmdSetSurfaceOptionA)
                d.SetSurfaceOptionA(surface, value);
            else
                d.SetSurfaceOptionB(surface, value);
            return true;
        }
        case kGfxCmdSetSurfaceOptionC:
        {
            // The 16-byte group holds the 8-byte surface pointer and the value at 8; the last 4
            // bytes are padding.
            const uint8_t* group = ReadGroup(s, 16);
            d.SetSurfaceOptionC(RealSurfaceOf(Get<RenderSurfaceBase*>(group, 0)), Get<int32_t>(group, 8));
            return true;
        }
        case kGfxCmdResolveDepthIntoTexture:
        {
            const uint8_t* group = ReadGroup(s, 16);
            d.ResolveDepthIntoTexture(RealSurfaceOf(Get<RenderSurfaceBase*>(group, 0)), RealSurfaceOf(Get<RenderSurfaceBase*>(group, 8)));
            return true;
        }
        case kGfxCmdClearColorSurface:
        {
            RenderSurfaceBase* surface = RealSurfaceOf(ReadPointer<RenderSurfaceBase>(s));
            // The channels are read one by one in a loop, which fixes their order as the four
            // ColorRGBAf arguments.
            float channels[4];
            for (float& channel : channels)
                channel = Read<float>(s);
            d.ClearColorSurface(surface, ColorRGBAf(channels[0], channels[1], channels[2], channels[3]));
            return true;
        }
        case kGfxCmdClearDepthStencilSurface:
        {
            RenderSurfaceBase* surface = RealSurfaceOf(ReadPointer<RenderSurfaceBase>(s));
            const int32_t flags = Read<int32_t>(s);
            const float depth = Read<float>(s);
            d.ClearDepthStencilSurface(surface, flags, depth, Read<uint32_t>(s));
            return true;
        }
        case kGfxCmdResolveColorSurface:
        {
            RenderSurfaceBase* source = RealSurfaceOf(ReadPointer<RenderSurfaceBase>(s));
            d.ResolveColorSurface(source, RealSurfaceOf(ReadPointer<RenderSurfaceBase>(s)));
            return true;
        }
        case kGfxCmdDiscardContents:
        {
            // The pointer is taken off the stream before the null test, so a surface without a
            // real counterpart skips the device call and still leaves the stream at the next
            // command.
            RenderSurfaceHandle real = RealSurfaceOf(ReadPointer<RenderSurfaceBase>(s));
            if (real != nullptr)
                d.DiscardContents(real);
            return true;
        }
        case kGfxCmdGenerateMips: d.GenerateMips(RealSurfaceOf(ReadPointer<RenderSurfaceBase>(s))); return true;
        case kGfxCmdRegisterNativeTexture:
        {
            const uint8_t* group = ReadGroup(s, 24);
            // The native handle is sent as 64 bits at offset 8 and narrowed to the platform's
            // pointer size; the ints before and after it sit at 0 and 16.
            d.RegisterNativeTexture(Get<int32_t>(group, 0), intptr_t(Get<int64_t>(group, 8)), Get<int32_t>(group, 16));
            s.CommitRead();
            return true;
        }
        case kGfxCmdUnregisterNativeTexture:
            d.UnregisterNativeTexture(Read<int32_t>(s));
            s.CommitRead();
            return true;
        case kGfxCmdSetSinglePassStereo: d.SetSinglePassStereo(Read<int32_t>(s)); return true;
        case kGfxCmdCopyRenderSurfaceDesc:
        {
            // The destination comes first in the stream. Both pointers are read before either is
            // tested: leaving after a null destination would leave the source pointer behind, to
            // be taken for the next command id.
            RenderSurfaceBase* destination = RealSurfaceOf(ReadPointer<RenderSurfaceBase>(s));
            RenderSurfaceBase* source = RealSurfaceOf(ReadPointer<RenderSurfaceBase>(s));
            if (destination != nullptr && source != nullptr)
                d.CopyRenderSurfaceDesc(destination, source);
            return true;
        }
        case kGfxCmdDrawIndexedNullGeometry:
        {
            const int32_t topology = Read<int32_t>(s);
            GfxBuffer* indices = RealBufferOf(ReadPointer<GfxBuffer>(s));
            const int32_t indexCount = Read<int32_t>(s);
            const int32_t instances = Read<int32_t>(s);
            d.DrawIndexedNullGeometry(topology, indices, indexCount, instances, Read<int32_t>(s));
            return true;
        }
        case kGfxCmdDrawIndexedNullGeometryIndirect:
        {
            const int32_t topology = Read<int32_t>(s);
            GfxBuffer* indices = RealBufferOf(ReadPointer<GfxBuffer>(s));
            const int32_t buffer = Read<int32_t>(s);
            d.DrawIndexedNullGeometryIndirect(topology, indices, buffer, Read<uint32_t>(s));
            return true;
        }
        case kGfxCmdSetRenderSurfaceName:
        case kGfxCmdSetBufferName:
        case kGfxCmdSetGpuProgramName:
        {
            // The three naming commands share one layout: the object at 0, the name's length at 8,
            // then the name's bytes after the group.
            const uint8_t* group = ReadGroup(s, 16);
            const int32_t length = Get<int32_t>(group, 8);
            // The device gets the name without its length, so the end of the string has to be
            // marked in the bytes the client sends.
            const char* name = reinterpret_cast<const char*>(ReadBytes(s, size_t(length)));
            // Surfaces and buffers are client records and are translated first. The program
            // pointer is used as it comes, because programs are passed around by their real
            // address.
            if (id == kGfxCmdSetRenderSurfaceName)
                d.SetRenderSurfaceName(RealSurfaceOf(Get<RenderSurfaceBase*>(group, 0)), name);
            else if (id == kGfxCmdSetBufferName)
                d.SetBufferName(RealBufferOf(Get<GfxBuffer*>(group, 0)), name);
            else
                d.SetGpuProgramName(reinterpret_cast<GpuProgram*>(uintptr_t(Get<int64_t>(group, 0))), name);
            return true;
        }
        case kGfxCmdSetActiveDisplay:
            d.SetActiveDisplay(Read<int32_t>(s));
            s.CommitRead();
            return true;
        case kGfxCmdSetTextures:
        {
            const int32_t stage = Read<int32_t>(s);
            const int32_t count = Read<int32_t>(s);
            // The bindings are used where they lie in the stream, without a copy. With a count of
            // zero nothing was written after it, and the device gets a null pointer.
            const GfxTextureBinding* bindings =
                count > 0 ? static_cast<const GfxTextureBinding*>(s.ReadReserve(sizeof(GfxTextureBinding) * size_t(count), 4)) : nullptr;
            d.SetTextures(stage, count, bindings);
            return true;
        }
        case kGfxCmdSetTextureParams:
        {
            const int32_t texture = Read<int32_t>(s);
            GfxSamplerDesc sampler;
            std::memcpy(&sampler, s.ReadReserve(sizeof(GfxSamplerDesc), 4), sizeof(GfxSamplerDesc));
            d.SetTextureParams(texture, sampler);
            s.CommitRead();
            return true;
        }
        case kGfxCmdSetShaderPropertiesCopied:
        {
            const size_t size = size_t(ReadInt64(s));
            ShaderPropertySheet sheet(kMemTempAlloc);
            // The bytes are consumed by ReadBytes whether or not they can be attached. If
            // AttachFlattened refuses them, the properties stay unset and the next command still
            // starts in the right place.
            if (sheet.AttachFlattened(ReadBytes(s, size), size))
                d.SetShaderPropertiesCopied(sheet);
            return true;
        }
        case kGfxCmdSetShaders:
        {
            // The group is two rows of 8-byte pointers, the programs from 0 and their parameter
            // tables from 48. Stage 2, for example, has its program at 16 and its table at 64.
            // Both rows are fully decoded before the stream moves on to the parameter bytes.
            const uint8_t* group = ReadGroup(s, 96);
            GfxShaderPrograms programs;
            const GpuProgramParamTable* tables[kShaderStageCount] = {};
            const uint8_t* streams[kShaderStageCount] = {};
            for (int stage = 0; stage < kShaderStageCount; ++stage)
            {
                programs.programs[stage] = Get<GpuProgram*>(group, size_t(8 * stage));
                tables[stage] = Get<const GpuProgramParamTable*>(group, size_t(48 + 8 * stage));
            }
            for (int stage = 0; stage < kShaderStageCount; ++stage)
            {
                // A stage without a program has no size and no bytes in the stream. With programs
                // for stages 0 and 1 alone, two pairs of size and bytes follow the group; reading
                // a third would eat into the next command.
                if (programs.programs[stage] == nullptr)
                    continue;
                const int32_t size = Read<int32_t>(s);
                streams[stage] = ReadBytes(s, size_t(size));
            }
            // Setting shaders goes through the threadable interface, so a device that lacks it
            // just has the payload consumed. The change mask below is cleared in either case.
            if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&d))
                threadable->SetShadersThreadable(programs, tables, streams);
            d.ClearMatrixChangeMask();
            return true;
        }
        case kGfxCmdCreateColorSurfacePlatform:
        case kGfxCmdCreateDepthSurfacePlatform:
        {
            // The record's real surface must exist already, which makes kGfxCmdAllocRenderSurface
            // a required earlier command for it.
            RenderSurfaceBase* surface = ReadPointer<RenderSurfaceBase>(s);
            const int32_t format = Read<int32_t>(s);
            RenderSurfaceBase* real = RealSurfaceOf(surface);
            // The client filled in the description on its own record, so the common base part is
            // copied over the real surface before the platform call uses it. This replaces the
            // real surface's flags as well, which is why the failure flag is set after it.
            std::memcpy(real, surface, sizeof(RenderSurfaceBase));
            const bool ok = id == kGfxCmdCreateColorSurfacePlatform ? d.CreateColorSurfacePlatform(real, format) : d.CreateDepthSurfacePlatform(real, format);
            if (!ok)
            {
                // The failure is noted on both objects: the client's code looks at its own record,
                // while the real device works with the real surface.
                surface->flags |= kSurfacePlatformFailed;
                real->flags |= kSurfacePlatformFailed;
            }
            s.CommitRead();
            return true;
        }
        case kGfxCmdDestroyRenderSurfacePlatform:
        {
            // This ends the platform side alone. The real surface object and the client record
            // stay until kGfxCmdDeallocRenderSurface, which therefore has to come later in the
            // stream.
            RenderSurfaceBase* real = RealSurfaceOf(ReadPointer<RenderSurfaceBase>(s));
            if (real != nullptr)
                d.DestroyRenderSurfacePlatform(real);
            s.CommitRead();
            return true;
        }
        case kGfxCmdSetRenderTargetsImpl:
        {
            RenderTargetSetup setup;
            // The setup is copied because its surface pointers are replaced below. Written in
            // place, the real pointers would stay in a display list's bytes and be translated a
            // second time at the next play.
            std::memcpy(&setup, ReadGroup(s, sizeof(RenderTargetSetup)), sizeof(RenderTargetSetup));
            for (int i = 0; i < setup.colorCount && i < kMaxColorRenderTargets; ++i)
            {
                RenderSurfaceBase* real = RealSurfaceOf(setup.color[i]);
                // A color slot without a real surface stands for the back buffer, so the device
                // gets a surface in each slot it is told to use. The depth surface is treated the
                // same way below.
                setup.color[i] = real != nullptr ? real : d.GetBackBufferColorSurface();
            }
            RenderSurfaceBase* depth = RealSurfaceOf(setup.depth);
            setup.depth = depth != nullptr ? depth : d.GetBackBufferDepthSurface();
            d.SetRenderTargets(setup);
            s.CommitRead();
            return true;
        }
        case kGfxCmdUploadTexture2D:
        case kGfxCmdUploadTextureSubData2D:
        case kGfxCmdUploadTextureCube:
        case kGfxCmdUploadTexture3D:
        case kGfxCmdUploadTexture2DArray:
        case kGfxCmdUploadTextureCubeArray:
        {
            int32_t words[12] = {};
            // A plain 2D upload sends 9 words, 36 bytes, and the others send 12, 48 bytes. The
            // array starts zeroed, so for the short form x, y and mipLevel come out as 0 below.
            const size_t count = id == kGfxCmdUploadTexture2D ? 9 : 12;
            std::memcpy(words, s.ReadReserve(count * 4, 4), count * 4);
            GfxTextureUpload upload;
            upload.dimension = words[1];
            // The detour through uint32_t prevents sign extension: the word 0x80000000 becomes
            // 2147483648 bytes, where a direct cast to a 64-bit size_t would give a huge number.
            upload.dataSize = size_t(uint32_t(words[2]));
            upload.width = words[3];
            upload.height = words[4];
            upload.format = uint32_t(words[5]);
            upload.mipCount = words[6];
            upload.flags = uint32_t(words[7]);
            upload.depth = words[8];
            upload.x = words[9];
            upload.y = words[10];
            upload.mipLevel = words[11];
            // Bit 0 of the flags says that the stream holds the address of the pixels and not the
            // pixels themselves. The memory behind that address must stay valid until the upload
            // below has run.
            upload.data = ReadDataBlock(s, upload.dataSize, (upload.flags & 1) != 0);
            // The outer case labels let six ids in and five are named here, so default can stand
            // for the cube array upload alone.
            switch (id)
            {
                case kGfxCmdUploadTexture2D: d.UploadTexture2D(words[0], upload); break;
                case kGfxCmdUploadTextureSubData2D: d.UploadTextureSubData2D(words[0], upload); break;
                case kGfxCmdUploadTextureCube: d.UploadTextureCube(words[0], upload); break;
                case kGfxCmdUploadTexture3D: d.UploadTexture3D(words[0], upload); break;
                case kGfxCmdUploadTexture2DArray: d.UploadTexture2DArray(words[0], upload); break;
                default: d.UploadTextureCubeArray(words[0], upload); break;
            }
            s.CommitRead();
            // Pixel data may lie in m_Scratch, so it is freed after the upload has used it.
            // Texture blocks can be large, and the storage is not kept for the next one.
            FreeScratch();
            return true;
        }
        case kGfxCmdDeleteTexture: d.DeleteTexture(Read<int32_t>(s)); return true;
        // The calls before these have read the data: the reference the caller handed over drops now.
        case kGfxCmdReleaseSharedMeshData:
            d.ReleaseSharedMeshData(reinterpret_cast<SharedMeshData*>(intptr_t(ReadInt64(s))));
            return true;
        case kGfxCmdReleaseSharedTextureData:
            d.ReleaseSharedTextureData(reinterpret_cast<SharedTextureData*>(intptr_t(ReadInt64(s))));
            return true;
        case kGfxCmdReleaseAsyncCommandArg:
            d.ReleaseAsyncCommandArg(reinterpret_cast<GfxDeviceAsyncCommandArg*>(intptr_t(ReadInt64(s))));
            return true;
        case kGfxCmdBeginFrame: d.BeginFrame(); return true;
        case kGfxCmdEndFrame: d.EndFrame(); return true;
        case kGfxCmdPresentFrameForDisplay:
        {
            // The flag occupies a 4-byte slot, of which the first byte counts.
            const bool signal = static_cast<const uint8_t*>(s.ReadReserve(4, 4))[0] != 0;
            const int32_t display = Read<int32_t>(s);
            // This value is not used, but it has to be read: left in the stream, it would be taken
            // for the next command id.
            Read<int32_t>(s);
            // A display of -1 asks for the plain present; other values name the display to
            // present.
            if (display == -1)
                d.PresentFrame();
            else
                d.PresentFrameForDisplay(display);
            s.CommitRead();
            // Signalled on request only. A semaphore remembers a signal that nobody waits for, and
            // a later wait would then return before its own frame was presented.
            if (signal)
                m_PresentDone.Signal();
            return true;
        }
        case kGfxCmdFlushCommands: d.FlushCommands(); return true;
        case kGfxCmdFinishRendering:
            d.FinishRendering();
            // Raised after FinishRendering has returned, so a client that wakes from its wait
            // knows the device is done.
            m_CommandsDone.Signal();
            return true;
        case kGfxCmdInsertCPUFence:
        {
            s.CommitRead();
            // The fence number is not in the payload but counted here, one per command, so the
            // client has to number its fences in the same way. Zero is left out: after 4294967295
            // the sum wraps to 0 and becomes 1.
            uint32_t fence = m_LastPassedFence.load(std::memory_order_relaxed) + 1;
            if (fence == 0)
                fence = 1;
            // The release store pairs with the acquire load in GetLastPassedFence(). It comes
            // before the signal, so a client woken by it already finds the new number.
            m_LastPassedFence.store(fence, std::memory_order_release);
            m_FenceDone.Signal();
            return true;
        }
        case kGfxCmdCaptureScreenshot:
        {
            // The rectangle takes the first 16 bytes, the address of the pixel memory lies at 16
            // and that of the result byte at 24. Both point into the client's memory, which must
            // stay valid until m_CommandsDone is signalled. The result is written before the
            // signal, so the client can read it as soon as it wakes.
            const uint8_t* group = ReadGroup(s, 32);
            int32_t rect[4];
            std::memcpy(rect, group, 16);
            uint8_t* pixels = reinterpret_cast<uint8_t*>(intptr_t(Get<int64_t>(group, 16)));
            uint8_t* result = Get<uint8_t*>(group, 24);
            *result = d.CaptureScreenshot(rect[0], rect[1], rect[2], rect[3], pixels) ? 1 : 0;
            s.CommitRead();
            m_CommandsDone.Signal();
            return true;
        }
        case kGfxCmdReadbackImage:
        {
            // The image address is at 0, six ints fill 8 to 31 and the address of the result byte
            // is at 32. As with the screenshot, image and result belong to the waiting client, and
            // the signal comes once both have been written.
            const uint8_t* group = ReadGroup(s, 40);
            ImageReference* image = reinterpret_cast<ImageReference*>(intptr_t(Get<int64_t>(group, 0)));
            int32_t words[6];
            std::memcpy(words, group + 8, sizeof(words));
            uint8_t* result = Get<uint8_t*>(group, 32);
            *result = d.ReadbackImage(*image, words[0], words[1], words[2], words[3], words[4], words[5]) ? 1 : 0;
            s.CommitRead();
            m_CommandsDone.Signal();
            return true;
        }
        case kGfxCmdResetFrameStats: d.ResetFrameStats(); return true;
        case kGfxCmdBeginFrameStats: d.BeginFrameStats(); return true;
        case kGfxCmdEndFrameStats: d.EndFrameStats(); return true;
        case kGfxCmdSaveDrawStats: d.SaveDrawStats(); return true;
        case kGfxCmdRestoreDrawStats: d.RestoreDrawStats(); return true;
        case kGfxCmdSynchronizeStats:
        {
            // The same mutex guards CopyStats, so another thread gets either the old statistics or
            // the new ones, not a mixture. BeforeCopy has to run ahead of the assignment, as the
            // copy takes the values as they stand.
            Mutex::AutoLock lock(m_StatsMutex);
            d.SynchronizeStats();
            d.GetFrameStats().BeforeCopy();
            m_StatsCopy = d.GetFrameStats();
            return true;
        }
        case kGfxCmdQuit:
            // Run tests this flag after the command returns, so whatever the client queued behind
            // the quit command is not read by it.
            m_Quit = true;
            m_CommandsDone.Signal();
            return true;
        case kGfxCmdCreateBuffer:
        {
            ThreadedBuffer* buffer = ReadPointer<ThreadedBuffer>(s);
            const bool hasData = ReadFlag(s);
            const uint32_t flags = Read<uint32_t>(s);
            // The stream holds no size: it is taken from the client's buffer, so the client must
            // have sent exactly that many bytes. With bit 0 of the flags set, an address was sent
            // in their place. The scratch storage is not freed here, so the next block can reuse
            // it.
            const void* data = hasData ? ReadDataBlock(s, size_t(buffer->GetSize()), (flags & 1) != 0) : nullptr;
            buffer->real = d.CreateBuffer(buffer->GetDesc(), data, flags);
            s.CommitRead();
            return true;
        }
        case kGfxCmdDeleteBuffer:
        {
            ThreadedBuffer* buffer = ReadPointer<ThreadedBuffer>(s);
            if (buffer->real != nullptr)
                d.DeleteBuffer(buffer->real);
            // The client's wrapper is deleted here and not by the client, because commands queued
            // earlier may still refer to it until this point of the stream. After queueing the
            // delete, the client must not touch the buffer again.
            VELMO_DELETE(buffer, kMemGfxThread);
            s.CommitRead();
            return true;
        }
        case kGfxCmdUpdateBuffer:
        {
            const uint8_t* group = ReadGroup(s, 16);
            ThreadedBuffer* buffer = Get<ThreadedBuffer*>(group, 0);
            const uint32_t flags = Get<uint32_t>(group, 8);
            const bool hasData = Get<int32_t>(group, 12) != 0;
            // Without data the device is called with a null pointer, and no block is read. As with
            // creation, the size comes from the buffer and not from the stream.
            const void* data = hasData ? ReadDataBlock(s, size_t(buffer->GetSize()), (flags & 1) != 0) : nullptr;
            d.UpdateBuffer(buffer->real, data, flags);
            s.CommitRead();
            return true;
        }
        case kGfxCmdEndBufferWrite:
        {
            const uint8_t* group = ReadGroup(s, 24);
            ThreadedBuffer* buffer = Get<ThreadedBuffer*>(group, 0);
            const int64_t offset = Get<int64_t>(group, 8);
            const int64_t size = Get<int64_t>(group, 16);
            // The bytes are taken off the stream before the range is checked, so a refused write
            // does not disturb the commands after it.
            const void* data = ReadDataBlock(s, size_t(size), false);
            GfxBuffer* real = buffer->real;
            // A buffer without a real counterpart is reported with the same message as a bad
            // range. If the device gives no memory to write to, the bytes are dropped without a
            // message, and the write is not ended because it did not begin.
            if (real == nullptr || !BufferWriteFits(real->GetSize(), offset, size))
                VELMO_LOG_ERROR("Illegal offset/size in BeginBufferWrite()");
            else if (void* target = d.BeginBufferWrite(real, size_t(offset), size_t(size)))
            {
                std::memcpy(target, data, size_t(size));
                d.EndBufferWrite(real, size_t(size));
            }
            s.CommitRead();
            return true;
        }
        case kGfxCmdDrawBuffers:
        {
            // The index buffer is at 0, the two counts at 8 and 12, the declaration at 16 and the
            // channel mask at 24. The vertex stream records follow the group and the ranges come
            // last, so they must be read in that order.
            const uint8_t* group = ReadGroup(s, 32);
            GfxBuffer* indexBuffer = RealBufferOf(Get<GfxBuffer*>(group, 0));
            const int32_t streamCount = Get<int32_t>(group, 8);
            const int32_t rangeCount = Get<int32_t>(group, 12);
            VertexDeclaration* declaration = Get<VertexDeclaration*>(group, 16);
            const uint32_t channelMask = Get<uint32_t>(group, 24);
            VertexStreamSource streams[kMaxWorkerVertexStreams];
            ReadRealVertexStreams(s, streamCount, streams);
            const DrawBuffersRange* ranges =
                rangeCount > 0 ? static_cast<const DrawBuffersRange*>(s.ReadReserve(sizeof(DrawBuffersRange) * size_t(rangeCount), 4)) : nullptr;
            d.DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, ResolveVertexDeclaration(d, declaration), channelMask);
            // The commit waits until the draw has returned, because ranges points straight into
            // the stream's memory.
            s.CommitRead();
            return true;
        }
        // Chunk and draw commands share m_ChunkTranslations: the draw relies on what the chunk
        // command before it recorded, so their order in the stream matters.
        case kGfxCmdDynamicVBOChunk: RunDynamicVBOChunkCommand(d, s, m_ChunkTranslations); return true;
        case kGfxCmdDynamicVBODraw: RunDynamicVBODrawCommand(d, s, m_ChunkTranslations); return true;
        case kGfxCmdSetDynamicVBOFrame:
            // Chunks do not outlive their frame.
            m_ChunkTranslations.clear_elements();
            d.SetDynamicVBOFrame(Read<uint32_t>(s));
            s.CommitRead();
            return true;
        case kGfxCmdCallDisplayList:
        {
            // A payload follows the pointer only if the list has patches, and its size comes from
            // the list itself. It is consumed before the depth check below, so a refused call
            // leaves the stream at the next command.
            ThreadedDisplayList* list = ReadPointer<ThreadedDisplayList>(s);
            // The call's values go into the list first; only this thread writes them while calls travel.
            if (!list->patches.Empty())
                list->patches.Apply(ReadBytes(s, list->patches.PayloadSize()), list->GetMutableCommands());
            // From the main queue the call's own reference comes with it; a call inside a list takes one
            // for this play (the outer list keeps the inner one alive between plays).
            if (m_DisplayListDepth > 0)
                list->AddRef();
            if (m_DisplayListDepth >= m_MaxDisplayListDepth)
            {
                VELMO_LOG_ERROR_FORMAT("Display list call refused: %d lists are already being played.", m_DisplayListDepth);
                // EndPlaying will not run for a refused call, so the reference that it would drop
                // is dropped here. With a maximum depth of 8, the ninth nested list ends up here
                // and its commands are skipped.
                list->Release();
                return true;
            }
            // This only switches the active stream and returns. The list's commands are then run
            // by the caller's loop, one RunCommand each, so nested lists do not deepen the call
            // stack.
            BeginPlaying(*list);
            return true;
        }
        case kGfxCmdEndDisplayList: EndPlaying(s); return true;
        case kGfxCmdAllocRenderSurface:
        {
            ClientRenderSurface* record = ReadPointer<ClientRenderSurface>(s);
            const bool color = ReadFlag(s);
            // The client holds its record from the start and can queue further commands with it;
            // the real surface is filled in here, ahead of those commands.
            record->real = d.AllocRenderSurface(color);
            s.CommitRead();
            return true;
        }
        case kGfxCmdDeallocRenderSurface:
        {
            ClientRenderSurface* record = ReadPointer<ClientRenderSurface>(s);
            if (record->real != nullptr)
                d.DeallocRenderSurface(record->real);
            // The record's memory goes with the real surface, so no later command may name it. A
            // record that got no real surface is freed all the same.
            VELMO_FREE(kMemGfxThread, record);
            s.CommitRead();
            return true;
        }
        case kGfxCmdAcquireThreadOwnership:
            s.CommitRead();
            // The command is named from the client's side: for the client to acquire the context,
            // the worker has to release it. The signal follows the release, so the client can take
            // the context when it wakes.
            d.ReleaseThreadOwnership();
            m_CommandsDone.Signal();
            return true;
        case kGfxCmdReleaseThreadOwnership:
            s.CommitRead();
            // The reverse step: the client must have let go of the context before queueing this,
            // as the worker takes it here. The worker becomes the API thread again before the
            // client is woken.
            d.AcquireThreadOwnership();
            SetApiThread();
            m_CommandsDone.Signal();
            return true;
        case kGfxCmdIssuePluginEventAndData:
        {
            auto callback = reinterpret_cast<GfxDevice::PluginEventAndDataCallback>(intptr_t(ReadInt64(s)));
            const int32_t eventID = Read<int32_t>(s);
            const int64_t size = ReadInt64(s);
            // A size other than 0 means that the data was copied into the stream: for size 16, the
            // callback gets the address of those 16 bytes, which it may use during the call and
            // not keep. For size 0 the client's own pointer follows and is handed on unchanged.
            void* data = size != 0 ? const_cast<uint8_t*>(ReadBytes(s, size_t(size))) : ReadPointer(s);
            d.IssuePluginEventAndData(callback, eventID, data);
            s.CommitRead();
            return true;
        }
        case kGfxCmdDestroyGpuProgram: d.DestroyGpuProgram(reinterpret_cast<GpuProgram*>(intptr_t(ReadInt64(s)))); return true;
        case kGfxCmdCreateGpuProgram:
            // The payload is empty, as the jobs wait in the linked list. One command drains the
            // whole list, so after two quick pushes the first command may create both programs and
            // the second find nothing to do.
            ProcessGpuProgramJobs();
            s.CommitRead();
            return true;
        case kGfxCmdSetTextureName:
        {
            const int32_t texture = Read<int32_t>(s);
            const int32_t length = Read<int32_t>(s);
            // Unlike the naming commands above, id and length come as two single reads, followed
            // by the bytes. The name is used in place and again passed on without its length.
            const char* name = reinterpret_cast<const char*>(ReadBytes(s, size_t(length)));
            d.SetTextureName(texture, name);
            return true;
        }
        default: return RunResourceCommand(s, id);
    }
}
