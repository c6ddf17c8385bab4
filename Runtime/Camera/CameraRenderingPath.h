// Rendering paths: -1 takes the graphics settings' value for the current tier, 0 and 1 are forward,
// 2 the legacy deferred (light pre-pass) path, 3 deferred shading.
#pragma once
#include <cstdint>

enum RenderingPath : int32_t
{
    kRenderPathUseGraphicsSettings = -1,
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2,
    kRenderPathDeferred = 3,
};

// The rendering path of the current graphics tier in the graphics settings; forward without them.
int32_t TierRenderingPath();
bool DeviceHasLightPrePass();
bool DeviceHasDeferredShading();
