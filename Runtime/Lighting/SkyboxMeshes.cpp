#include "Runtime/Lighting/SkyboxMeshes.h"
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
            const Vector3f p = face.normal + face.u * corners[i][0] + face.v * corners[i][1];
            positions[f * 6 + i] = p;
            uvs[(f * 6 + i) * 3 + 0] = p.x;
            uvs[(f * 6 + i) * 3 + 1] = p.y;
            uvs[(f * 6 + i) * 3 + 2] = p.z;
        }
    mesh.SetObjectName("Skybox Cube");
    mesh.SetVertices(positions, 36);
    mesh.SetUv(0, uvs, 3, 36);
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

void BuildSkyboxSphereTriangles(int levels, dynamic_array<Vector3f>& triangles)
{
    triangles.resize_uninitialized(0);
    const Vector3f axes[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    for (int x = 0; x < 2; ++x)
        for (int y = 2; y < 4; ++y)
            for (int z = 4; z < 6; ++z)
            {
                triangles.push_back(axes[x]);
                triangles.push_back(axes[y]);
                triangles.push_back(axes[z]);
            }
    for (int level = 0; level < levels; ++level)
    {
        dynamic_array<Vector3f> finer(kMemTempAlloc);
        finer.reserve(triangles.size() * 4);
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const Vector3f a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
            const Vector3f ab = Normalize(a + b), bc = Normalize(b + c), ca = Normalize(c + a);
            const Vector3f out[12] = {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca};
            for (const Vector3f& p : out)
                finer.push_back(p);
        }
        triangles.swap(finer);
    }
}
