// A layout group's placement of one child on one axis, or on both at once: anchored to the parent's left (axis 0) or
// top (axis 1) edge, sized on that axis and placed by its pivot. The one-child call and the whole-group calls place
// through it.
#pragma once

namespace UI
{
class RectTransform;
}

// Anchors of the axis on the edge, the size on the axis, the position placing the pivot at the inset; the four values
// compared with the stored ones and written together, with one change sent when any changed (RectTransform's
// SetPlacement), which leaves them as the four setters in turn would.
void PlaceChildFromParentEdge(UI::RectTransform& child, int axis, float inset, float size);
// Both axes in one write: what placing axis 0 and then axis 1 leaves, with at most one change sent.
void PlaceChildFromParentEdges(UI::RectTransform& child, float insetX, float sizeX, float insetY, float sizeY);
