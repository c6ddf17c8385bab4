/*
 * Turns animator parameters into a weighted list of clips and one blended duration.
 * EvaluateBlendTree walks the nodes once in index order, multiplies each node's weight into its
 * children's shares, and writes an output leaf for each clip node with a positive weight while
 * there is room. ComputeBlendNodeWeights picks the weight function for the 1D and 2D types, while
 * direct nodes are worked out in the walk itself. The walk follows indices and data pointers that
 * BlendTreeIsSound checks, so a tree should pass that check first. The workspace holds the node
 * weights and shared scratch arrays, so two evaluations must not use one workspace at the same
 * time.
 */
#include "Runtime/Animation/Records/BlendTreeEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace movrel
{
namespace
{
constexpr float kPi = 3.14159265f;

float Dot(const float2& a, const float2& b) { return a.x * b.x + a.y * b.y; }
float Length(const float2& a) { return std::sqrt(Dot(a, a)); }
bool IsZero(const float2& a) { return a.x == 0.0f && a.y == 0.0f; }

// Writes value only on success, so the caller's starting value, 0 in this file, stands when the
// parameter is unknown or its slot is out of range.
bool FloatParameter(const BlendTreeInput& input, uint32_t id, float& value)
{
    if (input.parameterConstant == nullptr || input.parameterValues == nullptr)
        return false;
    const int32_t index = FindValueIndex(input.parameterConstant, id);
    if (index < 0)
        return false;
    const uint32_t slot = input.parameterConstant->values[index].index;
    if (slot >= input.parameterValues->floats.size())
        return false;
    value = input.parameterValues->floats[slot];
    return true;
}

// Computes each child's weight on its own as a ramp between its threshold and the neighbour on the
// side where x lies. Needs at least one child and thresholds in ascending order. With thresholds
// 0, 1, 3 and x = 1.5, child 0 gets 0, child 1 gets (1.5 - 3) / (1 - 3) = 0.75 and child 2 gets
// (1.5 - 1) / (3 - 1) = 0.25.
void Weights1D(const Blend1dData& data, uint32_t n, float* w, float x)
{
    const float* t = data.thresholds.begin();
    // Values outside the range behave like the nearest end, so the first or last child takes over
    // there and nothing is extrapolated.
    x = std::clamp(x, t[0], t[n - 1]);
    for (uint32_t i = 0; i < n; ++i)
    {
        const float v = t[i];
        float b;
        if (x >= v)
        {
            if (i == n - 1)
            {
                w[i] = 1.0f;
                continue;
            }
            b = t[i + 1];
            if (x > b)
            {
                w[i] = 0.0f;
                continue;
            }
        }
        else
        {
            if (i == 0)
            {
                w[i] = 1.0f;
                continue;
            }
            b = t[i - 1];
            if (x < b)
            {
                w[i] = 0.0f;
                continue;
            }
        }
        // Equal neighbouring thresholds would divide by 0, so the child gets full weight instead.
        w[i] = v == b ? 1.0f : (x - b) / (v - b);
    }
}

// Finds the child closest in direction on each side of p, writes p as a mix of those two
// positions, and gives what is left to the child at the origin or evenly to all.
void WeightsSimpleDirectional(const Blend2dData& data, uint32_t n, float* w, const float2& p)
{
    std::fill(w, w + n, 0.0f);
    const float2* c = data.positions.begin();
    if (n <= 1)
    {
        if (n == 1)
            w[0] = 1.0f;
        return;
    }
    // At the origin p has no direction. A child placed there takes all the weight; otherwise all
    // children share equally.
    if (IsZero(p))
    {
        for (uint32_t i = 0; i < n; ++i)
            if (IsZero(c[i]))
            {
                w[i] = 1.0f;
                return;
            }
        std::fill(w, w + n, 1.0f / static_cast<float>(n));
        return;
    }
    int32_t centre = -1, a = -1, b = -1;
    float bestA = -100000.0f, bestB = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (IsZero(c[i]))
        {
            // Only one child may sit at the origin; a second one ends the search with all weights
            // 0.
            if (centre != -1)
            {
                std::fill(w, w + n, 0.0f);
                return;
            }
            centre = static_cast<int32_t>(i);
            continue;
        }
        const float length = Length(c[i]);
        const float2 unit{c[i].x / length, c[i].y / length};
        const float score = Dot(unit, p);
        // The sign of the cross product tells on which side of the child p lies; dividing by the
        // length does not change it. For p = (0.25, 0.5), child (1, 0) gives 0.5 and competes for
        // a, while child (0, 1) gives -0.25 and competes for b. A child exactly in line with p
        // gives 0 and goes to b.
        if ((c[i].x * p.y - c[i].y * p.x) / length > 0.0f)
        {
            if (score > bestA)
            {
                bestA = score;
                a = static_cast<int32_t>(i);
            }
        }
        else if (score > bestB)
        {
            bestB = score;
            b = static_cast<int32_t>(i);
        }
    }
    // Stays 1 when one side has no child, so the whole weight then goes to the centre or the even
    // share below.
    float h = 1.0f;
    if (a != -1 && b != -1)
    {
        const float2 A = c[a], B = c[b];
        // Solves p = v * A + wB * B by Cramer's rule. With A = (1, 0), B = (0, 1) and p = (0.25,
        // 0.5), u is 1, v is 0.25, wB is 0.5 and h is 0.25. When A and B lie on one line u is 0,
        // both shares become 0 and h stays 1.
        const float u = A.x * B.y - A.y * B.x;
        float v = u != 0.0f ? (B.y * p.x - B.x * p.y) / u : 0.0f;
        float wB = u != 0.0f ? (A.x * p.y - A.y * p.x) / u : 0.0f;
        h = 1.0f - v - wB;
        // p lies beyond the line from A to B, so the two shares are scaled to sum to 1. With the
        // same A and B, p = (1, 1) gives 1 and 1, which become 0.5 each.
        if (h < 0.0f)
        {
            h = 0.0f;
            const float sum = v + wB;
            if (sum != 0.0f)
            {
                v /= sum;
                wB /= sum;
            }
        }
        else if (h > 1.0f)
        {
            // The shares add up to less than 0, so p lies on the far side of the origin from the
            // pair, and the pair gets nothing.
            h = 1.0f;
            v = wB = 0.0f;
        }
        w[a] = v;
        w[b] = wB;
    }
    if (centre != -1)
        w[centre] = h;
    else
        for (uint32_t i = 0; i < n; ++i)
            w[i] += h / static_cast<float>(n);
}

void Normalize(float* w, uint32_t n)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        sum += w[i];
    // A NaN sum also fails this test and ends in the even share.
    if (sum > 0.0f)
        for (uint32_t i = 0; i < n; ++i)
            w[i] *= 1.0f / sum;
    else
        std::fill(w, w + n, 1.0f / static_cast<float>(n));
}

// Weighs children by angle and distance from the origin. Each child starts from its angular
// closeness to p, is limited by its neighbours one at a time, and the results are normalised to
// sum to 1. polar needs room for n entries.
void WeightsFreeformDirectional(const Blend2dData& data, uint32_t n, float* w, float2* polar, const float2& p)
{
    const float2* c = data.positions.begin();
    const float g = Length(p);
    for (uint32_t i = 0; i < n; ++i)
    {
        const float r = g - data.magnitudes[i];
        float angle = 0.0f;
        if (!IsZero(p) && !IsZero(c[i]))
        {
            // Rounding can push the cosine slightly past 1 or -1, for which acos returns NaN; the
            // clamp prevents that. The cross product then supplies the sign acos loses.
            angle = std::acos(std::clamp(Dot(c[i], p) / (g * Length(c[i])), -1.0f, 1.0f));
            if (c[i].x * p.y - c[i].y * p.x < 0.0f)
                angle = -angle;
        }
        // x holds the signed angle from the child to p, y how much farther from the origin p is
        // than the child's stored magnitude. The angle stays 0 when either point is the origin.
        polar[i] = float2{angle, r};
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        // Falls from 1 when p is in the child's direction to 0 when it is opposite; at a right
        // angle it is 0.5.
        float weight = 1.0f - std::fabs(polar[i].x) / kPi;
        const BlendNeighbours& neighbours = data.neighbours[i];
        for (uint32_t k = 0; k < neighbours.children.size(); ++k)
        {
            const uint32_t j = neighbours.children[k];
            // The pair tables are n by n, with the child as the fast index and its neighbour as
            // the slow one.
            const float2 pair = data.pairVectors[i + j * n];
            const float factor = data.pairFactors[i + j * n];
            float cc = pair.x;
            float gg = polar[i].x;
            // A point at the origin has no angle of its own, so one is borrowed. If child i is
            // there, its own angle is 0 and the angular product vanishes; if neighbour j is there,
            // or p is, cc and gg become equal.
            if (IsZero(c[i]))
                cc = polar[j].x;
            else if (IsZero(c[j]))
                cc = polar[i].x;
            else if (pair.x == 0.0f || IsZero(p))
                gg = cc;
            const float denominator = cc * cc + pair.y * pair.y;
            // Measures how far p has moved from child i towards neighbour j. With cc = 2, gg = 0.5
            // and no radial part, h is 1 - 1 / 4 = 0.75; it reaches 0 once gg equals cc. A zero
            // denominator means the pair sets no limit.
            const float h =
                denominator != 0.0f ? 1.0f - (cc * gg + pair.y * (polar[i].y * factor)) / denominator : 1.0f;
            if (h <= 0.0f)
            {
                // The weight is a minimum over the neighbours, so once it reaches 0 the rest
                // cannot raise it.
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, h);
        }
        w[i] = weight;
    }
    Normalize(w, n);
}

void WeightsFreeformCartesian(const Blend2dData& data, uint32_t n, float* w, float2* offsets, const float2& p)
{
    const float2* c = data.positions.begin();
    for (uint32_t i = 0; i < n; ++i)
        offsets[i] = float2{p.x - c[i].x, p.y - c[i].y};
    for (uint32_t i = 0; i < n; ++i)
    {
        float weight = 1.0f;
        const BlendNeighbours& neighbours = data.neighbours[i];
        for (uint32_t k = 0; k < neighbours.children.size(); ++k)
        {
            const uint32_t j = neighbours.children[k];
            if (j == i)
                continue;
            // Projects p's offset from child i onto the direction to neighbour j. With pair vector
            // (2, 0), factor 0.25 and offset (0.5, 0), v is 1 - 1 * 0.25 = 0.75. The smallest
            // result over the neighbours becomes the weight, and a negative one rules the child
            // out.
            const float v = 1.0f - Dot(offsets[i], data.pairVectors[i + j * n]) * data.pairFactors[i + j * n];
            if (v < 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, v);
        }
        w[i] = weight;
    }
    // All weights 0 (a point outside every child's region) falls back to an even share rather than dividing by 0.
    Normalize(w, n);
}

template <class T>
void Release(memory::Allocator& allocator, OffsetArray<T>& array)
{
    memory::DeallocateArray(allocator, array);
}
} // namespace

// Covers the indices and data pointers that evaluation follows without testing. An empty tree
// passes.
bool BlendTreeIsSound(const BlendTreeConstant& tree)
{
    const uint32_t nodeCount = static_cast<uint32_t>(tree.nodes.size());
    if (tree.nodes.count != 0 && tree.nodes.data.IsNull())
        return false;
    for (uint32_t k = 0; k < nodeCount; ++k)
    {
        const BlendTreeNodeConstant* node = tree.nodes[k].record.Get();
        if (node == nullptr)
            return false;
        const uint32_t n = static_cast<uint32_t>(node->children.size());
        if (node->children.count != n)
            return false;
        // A child must come after its parent. Evaluation visits nodes once in rising order, so
        // this guarantees a parent has set the weight before the child reads it, and it also rules
        // out cycles. Node 2 may name 3 but not 2 or 1.
        for (uint32_t child : node->children)
            if (child <= k || child >= nodeCount)
                return false;
        // Nodes without children, clip leaves among them, use no blend data, so their type is not
        // examined.
        if (n == 0)
            continue;
        switch (node->blendType)
        {
        case kBlend1D:
            if (node->blend1d.IsNull() || node->blend1d->thresholds.size() < n)
                return false;
            break;
        case kBlend2DSimpleDirectional:
        case kBlend2DFreeformDirectional:
        case kBlend2DFreeformCartesian:
        {
            const Blend2dData* data = node->blend2d.Get();
            if (data == nullptr || data->positions.size() < n)
                return false;
            // The simple directional type reads only the positions; the other two also use the
            // pair tables and neighbour lists.
            if (node->blendType == kBlend2DSimpleDirectional)
                break;
            // Computed in 64 bits because n * n can wrap in 32: 65,536 squared would come out as 0
            // and let empty tables pass.
            const uint64_t pairs = uint64_t(n) * n;
            if ((node->blendType == kBlend2DFreeformDirectional && data->magnitudes.size() < n) ||
                data->pairVectors.size() < pairs || data->pairFactors.size() < pairs || data->neighbours.size() < n)
                return false;
            // Neighbour entries serve as j in the pair tables and in the per-child arrays, so each
            // must be below n.
            for (uint32_t i = 0; i < n; ++i)
                for (uint32_t j : data->neighbours[i].children)
                    if (j >= n)
                        return false;
            break;
        }
        case kBlendDirect:
            if (node->direct.IsNull() || node->direct->parameters.size() < n)
                return false;
            break;
        default: return false;
        }
    }
    return true;
}

// Writes one weight per child into childWeights, which needs room for all of them. The node's data
// pointers are used untested. Direct nodes fall to the default case and leave the array untouched,
// since their weights do not come from x and y.
void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* childWeights,
                             float x, float y)
{
    const uint32_t n = static_cast<uint32_t>(node.children.size());
    if (n == 0)
        return;
    const float2 p{x, y};
    switch (node.blendType)
    {
    case kBlend1D: Weights1D(*node.blend1d, n, childWeights, x); break;
    case kBlend2DSimpleDirectional: WeightsSimpleDirectional(*node.blend2d, n, childWeights, p); break;
    case kBlend2DFreeformDirectional:
        WeightsFreeformDirectional(*node.blend2d, n, childWeights, workspace.offsets, p);
        break;
    case kBlend2DFreeformCartesian:
        WeightsFreeformCartesian(*node.blend2d, n, childWeights, workspace.offsets, p);
        break;
    default: break;
    }
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const ClipList& clips)
{
    // Marks every leaf as unused first, so results of an earlier evaluation with more active clips
    // do not linger.
    for (uint32_t i = 0; i < output.capacity; ++i)
        output.leaves[i].clipIndex = kNoClip;
    output.duration = 0.0f;
    // The workspace size caps the walk: nodes past it are not visited, and children past it get no
    // weight.
    const uint32_t nodeCount = std::min(static_cast<uint32_t>(tree.nodes.size()), workspace.size);
    if (nodeCount == 0)
    {
        output.duration = 1.0f;
        return;
    }
    // Node 0 is the root and carries the full weight that the walk divides among its descendants.
    workspace.nodeWeights[0] = 1.0f;
    uint32_t used = 0;
    uint32_t leafNumber = 0;
    float weightSum = 0.0f;
    for (uint32_t k = 0; k < nodeCount; ++k)
    {
        const BlendTreeNodeConstant& node = *tree.nodes[k].record;
        const float nodeWeight = workspace.nodeWeights[k];
        if (node.clipIndex != kNoClip)
        {
            if (nodeWeight > 0.0f && used < output.capacity)
            {
                BlendTreeLeaf& leaf = output.leaves[used++];
                leaf.weight = nodeWeight;
                leaf.clipIndex = node.clipIndex;
                // The speed is the inverse of the duration factor, so a clip stretched by a factor
                // of 2 plays at 0.5. A factor of 0 gives speed 1 and avoids the division.
                leaf.speed = node.durationFactor != 0.0f ? 1.0f / node.durationFactor : 1.0f;
                leaf.mirror = node.mirror;
                leaf.cycleOffset = node.cycleOffset;
                leaf.leafNumber = leafNumber;
                // An index outside the clip list, or an entry without a clip, counts as length 0,
                // but its weight still enters the sum.
                const ClipConstant* clip = node.clipIndex < clips.count && clips.entries != nullptr
                                               ? clips.entries[node.clipIndex].constant
                                               : nullptr;
                const float clipDuration = clip != nullptr ? clip->stopTime - clip->startTime : 0.0f;
                // The absolute value keeps a negative factor from shortening the blend. A 2 s clip
                // with factor 0.5 and weight 0.25 adds 0.25 s.
                output.duration += std::fabs(clipDuration * node.durationFactor) * nodeWeight;
                weightSum += nodeWeight;
            }
            // Counts skipped leaves too, so a clip keeps its number while others fade in and out:
            // if the first of three leaves has weight 0, the two written leaves are numbers 1 and
            // 2.
            ++leafNumber;
            continue;
        }
        const uint32_t n = static_cast<uint32_t>(node.children.size());
        if (n == 0)
            continue;
        float* w = workspace.childWeights;
        if (node.blendType == kBlendDirect)
        {
            float total = 0.0f;
            for (uint32_t i = 0; i < n; ++i)
            {
                float value = 0.0f;
                const uint32_t id = node.direct->parameters[i];
                if (id != kNoParameter)
                    FloatParameter(input, id, value);
                total += value;
                w[i] = std::max(value, 0.0f);
            }
            // Weights are scaled down but never up. Values 1.5 and 0.5 become 0.75 and 0.25, while
            // 0.2 and 0.3 stay as they are.
            if (total > 1.0f && node.direct->normalize)
                for (uint32_t i = 0; i < n; ++i)
                    w[i] /= total;
        }
        else
        {
            float x = 0.0f, y = 0.0f;
            const bool found = FloatParameter(input, node.firstParameter, x) &&
                               (node.blendType == kBlend1D || FloatParameter(input, node.secondParameter, y));
            if (found)
                ComputeBlendNodeWeights(node, workspace, w, x, y);
        }
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint32_t child = node.children[i];
            if (child < nodeCount)
                workspace.nodeWeights[child] = w[i] * nodeWeight;
        }
    }
    // Turns the weighted sum into an average when the leaves cover less than the full weight: 0.6
    // s at a total of 0.5 becomes 1.2 s. With no active leaf the duration is 1. A total above 1,
    // possible with direct nodes that do not normalise, is left undivided.
    if (weightSum == 0.0f)
        output.duration = 1.0f;
    else if (weightSum < 1.0f)
        output.duration /= weightSum;
}

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(BlendTreeInput), 8);
    return block != nullptr ? new (block) BlendTreeInput() : nullptr;
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(BlendTreeOutput), 8);
    if (block == nullptr)
        return nullptr;
    auto* output = new (block) BlendTreeOutput();
    // A capacity of 0 is valid and leaves the leaf pointer null; evaluation then still computes
    // weights but writes no leaves.
    if (capacity != 0)
    {
        void* leaves = allocator.Allocate(sizeof(BlendTreeLeaf) * capacity, 4);
        if (leaves == nullptr)
        {
            // Creation is all or nothing, so the record is given back when its leaves cannot be
            // allocated.
            allocator.Deallocate(output);
            return nullptr;
        }
        output->leaves = static_cast<BlendTreeLeaf*>(leaves);
        for (uint32_t i = 0; i < capacity; ++i)
            new (&output->leaves[i]) BlendTreeLeaf();
        output->capacity = capacity;
    }
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->leaves);
    allocator.Deallocate(output);
}

// size should be at least the tree's node count, because evaluation ignores nodes beyond it.
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t size, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(BlendTreeWorkspace), 8);
    if (block == nullptr)
        return nullptr;
    auto* workspace = new (block) BlendTreeWorkspace();
    if (size == 0)
        return workspace;
    workspace->nodeWeights = static_cast<float*>(allocator.Allocate(sizeof(float) * size, 4));
    workspace->childWeights = static_cast<float*>(allocator.Allocate(sizeof(float) * size, 4));
    workspace->integers = static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * size, 4));
    workspace->offsets = static_cast<float2*>(allocator.Allocate(sizeof(float2) * size, 4));
    // Tested once after all four requests; the destroy call gives back whichever of them
    // succeeded.
    if (workspace->nodeWeights == nullptr || workspace->childWeights == nullptr || workspace->integers == nullptr ||
        workspace->offsets == nullptr)
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        return nullptr;
    }
    std::memset(workspace->nodeWeights, 0, sizeof(float) * size);
    std::memset(workspace->childWeights, 0, sizeof(float) * size);
    std::memset(workspace->integers, 0, sizeof(int32_t) * size);
    // Set only after all arrays exist, so a non-zero size always means usable arrays.
    workspace->size = size;
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    allocator.Deallocate(workspace->nodeWeights);
    allocator.Deallocate(workspace->childWeights);
    allocator.Deallocate(workspace->integers);
    allocator.Deallocate(workspace->offsets);
    allocator.Deallocate(workspace);
}

void ReleaseBlendTreeNode(BlendTreeNodeConstant* node, memory::Allocator& allocator)
{
    if (node == nullptr)
        return;
    // Arrays are released for whichever data the node carries, without looking at blendType. They
    // have to go before the node, through which they are reached.
    Release(allocator, node->children);
    if (Blend1dData* data = node->blend1d.Get())
        Release(allocator, data->thresholds);
    if (BlendDirectData* data = node->direct.Get())
        Release(allocator, data->parameters);
    if (Blend2dData* data = node->blend2d.Get())
    {
        Release(allocator, data->positions);
        Release(allocator, data->magnitudes);
        Release(allocator, data->pairVectors);
        Release(allocator, data->pairFactors);
        // Each neighbour list is its own allocation, reachable only through the outer array, so
        // the lists are released before it.
        for (BlendNeighbours& neighbours : data->neighbours)
            Release(allocator, neighbours.children);
        Release(allocator, data->neighbours);
    }
    allocator.Deallocate(node);
}

void ReleaseBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator)
{
    if (tree == nullptr)
        return;
    // The nodes go first, because the array released next holds the only pointers to them used
    // here.
    for (RecordPointer<BlendTreeNodeConstant>& node : tree->nodes)
        ReleaseBlendTreeNode(node.record.Get(), allocator);
    Release(allocator, tree->nodes);
    allocator.Deallocate(tree);
}
} // namespace movrel
