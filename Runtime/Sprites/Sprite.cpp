/*
 * Turns a texture rectangle into render data, replaces that data with an atlas's packed version
 * when there is one, and works out texture coordinates and bounds. Initialize fills m_RD from a
 * texture, while PostLoad runs ApplyAtlas, which copies an atlas entry over m_RD and marks
 * coordinates and buffers for rebuilding. If the search finds no atlas, the atlas manager can
 * queue the sprite and later call SetSpriteAtlas, which binds the entry and tells the users.
 * m_Rect, m_Offset and m_Border stay in source pixels throughout, so binding an atlas does not
 * move the bounds.
 */
#include "Runtime/Sprites/Sprite.h"
#include <algorithm>
#include <cstdio>
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferMacros.h"
#include "Runtime/Sprites/SpriteAtlas.h"
#include "Runtime/Sprites/SpriteRenderDataTransfer.h"

VELMO_DEFINE_NATIVE_CLASS(Sprite, 213, &ProduceNativeObject<Sprite>, nullptr, nullptr, nullptr)

const TypeRecord* SpriteAtlasReferenceType::GetTypeRecordStatic()
{
    // Stands in until a type named SpriteAtlas is registered; being static, it can be returned by
    // address. The lookup is repeated on each call, so a later registration takes over.
    static TypeRecord fallback;
    if (const TypeRecord* registered = FindTypeByName("SpriteAtlas"))
        return registered;
    fallback.className = "SpriteAtlas";
    return &fallback;
}

namespace
{
// Render handles: index in the low 24 bits, version in the high 8.
struct RenderIDPool
{
    dynamic_array<uint32_t> freeIDs{kMemSprites};
    // Starts at 1 because 0 means "no handle" to ReleaseSpriteRenderID and to Sprite::PostLoad.
    uint32_t nextIndex = 1;
} s_RenderIDs;
}  // namespace

uint32_t AcquireSpriteRenderID()
{
    if (!s_RenderIDs.freeIDs.empty())
    {
        const uint32_t released = s_RenderIDs.freeIDs.back();
        s_RenderIDs.freeIDs.pop_back();
        // Index 5 released at version 0 comes back as 0x01000005, so a stale 0x00000005 no longer
        // matches it. Version 255 wraps to 0.
        const uint32_t version = ((released >> 24) + 1) & 0xFF;
        return (released & 0xFFFFFF) | (version << 24);
    }
    return s_RenderIDs.nextIndex++ & 0xFFFFFF;
}

void ReleaseSpriteRenderID(uint32_t id)
{
    if (id != 0)
        s_RenderIDs.freeIDs.push_back(id);
}

template<class TransferFunction>
void SpriteRenderDataKey::Transfer(TransferFunction& transfer)
{
    TransferField(transfer, "first", guid);
    TransferField(transfer, "second", localID);
}

Sprite::Sprite(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_AtlasTags(label), m_RD(label), m_PhysicsShape(kMemDynamicArray), m_Users(kMemSprites)
{
}

template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the order in which the fields are read and written, and the
    // names are part of the stored layout, so neither can change freely.
    NamedObject::Transfer(transfer);
    TransferSpriteRect(transfer, "m_Rect", m_Rect);
    TransferVector2(transfer, "m_Offset", m_Offset);
    TransferVector4(transfer, "m_Border", m_Border);
    TransferField(transfer, "m_PixelsToUnits", m_PixelsToUnits);
    TransferVector2(transfer, "m_Pivot", m_Pivot);
    TransferField(transfer, "m_Extrude", m_Extrude);
    TransferField(transfer, "m_IsPolygon", m_IsPolygon);
    transfer.Align();
    TransferField(transfer, "m_RenderDataKey", m_RenderDataKey);
    TransferField(transfer, "m_AtlasTags", m_AtlasTags);
    transfer.Align();
    TransferField(transfer, "m_SpriteAtlas", m_SpriteAtlas);
    transfer.Align();
    TransferField(transfer, "m_RD", m_RD);
    transfer.Align();
    TransferField(transfer, "m_PhysicsShape", m_PhysicsShape);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        // A copy of another sprite's state must build its own coordinates and buffers.
        if (transfer.GetFlags() == 0x4000)
        {
            m_RD.uvsStale = true;
            m_RD.uploadPending = true;
        }
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Sprite)

bool Sprite::Initialize(Texture2D* texture, const SpriteRect& rect, const Vector2f& pivot, float pixelsPerUnit, uint32_t extrude,
                        const Vector4f& border, SpriteMeshType meshType)
{
    if (texture == nullptr)
    {
        VELMO_LOG_ERROR("Could not create sprite: no texture");
        return false;
    }
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > float(texture->GetDataWidth()) || rect.y + rect.height > float(texture->GetDataHeight()))
    {
        char message[256];
        snprintf(message, sizeof(message), "Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.", rect.x, rect.y, rect.width, rect.height,
                 texture->GetDataWidth(), texture->GetDataHeight());
        VELMO_LOG_ERROR(message);
        return false;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(pixelsPerUnit > 0.0f))
    {
        VELMO_LOG_ERROR("PixelToUnits must be set to a positive non-zero value.");
        return false;
    }
    // Nothing is stored until every check has passed, so a refused call leaves the sprite as it
    // was.
    m_Rect = rect;
    m_Pivot = pivot;
    // The pivot's distance from the rectangle's centre in pixels: a width of 100 with pivot 0
    // gives -50, and pivot 0.5 gives 0.
    m_Offset = Vector2f(rect.width * (pivot.x - 0.5f), rect.height * (pivot.y - 0.5f));
    m_PixelsToUnits = pixelsPerUnit;
    m_Extrude = extrude;
    m_Border = border;
    m_IsPolygon = false;
    m_RD.texture = texture;
    if (meshType == kSpriteMeshTypeTight)
    {
        // Half the outline's vertices may go: a disc keeps its shape at a few dozen vertices.
        const float kTessellationDetail = 0.5f;
        const SpriteRect tight = m_RD.GenerateTightMesh(rect, m_Offset, extrude, pixelsPerUnit, kTessellationDetail);
        m_RD.textureRect = tight;
        // Where the trimmed rectangle starts inside the full one; GetPadding relies on it to
        // recover the margins.
        m_RD.textureRectOffset = Vector2f(tight.x - rect.x, tight.y - rect.y);
        m_RD.settingsRaw |= kSpriteSettingTightMesh;
        return true;
    }
    m_RD.GenerateDefaultQuad(rect, m_Offset, pixelsPerUnit);
    m_RD.textureRect = rect;
    m_RD.textureRectOffset = Vector2f(0, 0);
    m_RD.settingsRaw &= ~uint32_t(kSpriteSettingTightMesh);
    return true;
}

Vector4f Sprite::GetPadding() const
{
    const SpriteRect& t = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    // For a 100x50 rectangle with an 80x40 texture rectangle at offset (5, 2), the padding is (5,
    // 2, 15, 8).
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + t.width), m_Rect.height - (o.y + t.height));
}

Vector4f Sprite::TextureAreaUV(const Vector4f& inset) const
{
    const Texture2D* texture = m_RD.texture.Get();
    if (texture == nullptr)
        return Vector4f(0, 0, 1, 1);
    float tx = 0, ty = 0;
    texture->GetTexelSize(tx, ty);
    const SpriteRect& t = m_RD.textureRect;
    const float s = m_RD.downscaleMultiplier;
    // Rectangles are kept at full-size pixels, so the multiplier scales them to the stored texture
    // first: x = 64 at 0.5 with a texel size of 1/256 gives 0.125.
    return Vector4f((t.x + inset.x) * s * tx, (t.y + inset.y) * s * ty, (t.x + t.width - inset.z) * s * tx, (t.y + t.height - inset.w) * s * ty);
}

Vector4f Sprite::GetOuterUV() const
{
    return TextureAreaUV(Vector4f(0, 0, 0, 0));
}

Vector4f Sprite::GetInnerUV() const
{
    const Vector4f padding = GetPadding();
    // The border is measured from the full rectangle but the inset from the trimmed one, so the
    // padding is taken off first: a left border of 20 with 5 pixels of padding insets by 15.
    return TextureAreaUV(Vector4f(m_Border.x - padding.x, m_Border.y - padding.y, m_Border.z - padding.z, m_Border.w - padding.w));
}

AABB Sprite::GetBounds(const Vector2f& offset, bool flipX, bool flipY) const
{
    const float s = m_PixelsToUnits;
    // The offset is in pixels, like the rectangle. With width 100, pivot 0, no offset and 100
    // pixels per unit, x runs from 0 to 1.
    float x0 = (offset.x - m_Offset.x - m_Rect.width * 0.5f) / s, x1 = (offset.x - m_Offset.x + m_Rect.width * 0.5f) / s;
    float y0 = (offset.y - m_Offset.y - m_Rect.height * 0.5f) / s, y1 = (offset.y - m_Offset.y + m_Rect.height * 0.5f) / s;
    if (flipX)
    {
        // Negating reverses the order of the edges, so they are swapped first to keep x0 the
        // smaller: 0 to 1 becomes -1 to 0. Otherwise the half size would come out negative.
        std::swap(x0, x1);
        x0 = -x0;
        x1 = -x1;
    }
    if (flipY)
    {
        std::swap(y0, y1);
        y0 = -y0;
        y1 = -y1;
    }
    return AABB(Vector3f((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0.0f), Vector3f((x1 - x0) * 0.5f, (y1 - y0) * 0.5f, 0.1f));
}

void Sprite::ApplyAtlas(bool maySearch)
{
    // A reference that still resolves is kept, and a sprite without tags never searches. A failed
    // search may leave a request queued in the manager.
    if (maySearch && SpriteAtlas::Resolve(m_SpriteAtlas.GetInstanceID()) == nullptr && !m_AtlasTags.empty())
        if (SpriteAtlas* found = GetSpriteAtlasManager().FindAtlasForSprite(GetInstanceID()))
            m_SpriteAtlas.SetInstanceID(found->GetInstanceID());
    const SpriteAtlas* atlas = SpriteAtlas::Resolve(m_SpriteAtlas.GetInstanceID());
    const SpriteAtlasEntry* entry = atlas != nullptr ? atlas->FindRenderData(*this) : nullptr;
    // Without an atlas, or without an entry for this sprite's key, the current render data stays
    // in use.
    if (entry == nullptr)
        return;
    m_RD.texture.SetInstanceID(entry->texture);
    m_RD.alphaTexture.SetInstanceID(entry->alphaTexture);
    m_RD.textureRect = entry->textureRect;
    m_RD.textureRectOffset = entry->textureRectOffset;
    m_RD.settingsRaw = entry->settingsRaw;
    m_RD.uvTransform = entry->uvTransform;
    m_RD.downscaleMultiplier = entry->downscaleMultiplier;
    // The texture, rectangle and transform have changed, so coordinates and buffers made from the
    // old ones must be rebuilt before drawing.
    m_RD.uvsStale = true;
    m_RD.uploadPending = true;
}

void Sprite::SetSpriteAtlas(int32_t atlasID)
{
    m_SpriteAtlas.SetInstanceID(atlasID);
    // Binds exactly the atlas passed in; allowing a search here could replace it or queue another
    // request.
    ApplyAtlas(false);
    NotifyUsers();
}

void Sprite::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    ApplyAtlas((mode & 4) == 0);
    // A repeated post-load keeps the handle it already has, so the pool is not drained by reloads.
    if (m_RenderID == 0)
        m_RenderID = AcquireSpriteRenderID();
}

void Sprite::ReleaseBeforeDestroy()
{
    // Users unlink themselves from the list while they are told.
    dynamic_array<SpriteUser*> users(m_Users);
    // Cleared before the callbacks, which walk the copy, so a user calling RemoveUser from
    // OnSpriteReleased simply finds nothing. The render data is still intact while users are told.
    m_Users.clear_elements();
    for (SpriteUser* user : users)
        user->OnSpriteReleased();
    m_RD.ReleaseAll();
    ReleaseSpriteRenderID(m_RenderID);
    // Zero marks the handle as given back, so a second call cannot put the same one in the pool
    // twice.
    m_RenderID = 0;
    NamedObject::ReleaseBeforeDestroy();
}

void Sprite::AddUser(SpriteUser& user)
{
    // Registering twice has no effect, which lets one RemoveUser undo any number of AddUser calls.
    // New users go to the front and are told first.
    if (std::find(m_Users.begin(), m_Users.end(), &user) == m_Users.end())
        m_Users.insert(m_Users.begin(), &user);
}

void Sprite::RemoveUser(SpriteUser& user)
{
    SpriteUser** found = std::find(m_Users.begin(), m_Users.end(), &user);
    if (found != m_Users.end())
        m_Users.erase(found);
}

void Sprite::NotifyUsers()
{
    // Walks a copy, because a callback may add or remove users and so change m_Users during the
    // loop.
    dynamic_array<SpriteUser*> users(m_Users);
    for (SpriteUser* user : users)
        user->OnSpriteDataChanged();
}
