// Frustum corners, slices of a frustum, the bounding sphere of a slice and the base of a cone.
// Corners come in the order near (-1,-1), (1,-1), (1,1), (-1,1), then far in the same order,
// in normalised device x, y (near z = -1, far z = 1).
#pragma once
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector3.h"

// Corners of the clip cube carried back through the inverse view-projection matrix; a corner
// with |w| <= 1e-7 becomes (0, 0, 0).
void GetFrustumCorners(const Matrix4x4f& inverseViewProjection, Vector3f outCorners[8]);
// The part of the frustum between fractions a and b of its depth (0 near, 1 far).
void GetFrustumSlice(const Vector3f corners[8], Vector3f outCorners[8], float a, float b);
// A sphere containing the slice, from corners 0, 3, 5 and 7.
void GetFrustumSliceBoundingSphere(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
// The matrix's position and the 4 corners of the square of half size distance / divisor at
// depth distance, carried through the matrix's affine part.
void GetConeBaseCorners(const Matrix4x4f& m, float distance, float divisor, Vector3f outPoints[5]);
