// Binding texture objects to a sheet's texture properties: the record takes the texture's id, dimension
// and VR usage, "_TexelSize" its texel size and size, "_HDR" the decode values of its usage mode. No
// texture (null, or a texture whose colour is memoryless) binds none: id 0, "_TexelSize" (1, 1, 1, 1).
// The scale-and-offset forms also set "_ST"; "_ST" is otherwise left as it was.
#pragma once
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

class Texture;

void StoreTexture(ShaderPropertySheet& sheet, const TexturePropertyNames& names, const Texture* texture);
void StoreTextureWithScaleOffset(ShaderPropertySheet& sheet, const TexturePropertyNames& names, const Texture* texture, const Vector2f& scale,
                                 const Vector2f& offset);
// The form immediate-mode GUI draws use: the id renderers sample (GetTextureID) and the size of the
// texture's data rather than of its GPU copy.
void StoreDrawTextureWithScaleOffset(ShaderPropertySheet& sheet, const TexturePropertyNames& names, const Texture* texture, const Vector2f& scale,
                                     const Vector2f& offset);
