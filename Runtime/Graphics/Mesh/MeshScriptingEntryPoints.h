// The native side of the managed "VelmoEngine.Mesh" entry points, taking native arrays; the internal-call
// registration wraps them for managed arrays and lists.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Mesh;

// A mesh with the BaseObject label and a new instance identifier, post-loaded as a script-made object.
Mesh* MeshEntry_InternalCreate();
void MeshEntry_Clear(Mesh& mesh, bool keepVertexLayout);
bool MeshEntry_GetCanAccess(const Mesh& mesh);
void MeshEntry_PrintErrorCantAccessMesh(const Mesh& mesh, int channel);
void MeshEntry_PrintErrorCantAccessMeshForIndices(const Mesh& mesh);
void MeshEntry_PrintErrorBadSubmeshIndexTriangles(const Mesh& mesh);
void MeshEntry_PrintErrorBadSubmeshIndexIndices(const Mesh& mesh);
// Channel 0 vertices, 1 normals, 2 colours (32-bit when colors32), 3..6 UV sets (dimension 2..4), 7 tangents.
void MeshEntry_SetArrayForChannel(Mesh& mesh, int channel, bool colors32, int dimension, const void* data, uint32_t count);
bool MeshEntry_HasChannel(const Mesh& mesh, int channel);
void MeshEntry_GetIndices(const Mesh& mesh, uint32_t subMesh, dynamic_array<int32_t>& out);
// Submesh -1 first makes the mesh one submesh and sets submesh 0.
void MeshEntry_SetTriangles(Mesh& mesh, int subMesh, const int32_t* triangles, uint32_t count, bool calculateBounds);
void MeshEntry_RecalculateBounds(Mesh& mesh);
int MeshEntry_GetSubMeshCount(const Mesh& mesh);
