/*
 * Appends the value streams of a pass's shader stages to one shared buffer and reports where each
 * begins. A first loop writes the streams and notes their starts as offsets; a second turns the
 * offsets into pointers.
 */
#include "Runtime/GfxDevice/ShaderStageParams.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"

void WriteShaderStageParams(dynamic_array<uint8_t>& buffer, const GpuProgramParamTable* outTables[kShaderStageCount],
                            GpuProgram* outPrograms[kShaderStageCount], const uint8_t* outStreams[kShaderStageCount],
                            const ShaderStageEntry entries[kShaderStageCount], const ShaderPropertySheet* first,
                            const ShaderPropertySheet* second, const BuiltinShaderValues& builtins, GpuProgramPatchList* patches)
{
    size_t starts[kShaderStageCount];
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        outTables[stage] = nullptr;
        outPrograms[stage] = nullptr;
        outStreams[stage] = nullptr;
        starts[stage] = 0;
        if (entries[stage].parameters == nullptr)
            continue;
        // Taken before the append, so it is the stream's first byte. With 100 bytes already in the
        // buffer and a first stream of 40, the starts are 100 and 140.
        starts[stage] = buffer.size();
        entries[stage].parameters->WriteValueStream(first, second, builtins, buffer, 0, patches != nullptr ? &patches[stage] : nullptr, nullptr);
        outTables[stage] = entries[stage].parameters;
        outPrograms[stage] = entries[stage].program;
    }
    // Pointers only after every append: the buffer may move while it grows.
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        if (outTables[stage] != nullptr)
            outStreams[stage] = buffer.data() + starts[stage];
}
