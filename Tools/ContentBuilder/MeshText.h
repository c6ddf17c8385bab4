// The mesh text format of Content/Meshes (MESH-FORMAT.md): channel blocks, submeshes with their
// topology and indices, the compression level and the readable flag. A file is read into a Mesh through
// the mesh's own editing operations; every problem names the file and the line.
#pragma once
#include <string>

class Mesh;

// Fills the mesh from the text; false (each problem reported as "<path>:<line>: <text>") when the text
// is not a valid mesh. The mesh is left half-filled on failure and should be dropped.
bool ReadMeshText(const std::string& path, const std::string& text, Mesh& mesh);
bool ReadMeshFile(const std::string& path, Mesh& mesh);
