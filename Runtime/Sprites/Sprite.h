// Sprite: the asset naming a rectangle of a texture, its pivot, border and pixels-per-unit scale, the
// atlas tags and key it may be packed under, its render data and its physics outlines. Renderers that
// draw it register as users, so they hear when it changes or goes away.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Sprites/SpriteRenderData.h"

// The class name the atlas reference is stored under (the atlas class comes with the atlas manager).
struct SpriteAtlasReferenceType
{
    static const TypeRecord* GetTypeRecordStatic();
};

// A renderer or mask that draws a sprite: told when the sprite's data change and when it is destroyed.
class SpriteUser
{
public:
    virtual ~SpriteUser() {}
    virtual void OnSpriteDataChanged() = 0;
    virtual void OnSpriteReleased() = 0;
};

enum SpriteMeshType
{
    kSpriteMeshTypeFullRect = 0,
    kSpriteMeshTypeTight = 1,
};

struct SpriteRenderDataKey
{
    StoredGUID guid;
    int64_t localID = 0;

    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One physics outline: points in local units.
typedef dynamic_array<StoredVector2f> SpriteOutlinePoints;

class Sprite : public NamedObject
{
    VELMO_NATIVE_CLASS(Sprite)
public:
    Sprite(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    void PostLoad(int mode) override;
    void ReleaseBeforeDestroy() override;

    // A rectangle of the texture as a quad around the pivot (normalised), or with a tight mesh type as
    // a mesh following its alpha; false for a texture that is missing, a rectangle outside it or a
    // pixels-per-unit of 0 or less (each logged).
    bool Initialize(Texture2D* texture, const SpriteRect& rect, const Vector2f& pivot, float pixelsPerUnit, uint32_t extrude,
                    const Vector4f& border, SpriteMeshType meshType = kSpriteMeshTypeFullRect);

    // The rectangle's margins around the texture rectangle: (left, bottom, right, top) in pixels.
    Vector4f GetPadding() const;
    // Texture coordinates of the texture rectangle (outer) and of it shrunk by the border (inner), as
    // (left, bottom, right, top); (0, 0, 1, 1) without a texture.
    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    // Centre and half size in units, flipped on request; z extent 0.1.
    AABB GetBounds(const Vector2f& offset, bool flipX, bool flipY) const;
    // Coordinates and upload for drawing; false without a texture.
    bool PrepareForDrawing() { return m_RD.PrepareForDrawing(m_Pivot, m_Rect); }
    bool IsReadyToDraw() const { return m_RD.IsReadyToDraw(); }

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    const SpriteRect& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetExtrude() const { return m_Extrude; }
    bool IsPolygon() const { return m_IsPolygon; }
    const SpriteRenderDataKey& GetRenderDataKey() const { return m_RenderDataKey; }
    const dynamic_array<core::string>& GetAtlasTags() const { return m_AtlasTags; }
    dynamic_array<core::string>& GetAtlasTagsForWrite() { return m_AtlasTags; }
    const dynamic_array<SpriteOutlinePoints>& GetPhysicsShape() const { return m_PhysicsShape; }
    dynamic_array<SpriteOutlinePoints>& GetPhysicsShapeForWrite() { return m_PhysicsShape; }
    // The versioned handle of the loaded sprite (0 before post-load): nodes of one sprite share it.
    uint32_t GetRenderID() const { return m_RenderID; }

    void AddUser(SpriteUser& user);
    void RemoveUser(SpriteUser& user);
    size_t GetUserCount() const { return m_Users.size(); }
    // Tells every user that the render data changed (an atlas binding, a new mesh).
    void NotifyUsers();

    // Binds the packed render data of the sprite's atlas; with maySearch, a sprite with tags whose atlas
    // does not resolve asks the atlas manager for one first.
    void ApplyAtlas(bool maySearch);
    // Stores the atlas, binds its render data and tells the users.
    void SetSpriteAtlas(int32_t atlasID);
    int32_t GetSpriteAtlasID() const { return m_SpriteAtlas.GetInstanceID(); }

private:
    // The texture rectangle moved in by inset (left, bottom, right, top), in texture coordinates.
    Vector4f TextureAreaUV(const Vector4f& inset) const;

    SpriteRect m_Rect{0, 0, 0, 0};
    Vector2f m_Offset{0, 0};
    Vector4f m_Border{0, 0, 0, 0};
    float m_PixelsToUnits = 100.0f;
    Vector2f m_Pivot{0, 0};
    uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
    SpriteRenderDataKey m_RenderDataKey;
    dynamic_array<core::string> m_AtlasTags;
    PPtr<SpriteAtlasReferenceType> m_SpriteAtlas;
    SpriteRenderData m_RD;
    dynamic_array<SpriteOutlinePoints> m_PhysicsShape;
    uint32_t m_RenderID = 0;
    dynamic_array<SpriteUser*> m_Users;
};

// The process-wide pool of sprite render handles: the low 24 bits an index, the high 8 a version that
// grows each time the index is handed out again.
uint32_t AcquireSpriteRenderID();
void ReleaseSpriteRenderID(uint32_t id);
