// A render texture and a material showing it alone on a quad (the gallery's 2D shader): the render-texture scene's
// (Content/Tests/RenderTexture.scene: a 96 x 48 texture its two cameras draw into, "RenderTexture-Screen") and the
// compute scene's (Content/Tests/Compute.scene: a 32 x 32 texture without depth its kernel writes, "Compute-Screen").
#pragma once
#include <string>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class ContentObjects;
class Object;
class PreloadData;
class Shader;
class BuildSetWriter;

struct ShownRenderTexture
{
    const char* texture;   // known as "RenderTextures/<texture>"
    const char* material;  // known as "Materials/<material>"
    int width, height, depthFormat;
};
constexpr ShownRenderTexture kRenderTextureSceneTarget = {"CameraTarget", "RenderTexture-Screen", 96, 48, 2};
constexpr ShownRenderTexture kComputeSceneTarget = {"ComputeTarget", "Compute-Screen", 32, 32, 0};

// Written into file, listed by preload, known to the text sources by those names.
void AddRenderTextureContent(BuildSetWriter& writer, const std::string& file, dynamic_array<Object*>& made, PreloadData& preload,
                             Shader& gallery2D, ContentObjects& objects, const ShownRenderTexture& shown);
