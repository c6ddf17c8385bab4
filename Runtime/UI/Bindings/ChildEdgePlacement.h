// A layout group's placement of one child on one axis: anchored to the parent's left (axis 0) or top (axis 1) edge,
// sized on that axis and placed by its pivot. Both the one-child call and the whole-group call place through it.
#pragma once

namespace UI
{
class RectTransform;
}

// Anchors of the axis on the edge, the size on the axis, the position placing the pivot at the inset; set in the
// order the managed placement set them (anchors, size delta, anchored position), each setter sending its own change.
void PlaceChildFromParentEdge(UI::RectTransform& child, int axis, float inset, float size);
