// IsValidPolygon: whether Box2D's polygon set-up accepts the points (3 to 8 points that stay after
// welding points closer than the weld distance, a closed convex hull of at most 8 points with no
// degenerate edge and a positive area). Box2D asserts on what it refuses, so every shape passes here first.
#pragma once
#include <cstddef>
#include "Runtime/Foundation/Math/Vector2.h"

constexpr float kPolygonWeldDistance = 0.0025f;
constexpr float kPolygonWeldDistanceSquared = kPolygonWeldDistance * kPolygonWeldDistance;

bool IsValidPolygon(const Vector2f* points, size_t count, float weldDistanceSquared);
