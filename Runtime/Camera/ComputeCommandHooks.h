// The compute records of command buffers reach compute shaders (Runtime/Shaders/ComputeShader.h)
// through these hooks, installed with camera rendering at graphics start-up.
#pragma once

void InstallComputeCommandHooks();
void UninstallComputeCommandHooks();
