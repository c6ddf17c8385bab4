/*
 * Sets up, loads, resets and stores rect transforms, leaving the rectangle arithmetic to the
 * layout code. Code that changes the fields directly marks the cached rectangle stale, and the
 * next refresh derives the rectangle and local position from them. Loading refreshes at once, and
 * sprite fitting goes through the setters, which refresh and notify. The sprite query is one
 * pointer shared by all rect transforms.
 */
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingBridgeHooks.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"

VELMO_DEFINE_NATIVE_CLASS(UI::RectTransform, 224, &ProduceNativeObject<UI::RectTransform>, &UI::RectTransform::InitializeClass, nullptr,
                          &UI::RectTransform::CleanupClass)

namespace
{
RectTransformSpriteQuery s_SpriteQuery = nullptr;

// PostLoad modes that come with their own notification (read 1, added or cloned 4, activated 8).
constexpr int kQuietPostLoadModes = 1 | 4 | 8;
}  // namespace

void SetRectTransformSpriteQuery(RectTransformSpriteQuery query)
{
    s_SpriteQuery = query;
}


namespace UI
{
// The zero rectangle is only a placeholder: the dirty flag starts set, so ComputedRect computes
// the real one when first asked.
RectTransform::RectTransform(MemoryLabel label, ObjectCreationMode mode)
    : Transform(label, mode),
      m_Rect{0.0f, 0.0f, 0.0f, 0.0f},
      m_AnchorMin(0.5f, 0.5f),
      m_AnchorMax(0.5f, 0.5f),
      m_AnchoredPosition(0.0f, 0.0f),
      m_SizeDelta(100.0f, 100.0f),
      m_Pivot(0.5f, 0.5f),
      m_RederiveFromRect(0),
      m_RectDirty(1)
{
}

void RectTransform::CleanupClass()
{
    ReleasePropertyBinding();
}

void RectTransform::PostLoad(int mode)
{
    Transform::PostLoad(mode);
    // One quiet bit is enough to silence the load: mode 2 notifies, while mode 3 contains bit 1
    // and does not.
    const bool notify = (mode & kQuietPostLoadModes) == 0;
    RefreshRect(notify);
    // The refresh has just derived the position from the rectangle, so a pending request to do so
    // is settled.
    m_RederiveFromRect = 0;
    if (notify)
        SendReapplyDrivenProperties();
}

void RectTransform::OnDeactivated(int mode)
{
    Transform::OnDeactivated(mode);
    SendReapplyDrivenProperties();
}

void RectTransform::ResetAfterReplace()
{
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    // Needed even though fitting follows, because fitting may return early or find the values
    // unchanged, and then no setter refreshes.
    MarkRectStale();
    FitToSpriteRenderer();
}

void RectTransform::FitToSpriteRenderer()
{
    RectTransformSpriteFacts facts{false, Vector2f(), Vector2f()};
    if (s_SpriteQuery == nullptr || GetGameObject() == nullptr || !s_SpriteQuery(*GetGameObject(), facts))
        return;
    if (!facts.hasSprite)
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    SetSizeDelta(facts.size);
    // The pivot is placed at the sprite's origin: size (4, 2) with minimum corner (-1, -1) gives
    // (0.25, 0.5). A zero side would divide by zero, so the pivot is then kept.
    if (facts.size.x != 0.0f && facts.size.y != 0.0f)
        SetPivot(Vector2f(-facts.boundsMin.x / facts.size.x, -facts.boundsMin.y / facts.size.y));
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (void (*reapply)(Object&) = GetScriptingBridgeHooks().sendReapplyDrivenProperties)
        reapply(*this);
}

void RectTransform::RestoreDefaults()
{
    Transform::RestoreDefaults();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    MarkRectStale();
}

template<class TransferFunction>
void RectTransform::Transfer(TransferFunction& transfer)
{
    Transform::Transfer(transfer);
    TransferVector2(transfer, "m_AnchorMin", m_AnchorMin);
    TransferVector2(transfer, "m_AnchorMax", m_AnchorMax);
    TransferVector2(transfer, "m_AnchoredPosition", m_AnchoredPosition);
    TransferVector2(transfer, "m_SizeDelta", m_SizeDelta);
    TransferVector2(transfer, "m_Pivot", m_Pivot);
    // Only reading changes the fields. Writing them out leaves the cached rectangle valid.
    if constexpr (TransferFunction::kIsReading)
        MarkRectStale();
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(RectTransform)
}  // namespace UI
