// The video scene's screen material (Content/Tests/Video.scene): "Video-Screen" over the gallery's 2D shader showing
// its main texture alone. It holds no texture: the player's clip playback assigns the one its frames fill.
#pragma once
#include <string>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class BuildSetWriter;
class ContentObjects;
class Object;
class PreloadData;
class Shader;

// Written into file, listed by preload, known to the text sources as "Materials/Video-Screen".
void AddVideoScreenMaterial(BuildSetWriter& writer, const std::string& file, dynamic_array<Object*>& made, PreloadData& preload,
                            Shader& gallery2D, ContentObjects& objects);
