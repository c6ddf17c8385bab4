// The engine's built-in compute shaders. No compute shader asset is stored or registered, so the compute commands
// of command buffers reach kernels the engine makes at run time for the current device: each built-in is a
// ComputeShader of one kernel whose program is made from the embedded text of its renderer (GLSL ES on OpenGL ES,
// the Metal text on Metal) and whose binding lists name its resources. Main thread.
//   "Gradient": writes the random-write texture "_Result" (red along its columns, green along its rows, both
//   scaled by "_Tint", blue and alpha from it), 8 x 8 threads a group.
#pragma once

class ComputeShader;

// The built-in of the name, made on first use and kept until ReleaseBuiltinComputeShaders; null, with an error in
// the log, for an unknown name, a device without compute shaders or a program the device cannot make.
ComputeShader* FindBuiltinComputeShader(const char* name);
// Gives back every built-in's program and constant buffers (before the device goes); later finds make them again.
void ReleaseBuiltinComputeShaders();
