// Writes meshes into one serialized file of a set. Big-endian files get the index and vertex blocks of raw
// meshes in that byte order too (the set writer swaps values along the type tree but keeps byte blocks as
// they are; compressed meshes store byte-wise bit vectors instead).
#pragma once
#include <string>
#include <vector>

class Mesh;

bool WriteMeshFile(const std::string& folder, const std::string& fileName, const std::vector<Mesh*>& meshes, bool bigEndian = false,
                   bool typeTrees = true);
