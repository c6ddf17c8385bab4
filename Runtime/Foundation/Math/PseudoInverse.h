// The pseudo-inverse of a 3x3 matrix through its singular values (Jacobi sweeps over its normal
// matrix): directions the matrix collapses (singular values below the limit) map to zero instead of
// making the inverse blow up.
#pragma once
#include "Runtime/Foundation/Math/Matrix3x3.h"

Matrix3x3f PseudoInverse3x3(const Matrix3x3f& a, float smallestSingularValue = 1e-6f, int sweeps = 5);
