// What the device's compute slots exchange with compute shaders: the resources a kernel binds (as the
// device's reflection reports them), the uniforms outside constant buffers, and the arrays a dispatch
// binds. Binding words:
//   texture:      unit in the low 16 bits, sampler index (-1: none) in the high 16 bits
//   buffer:       the storage binding, or bit 31 (sampled) / bit 30 (image) for a typed view
//   random write: bit 31 set: a texture at image unit (word & 0x7FFFFFFF); clear: a buffer binding
//   counter:      the counter's binding in the low 16 bits (0xFFFF: no counter), its byte offset in the
//                 device's shared counter buffer in the high 16 bits
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"

enum
{
    kComputeBindingTexture = int32_t(0x80000000u),
    kComputeNoCounter = 0x0000FFFF,
};

inline int32_t ComputeTextureBinding(int unit, int samplerIndex)
{
    return int32_t((uint32_t(unit) & 0xFFFFu) | (uint32_t(samplerIndex) << 16));
}
inline int ComputeTextureUnit(int32_t word) { return int(uint32_t(word) & 0xFFFFu); }
inline int ComputeTextureSampler(int32_t word) { return int(int16_t(uint32_t(word) >> 16)); }
inline int32_t ComputeCounterSpec(int binding, int offset) { return int32_t((uint32_t(binding) & 0xFFFFu) | (uint32_t(offset) << 16)); }

// One resource of a kernel by property name id: its binding word and, for buffers, its counter.
struct ComputeKernelBinding
{
    int32_t nameID;
    int32_t binding;
};

// The binding lists of one kernel. The i-th counter belongs to the i-th buffer.
struct ComputeKernelResources
{
    dynamic_array<ComputeKernelBinding> textures{kMemShader};
    dynamic_array<ComputeKernelBinding> randomWrites{kMemShader};
    dynamic_array<ComputeKernelBinding> buffers{kMemShader};
    dynamic_array<int32_t> bufferCounters{kMemShader};
    dynamic_array<ComputeKernelBinding> constantBuffers{kMemShader};
    int32_t workGroupSize[3] = {0, 0, 0};
};

// A uniform outside constant buffers, the descriptor SetComputeUniform reads. Type 0 float, 1 int,
// other unsigned int; an array size below 1 is one element.
struct ComputeUniform
{
    int32_t nameID;
    int32_t type;
    int32_t location;
    int32_t arraySize;
    int32_t columns;
    int32_t rows;
};

// The members of one constant buffer by the buffer's name id (byte offsets in ValueParameter::index).
struct ComputeBlockUniforms
{
    int32_t nameID = -1;
    ValueParameterArray members{kMemShader};
};
typedef dynamic_array<ComputeBlockUniforms> ComputeBlockUniformLists;

// The arrays one dispatch binds (counts may be 0 with null arrays). Texture and buffer ids of 0 bind
// nothing.
struct ComputeResourceBindings
{
    int textureCount = 0;
    const int32_t* textureIDs = nullptr;
    const int32_t* textureDimensions = nullptr;
    const int32_t* textureBindings = nullptr;
    int samplerCount = 0;
    const int32_t* samplers = nullptr;
    int bufferCount = 0;
    const int32_t* bufferIDs = nullptr;
    const int32_t* bufferBindings = nullptr;
    const int32_t* bufferCounters = nullptr;
    int randomWriteCount = 0;
    const int32_t* randomWriteBufferIDs = nullptr;
    const int32_t* randomWriteTextureIDs = nullptr;
    const int32_t* randomWriteDimensions = nullptr;
    const int32_t* randomWriteBindings = nullptr;
    const int32_t* randomWriteCounters = nullptr;
};
