/*
 * Finds the probes a renderer reflects by weighing the volume each probe box shares with the
 * renderer's sample box. BlendReflectionProbes gathers the candidates, sorts them, fills two slots
 * from the best and lets ProbeBlendFactor turn the shared volumes into one mixing factor, where 1
 * stands for the first slot alone. The functions keep no state: the culling data is only read, and
 * the result goes to the caller. A slot left without a probe takes the default reflection, so both
 * slots are filled on each path.
 */
#include "Runtime/Lighting/Probes/ReflectionProbeBlending.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
struct Candidate
{
    int64_t index;
    float weight;
    int32_t importance;
};

Vector3f MinCorner(const AABB& box)
{
    return box.GetCenter() - box.GetExtent();
}

Vector3f MaxCorner(const AABB& box)
{
    return box.GetCenter() + box.GetExtent();
}

bool Inside(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = MinCorner(inner), innerMax = MaxCorner(inner), outerMin = MinCorner(outer), outerMax = MaxCorner(outer);
    for (int a = 0; a < 3; ++a)
        if (innerMin[a] < outerMin[a] || innerMax[a] > outerMax[a])
            return false;
    return true;
}

float Volume(const AABB& box)
{
    const Vector3f e = box.GetExtent();
    // The floor lets ProbeBlendFactor divide by the volume of a flat or point-sized sample.
    // ProbeOverlapVolume has the same floor, so a point inside a probe's box gives 0.00001 /
    // 0.00001 = 1, full weight.
    return std::max(2.0f * e.x * 2.0f * e.y * 2.0f * e.z, 0.00001f);
}
}  // namespace

NodeReflectionData MakeDefaultReflection(int32_t textureID, const Vector4f& hdrDecode)
{
    NodeReflectionData out;
    const float inf = std::numeric_limits<float>::infinity();
    for (NodeReflectionSlot& slot : out.slots)
    {
        slot.boxCenter = Vector3f(0, 0, 0);
        slot.boxExtent = Vector3f(inf, inf, inf);
        slot.textureID = textureID;
        slot.hdrDecode = hdrDecode;
        slot.probePosition = Vector3f(0, 0, 0);
        slot.boxProjection = 0.0f;
    }
    out.blendFactor = 0.0f;
    return out;
}

float ProbeOverlapVolume(const AABB& a, const AABB& b)
{
    const Vector3f aMin = MinCorner(a), aMax = MaxCorner(a), bMin = MinCorner(b), bMax = MaxCorner(b);
    float volume = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float extent = std::min(aMax[axis], bMax[axis]) - std::max(aMin[axis], bMin[axis]);
        // Only a gap rejects the pair; boxes that just touch have extent 0 and still count with
        // the floor volume. Spans of -1..1 and 0.5..2.5 on x share 1 - 0.5 = 0.5, and with 2
        // shared on y and on z the volume is 2.
        if (extent < 0.0f)
            return -1.0f;
        volume *= extent;
    }
    return std::max(volume, 0.00001f);
}

// The result is the first probe's share. For a sample volume of 8 and weights 6 and 4, a more
// important or enclosed first box gives 6 / 8 = 0.75, a more important or enclosed second box
// gives 1 - 4 / 8 = 0.5, and otherwise the overlaps divide it as 6 / 10 = 0.6.
float ProbeBlendFactor(int32_t importance0, const AABB& box0, int32_t importance1, const AABB& box1, const AABB& sample, int32_t usage, float weight0,
                       float weight1)
{
    const float v = Volume(sample);
    if (weight1 > 0.0f)
    {
        if (importance0 > importance1)
            return weight0 / v;
        if (importance1 > importance0)
            return 1.0f - weight1 / v;
        if (Inside(box0, box1))
            return weight0 / v;
        if (Inside(box1, box0))
            return 1.0f - weight1 / v;
        return weight0 / (weight0 + weight1);
    }
    // With one probe, the part of the sample its box does not cover goes to the second slot, which
    // then holds the default reflection.
    if (usage == kReflectionProbesBlendWithSkybox)
        return std::clamp(weight0 / v, 0.0f, 1.0f);
    return 1.0f;
}

void BlendReflectionProbes(const ReflectionProbeCullData& data, const AABB& sample, int32_t anchorIndex, int32_t anchorImportance, int32_t usage,
                           NodeReflectionData& out)
{
    const size_t probes = std::min(data.bounds.size(), data.data.size());
    if (probes == 0)
    {
        out = data.defaultReflection;
        return;
    }
    dynamic_array<Candidate> candidates(kMemTempAlloc);
    // An index outside the arrays falls through to the overlap search. The weight of 1 is a
    // filler, since simple usage sets the factor without reading weights.
    if (anchorIndex != -1 && anchorIndex >= 0 && size_t(anchorIndex) < probes)
    {
        candidates.push_back(Candidate{anchorIndex, 1.0f, anchorImportance});
        usage = kReflectionProbesSimple;
    }
    else
    {
        for (size_t i = 0; i < probes; ++i)
        {
            const float w = ProbeOverlapVolume(sample, data.bounds[i]);
            if (w > 0.0f)
                candidates.push_back(Candidate{int64_t(i), w, data.data[i].importance});
        }
        const Vector3f centre = sample.GetCenter();
        std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
            if (a.importance != b.importance)
                return a.importance > b.importance;
            const float d = a.weight - b.weight;
            if (d * d > 0.00001f)
                return a.weight > b.weight;
            return SqrMagnitude(data.bounds[size_t(a.index)].GetCenter() - centre) < SqrMagnitude(data.bounds[size_t(b.index)].GetCenter() - centre);
        });
    }
    if (candidates.empty())
    {
        out = data.defaultReflection;
        return;
    }
    for (int k = 0; k < 2; ++k)
    {
        NodeReflectionSlot& slot = out.slots[k];
        if (size_t(k) >= candidates.size())
        {
            slot = data.defaultReflection.slots[k];
            continue;
        }
        const size_t i = size_t(candidates[size_t(k)].index);
        const ReflectionProbeRecord& record = data.data[i];
        slot.boxCenter = data.bounds[i].GetCenter();
        slot.boxExtent = data.bounds[i].GetExtent();
        slot.textureID = record.textureID;
        slot.hdrDecode = record.hdrDecode;
        slot.probePosition = record.localToWorld.GetPosition();
        slot.boxProjection = record.boxProjection ? 1.0f : 0.0f;
    }
    if (usage == kReflectionProbesSimple)
        out.blendFactor = 1.0f;
    else
    {
        const Candidate& first = candidates[0];
        const bool second = candidates.size() > 1;
        const AABB none(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        out.blendFactor = ProbeBlendFactor(first.importance, data.bounds[size_t(first.index)], second ? candidates[1].importance : -1,
                                           second ? data.bounds[size_t(candidates[1].index)] : none, sample, usage, first.weight,
                                           second ? candidates[1].weight : 0.0f);
    }
    // A projected box is grown to hold the whole sample: -5..5 with a sample of 4..8 becomes
    // -5..8, centre 1.5 and extent 6.5. The default slot has projection 0 and has to skip this,
    // since its infinite box would give -inf + inf, a NaN centre.
    for (NodeReflectionSlot& slot : out.slots)
        if (slot.boxProjection != 0.0f)
        {
            const Vector3f lo = Min(slot.boxCenter - slot.boxExtent, MinCorner(sample));
            const Vector3f hi = Max(slot.boxCenter + slot.boxExtent, MaxCorner(sample));
            slot.boxCenter = (lo + hi) * 0.5f;
            slot.boxExtent = (hi - lo) * 0.5f;
        }
}
