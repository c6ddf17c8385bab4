// Operations on surfaces, sparse textures, compute resources and the extra bindings that used to hold the
// context for a round trip to the worker: recorded as commands of their own while the client serializes (the
// indirect draw whenever it is threaded, like the other draws), else run on the real device. Those whose
// answer the caller needs at once (sparse tile sizes, compute-buffer reads, compute resources, the active
// context's back buffer) are waited for; the worker writes the answer through a pointer in the payload.
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ComputeResourceTypes.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientForward.h"

using namespace GfxCommandStream;

// Each method either writes a command id and a payload, or calls the real device with the client's
// surfaces, buffers and programs swapped for the real ones. The worker has to read a payload back
// with the same order, offsets and sizes, so a change to a layout here needs the same change on
// the reading side. Arrays such as bindings, streams and tile bytes are copied into the stream,
// because the caller may reuse them after the call. Pointers to memory that receives an answer go
// only into commands that are waited for.
void GfxDeviceClient::BlendBarrier()
{
    RecordOrRun(
        kGfxCmdBlendBarrier, m_Serialize, [](ThreadedStreamBuffer&) {}, [](GfxDevice& d) { d.BlendBarrier(); });
}

// Each extra binding is one 8-byte entry, copied into the command.
void GfxDeviceClient::SetExtraBindings(int stage, int count, const void* bindings)
{
    // A null array or a negative count is recorded as 0 entries, so the count in the command
    // always matches the bytes after it.
    const int entries = bindings != nullptr && count > 0 ? count : 0;
    RecordOrRun(
        kGfxCmdSetExtraBindings, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            WriteInts(q, {stage, entries});
            // Three bindings, for example, reserve and copy 24 bytes.
            if (entries > 0)
                std::memcpy(q.WriteReserve(8 * size_t(entries), 4), bindings, 8 * size_t(entries));
        },
        [&](GfxDevice& d) { d.SetExtraBindings(stage, count, bindings); });
}

void GfxDeviceClient::DestroySubProgram(SubProgram* subProgram)
{
    // A second play would destroy the same sub-program again. RecordOrRun does not mark the list
    // itself, so it is done before the command is written.
    if (m_Serialize)
        MarkNonReplayable();
    RecordOrRun(
        kGfxCmdDestroySubProgram, m_Serialize, [&](ThreadedStreamBuffer& q) { WriteInt64(q, int64_t(reinterpret_cast<intptr_t>(subProgram))); },
        [&](GfxDevice& d) { d.DestroySubProgram(subProgram); });
}

// Sparse textures.

void GfxDeviceClient::CreateSparseTexture(int32_t textureID, int width, int height, int format, int mipCount, int32_t& outTileWidth,
                                          int32_t& outTileHeight)
{
    // Inside a recording the command would not run before the caller needs the tile size, so that
    // case takes the direct route at the end, which also marks the list as played once.
    if (m_Serialize && m_RecordingDepth == 0)
    {
        // Starts at 1 by 1, so the caller gets a usable size even if nothing is written here.
        int32_t tile[2] = {1, 1};
        BeginCommand(kGfxCmdCreateSparseTexture);
        // Five ints fill bytes 0 to 19, and the answer's address sits at 24, on an 8-byte
        // boundary.
        uint8_t* group = WriteGroup(*m_CurrentQueue, 32);
        const int32_t words[5] = {textureID, width, height, format, mipCount};
        std::memcpy(group, words, sizeof(words));
        Put(group, 24, &tile[0]);
        Commit();
        // tile lives on this stack frame and the worker writes into it, so the method must not
        // return or read it before this wait ends.
        WaitForWorker();
        outTileWidth = tile[0];
        outTileHeight = tile[1];
        return;
    }
    RunOnRealDevice([&](GfxDevice& d) { d.CreateSparseTexture(textureID, width, height, format, mipCount, outTileWidth, outTileHeight); });
}

void GfxDeviceClient::UploadSparseTextureTile(int32_t textureID, int tileX, int tileY, int mip, const void* data, int size, int rowPitch)
{
    if (!m_Serialize)
    {
        ForwardTo(m_RealDevice, [&](GfxDevice& d) { d.UploadSparseTextureTile(textureID, tileX, tileY, mip, data, size, rowPitch); });
        return;
    }
    MarkNonReplayable();
    // A call without data sends size 0; the tile's bytes are always copied.
    const int bytes = data != nullptr && size > 0 ? size : 0;
    BeginCommand(kGfxCmdUploadSparseTextureTile);
    // The corrected byte count is sent, not the caller's size: null data with a size of 65536 goes
    // out as 0 and no bytes follow.
    WriteInts(*m_CurrentQueue, {textureID, tileX, tileY, mip, bytes, rowPitch});
    if (bytes != 0)
    {
        WriteData(data, size_t(bytes), false);
        Commit();
    }
}

// Surfaces.

void GfxDeviceClient::AliasRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t sourceTextureID)
{
    // The recorded command carries the client's surface as it is; finding the real one and copying
    // into it are not done on this thread.
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdAliasRenderSurfacePlatform);
        WritePointer(*m_CurrentQueue, surface);
        Write(*m_CurrentQueue, sourceTextureID);
        return;
    }
    RenderSurfaceBase* real = RealSurfaceOf(surface);
    if (real == nullptr)
        return;
    // Only the base part is overwritten, so whatever the real surface keeps behind it survives.
    // The copy comes first because the device call then works on the updated fields.
    std::memcpy(real, surface, sizeof(RenderSurfaceBase));
    ForwardTo(m_RealDevice, [&](GfxDevice& d) { d.AliasRenderSurfacePlatform(real, sourceTextureID); });
}

void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The command or direct call uses the surfaces passed in, not the client's own back-buffer
    // records, which are brought up to date afterwards in either case.
    RecordOrRun(
        kGfxCmdSetBackBufferColorDepthSurface, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            WritePointer(q, color);
            WritePointer(q, depth);
            q.CommitWrite();
        },
        [&](GfxDevice& d) { d.SetBackBufferColorDepthSurface(RealSurfaceOf(color), RealSurfaceOf(depth)); });
    // The client's back-buffer records take copies of the two records.
    if (color != nullptr)
        std::memcpy(m_BackBufferColor, color, sizeof(ClientRenderSurface));
    // A null argument leaves the matching back-buffer record with its earlier contents.
    if (depth != nullptr)
        std::memcpy(m_BackBufferDepth, depth, sizeof(ClientRenderSurface));
    // Set after the copies, since a copied record brings its own flag along and may not be marked
    // as a back buffer.
    m_BackBufferColor->backBuffer = true;
    m_BackBufferDepth->backBuffer = true;
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height)
{
    RecordOrRun(
        kGfxCmdGrabIntoRenderTexture, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            // Two surface pointers take bytes 0 to 15 and the rectangle's four ints take 16 to 31.
            // The handles are cast to base pointers so that a plain address is stored.
            uint8_t* group = WriteGroup(q, 32);
            Put(group, 0, static_cast<RenderSurfaceBase*>(color));
            Put(group, 8, static_cast<RenderSurfaceBase*>(depth));
            const int32_t rect[4] = {x, y, width, height};
            std::memcpy(group + 16, rect, sizeof(rect));
            q.CommitWrite();
        },
        [&](GfxDevice& d) { d.GrabIntoRenderTexture(RealSurfaceOf(color), RealSurfaceOf(depth), x, y, width, height); });
}

// The worker fills in the client's back-buffer records' real surfaces before the call returns.
void GfxDeviceClient::SetActiveContext(void* context)
{
    // Waiting matters because code after this call may resolve the back-buffer records to their
    // real surfaces, which belong to the context just made active.
    RecordAndWait(
        kGfxCmdSetActiveContext,
        [&](ThreadedStreamBuffer& q) {
            WritePointer(q, context);
            WritePointer(q, m_BackBufferColor);
            WritePointer(q, m_BackBufferDepth);
        },
        [&](GfxDevice& d) {
            // The context is switched before the back buffers are asked for; the other way round,
            // the records would keep the surfaces of the previous context.
            d.SetActiveContext(context);
            AsClientSurface(m_BackBufferColor)->real = d.GetBackBufferColorSurface();
            AsClientSurface(m_BackBufferDepth)->real = d.GetBackBufferDepthSurface();
        });
}

// Draws.

void GfxDeviceClient::DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, VertexDeclaration* declaration,
                                          int topology, int32_t argsBufferID, uint32_t argsOffset)
{
    // The direct path translates streams into a stack array of kMaxVertexStreams entries, so a
    // larger count would write past its end. The test also precedes BeforeDrawCall, so a refused
    // draw has no effect beyond the log line.
    if (streamCount < 0 || streamCount > kMaxVertexStreams)
    {
        VELMO_LOG_ERROR_FORMAT("DrawBuffersIndirect with %d vertex streams refused: at most %d streams are drawn.", streamCount, kMaxVertexStreams);
        return;
    }
    // Has to run before the command is begun, because anything it records would otherwise land in
    // the middle of this draw's payload.
    BeforeDrawCall();
    RecordOrRun(
        kGfxCmdDrawBuffersIndirect, RecordsThreadedGate(),
        [&](ThreadedStreamBuffer& q) {
            // The index buffer is at 0, the stream count at 8, the declaration at 16 and four ints
            // from 24 to 39; bytes 12 to 15 stay unused so that the declaration is aligned.
            uint8_t* group = WriteGroup(q, 40);
            Put(group, 0, indexBuffer);
            Put(group, 8, int32_t(streamCount));
            Put(group, 16, declaration);
            const int32_t words[4] = {topology, argsBufferID, int32_t(argsOffset), 0};
            std::memcpy(group + 24, words, sizeof(words));
            // With no streams there is no second group, and the reader has to go by the count at
            // offset 8. The copied streams still name the client's buffers.
            if (streamCount != 0)
                std::memcpy(WriteGroup(q, sizeof(VertexStreamSource) * size_t(streamCount)), streams, sizeof(VertexStreamSource) * size_t(streamCount));
            q.CommitWrite();
        },
        [&](GfxDevice& d) {
            VertexStreamSource real[kMaxVertexStreams];
            ToRealStreams(streams, streamCount, real);
            d.DrawBuffersIndirect(RealBufferOf(indexBuffer), real, streamCount, ResolveVertexDeclaration(d, declaration), topology, argsBufferID,
                                  argsOffset);
        });
}

// Compute.

void GfxDeviceClient::GetComputeBufferData(int32_t id, void* destination, size_t size, size_t offset)
{
    // The caller's destination is filled directly through its pointer, so it has to stay valid
    // only until this returns. During a recording the read happens at once on the real device
    // instead of becoming part of the list.
    RecordAndWait(
        kGfxCmdGetComputeBufferData,
        [&](ThreadedStreamBuffer& q) {
            Write(q, id);
            WriteInt64(q, int64_t(size));
            WriteInt64(q, int64_t(offset));
            WritePointer(q, destination);
        },
        [&](GfxDevice& d) { d.GetComputeBufferData(id, destination, size, offset); });
}

void GfxDeviceClient::ResolveComputeResources(GpuComputeProgram* program, ComputeKernelResources& resources, ComputeBlockUniformLists& blocks,
                                              dynamic_array<ComputeUniform>& uniforms, bool updateOnly)
{
    if (program == nullptr)
        return;
    RecordAndWait(
        kGfxCmdResolveComputeResources,
        [&](ThreadedStreamBuffer& q) {
            // The resources, blocks and uniforms travel as addresses of the caller's objects,
            // which is possible only because the call waits until the worker has filled them.
            uint8_t* group = WriteGroup(q, 40);
            Put(group, 0, program);
            Put(group, 8, &resources);
            Put(group, 16, &blocks);
            Put(group, 24, &uniforms);
            Put(group, 32, uint8_t(updateOnly ? 1 : 0));
        },
        [&](GfxDevice& d) { d.ResolveComputeResources(RealComputeProgramOf(program), resources, blocks, uniforms, updateOnly); });
}

namespace
{
// One binding array of UpdateComputeResources: its count, then per entry one int32 from each column (a
// missing column sends 0).
void WriteBindingColumns(ThreadedStreamBuffer& q, int count, std::initializer_list<const int32_t*> columns)
{
    // The count goes out even when it is zero or negative, and then nothing follows it.
    Write(q, int32_t(count));
    if (count <= 0)
        return;
    // Values are laid out entry by entry, not column by column: two entries with three columns
    // take 24 bytes, in the order a0 b0 c0 a1 b1 c1.
    int32_t* out = static_cast<int32_t*>(q.WriteReserve(4 * columns.size() * size_t(count), 4));
    for (int i = 0; i < count; ++i)
        for (const int32_t* column : columns)
            *out++ = column != nullptr ? column[i] : 0;
}
}  // namespace

void GfxDeviceClient::UpdateComputeResources(const ComputeResourceBindings& bindings)
{
    // The worker rebuilds each array on its stack, sized for the most a dispatch binds.
    const int counts[4] = {bindings.textureCount, bindings.samplerCount, bindings.bufferCount, bindings.randomWriteCount};
    // All four counts are checked before a command is begun, so one oversized kind refuses the
    // whole update and leaves no partial payload in the stream.
    for (int count : counts)
        if (count > kMaxComputeBindings)
        {
            VELMO_LOG_ERROR_FORMAT("UpdateComputeResources with %d bindings of one kind refused: at most %d are bound.", count, kMaxComputeBindings);
            return;
        }
    RecordOrRun(
        kGfxCmdUpdateComputeResources, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            // Neither the order of the four arrays nor their widths of 3, 1, 3 and 5 ints per
            // entry are stored in the stream, so the reader has to know them. Counts of 2, 1, 0
            // and 1 give 7 + 2 + 1 + 6 = 16 ints, each array's count included.
            WriteBindingColumns(q, bindings.textureCount, {bindings.textureIDs, bindings.textureDimensions, bindings.textureBindings});
            WriteBindingColumns(q, bindings.samplerCount, {bindings.samplers});
            WriteBindingColumns(q, bindings.bufferCount, {bindings.bufferIDs, bindings.bufferBindings, bindings.bufferCounters});
            WriteBindingColumns(q, bindings.randomWriteCount,
                                {bindings.randomWriteBufferIDs, bindings.randomWriteTextureIDs, bindings.randomWriteDimensions,
                                 bindings.randomWriteBindings, bindings.randomWriteCounters});
        },
        [&](GfxDevice& d) { d.UpdateComputeResources(bindings); });
}
