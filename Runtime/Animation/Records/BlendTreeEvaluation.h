// Blend trees: nodes whose leaves are clips and whose inner nodes split their weight among their children from one
// or two float parameters (1D, 2D simple directional, freeform directional, freeform cartesian) or one parameter per
// child (direct), evaluated into weighted leaves (clip, weight, speed, cycle offset, mirror) and a weighted duration.
#pragma once

#include "Runtime/Animation/Records/ClipCurveSampling.h"
#include "Runtime/Animation/Records/ValueArrayBlending.h"

namespace movrel
{
struct float2
{
    float x = 0.0f;
    float y = 0.0f;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferValue(x);
        transfer.TransferValue(y);
    }
};

enum BlendTreeType : uint32_t
{
    kBlend1D = 0,
    kBlend2DSimpleDirectional = 1,
    kBlend2DFreeformDirectional = 2,
    kBlend2DFreeformCartesian = 3,
    kBlendDirect = 4,
};
constexpr uint32_t kNoClip = 0xFFFFFFFFu;
constexpr uint32_t kNoParameter = 0xFFFFFFFFu;

struct Blend1dData
{
    OffsetArray<float> thresholds;
    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, thresholds, 4);
    }
};

struct BlendNeighbours
{
    OffsetArray<uint32_t> children;
    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, children, 4);
    }
};

struct Blend2dData
{
    OffsetArray<float2> positions;
    OffsetArray<float> magnitudes;
    OffsetArray<float2> pairVectors;
    OffsetArray<float> pairFactors;
    OffsetArray<BlendNeighbours> neighbours;
    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, positions, 4);
        TransferCountedArray(transfer, magnitudes, 4);
        TransferCountedArray(transfer, pairVectors, 4);
        TransferCountedArray(transfer, pairFactors, 4);
        TransferCountedArray(transfer, neighbours, 8);
    }
};

struct BlendDirectData
{
    OffsetArray<uint32_t> parameters;
    uint8_t normalize = 0;
    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, parameters, 4);
        transfer.TransferValue(normalize);
    }
};

struct BlendTreeNodeConstant
{
    uint32_t blendType = kBlend1D;
    uint32_t firstParameter = 0;
    uint32_t secondParameter = 0;
    OffsetArray<uint32_t> children;
    OffsetPtr<Blend1dData> blend1d;
    OffsetPtr<Blend2dData> blend2d;
    OffsetPtr<BlendDirectData> direct;
    uint32_t clipIndex = kNoClip;
    float durationFactor = 1.0f;
    float cycleOffset = 0.0f;
    uint8_t mirror = 0;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferValue(blendType);
        transfer.TransferValue(firstParameter);
        transfer.TransferValue(secondParameter);
        TransferCountedArray(transfer, children, 4);
        transfer.TransferOffsetPtr(blend1d);
        transfer.TransferOffsetPtr(blend2d);
        transfer.TransferOffsetPtr(direct);
        transfer.TransferValue(clipIndex);
        transfer.TransferValue(durationFactor);
        transfer.TransferValue(cycleOffset);
        transfer.TransferValue(mirror);
    }
};

// An element of an array of offset pointers: each slot relative to its own address.
template <class R>
struct RecordPointer
{
    OffsetPtr<R> record;
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferOffsetPtr(record);
    }
};

struct BlendTreeConstant
{
    OffsetArray<RecordPointer<BlendTreeNodeConstant>> nodes;
    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, nodes, 8);
    }
};

// Whether the tree can be evaluated: every node there, children after their parent and inside the tree, each inner
// node with the data of its type holding an entry per child (pairs per ordered pair, neighbours inside the node).
bool BlendTreeIsSound(const BlendTreeConstant& tree);

struct BlendTreeLeaf
{
    float weight = 0.0f;
    uint32_t clipIndex = 0;
    float speed = 1.0f;
    uint8_t mirror = 0;
    float cycleOffset = 0.0f;
    uint32_t leafNumber = 0;
};
struct BlendTreeOutput
{
    BlendTreeLeaf* leaves = nullptr;
    uint32_t capacity = 0;
    float duration = 0.0f;
};
struct BlendTreeWorkspace
{
    float* nodeWeights = nullptr;
    float* childWeights = nullptr;
    int32_t* integers = nullptr;
    float2* offsets = nullptr;
    uint32_t size = 0;
};
struct BlendTreeInput
{
    const ValueArrayConstant* parameterConstant = nullptr;
    const ValueArray* parameterValues = nullptr;
};
// An entry of a controller's clip table (80 bytes): the clip object first, then the clip's compiled constant.
struct ClipTableEntry
{
    const void* clip = nullptr;
    const ClipConstant* constant = nullptr;
    uint8_t further[64] = {};
};
static_assert(sizeof(ClipTableEntry) == 80);
// The clips a state plays, by clip index.
struct ClipList
{
    const ClipTableEntry* entries = nullptr;
    uint32_t count = 0;
};

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const ClipList& clips);
void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* childWeights,
                             float x, float y);
BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t size, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);
void ReleaseBlendTreeNode(BlendTreeNodeConstant* node, memory::Allocator& allocator);
void ReleaseBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator);
} // namespace movrel
