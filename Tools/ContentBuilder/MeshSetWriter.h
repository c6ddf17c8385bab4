// Writes meshes into one serialized file of a set. Big-endian files get the index and vertex blocks of raw
// meshes in that byte order too (the set writer swaps values along the type tree but keeps byte blocks as
// they are; compressed meshes store byte-wise bit vectors instead).
#pragma once
#include <string>
#include <vector>

class GameObject;
class Mesh;
class Object;

// The meshes, then the other objects (game objects with their components) in the given order.
bool WriteMeshFile(const std::string& folder, const std::string& fileName, const std::vector<Mesh*>& meshes, bool bigEndian = false,
                   bool typeTrees = true, const std::vector<Object*>& others = {});
// A game object named name with a Transform, a MeshFilter showing mesh and a MeshRenderer; the objects
// to store are appended to out (the game object first).
GameObject* MakeMeshObject(const char* name, Mesh& mesh, std::vector<Object*>& out);
