// The stencil bits of the deferred loops and the state each light draws with. The G-buffer pass writes 0x80 on
// every pixel it draws, 0x40 for nodes neither lightmapped nor probe-lit, 0x20 for nodes beyond the shadow distance
// and one light-layer bit (3, 2, 1, 0) for the first four layers some light excludes; 0x10 is left to the light
// volumes (write mask 0xEF). Plain functions, so the rules are checked without a device.
#pragma once
#include <cstdint>

constexpr uint32_t kStencilNonBackground = 0x80;
constexpr uint32_t kStencilNotBaked = 0x40;
constexpr uint32_t kStencilBeyondShadows = 0x20;
constexpr uint32_t kStencilLightVolume = 0x10;
constexpr uint32_t kGBufferStencilWriteMask = 0xEF;

struct LightLayerStencilTable
{
    uint32_t layerMask = 0;
    int32_t bits[32];
    int32_t count = 0;
};
// The first four layers set in the mask get stencil bits 3, 2, 1, 0; later ones none; count = set bits.
void AssignLightLayerStencilBits(LightLayerStencilTable& table, uint32_t layerMask);
// The layers the lights exclude: the AND of the culling masks that are not 0 (no lights: none), inverted.
uint32_t ExcludedLightLayers(const uint32_t* cullingMasks, int count);
// The OR of the stencil bits of the layers a light's culling mask excludes.
uint32_t LightLayerStencilBits(const LightLayerStencilTable& table, uint32_t cullingMask);
// The G-buffer reference of a node.
uint32_t GBufferStencilReference(const LightLayerStencilTable& table, int32_t layer, bool lightmappedOrProbeLit, bool withinShadowDistance);

enum DeferredCompare : int32_t
{
    kCompareAlways = 8,
    kCompareEqual = 3,
    kCompareNotEqual = 6,
    kCompareLEqual = 4,
    kCompareGreater = 5,
};
enum DeferredCull : int32_t
{
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};

// How one light is drawn: as a full-screen quad or its volume, marked first or not, and its stencil passes.
struct DeferredLightPlan
{
    bool asQuad = false;
    bool volumeMarking = false;
    int32_t passCount = 1;
    uint32_t reference[2] = {0, 0};
    uint32_t readMask = 0;
    uint32_t writeMask = 0xFF;
    int32_t cull = kCullBack;
    int32_t depthCompare = kCompareLEqual;
    // The volume-marking pass.
    uint32_t markReference = 0;
    int32_t markCompare = kCompareAlways;
};
DeferredLightPlan PlanDeferredLight(int32_t type, int32_t lightingMode, bool crossesNear, bool crossesFar, uint32_t layerBits);
// The plan drawn without the marking pass (the stencil-write shader is missing): the light's own stencil test
// without bit 0x10, so the light still reaches its pixels.
DeferredLightPlan WithoutVolumeMarking(const DeferredLightPlan& plan);
// The point light's sphere: the fine one above a quarter of the screen's height.
bool UsesFineLightSphere(float screenRectHeight);
