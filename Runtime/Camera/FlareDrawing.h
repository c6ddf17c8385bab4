// Lens flares drawn after a camera's halos when its game object has an enabled flare layer: the manager's
// occlusion update for the camera, then every flare in use that this camera sees (visibility above 0) whose asset
// and texture resolve, its elements built as quads on the device's geometry jobs (one job per flare) and drawn with
// pass 0 of the built-in lens-flare material, "_FlareTexture" set again wherever the texture changes. Main thread.
#pragma once

class Camera;
class GfxDevice;
struct PassShaderState;

void DrawFlares(GfxDevice& device, const Camera& camera, PassShaderState& passState);
// The engine's clean-up: a restarted engine makes the lens-flare material again.
void ForgetFlareMaterial();
// Where the fog density of flares that use fog comes from (the lighting module's render settings: the density
// while fog is on, else 0). None: no fog.
void SetFlareFogDensitySource(float (*source)());
