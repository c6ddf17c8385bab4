// The geometry skyboxes draw around the camera: a cube of six faces (one submesh each, 6 vertices a face, so a
// six-pass skybox draws face p with pass p) and a sphere refined from an octahedron.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Mesh;

// Face order: front (+z), back (-z), left (+x), right (-x), up (+y), down (-y); vertices face inwards, with the
// direction from the centre as texture coordinates.
void BuildSkyboxCube(Mesh& mesh);
// The unit sphere's triangles: the octahedron refined uniformly levels times (8 × 4^levels triangles), then, with
// horizon set, the triangles lying wholly within |y| <= 0.5 and then within |y| <= 0.25 split once more each, so the
// sky is finer near the horizon.
void BuildSkyboxSphereTriangles(int levels, bool horizon, dynamic_array<Vector3f>& triangles);
