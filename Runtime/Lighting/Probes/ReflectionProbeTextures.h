// The cubemaps of reflection probes: made at a probe's clamped resolution in the device's default format (HDR or
// not), destroyed with their GPU storage.
#pragma once
#include <cstdint>

class GfxDevice;
class ReflectionProbe;
class RenderTexture;

RenderTexture* CreateProbeCubemap(GfxDevice& device, const ReflectionProbe& probe, bool mipmaps);
void DestroyProbeTexture(RenderTexture* texture);
bool DeviceRendersMipmappedProbes();
// How many probes are rendering their faces now (the skybox leaves the sun out while it is above 0).
int ReflectionProbesBeingRendered();
