// Font: the asset every text drawer takes glyphs from. A static font carries a texture made
// beforehand and a fixed list of glyphs; a dynamic font stores its font file and renders glyphs on
// demand into a texture it packs itself.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferMacros.h"
#include "Runtime/TextRendering/FontImpl.h"

class Material;
class Texture;
class Texture2D;

class Font : public NamedObject
{
    VELMO_NATIVE_CLASS(Font)
public:
    Font(MemoryLabel label, ObjectCreationMode mode);
    ~Font() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void PostLoad(int mode) override;
    void RestoreDefaults() override;

    static void InitializeClass();
    static void CleanupClass();

    // m_Texture when it resolves, else the default material's "_MainTex", else 0.
    int32_t GetTexture() const;
    static Texture2D* GetTexture2D(int32_t textureID);
    // Tells the managed side that the texture was rebuilt (when a wrapper exists).
    void InvokeTextureRebuilt();

    FontImpl& Impl() { return *m_Impl; }
    const FontImpl& Impl() const { return *m_Impl; }

    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    int32_t GetFontSize() const { return m_FontSize; }
    void SetFontSize(int32_t size) { m_FontSize = size; }
    int32_t GetDefaultMaterialID() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetDefaultMaterialID(int32_t id) { m_DefaultMaterial.SetInstanceID(id); }
    int32_t GetTextureID() const { return m_Texture.GetInstanceID(); }
    void SetTextureID(int32_t id) { m_Texture.SetInstanceID(id); }
    bool IsDynamic() const { return m_Impl->IsDynamic(); }
    // Replaces the stored font file; open faces are closed first (they read the old bytes).
    void SetFontData(const uint8_t* bytes, size_t count);

private:
    float m_LineSpacing = 0.1f;
    int32_t m_FontSize = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    FontImpl* m_Impl;
};

// Called after a dynamic font's texture was rebuilt: empties the text mesh cache and re-applies text
// meshes (hooks installed by the modules that hold them).
typedef void (*FontTextureRebuiltHook)();
void SetFontTextureRebuiltHook(FontTextureRebuiltHook hook);
void NotifyFontTextureRebuilt();
// Resets every font's texture (after the device was re-created), then notifies once.
void RebuildAllFontTextures();
// Installed by the bindings: invokes the managed font's texture-rebuilt method.
typedef void (*FontManagedRebuiltHook)(Font& font);
void SetFontManagedRebuiltHook(FontManagedRebuiltHook hook);
