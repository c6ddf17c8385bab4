/*
 * Diagonalises A^T A with plane rotations in double precision and rebuilds the pseudo-inverse from
 * the result. The rotations are gathered in v, so column i of v approaches the eigenvector that
 * belongs to b[i][i]; the two must stay paired.
 */
#include "Runtime/Foundation/Math/PseudoInverse.h"
#include <cmath>

Matrix3x3f PseudoInverse3x3(const Matrix3x3f& a, float smallestSingularValue, int sweeps)
{
    // B = A^T A, symmetric; its eigenvectors are A's right singular vectors, its eigenvalues the
    // squared singular values.
    double b[3][3], v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += double(a.Get(k, i)) * double(a.Get(k, j));
            b[i][j] = sum;
        }
    for (int sweep = 0; sweep < sweeps; ++sweep)
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q)
            {
                // The entry is already as good as zero, and theta would divide by it.
                if (std::fabs(b[p][q]) < 1e-30)
                    continue;
                const double theta = (b[q][q] - b[p][p]) / (2.0 * b[p][q]);
                // Of the two angles that zero b[p][q] this takes the smaller, at most 45 degrees.
                // Equal diagonal entries give theta = 0 and t = 1, exactly 45.
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int k = 0; k < 3; ++k)
                {
                    const double bkp = b[k][p], bkq = b[k][q];
                    b[k][p] = c * bkp - s * bkq;
                    b[k][q] = s * bkp + c * bkq;
                }
                // The columns were turned above and the rows follow with the same c and s; both
                // halves together keep b symmetric and its eigenvalues unchanged.
                for (int k = 0; k < 3; ++k)
                {
                    const double bpk = b[p][k], bqk = b[q][k];
                    b[p][k] = c * bpk - s * bqk;
                    b[q][k] = s * bpk + c * bqk;
                }
                for (int k = 0; k < 3; ++k)
                {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    // A+ = sum over kept singular values of v_i v_i^T A^T / sigma_i^2.
    const double limit = double(smallestSingularValue) * double(smallestSingularValue);
    double vvt[3][3] = {};
    for (int i = 0; i < 3; ++i)
    {
        const double lambda = b[i][i];
        // Written as a negation so that a NaN eigenvalue is skipped too. A positive limit also
        // keeps zero out of the division below.
        if (!(lambda >= limit))
            continue;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                vvt[r][c] += v[r][i] * v[c][i] / lambda;
    }
    Matrix3x3f out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += vvt[r][k] * double(a.Get(c, k));
            out.Get(r, c) = float(sum);
        }
    return out;
}
