// Compute shaders as command buffers drive them: value parameters written into the constant-buffer
// storage by name, texture and buffer parameters into a kernel's binding arrays, and dispatches that
// send the dirty constant buffers and the kernel's resources to the device. No class is registered for
// them: whoever makes one (the tests, from GLSL ES compute texts) fills its variants and kernels.
// Main thread.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/ComputeResourceTypes.h"

struct GpuComputeProgram;

enum
{
    kMaxComputeConstantBuffers = 16,
    kMaxComputeBindings = 16,
    kComputeCurrentRenderer = 23,
};

struct ComputeShaderParam
{
    int32_t nameID;
    int32_t type;
    int32_t offset;
    int32_t arraySize;
    int32_t rowCount;
    int32_t columnCount;
};

struct ComputeShaderCB
{
    int32_t nameID = -1;
    int32_t byteSize = 0;
    dynamic_array<ComputeShaderParam> params{kMemShader};
};

// A kernel's binding lists: property name ids of its textures, buffers and random-write targets, and
// its sampler values.
struct ComputeShaderKernel
{
    dynamic_array<int32_t> textures{kMemShader};
    dynamic_array<int32_t> samplers{kMemShader};
    dynamic_array<int32_t> buffers{kMemShader};
    dynamic_array<int32_t> randomWrites{kMemShader};
};

struct ComputeShaderVariant
{
    int32_t renderer = 0;
    int32_t level = 0;
    dynamic_array<ComputeShaderKernel> kernels{kMemShader};
    dynamic_array<ComputeShaderCB> constantBuffers{kMemShader};
    bool flag = false;
};

// What one kernel binds now; entry i of each array belongs to entry i of the same list of the kernel's
// description.
struct ComputeKernelState
{
    GpuComputeProgram* program = nullptr;
    int32_t constantBufferBindings[kMaxComputeConstantBuffers];
    int32_t textureBindings[kMaxComputeBindings] = {}, textureIDs[kMaxComputeBindings] = {}, textureDimensions[kMaxComputeBindings] = {};
    int32_t samplers[kMaxComputeBindings] = {};
    int32_t bufferBindings[kMaxComputeBindings] = {}, bufferCounters[kMaxComputeBindings] = {}, bufferIDs[kMaxComputeBindings] = {};
    int32_t randomWriteBindings[kMaxComputeBindings] = {}, randomWriteCounters[kMaxComputeBindings] = {};
    int32_t randomWriteBufferIDs[kMaxComputeBindings] = {}, randomWriteTextureIDs[kMaxComputeBindings] = {};
    int32_t randomWriteDimensions[kMaxComputeBindings] = {};
    dynamic_array<ComputeUniform> uniforms{kMemShader};

    ComputeKernelState();
};

class ComputeShader
{
public:
    explicit ComputeShader(int32_t instanceID = 0) : m_InstanceID(instanceID) {}
    ComputeShader(const ComputeShader&) = delete;
    ComputeShader& operator=(const ComputeShader&) = delete;

    // The variant for the renderer and level (kComputeCurrentRenderer: the device's, with near OpenGL
    // levels allowed); never null: one of neither is appended empty.
    ComputeShaderVariant& FindVariant(int32_t renderer, int32_t level);
    // Lays out the storage of the current variant's constant buffers (byte sizes as given) with their
    // device ids; the makers of a shader call it once its variants are filled.
    void LayOutConstantBuffers(const int32_t* deviceIDs = nullptr);

    bool SetValueParam(int32_t nameID, int32_t byteCount, const void* data);
    bool SetTextureParam(uint32_t kernel, int32_t nameID, int32_t textureID, int32_t dimension);
    bool SetBufferParam(uint32_t kernel, int32_t nameID, int32_t bufferID);
    bool Dispatch(uint32_t kernel, int x, int y, int z);
    bool DispatchIndirect(uint32_t kernel, int32_t argumentBuffer, uint32_t offset);

    dynamic_array<ComputeShaderVariant>& GetVariants() { return m_Variants; }
    dynamic_array<ComputeKernelState>& GetKernels() { return m_Kernels; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    void SetDirtyMask(uint32_t mask) { m_DirtyMask = mask; }
    const dynamic_array<uint8_t>& GetStorage() const { return m_Storage; }
    int32_t GetInstanceID() const { return m_InstanceID; }

private:
    bool PrepareDispatch(uint32_t kernel);
    void ClearKernelDirtyBits(uint32_t kernel);
    // The kernel's description in the current variant; an empty one where the variant has fewer.
    const ComputeShaderKernel& KernelDescription(ComputeShaderVariant& variant, uint32_t kernel) const;

    int32_t m_InstanceID;
    dynamic_array<ComputeShaderVariant> m_Variants{kMemShader};
    dynamic_array<ComputeKernelState> m_Kernels{kMemShader};
    dynamic_array<uint8_t> m_Storage{kMemShader};
    uint32_t m_ConstantBufferOffsets[kMaxComputeConstantBuffers] = {};
    uint32_t m_ConstantBufferSizes[kMaxComputeConstantBuffers] = {};
    int32_t m_ConstantBufferIDs[kMaxComputeConstantBuffers] = {};
    uint32_t m_DirtyMask = 0;
};

// The fields of a compute buffer the counter copy reads: its type flags (bits 2 and 4: the kinds with
// a counter) and its device buffer id (0: not created).
struct ComputeBuffer
{
    uint32_t typeFlags = 0;
    int32_t bufferID = 0;

    static void CopyCount(const ComputeBuffer* source, const ComputeBuffer* destination, uint32_t destinationOffset);
};
