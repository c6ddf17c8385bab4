/*
 * Generates simple meshes from code: a hexagonal prism, planes, a sprite quad, a cube, spheres and
 * a pyramid. Each builder computes its corners, hands positions, further attributes and 16-bit
 * indices to the mesh it is given, and recalculates the bounds last, once the geometry is in. The
 * two light volumes leave their winding to AddOutwardTriangle. AddQuadLightmapUVs instead extends
 * a mesh that is already filled, and depends on its vertices coming in groups of four per face.
 */
#include "Tools/ContentBuilder/BuiltinMeshes.h"
#include <cmath>
#include <utility>
#include <vector>
#include "Runtime/Graphics/Mesh/Mesh.h"

// The prism has corner radius 1 and stands on y = 0, reaching up to height. Caps and sides share
// no vertices, so each face keeps a flat normal: 2 * 7 cap vertices and 6 * 4 side vertices make
// 38, with 72 indices.
void BuildHexPrism(Mesh& mesh, float height)
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<uint16_t> indices;
    Vector3f corners[6];
    for (int i = 0; i < 6; ++i)
    {
        const float angle = float(M_PI) / 3.0f * float(i);
        corners[i] = Vector3f(std::cos(angle), 0.0f, std::sin(angle));
    }
    // Caps: a centre and the six corners each, wound to face out.
    for (int cap = 0; cap < 2; ++cap)
    {
        const float y = cap == 0 ? height : 0.0f;
        const Vector3f normal(0, cap == 0 ? 1.0f : -1.0f, 0);
        const uint16_t centre = uint16_t(positions.size());
        positions.push_back(Vector3f(0, y, 0));
        normals.push_back(normal);
        for (int i = 0; i < 6; ++i)
        {
            positions.push_back(Vector3f(corners[i].x, y, corners[i].z));
            normals.push_back(normal);
        }
        for (int i = 0; i < 6; ++i)
        {
            const uint16_t a = uint16_t(centre + 1 + i);
            // The remainder closes the fan: for i = 5, a is centre + 6 and b returns to centre +
            // 1.
            const uint16_t b = uint16_t(centre + 1 + (i + 1) % 6);
            // The caps face opposite ways, so the same two corners are taken in reverse order;
            // otherwise one cap would be wound inwards.
            if (cap == 0)
                indices.insert(indices.end(), {centre, b, a});
            else
                indices.insert(indices.end(), {centre, a, b});
        }
    }
    // Sides: one quad of four vertices per edge with the edge's outward normal.
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f& p = corners[i];
        const Vector3f& q = corners[(i + 1) % 6];
        // The edge's midpoint, seen from the axis, points straight out of the side. For the first
        // edge it is (0.75, 0, 0.433) with length 0.866, giving the normal (0.866, 0, 0.5). The
        // length is the same for all six edges and never zero.
        const Vector3f mid((p.x + q.x) * 0.5f, 0, (p.z + q.z) * 0.5f);
        const float length = std::sqrt(mid.x * mid.x + mid.z * mid.z);
        const Vector3f normal(mid.x / length, 0, mid.z / length);
        const uint16_t first = uint16_t(positions.size());
        positions.insert(positions.end(), {Vector3f(p.x, 0, p.z), Vector3f(q.x, 0, q.z), Vector3f(q.x, height, q.z), Vector3f(p.x, height, p.z)});
        normals.insert(normals.end(), {normal, normal, normal, normal});
        indices.insert(indices.end(), {first, uint16_t(first + 2), uint16_t(first + 1), first, uint16_t(first + 3), uint16_t(first + 2)});
    }
    mesh.SetObjectName("HexPrism");
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetNormals(normals.data(), uint32_t(normals.size()));
    mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh.RecalculateBounds();
}

// A unit square in the xz plane facing up, stored as one four-index quad instead of two triangles.
void BuildQuadPlane(Mesh& mesh)
{
    const Vector3f positions[4] = {Vector3f(-0.5f, 0, -0.5f), Vector3f(-0.5f, 0, 0.5f), Vector3f(0.5f, 0, 0.5f), Vector3f(0.5f, 0, -0.5f)};
    const Vector3f normals[4] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    const uint16_t quad[4] = {0, 1, 2, 3};
    mesh.SetObjectName("QuadPlane");
    mesh.SetVertices(positions, 4);
    mesh.SetNormals(normals, 4);
    mesh.SetUv(0, uvs, 2, 4);
    mesh.SetIndices(quad, 4, 0, kPrimitiveQuads, Mesh::kIndices16Bit);
    mesh.RecalculateBounds();
}

// A unit square in the xy plane, wound to face negative z. It carries white vertex colours and
// texture coordinates but no normals.
void BuildSpriteQuad(Mesh& mesh)
{
    const Vector3f positions[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(-0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, -0.5f, 0)};
    const ColorRGBA32 white[4] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                  ColorRGBA32(255, 255, 255, 255)};
    const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    const uint16_t triangles[6] = {0, 1, 2, 2, 3, 0};
    mesh.SetObjectName("SpriteQuad");
    mesh.SetVertices(positions, 4);
    mesh.SetColors32(white, 4);
    mesh.SetUv(0, uvs, 2, 4);
    mesh.SetIndices(triangles, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh.RecalculateBounds();
}

// Six faces with four vertices of their own, 24 in all, so that normals stay flat at the edges.
// The consecutive groups of four are also the layout AddQuadLightmapUVs needs.
void BuildCube(Mesh& mesh)
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<uint16_t> indices;
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {1.0f, -1.0f})
        {
            const Vector3f n = axes[axis] * side;
            const Vector3f u = axes[(axis + 1) % 3];
            // Derived from n, v flips along with the side, so one corner order and one index
            // pattern wind both opposite faces outwards.
            const Vector3f v = Cross(n, u);
            const uint16_t first = uint16_t(positions.size());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : corners)
            {
                // The sum has components of 1 or -1 and is halved to a unit cube: the first corner
                // of the +x face is (0.5, -0.5, -0.5).
                positions.push_back((n + u * c[0] + v * c[1]) * 0.5f);
                normals.push_back(n);
            }
            for (uint16_t i : {0, 1, 2, 2, 3, 0})
                indices.push_back(uint16_t(first + i));
        }
    mesh.SetObjectName("Cube");
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetNormals(normals.data(), uint32_t(normals.size()));
    mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh.RecalculateBounds();
}

// The corners of BuildQuadPlane, but as two triangles and without texture coordinates.
void BuildLitPlane(Mesh& mesh)
{
    const Vector3f positions[4] = {Vector3f(-0.5f, 0, -0.5f), Vector3f(-0.5f, 0, 0.5f), Vector3f(0.5f, 0, 0.5f), Vector3f(0.5f, 0, -0.5f)};
    const Vector3f normals[4] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    const uint16_t triangles[6] = {0, 1, 2, 2, 3, 0};
    mesh.SetObjectName("Plane");
    mesh.SetVertices(positions, 4);
    mesh.SetNormals(normals, 4);
    mesh.SetIndices(triangles, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh.RecalculateBounds();
}

// A sphere of diameter 1 on a latitude and longitude grid. The 25 * 49 = 1225 vertices fit 16-bit
// indices; finer grids have to stay within 65536.
void BuildSphere(Mesh& mesh)
{
    const int rings = 24, segments = 48;
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<uint16_t> indices;
    for (int r = 0; r <= rings; ++r)
    {
        const float polar = 3.14159265f * float(r) / float(rings);
        // The last column repeats the first one's positions, so a cell can use a + 1 without
        // wrapping around at the seam.
        for (int g = 0; g <= segments; ++g)
        {
            const float around = 6.2831853f * float(g) / float(segments);
            const Vector3f n(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around));
            normals.push_back(n);
            positions.push_back(n * 0.5f);
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int g = 0; g < segments; ++g)
        {
            // A row holds segments + 1 vertices, so b lies directly below a: for r = 1 and g = 0,
            // a is 49 and b is 98.
            const uint16_t a = uint16_t(r * (segments + 1) + g), b = uint16_t(a + segments + 1);
            for (uint16_t i : {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)})
                indices.push_back(i);
        }
    mesh.SetObjectName("Sphere");
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetNormals(normals.data(), uint32_t(normals.size()));
    mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh.RecalculateBounds();
}

namespace
{
// Appends the triangle wound clockwise as seen from outside (the engine's front faces), outside being away from
// the centre.
void AddOutwardTriangle(std::vector<uint16_t>& indices, const std::vector<Vector3f>& positions, const Vector3f& centre, uint16_t a, uint16_t b,
                        uint16_t c)
{
    // With this cross product, a normal pointing away from the centre means the order is already
    // right; otherwise swapping two corners reverses it. The centre has to lie inside a convex
    // volume for this test to hold.
    const Vector3f n = Cross(positions[b] - positions[a], positions[c] - positions[a]);
    const Vector3f middle = (positions[a] + positions[b] + positions[c]) * (1.0f / 3.0f);
    if (Dot(n, middle - centre) < 0.0f)
        std::swap(b, c);
    for (uint16_t i : {a, b, c})
        indices.push_back(i);
}
}  // namespace

// Rings and segments both have to be at least 3, as at 2 a cosine in the radius drops to about
// zero. With 4 rings and 8 segments the radius is 1 / (0.707 * 0.924), about 1.53. The (rings + 1)
// * (segments + 1) vertices have to fit 16-bit indices.
void BuildLightVolumeSphere(Mesh& mesh, const char* name, int rings, int segments)
{
    // Vertices pushed out so that even the flattest face stays outside the unit sphere.
    const float radius = 1.0f / (std::cos(3.14159265f / float(rings)) * std::cos(3.14159265f / float(segments)));
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    for (int r = 0; r <= rings; ++r)
    {
        const float polar = 3.14159265f * float(r) / float(rings);
        for (int g = 0; g <= segments; ++g)
        {
            const float around = 6.2831853f * float(g) / float(segments);
            positions.push_back(Vector3f(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)) * radius);
        }
    }
    const Vector3f centre(0, 0, 0);
    for (int r = 0; r < rings; ++r)
        for (int g = 0; g < segments; ++g)
        {
            const uint16_t a = uint16_t(r * (segments + 1) + g), b = uint16_t(a + segments + 1);
            // At the poles a whole row falls on one point, so one triangle of each cell has no
            // area and no usable normal. The first row leaves out the upper triangle, the last row
            // the lower one.
            if (r != 0)
                AddOutwardTriangle(indices, positions, centre, a, b, uint16_t(a + 1));
            if (r != rings - 1)
                AddOutwardTriangle(indices, positions, centre, uint16_t(a + 1), b, uint16_t(b + 1));
        }
    mesh.SetObjectName(name);
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh.RecalculateBounds();
}

// The apex is at the origin and the square base at z = 1 spans -1 to 1 in x and y. The centre at z
// = 0.75 lies inside, as the winding test needs.
void BuildLightVolumePyramid(Mesh& mesh)
{
    const std::vector<Vector3f> positions = {Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};
    const Vector3f centre(0, 0, 0.75f);
    std::vector<uint16_t> indices;
    for (uint16_t side = 1; side <= 4; ++side)
        AddOutwardTriangle(indices, positions, centre, 0, side, uint16_t(side % 4 + 1));
    AddOutwardTriangle(indices, positions, centre, 1, 2, 3);
    AddOutwardTriangle(indices, positions, centre, 1, 3, 4);
    mesh.SetObjectName("pyramid");
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh.RecalculateBounds();
}

// Gives every face its own cell in a grid over the unit square. Each four successive vertices have
// to be one face in order around its edge, as in BuildCube and the planes; the seven-vertex caps
// of BuildHexPrism do not fit this.
void AddQuadLightmapUVs(Mesh& mesh)
{
    const uint32_t count = mesh.GetVertexCount();
    const uint32_t quads = count / 4;
    // The grid is as near to square as the count allows, with rows rounded up: a cube's 6 faces
    // get 3 columns and 2 rows. A single face takes the whole square without a margin.
    const uint32_t columns = quads > 1 ? uint32_t(std::ceil(std::sqrt(float(quads)))) : 1;
    const uint32_t rows = quads > 1 ? (quads + columns - 1) / columns : 1;
    // A cell's margin, so a filtered read at a face's edge does not take its neighbour's light.
    const float margin = quads > 1 ? 0.12f : 0.0f;
    std::vector<float> uvs;
    uvs.reserve(size_t(count) * 2);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t quad = i / 4;
        const float cell[2] = {float(quad % columns), float(quad / columns)};
        const float size[2] = {1.0f / float(columns), 1.0f / float(rows)};
        // The margin is taken off both sides of the cell, hence the factor of two. Face 4 of a
        // cube is in column 1, row 1, and runs from (1.12 / 3, 1.12 / 2) = (0.373, 0.56) to (1.88
        // / 3, 1.88 / 2) = (0.627, 0.94).
        for (int k = 0; k < 2; ++k)
            uvs.push_back((cell[k] + margin + corners[i % 4][k] * (1.0f - 2.0f * margin)) * size[k]);
    }
    // The baked lightmaps' set (uv1) and the realtime ones' (uv2) are the same cells.
    mesh.SetUv(1, uvs.data(), 2, count);
    mesh.SetUv(2, uvs.data(), 2, count);
}
