// Wires the platform layer into the player's hook tables: the input manager's loop slots, the
// screen manager's start-up orientation, touches, the start-up splash and the drawing of a display while no camera
// subsystem exists (the display is cleared to the background colour and the splash drawn over it).
// Only entries still empty are filled, so an owner installed earlier keeps its own.
#pragma once

void InstallPlayerPlatformLeastForms();

// The colour a display is cleared to each rendered frame (a camera's default background).
void SetDisplayClearColor(const float color[4]);
const float* DisplayClearColor();
