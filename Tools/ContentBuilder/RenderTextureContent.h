// The render-texture scene's assets (Content/Tests/RenderTexture.scene): a 96 x 48 render texture its two cameras
// draw into, and "RenderTexture-Screen", the gallery's 2D shader showing that texture alone on a quad.
#pragma once
#include <string>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class ContentObjects;
class Object;
class PreloadData;
class Shader;
class BuildSetWriter;

// Written into file, listed by preload, known to the text sources as "RenderTextures/CameraTarget" and
// "Materials/RenderTexture-Screen".
void AddRenderTextureContent(BuildSetWriter& writer, const std::string& file, dynamic_array<Object*>& made, PreloadData& preload,
                             Shader& gallery2D, ContentObjects& objects);
