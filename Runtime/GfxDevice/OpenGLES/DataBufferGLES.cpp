/*
 * Wraps GL buffers and recycles them through one pool, so that writers need not wait for the GPU.
 * A buffer is acquired, written, stamped by MarkUsedByGPU and released; if the GPU may still read
 * it, it waits in the pending list, otherwise it goes to the free list of its usage. AdvanceFrame,
 * due once per frame, learns from fences which frames the GPU has finished, moves pending buffers
 * on and prunes old ones. The current and completed frame numbers are the shared state behind
 * every in-flight test.
 */
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include <algorithm>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TranslationTablesGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
DataBufferPoolGLES* s_Pool = nullptr;

// Idle frames (plus a size term) after which a pooled buffer is deleted.
constexpr float kPruneAge = 59.0f;
}  // namespace

uint32_t DataBufferTargetKind(int32_t usage)
{
    const GraphicsCapsGLES& gles = GraphicsCapsInstance().gles;
    switch (usage)
    {
        case 3: case 7: case 8: case 9: case 10:
            // In GL, draws do not read the copy-write binding, so work done there leaves the
            // vertex and index bindings alone.
            return gles.hasCopyBuffer ? kGLBufferCopyWrite : kGLBufferArray;
        case 0: case 1: case 2:
            return gles.isMali2 ? kGLBufferArray : (gles.hasCopyBuffer ? kGLBufferCopyWrite : kGLBufferArray);
        case 4: case 5: case 6:
            return gles.isMali2 ? kGLBufferElementArray : (gles.hasCopyBuffer ? kGLBufferCopyWrite : kGLBufferElementArray);
        default:
            // A marker that is no buffer kind; TargetKind() replaces it before anything is bound.
            return 0xDEADDEADu;
    }
}

DataBufferGLES::DataBufferGLES(DataBufferPoolGLES& pool, uint64_t size, int32_t usage, bool clear)
    : m_Pool(pool), m_Size(size), m_Usage(usage)
{
    if (usage < 0 || usage >= kDataBufferUsageCount)
    {
        ConsolePrintf("ERROR: Invalid DataBufferGLES usage: %d\n", usage);
        m_Hint = GL_DYNAMIC_DRAW;
    }
    else
        m_Hint = TranslationTablesGLES::BufferUsageHint(usage);
    // Otherwise no GL storage is made yet, which lets a first upload of the full size create and
    // fill it in one call.
    if (clear)
    {
        AllocateStorage(size, nullptr);
        Clear(size);
    }
}

DataBufferGLES::~DataBufferGLES()
{
    if (m_Buffer != 0)
        m_Pool.GL().DeleteBuffer(m_Buffer);
}

int DataBufferGLES::TargetKind() const
{
    // An invalid usage binds as a vertex buffer, after its message at construction.
    const uint32_t kind = DataBufferTargetKind(m_Usage);
    return kind == 0xDEADDEADu ? kGLBufferArray : static_cast<int>(kind);
}

void DataBufferGLES::Release() { m_Pool.Release(this); }

void DataBufferGLES::AllocateStorage(uint64_t size, const void* data)
{
    GLInterfaceGLES& gl = m_Pool.GL();
    const ptrdiff_t bytes = static_cast<ptrdiff_t>(size);
    // Giving an existing name new storage discards what it held; callers that need the old bytes
    // must save them first.
    if (m_Buffer != 0 && m_Buffer != kInvalidGLName)
        gl.BufferData(m_Buffer, TargetKind(), bytes, data, m_Hint);
    else
        m_Buffer = gl.CreateBuffer(TargetKind(), bytes, data, m_Hint);
    m_Size = size;
    m_AllocationFrame = m_Pool.CurrentFrame();
    m_Allocated = true;
}

void DataBufferGLES::EnsureSize(uint64_t size)
{
    // Grows only, and growing loses the contents.
    if (!m_Allocated || m_Size < size)
        AllocateStorage(size, nullptr);
}

void DataBufferGLES::Upload(uint64_t offset, uint64_t size, const void* data)
{
    m_LastWriteFrame = m_Pool.CurrentFrame();
    if (!m_Allocated)
    {
        // Only an upload of the whole m_Size takes this path. A buffer the pool made larger than
        // requested gets its full storage first, then a partial write that leaves the remaining
        // bytes undefined.
        if (offset == 0 && size == m_Size)
        {
            AllocateStorage(size, data);
            return;
        }
        AllocateStorage(m_Size, nullptr);
    }
    if (data != nullptr)
    {
        // Checked in this order so that the subtraction cannot wrap: with 256 bytes, offset 200
        // and size 100 are refused because 100 > 56.
        if (offset > m_Size || size > m_Size - offset)
        {
            ConsolePrintf("ERROR: DataBufferGLES upload of %llu bytes at %llu exceeds the buffer's %llu bytes\n",
                          static_cast<unsigned long long>(size), static_cast<unsigned long long>(offset),
                          static_cast<unsigned long long>(m_Size));
            return;
        }
        m_Pool.GL().BufferSubData(m_Buffer, TargetKind(), static_cast<ptrdiff_t>(offset), static_cast<ptrdiff_t>(size), data);
    }
}

void DataBufferGLES::MarkWritten() { m_LastWriteFrame = m_Pool.CurrentFrame(); }

void* DataBufferGLES::Map(uint64_t offset, uint64_t length, GLbitfield access)
{
    if (!m_Allocated)
        AllocateStorage(m_Size, nullptr);
    // Remembered for Unmap, so that a mapping made only for reading does not count as a write.
    m_ReadOnlyMapping = (access & GL_MAP_READ_BIT) && !(access & GL_MAP_WRITE_BIT);
    return m_Pool.GL().MapBufferRange(m_Buffer, TargetKind(), static_cast<ptrdiff_t>(offset), static_cast<ptrdiff_t>(length), access);
}

void DataBufferGLES::Unmap()
{
    m_Pool.GL().UnmapBuffer(m_Buffer, TargetKind());
    if (!m_ReadOnlyMapping)
        m_LastWriteFrame = m_Pool.CurrentFrame();
}

void DataBufferGLES::FlushMapped(uint64_t offset, uint64_t length)
{
    // In GL this offset counts from the start of the mapped range, not of the buffer, and the
    // range must have been mapped with GL_MAP_FLUSH_EXPLICIT_BIT.
    m_Pool.GL().FlushMappedBufferRange(m_Buffer, TargetKind(), static_cast<ptrdiff_t>(offset), static_cast<ptrdiff_t>(length));
}

void DataBufferGLES::CopyFrom(const DataBufferGLES& source, uint64_t sourceOffset, uint64_t destinationOffset, uint64_t size)
{
    // Both ranges must fit entirely: a copy is refused as a whole, never shortened.
    const bool fits = sourceOffset <= source.m_Size && size <= source.m_Size - sourceOffset && destinationOffset <= m_Size &&
                      size <= m_Size - destinationOffset;
    if (!source.m_Allocated || !fits)
    {
        ConsolePrintf("ERROR: DataBufferGLES copy of %llu bytes from %llu of a %llu-byte buffer%s to %llu of a %llu-byte buffer refused\n",
                      static_cast<unsigned long long>(size), static_cast<unsigned long long>(sourceOffset),
                      static_cast<unsigned long long>(source.m_Size), source.m_Allocated ? "" : " without storage",
                      static_cast<unsigned long long>(destinationOffset), static_cast<unsigned long long>(m_Size));
        return;
    }
    // The destination may still lack storage, whereas a source without any was refused above as it
    // has nothing to copy.
    if (!m_Allocated)
        AllocateStorage(m_Size, nullptr);
    m_Pool.GL().CopyBufferSubData(source.m_Buffer, m_Buffer, static_cast<ptrdiff_t>(sourceOffset), static_cast<ptrdiff_t>(destinationOffset),
                                  static_cast<ptrdiff_t>(size));
    m_LastWriteFrame = m_Pool.CurrentFrame();
}

void DataBufferGLES::Clear(uint64_t size)
{
    if (!m_Allocated)
        AllocateStorage(m_Size, nullptr);
    // A size beyond the buffer is cut down to m_Size.
    m_Pool.GL().ClearBuffer(m_Buffer, TargetKind(), 0, static_cast<ptrdiff_t>(size < m_Size ? size : m_Size));
}

void DataBufferGLES::MarkUsedByGPU() { m_LastUseFrame = m_Pool.CurrentFrame(); }

bool DataBufferGLES::IsInFlight() const
{
    // With current frame 10 and completed frame 7, a last use in frame 8 is in flight and one in
    // frame 7 is not. A stamp above the current frame counts as idle.
    return m_Pool.CurrentFrame() >= m_LastUseFrame && m_Pool.CompletedFrame() < m_LastUseFrame;
}

DataBufferPoolGLES& DataBufferPoolGLES::Instance()
{
    // Made on first use, so a current GL interface must exist by then.
    if (s_Pool == nullptr)
        s_Pool = VELMO_NEW(DataBufferPoolGLES, kMemGfxDevice)(*CurrentGLInterfaceGLES());
    return *s_Pool;
}

void DataBufferPoolGLES::Destroy()
{
    // Buffers keep a reference to their pool, so those still held elsewhere must be released
    // before this.
    if (s_Pool != nullptr)
        VELMO_DELETE(s_Pool, kMemGfxDevice);
    s_Pool = nullptr;
}

DataBufferPoolGLES::DataBufferPoolGLES(GLInterfaceGLES& gl) : m_GL(gl) {}

DataBufferPoolGLES::~DataBufferPoolGLES()
{
    // Deleting a buffer calls into GL, so m_GL must still be usable here. Buffers on loan are in
    // neither list and are not touched.
    for (auto& list : m_Free)
        for (DataBufferGLES* buffer : list)
            VELMO_DELETE(buffer, kMemGfxDevice);
    for (DataBufferGLES* buffer : m_Pending)
        VELMO_DELETE(buffer, kMemGfxDevice);
    if (m_GL.gl.glDeleteSync != nullptr)
        for (const Fence& fence : m_Fences)
            m_GL.gl.glDeleteSync(fence.sync);
}

DataBufferGLES* DataBufferPoolGLES::Acquire(uint64_t size, int32_t usage, bool clear)
{
    const bool exactOnly = usage == 9;
    if (usage >= 0 && usage < kDataBufferUsageCount)
    {
        auto& list = m_Free[usage];
        // The list is sorted by size, so this finds the smallest buffer that is large enough.
        auto found = std::lower_bound(list.begin(), list.end(), size,
                                      [](const DataBufferGLES* b, uint64_t wanted) { return b->GetSize() < wanted; });
        const uint64_t tolerated = size * 3 / 2;
        // Up to half as much again is accepted: for 10000 bytes a 14000-byte buffer will do, while
        // one of 16000 is passed over if the minimum size is below that. The minimum is the floor
        // so that small requests find the buffers made at that size below. Usage 9 takes exact
        // matches only.
        const uint64_t limit = exactOnly ? size : (tolerated > kMinDataBufferSize ? tolerated : uint64_t(kMinDataBufferSize));
        if (found != list.end() && (*found)->GetSize() <= limit)
        {
            DataBufferGLES* buffer = *found;
            list.erase(found);
            // Without clear, a reused buffer still holds its previous user's bytes.
            if (clear)
                buffer->Clear(size);
            return buffer;
        }
    }
    const uint64_t made = exactOnly ? size : (size > kMinDataBufferSize ? size : uint64_t(kMinDataBufferSize));
    return VELMO_NEW(DataBufferGLES, kMemGfxDevice)(*this, made, usage, clear);
}

void DataBufferPoolGLES::AddFree(DataBufferGLES* buffer)
{
    const int32_t usage = buffer->GetUsage();
    if (usage < 0 || usage >= kDataBufferUsageCount)
    {
        // No list holds an invalid usage: the buffer is not reused.
        VELMO_DELETE(buffer, kMemGfxDevice);
        return;
    }
    auto& list = m_Free[usage];
    // Inserting after equal sizes keeps the order Acquire's search depends on, and lets the buffer
    // that has been free longest go first.
    auto at = std::upper_bound(list.begin(), list.end(), buffer->GetSize(),
                               [](uint64_t size, const DataBufferGLES* b) { return size < b->GetSize(); });
    list.insert(at, buffer);
}

void DataBufferPoolGLES::Release(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    // The caller gives up the pointer here. Releasing it twice would list it twice and later hand
    // one buffer to two owners.
    if (buffer->IsInFlight())
        m_Pending.push_back(buffer);
    else
        AddFree(buffer);
}

void DataBufferPoolGLES::AdvanceFrame()
{
    const GLFunctions& f = m_GL.gl;
    if (GraphicsCapsInstance().gles.atLeastGLES30 && f.glFenceSync != nullptr && f.glClientWaitSync != nullptr)
    {
        size_t done = 0;
        // Fences are queued in frame order, so the first unsignaled one ends the search. The zero
        // timeout makes this a poll that does not block.
        while (done < m_Fences.size() && f.glClientWaitSync(m_Fences[done].sync, 0, 0) == GL_ALREADY_SIGNALED)
        {
            m_CompletedFrame = m_Fences[done].frame;
            f.glDeleteSync(m_Fences[done].sync);
            ++done;
        }
        m_Fences.erase(m_Fences.begin(), m_Fences.begin() + static_cast<ptrdiff_t>(done));
        // The fence carries the number of the frame now ending, hence the increment further down.
        // Once the fence of frame 12 has signaled, buffers last used in frame 12 become idle.
        m_Fences.push_back({f.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), m_CurrentFrame});
    }
    else
        ++m_CompletedFrame;
    ++m_CurrentFrame;
    for (size_t i = 0; i < m_Pending.size();)
    {
        if (m_Pending[i]->IsInFlight())
        {
            ++i;
            continue;
        }
        AddFree(m_Pending[i]);
        // The last element fills the gap and i stays put, so that the moved buffer is tested as
        // well.
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
    }
    if (m_CurrentFrame % 10 == 0)
        Prune();
}

void DataBufferPoolGLES::Prune()
{
    for (auto& list : m_Free)
        for (auto it = list.begin(); it != list.end();)
        {
            DataBufferGLES* buffer = *it;
            const float idle = static_cast<float>(m_CurrentFrame - buffer->LastUseFrame());
            float sizeTerm = static_cast<float>(buffer->GetSize()) * (1.0f / 6000.0f);
            if (sizeTerm > 50.0f)
                sizeTerm = 50.0f;
            // Large buffers go sooner: 60000 bytes add about 10, so 49 idle frames suffice, and
            // from about 300000 bytes the term stops at 50, leaving 9. Deletion happens at the
            // first prune after that, as it runs every tenth frame.
            if (idle + sizeTerm >= kPruneAge && !buffer->IsInFlight())
            {
                VELMO_DELETE(buffer, kMemGfxDevice);
                it = list.erase(it);
            }
            else
                ++it;
        }
}

void DataBufferPoolGLES::ForgetAll()
{
    // Unlike the destructor, this calls ForgetName before each deletion and drops the fences
    // without glDeleteSync. The pool stays usable and its frame numbers carry on.
    for (auto& list : m_Free)
    {
        for (DataBufferGLES* buffer : list)
        {
            buffer->ForgetName();
            VELMO_DELETE(buffer, kMemGfxDevice);
        }
        list.clear();
    }
    for (DataBufferGLES* buffer : m_Pending)
    {
        buffer->ForgetName();
        VELMO_DELETE(buffer, kMemGfxDevice);
    }
    m_Pending.clear();
    m_Fences.clear();
}

size_t DataBufferPoolGLES::FreeCount(int32_t usage) const
{
    // Pending buffers and those on loan are not counted; an invalid usage gives 0.
    return usage >= 0 && usage < kDataBufferUsageCount ? m_Free[usage].size() : 0;
}
