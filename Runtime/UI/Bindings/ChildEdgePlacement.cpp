/*
 * Hands a child's anchors, size and position to one SetPlacement call; the one-axis path starts
 * from the child's current values, so the other axis is written back as it was.
 */
#include "Runtime/UI/Bindings/ChildEdgePlacement.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"

namespace
{
struct Placement
{
    Vector2f anchorMin, anchorMax, sizeDelta, position;
};

void OnAxis(Placement& p, const Vector2f& pivot, int axis, float inset, float size)
{
    const int a = axis == 0 ? 0 : 1;
    // Y grows upward, so the top edge is anchor 1: inset 10, size 40 and pivot y 0.5 give a
    // position of -10 - 20 = -30.
    const float edge = a == 0 ? 0.0f : 1.0f;
    p.anchorMin[a] = edge;
    p.anchorMax[a] = edge;
    p.sizeDelta[a] = size;
    p.position[a] = PositionFromParentEdge(a, inset, size, pivot);
}

Placement Current(const UI::RectTransform& child)
{
    return Placement{child.GetAnchorMin(), child.GetAnchorMax(), child.GetSizeDelta(), child.GetAnchoredPosition()};
}
} // namespace

void PlaceChildFromParentEdge(UI::RectTransform& child, int axis, float inset, float size)
{
    Placement p = Current(child);
    OnAxis(p, child.GetPivot(), axis, inset, size);
    child.SetPlacement(p.anchorMin, p.anchorMax, p.sizeDelta, p.position);
}

void WriteChildEdgesPlacement(UI::RectTransform& child, Vector2f size, Vector2f position)
{
    const Vector2f anchor(0.0f, 1.0f);
    child.SetPlacement(anchor, anchor, size, position);
}
