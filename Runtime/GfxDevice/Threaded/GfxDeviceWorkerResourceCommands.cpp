// The worker's halves of the surface, sparse-texture, compute-resource, extra-binding and indirect-draw
// commands: each reads its payload exactly as the client wrote it, calls the real device with the client
// records replaced by the real objects, and wakes the waiting client where the command answers.
#include <cstring>
#include "Runtime/GfxDevice/ComputeResourceTypes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/ClientWrappers.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

using namespace GfxCommandStream;

namespace
{
// Turns one command id and the bytes behind it in the stream into one call on the real device.
// Small payloads are read field by field, fixed groups by byte offset, and binding arrays through
// a helper that turns rows into columns. State shared with the client is reached through pointers
// in the payload, so commands that fill or borrow client memory signal m_CommandsDone only after
// the device call. An id without a case leaves the stream unread and yields false.
constexpr int kMaxBindings = 16;

// One binding array of UpdateComputeResources into columns of at most 16 entries.
int ReadBindingColumns(ThreadedStreamBuffer& s, int columnCount, int32_t (*columns)[kMaxBindings])
{
    // A count of zero or less has no values behind it, so nothing more is read and the columns
    // stay unset; callers must go by the returned count.
    const int32_t count = Read<int32_t>(s);
    if (count <= 0)
        return 0;
    // The reserve covers the full count, not just the kept entries, so the next read starts behind
    // this array. With 3 columns and a count of 20, 240 bytes are consumed and 16 entries kept.
    const int32_t* values = static_cast<const int32_t*>(s.ReadReserve(4 * size_t(columnCount) * size_t(count), 4));
    const int kept = count < kMaxBindings ? count : kMaxBindings;
    // The stream holds whole entries one after another. With 3 columns, entry 2 of column 1 comes
    // from values[2 * 3 + 1], which is values[7].
    for (int i = 0; i < kept; ++i)
        for (int c = 0; c < columnCount; ++c)
            columns[c][i] = values[size_t(i) * size_t(columnCount) + size_t(c)];
    return kept;
}
}  // namespace

// Returns true once a case has run its command. Reads must keep the order and sizes of the
// payload, because the next command is read from where this one stops.
bool GfxDeviceWorker::RunResourceCommand(ThreadedStreamBuffer& s, int32_t id)
{
    GfxDevice& d = *m_RealDevice;
    switch (id)
    {
        case kGfxCmdBlendBarrier: d.BlendBarrier(); return true;
        case kGfxCmdSetExtraBindings:
        {
            const int32_t stage = Read<int32_t>(s);
            const int32_t count = Read<int32_t>(s);
            // An entry takes 8 bytes, so a count of 3 reserves 24. Without entries the device gets
            // null.
            const void* entries = count > 0 ? s.ReadReserve(8 * size_t(count), 4) : nullptr;
            d.SetExtraBindings(stage, count, entries);
            return true;
        }
        // The pointer travels as a 64-bit integer and goes through intptr_t to fit the platform's
        // pointer width.
        case kGfxCmdDestroySubProgram: d.DestroySubProgram(reinterpret_cast<SubProgram*>(intptr_t(ReadInt64(s)))); return true;
        case kGfxCmdCreateSparseTexture:
        {
            const uint8_t* group = ReadGroup(s, 32);
            int32_t words[5];
            std::memcpy(words, group, sizeof(words));
            // The five ints end at byte 20, and the pointer sits at the next multiple of 8. It
            // leads to two ints outside the stream, which are used before the signal.
            int32_t* tile = Get<int32_t*>(group, 24);
            d.CreateSparseTexture(words[0], words[1], words[2], words[3], words[4], tile[0], tile[1]);
            s.CommitRead();
            m_CommandsDone.Signal();
            return true;
        }
        case kGfxCmdUploadSparseTextureTile:
        {
            int32_t words[6];
            std::memcpy(words, s.ReadReserve(sizeof(words), 4), sizeof(words));
            // words[4] is the byte size of the tile data. At zero no block follows and the device
            // gets null.
            const void* data = words[4] != 0 ? ReadDataBlock(s, size_t(words[4]), false) : nullptr;
            d.UploadSparseTextureTile(words[0], words[1], words[2], words[3], data, words[4], words[5]);
            if (words[4] != 0)
            {
                s.CommitRead();
                // The scratch memory is released only after the device has used the data, and only
                // when a block was read.
                FreeScratch();
            }
            return true;
        }
        case kGfxCmdAliasRenderSurfacePlatform:
        {
            RenderSurfaceBase* surface = ReadPointer<RenderSurfaceBase>(s);
            const int32_t source = Read<int32_t>(s);
            RenderSurfaceBase* real = RealSurfaceOf(surface);
            // Both operands are already consumed here, so a surface without a real object skips
            // the call without upsetting the stream.
            if (real != nullptr)
            {
                // Brings the real surface's base fields up to the client's before aliasing; only
                // the base part is overwritten.
                std::memcpy(real, surface, sizeof(RenderSurfaceBase));
                d.AliasRenderSurfacePlatform(real, source);
            }
            return true;
        }
        case kGfxCmdSetBackBufferColorDepthSurface:
        {
            // Read in a statement of its own because C++ leaves the evaluation order of arguments
            // open, and two reads inside one call could swap colour and depth.
            RenderSurfaceBase* color = ReadPointer<RenderSurfaceBase>(s);
            d.SetBackBufferColorDepthSurface(RealSurfaceOf(color), RealSurfaceOf(ReadPointer<RenderSurfaceBase>(s)));
            s.CommitRead();
            return true;
        }
        case kGfxCmdGrabIntoRenderTexture:
        {
            const uint8_t* group = ReadGroup(s, 32);
            // The rectangle fills bytes 16 to 31, behind the two surface pointers.
            int32_t rect[4];
            std::memcpy(rect, group + 16, sizeof(rect));
            d.GrabIntoRenderTexture(RealSurfaceOf(Get<RenderSurfaceBase*>(group, 0)), RealSurfaceOf(Get<RenderSurfaceBase*>(group, 8)), rect[0], rect[1],
                                    rect[2], rect[3]);
            s.CommitRead();
            return true;
        }
        case kGfxCmdSetActiveContext:
        {
            void* context = ReadPointer(s);
            RenderSurfaceBase* color = ReadPointer<RenderSurfaceBase>(s);
            RenderSurfaceBase* depth = ReadPointer<RenderSurfaceBase>(s);
            d.SetActiveContext(context);
            // The back buffers are asked for after the context switch and stored in the client's
            // records before the signal, so the woken client finds them set.
            AsClientSurface(color)->real = d.GetBackBufferColorSurface();
            AsClientSurface(depth)->real = d.GetBackBufferDepthSurface();
            s.CommitRead();
            m_CommandsDone.Signal();
            return true;
        }
        case kGfxCmdDrawBuffersIndirect:
        {
            const uint8_t* group = ReadGroup(s, 40);
            GfxBuffer* indexBuffer = RealBufferOf(Get<GfxBuffer*>(group, 0));
            const int32_t streamCount = Get<int32_t>(group, 8);
            VertexDeclaration* declaration = Get<VertexDeclaration*>(group, 16);
            int32_t words[3];
            std::memcpy(words, group + 24, sizeof(words));
            VertexStreamSource streams[kMaxWorkerVertexStreams];
            // The vertex streams follow the 40-byte group, so they can be read only after it.
            ReadRealVertexStreams(s, streamCount, streams);
            d.DrawBuffersIndirect(indexBuffer, streams, streamCount, ResolveVertexDeclaration(d, declaration), words[0], words[1], uint32_t(words[2]));
            s.CommitRead();
            return true;
        }
        case kGfxCmdGetComputeBufferData:
        {
            const int32_t buffer = Read<int32_t>(s);
            const int64_t size = ReadInt64(s);
            const int64_t offset = ReadInt64(s);
            // The destination pointer comes last in the stream, after size and offset. The signal
            // waits until the call has returned.
            d.GetComputeBufferData(buffer, ReadPointer(s), size_t(size), size_t(offset));
            s.CommitRead();
            m_CommandsDone.Signal();
            return true;
        }
        case kGfxCmdResolveComputeResources:
        {
            const uint8_t* group = ReadGroup(s, 40);
            // Only the program is swapped for its real object. The other arguments are the
            // client's own objects, passed by reference, so the client must leave them alone until
            // the signal.
            d.ResolveComputeResources(RealComputeProgramOf(Get<GpuComputeProgram*>(group, 0)), *Get<ComputeKernelResources*>(group, 8), *Get<ComputeBlockUniformLists*>(group, 16),
                                      *Get<dynamic_array<ComputeUniform>*>(group, 24), Get<uint8_t>(group, 32) != 0);
            s.CommitRead();
            m_CommandsDone.Signal();
            return true;
        }
        case kGfxCmdUpdateComputeResources:
        {
            // These columns live on the stack and bindings only points into them, so the pointers
            // hold no longer than this case.
            int32_t textures[3][kMaxBindings], samplers[1][kMaxBindings], buffers[3][kMaxBindings], writes[5][kMaxBindings];
            ComputeResourceBindings bindings;
            // The four arrays lie in the stream as textures, samplers, buffers and random writes,
            // with 3, 1, 3 and 5 ints per entry. Changing the order or a width here would misread
            // everything behind it.
            bindings.textureCount = ReadBindingColumns(s, 3, textures);
            bindings.textureIDs = textures[0];
            bindings.textureDimensions = textures[1];
            bindings.textureBindings = textures[2];
            bindings.samplerCount = ReadBindingColumns(s, 1, samplers);
            bindings.samplers = samplers[0];
            bindings.bufferCount = ReadBindingColumns(s, 3, buffers);
            bindings.bufferIDs = buffers[0];
            bindings.bufferBindings = buffers[1];
            bindings.bufferCounters = buffers[2];
            bindings.randomWriteCount = ReadBindingColumns(s, 5, writes);
            bindings.randomWriteBufferIDs = writes[0];
            bindings.randomWriteTextureIDs = writes[1];
            bindings.randomWriteDimensions = writes[2];
            bindings.randomWriteBindings = writes[3];
            bindings.randomWriteCounters = writes[4];
            d.UpdateComputeResources(bindings);
            return true;
        }
        default: return false;
    }
}
