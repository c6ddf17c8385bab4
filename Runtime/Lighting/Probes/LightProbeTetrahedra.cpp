/*
 * Turns a position into four interpolation weights by walking from cell to cell until no weight is
 * negative. SampleLightProbeTetrahedra guards against a set without cells and hands over to
 * FindLightProbeTetrahedron, which weighs an inner cell with its stored matrix and passes an outer
 * one to ComputeOuterCellWeights. That function solves a polynomial for how far the hull triangle
 * moves out, then takes barycentric weights in the moved triangle. Nothing is kept between calls,
 * so the caller has to hold on to the returned cell if the next search is to start near it.
 */
#include "Runtime/Lighting/Probes/LightProbeTetrahedra.h"
#include <cmath>

Vector3f ComputeBarycentricCoordinates(const Vector3f triangle[3], const Vector3f& p)
{
    // The weights are ratios of areas after dropping one axis. For a = (0,0,0), b = (1,0,0), c =
    // (0,1,0) and p = (0.25,0.25,0) the normal is (0,0,1), so x and y are kept and d = 1; nu =
    // 0.75 - 0.25 = 0.5 and nv = 0.25, which gives (0.5, 0.25, 0.25).
    const Vector3f& a = triangle[0];
    const Vector3f& b = triangle[1];
    const Vector3f& c = triangle[2];
    const Vector3f e1(b.x - a.x, b.y - a.y, b.z - a.z);
    const Vector3f e2(c.x - a.x, c.y - a.y, c.z - a.z);
    const Vector3f n(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The kept coordinates (s, t) of each point, and twice the signed area of a, b, c in them.
    int s = 0, t = 1;
    float d = 0;
    // Dropping the axis with the largest normal component keeps the divisor d as far from 0 as the
    // triangle allows.
    if (ax >= ay && ax >= az)
    {
        s = 1;
        t = 2;
        d = n.x;
    }
    else if (ay >= ax && ay >= az)
    {
        s = 0;
        t = 2;
        // With x and z kept, the signed area is e1.x * e2.z - e1.z * e2.x, the negative of n.y;
        // without the sign change the weights would come out negated.
        d = -n.y;
    }
    else
    {
        s = 0;
        t = 1;
        d = n.z;
    }
    const float ps = p[s], pt = p[t];
    const float nu = (ps - b[s]) * (b[t] - c[t]) - (b[s] - c[s]) * (pt - b[t]);
    const float nv = (ps - c[s]) * (c[t] - a[t]) - (c[s] - a[s]) * (pt - c[t]);
    const float r = 1.0f / d;
    const float u = r * nu;
    const float v = r * nv;
    return Vector3f(u, v, (1.0f - u) - v);
}

double SolveOuterCellCubic(double a, double b, double c)
{
    // Substituting t = x - A removes the square term and leaves x^3 + 3Bx + 2D = 0. The sign of
    // delta then tells one real root from three.
    const double A = a / 3.0;
    const double B = b / 3.0 - A * A;
    const double G = B * B * B;
    const double D = A * A * A - A * b / 2.0 + c / 2.0;
    const double delta = G + D * D;
    if (delta > 0.0)
    {
        // One real root. For t^3 - 8: A = B = 0, D = -4, delta = 16, S = 8, E = 2, and the result
        // is 2.
        const double S = std::sqrt(delta) - D;
        const double E = std::cbrt(S);
        return E - A - B / E;
    }
    // Three real roots, found by trigonometry a third of a turn apart. For t^3 - 6t^2 + 11t - 6: A
    // = -2, B = -1/3, D = 0, phi is a quarter turn and K is about 1.155, which gives 3, 1 and 2;
    // the smallest non-negative one, 1, is returned.
    const double R = std::sqrt(-G);
    const double phi = std::acos(-D / R);
    const double root = std::cbrt(R);
    const double K = root - B / root;
    const double roots[3] = {K * std::cos(phi / 3.0) - A, K * std::cos((phi + 6.2831854820251465) / 3.0) - A,
                             K * std::cos((phi + 12.566370964050293) / 3.0) - A};
    double best = -1.0, largest = roots[0];
    bool found = false;
    for (double r : roots)
    {
        largest = r > largest ? r : largest;
        if (r >= 0.0 && (!found || r < best))
        {
            best = r;
            found = true;
        }
    }
    // When all three roots are negative, the one nearest to 0 is returned.
    return found ? best : largest;
}

float SolveOuterCellQuadratic(float a, float b, float c)
{
    // A square term this small would make the division by 2a blow up, so the equation is solved as
    // a line: a = 0, b = 2, c = -4 gives 2. If b is tiny too, the result is 0.
    if (std::fabs(a) < 1e-5f)
        return std::fabs(b) > 1e-5f ? -c / b : 0.0f;
    const float delta = b * b - 4.0f * a * c;
    return delta < 0.0f ? 0.0f : (std::sqrt(delta) - b) / (2.0f * a);
}

void ComputeOuterCellWeights(const Vector3f corners[3], const Vector3f rays[3], const Vector3f& p, const LightProbeTetrahedron& cell,
                             float weights[4], float& t)
{
    const Vector3f& ca = corners[0];
    const Vector3f ab(corners[1].x - ca.x, corners[1].y - ca.y, corners[1].z - ca.z);
    const Vector3f ac(corners[2].x - ca.x, corners[2].y - ca.y, corners[2].z - ca.z);
    // This is ac x ab, so a hull triangle's corner order decides which side counts as outside. It
    // is not normalised: s is the distance from the plane times twice the triangle's area, and
    // only its sign matters for the test below.
    const Vector3f normal(ac.y * ab.z - ac.z * ab.y, ac.z * ab.x - ac.x * ab.z, ac.x * ab.y - ac.y * ab.x);
    const float s = (p.x - ca.x) * normal.x + (p.y - ca.y) * normal.y + (p.z - ca.z) * normal.z;
    t = s;
    if (s < 0.0f)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        // The lone negative weight makes the walk leave through neighbours[3], the face the outer
        // cell stands on.
        weights[3] = -1.0f;
        return;
    }
    const float* m = cell.matrix;
    // Each coefficient is a linear function of the position plus a constant, with the matrix read
    // in columns of three. The cubic's leading coefficient is fixed at 1, so three values are
    // enough for either polynomial.
    const float a = m[0] * p.x + m[3] * p.y + m[6] * p.z + m[9];
    const float b = m[1] * p.x + m[4] * p.y + m[7] * p.z + m[10];
    const float c = m[2] * p.x + m[5] * p.y + m[8] * p.z + m[11];
    t = cell.indices[3] == -1 ? float(SolveOuterCellCubic(a, b, c)) : SolveOuterCellQuadratic(a, b, c);
    Vector3f moved[3];
    for (int i = 0; i < 3; ++i)
        moved[i] = Vector3f(corners[i].x + t * rays[i].x, corners[i].y + t * rays[i].y, corners[i].z + t * rays[i].z);
    const Vector3f w = ComputeBarycentricCoordinates(moved, p);
    weights[0] = w.x;
    weights[1] = w.y;
    weights[2] = w.z;
    // The three hull corners share the whole weight, and a fourth index that names no probe
    // contributes nothing.
    weights[3] = 0.0f;
}

void FindLightProbeTetrahedron(const LightProbeTetrahedraView& data, const Vector3f& p, int32_t& cell, float weights[4], float& t)
{
    const int32_t n = data.tetrahedronCount;
    // A start cell from an earlier set may lie out of range, and it indexes the array below.
    if (cell < 0 || cell >= n)
        cell = 0;
    int32_t previous = -1, beforePrevious = -1;
    Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    Vector3f rays[3] = {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    // At most one step per cell, so neighbour links that form a loop cannot keep the walk going
    // for ever.
    for (int32_t step = 0; step < n; ++step)
    {
        const LightProbeTetrahedron& tetrahedron = data.tetrahedra[cell];
        for (int i = 0; i < 4; ++i)
        {
            const int32_t index = tetrahedron.indices[i];
            // An outer cell's negative fourth index is skipped here; its weights use only the
            // first three corners.
            if (index >= 0 && index < data.positionCount)
            {
                corners[i] = data.positions[index];
                if (i < 3 && data.hullRays != nullptr)
                    rays[i] = data.hullRays[index];
            }
        }
        if (tetrahedron.indices[3] < 0)
            ComputeOuterCellWeights(corners, rays, p, tetrahedron, weights, t);
        else
        {
            const float* m = tetrahedron.matrix;
            const float dx = p.x - corners[3].x, dy = p.y - corners[3].y, dz = p.z - corners[3].z;
            weights[0] = m[0] * dx + m[3] * dy + m[6] * dz;
            weights[1] = m[1] * dx + m[4] * dy + m[7] * dz;
            weights[2] = m[2] * dx + m[5] * dy + m[8] * dz;
            weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
        }
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return;
        // Rounding on a shared face can send the walk back and forth between two cells. Going 4,
        // 7, 4, the third step finds beforePrevious = 4 and stops, keeping cell 4's weights even
        // though one of them is negative.
        if (cell == beforePrevious)
            return;
        // The walk leaves through the face opposite the corner with the smallest weight: (0.7,
        // 0.5, -0.2, 0) gives face 2. The strict comparisons settle a tie for the smallest in
        // favour of the later corner.
        int face = 3;
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            face = 0;
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            face = 1;
        else if (weights[3] > weights[2])
            face = 2;
        const int32_t next = tetrahedron.neighbours[face];
        // A neighbour outside the cells (damaged data) ends the walk here.
        if (next < 0 || next >= n)
            return;
        beforePrevious = previous;
        previous = cell;
        cell = next;
    }
}

bool SampleLightProbeTetrahedra(const LightProbeTetrahedraView* data, const Vector3f& position, int32_t startCell, LightProbeSample& result)
{
    if (data == nullptr || data->tetrahedra == nullptr || data->tetrahedronCount <= 0)
    {
        // Only the cell is written on failure; weights and t keep what the caller had in them.
        result.cell = -1;
        return false;
    }
    int32_t cell = startCell;
    FindLightProbeTetrahedron(*data, position, cell, result.weights, result.t);
    result.cell = cell;
    return true;
}
