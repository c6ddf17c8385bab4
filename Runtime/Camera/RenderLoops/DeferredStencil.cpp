/*
 * Turns light layers, baking and shadow distance into stencil values for both sides of the
 * deferred test. The layer table is built first from the lights' culling masks; objects then write
 * their layer's bit through it, and lights look up the bits of the layers they leave out. The
 * light plans combine those bits with the volume mark. Everything is computed from the arguments,
 * with no device access.
 */
#include "Runtime/Camera/RenderLoops/DeferredStencil.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"

void AssignLightLayerStencilBits(LightLayerStencilTable& table, uint32_t layerMask)
{
    table.layerMask = layerMask;
    table.count = 0;
    // Bits are handed out from 3 down to 0, so four layers fit. With layers 8 and 9 in the mask, 8
    // gets bit 3 and 9 gets bit 2; a fifth layer is counted but keeps -1.
    int32_t next = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        table.bits[layer] = -1;
        if ((layerMask & (1u << layer)) == 0)
            continue;
        ++table.count;
        if (next >= 0)
            table.bits[layer] = next--;
    }
}

uint32_t ExcludedLightLayers(const uint32_t* cullingMasks, int count)
{
    if (count <= 0)
        return 0;
    uint32_t common = 0xFFFFFFFFu;
    for (int i = 0; i < count; ++i)
        if (cullingMasks[i] != 0)
            common &= cullingMasks[i];
    return ~common;
}

// These bits join the light's read mask but not its pass references, so an equality test fails on
// objects of an excluded layer. With layer 8 on bit 3, a light without layer 8 gets 0x08.
uint32_t LightLayerStencilBits(const LightLayerStencilTable& table, uint32_t cullingMask)
{
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && table.bits[layer] >= 0)
            bits |= 1u << table.bits[layer];
    return bits;
}

uint32_t GBufferStencilReference(const LightLayerStencilTable& table, int32_t layer, bool lightmappedOrProbeLit, bool withinShadowDistance)
{
    uint32_t reference = kStencilNonBackground;
    if (!lightmappedOrProbeLit)
        reference |= kStencilNotBaked;
    if (!withinShadowDistance)
        reference |= kStencilBeyondShadows;
    // The range check also guards the table access; a layer without a bit adds nothing.
    if (layer >= 0 && layer < 32 && table.bits[layer] >= 0)
        reference |= 1u << table.bits[layer];
    return reference;
}

DeferredLightPlan PlanDeferredLight(int32_t type, int32_t lightingMode, bool crossesNear, bool crossesFar, uint32_t layerBits)
{
    DeferredLightPlan plan;
    const bool volume = type == kDeferredLightSpot || type == kDeferredLightPoint;
    // A directional light has no volume to draw, and a volume cut by both clip planes has no
    // complete set of faces, so both become quads.
    plan.asQuad = (crossesNear && crossesFar) || type == kDeferredLightDirectional;
    plan.volumeMarking = !crossesNear && !crossesFar && lightingMode == 0 && volume;
    uint32_t readBase = kStencilNonBackground;
    if (lightingMode == 1)
    {
        plan.reference[0] = kStencilNonBackground | kStencilNotBaked;
        readBase = kStencilNonBackground | kStencilNotBaked;
    }
    else if (lightingMode == 2)
    {
        plan.passCount = 2;
        plan.reference[0] = kStencilNonBackground | kStencilNotBaked;
        plan.reference[1] = kStencilNonBackground;
    }
    else
        plan.reference[0] = kStencilNonBackground;
    plan.readMask = readBase | layerBits;
    if (plan.volumeMarking)
    {
        // Marking may touch only its own bit, or it would overwrite the object bits that later
        // lights test.
        plan.writeMask = kStencilLightVolume;
        plan.readMask |= kStencilLightVolume;
        for (uint32_t& reference : plan.reference)
            reference |= kStencilLightVolume;
        plan.markReference = layerBits | (kStencilNonBackground | kStencilNotBaked);
        plan.markCompare = layerBits != 0 ? kCompareNotEqual : kCompareAlways;
    }
    // The near plane may cut away the front faces, so the back faces are drawn instead; the far
    // plane must not cut those as well.
    if (crossesNear && !crossesFar && volume)
    {
        plan.cull = kCullFront;
        plan.depthCompare = kCompareGreater;
    }
    return plan;
}

DeferredLightPlan WithoutVolumeMarking(const DeferredLightPlan& plan)
{
    if (!plan.volumeMarking)
        return plan;
    DeferredLightPlan out = plan;
    out.volumeMarking = false;
    out.writeMask = 0xFF;
    // The mark has to leave the read mask and the references together, as the test would otherwise
    // expect a bit that nothing has written. The layer bits stay.
    out.readMask &= ~kStencilLightVolume;
    for (uint32_t& reference : out.reference)
        reference &= ~kStencilLightVolume;
    return out;
}

bool UsesFineLightSphere(float screenRectHeight)
{
    // A height of exactly 0.25 still takes the coarser choice.
    return screenRectHeight > 0.25f;
}
