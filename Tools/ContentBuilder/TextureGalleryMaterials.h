// The texture gallery's materials (Content/Tests/TextureGallery.scene), over the gallery shaders: "Gallery-Cube",
// "Gallery-Array", "Gallery-Volume" and "Gallery-CubeArray" show the cube, array, volume and cube array of
// Content/Tests/Textures; "Gallery-PVRTC", "Gallery-ASTC", "Gallery-EACR" and "Gallery-EACRG" its PVRTC, ASTC and EAC
// pictures; "Gallery-Grey", "Gallery-Bump" and "Gallery-White" leave the 2D
// shader's texture of that default unassigned, so they show the built-in texture it falls back on.
#pragma once
#include <string>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class BuildSetWriter;
class ContentObjects;
class Object;
class PreloadData;
class Shader;

// The gallery shaders in the order 2D, cube, array, volume, cube array.
constexpr int kTextureGalleryShaderCount = 5;

// Made only when the gallery's textures were built ("Textures/gallery_cube" and the others in objects): written into
// file, listed by preload, known to the text sources as "Materials/<name>". False (reported on standard error) when
// only some of the textures are there.
bool AddTextureGalleryMaterials(BuildSetWriter& writer, const std::string& file, dynamic_array<Object*>& made, PreloadData& preload,
                                Shader* const shaders[kTextureGalleryShaderCount], ContentObjects& objects);
