// The shader runtime in the player: at graphics start-up the global pass state, the global maximum LOD,
// the built-in error and clear shaders and the per-frame shader fix-ups (slot 104); at shutdown they go again.
#pragma once

// Registers the start-up and shutdown steps once per process (the player's entry calls it).
void InstallShaderRuntime();
void StartShaderRuntimeGraphics();
void StopShaderRuntimeGraphics();
