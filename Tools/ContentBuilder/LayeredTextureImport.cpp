/*
 * Makes cube, array, cube array and volume textures from a ".texture" settings file and the
 * numbered PNGs beside it, and lists a folder's sources so that those PNGs are not imported again
 * on their own. ImportTextureSource takes a path from that list and picks the importer by its
 * ending. A layered import reads the settings, loads images up to the first missing number and
 * checks their count before it creates anything. The texture is then made under temporarily raised
 * device caps, and its name, settings and readability are applied last.
 */
#include "Tools/ContentBuilder/LayeredTextureImport.h"
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Tools/ContentBuilder/TextureImport.h"

namespace
{
bool EndsWith(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    // The comparison is strict, so a file named just ".texture" does not count: it would have an
    // empty stem.
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

bool FileExists(const std::string& path) { return bool(std::ifstream(path)); }

// The device the bundle is built for samples arrays and volumes of any size; the builder has no device, so its
// creation checks see those facts while a texture is made.
class TargetCapsScope
{
public:
    // The caps are one global object, so all of it is copied here and put back by the destructor,
    // on each way out of the scope. Limits are only raised: a larger value already there stays.
    TargetCapsScope() : m_Saved(GraphicsCapsInstance())
    {
        GraphicsCaps& caps = GraphicsCapsInstance();
        caps.has3DTextures = caps.has2DArrayAnd3DTextures = caps.hasCubeArrayTextures = true;
        caps.npotSupport = 2;
        caps.maxTextureSize = std::max(caps.maxTextureSize, 4096);
        caps.maxCubeMapSize = std::max(caps.maxCubeMapSize, 4096);
        caps.maxTextureArrayLayers = std::max(caps.maxTextureArrayLayers, 256);
    }
    ~TargetCapsScope() { GraphicsCapsInstance() = m_Saved; }

private:
    GraphicsCaps m_Saved;
};

struct Layer
{
    std::vector<uint8_t> rgba;
};

Texture* MakeLayered(int32_t dimension, int32_t width, int32_t height, const std::vector<Layer>& layers, bool mipMaps)
{
    // The caller must have checked the layers: six for a cube, a multiple of six for a cube array,
    // at least one otherwise, and all of them width x height. The copies below read that much
    // without looking again. If creation fails, the half-made object is deleted and null returned.
    const int32_t count = int32_t(layers.size());
    const size_t layerBytes = size_t(width) * size_t(height) * 4;
    if (dimension == kTextureDimensionCube)
    {
        Cubemap* cube = static_cast<Cubemap*>(Object::Produce(Cubemap::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        if (!cube->InitTexture(width, height, kTexFormatRGBA32, mipMaps ? kTextureCreateMipMaps : 0u, 6, -1, 0))
        {
            DeleteObjectNow(cube);
            return nullptr;
        }
        for (int32_t face = 0; face < 6; ++face)
        {
            ImageReference image;
            if (!cube->GetWritableImage(image, face, 0))
            {
                DeleteObjectNow(cube);
                return nullptr;
            }
            // Copied row by row through RowPointer, so nothing is assumed about the spacing of the
            // image's rows.
            for (int32_t row = 0; row < height; ++row)
                std::memcpy(image.RowPointer(row), layers[size_t(face)].rgba.data() + size_t(row) * size_t(width) * 4, size_t(width) * 4);
        }
        // The smaller levels are made from the first one, so this must come after all faces are
        // filled; the same holds for the other kinds below.
        cube->RebuildMipMaps();
        return cube;
    }
    if (dimension == kTextureDimensionArray)
    {
        Texture2DArray* array =
            static_cast<Texture2DArray*>(Object::Produce(Texture2DArray::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        if (!array->InitTexture(width, height, count, kTexFormatRGBA32, mipMaps))
        {
            DeleteObjectNow(array);
            return nullptr;
        }
        // Each slice holds its own mip levels after its first.
        for (int32_t slice = 0; slice < count; ++slice)
            std::memcpy(array->GetTexels() + size_t(slice) * size_t(array->GetSliceSize()), layers[size_t(slice)].rgba.data(), layerBytes);
        array->RebuildMipMaps();
        return array;
    }
    if (dimension == kTextureDimensionCubeArray)
    {
        CubemapArray* cubes =
            static_cast<CubemapArray*>(Object::Produce(CubemapArray::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        // InitTexture takes whole cubes here, not faces: 12 layers make 2 cubes.
        if (!cubes->InitTexture(width, height, count / 6, kTexFormatRGBA32, mipMaps))
        {
            DeleteObjectNow(cubes);
            return nullptr;
        }
        // Face f (cube f / 6, face f % 6) holds its own mip levels after its first.
        for (int32_t face = 0; face < count; ++face)
            std::memcpy(cubes->GetTexels() + size_t(face) * size_t(cubes->GetFaceSize()), layers[size_t(face)].rgba.data(), layerBytes);
        cubes->RebuildMipMaps();
        return cubes;
    }
    // Whatever dimension was not matched above is made as a volume, with the layer count as its
    // depth.
    Texture3D* volume = static_cast<Texture3D*>(Object::Produce(Texture3D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    if (!volume->InitTexture(width, height, count, kTexFormatRGBA32, mipMaps))
    {
        DeleteObjectNow(volume);
        return nullptr;
    }
    // The first level holds every slice, one after another.
    for (int32_t slice = 0; slice < count; ++slice)
        std::memcpy(volume->GetTexels() + size_t(slice) * layerBytes, layers[size_t(slice)].rgba.data(), layerBytes);
    volume->RebuildMipMaps();
    return volume;
}
}  // namespace

Texture* ImportLayeredTexture(const std::string& sidecarPath, std::string& error)
{
    TextureImportSettings settings;
    if (!ReadTextureImportSettings(sidecarPath, settings, error))
        return nullptr;
    // The path must end in ".texture", which ImportTextureSource has checked; that many characters
    // are cut off without another look.
    const std::string stem = sidecarPath.substr(0, sidecarPath.size() - std::strlen(".texture"));
    if (settings.dimension == kTextureDimension2D)
    {
        error = sidecarPath + ": a 2D texture is made from " + stem + ".png, which is missing";
        return nullptr;
    }
    // MakeLayered creates RGBA32 textures only and copies 4 bytes a pixel, so another format is
    // refused here instead of being ignored.
    if (settings.format != kTexFormatRGBA32)
    {
        error = sidecarPath + ": a cube, array or volume is stored as RGBA32";
        return nullptr;
    }
    std::vector<Layer> layers;
    int32_t width = 0, height = 0;
    // Numbering starts at 0 and the first gap ends it: with _0, _1 and _3 present, two images are
    // loaded. An array would then be made of those two, while a cube fails the count below.
    for (int index = 0;; ++index)
    {
        const std::string png = stem + "_" + std::to_string(index) + ".png";
        if (!FileExists(png))
            break;
        Layer layer;
        int32_t w = 0, h = 0;
        if (!ReadPNGPixels(png, layer.rgba, w, h, error))
            return nullptr;
        // Each image must match the first, since MakeLayered copies the same number of bytes from
        // every layer.
        if (index > 0 && (w != width || h != height))
        {
            error = png + ": " + std::to_string(w) + "x" + std::to_string(h) + " differs from the first image's " + std::to_string(width) + "x" +
                    std::to_string(height);
            return nullptr;
        }
        width = w;
        height = h;
        layers.push_back(std::move(layer));
    }
    // A cube array takes whole cubes: the images counted up to the next six.
    const size_t wanted = settings.dimension == kTextureDimensionCube        ? 6
                          : settings.dimension == kTextureDimensionCubeArray ? std::max<size_t>((layers.size() + 5) / 6 * 6, 6)
                                                                             : std::max<size_t>(layers.size(), 1);
    // A cube array with 7 images wants (7 + 5) / 6 * 6 = 12 and is refused; with 12 it wants 12.
    // Arrays and volumes want what was found, so they fail only with no image at all. A cube fails
    // with more than six as well as with fewer.
    if (layers.size() != wanted)
    {
        error = sidecarPath + ": " + std::to_string(wanted) + " images " + stem + "_0.png on are needed, " + std::to_string(layers.size()) + " found";
        return nullptr;
    }
    if (settings.dimension == kTextureDimensionCubeArray && width != height)
    {
        error = sidecarPath + ": a cube array's faces are square, its images are " + std::to_string(width) + "x" + std::to_string(height);
        return nullptr;
    }
    Texture* texture = nullptr;
    {
        // The block ends the scope right after creation, so the builder's own caps are back before
        // the settings are applied.
        TargetCapsScope caps;
        texture = MakeLayered(settings.dimension, width, height, layers, settings.mipMaps);
    }
    if (texture == nullptr)
    {
        error = sidecarPath + ": the texture cannot be made from its " + std::to_string(width) + "x" + std::to_string(height) + " images (see the log)";
        return nullptr;
    }
    // The object is named after the file without folder or ending: "Art/sky.texture" gives "sky".
    const size_t slash = stem.find_last_of('/');
    texture->SetObjectName(stem.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
    ApplyImportSettings(*texture, settings);
    // Readability is set through two unrelated bases: a Cubemap is a Texture2D, while the other
    // three kinds MakeLayered returns are TexelBlockTextures. A new kind must fit one of them, as
    // the static_cast does not check.
    if (Texture2D* cube = dynamic_cast<Cubemap*>(texture))
        cube->SetIsReadable(settings.readable);
    else
        static_cast<TexelBlockTexture*>(texture)->SetIsReadable(settings.readable);
    return texture;
}

std::vector<std::string> ListTextureSources(const std::string& folder)
{
    std::vector<std::string> layered;
    if (!folder.empty())
        if (DIR* dir = opendir(folder.c_str()))
        {
            while (dirent* entry = readdir(dir))
            {
                const std::string name = entry->d_name;
                // A ".texture" file with a PNG of the same stem holds that PNG's settings and is
                // no source of its own. The 8 is the length of ".texture".
                if (EndsWith(name, ".texture") && !FileExists(folder + "/" + name.substr(0, name.size() - 8) + ".png"))
                    layered.push_back(folder + "/" + name);
            }
            closedir(dir);
        }
    std::vector<std::string> sources;
    for (const std::string& png : ListTexturePNGs(folder))
    {
        // "<stem>_<digits>.png" of a layered "<stem>.texture" is one of its images.
        const size_t underscore = png.find_last_of('_');
        // At least one digit must stand between the underscore and ".png": "sky_12.png" is
        // numbered, "sky_.png" and "sky_a.png" are not.
        const bool numbered = underscore != std::string::npos && png.size() - 4 > underscore + 1 &&
                              std::all_of(png.begin() + std::ptrdiff_t(underscore) + 1, png.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
        // A numbered PNG without its layered file stays an ordinary texture. Whole paths are
        // compared, so ListTexturePNGs must spell the folder as it is spelled above.
        if (numbered && std::find(layered.begin(), layered.end(), png.substr(0, underscore) + ".texture") != layered.end())
            continue;
        sources.push_back(png);
    }
    sources.insert(sources.end(), layered.begin(), layered.end());
    // readdir gives no fixed order; sorting makes the list the same for the same files.
    std::sort(sources.begin(), sources.end());
    return sources;
}

Texture* ImportTextureSource(const std::string& path, std::string& error)
{
    if (EndsWith(path, ".texture"))
        return ImportLayeredTexture(path, error);
    return ImportTexturePNG(path, error);
}
