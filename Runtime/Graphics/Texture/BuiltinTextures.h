// The engine's built-in textures: solid colours, a flat normal map, random rotations, a grey ramp, a halo,
// the point-light attenuation ramp, a specular lookup table, dither masks and one default texture per
// dimension; made once when graphics start and bound to the built-in shader texture properties.
#pragma once
#include <cstdint>

class Cubemap;
class Texture2D;

// A texture property binding: the default texture of a dimension under the "default TexEnvs" name.
struct BuiltinTextureBinding
{
    int32_t textureID = 0;
    int32_t dimension = 0;
    int32_t nameID = -1;
};

namespace BuiltinTextures
{
// Makes every texture the device can have, fills the default tables, binds the built-in properties and
// installs the device's default texture per dimension. Later calls return at once.
void Init();
bool IsInitialized();
// (Re)binds the built-in texture properties on the current device and installs the device's default
// texture per dimension.
void BindBuiltinProperties();

Texture2D* White();
Texture2D* Black();
Texture2D* Attenuation();
Texture2D* Halo();
Cubemap* BlackCube();
int32_t BlackTextureId();
int32_t BlackCubeTextureId();
// The default texture of a dimension (0..6; 0 where none was made).
int32_t DefaultTextureId(int dimension);
const BuiltinTextureBinding* DefaultBinding(int dimension);
// The texture bound to built-in texture property i (0..22; 0 for none).
int32_t BuiltinPropertyTextureId(int index);
}  // namespace BuiltinTextures

// Makes the built-in textures when graphics start (once the device exists).
void InstallBuiltinTextures();

// A 2D built-in texture: made, named, filled pixel by pixel and uploaded.
Texture2D* CreateBuiltinTexture2D(const char* name, int32_t width, int32_t height, int32_t format,
                                  void (*fill)(Texture2D& texture, uint8_t* pixel, int32_t x, int32_t y, int32_t width, int32_t height),
                                  bool color, bool mipMaps);
