// Writes transformed copies of a vertex stream, choosing the sprite kernels, a table kernel or
// the general routine from the stream layout and the flags.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"

enum TransformVerticesFlags : uint32_t
{
    kTransformVerticesNormals = 0x1,   // sprites: write the synthetic normal
    kTransformVerticesColor = 0x2,     // sprites: write the constant colour
    kTransformVerticesTangents = 0x8,  // sprites: write the synthetic tangent (needs normals)
    kTransformVerticesSprite = 0x20,   // 20-byte sprite vertices {x, y, z, u, v}
    kTransformVerticesMirrorX = 0x40,  // negate the matrix's first column
    kTransformVerticesMirrorY = 0x80,  // negate the matrix's second column
};

// normalOffset / tangentOffset: byte offset inside the input vertex, or -1 when absent.
// extraData: extraBytes per vertex at extraStride, copied unchanged (may be null when
// extraBytes is 0). Output per vertex: position, normal, extra bytes, tangent (sprite paths
// write their own layouts). Nothing is written for a count below 1.
void TransformVertices(uint8_t* output, const Matrix4x4f& matrix, int vertexCount, const uint8_t* inputBegin,
                       int normalOffset, int tangentOffset, int inputStride, const uint8_t* extraData, int extraStride,
                       int extraBytes, uint32_t flags, uint32_t colour);

// The general routine: any layout; flags are not used. Exposed for tests.
void TransformVerticesGeneral(uint8_t* output, const Matrix4x4f& matrix, int vertexCount, const uint8_t* inputBegin,
                              int normalOffset, int tangentOffset, int inputStride, const uint8_t* extraData, int extraStride,
                              int extraBytes);
