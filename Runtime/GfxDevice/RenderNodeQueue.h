// The per-frame draw records that render loops sort and draw: one RenderNode per visible renderer node,
// kept in a RenderNodeQueue for one camera or shadow pass. The batch drawing of the device layer reads
// the fields below; the preparation pass that fills the queue (in parallel jobs, each writing its own
// range of records with its own scratch) belongs to the camera code, the renderer-specific parts of a
// record to the renderers.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderNodeScratch.h"

class GfxDevice;
class Material;
class Renderer;
class ShaderPropertySheet;
class ThreadSharedObjectBase;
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

// One material of a node: its shared data (one reference held by the node, released with the queue),
// the material itself for the render loop's passes and its custom render queue (-1 for the fallback
// that stands in for a missing material).
struct RenderNodeMaterial
{
    ThreadSharedObjectBase* sharedData;
    Material* material;
    int32_t customRenderQueue;
};

// What a renderer is handed when asked for its record: which slot to fill, the scratch its per-node data
// goes into, the LOD fade and the renderer's position in the visible order. strictMaterials: the request
// comes from a job, so materials are looked up among loaded objects only and never rebuilt.
struct RenderNodeRequest
{
    Renderer* renderer = nullptr;
    float lodFade = 0.0f;
    int32_t nodeIndex = 0;
    RenderNodeScratch* scratch = nullptr;
    uint32_t visibleOrder = 0;
    bool strictMaterials = false;
};

enum : uint32_t { kDefaultSortingKey = 0x80008000u };

// What a renderer answers instead of a record index: nothing to draw, or (in a job only) a record that
// needs the main thread (materials not loaded or not built).
enum { kNoRenderNode = -1, kRenderNodeLeftToMainThread = -2 };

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
    // The renderer's last-frame vertex positions ride with this node's mesh (texture coordinate set 3): the motion
    // vectors of a mesh whose vertices moved.
    bool hasLastPositions = false;

    // Written from the renderer: its sorting key, bounds, identity and materials.
    uint32_t sortingKey = kDefaultSortingKey;
    AABB worldBounds;
    int32_t instanceID = 0;
    Renderer* renderer = nullptr;
    int32_t sortingEntry = 0;    // which of the renderer's places in the sorted order this record draws at
    uint32_t visibleOrder = 0;   // the renderer's position among the visible ones (stable across job counts)
    int32_t materialCount = 0;
    RenderNodeMaterial* materials = nullptr;   // materialCount entries in the queue's scratch, null for none

    // The renderer's materials into the node (count, then the entries in the request's scratch): a
    // missing material gets the fallback material and -1. The strict form takes only loaded materials
    // whose shared data is ready; anything else fails the whole collection, drops the references already
    // taken and answers false (the scratch stays used). Defined with the renderers, which know materials.
    static void CollectMaterials(Renderer& renderer, RenderNodeScratch& scratch, RenderNode& node);
    static bool CollectMaterialsStrict(Renderer& renderer, RenderNodeScratch& scratch, RenderNode& node);
    // Drops the node's material references.
    void ReleaseMaterials();

    int NodeKind() const { return kind & 0x3F; }
    bool IsMeshKind() const { return NodeKind() == kRenderNodeMeshRenderer || NodeKind() >= kRenderNodeOtherMeshKinds; }
};

struct RenderNodeQueue
{
    explicit RenderNodeQueue(MemoryLabel label = kMemRenderer) : nodes(label), scratch(label) {}
    // Runs each record's cleanup callback and drops its material references, then frees the scratch.
    ~RenderNodeQueue();
    // The same for every node, then an empty queue that keeps its node array and its current scratch
    // block for the next fill.
    void Clear();
    // Each node's cleanup callback and material references.
    void ReleaseNodes();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // Per-node records that live as long as the queue, without an allocation each: from the queue's own
    // scratch, or from the scratch of the request being filled (a job's own).
    void* AllocScratch(size_t bytes) { return scratch.Allocate(bytes); }
    static void* AllocScratch(const RenderNodeRequest& request, size_t bytes) { return request.scratch->Allocate(bytes); }

    dynamic_array<RenderNode> nodes;
    RenderNodeScratch scratch;
    int32_t preparedCount = 0;
    int32_t projectorCount = 0;
};

// Applies a node's world matrix and transform type before a single-node draw.
void SetDeviceWorldTransform(GfxDevice& device, const RenderNode& node);
