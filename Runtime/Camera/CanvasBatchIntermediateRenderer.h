// CanvasBatchIntermediateRenderer: one batch of a canvas drawn in camera or world space, handed to the cameras for
// one frame as an intermediate renderer (renderer type 10). It holds a reference on the canvas's vertex and index
// buffers and its sub-batches (a draw range and the per-draw properties, if any); each record it emits holds its own
// references, so a record stays drawable after the renderer is gone, and the queue's clean-up drops them.
#pragma once
#include <cstdint>
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderData/ThreadSharedObject.h"

class GfxBuffer;
class GfxDevice;
class ShaderPropertySheet;
class CanvasBatchRendererList;

// A device buffer shared between the canvas that fills it and the records that draw it: the last reference deletes it
// on the device (when there still is one).
class SharedGeometryBuffer : public ThreadSharedObjectBase
{
public:
    // Takes over the buffer; one reference for the caller.
    static SharedGeometryBuffer* Create(GfxBuffer* buffer);
    ~SharedGeometryBuffer() override;
    GfxBuffer* Get() const { return m_Buffer; }

private:
    explicit SharedGeometryBuffer(GfxBuffer* buffer) : ThreadSharedObjectBase(kMemRenderer), m_Buffer(buffer) {}
    GfxBuffer* m_Buffer;
};

struct CanvasSubBatch
{
    DrawBuffersRange range;
    const ShaderPropertySheet* properties = nullptr;   // one reference held, or null
};

class CanvasBatchIntermediateRenderer : public IntermediateRenderer
{
public:
    // A renderer from the pool, linked into owner's list (out of any previous one), holding one reference on each
    // buffer, initialised with scene mask bit 63, and entered into the list of the camera of cameraInstanceID (the
    // global list for 0). drawFlags: the channel mask the draw passes to the device (low 32 bits); streamValue: the
    // vertex stride.
    static CanvasBatchIntermediateRenderer* Create(CanvasBatchRendererList& owner, SharedGeometryBuffer* vertexBuffer, uint64_t drawFlags,
                                                   int32_t streamValue, SharedGeometryBuffer* indexBuffer, const Matrix4x4f& worldMatrix,
                                                   uint32_t layer, int castShadows, const AABB& localBounds, int32_t materialID,
                                                   bool receiveShadows, int32_t canvasSortValue, int32_t cameraInstanceID);
    // Runs the destructor and gives the block back to the pool.
    static void Destroy(CanvasBatchIntermediateRenderer* renderer);

    // Appends a sub-batch, taking one reference on the sheet (null: no per-draw properties).
    void AddSubBatch(const DrawBuffersRange& range, const ShaderPropertySheet* properties);
    // Drops every sub-batch's sheet and both buffer references, and empties the sub-batches.
    void ReleaseResources();

    // No sub-batch: no record. Otherwise the base record, and as its custom data the buffers, the stream value, the
    // draw flags and a copy of the sub-batches, each with one more reference.
    int EmitRenderNode(RenderNodeQueue& queue) override;

    int GetSubBatchCount() const { return int(m_SubBatchCount); }
    const CanvasSubBatch& GetSubBatch(int index) const;
    int32_t GetCanvasSortValue() const { return m_CanvasSortValue; }
    // The node's extra sort word is the canvas sort value's low 16 bits.
    uint16_t GetExtraSortWord() const override { return uint16_t(m_CanvasSortValue); }
    SharedGeometryBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    SharedGeometryBuffer* GetIndexBuffer() const { return m_IndexBuffer; }

    // The record's draw and clean-up (what the render loops call through the record).
    static void DrawNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, int subMeshIndex);
    static void CleanupNode(RenderNodeQueue& queue, int nodeIndex);

private:
    friend class CanvasBatchRendererList;
    CanvasBatchIntermediateRenderer();
    ~CanvasBatchIntermediateRenderer() override;

    CanvasBatchRendererList* m_Owner = nullptr;
    CanvasBatchIntermediateRenderer* m_Previous = nullptr;
    CanvasBatchIntermediateRenderer* m_Next = nullptr;
    SharedGeometryBuffer* m_VertexBuffer = nullptr;
    SharedGeometryBuffer* m_IndexBuffer = nullptr;
    int32_t m_StreamValue = 0;
    uint64_t m_DrawFlags = 0;
    int32_t m_CanvasSortValue = 0;
    // A range of the owner's sub-batches (renderers are made and dropped every frame; the owner's storage stays).
    uint32_t m_FirstSubBatch = 0;
    uint32_t m_SubBatchCount = 0;
};

// A canvas's list of the renderers it made this frame, and their sub-batches: one array for all of them, emptied
// (its memory kept) when the last renderer leaves, so a canvas emitting the same batches every frame allocates
// nothing for them.
class CanvasBatchRendererList
{
public:
    CanvasBatchRendererList() = default;
    ~CanvasBatchRendererList() { DestroyAll(); }
    CanvasBatchRendererList(const CanvasBatchRendererList&) = delete;
    CanvasBatchRendererList& operator=(const CanvasBatchRendererList&) = delete;

    // Links the renderer first, out of any previous list (its sub-batches move along with their references).
    void Link(CanvasBatchIntermediateRenderer& renderer);
    void Unlink(CanvasBatchIntermediateRenderer& renderer);
    // Destroys every listed renderer (each leaves its camera list too).
    void DestroyAll();
    bool IsEmpty() const { return m_First == nullptr; }
    int Count() const;
    CanvasBatchIntermediateRenderer* First() const { return m_First; }
    static CanvasBatchIntermediateRenderer* Next(const CanvasBatchIntermediateRenderer& renderer) { return renderer.m_Next; }

private:
    friend class CanvasBatchIntermediateRenderer;
    CanvasBatchIntermediateRenderer* m_First = nullptr;
    dynamic_array<CanvasSubBatch> m_SubBatches{kMemRenderer};
};

// Blocks of the canvas-batch pool handed out and not yet given back (tests).
int GetCanvasBatchRendererBlocksInUse();
