// Body of the compute probe: one line at its start, so the player's test reads what the script sees of the device,
// and on a device with compute shaders the kernel's command buffer before the camera's opaque objects. The target is
// the scene's 32 x 32 render texture ("RenderTextures/ComputeTarget"): 4 x 4 of the kernel's 8 x 8 groups cover it.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

// void Start()
// {
//     Console.WriteLine("Compute probe: supportsComputeShaders " + SystemInfo.supportsComputeShaders);
//     if (!SystemInfo.supportsComputeShaders) return;
//     ComputeShader kernel = ComputeShader.FindBuiltin("Gradient");
//     if (kernel == null) return;
//     target.enableRandomWrite = true;
//     m_Buffer = new CommandBuffer { name = "Compute probe" };
//     m_Buffer.SetComputeVectorParam(kernel, "_Tint", new Vector4(1, 1, 0.25f, 1));
//     m_Buffer.SetComputeTextureParam(kernel, 0, "_Result", target);
//     m_Buffer.DispatchCompute(kernel, 0, 4, 4, 1);
//     m_Camera = Camera.main;
//     m_Camera.AddCommandBuffer(CameraEvent.BeforeForwardOpaque, m_Buffer);
//     Console.WriteLine("Compute dispatch: Gradient in 4 x 4 groups");
// }
void Game_ComputeProbe_Start(Game_ComputeProbe* receiver, const VmMethodRecord*)
{
    Game_ComputeProbe* self = corvan::vm::CodegenNullCheck(receiver);
    const bool supported = VelmoEngine_SystemInfo_get_supportsComputeShaders(nullptr);
    System_Console_WriteLine_String(
        corvan::vm::NewStringFromUtf8(supported ? "Compute probe: supportsComputeShaders True" : "Compute probe: supportsComputeShaders False"), nullptr);
    if (!supported)
        return;
    VelmoEngine_ComputeShader* kernel = VelmoEngine_ComputeShader_FindBuiltin(corvan::vm::NewStringFromUtf8("Gradient"), nullptr);
    if (kernel == nullptr)
        return;
    VelmoEngine_RenderTexture* target = corvan::vm::CodegenNullCheck(self->target);
    VelmoEngine_RenderTexture_set_enableRandomWrite(target, true, nullptr);
    const auto uses = Game_ComputeProbe_Start_Uses();
    VelmoEngine_Rendering_CommandBuffer* buffer = corvan::vm::NewObject<VelmoEngine_Rendering_CommandBuffer>(uses.CommandBuffer);
    VelmoEngine_Rendering_CommandBuffer_ctor(buffer, nullptr);
    self->m_Buffer = buffer;
    VelmoEngine_Rendering_CommandBuffer_set_name(buffer, corvan::vm::NewStringFromUtf8("Compute probe"), nullptr);
    VelmoEngine_Vector4 tint{};
    VelmoEngine_Vector4_ctor(&tint, 1.0f, 1.0f, 0.25f, 1.0f, nullptr);
    VelmoEngine_Rendering_CommandBuffer_SetComputeVectorParam(buffer, kernel, corvan::vm::NewStringFromUtf8("_Tint"), tint, nullptr);
    VelmoEngine_Rendering_CommandBuffer_SetComputeTextureParam(buffer, kernel, 0, corvan::vm::NewStringFromUtf8("_Result"), target, nullptr);
    VelmoEngine_Rendering_CommandBuffer_DispatchCompute(buffer, kernel, 0, 4, 4, 1, nullptr);
    self->m_Camera = VelmoEngine_Camera_get_main(nullptr);
    VelmoEngine_Camera_AddCommandBuffer(corvan::vm::CodegenNullCheck(self->m_Camera), VelmoEngine_Rendering_CameraEvent_BeforeForwardOpaque, buffer, nullptr);
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8("Compute dispatch: Gradient in 4 x 4 groups"), nullptr);
}

// void OnDestroy() { if (m_Camera != null) m_Camera.RemoveCommandBuffer(BeforeForwardOpaque, m_Buffer); m_Buffer?.Release(); }
void Game_ComputeProbe_OnDestroy(Game_ComputeProbe* receiver, const VmMethodRecord*)
{
    Game_ComputeProbe* self = corvan::vm::CodegenNullCheck(receiver);
    if (self->m_Buffer == nullptr)
        return;
    if (self->m_Camera != nullptr && VelmoEngine_Object_op_Implicit(corvan::vm::AsBase<VelmoEngine_Object>(self->m_Camera), nullptr))
        VelmoEngine_Camera_RemoveCommandBuffer(self->m_Camera, VelmoEngine_Rendering_CameraEvent_BeforeForwardOpaque, self->m_Buffer, nullptr);
    VelmoEngine_Rendering_CommandBuffer_Release(self->m_Buffer, nullptr);
    self->m_Buffer = nullptr;
}
