#include "Tools/ContentBuilder/BuiltinFont.h"
#include <cstdio>
#include <cstring>
#include <vector>
#include <ft2build.h>
#include FT_FREETYPE_H
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"

namespace
{
bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool failed = ferror(file) != 0;
    fclose(file);
    return !failed;
}

// The bytes are stored for the player's FreeType to open: a file FreeType refuses here would give a font without
// glyphs there, so the build stops instead.
bool OpensAsFace(const std::vector<uint8_t>& bytes)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    const bool opened = FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) == 0 && face != nullptr;
    const bool scalable = opened && FT_IS_SCALABLE(face);
    if (opened)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return scalable;
}

template<class T>
T* Make(MemoryLabel label)
{
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, label, ObjectCreationMode::Register));
}
}  // namespace

void BuiltinFontObjects::Delete()
{
    for (Object* object : {static_cast<Object*>(font), static_cast<Object*>(material), static_cast<Object*>(texture)})
        if (object != nullptr)
            DeleteObjectNow(object);
    font = nullptr;
    material = nullptr;
    texture = nullptr;
}

bool MakeBuiltinFont(const std::string& fontFile, Shader& fontShader, BuiltinFontObjects& out, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadBytes(fontFile, bytes) || bytes.empty())
    {
        error = "cannot read the built-in font's face " + fontFile + " (Debian's fonts-dejavu-core)";
        return false;
    }
    if (!OpensAsFace(bytes))
    {
        error = fontFile + " is not a scalable font FreeType opens";
        return false;
    }
    // The texture the player packs glyphs into: coverage only, readable (glyphs are written into its CPU copy),
    // bilinear and clamped; it starts empty at the packer's first size.
    out.texture = Make<Texture2D>(kMemTexture);
    out.texture->SetObjectName("Font Texture");
    if (!out.texture->InitTexture(256, 256, kTexFormatAlpha8, 0, 1, -1, 0))
    {
        out.Delete();
        error = "cannot make the built-in font's texture";
        return false;
    }
    ImageReference image;
    if (out.texture->GetWritableImage(image, 0, 0) && image.HasPixels())
        for (int32_t row = 0; row < image.height; ++row)
            memset(image.RowPointer(row), 0, size_t(image.width));
    out.texture->SetIsReadable(true);
    GLTextureSettings& settings = out.texture->GetSettingsForWrite();
    settings.m_FilterMode = 1;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;

    out.material = Material::NewForShader(&fontShader);
    out.material->SetObjectName("Font Material");
    out.material->AssignTexture(ShaderPropertyIdForName("_MainTex"), out.texture);

    out.font = Make<Font>(kMemFont);
    out.font->RestoreDefaults();
    out.font->SetObjectName("Arial");
    out.font->SetFontSize(kBuiltinFontSize);
    out.font->Impl().m_ConvertCase = FontImpl::kDynamicFont;
    // The family texts ask for; the stored face's own family goes before it when the player opens the face.
    out.font->Impl().m_FontNames.push_back(core::string("Arial", kMemFont));
    out.font->SetFontData(bytes.data(), bytes.size());
    out.font->SetDefaultMaterialID(out.material->GetInstanceID());
    out.font->SetTextureID(out.texture->GetInstanceID());
    return true;
}
