// The line geometry builder: one polyline into the vertices of one triangle strip, with a width, colour
// and texture coordinate at every point, mitred or rounded joints and optional rounded caps. The points
// are mapped into a build space by the input matrix, the width is laid out in that space's x-y plane and
// every vertex is mapped out again by the output matrix (camera space for a view-facing line, a frame of
// the transform for a transform-facing one). Line and trail renderers share it.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Lines/LineParameters.h"

enum : uint32_t
{
    kLineVertexStridePlain = 24,   // position, colour (4 bytes), uv
    kLineVertexStrideLit = 52,     // position, normal, colour, uv, tangent
    kLineChannelsPlain = 13,
    kLineChannelsLit = 143,
};

inline uint32_t LineVertexStride(const LineParameters& parameters)
{
    return parameters.generateLightingData ? kLineVertexStrideLit : kLineVertexStridePlain;
}

// The vertices a build writes for pointCount points (the stored positions, plus 1 for a closed line):
// 2P + 2 max(corners, 0) J + (4 caps + 8 for an open line with caps), J the interior points (P - 1
// closed, P - 2 open). 0 below 2 points.
uint32_t LineVertexCount(const LineParameters& parameters, uint32_t pointCount, bool loop);

// The colour of the gradient at t as bytes (each channel clamped to 0..1, times 255, plus 0.5).
ColorRGBA32 EvaluateGradientColor32(const Gradient& gradient, float t);

namespace LineGeometryBuilder
{
// Writes exactly LineVertexCount vertices of the layout LineVertexStride chooses from cursor on and
// answers the end. positions holds pointCount entries, or pointCount - 1 for a closed line (the first
// is repeated at the end); fewer than 2 points write nothing.
uint8_t* Build(uint8_t* cursor, const LineParameters& parameters, const Matrix4x4f& inputMatrix, const Matrix4x4f& outputMatrix,
               const Vector3f* positions, uint32_t pointCount, bool loop);
}  // namespace LineGeometryBuilder
