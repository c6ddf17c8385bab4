// Rendering one camera into the device's current target: viewport from the camera's normalized rect,
// the camera's clear, projection and view matrices, culling, then the forward loop. RenderCameras
// renders every registered camera of a display in depth order.
#pragma once

class Camera;
class GfxDevice;

// False when the camera is invalid or has an empty viewport (nothing drawn).
bool RenderCamera(GfxDevice& device, Camera& camera);
void RenderCamerasForDisplay(GfxDevice& device, int displayIndex);
// The device flags of a camera's clear flags: 1 and 2 colour and depth, 3 depth, anything else none.
unsigned CameraClearToDeviceFlags(unsigned clearFlags);
