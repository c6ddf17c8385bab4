/*
 * Computes corner points and a bounding sphere for view frusta, and the corners of a square-based
 * cone. Frustum corners come from unprojecting the clip-space cube; a slice then interpolates
 * along the four edges that join the near and far faces, and the sphere is fitted to such a set of
 * eight. These steps share one corner order: 0 to 3 run around the near face, and corner i + 4
 * lies behind corner i on the far face. Changing that order breaks the slice and the sphere.
 */
#include "Runtime/Foundation/Math/Frustum.h"
#include <cmath>

void GetFrustumCorners(const Matrix4x4f& inverseViewProjection, Vector3f outCorners[8])
{
    // Clip depth runs from -1 at the near face to 1 at the far face, so the matrix must be the
    // inverse of a projection with that range.
    static const float kCorners[8][3] = {
        {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},
    };
    for (int i = 0; i < 8; ++i)
        inverseViewProjection.PerspectiveMultiplyPoint3(Vector3f(kCorners[i][0], kCorners[i][1], kCorners[i][2]), outCorners[i]);
}

// a and b are fractions of each near-to-far edge: with depths 1 and 11, a = 0.5 lands at 6. Both
// corners of an edge are read before either is written, so input and output may be the same array.
void GetFrustumSlice(const Vector3f corners[8], Vector3f outCorners[8], float a, float b)
{
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f nearCorner = corners[i];
        const Vector3f depth = corners[i + 4] - nearCorner;
        outCorners[i] = nearCorner + depth * a;
        outCorners[i + 4] = nearCorner + depth * b;
    }
}

namespace
{
double Determinant4(const double m[4][4])
{
    // Expansion by the 2x2 minors of the first two and last two columns.
    const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

// Tests whether the sphere with a-b as its diameter also holds p and q. It compares squared
// lengths and takes a root only on success. The centre is written even on failure, so the caller
// must overwrite it.
bool DiameterSphereContains(const Vector3f& a, const Vector3f& b, const Vector3f& p, const Vector3f& q, Vector3f& center, float& radius)
{
    center = (a + b) * 0.5f;
    const float sqrRadius = SqrMagnitude(b - a) * 0.25f;
    if (SqrMagnitude(p - center) <= sqrRadius && SqrMagnitude(q - center) <= sqrRadius)
    {
        radius = std::sqrt(sqrRadius);
        return true;
    }
    return false;
}
}

void GetFrustumSliceBoundingSphere(const Vector3f corners[8], Vector3f& outCenter, float& outRadius)
{
    const Vector3f& c0 = corners[0];
    const Vector3f& c3 = corners[3];
    const Vector3f& c5 = corners[5];
    const Vector3f& c7 = corners[7];
    // Tries the diagonal of the far face first. With a far half-size of 10, a near half-size of 1
    // and a depth of 9, the radius is 14.14 and the near corners lie only 9.1 from the centre, so
    // this sphere is used.
    if (DiameterSphereContains(c5, c7, c0, c3, outCenter, outRadius))
        return;
    if (DiameterSphereContains(c0, c3, c5, c7, outCenter, outRadius))
        return;

    // The sphere through the four points, by Cramer's rule.
    const Vector3f* points[4] = {&c0, &c3, &c5, &c7};
    // Double precision, because the determinants multiply coordinates with squared distances and
    // then subtract large, nearly equal products.
    double rows[4][4];
    double a[4][4], dx[4][4], dy[4][4], dz[4][4], c[4][4];
    for (int i = 0; i < 4; ++i)
    {
        const double x = points[i]->x, y = points[i]->y, z = points[i]->z;
        const double sq = x * x + y * y + z * z;
        rows[i][0] = x; rows[i][1] = y; rows[i][2] = z; rows[i][3] = 1.0;
        for (int k = 0; k < 4; ++k)
            a[i][k] = dx[i][k] = dy[i][k] = dz[i][k] = rows[i][k];
        // Each point satisfies 2cx * x + 2cy * y + 2cz * z + k = sq, with k = radius² - |centre|².
        // Replacing one column of a by sq solves for that unknown, which is why the centre is
        // divided by 2 * detA below.
        dx[i][0] = sq;
        dy[i][1] = sq;
        dz[i][2] = sq;
        c[i][0] = sq; c[i][1] = x; c[i][2] = y; c[i][3] = z;
    }
    const double detA = Determinant4(a);
    const double cx = Determinant4(dx) / (2.0 * detA);
    const double cy = Determinant4(dy) / (2.0 * detA);
    const double cz = Determinant4(dz) / (2.0 * detA);
    // c holds sq in front of x, y, z. Moving it there from the last column takes three swaps and
    // flips the sign, so k is -Determinant4(c) / detA.
    const double sqrRadius = cx * cx + cy * cy + cz * cz - Determinant4(c) / detA;
    // Coplanar points make detA zero, and the divisions above then give infinity or NaN. The
    // finite tests also reject a result that overflowed.
    if (detA != 0.0 && std::isfinite(cx) && std::isfinite(cy) && std::isfinite(cz) && std::isfinite(sqrRadius))
    {
        outCenter = Vector3f(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz));
        // fabs keeps a tiny negative value caused by rounding from turning into NaN.
        outRadius = static_cast<float>(std::sqrt(std::fabs(sqrRadius)));
        return;
    }

    // The four points lie in one plane (an orthographic slice): no single sphere passes through
    // them, so take their centroid and the farthest of them.
    Vector3f centroid = (c0 + c3 + c5 + c7) * 0.25f;
    float sqrFarthest = 0.0f;
    for (const Vector3f* p : points)
        sqrFarthest = std::fmax(sqrFarthest, SqrMagnitude(*p - centroid));
    outCenter = centroid;
    outRadius = std::sqrt(sqrFarthest);
}

// Point 0 is the apex at the matrix position; the other four go around a square base at the given
// distance along local z. Distance 10 with divisor 2 gives h = 5, a base 10 units wide. The
// divisor must not be 0.
void GetConeBaseCorners(const Matrix4x4f& m, float distance, float divisor, Vector3f outPoints[5])
{
    const float h = distance / divisor;
    outPoints[0] = m.GetPosition();
    outPoints[1] = m.MultiplyPoint3(Vector3f(-h, -h, distance));
    outPoints[2] = m.MultiplyPoint3(Vector3f(h, -h, distance));
    outPoints[3] = m.MultiplyPoint3(Vector3f(h, h, distance));
    outPoints[4] = m.MultiplyPoint3(Vector3f(-h, h, distance));
}
