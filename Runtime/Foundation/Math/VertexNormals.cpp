/*
 * Sums unnormalised triangle cross products directly in the output array, then scales each sum to
 * unit length.
 */
#include "Runtime/Foundation/Math/VertexNormals.h"
#include <cmath>

void ComputeVertexNormals(const Vector3f* positions, const uint32_t* indices, uint32_t vertexCount, uint32_t triangleCount,
                          Vector3f* normals)
{
    // The output doubles as the accumulator, so it must be cleared first and must not overlap
    // positions, which are still read below.
    for (uint32_t v = 0; v < vertexCount; ++v)
        normals[v] = Vector3f(0, 0, 0);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        const Vector3f e1 = positions[b] - positions[a];
        const Vector3f e2 = positions[c] - positions[a];
        // Its length is twice the triangle's area, which gives the weighting: perpendicular edges
        // of 3 and 4 add a vector of length 12.
        const Vector3f cross(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
        normals[a] = normals[a] + cross;
        normals[b] = normals[b] + cross;
        normals[c] = normals[c] + cross;
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const Vector3f n = normals[v];
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // The test avoids dividing by zero, and a NaN length also fails it and yields zero.
        normals[v] = length > 0.0f ? Vector3f(n.x / length, n.y / length, n.z / length) : Vector3f(0, 0, 0);
    }
}
