#include "Tools/ContentBuilder/TextureImport.h"
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include "Runtime/Graphics/ImageConversion/TextureImageLoading.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Tools/ContentBuilder/SettingsLines.h"

namespace
{
template<size_t N>
bool Lookup(const std::string& value, const std::pair<const char*, int32_t> (&table)[N], int32_t& out)
{
    for (const auto& entry : table)
        if (value == entry.first)
        {
            out = entry.second;
            return true;
        }
    return false;
}

bool ParseBool(const std::string& value, bool& out)
{
    if (value == "true" || value == "false")
    {
        out = value == "true";
        return true;
    }
    return false;
}

const std::pair<const char*, int32_t> kFormats[] = {{"Alpha8", kTexFormatAlpha8}, {"RGB24", kTexFormatRGB24}, {"RGBA32", kTexFormatRGBA32},
                                                    {"ARGB32", kTexFormatARGB32}, {"BGRA32", kTexFormatBGRA32}, {"RGB565", kTexFormatRGB565},
                                                    {"RGBA4444", kTexFormatRGBA4444}, {"DXT5", kTexFormatDXT5}};
const std::pair<const char*, int32_t> kFilters[] = {{"point", 0}, {"bilinear", 1}, {"trilinear", 2}};
const std::pair<const char*, int32_t> kWraps[] = {{"repeat", 0}, {"clamp", 1}, {"mirror", 2}, {"mirroronce", 3}};
const std::pair<const char*, int32_t> kColorSpaces[] = {{"linear", 0}, {"srgb", 1}};
}  // namespace

bool ReadTextureImportSettings(const std::string& path, TextureImportSettings& settings, std::string& error)
{
    return ReadSettingsLines(
        path,
        [&](const std::string& key, const std::string& value, std::string& message) {
            if (key == "format")
                return Lookup(value, kFormats, settings.format);
            if (key == "mips")
                return ParseBool(value, settings.mipMaps);
            if (key == "readable")
                return ParseBool(value, settings.readable);
            if (key == "filter")
                return Lookup(value, kFilters, settings.filter);
            if (key == "wrap")
                return Lookup(value, kWraps, settings.wrap);
            if (key == "colorspace")
                return Lookup(value, kColorSpaces, settings.colorSpace);
            message = "unknown key \"" + key + "\"";
            return false;
        },
        error);
}

Texture2D* ImportTexturePNG(const std::string& pngPath, std::string& error)
{
    const std::string stem = pngPath.substr(0, pngPath.size() - 4);
    TextureImportSettings settings;
    if (!ReadTextureImportSettings(stem + ".texture", settings, error))
        return nullptr;
    std::ifstream file(pngPath, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty())
    {
        error = pngPath + ": cannot read the file";
        return nullptr;
    }
    Texture2D* decoded = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    const bool compress = settings.format == kTexFormatDXT5;
    dynamic_array<uint8_t> scratch(kMemTempAlloc);
    // The loader itself (not the placeholder path): a file that does not decode is the builder's error.
    if (bytes[0] != 0x89 || !LoadPngIntoTexture2D(*decoded, bytes.data(), bytes.size(), compress, kTexFormatARGB32, scratch))
    {
        error = pngPath + ": not a PNG the decoder reads";
        DeleteObjectNow(decoded);
        return nullptr;
    }
    Texture2D* texture = decoded;
    const bool converted = !compress && (decoded->GetQueryFormat() != settings.format || settings.mipMaps);
    if (converted)
    {
        texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        if (!texture->InitTexture(decoded->GetDataWidth(), decoded->GetDataHeight(), settings.format, settings.mipMaps ? kTextureCreateMipMaps : 0u, 1,
                                  -1, 0))
        {
            error = pngPath + ": the texture cannot be made in the sidecar's format";
            DeleteObjectNow(texture);
            DeleteObjectNow(decoded);
            return nullptr;
        }
        ImageReference destination;
        texture->GetWritableImage(destination, 0, 0);
        decoded->ExtractImage(destination, kImageBlitCopy, false, 0);
        texture->RebuildMipMaps();
        DeleteObjectNow(decoded);
    }
    const size_t slash = stem.find_last_of('/');
    texture->SetObjectName(stem.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
    GLTextureSettings& sampler = texture->GetSettingsForWrite();
    sampler.m_FilterMode = settings.filter;
    sampler.m_WrapU = sampler.m_WrapV = sampler.m_WrapW = settings.wrap;
    texture->SetStoredColorSpace(settings.colorSpace);
    texture->SetIsReadable(settings.readable);
    return texture;
}

std::vector<std::string> ListTexturePNGs(const std::string& folder)
{
    std::vector<std::string> files;
    if (folder.empty())
        return files;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
                files.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}
