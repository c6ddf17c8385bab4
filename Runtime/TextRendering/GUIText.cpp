/*
 * Draws a text string as a screen overlay and reports the rectangle it covers. Both paths first
 * settle on a font and material, falling back to the default font, and then fetch a mesh from the
 * shared text mesh cache. Drawing turns the mesh's anchor and the transform into a matrix, under a
 * projection of its own. One flag selects the units throughout: whole pixels of the view, or
 * fractions of the view from 0 to 1. Placement is worked out separately for drawing and for the
 * rectangle, so a change to one has to be matched in the other.
 */
#include "Runtime/TextRendering/GUIText.h"
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/Utf16StringBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/StoredTextTypes.h"
#include "Runtime/TextRendering/TextMeshCache.h"

using TextRenderingPrivate::GUIText;
using namespace TextRenderingPrivate;

VELMO_DEFINE_NATIVE_CLASS(GUIText, 132, &ProduceNativeObject<GUIText>, nullptr, nullptr, nullptr)

namespace
{
// Holds a reference, so reading through this wrapper writes straight into the vector it was built
// on.
struct StoredVector2
{
    Vector2f& value;
    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "x", value.x);
        TransferField(transfer, "y", value.y);
    }
};

Vector3f PositionOf(const Velmo::Component& component)
{
    Transform* transform = GetTransformOfComponent(component);
    return transform != nullptr ? transform->ComputeWorldPosition() : Vector3f(0, 0, 0);
}

// Without a transform the scale is 1, not 0, so the text keeps its size.
Vector3f ScaleOf(const Velmo::Component& component)
{
    Transform* transform = GetTransformOfComponent(component);
    return transform != nullptr ? transform->ComputeApproximateWorldScale() : Vector3f(1, 1, 1);
}
}  // namespace

GUIText::GUIText(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode), m_Text(label) {}

void GUIText::RestoreDefaults()
{
    m_Anchor = 0;
    m_Alignment = 0;
    m_PixelCorrect = true;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

// The order and names of the fields form the stored layout, so they must stay in step with
// existing data.
template<class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    GUIElement::Transfer(transfer);
    transfer.SetVersion(3);
    TransferField(transfer, "m_Text", m_Text);
    transfer.Align();
    TransferField(transfer, "m_Anchor", m_Anchor);
    TransferField(transfer, "m_Alignment", m_Alignment);
    StoredVector2 offset{m_PixelOffset};
    TransferField(transfer, "m_PixelOffset", offset, kTransferMetaVector);
    TransferField(transfer, "m_LineSpacing", m_LineSpacing);
    TransferField(transfer, "m_TabSize", m_TabSize);
    TransferField(transfer, "m_Font", m_Font);
    TransferField(transfer, "m_Material", m_Material);
    TransferField(transfer, "m_FontSize", m_FontSize);
    TransferField(transfer, "m_FontStyle", m_FontStyle);
    StoredColorRGBA color;
    color.rgba = PackColor(m_Color);
    TransferField(transfer, "m_Color", color);
    // The colour travels through a packed temporary. It is copied back only when reading, so
    // writing leaves m_Color exactly as it was.
    if constexpr (TransferFunction::kIsReading)
        m_Color = UnpackColor(color.rgba);
    TransferField(transfer, "m_PixelCorrect", m_PixelCorrect);
    TransferField(transfer, "m_RichText", m_RichText);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(GUIText)

namespace
{
bool s_MissingFontReported = false;
}  // namespace

// Lets the next missing default font or material be logged again.
void GUIText::ResetMissingFontReport()
{
    s_MissingFontReported = false;
}

// Font and material are resolved separately: a missing material is first taken from the chosen
// font, and whatever is still missing comes from the default font. A material set without a font
// is kept and used with the default font. On success both outputs are set; on failure both are
// null.
bool GUIText::GetFontAndMaterial(Font*& font, Material*& material) const
{
    font = m_Font.Get();
    material = m_Material.Get();
    if (font != nullptr && material == nullptr)
        material = static_cast<Material*>(ResolveTyped(font->GetDefaultMaterialID(), false, Material::GetTypeRecordStatic()));
    if (font != nullptr && material != nullptr)
        return true;
    Font* fallback = GetDefaultFont();
    Material* fallbackMaterial =
        fallback != nullptr ? static_cast<Material*>(ResolveTyped(fallback->GetDefaultMaterialID(), false, Material::GetTypeRecordStatic())) : nullptr;
    if (fallback == nullptr || fallbackMaterial == nullptr)
    {
        // Reported once a runtime run: a missing built-in would otherwise flood the log every frame.
        if (!s_MissingFontReported)
            VELMO_LOG(fallback == nullptr ? "Couldn't load default font!" : "Couldn't load default font material!");
        s_MissingFontReported = true;
        font = nullptr;
        material = nullptr;
        return false;
    }
    if (font == nullptr)
        font = fallback;
    if (material == nullptr)
        material = fallbackMaterial;
    return true;
}

// Every setting that shapes the mesh must be copied into the request. Position, scale and pixel
// offset are left out because they are applied afterwards, through the matrix. The entry comes
// from the cache and is not released here.
CachedTextMesh* GUIText::CachedMesh(Font& font) const
{
    const Utf16StringBuffer units = Utf16StringBuffer::FromUtf8(m_Text.c_str());
    TextMeshRequest request;
    request.anchor = m_Anchor;
    request.alignment = m_Alignment;
    request.richText = m_RichText;
    request.pixelCorrect = m_PixelCorrect;
    request.color = m_Color;
    request.fontSize = m_FontSize;
    request.tabSize = m_TabSize;
    request.lineSpacing = m_LineSpacing;
    request.fontStyle = m_FontStyle;
    return GetOrCreateCachedTextMesh(units.GetData(), int32_t(units.GetLength()), &font, request);
}

// Returns false when there is nothing to draw: no text, no usable font, or a mesh without
// vertices. Otherwise the matrix takes mesh coordinates to pixels or to view fractions, and
// RenderGUIElement must choose the projection that matches.
bool GUIText::ComputeDrawing(const CameraRect& pixelRect, Matrix4x4f& matrix, CachedTextMesh*& entry, Font*& font, Material*& material) const
{
    if (m_Text.empty() || !GetFontAndMaterial(font, material))
        return false;
    entry = CachedMesh(*font);
    if (entry == nullptr || entry->mesh == nullptr || entry->mesh->GetVertexCount() == 0)
        return false;
    const float w = entry->rect[2], h = entry->rect[3];
    const float box[4] = {0.0f, 0.0f, -w, 2.0f * h};
    Vector2f anchor = entry->GetAnchorPoint(box);
    // Centred text moves by half its width and right-aligned text by all of it. In pixel mode the
    // half is rounded to keep glyphs on whole pixels: a width of 25 moves by 13.
    if (m_Alignment == 1)
        anchor.x += m_PixelCorrect ? std::floor(w / 2.0f + 0.5f) : w / 2.0f;
    else if (m_Alignment == 2)
        anchor.x += w;
    const Vector3f position = PositionOf(*this);
    Matrix4x4f translate, flip, shift;
    if (m_PixelCorrect)
    {
        // The transform's position is a fraction of the view, with the offset added in pixels. At
        // x 0.5 in a view 801 wide with offset 3, the result is 404. Without rounding, texels
        // would fall between pixels and blur.
        const float px = std::floor(position.x * pixelRect.width + m_PixelOffset.x + 0.5f);
        const float py = std::floor(position.y * pixelRect.height + m_PixelOffset.y + 0.5f);
        translate.SetTranslation(Vector3f(px, py, 0.0f));
        flip.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
        shift.SetTranslation(Vector3f(anchor.x, -anchor.y, 0.0f));
        // The shift acts first, in mesh space, and the flip then negates it. That is why it uses
        // -anchor.y: the result is +anchor.y on screen, as in GetScreenRect.
        matrix = translate * flip * shift;
    }
    else
    {
        const Vector3f scale = ScaleOf(*this);
        // Mesh units become view fractions, and the negative y factor does the flip. With a scale
        // of 1 and m_PixelScale of 0.1 the factor is 0.005, so text 100 units wide covers half the
        // view. The pixel offset plays no part in this mode.
        const float sx = scale.x * font->Impl().m_PixelScale * 0.05f, sy = scale.y * font->Impl().m_PixelScale * -0.05f;
        translate.SetTranslation(Vector3f(position.x + anchor.x * sx, position.y - anchor.y * sy, 0.0f));
        flip.SetScale(Vector3f(sx, sy, 1.0f));
        matrix = translate * flip;
    }
    return true;
}

void GUIText::RenderGUIElement(const CameraRect& pixelRect, PassShaderState* passState)
{
    Matrix4x4f matrix;
    CachedTextMesh* entry = nullptr;
    Font* font = nullptr;
    Material* material = nullptr;
    if (passState == nullptr || !ComputeDrawing(pixelRect, matrix, entry, font, material))
        return;
    GfxDevice& device = GetGfxDevice();
    // The device's matrices are shared with whatever draws next, so they are saved before the
    // first change and put back after the last pass. The early return above comes before any
    // change.
    const Matrix4x4f savedWorld = device.GetWorldMatrix(), savedView = device.GetViewMatrix(), savedProjection = device.GetProjectionMatrix();
    Matrix4x4f projection;
    // The projection has to use the units ComputeDrawing chose, pixels or the 0 to 1 range; the
    // wrong one would put the text at the wrong size and place.
    if (m_PixelCorrect)
        projection.SetOrthographic(0.0f, pixelRect.width, 0.0f, pixelRect.height, -1.0f, 100.0f);
    else
        projection.SetOrthographic(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f());
    for (int pass = 0; pass < material->PassCount(); ++pass)
    {
        const int channels = material->PreparePass(pass, *passState);
        // A result of -1 from PreparePass means that this pass is not drawn.
        if (channels != -1)
            DrawMeshNow(device, uint32_t(channels), *entry->mesh, -1, matrix);
    }
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// Gives the covered area in pixels in both modes, or an empty rectangle at the origin when there
// is no text, font or mesh entry.
CameraRect GUIText::GetScreenRect(const CameraRect& pixelRect) const
{
    CameraRect result{0.0f, 0.0f, 0.0f, 0.0f};
    Font* font = nullptr;
    Material* material = nullptr;
    if (m_Text.empty() || !GetFontAndMaterial(font, material))
        return result;
    CachedTextMesh* entry = CachedMesh(*font);
    if (entry == nullptr)
        return result;
    const float w = entry->rect[2], h = entry->rect[3];
    // The same box as in ComputeDrawing, but the anchor is used here without the alignment shift.
    const float box[4] = {0.0f, 0.0f, -w, 2.0f * h};
    const Vector2f anchor = entry->GetAnchorPoint(box);
    const Vector3f position = PositionOf(*this);
    float x, y, width, height;
    if (m_PixelCorrect)
    {
        x = anchor.x + std::floor(pixelRect.width * position.x + m_PixelOffset.x + 0.5f);
        y = anchor.y + std::floor(pixelRect.height * position.y + m_PixelOffset.y + 0.5f);
        width = w;
        height = -h;
    }
    else
    {
        const Vector3f scale = ScaleOf(*this);
        const float sx = scale.x * font->Impl().m_PixelScale * 0.05f, sy = scale.y * font->Impl().m_PixelScale * -0.05f;
        // Repeats the placement of ComputeDrawing in view fractions, then multiplies by the view's
        // size to get pixels.
        x = (anchor.x * sx + position.x) * pixelRect.width;
        y = (position.y - anchor.y * sy) * pixelRect.height;
        width = w * sx * pixelRect.width;
        height = h * sy * pixelRect.height;
    }
    result.x = x;
    // The text hangs down from y, so its height is negative until here. A y of 100 with height -20
    // becomes a rectangle starting at 80 with height 20.
    result.y = height < 0.0f ? y + height : y;
    result.width = width;
    result.height = std::fabs(height);
    return result;
}
