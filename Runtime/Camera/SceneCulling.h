// Culling the renderer registry's nodes for one camera pass: a node is visible when it has a renderer,
// its layer is in the mask, its scene mask meets the pass's, it is not waiting for removal, it is drawn
// by cameras (not a shadows-only caster), its bounds meet the culling planes and it lies within its
// layer's cull distance. The work is split into parallel-for jobs over ranges of the node list; each
// range writes its survivors into its own slice of the output, and a combine step closes the gaps.
#pragma once
#include <cstdint>
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Plane.h"
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobTypes.h"

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

struct CullingParameters
{
    bool isOrthographic = false;
    Vector3f lodPosition;
    float lodFieldOfView = 60.0f;
    float orthoSize = 5.0f;
    int32_t cameraPixelHeight = 0;
    Plane cullingPlanes[10];
    int32_t cullingPlaneCount = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    uint64_t sceneMask = 0x8000000000000000ull;
    float layerFarCullDistances[32] = {};
    int32_t layerCull = kLayerCullNone;
    Matrix4x4f worldToClipMatrix;
    Vector3f position;
    // Planar layer culling measures along this direction (the camera's forward axis).
    Vector3f layerCullDirection = Vector3f(0, 0, 1);
    // Layers whose distance differs from the far plane's (planar) or limits at all (spherical).
    uint32_t layerDistanceMask = 0;
    // Shadow-caster culling for a light: nodes that cast shadows pass (shadows-only casters too, nodes that cast
    // none never); with skipLightmappedCasters a node whose renderer has a baked lightmap casts no realtime shadow.
    bool shadowCasters = false;
    bool skipLightmappedCasters = false;
    // A point light's sphere: casters must meet it (radius below 0: no sphere).
    Vector3f casterSphereCenter;
    float casterSphereRadius = -1.0f;
};

// Planes from a world-to-clip matrix, six of them, mask all layers, no layer distances.
void InitCullingParametersFromMatrix(const Matrix4x4f& worldToClip, uint32_t cullingMask, CullingParameters& out);

// One range [start, start + count): survivors go to out[start...]; their number. With visibility, each
// survivor's visible-this-frame bit is set there and newlyVisible counts those not yet told.
int CullSceneNodeRange(const CullingParameters& parameters, const SceneNode* nodes, const NodeBounds* bounds, int start, int count, int32_t* out,
                       uint8_t* visibility = nullptr, int* newlyVisible = nullptr);

// Of the visible nodes visible[0..count), those whose renderer's game object receives "OnWillRenderObject" or
// whose renderer type is in callbackTypes (bit t: type t has after-culling callbacks), in order, into out; their
// number.
int GatherCallbackReceivers(const SceneNode* nodes, const int32_t* visible, int count, uint32_t callbackTypes, int32_t* out);

// One pass over a node list, scheduled as jobs. The arrays must stay unchanged until Finish.
class SceneCullJob
{
public:
    enum { kMinNodesPerJob = 256, kMinCastersPerJob = 4096 };

    // out needs room for count indices; visibility (optional) gets the visible-this-frame bits. With receivers
    // (room for count indices), each job also gathers the callback receivers among its survivors
    // (GatherCallbackReceivers), so the main thread never walks the visible list for them.
    void Schedule(const CullingParameters& parameters, const SceneNode* nodes, const NodeBounds* bounds, int count, int32_t* out,
                  uint8_t* visibility = nullptr, int32_t* receivers = nullptr, uint32_t callbackTypes = 0, int minNodesPerJob = kMinNodesPerJob);
    // Nothing scheduled or all done.
    bool IsDone() const;
    // Waits for the jobs; the number of visible nodes, their indices from out[0].
    int Finish();
    // After Finish: visible nodes whose renderers have not heard of it yet.
    int GetNewlyVisibleCount() const { return m_NewlyVisible; }
    // After Finish: the gathered receivers, their indices from receivers[0] in visible order.
    int GetReceiverCount() const { return m_ReceiverCount; }

private:
    static void CullRangeJob(void* userData, unsigned index);
    static void CombineJob(void* userData);

    const CullingParameters* m_Parameters = nullptr;
    const SceneNode* m_Nodes = nullptr;
    const NodeBounds* m_Bounds = nullptr;
    int32_t* m_Out = nullptr;
    uint8_t* m_Visibility = nullptr;
    int32_t* m_Receivers = nullptr;
    uint32_t m_CallbackTypes = 0;
    int m_ReceiverCount = 0;
    int m_ReceiversOfRange[kMaxJobsPerParallelFor];
    int m_RangeCount = 0;
    int m_NewlyVisible = 0;
    int m_NewlyVisibleOfRange[kMaxJobsPerParallelFor];
    int m_VisibleCount = 0;
    JobRange m_Ranges[kMaxJobsPerParallelFor];
    int m_Survivors[kMaxJobsPerParallelFor];
    JobWaitHandle m_Handle;
};

// Schedule and finish in one call.
int CullSceneNodes(const CullingParameters& parameters, const SceneNode* nodes, const NodeBounds* bounds, int count, int32_t* out);
