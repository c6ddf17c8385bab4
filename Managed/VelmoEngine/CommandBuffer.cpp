// Method bodies of VelmoEngine.Rendering.CommandBuffer.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace
{
// The built-in render texture type of the camera's target, where a blit or target without a texture goes.
constexpr int32_t kCameraTarget = 2;
}  // namespace

// public CommandBuffer() { InitBuffer(); }
void VelmoEngine_Rendering_CommandBuffer_ctor(VelmoEngine_Rendering_CommandBuffer* receiver, const VmMethodRecord*)
{
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    VelmoEngine_Rendering_CommandBuffer_InitBuffer(receiver, nullptr);
}

// public void Dispose() => ReleaseBuffer();
void VelmoEngine_Rendering_CommandBuffer_Dispose(VelmoEngine_Rendering_CommandBuffer* receiver, const VmMethodRecord*)
{
    VelmoEngine_Rendering_CommandBuffer_ReleaseBuffer(receiver, nullptr);
}

// public void Release() => ReleaseBuffer();
void VelmoEngine_Rendering_CommandBuffer_Release(VelmoEngine_Rendering_CommandBuffer* receiver, const VmMethodRecord*)
{
    VelmoEngine_Rendering_CommandBuffer_ReleaseBuffer(receiver, nullptr);
}

// public void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material) => INTERNAL_DrawMesh(mesh, ref matrix, material, 0, -1);
void VelmoEngine_Rendering_CommandBuffer_DrawMesh(VelmoEngine_Rendering_CommandBuffer* receiver, VelmoEngine_Mesh* mesh, VelmoEngine_Matrix4x4 matrix,
                                                  VelmoEngine_Material* material, const VmMethodRecord*)
{
    VelmoEngine_Rendering_CommandBuffer_INTERNAL_DrawMesh(receiver, mesh, &matrix, material, 0, -1, nullptr);
}

// public void Blit(Texture source, RenderTexture dest, Material mat) => Internal_Blit(source, dest, CameraTarget, mat, -1);
void VelmoEngine_Rendering_CommandBuffer_Blit(VelmoEngine_Rendering_CommandBuffer* receiver, VelmoEngine_Texture* source, VelmoEngine_RenderTexture* dest,
                                              VelmoEngine_Material* mat, const VmMethodRecord*)
{
    VelmoEngine_Rendering_CommandBuffer_Internal_Blit(receiver, source, dest, kCameraTarget, mat, -1, nullptr);
}

// public void Blit(Texture source, BuiltinRenderTextureType dest, Material mat) => Internal_Blit(source, null, (int)dest, mat, -1);
void VelmoEngine_Rendering_CommandBuffer_Blit_Builtin(VelmoEngine_Rendering_CommandBuffer* receiver, VelmoEngine_Texture* source,
                                                      VelmoEngine_Rendering_BuiltinRenderTextureType dest, VelmoEngine_Material* mat, const VmMethodRecord*)
{
    VelmoEngine_Rendering_CommandBuffer_Internal_Blit(receiver, source, nullptr, int32_t(dest), mat, -1, nullptr);
}

// public void SetRenderTarget(RenderTexture rt) => Internal_SetRenderTarget(rt, CameraTarget);
void VelmoEngine_Rendering_CommandBuffer_SetRenderTarget(VelmoEngine_Rendering_CommandBuffer* receiver, VelmoEngine_RenderTexture* rt, const VmMethodRecord*)
{
    VelmoEngine_Rendering_CommandBuffer_Internal_SetRenderTarget(receiver, rt, kCameraTarget, nullptr);
}

// public void SetRenderTarget(BuiltinRenderTextureType type) => Internal_SetRenderTarget(null, (int)type);
void VelmoEngine_Rendering_CommandBuffer_SetRenderTarget_Builtin(VelmoEngine_Rendering_CommandBuffer* receiver,
                                                               VelmoEngine_Rendering_BuiltinRenderTextureType type, const VmMethodRecord*)
{
    VelmoEngine_Rendering_CommandBuffer_Internal_SetRenderTarget(receiver, nullptr, int32_t(type), nullptr);
}

// public void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor)
//     => INTERNAL_ClearRenderTarget(clearDepth, clearColor, ref backgroundColor, 1.0f);
void VelmoEngine_Rendering_CommandBuffer_ClearRenderTarget(VelmoEngine_Rendering_CommandBuffer* receiver, bool clearDepth, bool clearColor,
                                                           VelmoEngine_Color backgroundColor, const VmMethodRecord*)
{
    VelmoEngine_Rendering_CommandBuffer_INTERNAL_ClearRenderTarget(receiver, clearDepth, clearColor, &backgroundColor, 1.0f, nullptr);
}

// public void SetComputeVectorParam(ComputeShader computeShader, string name, Vector4 val)
//     => INTERNAL_SetComputeVectorParam(computeShader, name, ref val);
void VelmoEngine_Rendering_CommandBuffer_SetComputeVectorParam(VelmoEngine_Rendering_CommandBuffer* receiver, VelmoEngine_ComputeShader* computeShader,
                                                               ManagedStringHeader* name, VelmoEngine_Vector4 val, const VmMethodRecord*)
{
    VelmoEngine_Rendering_CommandBuffer_INTERNAL_SetComputeVectorParam(receiver, computeShader, name, &val, nullptr);
}

// public static ComputeShader FindBuiltin(string name)
// {
//     IntPtr kernel = Internal_FindBuiltin(name);
//     if (kernel == IntPtr.Zero) return null;
//     return new ComputeShader { m_Ptr = kernel };
// }
VelmoEngine_ComputeShader* VelmoEngine_ComputeShader_FindBuiltin(ManagedStringHeader* name, const VmMethodRecord*)
{
    const intptr_t kernel = VelmoEngine_ComputeShader_Internal_FindBuiltin(name, nullptr);
    if (kernel == 0)
        return nullptr;
    const auto uses = VelmoEngine_ComputeShader_FindBuiltin_Uses();
    VelmoEngine_ComputeShader* shader = corvan::vm::NewObject<VelmoEngine_ComputeShader>(uses.ComputeShader);
    VelmoEngine_ComputeShader_ctor(shader, nullptr);
    shader->m_Ptr = kernel;
    return shader;
}
