/*
 * Generates the sky geometry as plain triangle lists centred on the origin, leaving scale and
 * placement to the caller. The cube is written straight into a mesh, with its position reused as
 * texture direction. The sphere starts as an octahedron, is split evenly level by level, and may
 * then pass twice through a horizon step that splits only low triangles. Each splitting step reads
 * one list, fills a temporary one and swaps them, and keeps the winding of the triangle it splits.
 */
#include "Runtime/Lighting/SkyboxMeshes.h"
#include <cmath>
#include "Runtime/Graphics/Mesh/Mesh.h"

void BuildSkyboxCube(Mesh& mesh)
{
    // Each face: its outward axis and two axes across it, wound to face the centre.
    struct Face
    {
        Vector3f normal, u, v;
    };
    static const Face kFaces[6] = {
        {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},  {Vector3f(0, 0, -1), Vector3f(-1, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)}, {Vector3f(-1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)},
        {Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, -1)}, {Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)},
    };
    Vector3f positions[36];
    float uvs[36 * 3];
    const float corners[6][2] = {{-1, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < 6; ++i)
        {
            const Face& face = kFaces[f];
            // For face 0 and corner 0 this is (0,0,1) - (1,0,0) - (0,1,0) = (-1,-1,1). The
            // coordinates are left unnormalised, as a cube lookup depends on direction alone.
            const Vector3f p = face.normal + face.u * corners[i][0] + face.v * corners[i][1];
            positions[f * 6 + i] = p;
            uvs[(f * 6 + i) * 3 + 0] = p.x;
            uvs[(f * 6 + i) * 3 + 1] = p.y;
            uvs[(f * 6 + i) * 3 + 2] = p.z;
        }
    mesh.SetObjectName("Skybox Cube");
    mesh.SetVertices(positions, 36);
    mesh.SetUv(0, uvs, 3, 36);
    // The six submeshes must exist before indices are assigned to them. Submesh f uses vertices 6f
    // to 6f + 5, so face 2 owns 12 to 17.
    mesh.ResizeSubMeshes(6, false);
    for (uint32_t f = 0; f < 6; ++f)
    {
        uint16_t indices[6];
        for (int i = 0; i < 6; ++i)
            indices[i] = uint16_t(f * 6 + uint32_t(i));
        mesh.SetIndices(indices, 6, f, kPrimitiveTriangles, Mesh::kIndices16Bit);
    }
    mesh.RecalculateBounds();
}

namespace
{
// The triangles wholly within |y| <= limit become three: the apex triangle over the two bisected edges from the
// vertex opposite the flattest edge, and the rest cut along its shorter diagonal.
void RefineHorizon(dynamic_array<Vector3f>& triangles, float limit)
{
    dynamic_array<Vector3f> finer(kMemTempAlloc);
    finer.reserve(triangles.size() * 2);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const Vector3f v[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        // One vertex outside the band is enough to keep the triangle whole.
        if (std::fabs(v[0].y) > limit || std::fabs(v[1].y) > limit || std::fabs(v[2].y) > limit)
        {
            for (const Vector3f& p : v)
                finer.push_back(p);
            continue;
        }
        // Edge i joins v[i] and v[(i + 1) % 3]; its opposite vertex is v[(i + 2) % 3].
        int flattest = 0;
        float least = INFINITY;
        for (int i = 0; i < 3; ++i)
        {
            // With heights 0, 0.1 and 0.3 the edges differ by 0.1, 0.2 and 0.3, so edge 0 stays
            // whole and v[2] is the apex. On a tie the earlier edge wins.
            const float height = std::fabs(v[i].y - v[(i + 1) % 3].y);
            if (height < least)
            {
                least = height;
                flattest = i;
            }
        }
        const Vector3f& apex = v[(flattest + 2) % 3];
        const Vector3f& b = v[flattest];
        const Vector3f& c = v[(flattest + 1) % 3];
        // Normalizing lifts the midpoints back onto the unit sphere. Apex, b and c are a rotation
        // of the original order, so the winding is unchanged.
        const Vector3f ab = Normalize(apex + b), ac = Normalize(apex + c);
        for (const Vector3f& p : {apex, ab, ac})
            finer.push_back(p);
        // The quadrilateral ab, b, c, ac: cut along the shorter diagonal.
        if (SqrMagnitude(ab - c) <= SqrMagnitude(b - ac))
            for (const Vector3f& p : {ab, b, c, ab, c, ac})
                finer.push_back(p);
        else
            for (const Vector3f& p : {ab, b, ac, b, c, ac})
                finer.push_back(p);
    }
    triangles.swap(finer);
}
}  // namespace

void BuildSkyboxSphereTriangles(int levels, bool horizon, dynamic_array<Vector3f>& triangles)
{
    // Whatever the caller's list held is discarded. With levels 0 the result is the bare
    // octahedron of 8 triangles.
    triangles.resize_uninitialized(0);
    const Vector3f px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
    const Vector3f start[24] = {py, nz, px, py, px, pz, py, pz, nx, py, nx, nz, ny, px, nz, ny, pz, px, ny, nx, pz, ny, nz, nx};
    for (const Vector3f& p : start)
        triangles.push_back(p);
    for (int level = 0; level < levels; ++level)
    {
        dynamic_array<Vector3f> finer(kMemTempAlloc);
        finer.reserve(triangles.size() * 4);
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const Vector3f a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
            const Vector3f ab = Normalize(a + b), bc = Normalize(b + c), ac = Normalize(a + c);
            // Three corner triangles and the middle one, all wound like the parent. The count
            // grows 8, 32, 128, 512 over three levels.
            for (const Vector3f& p : {a, ab, ac, ab, b, bc, bc, ac, ab, c, ac, bc})
                finer.push_back(p);
        }
        triangles.swap(finer);
    }
    if (horizon)
    {
        // The wider band goes first, so the narrower pass works on its output and triangles
        // closest to the horizon can be split twice.
        RefineHorizon(triangles, 0.5f);
        RefineHorizon(triangles, 0.25f);
    }
}
