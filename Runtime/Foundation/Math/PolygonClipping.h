// Convex polygon clipping against planes (shadow-caster bounds, light and frustum volumes).
#pragma once
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Plane.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// Keeps the part of the polygon in front of the plane (a vertex is outside when
// n · v + d < 0). Writes at most outCapacity vertices (2 * count always suffices; count + 1
// for a convex polygon). Every intersection is also appended to cuts when given. Polygons of
// 2 or fewer vertices give count 0. True when any vertex was written.
bool ClipPolygonByPlane(const Vector3f* vertices, int count, const Plane& plane, Vector3f* outVertices, int outCapacity,
                        int& outCount, dynamic_array<Vector3f>* cuts);

// Clips each polygon (vertexCounts[i] vertices, stored one after another) by the plane, projects
// the rest through the matrix (with the division by w) into box, and finally keeps box's x and
// y inside -1..1.
void CalculateClippedPolygonBounds(const int* vertexCounts, int polygonCount, const Vector3f* vertices, const Plane& plane,
                                   const Matrix4x4f& m, MinMaxBox& box);

// The part of a frustum inside the box, plus, for each of its vertices, where a ray from it
// along -direction leaves the box.
void ClipFrustumByBoxAlongDirection(const Vector3f corners[8], const Vector3f& direction, const Vector3f& boxMin,
                                    const Vector3f& boxMax, dynamic_array<Vector3f>& outPoints);
