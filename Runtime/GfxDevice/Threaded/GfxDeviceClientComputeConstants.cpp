// Compute constant buffers and compute uniforms through the client. Callers hold ids the client hands out;
// each names a ClientConstantBuffer record, the commands carry the records and the worker (or the
// forwarding path) takes the real device's id behind each, so the main thread never waits for the worker
// to learn one; like most commands they become visible with the next committed one. A compute uniform
// travels with a copy of its descriptor and its value.
#include <algorithm>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/ComputeResourceTypes.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientForward.h"

using namespace GfxCommandStream;

// Ties the ids callers hold to records in m_ConstantBuffers, and sends each operation on either as
// a command or, when m_Serialize is off, as a direct call on m_RealDevice. Create enters a record
// at once and its real id follows when the create runs; destroy takes the id out at once, while
// the record outlives it until the destroy runs. Update looks ids up on the calling thread, so an
// unknown id travels as a null record. The buffer calls gather records in stack arrays of
// kMaxComputeBindings entries, so the count check has to come before any of them is filled.
ClientConstantBuffer* GfxDeviceClient::ConstantBufferOf(int32_t id) const
{
    const auto found = m_ConstantBuffers.find(id);
    return found != m_ConstantBuffers.end() ? found->second : nullptr;
}

// The limit itself is accepted. Zero and negative counts pass too, so callers test for those
// themselves.
bool GfxDeviceClient::ConstantBufferCountFits(const char* operation, int count)
{
    if (count <= kMaxComputeBindings)
        return true;
    VELMO_LOG_ERROR_FORMAT("%s with %d constant buffers refused: at most %d are bound.", operation, count, kMaxComputeBindings);
    return false;
}

// Create and destroy share this payload: the count, then one pointer per entry. Null records are
// written as well, so the number of pointers always matches the count.
void GfxDeviceClient::RecordConstantBufferRecords(int32_t id, int count, ClientConstantBuffer* const* records)
{
    MarkNonReplayable();
    BeginCommand(id);
    Write(*m_CurrentQueue, int32_t(count));
    for (int i = 0; i < count; ++i)
        WritePointer(*m_CurrentQueue, records[i]);
}

void GfxDeviceClient::CreateComputeConstantBuffers(int count, const uint32_t* sizes, int32_t* out)
{
    if (out == nullptr || count <= 0)
        return;
    if (!ConstantBufferCountFits("CreateComputeConstantBuffers", count))
    {
        // A refused create still answers: every entry the caller asked for becomes 0 instead of
        // staying uninitialised.
        std::memset(out, 0, sizeof(int32_t) * size_t(count));
        return;
    }
    ClientConstantBuffer* records[kMaxComputeBindings] = {};
    for (int i = 0; i < count; ++i)
    {
        records[i] = VELMO_NEW(ClientConstantBuffer, kMemGfxThread)();
        records[i]->size = sizes != nullptr ? sizes[i] : 0;
        // The counter only moves up here, so destroying a buffer does not bring its id back for a
        // later one.
        out[i] = ++m_LastConstantBufferID;
        m_ConstantBuffers[out[i]] = records[i];
    }
    if (m_Serialize)
    {
        // A second play would make the buffers again into the same records, losing the first ones.
        RecordConstantBufferRecords(kGfxCmdCreateComputeConstantBuffers, count, records);
        return;
    }
    uint32_t realSizes[kMaxComputeBindings] = {};
    int32_t real[kMaxComputeBindings] = {};
    for (int i = 0; i < count; ++i)
        realSizes[i] = records[i]->size;
    // Without a real device the call does nothing and real keeps its zeros, so the records end up
    // with real id 0.
    ForwardTo(m_RealDevice, [&](GfxDevice& d) { d.CreateComputeConstantBuffers(count, sizes != nullptr ? realSizes : nullptr, real); });
    for (int i = 0; i < count; ++i)
        records[i]->real = real[i];
}

void GfxDeviceClient::DestroyComputeConstantBuffers(int count, int32_t* ids)
{
    if (ids == nullptr || count <= 0 || !ConstantBufferCountFits("DestroyComputeConstantBuffers", count))
        return;
    ClientConstantBuffer* records[kMaxComputeBindings] = {};
    for (int i = 0; i < count; ++i)
    {
        // Erasing inside the loop makes a repeated id harmless: for ids {5, 5} the first entry
        // takes the record and the second finds none, so the record is handed on for destruction
        // once.
        records[i] = ConstantBufferOf(ids[i]);
        if (records[i] != nullptr)
            m_ConstantBuffers.erase(ids[i]);
        // The caller's id is cleared even when no record was found for it.
        ids[i] = 0;
    }
    if (m_Serialize)
    {
        // A second play would free the records again.
        RecordConstantBufferRecords(kGfxCmdDestroyComputeConstantBuffers, count, records);
        return;
    }
    int32_t real[kMaxComputeBindings] = {};
    for (int i = 0; i < count; ++i)
    {
        // The real id has to be read out before the record holding it is deleted.
        real[i] = RealConstantBufferOf(records[i]);
        if (records[i] != nullptr)
            VELMO_DELETE(records[i], kMemGfxThread);
    }
    ForwardTo(m_RealDevice, [&](GfxDevice& d) { d.DestroyComputeConstantBuffers(count, real); });
}

void GfxDeviceClient::UpdateComputeConstantBuffers(int count, const int32_t* ids, uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes,
                                                   const uint32_t* offsets, const int32_t* bindings)
{
    if (count <= 0 || !ConstantBufferCountFits("UpdateComputeConstantBuffers", count))
        return;
    ClientConstantBuffer* records[kMaxComputeBindings] = {};
    // With ids null the loop does not run and every record stays null.
    for (int i = 0; i < count && ids != nullptr; ++i)
        records[i] = ConstantBufferOf(ids[i]);
    // Both lambdas capture by reference, which works because RecordOrRun calls one of them before
    // it returns; the caller's arrays are not needed by the command afterwards.
    RecordOrRun(
        kGfxCmdUpdateComputeConstantBuffers, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            // The bytes sent are those up to the end of the last dirty buffer's part of the data.
            uint64_t total = 0;
            // Offsets {0, 256, 512}, sizes {64, 64, 16} and mask 0b101 give max(64, 528) = 528
            // bytes, the clean middle part included; mask 0b001 gives 64. The sum is taken in 64
            // bits so that offset plus size cannot wrap.
            for (int i = 0; i < count && data != nullptr && sizes != nullptr && offsets != nullptr; ++i)
                if ((dirtyMask >> i) & 1u)
                    total = std::max<uint64_t>(total, uint64_t(offsets[i]) + sizes[i]);
            // The flags keep a missing array apart from one holding zeros, since the entries below
            // put 0 or -1 in its place. Sizes and offsets share one flag and count as present only
            // together.
            WriteInts(q, {count, int32_t(dirtyMask), data != nullptr ? 1 : 0, sizes != nullptr && offsets != nullptr ? 1 : 0,
                          bindings != nullptr ? 1 : 0});
            for (int i = 0; i < count; ++i)
            {
                // An entry uses 20 bytes; rounding it to 24 keeps the pointer of the next one on
                // an 8-byte step.
                uint8_t* entry = WriteGroup(q, 24);
                Put(entry, 0, records[i]);
                Put(entry, 8, sizes != nullptr ? sizes[i] : 0u);
                Put(entry, 12, offsets != nullptr ? offsets[i] : 0u);
                Put(entry, 16, bindings != nullptr ? bindings[i] : -1);
            }
            // Written even when it is 0, which tells the reader that no bytes follow.
            WriteInt64(q, int64_t(total));
            if (total > 0)
                WriteData(data, size_t(total), false);
        },
        [&](GfxDevice& d) {
            int32_t real[kMaxComputeBindings] = {};
            for (int i = 0; i < count; ++i)
                real[i] = RealConstantBufferOf(records[i]);
            // A null ids array is passed on as null, not as an array of zero ids.
            d.UpdateComputeConstantBuffers(count, ids != nullptr ? real : nullptr, dirtyMask, data, sizes, offsets, bindings);
        });
}

void GfxDeviceClient::SetComputeUniform(GpuComputeProgram* program, const void* uniform, size_t size, const void* data)
{
    if (uniform == nullptr)
        return;
    RecordOrRun(
        kGfxCmdSetComputeUniform, m_Serialize,
        [&](ThreadedStreamBuffer& q) {
            uint8_t* group = WriteGroup(q, 8 + sizeof(ComputeUniform));
            Put(group, 0, program);
            std::memcpy(group + 8, uniform, sizeof(ComputeUniform));
            // The length also says whether there was a value: 16 is followed by 16 bytes, 0 means
            // a pointer with nothing behind it, and -1 means data was null.
            WriteInt64(q, data != nullptr ? int64_t(size) : -1);
            if (data != nullptr && size > 0)
                WriteData(data, size, false);
            // Committing here also makes visible the uncommitted commands written before this one.
            Commit();
        },
        [&](GfxDevice& d) { d.SetComputeUniform(RealComputeProgramOf(program), uniform, size, data); });
}
