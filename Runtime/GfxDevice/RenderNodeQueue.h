// The per-frame draw records that render loops sort and draw: one RenderNode per visible renderer node,
// kept in a RenderNodeQueue for one camera or shadow pass. The batch drawing of the device layer reads
// the fields below; the preparation pass that fills the queue belongs to the lighting code.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderNodeScratch.h"

class GfxDevice;
class ShaderPropertySheet;
struct SharedMeshData;
struct MeshBuffers;
struct RenderNodeQueue;

enum RenderNodeTransformType
{
    kTransformScaled = 2,
    kTransformOddNegativeScale = 4,
};

enum RenderNodeKind
{
    kRenderNodeMeshRenderer = 1,
    kRenderNodeOtherMeshKinds = 10,   // this and above: other mesh-based kinds
};

// A node's mesh: the shared data, its GPU buffers and any additional vertex streams.
struct RenderNodeMeshData
{
    SharedMeshData* shared = nullptr;
    const MeshBuffers* buffers = nullptr;
    const VertexStreamSource* additionalStreams = nullptr;
    int32_t additionalStreamCount = 0;
};

typedef void (*RenderNodeDrawCallback)(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, int subMeshIndex);
typedef void (*RenderNodeCleanupCallback)(RenderNodeQueue& queue, int nodeIndex);
// Draws a run of nodes that share one material pass, with the channels the pass reads; the callback
// applies each node's world transform itself (or batches the run). instancing: the pass's instancing
// layout when the run may be drawn instanced, null otherwise.
typedef void (*RenderNodeDrawRunCallback)(GfxDevice& device, const RenderNodeQueue& queue, const int32_t* nodeIndices, int count,
                                          uint32_t channelMask, const struct InstancingLayout* instancing);

struct RenderNode
{
    Matrix4x4f localToWorld;
    int32_t transformType = 0;
    uint8_t kind = 0;            // low 6 bits: node kind
    bool staticBatched = false;
    int32_t staticBatchId = 0;
    int32_t layer = 0;
    int32_t kindWord = 0;        // 0 for renderer records, 1 for projector records
    const ShaderPropertySheet* properties = nullptr;
    uint32_t propertiesKey = 0;  // the second per-node key that separates property sources
    RenderNodeMeshData* meshData = nullptr;
    float lodFade = 0.0f;
    uint16_t spriteFlip = 0;     // x in the low byte, y in the high byte
    ColorRGBAf color{1, 1, 1, 1};
    void* customData = nullptr;
    RenderNodeDrawCallback drawCallback = nullptr;
    RenderNodeCleanupCallback cleanupCallback = nullptr;
    RenderNodeDrawRunCallback drawRunCallback = nullptr;   // set: the loop hands runs of such nodes to it
    uint32_t instancingKey = 0;

    int NodeKind() const { return kind & 0x3F; }
    bool IsMeshKind() const { return NodeKind() == kRenderNodeMeshRenderer || NodeKind() >= kRenderNodeOtherMeshKinds; }
};

struct RenderNodeQueue
{
    explicit RenderNodeQueue(MemoryLabel label = kMemRenderer) : nodes(label), scratch(label) {}
    // Runs each record's cleanup callback, then frees the scratch records.
    ~RenderNodeQueue()
    {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].cleanupCallback != nullptr)
                nodes[i].cleanupCallback(*this, int(i));
    }
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // Per-node records that live as long as the queue, without an allocation each.
    void* AllocScratch(size_t bytes) { return scratch.Allocate(bytes); }

    dynamic_array<RenderNode> nodes;
    RenderNodeScratch scratch;
    int32_t preparedCount = 0;
    int32_t projectorCount = 0;
};

// Applies a node's world matrix and transform type before a single-node draw.
void SetDeviceWorldTransform(GfxDevice& device, const RenderNode& node);
