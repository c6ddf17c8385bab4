// Merges the vertices of a collision mesh that share a position, so the physics cooking gets each
// position once: positions are compacted in place (first-seen order), the 16-bit indices rewritten,
// and remap gives each old vertex its new number.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

enum : size_t { kMaxWeldVertices = 65536 };

// True when at least one vertex merged. More than 65,536 positions cannot be numbered in 16 bits:
// answers false (logged) and changes nothing.
bool WeldVertexPositions(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap);
