// Writes transformed copies of a vertex stream, choosing the sprite kernels, a table kernel or
// the generic routine from the stream layout and the flags.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"

enum TransformVerticesFlags : uint32_t
{
    kTransformVerticesNormals = 0x1,                  // write a constant normal (the source has none)
    kTransformVerticesColor = 0x2,                    // write the constant colour word
    kTransformVerticesZeroTexCoord = 0x4,             // write 8 zero bytes (a zero two-float texture coordinate)
    kTransformVerticesTangents = 0x8,                 // write a constant tangent (the source has none)
    kTransformVerticesInverseTransposeNormals = 0x10, // normals through the inverse transpose (non-uniform scale)
    kTransformVerticesFacingNegated = 0x20,           // constant normal -z, constant tangent w = -1
    kTransformVerticesMirrorX = 0x40,                 // positions through matrix * scale(-1, 1, 1)
    kTransformVerticesMirrorY = 0x80,                 // positions through matrix * scale(1, -1, 1)
    // Sprites are drawn facing negated: the name their callers use for that bit.
    kTransformVerticesSprite = kTransformVerticesFacingNegated,
};

// normalOffset / tangentOffset: byte offset inside the input vertex, or -1 when absent. The
// position is the first three floats of every input vertex.
// extraData: extraBytes per vertex at extraStride (colour and texture coordinates as one block),
// copied as extraBytes / 4 whole words; null when extraBytes is 0.
// Output per vertex, each field only when present: position, normal (source or constant),
// colour, extra words, 8 zero bytes, tangent (source or constant). Source normals are carried by
// the matrix's 3x3 part (or its inverse transpose), source tangents by the 3x3 part; flips move
// positions only. Nothing is written for a count below 1 or for extra bytes without data.
void TransformVertices(uint8_t* output, const Matrix4x4f& matrix, int vertexCount, const uint8_t* inputBegin,
                       int normalOffset, int tangentOffset, int inputStride, const uint8_t* extraData, int extraStride,
                       int extraBytes, uint32_t flags, uint32_t colour);

// The portable routine, honouring every flag for any layout; the kernels TransformVertices picks
// write the same bytes. Exposed for tests and benchmarks.
void TransformVerticesGeneric(uint8_t* output, const Matrix4x4f& matrix, int vertexCount, const uint8_t* inputBegin,
                              int normalOffset, int tangentOffset, int inputStride, const uint8_t* extraData, int extraStride,
                              int extraBytes, uint32_t flags, uint32_t colour);

// Output bytes per vertex of TransformVertices for this layout and these flags.
int TransformVerticesOutputStride(int normalOffset, int tangentOffset, int extraBytes, uint32_t flags);
