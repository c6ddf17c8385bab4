// TextMesh: a component that shows a text as a mesh in the world. It owns a hidden mesh filled from
// the text mesh cache, scaled by its character size and the font's pixel scale, anchored at its
// origin and handed to the MeshRenderer of its game object.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Serialize/TransferMacros.h"

class Font;
class Mesh;

namespace TextRenderingPrivate
{
class TextMesh : public Velmo::Component
{
    VELMO_NATIVE_CLASS(TextMesh)
public:
    TextMesh(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    void PostLoad(int mode) override;
    void RestoreDefaults() override;
    void ReleaseBeforeDestroy() override;
    static void InitializeClass();

    // Stores and applies a text that differs from the current one.
    void SetText(const core::string& text);
    const core::string& GetText() const { return m_Text; }
    // Stores the text without building the mesh (content tools, before the object is stored).
    void AssignStoredText(const core::string& text) { m_Text = text; }
    void Apply();
    void SetupRenderer();
    Mesh* GetMesh();
    Font* GetFont() const;
    // How many times the mesh was built (setting an unchanged text builds nothing).
    uint32_t GetApplyCount() const { return m_ApplyCount; }

    void SetFont(int32_t fontID) { m_Font.SetInstanceID(fontID); }
    void SetFontSize(int32_t size) { m_FontSize = size; }
    int32_t GetFontSize() const { return m_FontSize; }
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    void SetCharacterSize(float size) { m_CharacterSize = size; }
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetOffsetZ(float z) { m_OffsetZ = z; }
    void SetColor(const ColorRGBA32& color) { m_Color = color; }

private:
    core::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_RichText = true;
    Mesh* m_Mesh = nullptr;
    uint32_t m_ApplyCount = 0;
};
}  // namespace TextRenderingPrivate

// Re-applies every text mesh (after a font texture was rebuilt).
void ApplyAllTextMeshes();
