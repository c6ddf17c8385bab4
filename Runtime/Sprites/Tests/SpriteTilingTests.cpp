/*
 * Builds sprite tiling meshes and compares vertices, indices, submesh ranges and log messages with
 * values worked out by hand. Most tests go through Generate, which owns the mesh, waits for the
 * fill and returns a plain copy, so checks never touch a mesh that is still being written. Two
 * tests work one level lower, on ComputeSliceSections and FillTiledSpriteMesh, and one starts real
 * workers, which it must stop again because Generate counts on the fill running on its own thread.
 * The last two cover comparing and serializing SpriteTilingProperty.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Sprites/SpriteTiling.h"

namespace
{
// A sprite of w x h units at 100 pixels per unit, borders in units, texture (0, 0)..(1, 1).
SpriteTilingSource Sprite(float w, float h, Vector4f borderUnits = Vector4f(), Vector2f pivot = Vector2f(0.5f, 0.5f))
{
    SpriteTilingSource s;
    s.rectSize = Vector2f(w * 100, h * 100);
    s.border = Vector4f(borderUnits.x * 100, borderUnits.y * 100, borderUnits.z * 100, borderUnits.w * 100);
    s.pivot = pivot;
    s.pixelsToUnits = 100;
    s.uvBottomLeft = Vector2f(0, 0);
    s.uvTopRight = Vector2f(1, 1);
    return s;
}

// A copy of what the tests look at, so it stays valid after the mesh itself is released.
struct TilingMesh
{
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uvs;
    std::vector<uint16_t> indices;
    SubMesh subMesh;
    uint32_t channels = 0;
};

// Call this only once the fill has finished, since it reads the buffers directly.
TilingMesh ReadMesh(SharedMeshData& mesh)
{
    TilingMesh out;
    out.channels = mesh.vertexData.GetChannelMask();
    const uint32_t n = mesh.GetVertexCount();
    TypedChannelIterator<Vector3f> p = mesh.vertexData.GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    TypedChannelIterator<Vector2f> t = mesh.vertexData.GetChannelIterator<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2);
    // A missing channel gives a null pointer and ends the loop at once, so the vectors stay empty
    // and the size checks fail instead of the read.
    for (uint32_t v = 0; v < n && p.pointer && t.pointer; ++v)
    {
        out.positions.push_back(p[v]);
        out.uvs.push_back(t[v]);
    }
    out.indices.assign(mesh.GetIndices(), mesh.GetIndices() + mesh.GetIndexCount());
    // Without a submesh the default one stays in place.
    if (!mesh.m_SubMeshes.empty())
        out.subMesh = mesh.m_SubMeshes[0];
    return out;
}

struct Generated
{
    // False when the call wrote the fallback quad itself instead of starting a fill.
    bool scheduled;
    TilingMesh mesh;
    std::vector<CapturedLogEntry> log;
};

// Without a job system the fill runs at once on this thread.
Generated Generate(const SpriteTilingSource& sprite, Vector2f size, int32_t mode, bool adaptive = false, float threshold = 0.5f)
{
    // Capturing starts before the call so that messages from both the call and the fill land in
    // the log.
    LogCapture capture;
    SharedMeshData* mesh = SharedMeshData::Create(kMemDefault);
    mesh->AddRef();  // the reference handed over
    JobWaitHandle handle;
    Generated g;
    g.scheduled = GenerateSpriteTilingMesh(handle, mesh, size, mode, adaptive, sprite, threshold);
    WaitForJobCompletion(handle);
    // Back at one, the reference from Create: the reference added above must be dropped whether
    // the fill ran or the fallback quad was used.
    EXPECT_EQ(1, mesh->GetRefCount());
    // Copy before Release, which gives up the last reference.
    g.mesh = ReadMesh(*mesh);
    mesh->Release();
    g.log = capture.Take();
    return g;
}

// Every index names a vertex; the sum of the triangles' unsigned areas.
double CheckedTilingArea(const TilingMesh& m)
{
    // Summing in double keeps rounding small over many tiles. Since the areas are unsigned,
    // overlapping cells make the sum too large and gaps make it too small, whatever the winding.
    double area = 0;
    EXPECT_EQ(0u, m.indices.size() % 3);
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    {
        for (int k = 0; k < 3; ++k)
            if (m.indices[i + k] >= m.positions.size())
            {
                ADD_FAILURE() << "index " << m.indices[i + k] << " of " << m.positions.size() << " vertices";
                // Leave before the bad index is used to read a position.
                return 0;
            }
        const Vector3f a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        // Half the cross product of two edges: for (0,0), (1,1), (1,0) it is |1*0 - 1*1| / 2 =
        // 0.5, half a unit quad.
        area += std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

void ExpectBounds(const TilingMesh& m, Vector2f lo, Vector2f hi)
{
    // The limits start inside out, so a mesh without vertices keeps them and fails the comparisons
    // below.
    Vector2f mn(1e30f, 1e30f), mx(-1e30f, -1e30f);
    for (const Vector3f& p : m.positions)
    {
        mn = Vector2f(std::fmin(mn.x, p.x), std::fmin(mn.y, p.y));
        mx = Vector2f(std::fmax(mx.x, p.x), std::fmax(mx.y, p.y));
        EXPECT_EQ(0.0f, p.z);
    }
    EXPECT_NEAR(lo.x, mn.x, 1e-5f);
    EXPECT_NEAR(lo.y, mn.y, 1e-5f);
    EXPECT_NEAR(hi.x, mx.x, 1e-5f);
    EXPECT_NEAR(hi.y, mx.y, 1e-5f);
}

// Position and first texture coordinate, and nothing else, are what a tiling mesh carries.
const uint32_t kTilingChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
}

TEST(SpriteTiling, SlicedSpritesMakeOneQuadPerDrawnCell)
{
    struct Case { Vector4f border; size_t vertices, indices; };
    // Without borders only the centre cell is drawn: 4 vertices and 6 indices. Borders on all four
    // sides give nine cells: 9 * 4 = 36 and 9 * 6 = 54.
    const Case cases[] = {{Vector4f(), 4, 6}, {Vector4f(0.25f, 0.5f, 0.25f, 0.25f), 36, 54}};
    for (const Case& c : cases)
    {
        const Generated g = Generate(Sprite(2, 2, c.border), Vector2f(4, 3), kSpriteTilingSliced);
        EXPECT_TRUE(g.scheduled);
        EXPECT_TRUE(g.log.empty());
        EXPECT_EQ(c.vertices, g.mesh.positions.size());
        EXPECT_EQ(c.indices, g.mesh.indices.size());
        EXPECT_EQ(kTilingChannelMask, g.mesh.channels);
        EXPECT_EQ(c.indices, g.mesh.subMesh.indexCount);
        EXPECT_EQ(c.vertices, g.mesh.subMesh.vertexCount);
        EXPECT_EQ(0u, g.mesh.subMesh.firstByte);
        EXPECT_EQ(0u, g.mesh.subMesh.firstVertex);
        // The area is that of the drawn size, 4 * 3, not of the 2 x 2 sprite.
        EXPECT_NEAR(12.0, CheckedTilingArea(g.mesh), 1e-4);
        ExpectBounds(g.mesh, Vector2f(-2, -1.5f), Vector2f(2, 1.5f));
    }
    // The borderless quad shows the whole texture rectangle, corner to corner.
    const Generated plain = Generate(Sprite(2, 2), Vector2f(4, 3), kSpriteTilingSliced);
    // Corners run bottom left, bottom right, top right, top left; the index list below depends on
    // this order.
    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(uvs[v], plain.mesh.uvs[v]);
    const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 6), plain.mesh.indices);
}

TEST(SpriteTiling, BordersWiderThanTheSizeShrinkAndTheCentreColumnGoes)
{
    // Room for the full grid; the returned count says how many entries were filled.
    SpriteSliceSection sections[kMaxSpriteSliceSections];
    // Left 1 + right 0.5 over a width of 1: both scaled by 2/3; the centre row stays.
    const int count = ComputeSliceSections(Vector4f(1, 0.5f, 0.5f, 0.5f), Vector2f(0, 0), Vector2f(1, 4), Vector2f(3, 3), sections);
    ASSERT_EQ(6, count);
    // Cells are numbered three to a row, so losing the centre column removes 1, 4 and 7.
    const int indices[6] = {0, 2, 3, 5, 6, 8};
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(indices[i], sections[i].sectionIndex);
    // 1 * 2/3 and 0.5 * 2/3 add up to exactly the width of 1, which leaves nothing for the centre.
    EXPECT_NEAR(2.0f / 3.0f, sections[0].size.x, 1e-6f);
    EXPECT_NEAR(1.0f / 3.0f, sections[1].size.x, 1e-6f);
    EXPECT_NEAR(2.0f / 3.0f, sections[1].position.x, 1e-6f);  // the two border columns meet
    // Measured on the 3 wide sprite: the right border starts at 3 - 0.5, unaffected by the
    // shrinking.
    EXPECT_EQ(2.5f, sections[1].textureStart.x);                // the texture keeps its own borders
    EXPECT_EQ(0.5f, sections[1].textureSize.x);
    EXPECT_EQ(3.0f, sections[2].size.y);  // centre row: 4 - 0.5 - 0.5
}

TEST(SpriteTiling, ContinuousTilingCutsTheLastTileAndKeepsTheLeftOfItsTexture)
{
    // A borderless 1 x 1 sprite is all centre; 2.5 x 1 with pivot 0.
    const Generated g = Generate(Sprite(1, 1, Vector4f(), Vector2f(0, 0)), Vector2f(2.5f, 1), kSpriteTilingTiled);
    // Two whole tiles and one half tile, each with its own 4 vertices and 6 indices; neighbours
    // share none.
    ASSERT_EQ(12u, g.mesh.positions.size());
    ASSERT_EQ(18u, g.mesh.indices.size());
    EXPECT_NEAR(2.5, CheckedTilingArea(g.mesh), 1e-5);
    // The third quad: from x 2 to 2.5, u from 0 to 0.5.
    EXPECT_EQ(2.0f, g.mesh.positions[8].x);
    // Half a tile is left after two whole ones, and u stops at 0.5 with it, so the texture is cut
    // rather than squeezed.
    EXPECT_EQ(2.5f, g.mesh.positions[9].x);
    EXPECT_EQ(0.0f, g.mesh.uvs[8].x);
    EXPECT_EQ(0.5f, g.mesh.uvs[9].x);
    // The height is one whole tile, so v still reaches the top.
    EXPECT_EQ(1.0f, g.mesh.uvs[10].y);
}

TEST(SpriteTiling, AdaptiveTilingStretchesAWholeNumberOfTiles)
{
    // Width over tile gives a whole part and a fraction, and the fraction decides on one more
    // tile. 2.4 stays at 2 tiles of 1.2, 2.6 goes up to 3 tiles of about 0.867, and 0.3 still gets
    // one tile.
    struct Case { float tile, width; int tiles; float tileWidth; };
    const Case cases[] = {
        {1, 2.4f, 2, 1.2f}, {1, 2.6f, 3, 2.6f / 3}, {1, 0.3f, 1, 0.3f},
        {2, 5.0f, 2, 2.5f},  // fraction 0.5 of a tile is weighed against 2 * 0.5
    };
    for (const Case& c : cases)
    {
        const Generated g = Generate(Sprite(c.tile, 1, Vector4f(), Vector2f(0, 0)), Vector2f(c.width, 1), kSpriteTilingTiled, true, 0.5f);
        ASSERT_EQ(size_t(4 * c.tiles), g.mesh.positions.size()) << c.width;
        // Vertices 0 and 1 are the bottom corners of the first tile, so their distance is the
        // stretched tile width.
        EXPECT_NEAR(c.tileWidth, g.mesh.positions[1].x - g.mesh.positions[0].x, 1e-5f) << c.width;
        EXPECT_EQ(1.0f, g.mesh.uvs[1].x) << "adaptive tiles show their whole texture";
        // The height is 1, so the area equals the width.
        EXPECT_NEAR(c.width, CheckedTilingArea(g.mesh), 1e-4) << c.width;
    }
}

TEST(SpriteTiling, NegativeWidthLaysTheGridOutBehindThePivotUnmirrored)
{
    const Generated g = Generate(Sprite(1, 1, Vector4f(0.25f, 0, 0.25f, 0), Vector2f(0, 0)), Vector2f(-3, 1), kSpriteTilingSliced);
    // Only the left and right borders are set, so there is one row of three cells.
    ASSERT_EQ(12u, g.mesh.positions.size());
    // With the pivot at 0 a width of -3 covers x from -3 to 0.
    ExpectBounds(g.mesh, Vector2f(-3, 0), Vector2f(0, 1));
    // The left border cell comes first, at the far left, with the left of the texture.
    EXPECT_EQ(-3.0f, g.mesh.positions[0].x);
    EXPECT_EQ(0.0f, g.mesh.uvs[0].x);
    // The border takes 0.25 of a sprite one unit wide, hence u of 0.25 at its right edge.
    EXPECT_EQ(0.25f, g.mesh.uvs[1].x);
}

TEST(SpriteTiling, NothingToDrawOrTooMuchGivesTheFallbackQuad)
{
    // An empty message means that the case must log nothing: a zero size is a normal input, not an
    // error.
    struct Case { const char* name; SpriteTilingSource sprite; Vector2f size; int32_t mode; std::string message; };
    const std::string tooBig = "Cannot generate 9 slice most likely because the size is too big. Requires ";
    // 200 * 200 tiles need 40000 * 4 vertices and 40000 * 6 indices, far beyond what 16-bit
    // indices can name. Counts that do not fit an int are reported as 2147483647, also when the
    // ratio of size to tile, here 1e30 / 1e-30, overflows float to infinity.
    const Case cases[] = {
        {"zero width", Sprite(1, 1), Vector2f(0, 2), kSpriteTilingTiled, ""},
        {"200 x 200 tiles", Sprite(1, 1), Vector2f(200, 200), kSpriteTilingTiled, tooBig + "160000 vertices and 240000 indices"},
        {"counts past int", Sprite(1, 1), Vector2f(1e30f, 1e30f), kSpriteTilingTiled, tooBig + "2147483647 vertices and 2147483647 indices"},
        {"infinite ratio", Sprite(1e-30f, 1), Vector2f(1e30f, 1), kSpriteTilingTiled, tooBig + "2147483647 vertices and 2147483647 indices"},
        {"no pixels per unit", [] { SpriteTilingSource s = Sprite(1, 1); s.pixelsToUnits = 0; return s; }(), Vector2f(2, 2),
         kSpriteTilingSliced, "Sprite tiling needs a positive pixels-per-unit value, not 0"},
    };
    for (const Case& c : cases)
    {
        const Generated g = Generate(c.sprite, c.size, c.mode);
        EXPECT_FALSE(g.scheduled) << c.name;
        if (c.message.empty())
            EXPECT_TRUE(g.log.empty()) << c.name;
        else
        {
            ASSERT_EQ(1u, g.log.size()) << c.name;
            EXPECT_EQ(c.message, g.log[0].message) << c.name;
        }
        ASSERT_EQ(4u, g.mesh.positions.size()) << c.name;
        // The fallback quad goes round the other way from a tiled one: vertex 1 is the top left
        // corner and vertex 3 the bottom right, as the uvs below show. Its index list therefore
        // differs too.
        const uint16_t indices[6] = {0, 1, 3, 1, 2, 3};
        EXPECT_EQ(std::vector<uint16_t>(indices, indices + 6), g.mesh.indices) << c.name;
        EXPECT_EQ(6u, g.mesh.subMesh.indexCount);
        EXPECT_EQ(4u, g.mesh.subMesh.vertexCount);
        // The pivot is in the middle, so the quad starts half the size before the origin. It keeps
        // the requested size even when that is zero or huge.
        const Vector2f origin(-0.5f * c.size.x, -0.5f * c.size.y);
        EXPECT_EQ(Vector3f(origin.x, origin.y, 0), g.mesh.positions[0]) << c.name;
        EXPECT_EQ(Vector3f(origin.x + c.size.x, origin.y + c.size.y, 0), g.mesh.positions[2]) << c.name;
        EXPECT_EQ(Vector2f(0, 1), g.mesh.uvs[1]) << c.name;
        EXPECT_EQ(Vector2f(1, 0), g.mesh.uvs[3]) << c.name;
    }
}

TEST(SpriteTiling, AMeshTooSmallStopsTheFillAndNarrowsTheSubmesh)
{
    LogCapture capture;
    SharedMeshData* mesh = SharedMeshData::Create(kMemDefault);
    // Room for two quads; the sections ask for 2 x 2 tiles and then one more quad.
    VertexData& vd = mesh->vertexData;
    // 8 vertices are two quads.
    vd.Resize(8, kTilingChannelMask, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
    // The buffer is sized in bytes: 12 indices of 2 bytes. The filler makes an index that was
    // never written read as 0xEEEE, far above 8 vertices, so CheckedTilingArea would report it.
    mesh->m_IndexBuffer.resize_initialized(2 * 12, 0xEE);
    SubMesh sub;
    sub.indexCount = 12;
    sub.vertexCount = 8;
    mesh->m_SubMeshes.push_back(sub);

    SpriteTilingMeshJobData data;
    data.uvRect = Vector4f(0, 0, 1, 1);
    data.spriteSize = Vector2f(1, 1);
    data.mesh = mesh;
    data.drawMode = kSpriteTilingTiled;
    // With tiles of 1 x 1 this section, 1 x 2 in size, takes two quads and uses up all 8 vertices
    // and 12 indices. The next one, 2 x 1, wants two more, which makes the 16 and 24 of the
    // message.
    data.sections[0] = SpriteSliceSection{4, Vector2f(0, 0), Vector2f(1, 1), Vector2f(0, 0), Vector2f(1, 2)};
    data.sections[1] = SpriteSliceSection{5, Vector2f(0, 0), Vector2f(1, 1), Vector2f(1, 0), Vector2f(2, 1)};
    data.sectionCount = 2;
    FillTiledSpriteMesh(data);

    const std::vector<CapturedLogEntry> log = capture.Take();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Only allocated 8,12 but needs 16, 24 for Sprite tiling generation", log[0].message);
    const TilingMesh m = ReadMesh(*mesh);
    // The first section stays drawn in full; its two unit tiles give the area of 2.
    EXPECT_EQ(8u, m.subMesh.vertexCount);
    EXPECT_EQ(12u, m.subMesh.indexCount);
    EXPECT_NEAR(2.0, CheckedTilingArea(m), 1e-6);

    // A section that does not fit at all leaves an empty submesh, not stale indices.
    data.sections[0].size = Vector2f(3, 3);
    data.sectionCount = 1;
    FillTiledSpriteMesh(data);
    // 3 x 3 tiles need 36 vertices where 8 exist. The buffers still hold the earlier quads, so
    // only the zero counts keep those from being drawn.
    EXPECT_EQ(0u, mesh->m_SubMeshes[0].indexCount);
    EXPECT_EQ(0u, mesh->m_SubMeshes[0].vertexCount);
    mesh->Release();
}

TEST(SpriteTiling, TheFillRunsAsAWorkerJobThatDropsItsMeshReference)
{
    // From here on the fill runs on a worker, so the mesh may be read only after the wait below.
    InitializeJobSystem(2);
    SharedMeshData* mesh = SharedMeshData::Create(kMemDefault);
    // The mesh had other channels before: they go.
    mesh->vertexData.Resize(3, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor), 0,
                            kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
    JobWaitHandle handle;
    for (int round = 0; round < 3; ++round)
    {
        // Each job drops one reference when it is done, so each round has to hand over a new one.
        mesh->AddRef();
        // The second and later rounds find the previous job still on the handle.
        EXPECT_TRUE(GenerateSpriteTilingMesh(handle, mesh, Vector2f(3.5f + round, 2), kSpriteTilingTiled, false,
                                             Sprite(1, 1, Vector4f(0.25f, 0.25f, 0.25f, 0.25f)), 0.5f));
    }
    EXPECT_FALSE(handle.IsEmpty());
    WaitForJobCompletion(handle);
    // Three references were handed over and all three are gone.
    EXPECT_EQ(1, mesh->GetRefCount());
    const TilingMesh m = ReadMesh(*mesh);
    EXPECT_EQ(kTilingChannelMask, m.channels);
    // The mesh holds the last round's layout: 3.5 + 2 = 5.5 wide and 2 high.
    EXPECT_NEAR(5.5 * 2, CheckedTilingArea(m), 1e-4);
    ExpectBounds(m, Vector2f(-2.75f, -1), Vector2f(2.75f, 1));
    mesh->Release();
    // Other tests expect the fill to run at once on their own thread.
    CleanupJobSystem();
}

TEST(SpriteTiling, RandomLayoutsKeepValidIndicesAndCoverTheirArea)
{
    // The fixed seed repeats the same cases on each run, so the case number in a failure can be
    // looked up again.
    std::mt19937 rng(111);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 300; ++i)
    {
        const float w = 0.2f + 3 * unit(rng), h = 0.2f + 3 * unit(rng);
        // Each border takes at most half a side, so two facing ones together do not exceed the
        // sprite.
        const Vector4f border(w * 0.5f * unit(rng), h * 0.5f * unit(rng), w * 0.5f * unit(rng), h * 0.5f * unit(rng));
        // Sizes run from -3.6 to 8.4, so both signs occur and the expected area needs the absolute
        // value.
        const Vector2f size((unit(rng) - 0.3f) * 12, (unit(rng) - 0.3f) * 12);
        const int32_t mode = unit(rng) < 0.5f ? kSpriteTilingSliced : kSpriteTilingTiled;
        const Generated g = Generate(Sprite(w, h, border, Vector2f(unit(rng), unit(rng))), size, mode, unit(rng) < 0.5f, unit(rng));
        // Holds for the fallback quad as well, which also covers the whole size; scheduled is
        // therefore left unchecked.
        EXPECT_EQ(g.mesh.indices.size(), g.mesh.subMesh.indexCount);
        const double area = CheckedTilingArea(g.mesh);
        // Borders never cover the sprite here, so the cells leave no gap.
        EXPECT_NEAR(std::fabs(double(size.x) * size.y), area, 1e-3 * (1 + area)) << "case " << i;
        // One broken layout is enough; stopping here keeps the output short.
        if (HasFailure())
            return;
    }
}

TEST(SpriteTilingProperty, ThresholdsWithinAMillionthAreEqual)
{
    SpriteTilingProperty a;
    a.border = Vector4f(0.1f, 0.2f, 0.3f, 0.4f);
    a.newSize = Vector2f(3, 2);
    a.drawMode = kSpriteTilingTiled;
    a.adaptiveTilingThreshold = 0.5f;
    SpriteTilingProperty b = a;
    // 5e-7 away counts as equal, while the 2e-6 further down does not.
    b.adaptiveTilingThreshold = 0.5000005f;
    EXPECT_TRUE(SpriteTilingProperty::Equals(a, b));
    b.adaptiveTilingThreshold = 0.500002f;
    EXPECT_TRUE(SpriteTilingProperty::Differs(a, b));
    // Start again from equal values, so that adaptiveTiling alone makes the difference.
    b = a;
    b.adaptiveTiling = true;
    EXPECT_TRUE(SpriteTilingProperty::Differs(a, b));
}

TEST(SpriteTilingProperty, StoresItsFieldsInOrderAndReadsThemBack)
{
    SpriteTilingProperty p;
    p.border = Vector4f(0.1f, 0.2f, 0.3f, 0.4f);
    p.pivot = Vector2f(0.5f, 0.25f);
    p.oldSize = Vector2f(1, 2);
    p.newSize = Vector2f(3, 4);
    p.drawMode = kSpriteTilingTiled;
    p.adaptiveTiling = true;
    p.adaptiveTilingThreshold = 0.75f;
    dynamic_array<uint8_t> bytes(kMemDefault);
    ASSERT_TRUE(WriteToMemory(p, bytes));
    // One Vector4f, three Vector2f, a float, an int and a bool of one byte: 49 bytes, with no
    // padding at the end.
    EXPECT_EQ(16u + 3 * 8 + 4 + 4 + 1, bytes.size());
    float threshold;
    // The threshold follows the vectors at 16 + 3 * 8 = 40, ahead of drawMode, although it is set
    // last above.
    std::memcpy(&threshold, bytes.data() + 40, 4);
    EXPECT_EQ(0.75f, threshold);
    SpriteTilingProperty q;
    ASSERT_TRUE(ReadFromMemory(q, bytes));
    EXPECT_TRUE(SpriteTilingProperty::Equals(p, q));

    TypeTree tree;
    GenerateTypeTree(p, tree);
    // The order of the stored bytes, which the type tree has to describe field by field.
    const char* names[] = {"border", "pivot", "oldSize", "newSize", "adaptiveTilingThreshold", "drawMode", "adaptiveTiling"};
    const char* types[] = {"Vector4f", "Vector2f", "Vector2f", "Vector2f", "float", "int", "bool"};
    TypeTreeNodeRef field = tree.Root().FirstChild();
    for (int i = 0; i < 7; ++i, field = field.NextSibling())
    {
        ASSERT_FALSE(field.IsNull()) << names[i];
        EXPECT_STREQ(names[i], field.FieldName());
        EXPECT_STREQ(types[i], field.TypeName());
    }
    // No eighth field may follow.
    EXPECT_TRUE(field.IsNull());
}
