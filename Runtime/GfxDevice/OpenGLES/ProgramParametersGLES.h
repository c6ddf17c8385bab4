// Program parameters on OpenGL ES: the parameter table of a linked program filled from GL reflection,
// and a value stream sent to GL (plain uniforms filtered by the program's shadow of the last values,
// constant-buffer members written into the device's constant buffers, textures through the device).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class GfxDeviceGLES;
class GLInterfaceGLES;
class GlslGpuProgramGLES;
class GpuProgramParamTable;

// Fills table from the program's interface (the program is current); names gets the ordinary
// property ids read.
void BindProgramParameters(GLInterfaceGLES& gl, uint32_t program, GpuProgramParamTable& table, dynamic_array<int32_t>* names);
// Sends one value stream written after table.
void ApplyProgramParameters(GfxDeviceGLES& device, GlslGpuProgramGLES& program, const GpuProgramParamTable& table, const uint8_t* stream);
