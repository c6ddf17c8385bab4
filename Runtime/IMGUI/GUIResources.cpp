/*
 * Makes the GUI's clip texture and two clip materials on demand, finds fonts for styles, and turns
 * screen rects into draw calls. Each resource is held as an instance id in a file-level variable,
 * resolved at every use and rebuilt when it no longer resolves. Asking for a material also makes
 * the clip texture, which both materials share through a global shader property.
 * DrawClippedTexture and DrawClippedText are the ends of the path, and each fetches its material
 * first.
 */
#include "Runtime/IMGUI/GUIResources.h"
#include <cmath>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
enum : int { kClipTextureSize = 16 };
int32_t g_ClipTexture = 0;
int32_t g_TextureClipMaterial = 0;
int32_t g_TextClipMaterial = 0;
int32_t g_StyleDefaultFont = 0;
CachedShaderPropertyId s_GUIClipTexture("_GUIClipTexture");
CachedShaderPropertyId s_MainTex("_MainTex");

template<class T>
T* Resolve(int32_t id)
{
    // The cast is unchecked, so T must match the kind of object whose id was stored.
    return id != 0 ? static_cast<T*>(PPtrBase::Resolve(id)) : nullptr;
}

void PublishClipTexture(const Texture2D& texture)
{
    // Without a pass shader state or its global sheet nothing is published.
    if (gPassShaderState != nullptr && gPassShaderState->m_GlobalProperties != nullptr)
        gPassShaderState->m_GlobalProperties->StoreTextureSlot(s_GUIClipTexture, texture.GetTextureID(), 2, 0);
}

Material* ClipMaterial(int32_t& id, const char* shaderName)
{
    // Fetched before the early return, so a destroyed clip texture is made and published again
    // even while the material still lives.
    Texture2D* clip = GetGUIClipTexture();
    if (Material* existing = Resolve<Material>(id))
        return existing;
    Shader* shader = FindShaderByName(shaderName);
    // With the error shader the material is still cached, so the named shader is not looked up
    // again while that material resolves.
    if (shader == nullptr)
        shader = GetErrorShader();
    Material* material = shader != nullptr ? Material::NewForShader(shader, 61) : nullptr;
    if (material != nullptr)
        material->SetObjectName(shaderName);
    // A failure stores 0, so the next call tries again.
    id = material != nullptr ? material->GetInstanceID() : 0;
    // GetGUIClipTexture publishes only when it makes the texture, which may have been before a
    // pass shader state existed; a new material publishes it once more.
    if (clip != nullptr)
        PublishClipTexture(*clip);
    return material;
}
}  // namespace

uint8_t GUIClipTexel(int x, int y)
{
    // With size 16, coordinates 1 to 14 give 255, while 0 and 15 give 0.
    return x > 0 && x < kClipTextureSize - 1 && y > 0 && y < kClipTextureSize - 1 ? 255 : 0;
}

Texture2D* GetGUIClipTexture()
{
    if (Texture2D* existing = Resolve<Texture2D>(g_ClipTexture))
        return existing;
    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    if (texture == nullptr)
        return nullptr;
    texture->SetObjectName("VelmoGUIClip");
    texture->ApplyHideFlags(125);
    if (!texture->InitTexture(kClipTextureSize, kClipTextureSize, kTexFormatAlpha8, 0, 1, 1, 0))
    {
        // The id has not been stored yet, so the next call starts afresh.
        DeleteObjectNow(texture);
        return nullptr;
    }
    ColorRGBA32 texels[kClipTextureSize * kClipTextureSize];
    for (int y = 0; y < kClipTextureSize; ++y)
        for (int x = 0; x < kClipTextureSize; ++x)
            texels[y * kClipTextureSize + x] = ColorRGBA32(255, 255, 255, GUIClipTexel(x, y));
    texture->SetPixels32(0, texels, kClipTextureSize * kClipTextureSize);
    texture->AssignFilterMode(0);
    texture->AssignWrapMode(1);
    texture->Apply(false, false);
    g_ClipTexture = texture->GetInstanceID();
    PublishClipTexture(*texture);
    return texture;
}

Material* GetGUITextureClipMaterial() { return ClipMaterial(g_TextureClipMaterial, "Hidden/Internal-GUITextureClip"); }

Material* GetGUITextClipMaterial() { return ClipMaterial(g_TextClipMaterial, "Hidden/Internal-GUITextureClipText"); }

Font* GetGUIDefaultFont()
{
    Font* font = GetDefaultFont();
    if (font == nullptr)
        VELMO_LOG_ERROR("Couldn't load default font or font material!");
    return font;
}

void SetStyleDefaultFont(Font* font) { g_StyleDefaultFont = font != nullptr ? font->GetInstanceID() : 0; }

Font* GetStyleFont(int32_t styleFontInstanceID)
{
    // A stored style's font reference may name anything: only a font is taken.
    if (Object* own = ResolveTyped(styleFontInstanceID, false, Font::GetTypeRecordStatic()))
        return static_cast<Font*>(own);
    // The fallback is resolved at each call too, so a destroyed default font leads on to the
    // built-in one.
    if (Object* fallback = ResolveTyped(g_StyleDefaultFont, false, Font::GetTypeRecordStatic()))
        return static_cast<Font*>(fallback);
    return GetGUIDefaultFont();
}

void DrawClippedTexture(const GuiRect& screenRect, Texture* texture, const ColorRGBAf& color, const GUITextureBorders& borders)
{
    DrawGUITextureWithBorders(screenRect, texture, borders, PackColorToRGBA32(color), GetGUITextureClipMaterial(), 1.0f, 1);
}

void DrawClippedText(const GuiRect& screenRect, const CachedTextMesh& text, Font* font)
{
    Material* material = GetGUITextClipMaterial();
    Texture2D* fontTexture = font != nullptr ? Font::GetTexture2D(font->GetTexture()) : nullptr;
    // The pass shader state is dereferenced in the loop below, so it is checked here together with
    // the device.
    if (material == nullptr || fontTexture == nullptr || text.mesh == nullptr || !HasGfxDevice() || gPassShaderState == nullptr)
        return;
    // The material is shared by all clipped text, so the font's texture must be set for each draw,
    // before PreparePass.
    material->AssignTexture(s_MainTex, fontTexture);
    // The pixel-correct layout's rows already run downwards from its top-left anchor, as the GUI's do; its box's left
    // edge (left of the anchor for centred or right-aligned lines) goes to the rect's left edge.
    Matrix4x4f matrix;
    // Adding 0.5 and flooring puts the mesh on whole units: x 10.3 with a box edge of -20 gives
    // floor(30.8) = 30.
    matrix.SetTranslation(Vector3f(std::floor(screenRect.x - text.rect[0] + 0.5f), std::floor(screenRect.y + 0.5f), 0.0f));
    GfxDevice& device = GetGfxDevice();
    for (int pass = 0; pass < material->PassCount(); ++pass)
    {
        const int channels = material->PreparePass(pass, *gPassShaderState);
        // A pass that answers -1 is skipped and the remaining ones are still drawn.
        if (channels != -1)
            DrawMeshNow(device, uint32_t(channels), *text.mesh, -1, matrix);
    }
}
