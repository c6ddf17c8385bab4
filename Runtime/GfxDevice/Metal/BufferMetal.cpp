/*
 * Stores each buffer's contents in a scratch region and carries out the device's calls to create,
 * write, read and delete buffers. A write goes through BeginWrite, a copy and EndWrite, which
 * stamps the region with the current frame; the next BeginWrite compares that stamp with the last
 * completed frame to choose between reusing the region and moving. A pointer into a dynamic buffer
 * is therefore good only until its next write. Compute buffers add themselves to the device's map
 * when made and leave it when destroyed, and the calls that take an id find them there.
 */
#include "Runtime/GfxDevice/Metal/BufferMetal.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKVulkan.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

namespace
{
// Bits 2 to 6 mark a compute buffer. The counter bits, 4 and 5, lie within them, so a buffer with
// a counter always gets the prefix that holds it.
const uint32_t kComputeKinds = 0x7C;
const uint32_t kCounterKinds = 0x30;

int32_t CurrentFrame()
{
    return int32_t(GetMetalFrameCounters().current.load(std::memory_order_acquire));
}

// The acquire load pairs with the release store made by the completion handler in FinishFrame,
// which runs on another thread.
int32_t CompletedFrame()
{
    return int32_t(GetMetalFrameCounters().completed.load(std::memory_order_acquire));
}

// Runs in the base class's initialiser, so m_Desc.size is at least 1 from the start, while the
// constructor's own desc still shows the 0 that was asked for.
GfxBufferDesc WithSize(const GfxBufferDesc& desc)
{
    GfxBufferDesc sized = desc;
    if (sized.size == 0)
        sized.size = 1;
    return sized;
}
}

BufferMetal::BufferMetal(MTKDevice* device, const GfxBufferDesc& desc, const void* initialData, ComputeBufferMap* computeBuffers)
    : GfxBuffer(WithSize(desc))
{
    if (desc.size == 0)
    {
        ConsolePrintf("Metal: buffer with 0 size was requested\n");
        // The caller has no bytes behind a size of 0, and the Update below would otherwise read
        // one.
        initialData = nullptr;
    }
    const bool compute = (desc.target & kComputeKinds) != 0;
    m_HasCounter = (desc.target & kCounterKinds) != 0;
    m_IsDynamic = desc.usage != 0 || compute;
    // The counter word is padded to the device's storage-buffer offset alignment, so kernels can be given the
    // data (which starts after it) as a buffer of their own.
    m_CounterPrefix = compute ? std::max<uint64_t>(4, device->vulkan().Properties().limits.minStorageBufferOffsetAlignment) : 0;
    // With an offset alignment of 256, a compute buffer of 1000 data bytes takes 1256; other
    // buffers have no prefix.
    m_ByteCount = m_Desc.size + m_CounterPrefix;
    m_Scratch = new MetalScratchBuffer(device, compute ? 4 : 1, uint32_t(m_ByteCount), m_IsDynamic ? 16 : 1, m_IsDynamic ? 4 : 1);
    // A dynamic buffer with initial data is skipped because Update allocates its region through
    // BeginWrite. A static buffer needs its region now, as BeginWrite never allocates one for it,
    // and a compute buffer needs it for the zeroing below.
    if (!m_IsDynamic || initialData == nullptr || compute)
        m_Scratch->Allocate(size_t(m_ByteCount), &m_Allocation, compute ? uint32_t(m_CounterPrefix) : 1);
    if (compute)
    {
        char label[32];
        snprintf(label, sizeof(label), "Compute_%d", int(desc.computeID));
        m_Label = label;
        ApplyLabel();
        // Zeroed before the initial data is written, so that data is kept.
        memset(m_Allocation.base + m_Allocation.offset, 0, m_Allocation.size);
        // When the id is already taken, emplace answers false and m_ComputeBuffers stays null.
        // This buffer then cannot be reached by id, even after the first one is deleted.
        if (computeBuffers != nullptr && computeBuffers->emplace(desc.computeID, this).second)
            m_ComputeBuffers = computeBuffers;
    }
    if (initialData != nullptr)
        Update(initialData, size_t(m_Desc.size));
}

BufferMetal::BufferMetal(const GfxBufferDesc& desc, const ScratchAllocation& region) : GfxBuffer(WithSize(desc)), m_Allocation(region)
{
    // The destructor releases the region of a view just as it does an owned one, so the view needs
    // a reference of its own.
    if (m_Allocation.buffer != nullptr)
        m_Allocation.buffer->retain();
    m_ByteCount = region.size;
    m_IsDynamic = true;
}

BufferMetal::~BufferMetal()
{
    // Only the entry this buffer made goes: a later buffer of the same id was never registered.
    if (m_ComputeBuffers != nullptr)
    {
        auto it = m_ComputeBuffers->find(m_Desc.computeID);
        if (it != m_ComputeBuffers->end() && it->second == this)
            m_ComputeBuffers->erase(it);
    }
    ReleaseScratchAllocation(m_Allocation);
    delete m_Scratch;
}

void BufferMetal::ApplyLabel()
{
    if (m_Allocation.buffer != nullptr && !m_Label.empty())
        m_Allocation.buffer->setLabel(m_Label.c_str());
}

void BufferMetal::MoveToFreshRegion()
{
    // The old region stays referenced through this copy until its bytes are carried over, and only
    // then is it released.
    const ScratchAllocation previous = m_Allocation;
    m_Allocation = ScratchAllocation();
    m_Scratch->FrameTick();
    // Aligning the region to the prefix also aligns the data after it: with a prefix of 256, a
    // region at 512 has its data at 768. The copy below spans the whole region, so the counter
    // moves along with the data.
    m_Scratch->Allocate(size_t(m_ByteCount), &m_Allocation, m_CounterPrefix > 0 ? uint32_t(m_CounterPrefix) : 1);
    // A partial write keeps the rest of the data.
    if (previous.buffer != nullptr)
    {
        memcpy(m_Allocation.base + m_Allocation.offset, previous.base + previous.offset, std::min(previous.size, m_Allocation.size));
        ScratchAllocation released = previous;
        ReleaseScratchAllocation(released);
    }
    ApplyLabel();
}

// The range test subtracts instead of adding, so a huge offset or length cannot wrap round: with
// 100 data bytes, 20 bytes at offset 90 are refused because only 10 remain. A dynamic buffer that
// has no region yet gets its first one here.
void* BufferMetal::BeginWrite(size_t offset, size_t length)
{
    const uint64_t dataSize = m_ByteCount - m_CounterPrefix;
    if (length == 0 && offset <= dataSize)
        length = size_t(dataSize - offset);
    // A view of another's region (no storage of its own) is never written through.
    if (offset > dataSize || length > dataSize - offset || m_Scratch == nullptr)
        return nullptr;
    // The GPU may still read the region of a frame it has not completed.
    if (m_IsDynamic && (m_Allocation.buffer == nullptr || m_Allocation.frame >= CompletedFrame()))
        MoveToFreshRegion();
    return m_Allocation.base + m_Allocation.offset + m_CounterPrefix + offset;
}

// With frame 8 current and frame 6 completed, a dynamic buffer stamped 8 moves again at its next
// write, even within the same frame. Its region is reused only once the completed count has passed
// 8.
void BufferMetal::EndWrite()
{
    m_Allocation.frame = CurrentFrame();
}

void BufferMetal::MarkUsedThisFrame()
{
    m_Allocation.frame = CurrentFrame();
}

void BufferMetal::Update(const void* data, size_t length)
{
    if (data == nullptr)
        return;
    const uint64_t dataSize = m_ByteCount - m_CounterPrefix;
    // A length that is too long is cut to the data size here, where BeginWrite would refuse it. A
    // length of 0 reads the full data size from the caller's pointer.
    if (length == 0 || length > dataSize)
        length = size_t(dataSize);
    void* destination = BeginWrite(0, length);
    if (destination == nullptr)
        return;
    memcpy(destination, data, length);
    EndWrite();
}

GfxBuffer* GfxDeviceMetal::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t)
{
    BufferMetal* buffer = VELMO_NEW(BufferMetal, kMemGfxDevice)(m_LayerDevice, desc, initialData, &m_ComputeBuffers);
    LinkBuffer(buffer);
    return buffer;
}

// Always copies the buffer's whole size, so data must hold that many bytes.
void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t)
{
    if (buffer != nullptr)
        static_cast<BufferMetal*>(buffer)->Update(data, size_t(buffer->GetSize()));
}

void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    // A write of no bytes asks for nothing (the buffer's own rule would take it as "to the end").
    if (buffer == nullptr || size == 0)
        return nullptr;
    return static_cast<BufferMetal*>(buffer)->BeginWrite(offset, size);
}

void GfxDeviceMetal::EndBufferWrite(GfxBuffer* buffer, size_t)
{
    if (buffer != nullptr)
        static_cast<BufferMetal*>(buffer)->EndWrite();
}

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinked while the object still exists; its destructor then removes its id from the compute
    // map.
    UnlinkBuffer(buffer);
    VELMO_DELETE(static_cast<BufferMetal*>(buffer), kMemGfxDevice);
}

// An unknown id, null data or a size of 0 is ignored without a message; only a range that does not
// fit is reported.
void GfxDeviceMetal::SetComputeBufferData(int32_t id, const void* data, size_t size, size_t offset)
{
    auto found = m_ComputeBuffers.find(uint32_t(id));
    if (found == m_ComputeBuffers.end() || data == nullptr || size == 0)
        return;
    BufferMetal* buffer = found->second;
    // A write must lie inside the buffer's data (never into its counter or past its region).
    void* destination = offset <= buffer->GetSize() && size <= buffer->GetSize() - offset ? buffer->BeginWrite(offset, size) : nullptr;
    if (destination == nullptr)
    {
        ConsolePrintf("Metal: ComputeBuffer.SetData refused: %zu bytes at %zu do not fit a buffer of %llu bytes\n", size, offset,
                      static_cast<unsigned long long>(buffer->GetSize()));
        return;
    }
    memcpy(destination, data, size);
    buffer->EndWrite();
}

void GfxDeviceMetal::GetComputeBufferData(int32_t id, void* destination, size_t size, size_t offset)
{
    auto found = m_ComputeBuffers.find(uint32_t(id));
    if (found == m_ComputeBuffers.end() || destination == nullptr || size == 0)
        return;
    const BufferMetal* buffer = found->second;
    // Must come before the copy, since the region is read directly by the CPU and a kernel may
    // still be writing it.
    WaitForComputeWriter(id);
    // A refused read leaves the destination untouched. Offsets count from the data: offset 16 in a
    // region at 512 with a prefix of 256 reads from base + 784.
    if (offset > buffer->GetSize() || size > buffer->GetSize() - offset || buffer->Allocation().base == nullptr)
    {
        ConsolePrintf("Metal: ComputeBuffer.GetData refused: %zu bytes at %zu do not fit a buffer of %llu bytes\n", size, offset,
                      static_cast<unsigned long long>(buffer->GetSize()));
        return;
    }
    // A kernel's writes are complete: the wait above.
    memcpy(destination, buffer->Allocation().base + buffer->Allocation().offset + buffer->CounterPrefixBytes() + offset, size);
}
