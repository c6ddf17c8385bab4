#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Serialize/FormerNameTable.h"

VELMO_DEFINE_NATIVE_CLASS(UI::RectTransform, 224, &ProduceNativeObject<UI::RectTransform>, &UI::RectTransform::InitializeClass, nullptr, nullptr)

namespace UI
{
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

void RectTransform::InitializeClass()
{
    RegisterRenamedField("RectTransform", "m_Position", "m_AnchoredPosition");
}

void RectTransform::RestoreDefaults()
{
    Transform::RestoreDefaults();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    m_RectDirty = 1;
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
    if constexpr (TransferFunction::kIsReading)
        m_RectDirty = 1;
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(RectTransform)
}  // namespace UI
