// Turning a pass's visible renderers into render records: a parallel-for over the visible node indices
// in which each renderer type fills its own records in place (one preallocated array, every job its own
// output range and scratch), a combining step that closes the gaps between the jobs' ranges, and a
// main-thread step for the nodes the jobs left to it (renderers whose data is not ready, materials that
// are not loaded or built). Renderer types plug in through a table of 16 entries indexed by the low 6
// bits of the renderer type; a type without a main-thread fill has every node filled on the main thread.
#pragma once
#include <cstdint>
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobTypes.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"

class Renderer;
struct CullResults;
struct RenderNodePreparation;

enum
{
    kRendererTypeCallbackCount = 16,
    kRenderNodeListCount = 5,          // static, dynamic, scene intermediate, camera intermediate, module nodes
    kMaxRenderNodePrepareJobs = 16,
    kMinRenderNodesPerPrepareJob = 128,
};

enum RenderNodePreparationFlags
{
    kPrepareAppendProjectors = 1 << 0,
    kPrepareLightingData = 1 << 1,
};

// A culling node list and the visible indices into it (extra: the list's third word, read by the fills).
struct RenderNodeList
{
    const NodeBounds* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    int32_t count = 0;
};
struct VisibleNodeList
{
    const int32_t* indices = nullptr;
    int32_t count = 0;
    int32_t extra = 0;
};

struct RenderNodeFollowUp
{
    int32_t listIndex;
    int32_t position;
};

// The argument of every fill function. A fill consumes a run of positions from position (never past
// end) and writes records from outputIndex, advancing both.
struct RenderNodePrepareContext
{
    RenderNodePrepareContext() : scratch(kMemRenderer), followUps(kMemTempJobAlloc) {}
    RenderNodePrepareContext(const RenderNodePrepareContext&) = delete;
    RenderNodePrepareContext& operator=(const RenderNodePrepareContext&) = delete;
    RenderNode* nodes = nullptr;
    int32_t outputIndex = 0;
    int32_t listIndex = 0;
    int32_t listBase = 0;        // visible entries of the lists before this one: positions become visible order
    int32_t position = 0;
    RenderNodeScratch scratch;   // this job's per-node data; handed to the queue at the finish
    const int32_t* indices = nullptr;
    int32_t end = 0;
    int32_t listExtra = 0;
    RenderNodeList nodeList;
    dynamic_array<RenderNodeFollowUp> followUps;
    RenderNodePreparation* preparation = nullptr;

    // Leaves the node at position to the main thread (the caller then advances the position).
    void RecordFollowUp();
    // Back to a fresh context's fields; the follow-up list keeps its storage.
    void ResetKeepingStorage();
    const SceneNode& CurrentNode() const { return nodeList.nodes[indices[position]]; }
};

typedef void (*RenderNodeFillFunction)(RenderNodePrepareContext& context);
typedef void* (*RendererTypeBeginFunction)();
typedef void (*RendererTypeEndFunction)(void* state);

struct RendererTypeCallbacks
{
    RendererTypeBeginFunction begin = nullptr;
    RendererTypeEndFunction end = nullptr;
    RenderNodeFillFunction mainThreadFill = nullptr;
    RenderNodeFillFunction jobFill = nullptr;   // used only when mainThreadFill is set
};

struct RenderNodePreparation
{
    RenderNodeQueue* queue = nullptr;
    int32_t previousCount = 0;
    RenderNodeList nodeLists[kRenderNodeListCount];
    VisibleNodeList visibleLists[kRenderNodeListCount];
    const void* lodData = nullptr;
    int32_t jobCount = 0;
    RenderNodePrepareContext contexts[kMaxRenderNodePrepareJobs];
    JobWaitHandle waitHandle;
    JobRange ranges[kMaxRenderNodePrepareJobs];
    int32_t flags = 0;
    void* typeStates[kRendererTypeCallbackCount] = {};
};

// Stores the four functions of a type (index 0..15; others are ignored). Null functions clear them.
void RegisterRendererTypeCallbacks(int typeIndex, RenderNodeFillFunction mainThreadFill, RenderNodeFillFunction jobFill,
                                   RendererTypeBeginFunction begin = nullptr, RendererTypeEndFunction end = nullptr);
const RendererTypeCallbacks& GetRendererTypeCallbacks(int typeIndex);

// Sizes the queue for every visible node and starts the jobs; null when no node is visible. Must be
// finished exactly once; the queue is neither resized nor read in between.
RenderNodePreparation* ScheduleRenderNodePreparation(RenderNodeQueue& queue, const RenderNodeList nodeLists[kRenderNodeListCount],
                                                     const VisibleNodeList visibleLists[kRenderNodeListCount], const void* lodData,
                                                     int32_t flags, const JobWaitHandle* dependency = nullptr);
// Waits, fills the follow-ups on the main thread (appended after the compacted records, job by job),
// sizes the queue and frees the preparation (one kept from pass to pass is given back). True when the
// queue's size differs from its prepared count at scheduling time; false for null.
// followedUp (may be null) receives the renderers of the follow-ups, in the order they were filled.
bool FinishRenderNodePreparation(RenderNodePreparation* preparation, dynamic_array<Renderer*>* followedUp = nullptr);
// Frees the preparation kept from pass to pass (at shutdown; not while a pass has it).
void FreeKeptRenderNodePreparation();
// Both, over the culling results' visible lists.
bool PrepareRenderNodes(CullResults& results, int32_t flags, RenderNodeQueue& queue, dynamic_array<Renderer*>* followedUp = nullptr);
// The same over given visible indices of the renderer registry's dynamic nodes.
bool PrepareRenderNodes(const int32_t* visibleDynamic, int32_t count, int32_t flags, RenderNodeQueue& queue,
                        dynamic_array<Renderer*>* followedUp = nullptr);

// The jobs' item and combine functions.
void PrepareRenderNodesJob(void* preparation, unsigned jobIndex);
void CompactRenderNodesJob(void* preparation);

// The fills of a type without registered functions: in a job every node not pending removal becomes
// a follow-up; on the main thread every node of the run is emitted.
void DefaultPrepareInJob(RenderNodePrepareContext& context);
void DefaultPrepareOnMainThread(RenderNodePrepareContext& context);

// The job fill of a renderer type whose renderers can be emitted off the main thread once ready: a
// renderer isReady accepts (it must touch no main-thread state) is emitted with strict materials; any
// other, or one whose materials are not ready, is left to the main thread (whose fill is then the
// default). A ready renderer with nothing to draw writes nothing.
typedef bool (*RendererCheckFunction)(Renderer& renderer);
void PrepareReadyNodesInJob(RenderNodePrepareContext& context, RendererCheckFunction isReady);
