/*
 * Makes a render texture and a material that samples it, then registers both in the same three
 * places: the writer's file, the preload list and the names the text sources can use. The texture
 * comes first because the material is given a pointer to it.
 */
#include "Tools/ContentBuilder/RenderTextureContent.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"

void AddRenderTextureContent(BuildSetWriter& writer, const std::string& file, dynamic_array<Object*>& made, PreloadData& preload,
                             Shader& gallery2D, ContentObjects& objects, const ShownRenderTexture& shown)
{
    RenderTexture* target =
        static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    // Both new objects are also appended to made, which hands their pointers back to the caller.
    made.push_back(target);
    target->SetObjectName(shown.texture);
    target->AssignWidth(shown.width);
    target->AssignHeight(shown.height);
    target->AssignColorFormat(kRTFormatARGB32);
    // Taken from the description: 2 for the cameras' target, 0 for the texture the compute kernel
    // writes.
    target->AssignDepthFormat(shown.depthFormat);
    // One level: the quad shows it at about twice its size, and a mip chain would only blur the comparison.
    target->AssignMipMap(false);
    target->AssignGenerateMips(false);
    writer.Add(file, *target);
    preload.m_Assets.push_back(PPtr<Object>(target));
    // For kRenderTextureSceneTarget the name becomes "RenderTextures/CameraTarget".
    objects.Add(std::string("RenderTextures/") + shown.texture, *target);

    Material* screen = Material::NewForShader(&gallery2D);
    made.push_back(screen);
    screen->SetObjectName(shown.material);
    screen->AssignTexture(ShaderPropertyIdForName("_MainTex"), target);
    // All of the main texture, none of the defaults the shader mixes in.
    screen->AssignVector(ShaderPropertyIdForName("_Pick"), Vector4f(1, 0, 0, 0));
    writer.Add(file, *screen);
    preload.m_Assets.push_back(PPtr<Object>(screen));
    objects.Add(std::string("Materials/") + shown.material, *screen);
}
