/*
 * Creates one material on the given shader and registers it with everything that needs it: the
 * caller's object array, the build file, the preload list and the names the text sources use.
 */
#include "Tools/ContentBuilder/VideoScreenMaterial.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"

void AddVideoScreenMaterial(BuildSetWriter& writer, const std::string& file, dynamic_array<Object*>& made, PreloadData& preload,
                            Shader& gallery2D, ContentObjects& objects)
{
    Material* material = Material::NewForShader(&gallery2D);
    made.push_back(material);
    material->SetObjectName("Video-Screen");
    // All of the main texture, none of the defaults the shader mixes in.
    material->AssignVector(ShaderPropertyIdForName("_Pick"), Vector4f(1, 0, 0, 0));
    writer.Add(file, *material);
    preload.m_Assets.push_back(PPtr<Object>(material));
    // This lookup key has a folder prefix, while the object's own name does not.
    objects.Add("Materials/Video-Screen", *material);
}
