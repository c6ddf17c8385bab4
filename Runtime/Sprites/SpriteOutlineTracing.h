// Walking one contour of a corner mask and erasing it, interior included, from the working mask.
#pragma once
#include <vector>
#include "Runtime/Sprites/SpriteOutlineMask.h"

// The neighbour direction, 0 to 7 for (-1, 0), (-1, -1), (0, -1), (1, -1), (1, 0), (1, 1),
// (0, 1), (-1, 1), of the step that leads back along (dx, dy); -1 for (0, 0).
int OutlineDirectionOf(int dx, int dy);

// Traces the contour through `start` (the mask's first set corner) by probing the eight
// neighbours of each corner, turning from the way it came. Returns the corners in walking order
// and their signed area (positive when counter-clockwise with y up).
std::vector<OutlineCorner> TraceOutlineContour(const OutlineMask& mask, OutlineCorner start, float& area);

// Inverts the mask inside the contour row by row against the column of its first corner, then
// clears the contour's own corners: the traced region vanishes and the holes in it become set.
void EraseOutlineContour(OutlineMask& mask, const std::vector<OutlineCorner>& contour);
