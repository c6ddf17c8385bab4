// Lighting in the forward loop, reached through hooks its owner installs (with none installed no object has lights:
// base passes draw as they are and additive light passes are skipped).
#pragma once
#include <cstdint>

class Camera;
class GfxDevice;
struct CullResults;
struct ShaderKeywordSet;

struct ForwardLightingHooks
{
    // Before the camera's records draw: its lights are culled and each node's lights chosen.
    void (*beginCamera)(GfxDevice& device, Camera& camera, const CullResults& results);
    // The number of additive light passes of the node.
    int (*additionalLightCount)(const CullResults& results, int32_t nodeIndex);
    // The shader values and light keywords of the node's base pass (addIndex -1) or of its additive light addIndex.
    void (*setupPass)(GfxDevice& device, ShaderKeywordSet& keywords, const CullResults& results, int32_t nodeIndex, int32_t addIndex);
    // After the camera's records drew.
    void (*endCamera)();
};
void SetForwardLightingHooks(const ForwardLightingHooks* hooks);
// Null while none are installed.
const ForwardLightingHooks* GetForwardLightingHooks();
