// Index work shared by dynamic batching: rebasing a mesh's 16-bit indices into a batch, with the
// stitching that joins triangle strips, and expanding quads into triangles.
#pragma once
#include <cstdint>

// Copies count source indices, each moved by (outputVertex - firstSourceVertex). For strips, when
// outputVertex is not 0, two stitching indices (the previous output index again and the first new index)
// come first, and an odd count ends with its last index once more. Returns the indices written.
int CopyBatchIndices(uint16_t* out, const uint16_t* source, int count, int firstSourceVertex, int outputVertex, bool strip);

// Writes a, b, c, a, c, d for every 4 indices a, b, c, d; a trailing group of fewer than 4 is dropped.
// Returns the indices written (count / 4 x 6).
int ExpandQuadIndices(uint16_t* out, const uint16_t* source, int count);

// Indices a mesh adds to a batch: strips n + (n mod 2) + 2 (minus 2 for the first mesh), quads n / 4 x 6,
// other modes n.
int BatchIndexCountForMesh(int mode, int indexCount, bool firstMesh);
