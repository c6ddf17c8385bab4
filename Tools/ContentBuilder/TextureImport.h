// The texture step of the bundle builder: a PNG of Content/Textures decoded into a Texture2D and
// set up by its sidecar "<name>.texture" (key = value lines: format, mips, readable, filter, wrap,
// colorspace). Problems are reported with the file and line they come from.
#pragma once
#include <string>
#include <vector>
#include "Runtime/Graphics/Image/TextureFormat.h"

class Texture2D;

struct TextureImportSettings
{
    TextureFormat format = kTexFormatRGBA32;
    bool mipMaps = false;
    bool readable = false;
    int32_t filter = 1;
    int32_t wrap = 0;
    int32_t colorSpace = 1;
};

// Reads a sidecar (a missing file keeps the defaults); false with "file:line: problem" in error.
bool ReadTextureImportSettings(const std::string& path, TextureImportSettings& settings, std::string& error);
// A Texture2D named after the PNG's stem; null with the problem in error.
Texture2D* ImportTexturePNG(const std::string& pngPath, std::string& error);
// Every "*.png" of the folder in name order; an empty folder name gives none.
std::vector<std::string> ListTexturePNGs(const std::string& folder);
