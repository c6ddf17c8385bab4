// Smooth vertex normals from triangles.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"

// normals[v] = the unit sum of the cross products (pb - pa) x (pc - pa) of every triangle
// (a, b, c) that uses v; larger triangles weigh more. A vertex that no triangle uses, or whose
// sum is zero, gets a zero normal. Triangles with an index at or past vertexCount are skipped.
void ComputeVertexNormals(const Vector3f* positions, const uint32_t* indices, uint32_t vertexCount, uint32_t triangleCount,
                          Vector3f* normals);
