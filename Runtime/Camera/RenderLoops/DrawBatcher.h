// The draw batcher of the render loops: consecutive nodes drawn with one applied pass are collected
// and handed together to their nodes' run callback (nodes that can be batched), or drawn one by one
// through their single draw callback. The per-object setters (LOD fade, odd-negative-scale sign)
// compare with the value last set and flush pending nodes before a change, so one batch never mixes
// values. One batcher per drawing job; it lives on the job's stack.
#pragma once
#include <cstdint>
#include "Runtime/Camera/RenderLoops/DynamicPropertySheet.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class GrabPassCache;
class Material;
struct SubProgram;
struct PassShaderState;

// Why a batch ended (handed to Flush; the flush itself does not use it).
enum BatchBreakReason
{
    kBatchBreakNone = 0,
    kBatchBreakState = 1,
    kBatchBreakForced = 2,
    kBatchBreakMaterial = 3,
    kBatchBreakPass = 4,
    kBatchBreakOddNegativeScale = 5,
    kBatchBreakLightmaps = 15,
};

// Draws one node through its single draw callback (mesh nodes with exactly the channels given).
void DrawNodeWithChannels(GfxDevice& device, const RenderNodeQueue& nodes, int nodeIndex, int subMesh, uint32_t channels);

class DrawBatcher
{
public:
    struct Pending
    {
        int32_t node;
        int32_t subMesh;
    };
    // The batcher's working lists, for callers that keep them from frame to frame: a batcher made with
    // them works in their storage and hands them back, empty, when it goes.
    struct Lists
    {
        dynamic_array<Pending> pending{kMemRenderer};
        dynamic_array<int32_t> runNodes{kMemRenderer};
    };

    DrawBatcher(GfxDevice& device, const RenderNodeQueue& nodes, bool dynamicBatching, Lists* kept = nullptr);
    ~DrawBatcher();
    DrawBatcher(const DrawBatcher&) = delete;
    DrawBatcher& operator=(const DrawBatcher&) = delete;

    // Applies the material's pass (in the subshader, -1 the active one) for the nodes added next;
    // the channel mask its program reads, or -1 when it could not be applied.
    // Grab passes grab through grabs when given.
    int ApplyPass(Material& material, int pass, PassShaderState& passState, int subShader = -1, GrabPassCache* grabs = nullptr);
    // A node drawn with the applied pass: pending with the others of its callbacks, or drawn at
    // once when it cannot be batched. Without an applied pass only the sheet is cleared.
    void Add(int nodeIndex, int subMesh);
    void Flush(int reason = kBatchBreakNone);
    // Applies the pass and draws one node now, without batching.
    void DrawSingle(Material& material, int pass, PassShaderState& passState, int nodeIndex, int subMesh);

    // (|f|, min(floor(|f| x 16), 15) / 16, 0, 0) into "velmo_LODFade": values in one sixteenth (or
    // negative values within 1e-6) keep the batch.
    void SetNodeLODFade(float fade);
    // "velmo_WorldTransformParams".w: -1 for odd negative scale.
    void SetOddNegativeScale(bool odd);
    // LOD fade 0, and nothing remembered: the start of every job.
    void ResetDrawState();

    DynamicPropertySheet& GetSheet() { return m_Sheet; }
    int GetAppliedChannels() const { return m_Channels; }
    // Counters of this batcher: passes applied, batches drawn through run callbacks, single draws.
    int GetPassApplications() const { return m_PassApplications; }
    int GetBatchCount() const { return m_Batches; }
    int GetSingleDraws() const { return m_SingleDraws; }

private:
    void DrawOne(int nodeIndex, int subMesh);

    GfxDevice& m_Device;
    const RenderNodeQueue& m_Nodes;
    Lists* m_Kept;
    DynamicPropertySheet m_Sheet;
    dynamic_array<Pending> m_Pending;
    dynamic_array<int32_t> m_RunNodes;
    RenderNodeDrawCallback m_DrawCallback = nullptr;
    RenderNodeDrawRunCallback m_RunCallback = nullptr;
    uint32_t m_BatchKey = 0;
    int m_Channels = -1;
    // The applied pass and the programs it chose: runs drawn with it may be drawn instanced.
    Material* m_Material = nullptr;
    int m_Pass = -1;
    SubProgram* m_Programs[kShaderStageCount] = {};
    bool m_DynamicBatching;
    bool m_HasLODFade = false;
    float m_LODFade = 0.0f;
    int m_ScaleSign = 0;
    int m_PassApplications = 0;
    int m_Batches = 0;
    int m_SingleDraws = 0;
};
