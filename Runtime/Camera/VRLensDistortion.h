// The lens-distortion mirror: each eye texture drawn onto its half of the back buffer through a 40 x 40 grid
// the integration bends, so a phone viewer's lenses see the picture straight.
#pragma once

class GfxDevice;
class VRDevice;

// Clears the back buffer to black and draws both eyes through their distortion grids; false (logged once per
// missing shader) when the distortion shader or the integration's grid builder is missing.
bool DrawVRLensDistortion(GfxDevice& device, VRDevice& vr);
// Drops the kept material and grids (a device unloaded; the next run builds them again).
void ForgetVRLensDistortion();
