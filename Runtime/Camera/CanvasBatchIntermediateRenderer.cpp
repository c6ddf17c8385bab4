/*
 * Turns canvas batches into pooled renderers that cameras pick up, and into queue records that can
 * outlive them. Create links a renderer into its canvas's list and a camera's or the global list,
 * AddSubBatch appends draw ranges, and EmitRenderNode copies everything a draw needs into the
 * queue's scratch memory. DrawNode and CleanupNode then work from that copy alone. The sub-batches
 * of all renderers in a list share one array, each renderer owning a range of it by index. A
 * renderer must therefore release or move its range before it leaves the list.
 */
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include <new>
#include "Runtime/Foundation/Utilities/FixedBlockPool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Mesh/Renderer.h"

namespace
{
// The 1 is a 64-bit constant because shifting a 32-bit one by 63 would be undefined.
const uint64_t kCanvasSceneCullingMask = 1ull << 63;

// Made on first use. Blocks are exactly the size of this class, so a derived class with more
// members would not fit.
FixedBlockPool& CanvasBatchPool()
{
    static FixedBlockPool s_Pool(kMemRenderer, false, "CanvasBatchIntermediateRenderer", int32_t(sizeof(CanvasBatchIntermediateRenderer)),
                                 16 * 1024, 16);
    return s_Pool;
}
// Raised only once a block has been obtained and lowered in Destroy, so 0 means every block is
// back.
int s_BlocksInUse = 0;

// What a record of a canvas batch carries: its own references on the buffers and on every copied sub-batch's sheet.
struct CanvasBatchNodeData
{
    SharedGeometryBuffer* vertexBuffer;
    SharedGeometryBuffer* indexBuffer;
    int32_t streamValue;
    uint64_t drawFlags;
    int32_t subBatchCount;
    // Points into the queue's scratch memory, so CleanupNode drops the sheets' references but does
    // not free the array.
    CanvasSubBatch* subBatches;
};

// Null is a normal value here (no buffer, or no per-draw properties), so this and Release accept
// it.
void AddRef(const ThreadSharedObjectBase* object)
{
    if (object != nullptr)
        object->AddRef();
}
void Release(const ThreadSharedObjectBase* object)
{
    if (object != nullptr)
        object->Release();
}
}  // namespace

SharedGeometryBuffer* SharedGeometryBuffer::Create(GfxBuffer* buffer)
{
    return VELMO_NEW(SharedGeometryBuffer, kMemRenderer)(buffer);
}

SharedGeometryBuffer::~SharedGeometryBuffer()
{
    if (m_Buffer != nullptr && HasGfxDevice())
        GetGfxDevice().DeleteBuffer(m_Buffer);
}

CanvasBatchIntermediateRenderer::CanvasBatchIntermediateRenderer() : IntermediateRenderer(kRendererTypeCanvasBatch)
{
}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    // Must come before Unlink: the sub-batches are reached through m_Owner, which Unlink clears,
    // and it may empty the array too. In the other order the sheets' references would never be
    // dropped.
    ReleaseResources();
    if (m_Owner != nullptr)
        m_Owner->Unlink(*this);
}

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::Create(CanvasBatchRendererList& owner, SharedGeometryBuffer* vertexBuffer,
                                                                         uint64_t drawFlags, int32_t streamValue, SharedGeometryBuffer* indexBuffer,
                                                                         const Matrix4x4f& worldMatrix, uint32_t layer, int castShadows,
                                                                         const AABB& localBounds, int32_t materialID, bool receiveShadows,
                                                                         int32_t canvasSortValue, int32_t cameraInstanceID)
{
    void* block = CanvasBatchPool().Allocate();
    if (block == nullptr)
        return nullptr;
    ++s_BlocksInUse;
    CanvasBatchIntermediateRenderer* renderer = new (block) CanvasBatchIntermediateRenderer();
    // Linking also starts the renderer's empty range at the current end of the shared array.
    owner.Link(*renderer);
    renderer->m_CanvasSortValue = canvasSortValue;
    AddRef(vertexBuffer);
    AddRef(indexBuffer);
    renderer->m_VertexBuffer = vertexBuffer;
    renderer->m_IndexBuffer = indexBuffer;
    renderer->m_StreamValue = streamValue;
    renderer->m_DrawFlags = drawFlags;
    renderer->Initialize(worldMatrix, localBounds, materialID, layer, kCanvasSceneCullingMask, castShadows, receiveShadows);
    IntermediateRendererList* list = cameraInstanceID != 0 ? GetCameraIntermediateRenderers(cameraInstanceID, true) : &GetGlobalIntermediateRenderers();
    list->Add(*renderer);
    return renderer;
}

void CanvasBatchIntermediateRenderer::Destroy(CanvasBatchIntermediateRenderer* renderer)
{
    if (renderer == nullptr)
        return;
    // The object was built by placement new in a pool block, so the destructor is called by hand
    // and the block goes back to the pool; delete would be wrong here.
    renderer->~CanvasBatchIntermediateRenderer();
    CanvasBatchPool().Free(renderer);
    --s_BlocksInUse;
}

// The index counts within this renderer's range: with m_FirstSubBatch 5, index 2 reads entry 7. It
// is not range-checked, and the reference lasts only until the array grows.
const CanvasSubBatch& CanvasBatchIntermediateRenderer::GetSubBatch(int index) const
{
    return m_Owner->m_SubBatches[m_FirstSubBatch + size_t(index)];
}

// A range must stay contiguous. Say A holds entries 0 and 1 and B holds 2: adding to A copies its
// two to 3 and 4, sets its start to 3 and puts the new one at 5. Entries 0 and 1 stay behind
// unused until the list empties.
void CanvasBatchIntermediateRenderer::AddSubBatch(const DrawBuffersRange& range, const ShaderPropertySheet* properties)
{
    if (m_Owner == nullptr)
        return;
    dynamic_array<CanvasSubBatch>& storage = m_Owner->m_SubBatches;
    // Another renderer added after this one: the range moves to the end, its references with it.
    if (m_FirstSubBatch + m_SubBatchCount != storage.size())
    {
        const uint32_t first = uint32_t(storage.size());
        for (uint32_t i = 0; i < m_SubBatchCount; ++i)
        {
            // Copied by value because push_back may reallocate the array, which would leave a
            // reference into it dangling.
            const CanvasSubBatch moved = storage[m_FirstSubBatch + i];
            storage[m_FirstSubBatch + i].properties = nullptr;
            storage.push_back(moved);
        }
        m_FirstSubBatch = first;
    }
    AddRef(properties);
    CanvasSubBatch subBatch;
    subBatch.range = range;
    subBatch.properties = properties;
    storage.push_back(subBatch);
    ++m_SubBatchCount;
}

// Clearing the pointers and the count makes a second call harmless, as when the destructor follows
// an explicit release. The array entries themselves stay until the list empties.
void CanvasBatchIntermediateRenderer::ReleaseResources()
{
    if (m_Owner != nullptr)
        for (uint32_t i = 0; i < m_SubBatchCount; ++i)
        {
            CanvasSubBatch& subBatch = m_Owner->m_SubBatches[m_FirstSubBatch + i];
            Release(subBatch.properties);
            subBatch.properties = nullptr;
        }
    m_SubBatchCount = 0;
    Release(m_VertexBuffer);
    Release(m_IndexBuffer);
    m_VertexBuffer = nullptr;
    m_IndexBuffer = nullptr;
}

int CanvasBatchIntermediateRenderer::EmitRenderNode(RenderNodeQueue& queue)
{
    if (m_SubBatchCount == 0)
        return kNoRenderNode;
    const int index = IntermediateRenderer::EmitRenderNode(queue);
    RenderNode& node = queue.nodes[size_t(index)];
    auto* data = static_cast<CanvasBatchNodeData*>(queue.AllocScratch(sizeof(CanvasBatchNodeData)));
    // Copied because the owner's array may grow or be emptied before the record is drawn.
    auto* copies = static_cast<CanvasSubBatch*>(queue.AllocScratch(sizeof(CanvasSubBatch) * m_SubBatchCount));
    // These references, and those on the sheets below, are balanced by CleanupNode, not by the
    // renderer's own release.
    AddRef(m_VertexBuffer);
    AddRef(m_IndexBuffer);
    *data = CanvasBatchNodeData{m_VertexBuffer, m_IndexBuffer, m_StreamValue, m_DrawFlags, int32_t(m_SubBatchCount), copies};
    for (uint32_t i = 0; i < m_SubBatchCount; ++i)
    {
        copies[i] = GetSubBatch(int(i));
        AddRef(copies[i].properties);
    }
    node.customData = data;
    node.drawCallback = &DrawNode;
    node.cleanupCallback = &CleanupNode;
    return index;
}

// Leaves the record's references alone, so a record can be drawn more than once before its
// clean-up.
void CanvasBatchIntermediateRenderer::DrawNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, int)
{
    const auto* data = static_cast<const CanvasBatchNodeData*>(queue.nodes[size_t(nodeIndex)].customData);
    if (data == nullptr || data->vertexBuffer == nullptr || data->indexBuffer == nullptr)
        return;
    // Keeps the low 32 bits: flags of 0x100000003 give mask 3. All sub-batches share it, so one
    // vertex declaration serves the whole loop.
    const uint32_t mask = uint32_t(data->drawFlags);
    VertexDeclaration* declaration = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(mask))->GetDeclaration(mask, nullptr, true);
    const VertexStreamSource stream{data->vertexBuffer->Get(), uint32_t(data->streamValue)};
    for (int32_t i = 0; i < data->subBatchCount; ++i)
    {
        const CanvasSubBatch& subBatch = data->subBatches[i];
        if (subBatch.properties != nullptr)
            device.SetShaderPropertiesCopied(*subBatch.properties);
        device.DrawBuffers(data->indexBuffer->Get(), &stream, 1, &subBatch.range, 1, declaration, mask);
    }
}

void CanvasBatchIntermediateRenderer::CleanupNode(RenderNodeQueue& queue, int nodeIndex)
{
    RenderNode& node = queue.nodes[size_t(nodeIndex)];
    auto* data = static_cast<CanvasBatchNodeData*>(node.customData);
    if (data == nullptr)
        return;
    Release(data->vertexBuffer);
    Release(data->indexBuffer);
    for (int32_t i = 0; i < data->subBatchCount; ++i)
        Release(data->subBatches[i].properties);
    // A second clean-up then does nothing, and DrawNode skips the record.
    node.customData = nullptr;
}

// ---- the canvas's list ------------------------------------------------------------------------

void CanvasBatchRendererList::Link(CanvasBatchIntermediateRenderer& renderer)
{
    // Already in this list: it keeps its place and its range.
    if (renderer.m_Owner == this)
        return;
    const uint32_t first = uint32_t(m_SubBatches.size());
    if (CanvasBatchRendererList* previous = renderer.m_Owner)
    {
        // The entries move before Unlink, which may empty the previous array. No reference is
        // added; clearing the old pointer hands it over. The two arrays are distinct, so push_back
        // cannot invalidate the reference.
        for (uint32_t i = 0; i < renderer.m_SubBatchCount; ++i)
        {
            CanvasSubBatch& moved = previous->m_SubBatches[renderer.m_FirstSubBatch + i];
            m_SubBatches.push_back(moved);
            moved.properties = nullptr;
        }
        previous->Unlink(renderer);
    }
    renderer.m_FirstSubBatch = first;
    renderer.m_Owner = this;
    renderer.m_Previous = nullptr;
    renderer.m_Next = m_First;
    if (m_First != nullptr)
        m_First->m_Previous = &renderer;
    m_First = &renderer;
}

// Leaves the renderer's count and start alone, since Link still needs the count when moving it.
void CanvasBatchRendererList::Unlink(CanvasBatchIntermediateRenderer& renderer)
{
    if (renderer.m_Owner != this)
        return;
    if (renderer.m_Previous != nullptr)
        renderer.m_Previous->m_Next = renderer.m_Next;
    else
        m_First = renderer.m_Next;
    if (renderer.m_Next != nullptr)
        renderer.m_Next->m_Previous = renderer.m_Previous;
    renderer.m_Owner = nullptr;
    renderer.m_Previous = renderer.m_Next = nullptr;
    // Only an empty list may clear the array, as any remaining renderer holds indices into it.
    // Clearing releases no sheets.
    if (m_First == nullptr)
        m_SubBatches.clear_elements();
}

void CanvasBatchRendererList::DestroyAll()
{
    // Destroy unlinks the renderer, which moves m_First on and ends the loop.
    while (m_First != nullptr)
        CanvasBatchIntermediateRenderer::Destroy(m_First);
}

int CanvasBatchRendererList::Count() const
{
    int count = 0;
    for (const CanvasBatchIntermediateRenderer* r = m_First; r != nullptr; r = r->m_Next)
        ++count;
    return count;
}

int GetCanvasBatchRendererBlocksInUse()
{
    return s_BlocksInUse;
}
