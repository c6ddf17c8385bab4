/*
 * Answers point, ray and 3D ray queries against the manager's Box2D world. Box2D delivers
 * candidate fixtures to a callback object, which applies the contact filter and reduces them to
 * one result per collider. A raycast first collects the colliders around its start point through
 * OverlapPoint and then casts the segment. GetRayIntersection builds on the same cast: it flattens
 * the ray to x and y, then checks each candidate at the collider's own depth. Without a manager or
 * a world the queries find nothing.
 */
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Foundation/Math/Intersection.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"

namespace
{
constexpr float kLargest = 3.4028235e38f;
// The largest angle kept by the filters, just under a full turn, so that a wrapped angle does not
// reach 360.
constexpr float kMaxAngle = 359.9999f;
// Stands in for an infinite distance, since Box2D needs a finite end point.
constexpr float kInfiniteDistance = 100000.0f;
constexpr float kZeroLengthSquared = 1.4210855e-14f;  // 2^-46

// A query's own lists: on the stack while they stay small (the common case of a touch), on the temporary heap beyond.
template<class T, size_t N>
struct ScratchArray
{
    T storage[N];
    dynamic_array<T> array{kMemTempAlloc};
    ScratchArray()
    {
        // The list borrows storage from the same object, so a ScratchArray must not be copied or
        // outlived by a reference to its array. Clearing sets the count to zero and keeps the
        // borrowed room.
        array.assign_external(storage, N);
        array.clear_elements();
    }
};

float LimitAngle(float angle)
{
    return angle > kMaxAngle ? kMaxAngle : angle;
}

// The tests shared by overlaps and raycasts. testAngle is false for overlaps, which have no
// surface normal to test.
bool PassesFixtureFilter(const ContactFilter2D& filter, const b2Fixture* fixture, Collider2D* ignored, bool testAngle, const b2Vec2& normal)
{
    // Sensors need the consent of both the filter and the project setting.
    if (fixture->IsSensor() && !(filter.m_FilterTriggers && GetPhysics2DSettingsValues().queriesHitTriggers))
        return false;
    Collider2D* collider = ColliderOfFixture(fixture);
    if (collider == nullptr || collider == ignored)
        return false;
    GameObject* gameObject = collider->GetGameObject();
    if (filter.m_FilterLayers)
    {
        // A collider without a game object counts as layer 0. Layer 3 tests bit 8 of the mask.
        const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
        if ((uint32_t(filter.m_LayerMask) & (1u << (layer & 31))) == 0)
            return false;
    }
    if (filter.m_FilterDepth)
    {
        const float z = collider->GetDepth();
        const bool outside = z > filter.m_MaxDepth || z < filter.m_MinDepth;
        // m_DepthOutside inverts the range. With a range of 0 to 5, a depth of 7 is outside and
        // passes only when the flag is set.
        if (outside != filter.m_DepthOutside)
            return false;
    }
    if (testAngle && filter.m_FilterNormalAngle)
    {
        float angle = std::atan2(normal.y, normal.x) * 57.29578f;
        // atan2 gives -180 to 180 degrees, and this wraps the negative half upwards. A normal
        // pointing down gives -90, the floor gives -1, and the result is 269.9999.
        angle = angle - kMaxAngle * std::floor(angle / kMaxAngle);
        const bool outside = angle > filter.m_MaxNormalAngle || angle < filter.m_MinNormalAngle;
        if (outside != filter.m_NormalAngleOutside)
            return false;
    }
    return true;
}

class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const ContactFilter2D& filter, Collider2D* ignored, b2Body* ignoredBody, const Vector2f& point, dynamic_array<Collider2D*>& results)
        : m_Filter(filter), m_Ignored(ignored), m_IgnoredBody(ignoredBody), m_Point(point.x, point.y), m_Results(results)
    {
        // The filter is a copy, so normalizing it does not change the caller's.
        m_Filter.Normalize();
    }
    // Returning true keeps the query going, so every fixture whose box contains the point is
    // offered.
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (fixture->GetBody() == m_IgnoredBody || !PassesFixtureFilter(m_Filter, fixture, m_Ignored, false, b2Vec2(0, 0)))
            return true;
        Collider2D* collider = ColliderOfFixture(fixture);
        // A collider can own several fixtures; once one of them has matched, the others need no
        // test.
        if (std::find(m_Results.begin(), m_Results.end(), collider) != m_Results.end())
            return true;
        // Box2D's query compares only bounding boxes, so the shape itself has to confirm the
        // point.
        if (fixture->TestPoint(m_Point))
            m_Results.push_back(collider);
        return true;
    }
    b2AABB QueryBox() const
    {
        b2AABB box;
        box.lowerBound = m_Point;
        box.upperBound = m_Point;
        return box;
    }

private:
    ContactFilter2D m_Filter;
    Collider2D* m_Ignored;
    b2Body* m_IgnoredBody;
    b2Vec2 m_Point;
    dynamic_array<Collider2D*>& m_Results;
};

class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const ContactFilter2D& filter, Collider2D* ignored, const Vector2f& start, const Vector2f& end, dynamic_array<RaycastHit2D>& results)
        : m_Filter(filter), m_Ignored(ignored), m_Start(start), m_End(end), m_Results(results)
    {
        m_Filter.Normalize();
    }
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        // Every answer lets the ray go on unclipped, so each fixture along the whole segment is seen.
        if (!PassesFixtureFilter(m_Filter, fixture, m_Ignored, true, normal))
            return 1.0f;
        RaycastHit2D hit;
        hit.centroid = hit.point = Vector2f(point.x, point.y);
        hit.normal = Vector2f(normal.x, normal.y);
        hit.fraction = fraction;
        const Vector2f d = hit.point - m_Start;
        hit.distance = fraction > 0.0f ? std::sqrt(d.x * d.x + d.y * d.y) : 0.0f;
        hit.collider = ColliderOfFixture(fixture);
        // Keeps one hit per collider, the one nearest to the start. If two fixtures of a collider
        // are hit at 0.6 and then at 0.3, the second replaces the first.
        for (RaycastHit2D& existing : m_Results)
            if (existing.collider == hit.collider)
            {
                if (fraction < existing.fraction)
                    existing = hit;
                return 1.0f;
            }
        m_Results.push_back(hit);
        return 1.0f;
    }
    // The start point is handled before the cast, so that ReportFixture finds those colliders
    // already listed and does not add them a second time.
    void Run(bool startInside)
    {
        PhysicsManager2D* manager = GetPhysicsManager2D();
        if (manager == nullptr || manager->GetWorld() == nullptr)
            return;
        const Vector2f back = m_Start - m_End;
        const float lengthSquared = back.x * back.x + back.y * back.y;
        // startInside forces this part; otherwise the project setting decides.
        if (startInside || GetPhysics2DSettingsValues().queriesStartInColliders)
        {
            ScratchArray<Collider2D*, 16> scratch;
            dynamic_array<Collider2D*>& inside = scratch.array;
            PhysicsQuery2D::OverlapPoint(m_Start, m_Filter, m_Ignored, nullptr, inside);
            // There is no surface to take a normal from, so the hit gets the direction back along
            // the ray, or zero when the ray has no length.
            const Vector2f normal = lengthSquared > kZeroLengthSquared ? back * (1.0f / std::sqrt(lengthSquared)) : Vector2f(0, 0);
            for (Collider2D* collider : inside)
            {
                RaycastHit2D hit;
                hit.centroid = hit.point = m_Start;
                hit.normal = normal;
                hit.collider = collider;
                m_Results.push_back(hit);
            }
        }
        // Box2D asserts on a segment without length, so such a ray reports only what lies around
        // its start.
        if (lengthSquared > kZeroLengthSquared)
        {
            manager->GetWorld()->RayCast(this, b2Vec2(m_Start.x, m_Start.y), b2Vec2(m_End.x, m_End.y));
            std::sort(m_Results.begin(), m_Results.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
        }
    }

private:
    ContactFilter2D m_Filter;
    Collider2D* m_Ignored;
    Vector2f m_Start;
    Vector2f m_End;
    dynamic_array<RaycastHit2D>& m_Results;
};
}  // namespace

ContactFilter2D ContactFilter2D::Legacy(int32_t layerMask, float minDepth, float maxDepth)
{
    ContactFilter2D filter;
    filter.m_FilterTriggers = GetPhysics2DSettingsValues().queriesHitTriggers;
    filter.m_FilterLayers = true;
    filter.m_LayerMask = layerMask;
    filter.m_FilterDepth = true;
    filter.m_MinDepth = minDepth;
    filter.m_MaxDepth = maxDepth;
    filter.m_MaxNormalAngle = kMaxAngle;
    filter.Normalize();
    return filter;
}

// Brings the ranges into a form that the plain comparisons in PassesFixtureFilter can use: no
// infinite depths, angles from 0 to kMaxAngle, and the minimum not above the maximum.
void ContactFilter2D::Normalize()
{
    if (std::isinf(m_MinDepth))
        m_MinDepth = -kLargest;
    if (std::isinf(m_MaxDepth))
        m_MaxDepth = kLargest;
    // GetRayIntersection relies on this swap. A ray from z = 10 to z = -5 arrives reversed and
    // becomes the range -5 to 10.
    if (m_MinDepth > m_MaxDepth)
        std::swap(m_MinDepth, m_MaxDepth);
    m_MinNormalAngle = (!std::isfinite(m_MinNormalAngle) || m_MinNormalAngle < 0.0f) ? 0.0f : LimitAngle(m_MinNormalAngle);
    if (!std::isfinite(m_MaxNormalAngle))
        m_MaxNormalAngle = kMaxAngle;
    else
        m_MaxNormalAngle = m_MaxNormalAngle < 0.0f ? 0.0f : LimitAngle(m_MaxNormalAngle);
    if (m_MinNormalAngle > m_MaxNormalAngle)
        std::swap(m_MinNormalAngle, m_MaxNormalAngle);
}

int PhysicsQuery2D::OverlapPoint(const Vector2f& point, const ContactFilter2D& filter, Collider2D* ignored, b2Body* ignoredBody, dynamic_array<Collider2D*>& results)
{
    // The caller's storage is kept for its next query.
    results.clear_elements();
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (manager == nullptr || manager->GetWorld() == nullptr || !IsFinite(point))
        return 0;
    OverlapPointQuery2D query(filter, ignored, ignoredBody, point, results);
    manager->GetWorld()->QueryAABB(&query, query.QueryBox());
    // Lowest depth first.
    std::sort(results.begin(), results.end(), [](Collider2D* a, Collider2D* b) { return a->GetDepth() < b->GetDepth(); });
    return int(results.size());
}

// Writes up to maxCount hits, nearest first, and returns how many were written. Direction (3, 4)
// with distance 10 becomes (0.6, 0.8) and ends 6 right and 8 up from the origin.
int PhysicsQuery2D::Raycast(const Vector2f& origin, const Vector2f& direction, const ContactFilter2D& filter, Collider2D* ignored, bool alwaysStartInside,
                            RaycastHit2D* results, int maxCount, float distance)
{
    if (maxCount <= 0 || results == nullptr)
        return 0;
    // A non-finite origin or direction has no segment to cast.
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(distance))
        return 0;
    Vector2f d = direction;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A zero direction stays zero, so the segment has no length and only the start point is
    // queried.
    if (length > 0.0f)
        d = d * (1.0f / length);
    const bool infinite = std::isinf(distance) && distance > 0.0f;
    const float reach = infinite ? kInfiniteDistance : distance;
    Vector2f end = origin + d * reach;
    const Vector2f span = end - origin;
    // A huge finite distance can overflow when squared, and the cast then uses the same reach as
    // an infinite one.
    if (!std::isfinite(std::sqrt(span.x * span.x + span.y * span.y)))
        end = origin + d * kInfiniteDistance;
    ScratchArray<RaycastHit2D, 16> scratch;
    dynamic_array<RaycastHit2D>& hits = scratch.array;
    Raycast2DQuery query(filter, ignored, origin, end, hits);
    query.Run(alwaysStartInside);
    const int count = std::min(maxCount, int(hits.size()));
    for (int i = 0; i < count; ++i)
    {
        results[i] = hits[size_t(i)];
        if (infinite)
            results[i].fraction *= kInfiniteDistance;
    }
    return count;
}

// Treats each collider as a flat shape lying at its depth and finds where the 3D ray passes
// through it. The direction is made unit length, so t below is a distance.
int PhysicsQuery2D::GetRayIntersection(const Ray& ray, int32_t layerMask, Collider2D* ignored, dynamic_array<RaycastHit2D>& results, float distance)
{
    results.clear_elements();
    const Vector3f& o = ray.m_Origin;
    Vector3f d = ray.m_Direction;
    if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z) || !std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z) ||
        std::isnan(distance))
        return 0;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0.0f)
        d = d * (1.0f / length);
    const bool infinite = std::isinf(distance) && distance > 0.0f;
    const float reach = infinite ? kInfiniteDistance : distance;
    const float z0 = o.z;
    const float z1 = z0 + d.z * reach;
    // A ray that stays at one depth crosses no collider plane. The negated comparison also catches
    // NaN.
    if (!(std::fabs(z0 - z1) > 0.000001f))
        return 0;

    // The depths that the ray covers become the filter's range, so colliders before its start or
    // beyond its end are dropped early.
    const ContactFilter2D filter = ContactFilter2D::Legacy(layerMask, z0, z1);

    const Vector2f start(o.x, o.y);
    const Vector2f end = start + Vector2f(d.x, d.y) * reach;
    ScratchArray<RaycastHit2D, 16> scratch;
    dynamic_array<RaycastHit2D>& hits = scratch.array;
    Raycast2DQuery query(filter, ignored, start, end, hits);
    // A ray straight along z shrinks to a single point in x and y, where only the start test can
    // find anything, so that test is forced on.
    query.Run(true);
    if (hits.empty())
        return 0;
    const bool forward = z1 > z0;
    // The cast sorted by fraction in the plane, but here the order in which the ray crosses the
    // depths counts, so the comparison follows the sign of its z travel.
    std::sort(hits.begin(), hits.end(), [forward](const RaycastHit2D& a, const RaycastHit2D& b) {
        return forward ? a.collider->GetDepth() < b.collider->GetDepth() : a.collider->GetDepth() > b.collider->GetDepth();
    });
    const Ray unitRay(o, d);
    for (RaycastHit2D& hit : hits)
    {
        const float z = hit.collider->GetDepth();
        Plane plane;
        plane.SetNormalAndPosition(Vector3f(0.0f, 0.0f, z0 < z1 ? 1.0f : -1.0f), Vector3f(0.0f, 0.0f, z));
        float t = 0.0f;
        if (!RayHitsPlane(unitRay, plane, t))
            continue;
        const Vector2f p = start + Vector2f(d.x, d.y) * t;
        // The flattened ray may cross a collider at a point where the real ray is at another
        // depth. From the origin along (0.6, 0, 0.8), depth 8 is reached at t = 10 and x = 6, so a
        // collider there that only covers x = 2 is dropped.
        if (!hit.collider->OverlapPoint(p))
            continue;
        hit.point = p;
        // The distance is the one along the ray; the fraction is that over the distance asked for.
        hit.distance = t;
        // For t = 10 and a distance of 40 the fraction is 0.25; with an infinite distance it is
        // the 10 itself.
        hit.fraction = infinite ? t : t / reach;
        results.push_back(hit);
    }
    return int(results.size());
}
