// Meshes the content builder makes in code through the mesh's editing operations: the board's hex prism,
// planes, quads, a cube and a sphere, and the deferred lights' volumes.
#pragma once

class Mesh;

// A hexagonal prism with flat top and bottom caps (radius 1 to the corners, height given), outward side
// normals and one triangle submesh.
void BuildHexPrism(Mesh& mesh, float height = 0.25f);
// A unit square in the xz plane facing up, with texture coordinates and a quads submesh of 4 indices.
void BuildQuadPlane(Mesh& mesh);
// A unit square in the xy plane facing -z (towards a camera looking along +z), white vertex colours,
// texture coordinates and two triangles: the quad sprites and tiles are drawn with.
void BuildSpriteQuad(Mesh& mesh);
// A cube one unit across centred on the origin: 24 vertices with outward normals, one triangle submesh.
void BuildCube(Mesh& mesh);
// A unit square in the xz plane facing up (+y) with normals and two triangles, for lit scenes.
void BuildLitPlane(Mesh& mesh);
// Lightmap UVs (set 1 for baked lightmaps, set 2 for realtime ones, the same cells) for a mesh made of quads of four
// vertices (the cube, the lit plane): a single quad spans the whole 0..1 square; several are laid out side by side in
// a grid of their own cells, a margin around each, so every face has texels of its own (the GI precompute lights
// each face apart).
void AddQuadLightmapUVs(Mesh& mesh);
// A sphere of radius 0.5 centred on the origin: 24 rings of 48 vertices with outward normals, one triangle submesh.
void BuildSphere(Mesh& mesh);
// A light's unit sphere as a closed mesh around it (positions only, front faces outward): "icosphere" with many
// rings, "icosahedron" with few.
void BuildLightVolumeSphere(Mesh& mesh, const char* name, int rings, int segments);
// A spot light's pyramid: apex at the origin, the base square (+-1, +-1) at z = 1.
void BuildLightVolumePyramid(Mesh& mesh);
