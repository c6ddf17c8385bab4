#include "Runtime/UI/Bindings/ChildEdgePlacement.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"

void PlaceChildFromParentEdge(UI::RectTransform& child, int axis, float inset, float size)
{
    const int a = axis == 0 ? 0 : 1;
    const float edge = a == 0 ? 0.0f : 1.0f;
    Vector2f anchorMin = child.GetAnchorMin(), anchorMax = child.GetAnchorMax();
    Vector2f sizeDelta = child.GetSizeDelta(), position = child.GetAnchoredPosition();
    const Vector2f pivot = child.GetPivot();
    anchorMin[a] = edge;
    anchorMax[a] = edge;
    sizeDelta[a] = size;
    if (a == 0)
        position.x = inset + size * pivot.x;
    else
        position.y = -inset - size * (1.0f - pivot.y);
    child.SetAnchorMin(anchorMin);
    child.SetAnchorMax(anchorMax);
    child.SetSizeDelta(sizeDelta);
    child.SetAnchoredPosition(position);
}
