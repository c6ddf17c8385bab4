// UI::RectTransform: the Transform of user-interface elements. Here: its rectangle fields, their
// defaults and serialized form (after the Transform's), and the old field name "m_Position" that
// stored data may still carry for the anchored position. Layout behaviour belongs to the canvas
// module.
#pragma once
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Math/Vector2.h"

namespace UI
{
class RectTransform : public Transform
{
    VELMO_NATIVE_CLASS(RectTransform)

    RectTransform(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS
    void RestoreDefaults() override;

    static void InitializeClass();

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    void SetAnchoredPositionRaw(const Vector2f& position) { m_AnchoredPosition = position; }
    bool IsRectDirty() const { return m_RectDirty != 0; }

private:
    float m_Rect[4];
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    uint8_t m_RederiveFromRect;
    uint8_t m_RectDirty;
};
}  // namespace UI
