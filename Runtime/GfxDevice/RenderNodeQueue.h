// The per-frame draw records that render loops sort and draw: one RenderNode per visible renderer node,
// kept in a RenderNodeQueue for one camera or shadow pass. The batch drawing of the device layer reads
// the fields below; the preparation pass that fills the queue belongs to the lighting code.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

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

    int NodeKind() const { return kind & 0x3F; }
    bool IsMeshKind() const { return NodeKind() == kRenderNodeMeshRenderer || NodeKind() >= kRenderNodeOtherMeshKinds; }
};

struct RenderNodeQueue
{
    explicit RenderNodeQueue(MemoryLabel label = kMemRenderer) : nodes(label) {}
    // Runs each record's cleanup callback.
    ~RenderNodeQueue()
    {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].cleanupCallback != nullptr)
                nodes[i].cleanupCallback(*this, int(i));
    }
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    dynamic_array<RenderNode> nodes;
    int32_t preparedCount = 0;
    int32_t projectorCount = 0;
};

// Applies a node's world matrix and transform type before a single-node draw.
void SetDeviceWorldTransform(GfxDevice& device, const RenderNode& node);
