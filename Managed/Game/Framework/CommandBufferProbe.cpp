// Body of the command-buffer probe: the quad is drawn half a unit left of the view's centre at half size, so the
// frame shows the picture's blit around it and the quad's material over its own square.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <cstdio>

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

// void Start() { m_Buffer = new CommandBuffer { name = "Probe commands" }; m_Buffer.SetRenderTarget(CameraTarget);
//     m_Buffer.Blit(picture, CurrentActive, null); m_Buffer.DrawMesh(quadMesh, Matrix4x4.TRS(...), quadMaterial);
//     m_Camera = Camera.main; m_Camera.AddCommandBuffer(CameraEvent.AfterForwardAlpha, m_Buffer); }
void Game_CommandBufferProbe_Start(Game_CommandBufferProbe* receiver, const VmMethodRecord*)
{
    Game_CommandBufferProbe* self = corvan::vm::CodegenNullCheck(receiver);
    const auto uses = Game_CommandBufferProbe_Start_Uses();
    VelmoEngine_Rendering_CommandBuffer* buffer = corvan::vm::NewObject<VelmoEngine_Rendering_CommandBuffer>(uses.CommandBuffer);
    VelmoEngine_Rendering_CommandBuffer_ctor(buffer, nullptr);
    self->m_Buffer = buffer;
    VelmoEngine_Rendering_CommandBuffer_set_name(buffer, corvan::vm::NewStringFromUtf8("Probe commands"), nullptr);
    VelmoEngine_Rendering_CommandBuffer_SetRenderTarget_Builtin(buffer, VelmoEngine_Rendering_BuiltinRenderTextureType_CameraTarget, nullptr);
    VelmoEngine_Rendering_CommandBuffer_Blit_Builtin(buffer, self->picture, VelmoEngine_Rendering_BuiltinRenderTextureType_CurrentActive, nullptr, nullptr);
    VelmoEngine_Matrix4x4 placed{};
    placed.m00 = 0.5f;
    placed.m11 = 0.5f;
    placed.m22 = 1.0f;
    placed.m33 = 1.0f;
    placed.m03 = -0.5f;
    VelmoEngine_Rendering_CommandBuffer_DrawMesh(buffer, self->quadMesh, placed, self->quadMaterial, nullptr);
    self->m_Camera = VelmoEngine_Camera_get_main(nullptr);
    VelmoEngine_Camera_AddCommandBuffer(corvan::vm::CodegenNullCheck(self->m_Camera), VelmoEngine_Rendering_CameraEvent_AfterForwardAlpha, buffer, nullptr);
    char line[96];
    snprintf(line, sizeof(line), "Command buffer probe: %d buffer on the main camera",
             VelmoEngine_Camera_get_commandBufferCount(self->m_Camera, nullptr));
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
}

// void OnDestroy() { if (m_Camera != null) m_Camera.RemoveCommandBuffer(AfterForwardAlpha, m_Buffer); m_Buffer?.Release(); }
void Game_CommandBufferProbe_OnDestroy(Game_CommandBufferProbe* receiver, const VmMethodRecord*)
{
    Game_CommandBufferProbe* self = corvan::vm::CodegenNullCheck(receiver);
    if (self->m_Buffer == nullptr)
        return;
    if (self->m_Camera != nullptr && VelmoEngine_Object_op_Implicit(corvan::vm::AsBase<VelmoEngine_Object>(self->m_Camera), nullptr))
        VelmoEngine_Camera_RemoveCommandBuffer(self->m_Camera, VelmoEngine_Rendering_CameraEvent_AfterForwardAlpha, self->m_Buffer, nullptr);
    VelmoEngine_Rendering_CommandBuffer_Release(self->m_Buffer, nullptr);
    self->m_Buffer = nullptr;
}
