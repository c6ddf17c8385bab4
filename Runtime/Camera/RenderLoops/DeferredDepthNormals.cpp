/*
 * Makes a deferred camera's depth-normals texture with a single full-screen blit. The material is
 * found or made first and the temporary target second, so a missing shader costs no target. The
 * target is bound and cleared before the blit, then published under both the current and the last
 * name.
 */
#include "Runtime/Camera/RenderLoops/DeferredDepthNormals.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Blit.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// By instance id: a restarted engine destroyed the old material.
int32_t s_CombineMaterial = 0;
CachedShaderPropertyId s_DepthNormals("_CameraDepthNormalsTexture"), s_LastDepthNormals("_LastCameraDepthNormalsTexture");

Material* CombineMaterial()
{
    // The id is followed only to a live material that still has a shader; otherwise a new one is
    // made below.
    if (s_CombineMaterial != 0)
        if (Material* existing = dynamic_cast<Material*>(PPtrBase::Resolve(s_CombineMaterial)))
            if (existing->GetShader() != nullptr)
                return existing;
    // Zeroed first, so a failed lookup leaves no stale id and the next call tries the shader
    // again.
    s_CombineMaterial = 0;
    Shader* shader = FindShaderByName("Hidden/Internal-CombineDepthNormals");
    Material* material = shader != nullptr ? Material::NewForShader(shader, 61) : nullptr;
    if (material != nullptr)
        s_CombineMaterial = material->GetInstanceID();
    return material;
}
}  // namespace

RenderTexture* CombineDepthNormals(GfxDevice& device, int32_t width, int32_t height)
{
    Material* material = CombineMaterial();
    if (material == nullptr)
        return nullptr;
    RenderTexture* target = MakeDeferredTemporary(kDepthNormalsTemporary, width, height, kRTFormatARGB32, 1, "Camera DepthNormals");
    if (target == nullptr)
        return nullptr;
    RenderTexture::MakeActiveTarget(target);
    device.Clear(kGfxClearColor, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    // It reads the camera's depth and normals, stored as this temporary is, at the quad's coordinates.
    BlitWithMaterial(nullptr, target, 0, *material, 0, IsStoredUpsideDown(*target) ? kBlitInputsUpsideDown : 0u);
    // Both names get the same texture id; no separate copy of an earlier result is kept.
    PublishDeferredTexture(s_DepthNormals, target->GetTextureID());
    PublishDeferredTexture(s_LastDepthNormals, target->GetTextureID());
    return target;
}
