// GUIText: a screen-space text of the camera GUI layer, placed by its transform's position in
// viewport units and drawn in whole pixels (pixel correct) or scaled by the transform and the font.
// It asks the text mesh cache for its mesh at every render and hit test.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/GUILayer/GUIElement.h"
#include "Runtime/Serialize/TransferMacros.h"

class Font;
class Material;
struct CachedTextMesh;

namespace TextRenderingPrivate
{
class GUIText : public GUIElement
{
    VELMO_NATIVE_CLASS(GUIText)
public:
    GUIText(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    void RestoreDefaults() override;
    void RenderGUIElement(const CameraRect& pixelRect, PassShaderState* passState) override;
    CameraRect GetScreenRect(const CameraRect& pixelRect) const override;

    // The font and material drawn with (the default font's when missing); false when there are none.
    bool GetFontAndMaterial(Font*& font, Material*& material) const;
    // The missing default font is reported once a runtime run; the text module's shut-down makes the next run
    // report it again.
    static void ResetMissingFontReport();
    // The transform that takes the cached mesh's layout space to the projection of a render (pixel
    // rectangle given), and the entry behind it; false when there is nothing to draw.
    bool ComputeDrawing(const CameraRect& pixelRect, Matrix4x4f& matrix, CachedTextMesh*& entry, Font*& font, Material*& material) const;

    void SetText(const core::string& text) { m_Text = text; }
    const core::string& GetText() const { return m_Text; }
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    void SetPixelCorrect(bool on) { m_PixelCorrect = on; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    void SetFont(int32_t id) { m_Font.SetInstanceID(id); }
    void SetMaterial(int32_t id) { m_Material.SetInstanceID(id); }

private:
    CachedTextMesh* CachedMesh(Font& font) const;

    core::string m_Text;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_PixelCorrect = true;
    bool m_RichText = true;
    Vector2f m_PixelOffset{0.0f, 0.0f};
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
};
}  // namespace TextRenderingPrivate
