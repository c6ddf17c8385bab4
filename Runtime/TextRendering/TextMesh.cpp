/*
 * Shows a text in the world by copying a cached layout into a mesh the component owns, anchored
 * and scaled on the way. Apply does this work and is reached from SetText, from loading and from
 * ApplyAllTextMeshes; the plain setters just store values, so a caller must call Apply afterwards.
 * SetupRenderer hands the mesh and, for an empty first slot, the font's material to the
 * MeshRenderer, and also runs when a component is added to the game object. Apply reads the cache
 * entry and does not keep it, since expiry may destroy it.
 */
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/Utf16StringBuffer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/StoredTextTypes.h"
#include "Runtime/TextRendering/TextMeshCache.h"

using TextRenderingPrivate::TextMesh;
using namespace TextRenderingPrivate;

VELMO_DEFINE_NATIVE_CLASS(TextMesh, 102, &ProduceNativeObject<TextMesh>, &TextMesh::InitializeClass, nullptr, nullptr)

namespace
{
void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->SetupRenderer();
}

// A component without a game object counts as inactive, so SetupRenderer can use GetGameObject()
// after this check without testing it.
bool ActiveInHierarchy(const Velmo::Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr && gameObject->ComputeActiveInHierarchy();
}
}  // namespace

TextMesh::TextMesh(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode), m_Text(label) {}

void TextMesh::InitializeClass()
{
    MessageHandlerTableInstance().RegisterHandler(GetTypeRecordStatic(), kOnDidAddComponent, &OnDidAddComponent, Velmo::Component::GetTypeRecordStatic());
}

void TextMesh::RestoreDefaults()
{
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

template<class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Velmo::Component::Transfer(transfer);
    transfer.SetVersion(3);
    TransferField(transfer, "m_Text", m_Text);
    transfer.Align();
    TransferField(transfer, "m_OffsetZ", m_OffsetZ);
    TransferField(transfer, "m_CharacterSize", m_CharacterSize);
    TransferField(transfer, "m_LineSpacing", m_LineSpacing);
    TransferField(transfer, "m_Anchor", m_Anchor);
    TransferField(transfer, "m_Alignment", m_Alignment);
    TransferField(transfer, "m_TabSize", m_TabSize);
    TransferField(transfer, "m_FontSize", m_FontSize);
    TransferField(transfer, "m_FontStyle", m_FontStyle);
    TransferField(transfer, "m_RichText", m_RichText);
    transfer.Align();
    TransferField(transfer, "m_Font", m_Font);
    StoredColorRGBA color;
    // The colour travels through a packed local copy. Writing stores it; reading fills the local,
    // which is then unpacked into the member.
    color.rgba = PackColor(m_Color);
    TransferField(transfer, "m_Color", color);
    if constexpr (TransferFunction::kIsReading)
        m_Color = UnpackColor(color.rgba);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(TextMesh)

void TextMesh::ReleaseBeforeDestroy()
{
    // The mesh belongs to this component and goes with it; the cache entry's mesh is a separate
    // object.
    if (m_Mesh != nullptr)
        DestroyObjectChecked(m_Mesh, false);
    m_Mesh = nullptr;
    Velmo::Component::ReleaseBeforeDestroy();
}

void TextMesh::PostLoad(int mode)
{
    Velmo::Component::PostLoad(mode);
    if (ActiveInHierarchy(*this))
    {
        SetupRenderer();
        Apply();
    }
}

Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
    {
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        m_Mesh->RestoreDefaults();
        m_Mesh->ApplyHideFlags(61);
    }
    return m_Mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Get())
        return font;
    return GetDefaultFont();
}

void TextMesh::SetText(const core::string& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    Apply();
}

void TextMesh::Apply()
{
    ++m_ApplyCount;
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    const Utf16StringBuffer units = Utf16StringBuffer::FromUtf8(m_Text.c_str());
    TextMeshRequest request;
    request.anchor = m_Anchor;
    request.alignment = m_Alignment;
    request.richText = m_RichText;
    request.color = m_Color;
    request.fontSize = m_FontSize;
    request.tabSize = m_TabSize;
    request.lineSpacing = m_LineSpacing;
    request.fontStyle = m_FontStyle;
    CachedTextMesh* entry = GetOrCreateCachedTextMesh(units.GetData(), int32_t(units.GetLength()), font, request);
    // Without a font or a laid-out entry the old text must not stay visible, so the mesh is
    // emptied.
    if (entry == nullptr || entry->mesh == nullptr || font == nullptr)
    {
        mesh->Clear(false);
        return;
    }
    const float w = entry->rect[2], h = entry->rect[3];
    // With width −w and height 2h the anchor point becomes the shift that brings the anchor to the
    // origin: x is 0, −w/2 or −w by column, y is 0, h/2 or h by row. For w 40 and h 12, anchor 4
    // gives (−20, 6).
    const float box[4] = {0.0f, 0.0f, -w, 2.0f * h};
    Vector2f anchor = entry->GetAnchorPoint(box);
    // Centred lines are already laid out about x 0 and right-aligned ones end there, so w/2 or w
    // of the shift is taken back: −20 + 20 = 0 in the example.
    if (m_Alignment == 1)
        anchor.x += w / 2.0f;
    else if (m_Alignment == 2)
        anchor.x += w;
    const float s = m_CharacterSize * font->Impl().m_PixelScale;
    Matrix4x4f matrix;
    matrix.SetTranslation(Vector3f(anchor.x * s, anchor.y * s, m_OffsetZ));
    Matrix4x4f scale;
    // Layout y runs down and world y up, hence the negative y scale. A vertex is scaled first and
    // then moved, so the translation above is already multiplied by s while m_OffsetZ stays
    // unscaled.
    scale.SetScale(Vector3f(s, -s, s));
    matrix = matrix * scale;
    mesh->CopyTransformed(*entry->mesh, matrix);
    if (GameObject* gameObject = GetGameObject())
        if (MeshRenderer* renderer = gameObject->FindComponent<MeshRenderer>())
            renderer->SetSharedMesh(mesh->GetInstanceID());
}

void TextMesh::SetupRenderer()
{
    if (!ActiveInHierarchy(*this))
        return;
    MeshRenderer* renderer = GetGameObject()->FindComponent<MeshRenderer>();
    if (renderer == nullptr)
        return;
    renderer->SetSharedMesh(GetMesh()->GetInstanceID());
    // A slot whose ID resolves to no material counts as empty; a material already there is kept.
    if (renderer->GetMaterialCount() > 0 && ResolveTyped(renderer->GetMaterialInstanceID(0), false, Material::GetTypeRecordStatic()) == nullptr)
        if (Font* font = GetFont())
            renderer->SetMaterialInstanceID(0, font->GetDefaultMaterialID());
}

void ApplyAllTextMeshes()
{
    dynamic_array<Object*> meshes(kMemTempAlloc);
    CollectObjectsOfType(TextMesh::GetTypeRecordStatic(), meshes, true);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->Apply();
}
