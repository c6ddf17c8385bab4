/*
 * Turns a PNG and its sidecar into a configured Texture2D. The sidecar is read first and its
 * format picks one of two paths: PVRTC, EAC and ASTC are encoded here from plain RGBA pixels,
 * while the other formats go through the runtime's PNG loader and, if needed, a blit into a second
 * texture. The encoding path gets its pixels from that same decoder, run with default settings.
 * Name, sampler settings, colour space and readability are applied after the pixels are in place.
 * Failures come back as null or false with a message in error, and textures made on the way are
 * deleted before returning.
 */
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
#include "Tools/ContentBuilder/ASTCBlockWriter.h"
#include "Tools/ContentBuilder/EACBlockWriter.h"
#include "Tools/ContentBuilder/PVRTCBlockWriter.h"

namespace
{
// Matches the whole string and its case, so "rgb24" does not find "RGB24". When nothing matches,
// out keeps its value, and a setting keeps what it had.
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

// Accepts just these two lower-case words; "1" or "True" is refused and leaves out unchanged.
bool ParseBool(const std::string& value, bool& out)
{
    if (value == "true" || value == "false")
    {
        out = value == "true";
        return true;
    }
    return false;
}

// The ASTC entries count up from the 4x4 format in the same order as kASTCBlockEdges; the two
// tables and the range test in IsEncodedFormat must change together.
const std::pair<const char*, int32_t> kFormats[] = {{"Alpha8", kTexFormatAlpha8}, {"RGB24", kTexFormatRGB24}, {"RGBA32", kTexFormatRGBA32},
                                                    {"ARGB32", kTexFormatARGB32}, {"BGRA32", kTexFormatBGRA32}, {"RGB565", kTexFormatRGB565},
                                                    {"RGBA4444", kTexFormatRGBA4444}, {"DXT5", kTexFormatDXT5},
                                                    {"pvrtc4", kTexFormatPVRTCRGB4}, {"astc4x4", kTexFormatASTCRGBA4x4},
                                                    {"astc5x5", kTexFormatASTCRGBA4x4 + 1}, {"astc6x6", kTexFormatASTCRGBA4x4 + 2},
                                                    {"astc8x8", kTexFormatASTCRGBA4x4 + 3}, {"astc10x10", kTexFormatASTCRGBA4x4 + 4},
                                                    {"astc12x12", kTexFormatASTCRGBA4x4 + 5}, {"eac_r", kTexFormatEACR},
                                                    {"eac_rg", kTexFormatEACRG}};
// Indexed by a format's distance from the 4x4 one: astc8x8 is 3 above it, and entry 3 is 8.
const int32_t kASTCBlockEdges[6] = {4, 5, 6, 8, 10, 12};

// The formats that MakeEncodedTexture handles. DXT5 is block-compressed too but is left out,
// because DecodeIntoFormat has the loader compress it.
bool IsEncodedFormat(TextureFormat format)
{
    return format == kTexFormatPVRTCRGB4 || format == kTexFormatEACR || format == kTexFormatEACRG ||
           (format >= kTexFormatASTCRGBA4x4 && format < kTexFormatASTCRGBA4x4 + 6);
}
// The numbers in this table and the next two are stored in the texture as they are, by
// ApplyImportSettings.
const std::pair<const char*, int32_t> kFilters[] = {{"point", 0}, {"bilinear", 1}, {"trilinear", 2}};
const std::pair<const char*, int32_t> kWraps[] = {{"repeat", 0}, {"clamp", 1}, {"mirror", 2}, {"mirroronce", 3}};
const std::pair<const char*, int32_t> kColorSpaces[] = {{"linear", 0}, {"srgb", 1}};
const std::pair<const char*, int32_t> kDimensions[] = {
    {"2d", kTextureDimension2D}, {"cube", kTextureDimensionCube}, {"array", kTextureDimensionArray}, {"3d", kTextureDimension3D},
    {"cubearray", kTextureDimensionCubeArray}};

// Declared early because ImportTexturePNG calls it ahead of its definition, which sits in the
// later unnamed namespace; within one source file both blocks are the same namespace.
Texture2D* DecodeIntoFormat(const std::string& pngPath, const TextureImportSettings& settings, std::string& error);

// The block-compressed texture of a PNG: PVRTC 4 bits per pixel (one colour a block), EAC R11 or RG11 (one value a
// block and channel) or ASTC (the codec library).
Texture2D* MakeEncodedTexture(const std::string& pngPath, TextureFormat format, std::string& error)
{
    // Pixels are read before the texture is produced, so a PNG that cannot be read leaves nothing
    // to delete.
    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    if (!ReadPNGPixels(pngPath, rgba, width, height, error))
        return nullptr;
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    TextureImageData* cpu = nullptr;
    if (texture->InitTexture(width, height, format, 0, 1, -1, 0))
    {
        // The encoders write straight into the texture's own storage, which GetImageData exposes
        // as const; hence the cast. The pointer is fetched after MakeImageDataUnique so that it
        // refers to the data that call leaves in place.
        texture->MakeImageDataUnique();
        cpu = const_cast<TextureImageData*>(texture->GetImageData());
    }
    // From here made means that there is storage to write to. Each branch below tests it, so the
    // last else is reached only when the texture got no storage, and each failure sets its own
    // message.
    bool made = cpu != nullptr;
    if (made && format == kTexFormatPVRTCRGB4)
    {
        made = WriteSolidBlockPVRTC4(rgba.data(), width, height, cpu->ImagePixels(0), size_t(cpu->imageSize));
        if (!made)
            error = pngPath + ": a pvrtc4 texture needs power-of-two sides of at least 8 pixels (this one is " + std::to_string(width) + "x" +
                    std::to_string(height) + ")";
    }
    else if (made && (format == kTexFormatEACR || format == kTexFormatEACRG))
    {
        // The channel count is 1 for R11 and 2 for RG11.
        made = WriteSolidBlockEAC(rgba.data(), width, height, format == kTexFormatEACR ? 1 : 2, cpu->ImagePixels(0), size_t(cpu->imageSize));
        if (!made)
            error = pngPath + ": an eac_r or eac_rg texture needs sides that are multiples of 4 (this one is " + std::to_string(width) + "x" +
                    std::to_string(height) + ")";
    }
    else if (made)
    {
        // What remains is taken to be ASTC without a test, so callers must pass only formats that
        // IsEncodedFormat accepts; another value would index outside the edge table.
        std::string codecError;
        made = WriteASTCBlocks(rgba.data(), width, height, kASTCBlockEdges[format - kTexFormatASTCRGBA4x4], cpu->ImagePixels(0),
                               size_t(cpu->imageSize), codecError);
        if (!made)
            error = pngPath + ": the ASTC encoder failed: " + codecError;
    }
    else
        error = pngPath + ": the texture cannot be made in the sidecar's format";
    // The single exit for a failed encode: the texture is deleted here, and on success it passes
    // to the caller.
    if (!made)
    {
        DeleteObjectNow(texture);
        return nullptr;
    }
    return texture;
}
}  // namespace

bool ReadTextureImportSettings(const std::string& path, TextureImportSettings& settings, std::string& error)
{
    // Each recognised key writes its own field, so keys absent from the sidecar keep the values
    // settings came in with. Returning false rejects the line; message is filled in only for an
    // unknown key, not for a bad value.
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
            if (key == "dimension")
                return Lookup(value, kDimensions, settings.dimension);
            message = "unknown key \"" + key + "\"";
            return false;
        },
        error);
}

Texture2D* ImportTexturePNG(const std::string& pngPath, std::string& error)
{
    // Drops the last four characters without looking at them, so the path must end in ".png", as
    // those from ListTexturePNGs do. "a/rock.png" gives the stem "a/rock", the sidecar
    // "a/rock.texture" and the object name "rock".
    const std::string stem = pngPath.substr(0, pngPath.size() - 4);
    TextureImportSettings settings;
    if (!ReadTextureImportSettings(stem + ".texture", settings, error))
        return nullptr;
    if (settings.dimension != kTextureDimension2D)
    {
        error = stem + ".texture: a cube, array or volume is made from " + stem + "_0.png on, not from " + pngPath;
        return nullptr;
    }
    // Refused before any decoding, as MakeEncodedTexture fills only image 0 and asks InitTexture
    // for no mip chain.
    if (IsEncodedFormat(settings.format) && settings.mipMaps)
    {
        error = stem + ".texture: a pvrtc4, eac or astc texture is stored without mips";
        return nullptr;
    }
    Texture2D* texture = nullptr;
    if (IsEncodedFormat(settings.format))
        texture = MakeEncodedTexture(pngPath, settings.format, error);
    else
        texture = DecodeIntoFormat(pngPath, settings, error);
    if (texture == nullptr)
        return nullptr;
    // Without a slash the name starts at 0, so the whole stem is used.
    const size_t slash = stem.find_last_of('/');
    texture->SetObjectName(stem.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
    ApplyImportSettings(*texture, settings);
    texture->SetIsReadable(settings.readable);
    return texture;
}

// One wrap value serves all three axes. The readable flag is not handled here; ImportTexturePNG
// sets it separately.
void ApplyImportSettings(Texture& texture, const TextureImportSettings& settings)
{
    GLTextureSettings& sampler = texture.GetSettingsForWrite();
    sampler.m_FilterMode = settings.filter;
    sampler.m_WrapU = sampler.m_WrapV = sampler.m_WrapW = settings.wrap;
    texture.SetStoredColorSpace(settings.colorSpace);
}

namespace
{
// A file that cannot be opened and an empty one both give an empty vector, and DecodeIntoFormat
// reports them alike.
std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The PNG decoded by the runtime's loader (not its placeholder path), converted to the sidecar's format with
// the mips it asks for.
Texture2D* DecodeIntoFormat(const std::string& pngPath, const TextureImportSettings& settings, std::string& error)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(pngPath);
    // Must come before the signature test below, which reads bytes[0].
    if (bytes.empty())
    {
        error = pngPath + ": cannot read the file";
        return nullptr;
    }
    Texture2D* decoded = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    // DXT5 is the one format produced by the loader itself; the others are loaded uncompressed and
    // converted below if they differ.
    const bool compress = settings.format == kTexFormatDXT5;
    dynamic_array<uint8_t> scratch(kMemTempAlloc);
    // The loader itself (not the placeholder path): a file that does not decode is the builder's error.
    if (bytes[0] != 0x89 || !LoadPngIntoTexture2D(*decoded, bytes.data(), bytes.size(), compress, kTexFormatARGB32, scratch))
    {
        error = pngPath + ": not a PNG the decoder reads";
        DeleteObjectNow(decoded);
        return nullptr;
    }
    // Either the decoded texture is returned as it is, or a second one replaces it. A second is
    // needed for another format, and also for mips when the format already matches, since the mip
    // chain is requested at InitTexture. At each exit at most one of the two is left alive.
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
        // The order matters: the blit fills level 0 and converts the format, the mips are then
        // rebuilt from that level, and the source is deleted only once it has been read.
        ImageReference destination;
        texture->GetWritableImage(destination, 0, 0);
        decoded->ExtractImage(destination, kImageBlitCopy, false, 0);
        texture->RebuildMipMaps();
        DeleteObjectNow(decoded);
    }
    return texture;
}
}  // namespace

bool ReadPNGPixels(const std::string& pngPath, std::vector<uint8_t>& rgba, int32_t& width, int32_t& height, std::string& error)
{
    // Default settings ask for RGBA32 without mips, so the PNG's sidecar plays no part. This also
    // lets MakeEncodedTexture call in here without looping back to itself.
    TextureImportSettings settings;
    Texture2D* decoded = DecodeIntoFormat(pngPath, settings, error);
    if (decoded == nullptr)
        return false;
    width = decoded->GetDataWidth();
    height = decoded->GetDataHeight();
    // Rows are packed with no padding: a 12 x 12 picture takes 12 * 12 * 4 = 576 bytes. The
    // destination image points into this vector, which must not be resized until the extraction is
    // done.
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    ImageReference destination;
    destination.InitExternal(width, height, width * 4, kTexFormatRGBA32, rgba.data());
    const bool extracted = decoded->ExtractImage(destination, kImageBlitCopy, false, 0);
    // Deleted whether or not the extraction worked. On a failure here width, height and rgba have
    // already been overwritten; on a failed decode they are untouched.
    DeleteObjectNow(decoded);
    if (!extracted)
        error = pngPath + ": the pixels cannot be read";
    return extracted;
}

std::vector<std::string> ListTexturePNGs(const std::string& folder)
{
    std::vector<std::string> files;
    if (folder.empty())
        return files;
    // A folder that cannot be opened gives an empty list, not an error. Subfolders are not
    // searched.
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            // The length test drops a file called just ".png", which would have an empty stem. The
            // suffix is case-sensitive, so "rock.PNG" is passed over.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
                files.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    // readdir promises no order, so sorting keeps the result the same from run to run. The
    // comparison is by character: "a_10.png" comes before "a_2.png".
    std::sort(files.begin(), files.end());
    return files;
}
