/*
 * Builds the gallery's materials from one table, pairing each row with a shader and, where the row
 * names one, a built texture. A first pass over the table only counts which textures exist, so the
 * choice between doing nothing, failing and going ahead falls before any material is made. The
 * second pass creates, fills and registers the materials row by row, so the table's order is also
 * their order in the writer, the preload list and the caller's list.
 */
#include "Tools/ContentBuilder/TextureGalleryMaterials.h"
#include <cstdio>
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"
#include "Tools/ContentBuilder/TextureGalleryColours.h"

namespace
{
// The values index the caller's shaders array, so their order must stay the one given at
// kTextureGalleryShaderCount, and a new value needs that count raised.
enum GalleryShader
{
    k2D,
    kCube,
    kArray,
    kVolume,
    kCubeArray
};

struct GalleryMaterial
{
    const char* name;
    GalleryShader shader;
    const char* property;  // the texture it assigns (null: none)
    const char* texture;
    Vector4f vector;  // _Pick for the 2D shader, _Layers for the others
};

// In the 2D rows one component of the vector is 1: x where the row assigns its own texture, and y,
// z or w for grey, bump and white.
const GalleryMaterial kMaterials[] = {
    {"Gallery-Cube", kCube, "_Cube", "Textures/gallery_cube", Vector4f()},
    {"Gallery-Array", kArray, "_Array", "Textures/gallery_array", Vector4f(float(texture_gallery::kArraySlices), 0, 0, 0)},
    {"Gallery-Volume", kVolume, "_Volume", "Textures/gallery_volume", Vector4f(float(texture_gallery::kVolumeSlices), 0, 0, 0)},
    {"Gallery-CubeArray", kCubeArray, "_CubeArray", "Textures/gallery_cubearray", Vector4f()},
    {"Gallery-PVRTC", k2D, "_MainTex", "Textures/gallery_pvrtc", Vector4f(1, 0, 0, 0)},
    {"Gallery-ASTC", k2D, "_MainTex", "Textures/gallery_astc", Vector4f(1, 0, 0, 0)},
    {"Gallery-EACR", k2D, "_MainTex", "Textures/gallery_eac_r", Vector4f(1, 0, 0, 0)},
    {"Gallery-EACRG", k2D, "_MainTex", "Textures/gallery_eac_rg", Vector4f(1, 0, 0, 0)},
    {"Gallery-Grey", k2D, nullptr, nullptr, Vector4f(0, 1, 0, 0)},
    {"Gallery-Bump", k2D, nullptr, nullptr, Vector4f(0, 0, 1, 0)},
    {"Gallery-White", k2D, nullptr, nullptr, Vector4f(0, 0, 0, 1)},
};
}  // namespace

bool AddTextureGalleryMaterials(BuildSetWriter& writer, const std::string& file, dynamic_array<Object*>& made, PreloadData& preload,
                                Shader* const shaders[kTextureGalleryShaderCount], ContentObjects& objects)
{
    int found = 0, wanted = 0;
    for (const GalleryMaterial& entry : kMaterials)
        if (entry.texture != nullptr)
        {
            ++wanted;
            found += objects.Find(entry.texture) != nullptr ? 1 : 0;
        }
    // Eight rows name a texture, so wanted is 8. Finding 0 means a build without the gallery and
    // counts as success; finding 5 stops below, with nothing made yet.
    if (found == 0)
        return true;
    if (found != wanted)
    {
        fprintf(stderr, "the texture gallery needs all of gallery_cube, gallery_array, gallery_volume, gallery_cubearray, gallery_pvrtc, "
                "gallery_astc, gallery_eac_r and gallery_eac_rg; %d of %d were built\n",
                found, wanted);
        return false;
    }
    for (const GalleryMaterial& entry : kMaterials)
    {
        Material* material = Material::NewForShader(shaders[entry.shader]);
        // Listed before the texture check below, so the caller's list holds this material even
        // when that check returns false.
        made.push_back(material);
        material->SetObjectName(entry.name);
        if (entry.texture != nullptr)
        {
            // Not null, since the first pass found each named texture; its type is still unproven,
            // and the static_cast below depends on it.
            Object* texture = objects.Find(entry.texture);
            if (!texture->Is<Texture>())
            {
                fprintf(stderr, "%s is not a texture\n", entry.texture);
                return false;
            }
            material->AssignTexture(ShaderPropertyIdForName(entry.property), static_cast<Texture*>(texture));
        }
        // Cube and cube-array rows carry a default vector that is not assigned. Array and volume
        // rows pass their slice count, 4, in x.
        if (entry.shader != kCube && entry.shader != kCubeArray)
            material->AssignVector(ShaderPropertyIdForName(entry.shader == k2D ? "_Pick" : "_Layers"), entry.vector);
        writer.Add(file, *material);
        preload.m_Assets.push_back(PPtr<Object>(material));
        objects.Add(std::string("Materials/") + entry.name, *material);
    }
    return true;
}
