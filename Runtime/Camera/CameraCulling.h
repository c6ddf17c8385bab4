// Culling a camera's view: every visible renderer on a layer of the camera's mask whose finite world
// bounds meet the view frustum emits its render node, and each of its materials becomes one draw
// record (node, material, submesh, queue, sorting order and camera distance) for the render loop.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Plane.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Camera/RenderNodePreparation.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"

class Material;
class Renderer;
class Shader;
class AABB;

// Renderer types 0..10 (RendererType) may have after-culling callbacks.
enum { kCulledRendererTypeCount = 11 };

struct VisibleDrawRecord
{
    int32_t nodeIndex;
    int32_t subMesh;
    Material* material;
    int32_t queue;          // render queue of the material
    int32_t sortingLayer;
    int32_t sortingOrder;
    float distance;         // along the camera's view direction
    Vector3f centre;        // of the renderer's world bounds
    uint32_t sequence;      // culling order, the last tie-breaker

    // What the deferred loops' opaque orders compare (RenderLoops/DeferredRecordOrder.h), copied from the node,
    // its renderer and the material so that the sort reads flat records.
    uint32_t layeringWord = kDefaultSortingKey;  // the node's sorting key
    // Bits 20-31 the material's instance id, bits 0-19 the node's properties hash (0 for an instanced material).
    uint32_t batchingKey = 0;
    uint32_t geometryKey = 0;           // static-batch key: the node's static-batch geometry in bits 16-31, the submesh below
    float sortDistance = 0.0f;          // the camera's sort distance (ComputeSortDistance; larger is nearer)
    int32_t staticBatchId = 0;
    uint16_t staticBatchSubMeshCount = 0;  // 0: not statically batched
    uint16_t staticBatchFirstSubMesh = 0;
    uint16_t lightmapIndex = 0xFFFF;    // the renderer's baked lightmap
    uint16_t tieBreakWord = 0;          // the node's extra sort word (a canvas batch's sort value)
};
// The order keys of a record from its node (renderer and material already set in the record).
void SetRecordOrderKeys(VisibleDrawRecord& record, const RenderNode& node, uint16_t tieBreakWord = 0);

struct CullResults
{
    explicit CullResults(MemoryLabel label = kMemRenderer) : nodes(label), records(label), visibleDynamic(label), followUps(label) {}
    // Back to the state of a fresh one, keeping the arrays' storage, for results kept from frame to frame.
    void Clear();
    // Clear, and the storage goes too.
    void FreeStorage();
    RenderNodeQueue nodes;
    dynamic_array<VisibleDrawRecord> records;
    // Indices of the visible dynamic nodes of the renderer registry.
    dynamic_array<int32_t> visibleDynamic;
    // The visible renderers whose records the main thread made (the jobs left them to it), in visible order.
    dynamic_array<Renderer*> followUps;
    // The visible dynamic nodes whose game objects receive "OnWillRenderObject", in visible order (the culling
    // jobs gathered them).
    dynamic_array<int32_t> willRenderObject{kMemRenderer};
    // Per renderer type whose after-culling list has entries: its visible dynamic nodes, in visible order.
    dynamic_array<int32_t> ofRendererType[kCulledRendererTypeCount];
    // The shader that replaces every material for this pass (null: none) and the tag whose value picks its
    // subshader (0: its first subshader).
    Shader* replacementShader = nullptr;
    int32_t replacementTagID = 0;
    // Set once a camera's pass completed; rendering needs it.
    bool culled = false;
    // Working arrays of the culling pass (the culling jobs' callback receivers, the records' slots in visible
    // order), here so that results kept from frame to frame keep their storage too.
    dynamic_array<int32_t> receiverScratch{kMemRenderer};
    dynamic_array<int32_t> slotScratch{kMemRenderer};
};

// The six planes (left, right, bottom, top, near, far) of a world-to-clip matrix, normals inward.
void ExtractProjectionPlanes(const Matrix4x4f& worldToClip, Plane planes[6]);
// Bounds with a NaN or infinite centre or extent are never visible.
bool IsFiniteBounds(const AABB& bounds);
// The render queue a material draws in: its own when set, else its shader's active subshader's.
int32_t MaterialRenderQueue(Material& material);

struct CullingParameters;

// Culls the renderer registry (after bringing moved renderers up to date) and emits the visible
// renderers' nodes and draw records.
void CullRenderers(const Matrix4x4f& worldToClip, const Matrix4x4f& worldToCamera, uint32_t cullingMask, CullResults& results);
void CullRenderers(const CullingParameters& parameters, const Matrix4x4f& worldToCamera, CullResults& results);
// The two steps: the visible nodes (renderers seen for the first time hear of it) with the callback receivers
// among them (willRenderObject and ofRendererType), then their render nodes (RenderNodePreparation.h) and draw
// records, in visible order whatever the number of jobs. The preparation flags default to the camera pass's
// (projectors appended); shadow casters take none.
int CullVisibleSceneNodes(const CullingParameters& parameters, CullResults& results);
void EmitVisibleRenderNodes(const Matrix4x4f& worldToCamera, CullResults& results, int32_t prepareFlags = kPrepareAppendProjectors);
