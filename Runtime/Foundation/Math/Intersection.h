// Ray, segment and line hit tests against planes, triangles and 2D lines.
#pragma once
#include "Runtime/Foundation/Math/Plane.h"
#include "Runtime/Foundation/Math/Ray.h"
#include "Runtime/Foundation/Math/Vector2.h"

// t along the ray where it meets the plane; false when (nearly) parallel or t <= 0.
bool RayHitsPlane(const Ray& ray, const Plane& plane, float& outT);
// As RayHitsPlane, and false when the ray runs along the plane's normal (hits its back).
bool RayHitsFacingPlane(const Ray& ray, const Plane& plane, float& outT);
// Smallest t among the planes the ray hits from the front, with its index (-1 and a return
// value of -1 when none is hit or count <= 0).
float NearestPlaneHit(const Ray& ray, const Plane* planes, int count, int& outIndex);

// The point where segment a → b crosses the plane (0 <= t <= 1).
bool SegmentHitsPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& outPoint);

// Möller-Trumbore, both faces; hits on edges count.
bool RayHitsTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& outT);
bool RayHitsTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Segment p → q against the infinite line through r and s, with a little tolerance at the
// segment ends.
bool SegmentCrossesLine2D(const Vector2f& p, const Vector2f& q, const Vector2f& r, const Vector2f& s, Vector2f& outPoint);
