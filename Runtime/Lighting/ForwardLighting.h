// The lighting of the forward loop: for each camera its lights are culled, each visible node's lights listed and
// given their roles, and each lit pass gets its node's values. Installed once by the player; with no light listed
// and no render settings a camera costs nothing more.
#pragma once

void InstallForwardLighting();
// The skybox of the active render settings behind cameras that clear to it.
void InstallSkyboxDrawing();
// The sky meshes the drawing keeps are destroyed (a new device, as each GL test makes, needs them made again).
void ForgetSkyboxMeshes();
