// "--show-motion-vectors": each camera that drew motion vectors shows them in its picture. As its opaque image effects
// begin (right after the motion-vector loop), the camera's motion texture is copied over its target: red the
// motion across the screen, green up it, in texture units (this frame's place minus last frame's, clamped to 0..1),
// so a test samples a scene's motion at known pixels. Installing twice installs once.
#pragma once

void InstallMotionVectorsView();
void UninstallMotionVectorsView();
