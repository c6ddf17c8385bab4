// The parameter value streams of a pass's bound programs, written into one buffer for devices that take
// prepared streams (the threadable back ends).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GpuProgram;
class GpuProgramParamTable;
class ShaderPropertySheet;
struct BuiltinShaderValues;
struct GpuProgramPatchList;

struct ShaderStageEntry
{
    GpuProgram* program = nullptr;
    const GpuProgramParamTable* parameters = nullptr;
};

// For each stage with an entry: its stream appended to buffer (values from the first sheet, then the
// second), its table, program and stream pointer stored; stages without an entry are cleared. With
// patches, each stage's list receives the places of the values not taken from the first sheet (offsets from
// the start of that stage's stream).
void WriteShaderStageParams(dynamic_array<uint8_t>& buffer, const GpuProgramParamTable* outTables[kShaderStageCount],
                            GpuProgram* outPrograms[kShaderStageCount], const uint8_t* outStreams[kShaderStageCount],
                            const ShaderStageEntry entries[kShaderStageCount], const ShaderPropertySheet* first,
                            const ShaderPropertySheet* second, const BuiltinShaderValues& builtins,
                            GpuProgramPatchList* patches = nullptr);
