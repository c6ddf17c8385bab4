// The VR module in the player: the device manager's life, its engine hooks (the device object made before the
// graphics device, loaded and activated before the first scene, stopped at shutdown), the frame step of slot 4,
// the graphics device's VR events, and the device's hooks into the screen, input, audio and settings.
#pragma once

void InstallVRModule();
