// The client's resources and draws: buffers with their staging blocks, texture uploads, draws, shaders
// and programs, read-backs, plug-in events and debug names.
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/ShaderStageParams.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientForward.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/Graphics/Image/ImageReference.h"

using namespace GfxCommandStream;

// Buffers.

GfxBuffer* GfxDeviceClient::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags)
{
    // The wrapper is made at once on both paths, so the caller has a handle before any back-end
    // buffer exists. Its real member is set here only when the call goes straight to the device.
    ThreadedBuffer* buffer = VELMO_NEW(ThreadedBuffer, kMemGfxThread)(desc);
    LinkBuffer(buffer);
    if (m_Serialize)
    {
        // The description is not written into the command: the wrapper was built from it, and the
        // wrapper's address is what travels. The presence flag comes before the data so that the
        // reader knows whether a block of desc.size bytes follows.
        BeginCommand(kGfxCmdCreateBuffer);
        WritePointer(*m_CurrentQueue, buffer);
        WriteFlag(*m_CurrentQueue, initialData != nullptr);
        Write(*m_CurrentQueue, flags);
        if (initialData != nullptr)
            WriteData(initialData, size_t(desc.size), (flags & 1) != 0);
        Commit();
    }
    else if (m_RealDevice != nullptr)
        buffer->real = m_RealDevice->CreateBuffer(desc, initialData, flags);
    return buffer;
}

void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    if (!m_Serialize)
    {
        // The real device is given its own buffer, never the client's wrapper, so the handle is
        // translated on the way.
        ForwardTo(m_RealDevice, [&](GfxDevice& d) { d.UpdateBuffer(RealBufferOf(buffer), data, flags); });
        return;
    }
    BeginCommand(kGfxCmdUpdateBuffer);
    // Sixteen bytes: the wrapper's address at 0, the flags at 8 and a 0 or 1 at 12 that says
    // whether data follows. These offsets are a contract with the reader of the command.
    uint8_t* group = WriteGroup(*m_CurrentQueue, 16);
    Put(group, 0, static_cast<GfxBuffer*>(buffer));
    Put(group, 8, flags);
    Put(group, 12, int32_t(data != nullptr ? 1 : 0));
    if (data != nullptr)
    {
        // The length comes from the buffer, not from the caller, so data must hold at least
        // GetSize() bytes.
        WriteData(data, size_t(buffer->GetSize()), (flags & 1) != 0);
        Commit();
    }
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (!m_Serialize)
        return ForwardTo(m_RealDevice, [&](GfxDevice& d) { return d.BeginBufferWrite(RealBufferOf(buffer), offset, size); });
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    // Offset 0 with size 0 stands for the whole buffer: on a 256-byte buffer it gives 256. Offset
    // 64 with size 0 stays an empty range.
    const size_t length = offset == 0 && size == 0 ? size_t(buffer->GetSize()) : size;
    // Nothing is recorded yet: the caller fills this block and EndBufferWrite sends and frees it.
    // The wrapper has room for one block, so each begin must be matched by an end before the next.
    // An empty range still allocates one byte.
    wrapper->stagingData = static_cast<uint8_t*>(VELMO_MALLOC_ALIGNED(kMemGfxThread, length != 0 ? length : 1, 32));
    wrapper->stagingOffset = offset;
    wrapper->stagingSize = length;
    return wrapper->stagingData;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (!m_Serialize)
    {
        ForwardTo(m_RealDevice, [&](GfxDevice& d) { d.EndBufferWrite(RealBufferOf(buffer), bytesWritten); });
        return;
    }
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    // Ending with zero bytes written sends no command, but the staging block is still released
    // below.
    if (bytesWritten != 0 && wrapper->stagingData != nullptr)
    {
        BeginCommand(kGfxCmdEndBufferWrite);
        uint8_t* group = WriteGroup(*m_CurrentQueue, 24);
        Put(group, 0, static_cast<GfxBuffer*>(buffer));
        // The write lands at the offset given to BeginBufferWrite. After a begin with offset 64
        // and size 128, ending with 32 records offset 64 and length 32 and sends the first 32
        // bytes of the block. bytesWritten must not exceed the staged size.
        Put(group, 8, int64_t(wrapper->stagingOffset));
        Put(group, 16, int64_t(bytesWritten));
        // The block is freed below, so nothing in the command may refer to it afterwards.
        WriteData(wrapper->stagingData, bytesWritten, false);
        Commit();
    }
    if (wrapper->stagingData != nullptr)
        VELMO_FREE(kMemGfxThread, wrapper->stagingData);
    // Clearing the fields makes a repeated end harmless: with a null block it neither records nor
    // frees.
    wrapper->stagingData = nullptr;
    wrapper->stagingOffset = 0;
    wrapper->stagingSize = 0;
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinking comes first on both paths, while the wrapper is certainly still alive.
    UnlinkBuffer(buffer);
    if (m_Serialize)
    {
        // The wrapper is not deleted on this path, because commands already in the queue may still
        // carry its address.
        BeginCommand(kGfxCmdDeleteBuffer);
        WritePointer(*m_CurrentQueue, buffer);
        Commit();
        return;
    }
    GfxBuffer* real = RealBufferOf(buffer);
    // A wrapper may have no real buffer behind it. Then there is nothing for the device to delete,
    // but the wrapper itself still goes.
    if (real != nullptr && m_RealDevice != nullptr)
        m_RealDevice->DeleteBuffer(real);
    VELMO_DELETE(static_cast<ThreadedBuffer*>(buffer), kMemGfxThread);
}

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelLayout& layout)
{
    // Answered from the client's own cache without a command. The result is the client's
    // declaration, which is why a forwarded draw passes it through ResolveVertexDeclaration first.
    return m_DeclarationCache->GetVertexDeclaration(layout);
}

void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                                  int rangeCount, VertexDeclaration* declaration, uint32_t channelMask)
{
    // The worker rebuilds the stream array on its stack, sized for the most a draw may use.
    if (streamCount < 0 || streamCount > kMaxVertexStreams || rangeCount < 0)
    {
        VELMO_LOG_ERROR_FORMAT("DrawBuffers with %d vertex streams and %d ranges refused: at most %d streams are drawn.", streamCount, rangeCount,
                               kMaxVertexStreams);
        return;
    }
    // Reached only when the counts have passed, so a refused draw leaves nothing half-written in
    // the queue.
    BeforeDrawCall();
    // Draws ask RecordsThreadedGate() instead of testing m_Serialize as the buffer methods do, so
    // the two can take different paths.
    if (!RecordsThreadedGate())
    {
        ForwardTo(m_RealDevice, [&](GfxDevice& d) {
            // The caller's streams name client wrappers, so they are translated into this fixed
            // array first. The count check at the top keeps this path within the array as well.
            VertexStreamSource real[kMaxVertexStreams];
            ToRealStreams(streams, streamCount, real);
            d.DrawBuffers(RealBufferOf(indexBuffer), real, streamCount, ranges, rangeCount, ResolveVertexDeclaration(d, declaration), channelMask);
        });
        return;
    }
    BeginCommand(kGfxCmdDrawBuffers);
    // Fixed part: index buffer at 0, stream count at 8, range count at 12, declaration at 16,
    // channel mask at 24. The stream array and then the range array follow, and the two counts are
    // what tells the reader their lengths. Handles are written as the client knows them,
    // untranslated.
    uint8_t* group = WriteGroup(*m_CurrentQueue, 32);
    Put(group, 0, indexBuffer);
    Put(group, 8, int32_t(streamCount));
    Put(group, 12, int32_t(rangeCount));
    Put(group, 16, declaration);
    Put(group, 24, channelMask);
    // An array with a count of zero is left out entirely, so a reader must not expect even an
    // empty block for it.
    if (streamCount != 0)
        std::memcpy(WriteGroup(*m_CurrentQueue, sizeof(VertexStreamSource) * size_t(streamCount)), streams,
                    sizeof(VertexStreamSource) * size_t(streamCount));
    if (rangeCount != 0)
        std::memcpy(m_CurrentQueue->WriteReserve(sizeof(DrawBuffersRange) * size_t(rangeCount), 4), ranges,
                    sizeof(DrawBuffersRange) * size_t(rangeCount));
    Commit();
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO() { return VELMO_NEW(ThreadedDynamicVBO, kMemGfxDevice)(*this); }

// Textures.

void GfxDeviceClient::SetTextures(int stage, int count, const GfxTextureBinding* bindings)
{
    if (!m_Serialize)
    {
        ForwardTo(m_RealDevice, [&](GfxDevice& d) { d.SetTextures(stage, count, bindings); });
        return;
    }
    BeginCommand(kGfxCmdSetTextures);
    Write(*m_CurrentQueue, int32_t(stage));
    // The count is recorded even when it is zero, with no array after it, so such a call still
    // reaches the worker.
    Write(*m_CurrentQueue, int32_t(count));
    if (count > 0)
        std::memcpy(m_CurrentQueue->WriteReserve(sizeof(GfxTextureBinding) * size_t(count), 4), bindings, sizeof(GfxTextureBinding) * size_t(count));
}

void GfxDeviceClient::SetTextureParams(int32_t textureID, const GfxSamplerDesc& sampler)
{
    // Sampler changes use the same RecordTextures() test as the uploads, not m_Serialize.
    if (!RecordTextures())
    {
        ForwardTo(m_RealDevice, [&](GfxDevice& d) { d.SetTextureParams(textureID, sampler); });
        return;
    }
    BeginCommand(kGfxCmdSetTextureParams);
    Write(*m_CurrentQueue, textureID);
    // The whole description is copied by value, so the caller's object may go away as soon as this
    // returns.
    std::memcpy(m_CurrentQueue->WriteReserve(sizeof(GfxSamplerDesc), 4), &sampler, sizeof(GfxSamplerDesc));
    Commit();
}

void GfxDeviceClient::RecordTextureUpload(int32_t textureID, const GfxTextureUpload& upload, int32_t command)
{
    // Called before the command is begun, as it also is for texture names and program destruction.
    MarkNonReplayable();
    BeginCommand(command);
    // The other uploads add the sub-data destination and level to the nine words of UploadTexture2D.
    const int32_t words[12] = {textureID, upload.dimension, int32_t(upload.dataSize), upload.width, upload.height, int32_t(upload.format),
                               upload.mipCount, int32_t(upload.flags), upload.depth, upload.x, upload.y, upload.mipLevel};
    // UploadTexture2D sends words 0 to 8, ending with depth, which is 36 bytes; the others send
    // 48. The array order therefore matters: x, y and mipLevel have to stay last so that the short
    // form can cut them off.
    const size_t count = command == kGfxCmdUploadTexture2D ? 9 : 12;
    std::memcpy(m_CurrentQueue->WriteReserve(count * 4, 4), words, count * 4);
    // The pixel data follows the words, and its length is the third of them. The cast to a 32-bit
    // word cannot overflow because UploadOrRecord has already refused larger sizes.
    WriteData(upload.data, upload.dataSize, (upload.flags & 1) != 0);
    Commit();
}

// The common path of the six upload methods: it checks the size, then either records the command
// or hands run to the real device. Both must describe the same operation, since just one of them
// is used per call.
template<class Run>
void GfxDeviceClient::UploadOrRecord(int32_t command, int32_t textureID, const GfxTextureUpload& upload, Run&& run)
{
    // The size travels as a signed 32-bit word, so 2147483647 bytes pass and 2147483648 are
    // refused. The limit holds for forwarded uploads too, so the result does not depend on the
    // path.
    if (upload.dataSize > size_t(INT32_MAX))
    {
        VELMO_LOG_ERROR_FORMAT("Texture upload of %zu bytes refused: the command stream carries at most 2 GiB per upload.", upload.dataSize);
        return;
    }
    // While the main thread holds the context outside a recording, the upload runs there.
    if (RecordTextures() && !(m_Threaded && !m_Serialize && m_RecordingDepth == 0 && m_OwnershipDepth > 0))
        RecordTextureUpload(textureID, upload, command);
    else
        ForwardTo(m_RealDevice, run);
}

// This command id selects the nine-word form in RecordTextureUpload; the five uploads below use
// twelve words.
void GfxDeviceClient::UploadTexture2D(int32_t textureID, const GfxTextureUpload& upload)
{
    UploadOrRecord(kGfxCmdUploadTexture2D, textureID, upload, [&](GfxDevice& d) { d.UploadTexture2D(textureID, upload); });
}

void GfxDeviceClient::UploadTextureSubData2D(int32_t textureID, const GfxTextureUpload& upload)
{
    UploadOrRecord(kGfxCmdUploadTextureSubData2D, textureID, upload, [&](GfxDevice& d) { d.UploadTextureSubData2D(textureID, upload); });
}

void GfxDeviceClient::UploadTextureCube(int32_t textureID, const GfxTextureUpload& upload)
{
    UploadOrRecord(kGfxCmdUploadTextureCube, textureID, upload, [&](GfxDevice& d) { d.UploadTextureCube(textureID, upload); });
}

void GfxDeviceClient::UploadTexture3D(int32_t textureID, const GfxTextureUpload& upload)
{
    UploadOrRecord(kGfxCmdUploadTexture3D, textureID, upload, [&](GfxDevice& d) { d.UploadTexture3D(textureID, upload); });
}

void GfxDeviceClient::UploadTexture2DArray(int32_t textureID, const GfxTextureUpload& upload)
{
    UploadOrRecord(kGfxCmdUploadTexture2DArray, textureID, upload, [&](GfxDevice& d) { d.UploadTexture2DArray(textureID, upload); });
}

void GfxDeviceClient::UploadTextureCubeArray(int32_t textureID, const GfxTextureUpload& upload)
{
    UploadOrRecord(kGfxCmdUploadTextureCubeArray, textureID, upload, [&](GfxDevice& d) { d.UploadTextureCubeArray(textureID, upload); });
}

void GfxDeviceClient::DeleteTexture(int32_t textureID)
{
    // Comes before the path is chosen, so neither the recorded nor the forwarded delete is issued
    // until this wait returns.
    WaitOnMainDeviceAsyncJobs();
    if (m_Serialize)
    {
        BeginCommand(kGfxCmdDeleteTexture);
        Write(*m_CurrentQueue, textureID);
    }
    else
        ForwardTo(m_RealDevice, [textureID](GfxDevice& d) { d.DeleteTexture(textureID); });
}

void GfxDeviceClient::SetTextureName(int32_t textureID, const char* name)
{
    if (!m_Serialize)
    {
        ForwardTo(m_RealDevice, [&](GfxDevice& d) { d.SetTextureName(textureID, name); });
        return;
    }
    MarkNonReplayable();
    // The length counts the closing NUL, so "wall" is sent as 5 bytes. A null name gets length 1,
    // so the reader always finds at least one byte.
    const size_t length = name != nullptr ? std::strlen(name) + 1 : 1;
    BeginCommand(kGfxCmdSetTextureName);
    Write(*m_CurrentQueue, textureID);
    Write(*m_CurrentQueue, int32_t(length));
    WriteBytes(*m_CurrentQueue, name != nullptr ? name : "", length);
}

// Shaders and programs.

// The sheet travels flattened, written straight into the queue.
void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet& sheet)
{
    // A sheet without properties has nothing to set, so it costs neither a command nor a device
    // call.
    if (sheet.GetPropertyCount() == 0)
        return;
    if (!m_Serialize)
    {
        ForwardTo(m_RealDevice, [&](GfxDevice& d) { d.SetShaderPropertiesCopied(sheet); });
        return;
    }
    const size_t size = sheet.FlattenedSize();
    BeginCommand(kGfxCmdSetShaderPropertiesCopied);
    // The size recorded is the true one, while the room reserved is rounded up to a multiple of 4.
    // A sheet of 10 bytes writes 10 here and takes 12 in the queue, so the reader must apply the
    // same rounding to find the next command.
    WriteInt64(*m_CurrentQueue, int64_t(size));
    uint8_t* room = static_cast<uint8_t*>(m_CurrentQueue->WriteReserve(PaddedTo4(size), 4));
    sheet.Flatten(room);
    // Fills the rounding bytes, two of them for a 10-byte sheet, so that no stale memory is left
    // in the stream.
    std::memset(room + size, 0, PaddedTo4(size) - size);
}

// A shared sheet may change or die before the worker reads it, so it travels as a copy too.
void GfxDeviceClient::SetShaderPropertiesShared(const ShaderPropertySheet& sheet) { SetShaderPropertiesCopied(sheet); }

// The client is not a threadable device, so the engine hands it the property sheets: it builds the value
// streams here from them and its own built-in values, as the engine does for a threadable back end.
void GfxDeviceClient::SetShadersMainThread(const GfxShaderPrograms& programs, const ShaderPropertySheet* localProperties,
                                           const ShaderPropertySheet* globalProperties)
{
    // Pairs each stage's program with its parameter table under the same index, the form
    // WriteShaderStageParams takes.
    ShaderStageEntry entries[kShaderStageCount];
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        entries[stage].program = programs.programs[stage];
        entries[stage].parameters = programs.paramTables[stage];
    }
    // Backing store for the value streams. It is a local of this method so that it outlives the
    // RecordShaders call that reads them.
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    const GpuProgramParamTable* tables[kShaderStageCount];
    GpuProgram* gpuPrograms[kShaderStageCount];
    const uint8_t* streams[kShaderStageCount];
    // A recorded binding keeps the places of the values a call of the list refreshes.
    GpuProgramPatchList* patches = nullptr;
    if (m_RecordingDepth > 0)
    {
        // The lists are members reused from one binding to the next, so the places left by the
        // previous binding must be cleared first. Outside a recording patches stays null and no
        // places are kept.
        for (GpuProgramPatchList& list : m_StagePatches)
        {
            list.values.clear_elements();
            list.textures.clear_elements();
            list.buffers.clear_elements();
        }
        patches = m_StagePatches;
    }
    // Must run before RecordShaders, since it fills the tables, streams and patch lists which that
    // call reads.
    WriteShaderStageParams(buffer, tables, gpuPrograms, streams, entries, localProperties, globalProperties, GetBuiltinValues(), patches);
    RecordShaders(programs, tables, streams, patches);
}

void GfxDeviceClient::SetShadersThreadable(const GfxShaderPrograms& programs, const GpuProgramParamTable* const* paramTables,
                                           const uint8_t* const* valueStreams)
{
    // The streams arrive ready-made, with no record of where single values lie, so no patch list
    // is passed and a binding recorded this way adds nothing to the context's patches.
    RecordShaders(programs, paramTables, valueStreams, nullptr);
}

void GfxDeviceClient::RecordShaders(const GfxShaderPrograms& programs, const GpuProgramParamTable* const* paramTables,
                                    const uint8_t* const* valueStreams, const GpuProgramPatchList* patches)
{
    // The stage flags are kept on the client on both paths, so IsShaderActive can answer without
    // asking the device or waiting for the worker.
    ClientRecordingContext& context = *m_CurrentContext;
    // Cleared first, so that a stage missing from the new binding does not stay active from the
    // last one.
    std::memset(context.stageActive, 0, sizeof(context.stageActive));
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        if (programs.programs[stage] != nullptr)
            context.stageActive[stage] = 1;
    context.shadersSet = 1;
    if (!m_Serialize)
    {
        // The cast also gives null when there is no real device, so one test covers both cases.
        if (GfxThreadableDevice* real = dynamic_cast<GfxThreadableDevice*>(m_RealDevice))
        {
            real->SetShadersThreadable(programs, paramTables, valueStreams);
            real->ClearMatrixChangeMask();
        }
        return;
    }
    BeginCommand(kGfxCmdSetShaders);
    // Programs fill bytes 0 to 47 and tables bytes 48 to 95, one pointer per stage: stage 2 has
    // its program at 16 and its table at 64. That leaves room for six stages, and more would make
    // the two halves overlap.
    uint8_t* group = WriteGroup(*m_CurrentQueue, 96);
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        Put(group, size_t(8 * stage), programs.programs[stage]);
        Put(group, size_t(48 + 8 * stage), paramTables != nullptr ? paramTables[stage] : nullptr);
    }
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        // A stage without a program writes nothing, not even a size. The reader has to skip the
        // same stages, which it can tell from the null program pointers in the group.
        if (programs.programs[stage] == nullptr)
            continue;
        const uint8_t* values = valueStreams != nullptr ? valueStreams[stage] : nullptr;
        const GpuProgramParamTable* table = paramTables != nullptr ? paramTables[stage] : nullptr;
        // Without values or without a table the size is 0. It is still written, because every
        // stage that has a program owns one size word.
        const int32_t size = values != nullptr && table != nullptr ? table->GetStreamSize() : 0;
        Write(*m_CurrentQueue, size);
        // In a recording the stream lands inline, 4-aligned, right here.
        const uint64_t position = m_CurrentQueue->GetCurrentSize();
        // The position was taken after the size word and before these bytes, so it marks the first
        // byte of the stream.
        WriteBytes(*m_CurrentQueue, values, size_t(size));
        // Places are kept only for a display list being recorded, and only for a stream that has
        // bytes to refresh.
        if (patches != nullptr && m_RecordingDepth > 0 && size > 0)
            context.patches.AddStream(patches[stage], position, values);
    }
    Commit();
}

bool GfxDeviceClient::IsShaderActive(int stage) const
{
    // Out-of-range stages give false. The answer reflects the last binding made through the
    // current context, which the worker may not have carried out yet.
    return stage >= 0 && stage < kShaderStageCount && m_CurrentContext->stageActive[stage] != 0;
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(int programType, const char* source, size_t length, const void* output)
{
    // The path below blocks until another thread has served the job. Without threading, on the API
    // thread itself or without a running worker nobody else would serve it, so the program is made
    // directly.
    if (!m_Threaded || IsApiThread() || m_Worker == nullptr || !m_Worker->HasThread())
        return ForwardTo(m_RealDevice, [&](GfxDevice& d) { return d.CreateGpuProgram(programType, source, length, output); });
    GpuProgram* result = nullptr;
    // The job points at result on this stack frame. That is sound only because the method does not
    // return before the job is done.
    GpuProgramJob* job = VELMO_NEW(GpuProgramJob, kMemTempJobAlloc)();
    job->programType = programType;
    // The program's bytes as given (a Metal blob holds NULs inside) and a NUL after them for a GLSL text.
    if (source == nullptr)
        length = 0;
    // One byte more than the program: a length of 5 gives 6 bytes with the NUL at index 5. A null
    // source becomes a single NUL.
    job->source.resize_uninitialized(length + 1);
    if (length != 0)
        std::memcpy(job->source.data(), source, length);
    job->source[length] = 0;
    // Passed as a bare pointer, not copied; the caller is held here until the job is finished, so
    // it stays valid meanwhile.
    job->output = output;
    job->result = &result;
    // The job is queued before its command is written, so it is already there when the worker
    // reads the command.
    m_Worker->PushGpuProgramJob(*job);
    // Always into the worker's queue: a program is never made by a display list.
    ThreadedStreamBuffer& main = GetMainQueue();
    Write(main, int32_t(kGfxCmdCreateGpuProgram));
    // The command has to be published before the wait, or the worker would not see it and the
    // signal would not come.
    main.CommitWrite();
    job->done.WaitForSignal();
    // Freed only after the signal, as the worker uses the job until then.
    VELMO_DELETE(job, kMemTempJobAlloc);
    return result;
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    // The test is on threading and the calling thread, not on m_Serialize, in line with
    // CreateGpuProgram.
    if (!m_Threaded || IsApiThread())
    {
        ForwardTo(m_RealDevice, [program](GfxDevice& d) { d.DestroyGpuProgram(program); });
        return;
    }
    MarkNonReplayable();
    BeginCommand(kGfxCmdDestroyGpuProgram);
    // Only the address is recorded and nothing waits, so the program lives on until the worker
    // reaches the command.
    WriteInt64(*m_CurrentQueue, int64_t(reinterpret_cast<intptr_t>(program)));
}

// Read-backs: recorded and waited for; the worker writes the answer byte.

bool GfxDeviceClient::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (!m_Serialize)
        return ForwardTo(m_RealDevice, [&](GfxDevice& d) { return d.CaptureScreenshot(left, bottom, width, height, rgba32); });
    // The worker writes its answer here through the address in the command. Starting at 0 means
    // that an answer never written reads as failure.
    uint8_t result = 0;
    BeginCommand(kGfxCmdCaptureScreenshot);
    // Layout: the four rectangle words at 0 to 15, the destination address at 16, the address of
    // the answer byte at 24.
    uint8_t* group = WriteGroup(*m_CurrentQueue, 32);
    const int32_t rect[4] = {left, bottom, width, height};
    std::memcpy(group, rect, 16);
    Put(group, 16, int64_t(reinterpret_cast<intptr_t>(rgba32)));
    Put(group, 24, &result);
    Commit();
    // The command holds addresses of this frame and of the caller's pixels, so returning before
    // the worker is done would leave it writing to dead memory.
    WaitForWorker();
    return result != 0;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    if (!m_Serialize)
        return ForwardTo(m_RealDevice, [&](GfxDevice& d) { return d.ReadbackImage(image, left, bottom, width, height, destX, destY); });
    uint8_t result = 0;
    BeginCommand(kGfxCmdReadbackImage);
    // Layout: the image's address at 0, six 32-bit words at 8 to 31, the address of the answer
    // byte at 32.
    uint8_t* group = WriteGroup(*m_CurrentQueue, 40);
    Put(group, 0, int64_t(reinterpret_cast<intptr_t>(&image)));
    const int32_t words[6] = {left, bottom, width, height, destX, destY};
    std::memcpy(group + 8, words, sizeof(words));
    Put(group, 32, &result);
    Commit();
    // Keeps both the image reference and the answer byte alive until the worker has used them.
    WaitForWorker();
    return result != 0;
}

// Plug-in events.

void GfxDeviceClient::IssuePluginEventAndData(PluginEventAndDataCallback callback, int eventID, void* data)
{
    // Size 0 says that data is a plain pointer to hand on, not a block to copy.
    IssuePluginEventAndDataSized(callback, eventID, data, 0);
}

void GfxDeviceClient::IssuePluginEventAndDataSized(PluginEventAndDataCallback callback, int eventID, const void* data, size_t size)
{
    if (!m_Serialize)
    {
        // The size is dropped here: the callback gets the caller's own pointer, and no copy is
        // needed because nothing is queued.
        ForwardTo(m_RealDevice, [&](GfxDevice& d) { d.IssuePluginEventAndData(callback, eventID, const_cast<void*>(data)); });
        return;
    }
    BeginCommand(kGfxCmdIssuePluginEventAndData);
    WriteInt64(*m_CurrentQueue, int64_t(reinterpret_cast<intptr_t>(callback)));
    Write(*m_CurrentQueue, int32_t(eventID));
    // The size decides what follows. With 12, twelve bytes are copied into the stream and the
    // caller may reuse its memory; with 0, only the pointer is written, so what it points to must
    // live until the worker has run the callback.
    WriteInt64(*m_CurrentQueue, int64_t(size));
    if (size != 0)
        WriteBytes(*m_CurrentQueue, data, size);
    else
        WritePointer(*m_CurrentQueue, data);
    Commit();
}
