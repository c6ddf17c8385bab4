/*
 * Builds trail ribbons on job workers from one memory block, which opens with the job entries and
 * continues with the inputs they point to. Add fills one entry and takes references, Run hands the
 * block to the device and waits, and TrailGeometryJob orders the positions, builds the vertices
 * and drops the references. Once handed over, the block is freed by FreePassBlock; a pass that
 * never runs is cleaned up by its destructor.
 */
#include "Runtime/Lines/TrailGeometryJobs.h"
#include <cstring>
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/Lines/LineGeometryBuilder.h"

namespace
{
// Position lists up to this many bytes stay on the job's stack.
constexpr size_t kStackPositionBytes = 1999;
// With three 4-byte floats per position this is 1996 / 12 = 166, so 165 points and the head are
// the longest list that avoids the heap.
constexpr int32_t kStackPositions = int32_t((kStackPositionBytes - 3) / sizeof(Vector3f));

size_t EntryBytes(int capacity)
{
    const size_t bytes = sizeof(GeometryJobData) * size_t(capacity);
    // Rounded up so that the inputs behind the entries start aligned: at 16, 40 bytes of entries
    // become 48.
    return (bytes + alignof(TrailGeometryInput) - 1) / alignof(TrailGeometryInput) * alignof(TrailGeometryInput);
}

void DropReferences(TrailGeometryInput& input)
{
    if (input.points != nullptr)
        input.points->Release();
    if (input.parameters != nullptr)
        input.parameters->Release();
    input.points = nullptr;
    input.parameters = nullptr;
}

// Needs n - 1 no larger than the ring. With five slots, oldest slot 2 and n = 6, slots 2, 3, 4, 0,
// 1 land at positions 5, 4, 3, 2, 1 and the head at 0.
void FillPositions(const TrailGeometryInput& input, Vector3f* positions)
{
    const dynamic_array<TrailPoint>& ring = input.points->ring;
    const int32_t size = int32_t(ring.size());
    const int32_t n = input.positionCount;
    positions[0] = input.head;
    // The oldest slot ends the list, so width and colour time 0 sit at the transform.
    for (int32_t j = 0; j < n - 1; ++j)
        positions[n - 1 - j] = ring[size_t((input.oldestSlot + j) % size)].position;
}

// Frees the block once the last job of the pass is done; the entries open it.
void FreePassBlock(void* entries)
{
    VELMO_FREE(kMemTempJobAlloc, entries);
}
}  // namespace

uint32_t TrailVertexCount(const LineParameters& parameters, int32_t positionCount)
{
    // One position has no segment to draw. Five positions with two corner vertices and one cap
    // vertex give 10 + 12 + 12 = 34.
    return positionCount < 2 ? 0u : LineVertexCount(parameters, uint32_t(positionCount), false);
}

void TrailGeometryJob(GeometryJobData* entry)
{
    TrailGeometryInput& input = *static_cast<TrailGeometryInput*>(entry->userData);
    uint8_t* out = static_cast<uint8_t*>(entry->vertexData);
    const int32_t n = input.positionCount;
    // With more points than slots, the modulo in FillPositions would visit a slot twice.
    const bool consistent = input.points != nullptr && input.parameters != nullptr && n >= 2 && size_t(n - 1) <= input.points->ring.size();
    if (out != nullptr && consistent)
    {
        Vector3f onStack[kStackPositions];
        dynamic_array<Vector3f> onHeap(kMemTempAlloc);
        Vector3f* positions = onStack;
        if (n > kStackPositions)
        {
            onHeap.resize_uninitialized(size_t(n));
            positions = onHeap.data();
        }
        FillPositions(input, positions);
        LineGeometryBuilder::Build(out, *input.parameters, input.worldToAlignment, input.alignmentToWorld, positions, uint32_t(n), false);
    }
    else if (out != nullptr)
    {
        // Never leave counted vertices unwritten: zeroed ones draw nothing visible.
        std::memset(out, 0, size_t(entry->vertexCount) * size_t(entry->vertexStride));
    }
    DropReferences(input);
}

TrailGeometryPass::TrailGeometryPass(int capacity)
{
    // Everything stays null and zero here, so Add refuses, Run returns false and the destructor
    // frees nothing.
    if (capacity <= 0)
        return;
    const size_t entryBytes = EntryBytes(capacity);
    m_Block = VELMO_MALLOC_ALIGNED(kMemTempJobAlloc, entryBytes + sizeof(TrailGeometryInput) * size_t(capacity), alignof(TrailGeometryInput));
    m_Entries = static_cast<GeometryJobData*>(m_Block);
    m_Inputs = reinterpret_cast<TrailGeometryInput*>(static_cast<uint8_t*>(m_Block) + entryBytes);
    m_Capacity = capacity;
}

TrailGeometryPass::~TrailGeometryPass()
{
    if (m_Block == nullptr)
        return;
    // Reached only while the pass still owns the block; after Run the jobs drop these references.
    for (int i = 0; i < m_Count; ++i)
        DropReferences(m_Inputs[i]);
    VELMO_FREE(kMemTempJobAlloc, m_Block);
}

uint32_t TrailGeometryPass::Add(LineParameters& parameters, SharedTrailPoints& points, int32_t positionCount, int32_t oldestSlot, const Vector3f& head,
                                const Matrix4x4f& worldToAlignment, const Matrix4x4f& alignmentToWorld)
{
    if (m_Count >= m_Capacity)
        return 0;
    TrailGeometryInput& input = *new (&m_Inputs[m_Count]) TrailGeometryInput();
    input.parameters = parameters.Retain();
    input.points = points.Retain();
    input.worldToAlignment = worldToAlignment;
    input.alignmentToWorld = alignmentToWorld;
    input.positionCount = positionCount;
    input.oldestSlot = oldestSlot;
    input.head = head;
    const uint32_t stride = LineVertexStride(parameters);
    const uint32_t vertices = TrailVertexCount(parameters, positionCount);
    m_Entries[m_Count] = GeometryJobData{nullptr, nullptr, int32_t(vertices), 0, int32_t(stride), &input};
    // The device lays the entries out the same way.
    const uint32_t offset = (m_Bytes + stride - 1) / stride * stride;
    // Ten 52-byte vertices end at 520; a 24-byte trail after them starts at 528 and ends at 768,
    // and the next 52-byte one starts at 780.
    m_Bytes = offset + vertices * stride;
    ++m_Count;
    return offset;
}

bool TrailGeometryPass::Run(GfxDevice& device, DynamicVBOChunkHandle& chunk)
{
    chunk = DynamicVBOChunkHandle();
    if (m_Count == 0)
        return false;
    // From here the device owns the block (the clean-up after the last job frees it), so nothing of it
    // is read again here.
    m_Block = nullptr;
    device.ScheduleDynamicVBOGeometryJobs(&TrailGeometryJob, &FreePassBlock, nullptr, m_Entries, m_Count, kPrimitiveTriangleStrip, &chunk);
    // Without room the jobs still run, with a null write pointer, and just drop their references.
    const bool written = chunk.id >= 0 && chunk.vertexData != nullptr;
    device.CompleteDynamicVBOGeometryJobs();
    m_Entries = nullptr;
    m_Inputs = nullptr;
    m_Count = 0;
    return written;
}
