// General (Gauss-Jordan) and affine inverses of a 4x4 matrix.
#include <cmath>
#include <utility>
#include "Runtime/Foundation/Math/Matrix4x4.h"

// Row operations turn the left half of [M | I] into the identity and with it the right half into
// the inverse. m is copied to rows before out is written, so both may be the same matrix.
bool InvertMatrix4x4Full(const Matrix4x4f& m, Matrix4x4f& out)
{
    // Augmented rows [M | I].
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = m.Get(r, c);
            rows[r][4 + c] = r == c ? 1.0f : 0.0f;
        }
    }
    // Pivoting swaps these pointers, not the floats, so after a swap r0 to r3 name the rows in
    // pivot order and rows[] no longer does.
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    auto singular = [&out]() {
        out.SetZero();
        return false;
    };

    // Column 0: pivot, then eliminate below.
    if (std::fabs(r3[0]) > std::fabs(r2[0])) std::swap(r3, r2);
    // Comparing from the bottom up bubbles the largest magnitude into r0: 1, 3, 2, 5 becomes 5, 1,
    // 3, 2. The multipliers of finite rows then stay within 1, which limits rounding error.
    if (std::fabs(r2[0]) > std::fabs(r1[0])) std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0])) std::swap(r1, r0);
    // A zero here means the whole column is zero. The test is exact, so a tiny pivot goes through
    // and gives large results.
    if (r0[0] == 0.0f)
        return singular();
    {
        const float m1 = r1[0] / r0[0], m2 = r2[0] / r0[0], m3 = r3[0] / r0[0];
        // Column 0 below the pivot now counts as zero. It is not read again, so its old values are
        // left in place.
        for (int c = 1; c < 4; ++c)
        {
            const float s = r0[c];
            r1[c] -= m1 * s;
            r2[c] -= m2 * s;
            r3[c] -= m3 * s;
        }
        for (int c = 4; c < 8; ++c)
        {
            const float s = r0[c];
            if (s != 0.0f)
            {
                r1[c] -= m1 * s;
                r2[c] -= m2 * s;
                r3[c] -= m3 * s;
            }
        }
    }

    // Column 1.
    if (std::fabs(r3[1]) > std::fabs(r2[1])) std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1])) std::swap(r2, r1);
    if (r1[1] == 0.0f)
        return singular();
    {
        const float m2 = r2[1] / r1[1], m3 = r3[1] / r1[1];
        for (int c = 2; c < 4; ++c)
        {
            const float s = r1[c];
            r2[c] -= m2 * s;
            r3[c] -= m3 * s;
        }
        for (int c = 4; c < 8; ++c)
        {
            const float s = r1[c];
            if (s != 0.0f)
            {
                r2[c] -= m2 * s;
                r3[c] -= m3 * s;
            }
        }
    }

    // Column 2.
    if (std::fabs(r3[2]) > std::fabs(r2[2])) std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return singular();
    {
        const float m3 = r3[2] / r2[2];
        r3[3] -= m3 * r2[3];
        for (int c = 4; c < 8; ++c)
        {
            const float s = r2[c];
            if (s != 0.0f)
                r3[c] -= m3 * s;
        }
    }

    // Column 3.
    if (r3[3] == 0.0f)
        return singular();

    // Back substitution from the last row.
    {
        // Works upwards: r3 must be final before the rows above subtract it, then r2, then r1.
        // Just the right half is updated.
        const float s = 1.0f / r3[3];
        for (int c = 4; c < 8; ++c)
            r3[c] *= s;
    }
    {
        const float m2 = r2[3];
        const float s = 1.0f / r2[2];
        for (int c = 4; c < 8; ++c)
            r2[c] = s * (r2[c] - r3[c] * m2);
        const float m1 = r1[3];
        for (int c = 4; c < 8; ++c)
            r1[c] -= r3[c] * m1;
        const float m0 = r0[3];
        for (int c = 4; c < 8; ++c)
            r0[c] -= r3[c] * m0;
    }
    {
        const float m1 = r1[2];
        const float s = 1.0f / r1[1];
        for (int c = 4; c < 8; ++c)
            r1[c] = s * (r1[c] - r2[c] * m1);
        const float m0 = r0[2];
        for (int c = 4; c < 8; ++c)
            r0[c] -= r2[c] * m0;
    }
    {
        const float m0 = r0[1];
        const float s = 1.0f / r0[0];
        for (int c = 4; c < 8; ++c)
            r0[c] = s * (r0[c] - r1[c] * m0);
    }

    // Pivot order is the row order of the inverse. If M swaps x and y, r0 points at rows[1], whose
    // right half 0, 1, 0, 0 becomes row 0 of the result.
    const float* ordered[4] = {r0, r1, r2, r3};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = ordered[r][4 + c];
    return true;
}

// Inverts the upper 3x3 by cofactors and derives the translation from it. The bottom row of m is
// not read but taken as 0, 0, 0, 1. Inputs are read before out is written, so out may be m.
bool InvertMatrix3x3Of4x4(const Matrix4x4f& m, Matrix4x4f& out)
{
    const float m00 = m.Get(0, 0), m01 = m.Get(0, 1), m02 = m.Get(0, 2);
    const float m10 = m.Get(1, 0), m11 = m.Get(1, 1), m12 = m.Get(1, 2);
    const float m20 = m.Get(2, 0), m21 = m.Get(2, 1), m22 = m.Get(2, 2);

    // Summing positive and negative terms apart keeps cancellation to the one final add.
    float positive = 0.0f;
    float negative = 0.0f;
    auto accumulate = [&](float term) {
        if (term >= 0.0f)
            positive += term;
        else
            negative += term;
    };
    accumulate(m00 * m11 * m22);
    accumulate(m01 * m12 * m20);
    accumulate(m02 * m10 * m21);
    accumulate(-m02 * m11 * m20);
    accumulate(-m01 * m10 * m22);
    accumulate(-m00 * m12 * m21);
    const float det = positive + negative;

    // Squaring drops the sign, so mirrored matrices pass. A uniform scale of 1e-4 gives det² =
    // 1e-24 and is inverted; 1e-5 gives 1e-30 and is refused.
    if (det * det < 1e-25f)
    {
        out.SetZero();
        return false;
    }

    const float invDet = 1.0f / det;
    // Entry (r, c) is the signed minor of (c, r) over det: i01 leaves out row 1 and column 0.
    const float i00 = (m11 * m22 - m12 * m21) * invDet;
    const float i01 = -(m01 * m22 - m02 * m21) * invDet;
    const float i02 = (m01 * m12 - m02 * m11) * invDet;
    const float i10 = -(m10 * m22 - m12 * m20) * invDet;
    const float i11 = (m00 * m22 - m02 * m20) * invDet;
    const float i12 = -(m00 * m12 - m02 * m10) * invDet;
    const float i20 = (m10 * m21 - m11 * m20) * invDet;
    const float i21 = -(m00 * m21 - m01 * m20) * invDet;
    const float i22 = (m00 * m11 - m01 * m10) * invDet;
    const float tx = m.Get(0, 3), ty = m.Get(1, 3), tz = m.Get(2, 3);

    out.Get(0, 0) = i00; out.Get(0, 1) = i01; out.Get(0, 2) = i02;
    out.Get(1, 0) = i10; out.Get(1, 1) = i11; out.Get(1, 2) = i12;
    out.Get(2, 0) = i20; out.Get(2, 1) = i21; out.Get(2, 2) = i22;
    // Undoing A·p + t needs -A⁻¹·t. With scale 2 and tx = 4, i00 is 0.5 and this is -2, so 6 maps
    // back to 1.
    out.Get(0, 3) = -(i00 * tx + i01 * ty + i02 * tz);
    out.Get(1, 3) = -(i10 * tx + i11 * ty + i12 * tz);
    out.Get(2, 3) = -(i20 * tx + i21 * ty + i22 * tz);
    out.Get(3, 0) = 0.0f; out.Get(3, 1) = 0.0f; out.Get(3, 2) = 0.0f; out.Get(3, 3) = 1.0f;
    return true;
}
