// Polygon outlines into the convex pieces Box2D takes: every path under the pose and offset, welded, tessellated
// together with the odd winding rule into polygons of at most 8 vertices, each kept only when IsValidPolygon accepts it.
#pragma once
#include <cstddef>
#include <box2d/box2d.h>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Polygon2D.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// The path's points through the pose (rows x and y, the translation column), welded to the last kept point; 0
// points when any point is not finite or farther than 10^6 from the origin.
size_t TransformAndWeldPath(const Polygon2D::Path& path, const Matrix4x4f& pose, const Vector2f& offset, Vector2f* out, float weldDistanceSquared);

// Appends one polygon shape (radius: the skin) per accepted piece; whether any was made. A tessellator failure
// makes no piece and is logged.
bool DecomposePaths(dynamic_array<b2Shape*>& shapes, const Polygon2D& paths, const Matrix4x4f& pose, const Vector2f& offset, float weldDistance);
