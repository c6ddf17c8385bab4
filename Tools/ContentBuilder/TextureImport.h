// The texture step of the bundle builder: a PNG of Content/Textures decoded into a Texture2D and
// set up by its sidecar "<name>.texture" (key = value lines: format, mips, readable, filter, wrap,
// colorspace, dimension). Problems are reported with the file and line they come from.
#pragma once
#include <string>
#include <vector>
#include "Runtime/Graphics/Image/TextureFormat.h"

class Texture;
class Texture2D;

// The sidecar's "dimension": the texture dimension numbers the device uses.
constexpr int32_t kTextureDimension2D = 2;
constexpr int32_t kTextureDimension3D = 3;
constexpr int32_t kTextureDimensionCube = 4;
constexpr int32_t kTextureDimensionArray = 5;
constexpr int32_t kTextureDimensionCubeArray = 6;

struct TextureImportSettings
{
    TextureFormat format = kTexFormatRGBA32;
    bool mipMaps = false;
    bool readable = false;
    int32_t filter = 1;
    int32_t wrap = 0;
    int32_t colorSpace = 1;
    // A cube, array, cube array or volume is made from "<name>_<i>.png" (i from 0) and has no "<name>.png" of its own.
    int32_t dimension = kTextureDimension2D;
};

// Reads a sidecar (a missing file keeps the defaults); false with "file:line: problem" in error.
bool ReadTextureImportSettings(const std::string& path, TextureImportSettings& settings, std::string& error);
// A Texture2D named after the PNG's stem; null with the problem in error.
Texture2D* ImportTexturePNG(const std::string& pngPath, std::string& error);
// The sidecar's sampler settings and stored colour space on a texture of any dimension.
void ApplyImportSettings(Texture& texture, const TextureImportSettings& settings);
// Every "*.png" of the folder in name order; an empty folder name gives none.
std::vector<std::string> ListTexturePNGs(const std::string& folder);
// A PNG file as width x height RGBA32 pixels, rows in the texture's order; false with the problem in error.
bool ReadPNGPixels(const std::string& pngPath, std::vector<uint8_t>& rgba, int32_t& width, int32_t& height, std::string& error);
