// Mesh batch drawing: the batch callback of mesh renderers. A run of render nodes that share one pass is
// drawn instanced (when the pass is instanced), as merged index ranges of a statically combined mesh, as
// a dynamic batch transformed on job threads into one dynamic vertex buffer chunk, or node by node.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"

struct SharedMeshData;
struct SubMesh;

struct RenderBatch
{
    const RenderBatchItem* items = nullptr;
    int32_t count = 0;
    bool dynamicBatchingAllowed = true;
    const InstancingLayout* instancing = nullptr;   // null: not instanced
};

enum
{
    kDynamicBatchMaxMeshVertices = 300,
    kDynamicBatchMaxMeshAttributes = 900,
    kDynamicBatchMaxIndices = 32000,
    kDynamicBatchMaxVertices = 65536,
    kDynamicBatchMeshesPerJob = 64,
    kDynamicBatchNodesPerGroup = 88,
    kStaticBatchMaxIndices = 0x60000,
};

// Sets every texture-coordinate bit between the lowest and the highest one the mask has.
uint32_t WidenTexCoordChannels(uint32_t channelMask);
// Dynamic batching reads one interleaved stream of CPU vertices.
bool CanDynamicBatchMesh(const SharedMeshData& mesh, uint32_t channelMask, int vertexCount);
// The sub-mesh a node draws: the last one when the index is too large (null for a mesh without any).
const SubMesh* NodeSubMesh(const SharedMeshData& mesh, int subMeshIndex);
// The preparation used when no mesh module installed its own: the node's buffer record and the sub-mesh range.
bool PrepareSharedMeshDraw(GfxDevice& device, const RenderNode& node, int subMeshIndex, uint32_t channelMask, PreparedMeshDraw& out);

void DrawMeshNodeBatch(GfxDevice& device, const RenderNodeQueue& queue, const RenderBatch& batch, uint32_t channelMask,
                       const ShaderPropertySheet* passDefaults);
void DrawStaticBatch(GfxDevice& device, const Matrix4x4f& world, const SharedMeshData& combined, const PreparedMeshDraw& buffers,
                     const RenderNodeQueue& queue, const RenderBatchItem* items, int count, uint32_t channelMask);
void DrawDynamicBatch(GfxDevice& device, const RenderNodeQueue& queue, const RenderBatchItem* items, int count, uint32_t channelMask);
