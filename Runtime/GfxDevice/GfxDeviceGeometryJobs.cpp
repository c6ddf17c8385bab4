// The device's geometry-job services: jobs that write into device buffers the device maps for them, and
// job groups that share one dynamic vertex buffer chunk. Buffers are unmapped, and chunks released, only
// after their jobs have finished.
#include <numeric>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobBatchDispatcher.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"

// One record per handle index; allocated one by one so a job's record stays put when the array grows.
struct GeometryJobRecord
{
    // Set only when mapping succeeded, so a non-null buffer here means an EndBufferWrite is still
    // owed.
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    int32_t vertexBytes = 0;
    int32_t indexBytes = 0;
    JobWaitHandle fence;
    GeometryJobFunction function = nullptr;
    // Belongs to the caller and is not copied, so it must stay alive until the job has finished.
    GeometryJobOutput* output = nullptr;
};

struct GeometryJobRecords
{
    dynamic_array<GeometryJobRecord*> records{kMemGfxDevice};
};

// The last dynamic-VBO job group of the device.
struct DynamicVBOGroupState
{
    DynamicVBOChunkHandle chunk;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    JobWaitHandle fence;
    // The two generations differ exactly while a group's chunk still waits to be released.
    uint32_t scheduledGeneration = 0;
    uint32_t completedGeneration = 0;
};

namespace
{
void RunGeometryJob(void* userData)
{
    GeometryJobRecord* record = static_cast<GeometryJobRecord*>(userData);
    record->function(record->output);
}

GeometryJobRecord& RecordAt(GeometryJobRecords& state, uint32_t index)
{
    if (index >= state.records.size())
    {
        size_t wanted = size_t(index) + 1;
        // Grows by at least 128 slots at a time: from a capacity of 128, index 128 reserves 256,
        // while index 500 reserves 501.
        if (wanted > state.records.capacity())
            state.records.reserve(wanted < state.records.capacity() + 128 ? state.records.capacity() + 128 : wanted);
        while (state.records.size() < wanted)
            state.records.push_back(nullptr);
    }
    // Slots skipped while growing stay null until their own handle is first used, which is why the
    // sync functions test for null.
    if (state.records[index] == nullptr)
        state.records[index] = VELMO_NEW(GeometryJobRecord, kMemGfxDevice)();
    return *state.records[index];
}

struct DynamicVBOJobGroup
{
    GeometryJobDataFunction function;
    // The caller's array, referenced and not copied; it has to outlive the group's last fence.
    GeometryJobData* entries;
};

void RunDynamicVBOEntry(void* userData, unsigned index)
{
    DynamicVBOJobGroup* group = static_cast<DynamicVBOJobGroup*>(userData);
    group->function(&group->entries[index]);
}

uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b)
{
    // Euclid's method: 12 and 20 go through (20, 12), (12, 8) and (8, 4) to (4, 0), giving 4.
    while (b != 0)
    {
        uint32_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}
}  // namespace

void GfxDevice::CreateGeometryJobState()
{
    m_GeometryJobs = VELMO_NEW(GeometryJobRecords, kMemGfxDevice)();
    m_DynamicVBOGroup = VELMO_NEW(DynamicVBOGroupState, kMemGfxDevice)();
}

void GfxDevice::DestroyGeometryJobState()
{
    if (m_GeometryJobs != nullptr)
    {
        for (GeometryJobRecord* record : m_GeometryJobs->records)
            if (record != nullptr)
                VELMO_DELETE(record, kMemGfxDevice);
        VELMO_DELETE(m_GeometryJobs, kMemGfxDevice);
        m_GeometryJobs = nullptr;
    }
    if (m_DynamicVBOGroup != nullptr)
    {
        // The last group's jobs may still be running, so they are finished before the state that
        // tracks them goes away.
        WaitForJobCompletion(m_DynamicVBOGroup->fence);
        VELMO_DELETE(m_DynamicVBOGroup, kMemGfxDevice);
        m_DynamicVBOGroup = nullptr;
    }
}

void GfxDevice::ScheduleGeometryJobs(GeometryJobFunction function, const GeometryJobInstruction* instructions, int count)
{
    Mutex::AutoLock lock(m_GeometryJobMutex);
    if (m_GeometryJobs->records.capacity() < 128)
        m_GeometryJobs->records.reserve(128);
    JobBatchDispatcher dispatcher(64);
    for (int i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        uint32_t index = VersionedHandleAllocator::IndexOf(instruction.handle);
        // An instruction with such a handle is skipped entirely: no job is scheduled and its
        // output is left untouched.
        if (index == 0 || index > VersionedHandleAllocator::kMaxSlots)
            continue;
        GeometryJobRecord& record = RecordAt(*m_GeometryJobs, index);
        GeometryJobOutput* output = instruction.output;
        // Cleared first, so the job sees null for a buffer that is absent or could not be mapped.
        // The job is scheduled even then, and its function has to cope with null.
        output->vertexData = nullptr;
        output->indexData = nullptr;
        output->vertexSize = instruction.vertexSize;
        output->indexSize = instruction.indexSize;
        if (instruction.vertexBuffer != nullptr)
        {
            void* memory = BeginBufferWrite(instruction.vertexBuffer, size_t(instruction.vertexOffset), size_t(instruction.vertexSize));
            if (memory != nullptr)
            {
                record.vertexBuffer = instruction.vertexBuffer;
                record.vertexBytes = instruction.vertexSize;
            }
            output->vertexData = memory;
        }
        if (instruction.indexBuffer != nullptr)
        {
            void* memory = BeginBufferWrite(instruction.indexBuffer, size_t(instruction.indexOffset), size_t(instruction.indexSize));
            if (memory != nullptr)
            {
                record.indexBuffer = instruction.indexBuffer;
                record.indexBytes = instruction.indexSize;
            }
            output->indexData = memory;
        }
        // A fence left from an earlier use of the record is finished first.
        WaitForJobCompletion(record.fence);
        record.function = function;
        record.output = output;
        // The record's address is handed to the job, which is valid because growing the array
        // moves only the pointers, not the records.
        record.fence = dispatcher.ScheduleJob(&RunGeometryJob, &record);
    }
    dispatcher.Flush();
}

void GfxDevice::SyncGeometryJob(GeometryJobHandle handle)
{
    Mutex::AutoLock lock(m_GeometryJobMutex);
    // An invalid handle is ignored, so nothing is waited for or unmapped on its behalf.
    if (!m_GeometryJobHandles.IsValid(handle))
        return;
    m_GeometryJobHandles.Free(handle);
    uint32_t index = VersionedHandleAllocator::IndexOf(handle);
    // A handle beyond the record array never scheduled a job: nothing to wait for.
    if (index >= m_GeometryJobs->records.size() || m_GeometryJobs->records[index] == nullptr)
        return;
    GeometryJobRecord& record = *m_GeometryJobs->records[index];
    // A record with neither a mapped buffer nor a fence has nothing outstanding.
    if (record.vertexBuffer != nullptr || record.indexBuffer != nullptr || !record.fence.IsEmpty())
    {
        // Must come before the writes are ended, because the job may still be filling the mapped
        // memory.
        WaitForJobCompletion(record.fence);
        if (record.vertexBuffer != nullptr)
            EndBufferWrite(record.vertexBuffer, size_t(record.vertexBytes));
        if (record.indexBuffer != nullptr)
            EndBufferWrite(record.indexBuffer, size_t(record.indexBytes));
    }
    // Forgets the buffers, so a later SyncAllGeometryJobs does not end the same write twice. The
    // record itself stays allocated for the next use of this index.
    record = GeometryJobRecord();
}

void GfxDevice::SyncAllGeometryJobs()
{
    // The state is null again after DestroyGeometryJobState, and then there is nothing to sync.
    if (m_GeometryJobs == nullptr)
        return;
    Mutex::AutoLock lock(m_GeometryJobMutex);
    for (GeometryJobRecord* slot : m_GeometryJobs->records)
    {
        if (slot == nullptr)
            continue;
        GeometryJobRecord& record = *slot;
        WaitForJobCompletion(record.fence);
        if (record.vertexBuffer != nullptr)
            EndBufferWrite(record.vertexBuffer, size_t(record.vertexBytes));
        if (record.indexBuffer != nullptr)
            EndBufferWrite(record.indexBuffer, size_t(record.indexBytes));
        record = GeometryJobRecord();
    }
    // Frees the handles in one go after every record is settled, where SyncGeometryJob frees a
    // single one.
    m_GeometryJobHandles.FreeAll();
    CompletePreviousDynamicVBOGroup();
}

void GfxDevice::CompletePreviousDynamicVBOGroup()
{
    DynamicVBOGroupState& group = *m_DynamicVBOGroup;
    // Equal generations mean that no chunk is pending.
    if (group.scheduledGeneration == group.completedGeneration)
        return;
    WaitForJobCompletion(group.fence);
    // Reads the pointer directly instead of calling DynamicVertexBuffers, which would create a
    // buffer just to release nothing into it.
    DynamicVBO* vbo = m_DynamicVBO.load(std::memory_order_acquire);
    if (vbo != nullptr && vbo->IsValidChunk(group.chunk))
        vbo->ReleaseChunk(group.chunk, group.vertexCount, group.indexCount);
    group.chunk = DynamicVBOChunkHandle();
    // Adding one is enough to catch up, because scheduling first completes the previous group and
    // so at most one is pending.
    ++group.completedGeneration;
}

void GfxDevice::ScheduleDynamicVBOGeometryJobs(GeometryJobDataFunction function, JobFunction combine, GeometryJobGroupFunction groupFunction,
                                               GeometryJobData* entries, int count, int primitiveMode, DynamicVBOChunkHandle* outChunk)
{
    // Runs before the count test, so even an empty call finishes and releases the previous group's
    // chunk.
    CompletePreviousDynamicVBOGroup();
    if (count <= 0)
        return;
    uint32_t stride = 1;
    for (int i = 0; i < count; ++i)
    {
        uint32_t s = entries[i].vertexStride > 0 ? uint32_t(entries[i].vertexStride) : 1;
        // Builds the least common multiple of the strides, dividing before multiplying to keep the
        // intermediate small: 12 and 20 give 12 / 4 * 20 = 60. A stride of zero or less counts as
        // 1.
        stride = stride / GreatestCommonDivisor(stride, s) * s;
    }
    // Each entry starts at the next multiple of its own stride after the previous one's data.
    dynamic_array<uint64_t> offsets(kMemTempAlloc);
    offsets.resize_uninitialized(size_t(count));
    uint64_t bytes = 0;
    uint64_t indices = 0;
    for (int i = 0; i < count; ++i)
    {
        uint64_t s = entries[i].vertexStride > 0 ? uint64_t(entries[i].vertexStride) : 1;
        // Rounds up to a multiple of this entry's stride, so its data starts on a whole vertex of
        // its own layout. After three 12-byte vertices (36 bytes), an entry with stride 20 starts
        // at byte 40.
        bytes = (bytes + s - 1) / s * s;
        offsets[i] = bytes;
        bytes += s * uint64_t(entries[i].vertexCount > 0 ? entries[i].vertexCount : 0);
        indices += uint64_t(entries[i].indexCount > 0 ? entries[i].indexCount : 0);
    }
    // The chunk is measured in common-stride vertices, rounded up: 80 bytes at a stride of 60 need
    // 2.
    uint32_t vertexCount = uint32_t((bytes + stride - 1) / stride);
    DynamicVBOChunkHandle chunk;
    bool haveChunk = false;
    // With no vertices and no indices no chunk is requested, but the jobs below are still
    // scheduled.
    if (vertexCount != 0 || indices != 0)
        haveChunk = DynamicVertexBuffers(*this).GetChunk(stride, vertexCount, uint32_t(indices), primitiveMode, chunk);
    uint64_t indexBefore = 0;
    for (int i = 0; i < count; ++i)
    {
        GeometryJobData& entry = entries[i];
        // An entry gets null where it has no data or no chunk was obtained; its job runs
        // regardless, so the function must accept null pointers.
        entry.vertexData = haveChunk && entry.vertexCount > 0 && chunk.vertexData != nullptr ? static_cast<uint8_t*>(chunk.vertexData) + offsets[i] : nullptr;
        entry.indexData = haveChunk && entry.indexCount > 0 && chunk.indexData != nullptr ? chunk.indexData + indexBefore : nullptr;
        indexBefore += uint64_t(entry.indexCount > 0 ? entry.indexCount : 0);
    }
    // Allocated on the heap because the jobs can run after this function has returned.
    DynamicVBOJobGroup* group = VELMO_NEW(DynamicVBOJobGroup, kMemTempJobAlloc)(DynamicVBOJobGroup{function, entries});
    JobWaitHandle fence;
    // The group record is freed by the last step the job system runs for it.
    struct Finish
    {
        static void Run(void* userData)
        {
            DynamicVBOJobGroup* g = static_cast<DynamicVBOJobGroup*>(userData);
            VELMO_DELETE(g, kMemTempJobAlloc);
        }
    };
    SubmitJobForEach(fence, &RunDynamicVBOEntry, group, count, nullptr);
    JobWaitHandle combineFence;
    // The combine step waits for every entry's job, so it sees all their results.
    if (combine != nullptr)
        SubmitJobAfter(combineFence, combine, entries, fence);
    JobWaitHandle last;
    // Depends on the last step that exists, so this fence covers the entries, the optional combine
    // step and the freeing of the group record.
    SubmitJobAfter(last, &Finish::Run, group, combine != nullptr ? combineFence : fence);
    if (haveChunk)
    {
        // Remembered only when there is a chunk, since the next CompletePreviousDynamicVBOGroup
        // has to wait for this fence and release it. Without a chunk the fence goes to the
        // device's async jobs instead.
        DynamicVBOGroupState& state = *m_DynamicVBOGroup;
        ++state.scheduledGeneration;
        state.chunk = chunk;
        state.vertexCount = vertexCount;
        state.indexCount = uint32_t(indices);
        state.fence = last;
    }
    else
        AddAsyncJobFence(last);
    // Receives a default handle when no chunk was obtained. After the early return for an empty
    // call it is not written at all.
    if (outChunk != nullptr)
        *outChunk = chunk;
    // Called at once on the scheduling thread, while the jobs may still be running; it must wait
    // on the fence before reading what they wrote.
    if (groupFunction != nullptr)
        groupFunction(last, entries);
}
