// Cubes, 2D arrays, cube arrays and volumes authored as numbered PNGs: a sidecar "<name>.texture" whose dimension is
// cube, array, cubearray or 3d, without a "<name>.png", and the images "<name>_0.png", "<name>_1.png", ... of one
// size: a cube's six faces in the order +x, -x, +y, -y, +z, -z, an array's slices, a cube array's cubes six faces
// each (square), a volume's slices front to back. Stored as RGBA32.
#pragma once
#include <string>
#include <vector>

class Texture;

// The texture a layered sidecar describes, named after its stem; null with the problem in error.
Texture* ImportLayeredTexture(const std::string& sidecarPath, std::string& error);
// The folder's texture sources in name order: each PNG that is not a numbered image of a layered sidecar, and each
// layered sidecar. An empty or missing folder has none.
std::vector<std::string> ListTextureSources(const std::string& folder);
// A source of either kind (a ".png" or a layered ".texture").
Texture* ImportTextureSource(const std::string& path, std::string& error);
