// The device's places in the player loop: the manager's frame step (slot 4), tracking (28), the fixed update (43),
// the frame start before rendering (slot 74), the frame end (slot 96) and after the present (slot 111).
#pragma once

void InstallVRPlayerLoopHooks();
void UninstallVRPlayerLoopHooks();
// Slot 4 alone: the device manager's frame step, which runs whether a device exists or not.
void InstallVRFrameStepSlot(void (*frameStep)());
void UninstallVRFrameStepSlot();
