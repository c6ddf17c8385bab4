// Sprite render nodes and their drawing: each node carries a small draw record (its mesh and buffers,
// colour, flips and mask interaction); nodes are drawn from their CPU mesh, transformed into dynamic
// vertex memory with colour and flips baked in, alone or merged into dynamic batches, under the stencil
// state of their mask interaction.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/MeshGpuBuffers.h"

struct MeshBuffers;
struct SharedMeshData;
struct DeviceStencilState;
struct InstancingLayout;
class GfxDevice;

struct SpriteDrawRecord
{
    MeshBuffers* buffers;       // one reference held
    SharedMeshData* mesh;       // one reference held
    ColorRGBAf color;
    uint8_t flipX;
    uint8_t flipY;
    int32_t maskInteraction;
};

enum
{
    kSpriteBatchMaxMeshVertices = 300,
    kSpriteBatchMaxMeshAttributes = 900,
    kSpriteBatchMaxIndexBytes = 64000,
    kSpriteBatchMaxVertices = 65535,
    kSpriteBatchMaxIndices = 32000,
};

// Fills the node's sprite fields: a draw record from the queue's scratch memory (taking a reference on
// buffers; mesh's reference passes to the record) and the callbacks.
void SetupSpriteRenderNode(RenderNodeScratch& scratch, RenderNode& node, MeshBuffers* buffers, SharedMeshData* mesh, const ColorRGBAf& color,
                           bool flipX, bool flipY, int32_t maskInteraction, uint32_t instancingKey);

void SpriteDrawNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t passChannels);
// With an instancing layout the run is drawn instanced from the uploaded buffers (SpriteInstancedBuffers):
// one instanced draw per stretch of neighbouring nodes that draw the same mesh under the same mask
// interaction, colour and flips per instance. Otherwise in dynamic batches.
void SpriteDrawNodes(GfxDevice& device, const RenderNodeQueue& queue, const int32_t* nodeIndices, int count, uint32_t passChannels,
                     const InstancingLayout* instancing = nullptr);
void SpriteReleaseNode(RenderNodeQueue& queue, int nodeIndex);
// The uploaded buffers of a record for drawing them directly (instanced drawing, masks): the mesh's index
// and stream buffers, then one device default stream per slot for channels the pass reads, the device must
// always get and the mesh lacks (normal and tangent share the float one: (0, 0, -1) and (1, 0, 0, -1)); the
// declaration for those, and the first submesh's range. False when the buffers cannot be drawn.
bool SpriteInstancedBuffers(GfxDevice& device, const SpriteDrawRecord& record, uint32_t passChannels, VertexStreamSet& streams,
                            DrawBuffersRange& range);
// One dynamic batch of the nodes; false for an empty run.
bool SpriteDrawBatch(GfxDevice& device, const RenderNodeQueue& queue, const int32_t* nodeIndices, int count, uint32_t totalVertices,
                     uint32_t totalIndices, uint32_t passChannels);

// The stencil states of mask interactions 0 (test off), 1 and 2, made when graphics starts and with each device.
void CreateSpriteStencilStates(GfxDevice& device);
void ForgetSpriteStencilStates();
const DeviceStencilState* GetSpriteStencilState(int32_t maskInteraction);
