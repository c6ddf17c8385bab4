// The light-probe cell search: probes are baked lighting at points; the space between them is split into
// tetrahedra and the space beyond their hull into open outer cells, each standing on a hull triangle whose corners
// carry a ray. A walk from a start cell (an object's cell of the last frame) through neighbours finds the cell that
// holds a position and the four interpolation weights of its probes.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"

struct LightProbeTetrahedron
{
    // Probe indices; the fourth is negative for an outer cell (-1: its surface is a cubic, other values a quadratic).
    int32_t indices[4];
    // The cell across the face opposite each corner.
    int32_t neighbours[4];
    // An inner cell's inverse corner matrix, or an outer cell's polynomial coefficients per position.
    float matrix[12];
};

// What the search reads of a tetrahedralised probe set.
struct LightProbeTetrahedraView
{
    const LightProbeTetrahedron* tetrahedra = nullptr;
    int32_t tetrahedronCount = 0;
    const Vector3f* hullRays = nullptr;  // one per probe
    const Vector3f* positions = nullptr;
    int32_t positionCount = 0;
};

struct LightProbeSample
{
    float weights[4] = {0, 0, 0, 0};
    float t = 0;
    int32_t cell = -1;
};

// The barycentric weights of p in the triangle (a, b, c), in the coordinate plane of the triangle's largest
// projected area (a tie takes the earlier axis). A triangle of no area gives what the division by 0 gives.
Vector3f ComputeBarycentricCoordinates(const Vector3f triangle[3], const Vector3f& p);

// The walk from *cell (outside the cells: cell 0); *cell ends as the last cell visited, with its weights.
void FindLightProbeTetrahedron(const LightProbeTetrahedraView& data, const Vector3f& position, int32_t& cell, float weights[4], float& t);
// An outer cell's weights: (0, 0, 0, -1) for a point behind its hull face, else the point's weights in the hull
// triangle moved out along the rays to where the cell's surface passes through it.
void ComputeOuterCellWeights(const Vector3f corners[3], const Vector3f rays[3], const Vector3f& position, const LightProbeTetrahedron& cell,
                             float weights[4], float& t);
// The cell's real root t of t^3 + a t^2 + b t + c (the smallest non-negative one of three), or of a t^2 + b t + c.
double SolveOuterCellCubic(double a, double b, double c);
float SolveOuterCellQuadratic(float a, float b, float c);
// False (cell -1) without cells; else the walk from startCell.
bool SampleLightProbeTetrahedra(const LightProbeTetrahedraView* data, const Vector3f& position, int32_t startCell, LightProbeSample& result);
