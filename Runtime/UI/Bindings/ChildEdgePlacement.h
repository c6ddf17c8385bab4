// A layout group's placement of one child on one axis, or on both at once: anchored to the parent's left (axis 0) or
// top (axis 1) edge, sized on that axis and placed by its pivot. The one-child call and the whole-group calls place
// through it.
#pragma once

#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/RectTransformPlacementCompare.h"

// Anchors of the axis on the edge, the size on the axis, the position placing the pivot at the inset; the four values
// compared with the stored ones and written together, with one change sent when any changed (RectTransform's
// SetPlacement), which leaves them as the four setters in turn would.
void PlaceChildFromParentEdge(UI::RectTransform& child, int axis, float inset, float size);
// The anchored position on the axis that puts the child's pivot at the inset from the parent's left (axis 0) or top
// (axis 1) edge, the size along that axis: the one-axis and both-axes placements' one arithmetic.
inline float PositionFromParentEdge(int axis, float inset, float size, const Vector2f& pivot)
{
    return axis == 0 ? inset + size * pivot.x : -inset - size * (1.0f - pivot.y);
}
// The write of a child placed on both axes that is not already there (out of line: the caller's loop then keeps its
// values in registers and stores none for the usual child, which is in place).
void WriteChildEdgesPlacement(UI::RectTransform& child, Vector2f size, Vector2f position);
// Both axes in one write: what placing axis 0 and then axis 1 leaves, with at most one change sent. Inline in the
// whole-group placement's loop: a child already in place (the usual rebuild) is tested there, with no call.
inline void PlaceChildFromParentEdges(UI::RectTransform& child, float insetX, float sizeX, float insetY, float sizeY)
{
    // Both axes set every one of the four values, so none is read first: anchors on the left and top edges, the size,
    // the pivot placed at the insets, no value built in memory.
    const Vector2f pivot = child.GetPivot();
    const Vector2f anchor(0.0f, 1.0f);
    const Vector2f size(sizeX, sizeY);
    const Vector2f position(PositionFromParentEdge(0, insetX, sizeX, pivot), PositionFromParentEdge(1, insetY, sizeY, pivot));
    if (RectPlacement::AllEqual(child.GetAnchorMin(), anchor, child.GetAnchorMax(), anchor, child.GetSizeDelta(), size, child.GetAnchoredPosition(), position))
        return;
    WriteChildEdgesPlacement(child, size, position);
}
