/*
 * Fills one flat array of light and importance pairs for a queue's nodes, with an offset per node
 * marking where its run starts. For each node, every active light is tested by layer and reach;
 * those that pass are scored, then sorted within the run. A closing offset lets the last node's
 * end be read like the others.
 */
#include "Runtime/Lighting/RendererLightLists.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/Lighting/LightCulling.h"

namespace
{
// Sums the squared gap between centre and box per axis, zero where the centre lies within the
// box's span. With a box from 0 to 2 on each axis and a sphere at (5, 1, 1) of radius 3, the sum
// is 9 and the touch counts.
bool BoxMeetsSphere(const AABB& box, const Vector4f& sphere)
{
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    float d2 = 0.0f;
    const float centre[3] = {sphere.x, sphere.y, sphere.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = c[axis] - e[axis], high = c[axis] + e[axis];
        const float v = centre[axis];
        const float outside = v < low ? low - v : (v > high ? v - high : 0.0f);
        d2 += outside * outside;
    }
    return d2 <= sphere.w * sphere.w;
}

bool LightReachesNode(const ActiveLight& light, const RenderNode& node)
{
    if ((light.cullingMask & (1u << (node.layer & 31))) == 0)
        return false;
    if (light.type == kLightDirectional)
        return true;
    return BoxMeetsSphere(node.worldBounds, light.boundingSphere);
}
// Highest first; ties keep the active-light order, so equal lights light the same way every frame. Groups are
// short (a node meets a few lights): insertion sort, which needs no scratch memory.
void SortByImportance(LightImportance* begin, LightImportance* end)
{
    for (LightImportance* i = begin + (begin != end ? 1 : 0); i < end; ++i)
    {
        const LightImportance moving = *i;
        LightImportance* j = i;
        for (; j > begin && (j - 1)->importance < moving.importance; --j)
            *j = *(j - 1);
        *j = moving;
    }
}
}  // namespace

float LightImportanceForBox(const ActiveLights& lights, int32_t lightIndex, const AABB& bounds)
{
    const ActiveLight& light = lights.lights[size_t(lightIndex)];
    float importance = light.luminance;
    if (light.type == kLightDirectional)
    {
        if (light.shared->settings.shadows.m_Type != 0)
            importance *= 16.0f;
    }
    else
    {
        // Measured to the box's centre, not to its nearest point as in the reach test.
        const Vector3f d = bounds.GetCenter() - light.shared->GetPosition();
        const float range = light.shared->GetEffectiveRange();
        importance *= LightAttenuationNoFade(Dot(d, d), range * range);
    }
    // Added last, so neither distance nor the shadow factor scales the bias.
    return importance + LightRenderModeBias(light.renderMode);
}

int RendererLightListJobCount(size_t nodeCount, size_t lightCount)
{
    // Rounds up: 100 nodes and 12 lights give 1699 / 500 = 3 jobs; no nodes or no lights give 0.
    return int((nodeCount * lightCount + 499) / 500);
}

void ComputeRendererLightLists(const RenderNodeQueue& queue, const ActiveLights& lights, RendererLightLists& out)
{
    out.Clear();
    const size_t nodeCount = queue.nodes.size();
    out.offsets.resize_uninitialized(nodeCount + 1);
    out.pairs.reserve(nodeCount * 5);
    const int32_t outsideFrom = lights.FirstOutsideIndex();
    const int32_t lightCount = int32_t(lights.lights.size());
    for (size_t n = 0; n < nodeCount; ++n)
    {
        const RenderNode& node = queue.nodes[n];
        // An index rather than a pointer, since push_back may move the array.
        const size_t first = out.pairs.size();
        bool outside = false;
        for (int32_t i = 0; i < lightCount; ++i)
        {
            if (!LightReachesNode(lights.lights[size_t(i)], node))
                continue;
            out.pairs.push_back(LightImportance{i, LightImportanceForBox(lights, i, node.worldBounds)});
            outside = outside || i >= outsideFrom;
        }
        SortByImportance(out.pairs.begin() + first, out.pairs.end());
        // The flag shares the word with the offset, so offsets must stay below 2^31.
        out.offsets[n] = uint32_t(first) | (outside ? kRendererLightListOutsideBit : 0u);
    }
    out.offsets[nodeCount] = uint32_t(out.pairs.size());
}
