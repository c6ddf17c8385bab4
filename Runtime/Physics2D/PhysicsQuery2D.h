// The 2D queries against the world's shapes: ray casts of a 2D segment, intersections of a 3D ray
// with each collider at its depth, and point overlaps. Each collects at most one result per
// collider and sorts them.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Ray.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Collider2D;
class b2Body;

// The same fields, in the same order, as the managed value type.
struct ContactFilter2D
{
    bool m_FilterTriggers = false;
    bool m_FilterLayers = false;
    bool m_FilterDepth = false;
    bool m_DepthOutside = false;
    bool m_FilterNormalAngle = false;
    bool m_NormalAngleOutside = false;
    int32_t m_LayerMask = -1;
    float m_MinDepth = 0.0f;
    float m_MaxDepth = 0.0f;
    float m_MinNormalAngle = 0.0f;
    float m_MaxNormalAngle = 0.0f;

    // The managed legacy filter: triggers as the settings say, the layer mask, the depth range.
    static ContactFilter2D Legacy(int32_t layerMask, float minDepth, float maxDepth);
    // Infinite depth bounds to the largest floats, angles into 0..359.9999, both ranges in order.
    void Normalize();
};

struct RaycastHit2D
{
    Vector2f centroid = Vector2f(0, 0);
    Vector2f point = Vector2f(0, 0);
    Vector2f normal = Vector2f(0, 0);
    float distance = 0.0f;
    float fraction = 0.0f;
    Collider2D* collider = nullptr;
};

namespace PhysicsQuery2D
{
// Hits written into results (at most maxCount), nearest first.
int Raycast(const Vector2f& origin, const Vector2f& direction, const ContactFilter2D& filter, Collider2D* ignored, bool alwaysStartInside,
            RaycastHit2D* results, int maxCount, float distance);
// Appends to results (cleared first), in the order the ray reaches the colliders' depths.
int GetRayIntersection(const Ray& ray, int32_t layerMask, Collider2D* ignored, dynamic_array<RaycastHit2D>& results, float distance);
// Colliders holding the point, by their Transform z ascending.
int OverlapPoint(const Vector2f& point, const ContactFilter2D& filter, Collider2D* ignored, b2Body* ignoredBody,
                 dynamic_array<Collider2D*>& results);
}  // namespace PhysicsQuery2D
