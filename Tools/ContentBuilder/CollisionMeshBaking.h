// The collision meshes of every mesh a mesh collider uses, cooked while the content is built and stored with the
// mesh, so the player makes its physics meshes from them instead of cooking at load: the triangle mesh for a
// non-convex collider, the convex hull for a convex one, both as a mesh shares them (no transform, no inflation).
#pragma once
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;

// False (said on standard error, naming the mesh and its kind) when a used mesh does not cook: its colliders would
// get no shape in the player either.
bool BakeMeshColliderMeshes(const dynamic_array<Object*>& made);
