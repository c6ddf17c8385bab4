// Box and sphere tests against sets of planes (frustum and shadow-caster culling), one plane
// at a time or four at a time from packed groups.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Plane.h"
#include "Runtime/Foundation/Math/Sphere.h"

// False as soon as the box lies wholly behind one plane; true otherwise (also for count 0).
bool AABBIntersectsPlanes(const AABB& box, const Plane* planes, int count);
// The six planes of a frustum.
bool AABBIntersectsFrustumPlanes(const AABB& box, const Plane planes[6]);
// Only planes whose bit is set in mask take part; mask 0 gives true.
bool AABBIntersectsPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);

// Packed groups of four planes: 4 x, 4 y, 4 z, 4 distances. A list of n planes takes
// ceil(n / 4) groups (16 floats each); the last group repeats the last plane. Returns the
// padded count (n rounded up to a multiple of 4).
int PackPlanes(const Plane* planes, int count, float* packed);
inline int PackedPlaneFloatCount(int count) { return ((count + 3) / 4) * 16; }

bool AABBIntersectsPackedPlanes(const AABB& box, const float* packed, int paddedCount);
// Planes spread for testing four boxes at once: per plane its normal's x, y and z, its distance
// and the normal's absolute x, y and z, each repeated four times (28 floats, 16-byte aligned).
enum { kSpreadPlaneFloats = 28 };
void SpreadPlanes(const Plane* planes, int count, float* spread);
// Four consecutive boxes against count spread planes, one box per lane: bit i is set when
// boxes[i] meets every plane (all four bits for no planes). Each answer equals the one-box
// tests', to the bit: every lane runs their operations in their order.
unsigned AABBsIntersectSpreadPlanes4(const AABB* boxes, const float* spread, int count);
// The same for eight consecutive boxes (bits 0 to 7): eight lanes at once where the processor
// has them, else two four-box tests.
unsigned AABBsIntersectSpreadPlanes8(const AABB* boxes, const float* spread, int count);
// False when the sphere lies wholly behind one plane (n · centre + d < -radius).
bool SphereIntersectsPackedPlanes(const Sphere& sphere, const float* packed, int paddedCount);

// Among the planes the point is behind, the distance closest to 0, as a positive number;
// 0 when the point is behind none.
float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count);
