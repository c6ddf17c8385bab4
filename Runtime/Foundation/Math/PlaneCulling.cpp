/*
 * Tests boxes and spheres against sets of planes and rejects a shape that lies wholly behind one
 * of them, as in frustum culling. Planes come in three layouts: plain Plane arrays, groups of four
 * from PackPlanes for one shape against many planes, and repeated values from SpreadPlanes for
 * four or eight boxes at a time. Callers fill a packed or spread buffer first, then pass it to the
 * matching tests. The box tests add their terms in the order of BoxFrontDistance, in the SSE2 and
 * the plain branch alike, so the layouts agree on borderline boxes.
 */
#include "Runtime/Foundation/Math/PlaneCulling.h"
#include <cmath>
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"

namespace
{
// Signed distance of the box's farthest corner in front of the plane.
inline float BoxFrontDistance(const AABB& box, const Plane& p)
{
    const Vector3f& n = p.normal;
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    // The order of these sums is repeated in the vector forms; float addition is not associative,
    // so a change here must be made there too. For normal (1, 0, 0), distance -5, centre x 4 and
    // extent x 2 the result is -5 + 4 + 2 = 1, so the box reaches the front.
    float d = p.distance + (n.x * c.x + n.y * c.y + n.z * c.z);
    d = d + std::fabs(n.x) * e.x;
    d = d + std::fabs(n.y) * e.y;
    d = d + std::fabs(n.z) * e.z;
    return d;
}
}

// Stops at the first plane that has the whole box behind it. A box that just touches a plane
// (distance 0) is kept, as is one with a NaN distance, and with no planes the answer is true. True
// does not prove an overlap: a box near a frustum corner can be outside without being behind a
// single plane.
bool AABBIntersectsPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (BoxFrontDistance(box, planes[i]) < 0.0f)
            return false;
    }
    return true;
}

bool AABBIntersectsFrustumPlanes(const AABB& box, const Plane planes[6])
{
    return AABBIntersectsPlanes(box, planes, 6);
}

// Bit i of mask selects planes[i], and the loop ends after the highest set bit. Mask 5 tests
// planes 0 and 2; mask 0 returns true without reading a plane.
bool AABBIntersectsPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    for (int i = 0; mask != 0; ++i, mask >>= 1)
    {
        if ((mask & 1u) && BoxFrontDistance(box, planes[i]) < 0.0f)
            return false;
    }
    return true;
}

// Writes groups of 16 floats: four x, four y, four z, four distances. The count is rounded up to a
// multiple of 4, so 6 planes need room for 8, or 32 floats. The result is the paddedCount the
// packed tests expect.
int PackPlanes(const Plane* planes, int count, float* packed)
{
    if (count <= 0)
        return 0;
    const int padded = (count + 3) & ~3;
    for (int i = 0; i < padded; ++i)
    {
        // Repeating the last plane fills the spare lanes without changing an answer. Plane 5 of 6
        // goes to lane 1 of the second group, and lanes 2 and 3 there repeat it.
        const Plane& p = planes[i < count ? i : count - 1];
        float* group = packed + (i / 4) * 16;
        const int lane = i & 3;
        group[lane] = p.normal.x;
        group[4 + lane] = p.normal.y;
        group[8 + lane] = p.normal.z;
        group[12 + lane] = p.distance;
    }
    return padded;
}

// Writes seven values per plane, each four times in a row, so value v starts at float 4v. The
// absolute normal is stored as well, which spares the eight-box test from computing it.
void SpreadPlanes(const Plane* planes, int count, float* spread)
{
    for (int i = 0; i < count; ++i, spread += kSpreadPlaneFloats)
    {
        const Plane& p = planes[i];
        const float values[7] = {p.normal.x, p.normal.y, p.normal.z, p.distance, std::fabs(p.normal.x), std::fabs(p.normal.y), std::fabs(p.normal.z)};
        for (int v = 0; v < 7; ++v)
            for (int lane = 0; lane < 4; ++lane)
                spread[v * 4 + lane] = values[v];
    }
}

#if VELMO_MATH_SSE2

// Holds one box against four planes per step. Each step reads 16 floats, so paddedCount must be a
// multiple of 4, as PackPlanes returns it.
bool AABBIntersectsPackedPlanes(const AABB& box, const float* packed, int paddedCount)
{
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
    // Clears the sign bit, which is fabs for each lane.
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    for (int i = 0; i < paddedCount; i += 4, packed += 16)
    {
        const __m128 nx = _mm_loadu_ps(packed), ny = _mm_loadu_ps(packed + 4), nz = _mm_loadu_ps(packed + 8);
        const __m128 d = _mm_loadu_ps(packed + 12);
        // Same operation order as the one-plane test, so both give the same answer.
        const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, cx), _mm_mul_ps(ny, cy)), _mm_mul_ps(nz, cz));
        __m128 dist = _mm_add_ps(d, dot);
        dist = _mm_add_ps(dist, _mm_mul_ps(_mm_and_ps(nx, absMask), ex));
        dist = _mm_add_ps(dist, _mm_mul_ps(_mm_and_ps(ny, absMask), ey));
        dist = _mm_add_ps(dist, _mm_mul_ps(_mm_and_ps(nz, absMask), ez));
        if (_mm_movemask_ps(_mm_cmplt_ps(dist, _mm_setzero_ps())) != 0)
            return false;
    }
    return true;
}

namespace
{
// Four boxes (24 floats) as lanes {centre x, y, z, extent x, y, z}: six loads and twelve shuffles.
inline __attribute__((always_inline)) void LoadBoxLanes4(const AABB* boxes, __m128 (&lanes)[6])
{
    static_assert(sizeof(AABB) == 24, "four boxes are six vectors of four floats");
    const float* f = &boxes[0].m_Center.x;
    // v0 to v2 hold boxes 0 and 1, v3 to v5 boxes 2 and 3. The first shuffles pair up components,
    // so xy01 is x0, y0, x1, y1; the last six split these into even and odd places, giving x0, x1,
    // x2, x3 in lanes[0].
    const __m128 v0 = _mm_loadu_ps(f), v1 = _mm_loadu_ps(f + 4), v2 = _mm_loadu_ps(f + 8);
    const __m128 v3 = _mm_loadu_ps(f + 12), v4 = _mm_loadu_ps(f + 16), v5 = _mm_loadu_ps(f + 20);
    const __m128 xy01 = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 2, 1, 0)), xy23 = _mm_shuffle_ps(v3, v4, _MM_SHUFFLE(3, 2, 1, 0));
    const __m128 zx01 = _mm_shuffle_ps(v0, v2, _MM_SHUFFLE(1, 0, 3, 2)), zx23 = _mm_shuffle_ps(v3, v5, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128 yz01 = _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(3, 2, 1, 0)), yz23 = _mm_shuffle_ps(v4, v5, _MM_SHUFFLE(3, 2, 1, 0));
    lanes[0] = _mm_shuffle_ps(xy01, xy23, _MM_SHUFFLE(2, 0, 2, 0));
    lanes[1] = _mm_shuffle_ps(xy01, xy23, _MM_SHUFFLE(3, 1, 3, 1));
    lanes[2] = _mm_shuffle_ps(zx01, zx23, _MM_SHUFFLE(2, 0, 2, 0));
    lanes[3] = _mm_shuffle_ps(zx01, zx23, _MM_SHUFFLE(3, 1, 3, 1));
    lanes[4] = _mm_shuffle_ps(yz01, yz23, _MM_SHUFFLE(2, 0, 2, 0));
    lanes[5] = _mm_shuffle_ps(yz01, yz23, _MM_SHUFFLE(3, 1, 3, 1));
}

// Eight lanes of floats: one eight-lane instruction each where the function that inlines the test
// is compiled for AVX, two four-lane ones otherwise.
typedef float EightLanes __attribute__((vector_size(32)));
// Comparing two EightLanes gives this type: -1 in a lane where the test holds, 0 elsewhere.
typedef int EightMasks __attribute__((vector_size(32)));

// Two groups of four boxes against count spread planes: all ones in the lanes of boxes that lie
// wholly behind some plane. Each lane runs the one-box test's operations in its order (no
// fused multiply-add). Eight-lane values never cross a call: their passing would differ with AVX.
inline __attribute__((always_inline)) void EightBoxesBehindSpreadPlanes(const AABB* lowBoxes, const AABB* highBoxes, const float* spread, int count,
                                                                        EightMasks& behind)
{
    __m128 low[6], high[6];
    LoadBoxLanes4(lowBoxes, low);
    LoadBoxLanes4(highBoxes, high);
    const EightLanes cx = __builtin_shufflevector(low[0], high[0], 0, 1, 2, 3, 4, 5, 6, 7);
    const EightLanes cy = __builtin_shufflevector(low[1], high[1], 0, 1, 2, 3, 4, 5, 6, 7);
    const EightLanes cz = __builtin_shufflevector(low[2], high[2], 0, 1, 2, 3, 4, 5, 6, 7);
    const EightLanes ex = __builtin_shufflevector(low[3], high[3], 0, 1, 2, 3, 4, 5, 6, 7);
    const EightLanes ey = __builtin_shufflevector(low[4], high[4], 0, 1, 2, 3, 4, 5, 6, 7);
    const EightLanes ez = __builtin_shufflevector(low[5], high[5], 0, 1, 2, 3, 4, 5, 6, 7);
    const EightLanes zero = {};
    // Starts with no box behind, so a count of 0 reports all boxes as meeting the planes. There is
    // no early exit; every plane is tested and its result is merged in.
    behind = EightMasks{};
    for (int i = 0; i < count; ++i, spread += kSpreadPlaneFloats)
    {
        const float* v = spread;
        const EightLanes nx = {v[0], v[0], v[0], v[0], v[0], v[0], v[0], v[0]}, ny = {v[4], v[4], v[4], v[4], v[4], v[4], v[4], v[4]};
        const EightLanes nz = {v[8], v[8], v[8], v[8], v[8], v[8], v[8], v[8]}, d = {v[12], v[12], v[12], v[12], v[12], v[12], v[12], v[12]};
        const EightLanes ax = {v[16], v[16], v[16], v[16], v[16], v[16], v[16], v[16]};
        const EightLanes ay = {v[20], v[20], v[20], v[20], v[20], v[20], v[20], v[20]};
        const EightLanes az = {v[24], v[24], v[24], v[24], v[24], v[24], v[24], v[24]};
        const EightLanes dot = (nx * cx + ny * cy) + nz * cz;
        EightLanes dist = d + dot;
        dist = dist + ax * ex;
        dist = dist + ay * ey;
        dist = dist + az * ez;
        behind |= dist < zero;
    }
}

// Call this only after CpuHasAvx, as the inlined test becomes AVX code here. The sign bits give
// one bit per box, set when behind, and are then inverted: boxes 0 and 3 behind give 9, and the
// result is 246.
__attribute__((target("avx"))) unsigned EightBoxesMeetSpreadPlanesAvx(const AABB* lowBoxes, const AABB* highBoxes, const float* spread, int count)
{
    EightMasks behind;
    EightBoxesBehindSpreadPlanes(lowBoxes, highBoxes, spread, count, behind);
    return ~static_cast<unsigned>(_mm256_movemask_ps(reinterpret_cast<__m256>(behind))) & 255u;
}

unsigned EightBoxesMeetSpreadPlanesSse(const AABB* lowBoxes, const AABB* highBoxes, const float* spread, int count)
{
    EightMasks behind;
    EightBoxesBehindSpreadPlanes(lowBoxes, highBoxes, spread, count, behind);
    const __m128 lowHalf = reinterpret_cast<__m128>(__builtin_shufflevector(behind, behind, 0, 1, 2, 3));
    const __m128 highHalf = reinterpret_cast<__m128>(__builtin_shufflevector(behind, behind, 4, 5, 6, 7));
    const unsigned behindBits = static_cast<unsigned>(_mm_movemask_ps(lowHalf)) | (static_cast<unsigned>(_mm_movemask_ps(highHalf)) << 4);
    return ~behindBits & 255u;
}

bool CpuHasAvx()
{
    // The processor is queried on the first call and the answer is kept.
    static const bool hasAvx = __builtin_cpu_supports("avx");
    return hasAvx;
}
}

// Reads eight boxes, and bit i of the result stands for boxes[i]. Both forms run the same
// operations, so the choice affects speed, not the answer.
unsigned AABBsIntersectSpreadPlanes8(const AABB* boxes, const float* spread, int count)
{
    return CpuHasAvx() ? EightBoxesMeetSpreadPlanesAvx(boxes, boxes + 4, spread, count) : EightBoxesMeetSpreadPlanesSse(boxes, boxes + 4, spread, count);
}

unsigned AABBsIntersectSpreadPlanes4(const AABB* boxes, const float* spread, int count)
{
    // The four boxes in both halves; the answer is the low half's.
    return EightBoxesMeetSpreadPlanesSse(boxes, boxes, spread, count) & 15u;
}

// The radius is compared with the plane distance directly, so normals must have unit length; the
// box tests do not need that, since their terms all scale together. At distance -1 a sphere of
// radius 2 is kept, and one that just touches at -2 is kept too.
bool SphereIntersectsPackedPlanes(const Sphere& sphere, const float* packed, int paddedCount)
{
    const __m128 cx = _mm_set1_ps(sphere.m_Center.x), cy = _mm_set1_ps(sphere.m_Center.y), cz = _mm_set1_ps(sphere.m_Center.z);
    const __m128 negRadius = _mm_set1_ps(-sphere.m_Radius);
    for (int i = 0; i < paddedCount; i += 4, packed += 16)
    {
        const __m128 nx = _mm_loadu_ps(packed), ny = _mm_loadu_ps(packed + 4), nz = _mm_loadu_ps(packed + 8);
        const __m128 d = _mm_loadu_ps(packed + 12);
        const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, cx), _mm_mul_ps(ny, cy)), _mm_mul_ps(nz, cz));
        const __m128 dist = _mm_add_ps(dot, d);
        if (_mm_movemask_ps(_mm_cmplt_ps(dist, negRadius)) != 0)
            return false;
    }
    return true;
}

#else

bool AABBIntersectsPackedPlanes(const AABB& box, const float* packed, int paddedCount)
{
    for (int i = 0; i < paddedCount; i += 4, packed += 16)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            // Gathers one plane from its lane in the group, so that the one-plane test can be used
            // as it is.
            const Plane p(packed[lane], packed[4 + lane], packed[8 + lane], packed[12 + lane]);
            if (BoxFrontDistance(box, p) < 0.0f)
                return false;
        }
    }
    return true;
}

unsigned AABBsIntersectSpreadPlanes8(const AABB* boxes, const float* spread, int count)
{
    // The second four boxes take bits 4 to 7.
    return AABBsIntersectSpreadPlanes4(boxes, spread, count) | (AABBsIntersectSpreadPlanes4(boxes + 4, spread, count) << 4);
}

unsigned AABBsIntersectSpreadPlanes4(const AABB* boxes, const float* spread, int count)
{
    unsigned inside = 0;
    for (int box = 0; box < 4; ++box)
    {
        bool meets = true;
        for (int i = 0; i < count && meets; ++i)
        {
            const float* s = spread + i * kSpreadPlaneFloats;
            // Written as a negated less-than so that a NaN distance counts as meeting the plane,
            // as in the vector form; >= would reject it.
            meets = !(BoxFrontDistance(boxes[box], Plane(s[0], s[4], s[8], s[12])) < 0.0f);
        }
        inside |= meets ? 1u << box : 0u;
    }
    return inside;
}

bool SphereIntersectsPackedPlanes(const Sphere& sphere, const float* packed, int paddedCount)
{
    const Vector3f& c = sphere.m_Center;
    for (int i = 0; i < paddedCount; i += 4, packed += 16)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const float dist = (packed[lane] * c.x + packed[4 + lane] * c.y + packed[8 + lane] * c.z) + packed[12 + lane];
            if (dist < -sphere.m_Radius)
                return false;
        }
    }
    return true;
}

#endif

// Looks just at the planes the point is behind and returns the smallest of those distances as a
// positive number: -5, -2 and 3 give 2. A point behind none gives 0. The result is a true length
// only for unit normals.
float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count)
{
    bool behindAny = false;
    float closest = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float d = planes[i].GetDistanceToPoint(point);
        // behindAny lets the first negative distance in; closest starts at 0, which no negative
        // value exceeds.
        if (d < 0.0f && (!behindAny || d > closest))
        {
            closest = d;
            behindAny = true;
        }
    }
    return behindAny ? -closest : 0.0f;
}
