// UI::RectTransform: the Transform of user-interface elements. It describes a rectangle relative to its
// parent's: anchors (fractions of the parent rectangle), an anchored position (the pivot's offset from the anchor
// reference point), a size delta (size beyond the anchors' span) and a pivot (fraction of its own rectangle). The
// rectangle decides the x and y of the node's local position, and moving the node moves the anchored position. Stored
// data may still carry the anchored position under its old name "m_Position". The canvas system drives rect
// transforms through the setters and messages here.
#pragma once
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Math/Vector2.h"

#include <bit>
#include <cstdint>

struct MessageData;
struct TypeRecord;

// Equal when within maxUlps units in the last place; with different signs only when equal (+0, -0).
inline bool FloatApproxEqualUlps(float a, float b, int maxUlps)
{
    const int32_t ia = std::bit_cast<int32_t>(a);
    const int32_t ib = std::bit_cast<int32_t>(b);
    if ((ia < 0) != (ib < 0))
        return a == b;
    const int64_t difference = int64_t(ia) - int64_t(ib);
    return (difference < 0 ? -difference : difference) <= maxUlps;
}
// The same per component.
bool Vector2ApproxEqualUlps(const Vector2f& a, const Vector2f& b, int maxUlps);

// How a rect transform fits itself to its game object's sprite renderer (installed by the sprite module; nothing until
// then): the sprite's size in units and its bounds' minimum corner, false without a sprite renderer; a renderer
// without a sprite gives hasSprite false.
struct RectTransformSpriteFacts
{
    bool hasSprite;
    Vector2f size;
    Vector2f boundsMin;
};
typedef bool (*RectTransformSpriteQuery)(const Object& gameObject, RectTransformSpriteFacts& facts);
void SetRectTransformSpriteQuery(RectTransformSpriteQuery query);

namespace UI
{
class RectTransform : public Transform
{
    VELMO_NATIVE_CLASS(RectTransform)

    RectTransform(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS
    void RestoreDefaults() override;
    // The Transform's, then the rectangle refreshed (notifying only for a mode without bits 1, 4 and 8, which then
    // also asks managed code to reapply driven properties).
    void PostLoad(int mode) override;
    void OnDeactivated(int mode) override;
    void RestoreContextDefaults() override { FitToSpriteRenderer(); }
    uint32_t GetSupportedMessages() override;
    // Default anchors, size delta and pivot (the anchored position stays), then fitted to a sprite renderer.
    void ResetAfterReplace() override;

    static void InitializeClass();
    static void CleanupClass();

    // Rectangle (x, y, width, height) in the node's own space, relative to the pivot.
    struct Rect
    {
        float x, y, width, height;
        bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    };
    // The cached rectangle, brought up to date without notification first when dirty.
    Rect ComputedRect();
    // The rectangle in the parent's space (a parent that is no rect transform has the empty rectangle).
    Rect ComputeRectInParent();
    // Setters: a value within 10 units in the last place of the stored one (per component) changes nothing.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);
    // The anchors, size delta and anchored position as the four setters called one after the other leave them (each
    // component within 10 units in the last place of the stored one kept), with one refresh, and so one change
    // sent, when any changed; answers whether any did. For callers that place a rectangle whole (layout groups).
    bool SetPlacement(const Vector2f& anchorMin, const Vector2f& anchorMax, const Vector2f& sizeDelta, const Vector2f& anchoredPosition);
    // Local x and y from the rectangle, the cached rectangle; with notify the node is marked changed and, when the
    // rectangle changed, rect-transform children refresh first and then "OnRectTransformDimensionsChange" is sent.
    void RefreshRect(bool notify);
    // For a new parent: the rectangle's size and the world position before the move, and the adjustment after it
    // that keeps both.
    void CaptureForReparent(Vector2f& size, Vector3f& worldPosition);
    void RestoreAfterReparent(const Vector3f& worldPosition, const Vector2f& size, bool notify);
    // Size (and pivot) of the game object's sprite renderer's sprite; nothing without a sprite renderer.
    void FitToSpriteRenderer();
    // Asks managed code (RectTransform.SendReapplyDrivenProperties, through the scripting bridge) to reapply what
    // drivers set.
    void SendReapplyDrivenProperties();
    void SetRederiveFromRect() { m_RederiveFromRect = 1; }

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    void SetAnchoredPositionRaw(const Vector2f& position) { m_AnchoredPosition = position; }
    bool IsRectDirty() const { return m_RectDirty != 0; }

private:
    static void OnTransformChanged(Object* receiver, int messageIndex, MessageData& data);
    // The rectangle to be computed again when next asked for.
    void MarkRectStale();
    // The animation binding of "m_LocalPosition.z", offered to the animation module while there is one.
    static void InstallPropertyBinding();
    static void ReleasePropertyBinding();
    void HandleTransformChanged(uint32_t flags);
    // Steps shared by the refresh and the reparent adjustment: position from the rectangle, the cached rectangle.
    // Answers whether the position moved and whether the rectangle changed.
    void UpdateFromParent(bool& moved, bool& rectChanged);
    bool StoreIfChanged(Vector2f& field, const Vector2f& value);
    // RefreshRect's walk; true when a handler ran (so any object may be gone or moved).
    bool Refresh(bool notify);
    // The node marked moved by its rectangle; true when a message went out.
    bool MarkMovedByRectangle();
    // No other component of the game object handles "OnTransformChanged" and no route replaces the game object's.
    bool OnlyItselfTakesTransformChanged() const;
    bool NoOtherComponentTakesTransformChanged();

    Rect m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    uint8_t m_RederiveFromRect;
    uint8_t m_RectDirty;
    // No other component of the game object handled "OnTransformChanged" when its components last changed (every
    // change asks each component for its messages); false until first asked.
    uint8_t m_AloneOnTransformChanged = 0;
};
}  // namespace UI
