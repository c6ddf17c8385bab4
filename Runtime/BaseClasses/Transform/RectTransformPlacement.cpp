// A rect transform placed whole: the four placement values compared and written together, refreshed once.
#include "Runtime/BaseClasses/Transform/RectTransform.h"

#include "Runtime/BaseClasses/Transform/RectTransformPlacementCompare.h"

namespace
{
// Per component, as a setter given the vector with only that component new would keep or store it.
bool StoreComponents(Vector2f& field, const Vector2f& value)
{
    bool changed = false;
    for (int c = 0; c < 2; ++c)
        // Equal values are within any distance (a placement mostly finds its values in place).
        if (field[c] != value[c] && !FloatApproxEqualUlps(field[c], value[c], 10))
        {
            field[c] = value[c];
            changed = true;
        }
    return changed;
}
}  // namespace

namespace UI
{
bool RectTransform::SetPlacement(const Vector2f& anchorMin, const Vector2f& anchorMax, const Vector2f& sizeDelta, const Vector2f& anchoredPosition)
{
    // The setters compare whole vectors; a caller placing one axis passes the other component unchanged, so comparing
    // per component keeps what they keep, and a caller placing both axes gets what two placements in turn would give.
    if (RectPlacement::AllEqual(m_AnchorMin, anchorMin, m_AnchorMax, anchorMax, m_SizeDelta, sizeDelta, m_AnchoredPosition, anchoredPosition))
        return false;
    bool changed = StoreComponents(m_AnchorMin, anchorMin);
    changed |= StoreComponents(m_AnchorMax, anchorMax);
    changed |= StoreComponents(m_SizeDelta, sizeDelta);
    changed |= StoreComponents(m_AnchoredPosition, anchoredPosition);
    if (changed)
        RefreshRect(true);
    return changed;
}
}  // namespace UI
