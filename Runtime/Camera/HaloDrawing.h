// Light halos drawn after a camera's render loops: every halo in front of the camera beyond its own
// size and on a layer the camera sees, built on the device's geometry jobs in batches of 64 and drawn
// with pass 0 of the built-in halo material in one call. Main thread.
#pragma once

class Camera;
class GfxDevice;
struct PassShaderState;

void DrawHalos(GfxDevice& device, const Camera& camera, PassShaderState& passState);
// The engine's clean-up: a restarted engine makes the halo material again.
void ForgetHaloMaterial();
