/*
 * Connects command buffers to ComputeShader: four static functions cast the untyped shader pointer
 * back and forward their arguments, and one constant table holds their addresses. Installing hands
 * a pointer to that table to the command buffer code, and uninstalling withdraws it.
 */
#include "Runtime/Camera/ComputeCommandHooks.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"

namespace
{
void SetParam(void* shader, int32_t nameID, const uint8_t* bytes, uint32_t byteCount)
{
    // The unsigned byte count is capped at the largest int32_t, so a huge size cannot turn
    // negative in the cast.
    static_cast<ComputeShader*>(shader)->SetValueParam(nameID, int32_t(byteCount > 0x7FFFFFFFu ? 0x7FFFFFFFu : byteCount), bytes);
}

void SetTextureParam(void* shader, int32_t kernel, int32_t nameID, int32_t textureID, int32_t dimension)
{
    static_cast<ComputeShader*>(shader)->SetTextureParam(uint32_t(kernel), nameID, textureID, dimension);
}

void SetBufferParam(void* shader, int32_t kernel, int32_t nameID, int32_t bufferID)
{
    static_cast<ComputeShader*>(shader)->SetBufferParam(uint32_t(kernel), nameID, bufferID);
}

void Dispatch(void* shader, int32_t kernel, int32_t x, int32_t y, int32_t z, int32_t argumentBuffer, uint32_t argumentOffset)
{
    ComputeShader& compute = *static_cast<ComputeShader*>(shader);
    // A nonzero argumentBuffer selects the indirect dispatch, and x, y and z are then ignored.
    if (argumentBuffer != 0)
        compute.DispatchIndirect(uint32_t(kernel), argumentBuffer, argumentOffset);
    else
        compute.Dispatch(uint32_t(kernel), x, y, z);
}

const CommandBufferComputeHooks s_Hooks{&SetParam, &SetTextureParam, &SetBufferParam, &Dispatch};
}  // namespace

void InstallComputeCommandHooks()
{
    SetCommandBufferComputeHooks(&s_Hooks);
}

void UninstallComputeCommandHooks()
{
    // Another table installed in the meantime stays in place.
    if (GetCommandBufferComputeHooks() == &s_Hooks)
        SetCommandBufferComputeHooks(nullptr);
}
