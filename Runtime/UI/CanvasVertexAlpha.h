// Whether a submesh's vertices are all fully transparent: a canvas draw of such a submesh with a material that
// blends by the vertex alpha leaves every pixel as it was, so the batch build leaves it out.
#pragma once

#include <cstdint>

struct SharedMeshData;
struct SubMesh;

// True when the mesh has a colour channel of the batch fill's byte colour or float format and every vertex of the
// submesh's range has alpha 0. A mesh without such colours draws white (opaque), so it answers false.
bool SubMeshVerticesFullyTransparent(const SharedMeshData& mesh, const SubMesh& subMesh);
