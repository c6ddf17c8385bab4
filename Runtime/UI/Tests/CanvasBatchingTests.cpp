#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <atomic>
#include <random>
#include <string>
#include <vector>
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/UI/CanvasBatchBuild.h"
#include "Runtime/UI/CanvasBatchDepths.h"
#include "Runtime/UI/CanvasBatchSort.h"
#include "Runtime/UI/CanvasVertexAlpha.h"
#include "Runtime/UI/Tests/CanvasTestGeometry.h"

using namespace UI;
using UI::testing::MakeElement;
using UI::testing::MakeQuadMesh;

namespace
{
// Empty outputs have no storage (null data), which memcmp may not be given even for no bytes.
bool SameBytes(const void* a, const void* b, size_t count)
{
    return count == 0 || std::memcmp(a, b, count) == 0;
}

// Runs the stages in order on the calling thread, as the jobs do.
struct StagedBuild
{
    dynamic_array<CanvasRenderRecord> records{kMemTempAlloc};
    dynamic_array<const CanvasRenderRecord*> recordOrder{kMemTempAlloc};
    dynamic_array<const CanvasRenderRecord*> sorted{kMemTempAlloc};
    dynamic_array<int32_t> depths{kMemTempAlloc};
    CanvasRecordTotals totals;
    CanvasBatchOutput output;

    StagedBuild(const dynamic_array<CanvasElement>& elements, float alpha = 1.0f, CanvasBatchParameters parameters = {})
    {
        CollectCanvasRecords(elements.data(), 0, int(elements.size()), parameters, records, totals);
        for (size_t i = 0; i < records.size(); ++i)
        {
            records[i].recordIndex = int32_t(i);
            recordOrder.push_back(&records[i]);
        }
        int32_t cell = CanvasBuildCellSize(parameters.canvasCellSize, parameters.bucketSize, totals.bounds);
        SortCanvasRecords(recordOrder.data(), int(recordOrder.size()), cell, sorted, &depths);
        BuildCanvasBatches(sorted.data(), int(sorted.size()), alpha, parameters.linear, output);
    }
    ~StagedBuild()
    {
        ReleaseCanvasRecords(records);
    }
};

class CanvasBatchingTest : public ::testing::Test
{
protected:
    void SetUp() override { quad = MakeQuadMesh(1); }
    void TearDown() override { quad->Release(); }
    SharedMeshData* quad = nullptr;
};
}  // namespace

TEST(CanvasVertexLayoutTest, StrideFollowsChannelFlags)
{
    struct Case
    {
        int32_t flags;
        uint32_t stride;
    } cases[] = {{0, 24}, {1 | 8, 44}, {16, 40}, {2 | 4, 40}, {31, 76}};
    for (const Case& c : cases)
        EXPECT_EQ(c.stride, CanvasVertexStride(c.flags)) << c.flags;
}

TEST_F(CanvasBatchingTest, OverlappingSameMaterialShareADrawItemAndAnOtherTextureBetweenKeepsOrder)
{
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    elements.push_back(MakeElement(quad, 10, 1, 0, 0, 100, 100));
    elements.push_back(MakeElement(quad, 10, 1, 50, 50, 100, 100));
    {
        StagedBuild build(elements);
        EXPECT_EQ(build.depths[0], build.depths[1]);
        ASSERT_EQ(1u, build.output.drawItems.size());
        EXPECT_EQ(8, build.output.drawItems[0].range.vertexCount);
    }
    // A text of another texture between them, overlapping both, lifts the later image.
    elements.insert(elements.begin() + 1, MakeElement(quad, 10, 2, 20, 20, 100, 100));
    StagedBuild build(elements);
    ASSERT_EQ(3u, build.depths.size());
    EXPECT_EQ(0, build.depths[0]);
    EXPECT_EQ(1, build.depths[1]);
    EXPECT_EQ(2, build.depths[2]);
    ASSERT_EQ(3u, build.output.drawItems.size());
    EXPECT_EQ(1, build.output.drawItems[0].properties.mainTex);
    EXPECT_EQ(2, build.output.drawItems[1].properties.mainTex);
    EXPECT_EQ(1, build.output.drawItems[2].properties.mainTex);
}

TEST_F(CanvasBatchingTest, SeparateElementsGroupByMaterialAndTextureWhateverTheHierarchy)
{
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    elements.push_back(MakeElement(quad, 20, 2, 0, 0, 10, 10));
    elements.push_back(MakeElement(quad, 10, 1, 300, 0, 10, 10));
    elements.push_back(MakeElement(quad, 20, 1, 600, 0, 10, 10));
    elements.push_back(MakeElement(quad, 10, 1, 900, 0, 10, 10));
    // Touching edges do not overlap.
    elements.push_back(MakeElement(quad, 20, 2, 10, 0, 10, 10));
    StagedBuild build(elements);
    for (int32_t depth : build.depths)
        EXPECT_EQ(0, depth);
    ASSERT_EQ(2u, build.output.batches.size());
    EXPECT_EQ(10, build.output.batches[0].material);
    EXPECT_EQ(1, build.output.batches[0].drawItemCount);
    EXPECT_EQ(20, build.output.batches[1].material);
    ASSERT_EQ(2, build.output.batches[1].drawItemCount);
    EXPECT_EQ(1, build.output.drawItems[1].properties.mainTex);
    EXPECT_EQ(2, build.output.drawItems[2].properties.mainTex);
    EXPECT_EQ(8, build.output.drawItems[2].range.vertexCount);
}

TEST_F(CanvasBatchingTest, RotatedElementOrdersStrictlyByHierarchyUntilTheNextFlatOne)
{
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    elements.push_back(MakeElement(quad, 10, 1, 0, 0, 10, 10));
    CanvasElement rotated = MakeElement(quad, 20, 1, 500, 0, 10, 10);
    rotated.localBounds.max.z = 1.0f;   // bounds beyond 0.001 in z
    UpdateElementCanvasBounds(rotated);
    EXPECT_EQ(0, rotated.flat);
    elements.push_back(rotated);
    elements.push_back(MakeElement(quad, 10, 1, 900, 0, 10, 10));
    StagedBuild build(elements);
    ASSERT_EQ(3u, build.depths.size());
    EXPECT_EQ(0, build.depths[0]);
    EXPECT_EQ(1, build.depths[1]);
    EXPECT_EQ(2, build.depths[2]);   // the grid starts again above the rotated one
    EXPECT_EQ(3u, build.output.batches.size());
}

TEST_F(CanvasBatchingTest, PlaceholderMakesAMarkerBatchAtItsPlace)
{
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    elements.push_back(MakeElement(quad, 10, 1, 0, 0, 10, 10));
    CanvasElement placeholder;
    placeholder.nestedCanvas = 1;
    placeholder.localBounds = CanvasBox{Vector3f(0, 0, 0), Vector3f(10, 10, 0)};
    UpdateElementCanvasBounds(placeholder);
    elements.push_back(placeholder);
    elements.push_back(MakeElement(quad, 10, 1, 100, 0, 10, 10));
    StagedBuild build(elements);
    ASSERT_EQ(3u, build.output.batches.size());
    EXPECT_EQ(0, build.output.batches[0].nestedCanvas);
    EXPECT_EQ(1, build.output.batches[1].nestedCanvas);
    EXPECT_EQ(0, build.output.batches[1].drawItemCount);
    EXPECT_EQ(0, build.output.batches[2].nestedCanvas);
}

TEST(CanvasBatchingLargeTest, SeventyThousandVerticesGiveTwoItemsWithRebasedIndices)
{
    // 7 elements of 10,000 vertices (2,500 quads each), one material and texture.
    SharedMeshData* mesh = MakeQuadMesh(2500);
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    for (int i = 0; i < 7; ++i)
        elements.push_back(MakeElement(mesh, 10, 1, float(i) * 3000.0f, 0, 1, 1));
    StagedBuild build(elements);
    ASSERT_EQ(2u, build.output.drawItems.size());
    const DrawBuffersRange& first = build.output.drawItems[0].range;
    const DrawBuffersRange& second = build.output.drawItems[1].range;
    EXPECT_EQ(60000, first.vertexCount);
    EXPECT_EQ(10000, second.vertexCount);
    EXPECT_EQ(60000, second.baseVertex);
    EXPECT_EQ(first.indexCount * 2, second.firstIndexByte);
    dynamic_array<uint8_t> vertices(size_t(build.output.vertexCount) * 24, 0, kMemTempAlloc);
    dynamic_array<uint16_t> indices(size_t(build.output.indexCount), 0, kMemTempAlloc);
    FillCanvasGeometry(build.output.instances.data(), int(build.output.instances.size()), 0, false, vertices.data(), indices.data());
    EXPECT_EQ(0, indices[second.firstIndexByte / 2]);   // restarts at the item's base vertex
    for (int item = 0; item < 2; ++item)
    {
        const DrawBuffersRange& r = build.output.drawItems[item].range;
        for (int i = 0; i < r.indexCount; ++i)
            ASSERT_LT(int(indices[r.firstIndexByte / 2 + i]), r.vertexCount);
    }
    mesh->Release();
}

TEST_F(CanvasBatchingTest, TransparentOrUnusableElementsMakeNoRecord)
{
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    CanvasElement clear = MakeElement(quad, 10, 1, 0, 0, 10, 10);
    clear.color.a = 0.0f;
    CanvasElement faded = MakeElement(quad, 10, 1, 0, 0, 10, 10);
    faded.groupAlpha = 0.0f;
    CanvasElement culled = MakeElement(quad, 10, 1, 0, 0, 10, 10);
    culled.cull = 1;
    CanvasElement flatZero = MakeElement(quad, 10, 1, 0, 0, 0, 10);   // no width in a screen-space canvas
    CanvasElement noMaterial = MakeElement(quad, 0, 1, 0, 0, 10, 10);
    for (const CanvasElement& e : {clear, faded, culled, flatZero, noMaterial})
        elements.push_back(e);
    StagedBuild build(elements);
    EXPECT_EQ(0u, build.records.size());
    EXPECT_EQ(1, quad->GetRefCount());
}

namespace
{
// Sets the alpha byte of the mesh's vertices [first, first + count).
void SetVertexAlpha(SharedMeshData& mesh, uint32_t first, uint32_t count, uint8_t alpha)
{
    StrideIterator c = mesh.vertexData.ChannelAccess(kShaderChannelColor);
    for (uint32_t v = first; v < first + count; ++v)
        c.pointer[v * c.stride + 3] = alpha;
}
}  // namespace

// A submesh is invisible by its vertices only when every vertex of its own range has alpha 0.
TEST(CanvasVertexAlphaTest, SubmeshIsFullyTransparentOnlyWhenEveryVertexOfItsRangeIs)
{
    struct Case
    {
        const char* name;
        uint32_t clearFirst, clearCount;   // vertices of the two-quad mesh given alpha 0
        int subMesh;                       // of the mesh's two submeshes (one quad each)
        bool transparent;
    };
    const Case cases[] = {
        {"every vertex clear", 0, 8, 0, true},
        {"its own quad clear, the other not", 0, 4, 0, true},
        {"the other quad clear", 0, 4, 1, false},
        {"one vertex of its quad visible", 4, 3, 1, false},
        {"none clear", 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SharedMeshData* mesh = MakeQuadMesh(2, 2);
        SetVertexAlpha(*mesh, c.clearFirst, c.clearCount, 0);
        EXPECT_EQ(SubMeshVerticesFullyTransparent(*mesh, mesh->m_SubMeshes[size_t(c.subMesh)]), c.transparent) << c.name;
        SubMesh outside = mesh->m_SubMeshes[0];
        outside.firstVertex = 6;   // reaches past the last vertex
        EXPECT_FALSE(SubMeshVerticesFullyTransparent(*mesh, outside)) << c.name;
        mesh->Release();
    }
    // The batch fill reads byte colours and floats only: clear colours of another format still draw (white).
    struct FormatCase
    {
        uint8_t format;
        float alpha;   // every vertex's, in the channel's own encoding
        bool transparent;
    };
    const FormatCase formats[] = {{kChannelFormatFloat, 0.0f, true},
                                  {kChannelFormatFloat, 0.001f, false},
                                  {kChannelFormatFloat, -0.5f, false},
                                  {kChannelFormatUNorm8, 0.0f, false}};
    for (const FormatCase& c : formats)
    {
        VertexChannelFormats layout;
        std::memcpy(layout, kDefaultVertexChannelFormats, sizeof(layout));
        layout[kShaderChannelColor] = VertexChannelFormatDim{c.format, 4};
        SharedMeshData* mesh = SharedMeshData::Create(kMemTempAlloc);
        mesh->vertexData.Resize(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor), 0, kDefaultVertexStreamMasks, layout);
        StrideIterator colour = mesh->vertexData.ChannelAccess(kShaderChannelColor);
        for (uint32_t v = 0; v < 4; ++v)
        {
            if (c.format == kChannelFormatFloat)
            {
                const float rgba[4] = {1, 1, 1, c.alpha};
                std::memcpy(colour.pointer + v * colour.stride, rgba, sizeof(rgba));
            }
            else
                std::memset(colour.pointer + v * colour.stride, 0, 4);
        }
        SubMesh all;
        all.vertexCount = 4;
        EXPECT_EQ(SubMeshVerticesFullyTransparent(*mesh, all), c.transparent) << int(c.format) << " " << c.alpha;
        mesh->Release();
    }
    // Without a colour channel a mesh draws white.
    SharedMeshData* plain = SharedMeshData::Create(kMemTempAlloc);
    plain->vertexData.Resize(4, 1u << kShaderChannelVertex, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
    SubMesh all;
    all.vertexCount = 4;
    EXPECT_FALSE(SubMeshVerticesFullyTransparent(*plain, all));
    plain->Release();
}

// With a material that blends by the vertex alpha, a submesh whose vertices are all clear makes no record; the same
// mesh with another material, or a partly visible one, still draws.
TEST_F(CanvasBatchingTest, ClearVerticesWithABlendingMaterialMakeNoRecord)
{
    SharedMeshData* clear = MakeQuadMesh(1);
    SetVertexAlpha(*clear, 0, 4, 0);
    SharedMeshData* partly = MakeQuadMesh(1);
    SetVertexAlpha(*partly, 0, 3, 0);
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    elements.push_back(MakeElement(clear, 10, 1, 0, 0, 10, 10));
    elements.push_back(MakeElement(clear, 20, 1, 0, 0, 10, 10));
    elements.push_back(MakeElement(partly, 10, 1, 0, 0, 10, 10));
    elements.push_back(MakeElement(quad, 10, 1, 0, 0, 10, 10));
    CanvasBatchParameters parameters;
    parameters.vertexAlphaMaterials[1] = 10;
    {
        StagedBuild build(elements, 1.0f, parameters);
        ASSERT_EQ(3u, build.records.size());
        EXPECT_EQ(20, build.records[0].material);
        EXPECT_EQ(partly, build.records[1].mesh);
        EXPECT_EQ(quad, build.records[2].mesh);
    }
    EXPECT_EQ(1, clear->GetRefCount());
    clear->Release();
    partly->Release();
}

TEST(CanvasBatchingSubmeshTest, RecordsFollowTheSmallerOfSubmeshesAndMaterials)
{
    SharedMeshData* mesh = MakeQuadMesh(3, 3);
    CanvasElement element = MakeElement(mesh, 10, 1, 0, 0, 10, 10);
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    element.materialCount = 2;
    elements.push_back(element);
    StagedBuild build(elements);
    EXPECT_EQ(2u, build.records.size());
    mesh->Release();
}

TEST_F(CanvasBatchingTest, DrawPropertiesForAlphaTexturesAndClipping)
{
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    CanvasElement alpha = MakeElement(quad, 10, 1, 0, 0, 10, 10);
    alpha.alphaTexture = 1;
    CanvasElement clipped = MakeElement(quad, 10, 2, 100, 0, 10, 10);
    clipped.clip = 1;
    clipped.clipRect = Vector4f(5, 6, 20, 30);
    elements.push_back(alpha);
    elements.push_back(clipped);
    StagedBuild build(elements);
    ASSERT_EQ(2u, build.output.drawItems.size());
    const CanvasDrawProperties& a = build.output.drawItems[0].properties;
    EXPECT_EQ(Vector4f(1, 1, 1, 0), a.textureSampleAdd);
    EXPECT_EQ(0.0f, a.useClipRect);
    float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Vector4f(-inf, -inf, inf, inf), a.clipRect);
    const CanvasDrawProperties& c = build.output.drawItems[1].properties;
    EXPECT_EQ(Vector4f(0, 0, 0, 0), c.textureSampleAdd);
    EXPECT_EQ(1.0f, c.useClipRect);
    EXPECT_EQ(Vector4f(5, 6, 25, 36), c.clipRect);
}

TEST_F(CanvasBatchingTest, FillWritesExactBytes)
{
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    CanvasElement element = MakeElement(quad, 10, 1, 2, 3, 10, 20);
    element.color = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
    elements.push_back(element);
    StagedBuild build(elements, 0.5f);
    ASSERT_EQ(1u, build.output.instances.size());
    uint32_t stride = CanvasVertexStride(kCanvasChannelNormal);
    ASSERT_EQ(36u, stride);
    dynamic_array<uint8_t> vertices(4 * stride, 0xCD, kMemTempAlloc);
    dynamic_array<uint16_t> indices(6, 0xFFFF, kMemTempAlloc);
    FillCanvasGeometry(build.output.instances.data(), 1, kCanvasChannelNormal, false, vertices.data(), indices.data());
    // Vertex 2 is the quad's corner (1, 1): position (12, 23, 0), normal (0, 0, -1), colour
    // (255, 128, 0, 128) with the canvas alpha rounded to 128/255, texture coordinate (1, 1).
    const uint8_t* v = vertices.data() + 2 * stride;
    float f[6];
    std::memcpy(f, v, 24);
    EXPECT_EQ(12.0f, f[0]);
    EXPECT_EQ(23.0f, f[1]);
    EXPECT_EQ(0.0f, f[2]);
    EXPECT_EQ(-1.0f, f[5]);
    EXPECT_EQ(255, v[24]);
    EXPECT_EQ(128, v[25]);
    EXPECT_EQ(0, v[26]);
    EXPECT_EQ(128, v[27]);
    float uv[2];
    std::memcpy(uv, v + 28, 8);
    EXPECT_EQ(1.0f, uv[0]);
    EXPECT_EQ(1.0f, uv[1]);
    const uint16_t expected[6] = {0, 1, 2, 0, 2, 3};
    EXPECT_TRUE(SameBytes(expected, indices.data(), sizeof(expected)));
}

TEST(CanvasBatchingFaultTest, OversizeRecordsAndRangesOutsideTheMeshAreDropped)
{
    LogCapture log;
    SharedMeshData* huge = MakeQuadMesh(16400);   // 65,600 vertices in one submesh
    SharedMeshData* small = MakeQuadMesh(1);
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    elements.push_back(MakeElement(huge, 10, 1, 0, 0, 1, 1));
    elements.push_back(MakeElement(huge, 10, 1, 0, 0, 1, 1));
    CanvasElement outside = MakeElement(small, 10, 1, 0, 0, 10, 10);
    outside.subMeshes[0].vertexCount = 100;
    elements.push_back(outside);
    CanvasElement badIndex = MakeElement(small, 10, 1, 0, 0, 10, 10);
    badIndex.subMeshes[0].vertexCount = 2;   // indices reach vertex 3
    elements.push_back(badIndex);
    StagedBuild build(elements);
    EXPECT_EQ(0u, build.records.size());
    int warnings = 0;
    for (const CapturedLogEntry& entry : log.Take())
        warnings += entry.message.find("more than 65535 vertices") != std::string::npos;
    EXPECT_LE(warnings, 1);   // once per process
    huge->Release();
    small->Release();
}

TEST(CanvasBatchingCellTest, CellSizes)
{
    EXPECT_EQ(80, CanvasCellSizeFromRect(800, 600, 0.1f));
    EXPECT_EQ(1, CanvasCellSizeFromRect(800, 600, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(2147483520, CanvasCellSizeFromRect(3e38f, 1, 1.0f));
    EXPECT_EQ(120, CanvasBuildCellSize(1, 0.1f, CanvasBox::Empty()));
    EXPECT_EQ(100, CanvasBuildCellSize(1, 0.1f, CanvasBox{Vector3f(0, 0, 0), Vector3f(1000, 10, 0)}));
}

namespace
{
dynamic_array<CanvasElement> RandomElements(std::mt19937& random, SharedMeshData* const* meshes, int meshCount, int count)
{
    std::uniform_real_distribution<float> position(-500.0f, 500.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
    {
        float w = float(pick(random)) + 1.0f;
        CanvasElement e = MakeElement(meshes[pick(random) % meshCount], 10 + pick(random) % 3, pick(random) % 4,
                                      position(random), position(random), w, w);
        switch (pick(random) % 12)
        {
        case 0: e.localToCanvas.Get(0, 0) = std::numeric_limits<float>::quiet_NaN(); UpdateElementCanvasBounds(e); break;
        case 1: e.color.a = 0.0f; break;
        case 2: e.nestedCanvas = 1; break;
        case 3: e.clip = 1; e.clipRect = Vector4f(0, 0, 100, 100); break;
        case 4: e.localBounds.max.z = 5.0f; UpdateElementCanvasBounds(e); break;
        case 5: e.materialCount = 9; break;
        case 6: e.localToCanvas.SetPosition(Vector3f(std::numeric_limits<float>::infinity(), 0, 0)); UpdateElementCanvasBounds(e); break;
        default: break;
        }
        elements.push_back(e);
    }
    return elements;
}
}  // namespace

TEST(CanvasBatchingFuzzTest, RandomElementSetsDrawEveryRecordOnceInsideItsItem)
{
    SharedMeshData* meshes[3] = {MakeQuadMesh(1), MakeQuadMesh(6000), MakeQuadMesh(4, 2)};
    std::mt19937 random(57);
    for (int round = 0; round < 30; ++round)
    {
        dynamic_array<CanvasElement> elements = RandomElements(random, meshes, 3, 40);
        CanvasBatchParameters parameters;
        parameters.screenSpace = round % 2 == 0;
        StagedBuild build(elements, 1.0f, parameters);
        size_t drawn = 0;
        for (const CanvasRenderRecord& r : build.records)
            drawn += r.nestedCanvas ? 0 : 1;
        ASSERT_EQ(drawn, build.output.instances.size());
        for (const CanvasDrawItem& item : build.output.drawItems)
            ASSERT_LE(item.range.vertexCount, 65535);
        dynamic_array<uint8_t> vertices(size_t(build.output.vertexCount) * 24 + 1, 0, kMemTempAlloc);
        dynamic_array<uint16_t> indices(size_t(build.output.indexCount) + 1, 0, kMemTempAlloc);
        FillCanvasGeometry(build.output.instances.data(), int(build.output.instances.size()), 0, false, vertices.data(),
                           indices.data());
        for (const CanvasDrawItem& item : build.output.drawItems)
            for (int i = 0; i < item.range.indexCount; ++i)
                ASSERT_LT(int(indices[item.range.firstIndexByte / 2 + i]), item.range.vertexCount);
    }
    for (SharedMeshData* mesh : meshes)
    {
        EXPECT_EQ(1, mesh->GetRefCount());
        mesh->Release();
    }
}

// The depth grid must give what comparing every earlier record of the same flat run gives (an
// overlapping record of depth d lifts to d, or d + 1 when it cannot batch), and the order must be a
// stable sort by (depth, material signed, texture unsigned). The set crowds far more records into
// some cells than one block of the grid holds, spreads others over many thousands of cells, breaks
// the runs with rotated records and placeholders, and uses negative materials and textures past 2^31.
TEST(CanvasBatchingGridTest, DepthsAndOrderMatchComparingEveryPair)
{
    SharedMeshData* quad = MakeQuadMesh(1);
    std::mt19937 random(2157);
    std::uniform_real_distribution<float> spread(0.0f, 600.0f), crowd(0.0f, 6.0f), size(0.5f, 9.0f);
    const int32_t materials[] = {10, 11, -5};
    const int32_t textures[] = {1, 2, int32_t(0x90000000u)};
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    for (int i = 0; i < 4000; ++i)
    {
        const bool crowded = random() % 4 == 0;
        CanvasElement e = MakeElement(quad, materials[random() % 3], textures[random() % 3], crowded ? crowd(random) : spread(random),
                                      crowded ? crowd(random) : spread(random), size(random), size(random));
        if (i % 997 == 500)
            e.nestedCanvas = 1;
        else if (i % 1499 == 700)
        {
            e.localBounds.max.z = 5.0f;
            UpdateElementCanvasBounds(e);
        }
        elements.push_back(e);
    }
    CanvasBatchParameters parameters;
    parameters.bucketSize = 0.005f;
    parameters.canvasCellSize = 3;
    StagedBuild build(elements, 1.0f, parameters);
    const size_t count = build.records.size();
    ASSERT_EQ(count, build.depths.size());

    std::vector<int32_t> expected(count);
    int32_t maxDepth = 0, base = 0;
    size_t runStart = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const CanvasRenderRecord& r = build.records[i];
        if (!r.flat || r.nestedCanvas)
        {
            expected[i] = maxDepth = maxDepth + 1;
            base = maxDepth + 1;
            runStart = i + 1;
            continue;
        }
        int32_t highest = 0;
        for (size_t j = runStart; j < i; ++j)
        {
            const CanvasRenderRecord& o = build.records[j];
            if (r.rectA.x < o.rectB.x && r.rectA.y < o.rectB.y && r.rectA.z < o.rectB.z && r.rectA.w < o.rectB.w)
                highest = std::max(highest, expected[j] - base + (CanCanvasRecordsBatch(o, r) ? 0 : 1));
        }
        expected[i] = base + highest;
        maxDepth = std::max(maxDepth, expected[i]);
    }
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(expected[i], build.depths[i]) << "record " << i;
    EXPECT_GT(maxDepth, 255);   // depths reach a second byte of the key

    std::vector<int32_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = int32_t(i);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const CanvasRenderRecord& x = build.records[size_t(a)];
        const CanvasRenderRecord& y = build.records[size_t(b)];
        if (expected[size_t(a)] != expected[size_t(b)])
            return expected[size_t(a)] < expected[size_t(b)];
        if (x.material != y.material)
            return x.material < y.material;
        return uint32_t(x.textureID) < uint32_t(y.textureID);
    });
    ASSERT_EQ(count, build.sorted.size());
    for (size_t k = 0; k < count; ++k)
        ASSERT_EQ(&build.records[size_t(order[k])], build.sorted[k]) << "place " << k;
    quad->Release();
}

namespace
{
struct BuiltBytes
{
    dynamic_array<uint8_t> vertices;
    dynamic_array<uint16_t> indices;
    size_t items = 0;
    // Each batch's material and item span, each item's range (indices, base vertex, vertices), in order.
    std::vector<int32_t> layout;
};

// elementsPerJob 0: the build's own split.
BuiltBytes BuildOnWorkersSplitBy(int workers, const dynamic_array<CanvasElement>& elements, int64_t vertexTotal, int64_t indexTotal,
                                 int elementsPerJob)
{
    InitializeJobSystem(workers);
    SetCanvasElementsPerJobForTesting(elementsPerJob);
    CanvasBatchData data;
    CanvasBatchParameters parameters;
    parameters.channelFlags = kCanvasChannelTexCoord1 | kCanvasChannelNormal;
    ScheduleCanvasBatchBuild(data, elements.data(), int(elements.size()), vertexTotal, indexTotal, parameters, 1.0f);
    WaitCanvasBatchBuild(data);
    BuiltBytes bytes;
    bytes.vertices = data.vertices;
    bytes.indices = data.indices;
    bytes.items = data.drawItems.size();
    for (const CanvasBatch& batch : data.batches)
        bytes.layout.insert(bytes.layout.end(), {batch.material, batch.firstDrawItem, batch.drawItemCount, int32_t(batch.nestedCanvas)});
    for (const CanvasDrawItem& item : data.drawItems)
        bytes.layout.insert(bytes.layout.end(), {item.range.firstIndexByte, item.range.indexCount, item.range.baseVertex,
                                                 item.range.firstVertex, item.range.vertexCount, item.properties.mainTex});
    EXPECT_EQ(44u, data.stride);
    SetCanvasElementsPerJobForTesting(0);
    DropCanvasBatchData(data);
    CleanupJobSystem();
    return bytes;
}

BuiltBytes BuildOnWorkers(int workers, const dynamic_array<CanvasElement>& elements, int64_t vertexTotal, int64_t indexTotal)
{
    return BuildOnWorkersSplitBy(workers, elements, vertexTotal, indexTotal, 64);
}

// The parameters BuildOnWorkers builds with.
CanvasBatchParameters StagedParameters()
{
    CanvasBatchParameters parameters;
    parameters.channelFlags = kCanvasChannelTexCoord1 | kCanvasChannelNormal;
    return parameters;
}

// The jobs' output (of BuildOnWorkers) against the stages run one after the other on the calling thread: the layout
// and the vertex and index bytes equal.
void ExpectTheStagedOutputIn(const StagedBuild& staged, const BuiltBytes& jobs)
{
    const int32_t channelFlags = StagedParameters().channelFlags;
    std::vector<int32_t> layout;
    for (const CanvasBatch& batch : staged.output.batches)
        layout.insert(layout.end(), {batch.material, batch.firstDrawItem, batch.drawItemCount, int32_t(batch.nestedCanvas)});
    for (const CanvasDrawItem& item : staged.output.drawItems)
        layout.insert(layout.end(), {item.range.firstIndexByte, item.range.indexCount, item.range.baseVertex, item.range.firstVertex,
                                     item.range.vertexCount, item.properties.mainTex});
    EXPECT_EQ(layout, jobs.layout);
    const uint32_t stride = CanvasVertexStride(channelFlags);
    dynamic_array<uint8_t> bytes(size_t(staged.output.vertexCount) * stride, 0, kMemTempAlloc);
    dynamic_array<uint16_t> stagedIndices(size_t(staged.output.indexCount), 0, kMemTempAlloc);
    FillCanvasGeometry(staged.output.instances.data(), int(staged.output.instances.size()), channelFlags, false, bytes.data(),
                       stagedIndices.data());
    ASSERT_EQ(bytes.size(), jobs.vertices.size());
    ASSERT_EQ(stagedIndices.size(), jobs.indices.size());
    EXPECT_TRUE(SameBytes(bytes.data(), jobs.vertices.data(), bytes.size()));
    EXPECT_TRUE(SameBytes(stagedIndices.data(), jobs.indices.data(), stagedIndices.size() * 2));
}
}  // namespace

TEST(CanvasBatchJobsTest, OneAndEightWorkersGiveEqualBuffers)
{
    SharedMeshData* meshes[2] = {MakeQuadMesh(1), MakeQuadMesh(4, 2)};
    std::mt19937 random(7);
    dynamic_array<CanvasElement> elements = RandomElements(random, meshes, 2, 700);
    int64_t vertices = 0, indices = 0;
    for (const CanvasElement& e : elements)
    {
        vertices += e.mesh->GetVertexCount();
        indices += e.mesh->GetIndexCount();
    }
    BuiltBytes one = BuildOnWorkers(1, elements, vertices, indices);
    int oneJobs = GetLastCanvasBatchJobCount();
    BuiltBytes eight = BuildOnWorkers(8, elements, vertices, indices);
    EXPECT_GT(GetLastCanvasBatchJobCount(), 1);
    EXPECT_GE(GetLastCanvasBatchJobCount(), oneJobs);
    ASSERT_GT(one.vertices.size(), 0u);
    EXPECT_EQ(one.items, eight.items);
    ASSERT_EQ(one.vertices.size(), eight.vertices.size());
    ASSERT_EQ(one.indices.size(), eight.indices.size());
    EXPECT_TRUE(SameBytes(one.vertices.data(), eight.vertices.data(), one.vertices.size()));
    EXPECT_TRUE(SameBytes(one.indices.data(), eight.indices.data(), one.indices.size() * 2));
    for (SharedMeshData* mesh : meshes)
    {
        EXPECT_EQ(1, mesh->GetRefCount());
        mesh->Release();
    }
}

// Canvases of several sizes (one element, fewer than a job's share, many jobs, past one item's 65,535 vertices): the
// serial stages and the fill shares give the same bytes, batches and item ranges on one worker and on eight.
TEST(CanvasBatchJobsTest, SeveralCanvasesGiveTheSameOutputOnOneAndEightWorkers)
{
    SharedMeshData* meshes[3] = {MakeQuadMesh(1), MakeQuadMesh(4, 2), MakeQuadMesh(40, 3)};
    const struct
    {
        unsigned seed;
        int count;
    } canvases[] = {{1, 1}, {2, 63}, {3, 700}, {4, 2500}, {5, 4000}};
    for (const auto& canvas : canvases)
    {
        SCOPED_TRACE(canvas.count);
        std::mt19937 random(canvas.seed);
        dynamic_array<CanvasElement> elements = RandomElements(random, meshes, 3, canvas.count);
        int64_t vertices = 0, indices = 0;
        for (const CanvasElement& e : elements)
        {
            vertices += e.mesh->GetVertexCount();
            indices += e.mesh->GetIndexCount();
        }
        BuiltBytes one = BuildOnWorkers(1, elements, vertices, indices);
        BuiltBytes eight = BuildOnWorkers(8, elements, vertices, indices);
        EXPECT_EQ(one.layout, eight.layout);
        ASSERT_EQ(one.vertices.size(), eight.vertices.size());
        ASSERT_EQ(one.indices.size(), eight.indices.size());
        EXPECT_TRUE(SameBytes(one.vertices.data(), eight.vertices.data(), one.vertices.size()));
        EXPECT_TRUE(SameBytes(one.indices.data(), eight.indices.data(), one.indices.size() * 2));
        if (canvas.count == 4000)
        {
            EXPECT_GT(one.items, 1u);
        }
    }
    for (SharedMeshData* mesh : meshes)
    {
        EXPECT_EQ(1, mesh->GetRefCount());
        mesh->Release();
    }
}

namespace
{
// Element sets that stress the parallel stages, each with the cell size its records are described for.
struct StageCase
{
    const char* name;
    dynamic_array<CanvasElement> elements{kMemTempAlloc};
    int32_t cellSize = 120;
};

std::vector<StageCase> StageCases(SharedMeshData* quad)
{
    std::vector<StageCase> cases;
    std::mt19937 random(4242);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    {
        StageCase c{"one element"};
        c.elements.push_back(MakeElement(quad, 10, 1, 5, 5, 10, 10));
        cases.push_back(std::move(c));
    }
    {
        // All keys equal: one material and texture, no overlap, so the order is the record order.
        StageCase c{"equal keys"};
        for (int i = 0; i < 3000; ++i)
            c.elements.push_back(MakeElement(quad, 10, 1, float(i % 60) * 8.0f, float(i / 60) * 8.0f, 6, 6));
        cases.push_back(std::move(c));
    }
    {
        // 400 materials, negative ones too, and textures past 2^31, in a crowd where most records overlap a few.
        StageCase c{"many materials"};
        for (int i = 0; i < 2500; ++i)
            c.elements.push_back(MakeElement(quad, int32_t(random() % 400) - 200, int32_t(random() % 3) == 0 ? int32_t(0x90000000u) : 7,
                                             unit(random) * 600.0f, unit(random) * 600.0f, 4.0f + unit(random) * 20.0f,
                                             4.0f + unit(random) * 20.0f));
        c.cellSize = 16;
        cases.push_back(std::move(c));
    }
    {
        // Records on and across cell edges: exact multiples of the cell, zero-width ones on an edge (world space
        // keeps them), ones over many cells and ones over more than the grid takes, between rotated ones.
        StageCase c{"cell edges"};
        for (int i = 0; i < 1500; ++i)
        {
            const float x = float(random() % 20) * 10.0f, y = float(random() % 20) * 10.0f;
            float w = (random() % 5 == 0) ? 0.0f : float(1 + random() % 4) * 10.0f;
            float h = float(1 + random() % 4) * 5.0f;
            if (random() % 50 == 0)
                w = h = 2000.0f;   // more than 4096 cells of 10
            CanvasElement e = MakeElement(quad, 10 + int32_t(random() % 2), 1, x, y, w, h);
            if (random() % 300 == 0)
            {
                e.localBounds.max.z = 1.0f;
                UpdateElementCanvasBounds(e);
            }
            c.elements.push_back(e);
        }
        c.cellSize = 10;
        cases.push_back(std::move(c));
    }
    {
        // Nothing drawn: every element transparent, so the build has elements and vertex totals but no record.
        StageCase c{"nothing drawn"};
        for (int i = 0; i < 700; ++i)
        {
            CanvasElement e = MakeElement(quad, 10, 1, float(i), 0, 6, 6);
            e.color.a = 0.0f;
            c.elements.push_back(e);
        }
        cases.push_back(std::move(c));
    }
    {
        // A pile: every record over every other, far more overlaps than the shares keep.
        StageCase c{"pile"};
        for (int i = 0; i < 1200; ++i)
            c.elements.push_back(MakeElement(quad, 10 + int32_t(random() % 3), 1 + int32_t(random() % 2), unit(random), unit(random), 50, 50));
        cases.push_back(std::move(c));
    }
    return cases;
}

struct DescribedRecords
{
    dynamic_array<CanvasRenderRecord> records{kMemTempAlloc};
    dynamic_array<const CanvasRenderRecord*> pointers{kMemTempAlloc};
    dynamic_array<CanvasDepthInput> inputs{kMemTempAlloc};
    dynamic_array<CanvasBatchIdentity> identities{kMemTempAlloc};

    DescribedRecords(const dynamic_array<CanvasElement>& elements, int32_t cellSize)
    {
        CanvasBatchParameters parameters;
        parameters.screenSpace = false;
        CanvasRecordTotals totals;
        CollectCanvasRecords(elements.data(), 0, int(elements.size()), parameters, records, totals);
        pointers.resize_uninitialized(records.size());
        inputs.resize_uninitialized(records.size());
        identities.resize_uninitialized(records.size());
        PrepareCanvasRecords(records.data(), int(records.size()), 0, cellSize, pointers.data(), inputs.data(), identities.data());
    }
    ~DescribedRecords() { ReleaseCanvasRecords(records); }
    int Count() const { return int(records.size()); }
};

// The depths through shares of the cells, each finding its overlaps by walking every record's share byte or, with
// fromLists, through the lists of its records that shares of the records in record order made (as prepare does).
dynamic_array<int32_t> DepthsFromShares(const DescribedRecords& described, int shares, size_t limit, bool* gaveUpOut = nullptr,
                                        bool fromLists = false)
{
    const int n = described.Count();
    dynamic_array<uint8_t> shareOf(size_t(n), 0, kMemTempAlloc), overlapped(size_t(n), 0, kMemTempAlloc);
    DealCanvasRecordCells(described.inputs.data(), n, shares, shareOf.data());
    std::vector<dynamic_array<int32_t>> lists(static_cast<size_t>(shares));
    std::vector<std::vector<int32_t>> starts(static_cast<size_t>(shares), std::vector<int32_t>(kCanvasMaxDepthShares + 1, 0));
    for (int p = 0; p < shares; ++p)   // uneven ranges, the first ones empty when there are more shares than records
        ListCanvasRecordsByShare(shareOf.data(), std::min(n, n * p * p / (shares * shares)), std::min(n, n * (p + 1) * (p + 1) / (shares * shares)),
                                 shares, lists[size_t(p)], starts[size_t(p)].data());
    std::vector<dynamic_array<CanvasDepthOverlap>> overlaps(static_cast<size_t>(shares));
    std::atomic<bool> gaveUp{false};
    for (int s = shares - 1; s >= 0; --s)   // any order
    {
        if (!fromLists)
        {
            FindCanvasDepthOverlaps(described.inputs.data(), described.identities.data(), shareOf.data(), n, s, shares, limit,
                                    overlaps[size_t(s)], overlapped.data(), gaveUp);
            continue;
        }
        std::vector<const int32_t*> runs;
        std::vector<int32_t> runCounts;
        for (int p = 0; p < shares; ++p)
        {
            runs.push_back(lists[size_t(p)].data() + starts[size_t(p)][size_t(s)]);
            runCounts.push_back(starts[size_t(p)][size_t(s) + 1] - starts[size_t(p)][size_t(s)]);
        }
        FindCanvasDepthOverlapsInRuns(described.inputs.data(), described.identities.data(), runs.data(), runCounts.data(), shares, s,
                                      shares, limit, overlaps[size_t(s)], overlapped.data(), gaveUp);
    }
    dynamic_array<int32_t> depths(size_t(n), -7, kMemTempAlloc);
    ResolveCanvasDepths(described.inputs.data(), described.identities.data(), n, overlaps.data(), shares, overlapped.data(),
                        gaveUp.load(), depths.data());
    if (gaveUpOut != nullptr)
        *gaveUpOut = gaveUp.load();
    return depths;
}
}  // namespace

// The overlaps found by any number of shares of the cells, added up in record order, give the depths of the one walk
// through the whole grid; a share that finds too many overlaps gives the shares up for that walk.
TEST(CanvasBatchDepthSharesTest, SharesGiveTheDepthsOfTheWholeWalk)
{
    SharedMeshData* quad = MakeQuadMesh(1);
    for (const StageCase& c : StageCases(quad))
    {
        SCOPED_TRACE(c.name);
        DescribedRecords described(c.elements, c.cellSize);
        const int n = described.Count();
        dynamic_array<int32_t> whole(size_t(n), -1, kMemTempAlloc);
        ComputeCanvasDepths(described.inputs.data(), described.identities.data(), n, whole.data());
        const bool overlapping =
            std::string(c.name) != "one element" && std::string(c.name) != "equal keys" && std::string(c.name) != "nothing drawn";
        EXPECT_EQ(overlapping, n > 0 && *std::max_element(whole.begin(), whole.end()) > 1);
        for (int shares : {1, 2, 3, 9, 16})
            for (bool fromLists : {false, true})
            {
                SCOPED_TRACE(shares);
                SCOPED_TRACE(fromLists ? "records from the lists" : "every record's share byte");
                bool gaveUp = false;
                dynamic_array<int32_t> depths =
                    DepthsFromShares(described, shares, size_t(n) * kCanvasDepthOverlapsPerRecord + 1024, &gaveUp, fromLists);
                EXPECT_EQ(std::string(c.name) == "pile", gaveUp);
                ASSERT_TRUE(SameBytes(whole.data(), depths.data(), size_t(n) * sizeof(int32_t)));
                // With room for only a few overlaps the shares give up wherever there is any overlap: the same depths.
                dynamic_array<int32_t> cramped = DepthsFromShares(described, shares, 3, nullptr, fromLists);
                ASSERT_TRUE(SameBytes(whole.data(), cramped.data(), size_t(n) * sizeof(int32_t)));
            }
    }
    quad->Release();
}

// Runs sorted apart, cut at sampled splitters and merged share by share give the order one stable sort by (depth,
// material, texture) gives, with empty runs, more shares than records and keys that are all equal.
TEST(CanvasBatchSortTest, RunsAndSharesGiveTheStableOrder)
{
    SharedMeshData* quad = MakeQuadMesh(1);
    for (const StageCase& c : StageCases(quad))
    {
        SCOPED_TRACE(c.name);
        DescribedRecords described(c.elements, c.cellSize);
        const int n = described.Count();
        dynamic_array<int32_t> depths(size_t(n), 0, kMemTempAlloc);
        ComputeCanvasDepths(described.inputs.data(), described.identities.data(), n, depths.data());
        std::vector<int32_t> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = i;
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            const CanvasBatchIdentity& x = described.identities[size_t(a)];
            const CanvasBatchIdentity& y = described.identities[size_t(b)];
            if (depths[size_t(a)] != depths[size_t(b)])
                return depths[size_t(a)] < depths[size_t(b)];
            if (x.material != y.material)
                return x.material < y.material;
            return uint32_t(x.textureID) < uint32_t(y.textureID);
        });
        dynamic_array<CanvasSortedBrief> wholeBriefs(size_t(n) + 1, CanvasSortedBrief{}, kMemTempAlloc);
        std::vector<const CanvasRenderRecord*> expected(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            expected[size_t(i)] = &described.records[size_t(order[size_t(i)])];
        DescribeSortedCanvasRecords(expected.data(), n, wholeBriefs.data());
        const struct
        {
            int runs, shares;
        } splits[] = {{1, 1}, {2, 9}, {5, 3}, {16, 16}, {7, 1}};
        for (const auto& split : splits)
        {
            SCOPED_TRACE(split.runs * 100 + split.shares);
            // Runs of uneven length, the second one empty.
            std::vector<int32_t> runStarts(size_t(split.runs) + 1, 0);
            for (int r = 1; r <= split.runs; ++r)
                runStarts[size_t(r)] = r == split.runs ? n : (r == 1 ? 0 : int32_t(int64_t(n) * r * r / (split.runs * split.runs)));
            dynamic_array<CanvasPackedKey> keys(size_t(n), CanvasPackedKey{}, kMemTempAlloc), spare(size_t(n), CanvasPackedKey{}, kMemTempAlloc);
            for (int r = 0; r < split.runs; ++r)
                SortCanvasKeyRun(described.identities.data(), depths.data(), runStarts[size_t(r)], runStarts[size_t(r) + 1], keys.data(),
                                 spare.data());
            std::vector<int32_t> cuts(size_t(split.shares + 1) * size_t(split.runs));
            CutCanvasKeyRuns(keys.data(), runStarts.data(), split.runs, split.shares, cuts.data());
            std::vector<const CanvasRenderRecord*> sorted(size_t(n) + 1, nullptr), sortedByIdentity(size_t(n) + 1, nullptr);
            dynamic_array<CanvasSortedBrief> briefs(size_t(n) + 1, CanvasSortedBrief{}, kMemTempAlloc);
            dynamic_array<CanvasSortedBrief> briefsByIdentity(size_t(n) + 1, CanvasSortedBrief{}, kMemTempAlloc);
            for (int s = split.shares - 1; s >= 0; --s)
            {
                const int32_t start = CanvasKeyShareStart(cuts.data(), runStarts.data(), split.runs, s);
                ASSERT_LE(start, CanvasKeyShareStart(cuts.data(), runStarts.data(), split.runs, s + 1));
                MergeCanvasKeyShare(keys.data(), cuts.data(), runStarts.data(), split.runs, s, described.pointers.data(), sorted.data(),
                                    briefs.data());
                MergeCanvasKeyShareFromIdentities(keys.data(), cuts.data(), runStarts.data(), split.runs, s, described.pointers.data(),
                                                  described.identities.data(), sortedByIdentity.data(), briefsByIdentity.data());
            }
            // The merge from the identities gives the same order and the same briefs.
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ(sorted[size_t(i)], sortedByIdentity[size_t(i)]) << "place " << i;
                const CanvasSortedBrief& a = briefs[size_t(i)];
                const CanvasSortedBrief& b = briefsByIdentity[size_t(i)];
                ASSERT_EQ(a.vertexCount, b.vertexCount) << "place " << i;
                ASSERT_EQ(a.indexCount, b.indexCount) << "place " << i;
                ASSERT_EQ(a.nestedCanvas, b.nestedCanvas) << "place " << i;
                ASSERT_EQ(a.sameAsPrevious, b.sameAsPrevious) << "place " << i;
            }
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ(expected[size_t(i)], sorted[size_t(i)]) << "place " << i;
                ASSERT_EQ(wholeBriefs[size_t(i)].vertexCount, briefs[size_t(i)].vertexCount);
                ASSERT_EQ(wholeBriefs[size_t(i)].nestedCanvas, briefs[size_t(i)].nestedCanvas);
                // A share's first record is compared with nothing; the grouping then reads it.
                ASSERT_LE(briefs[size_t(i)].sameAsPrevious, wholeBriefs[size_t(i)].sameAsPrevious);
            }
            EXPECT_EQ(nullptr, sorted[size_t(n)]);
        }
    }
    quad->Release();
}

// Clip rectangles a few ten-millionths apart: a draw item is tested against its first record within 1e-6, so a
// record within 1e-6 of the previous one but not of the item's first opens a new item, whatever the briefs say.
TEST_F(CanvasBatchingTest, NearlyEqualClipRectsAreTestedAgainstTheItemsFirstRecord)
{
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    const float heights[] = {0.5f, 0.5000007f, 0.5000007f, 0.5000014f, 0.5000014f};
    for (int i = 0; i < 5; ++i)
    {
        CanvasElement e = MakeElement(quad, 10, 1, float(i) * 20.0f, 0, 10, 10);
        e.clip = 1;
        e.clipRect = Vector4f(0, 0, 100, heights[i]);
        elements.push_back(e);
    }
    StagedBuild build(elements);
    ASSERT_EQ(2u, build.output.drawItems.size());
    EXPECT_EQ(12, build.output.drawItems[0].range.vertexCount);
    EXPECT_EQ(8, build.output.drawItems[1].range.vertexCount);
    EXPECT_EQ(0.5000014f, build.output.drawItems[1].properties.clipRect.w);
}

// The build's jobs give on eight workers the bytes, batches and item ranges the stages give in order on the calling
// thread, for a canvas of one element, one past one item's 65,535 vertices and the stage cases.
TEST(CanvasBatchJobsTest, JobsGiveWhatTheStagesGiveOnOneThread)
{
    SharedMeshData* quad = MakeQuadMesh(1);
    SharedMeshData* big = MakeQuadMesh(2500);
    std::vector<StageCase> cases = StageCases(quad);
    {
        StageCase c{"past 65,535 vertices"};
        for (int i = 0; i < 40; ++i)
            c.elements.push_back(MakeElement(i % 3 == 0 ? big : quad, 10, 1 + i % 2, float(i) * 3.0f, 0, 2, 2));
        cases.push_back(std::move(c));
    }
    for (const StageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        int64_t vertices = 0, indices = 0;
        for (const CanvasElement& e : c.elements)
        {
            vertices += e.mesh->GetVertexCount();
            indices += e.mesh->GetIndexCount();
        }
        BuiltBytes jobs = BuildOnWorkers(8, c.elements, vertices, indices);
        StagedBuild staged(c.elements, 1.0f, StagedParameters());
        ExpectTheStagedOutputIn(staged, jobs);
        if (std::string(c.name) == "past 65,535 vertices")
        {
            EXPECT_GT(jobs.items, 2u);
        }
    }
    EXPECT_EQ(1, quad->GetRefCount());
    EXPECT_EQ(1, big->GetRefCount());
    quad->Release();
    big->Release();
}

// A world-space record of no height reaching across two billion units covers no cell: it takes its run's base depth
// and the records over it are not lifted (its cell ranges are empty both ways, so no walk steps along the long one).
TEST_F(CanvasBatchingTest, ARecordOfNoHeightAcrossTheWholeRangeCoversNoCell)
{
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    elements.push_back(MakeElement(quad, 10, 1, 0, 0, 10, 10));
    CanvasElement line = MakeElement(quad, 20, 2, -1.0e9f, 4, 2.0e9f, 0);   // on a cell edge (cells of 2)
    EXPECT_EQ(1, line.flat);
    elements.push_back(line);
    elements.push_back(MakeElement(quad, 30, 3, 2, 2, 10, 10));
    CanvasBatchParameters parameters;
    parameters.screenSpace = false;
    parameters.canvasCellSize = 1;
    parameters.bucketSize = 1e-9f;
    StagedBuild build(elements, 1.0f, parameters);
    ASSERT_EQ(3u, build.depths.size());
    EXPECT_EQ(0, build.depths[0]);
    EXPECT_EQ(0, build.depths[1]);
    EXPECT_EQ(1, build.depths[2]);   // over the first one, another material
}

// The records jobs split the elements one share per thread, at least 256 each: sizes around the share's edge, one
// element, and a canvas past one item's 65,535 vertices give on eight workers what the stages give on one thread.
TEST(CanvasBatchJobsTest, RecordsSharesOfAnySizeGiveWhatTheStagesGiveOnOneThread)
{
    SharedMeshData* meshes[3] = {MakeQuadMesh(1), MakeQuadMesh(4, 2), MakeQuadMesh(40, 3)};
    SharedMeshData* big = MakeQuadMesh(2500);
    struct Case
    {
        int count;
        bool large;   // every fifth element of 10,000 vertices
    };
    for (const Case& c : {Case{1, false}, Case{2, false}, Case{255, false}, Case{256, false}, Case{257, false}, Case{513, false},
                          Case{1023, false}, Case{4099, false}, Case{257, true}})
    {
        SCOPED_TRACE(::testing::Message() << c.count << (c.large ? " large" : ""));
        std::mt19937 random(unsigned(c.count));
        dynamic_array<CanvasElement> elements = RandomElements(random, meshes, 3, c.count);
        if (c.large)
            for (int i = 0; i < c.count; i += 5)
                elements[size_t(i)] = MakeElement(big, 10 + i % 2, 1, float(i), 0, 4, 4);
        int64_t vertices = 0, indices = 0;
        for (const CanvasElement& e : elements)
        {
            vertices += e.mesh->GetVertexCount();
            indices += e.mesh->GetIndexCount();
        }
        BuiltBytes jobs = BuildOnWorkersSplitBy(8, elements, vertices, indices, 0);
        const int shares = std::min(9, (c.count + 255) / 256);
        const int perJob = (c.count + shares - 1) / shares;
        EXPECT_EQ((c.count + perJob - 1) / perJob, GetLastCanvasBatchJobCount());
        StagedBuild staged(elements, 1.0f, StagedParameters());
        ExpectTheStagedOutputIn(staged, jobs);
        if (c.large)
        {
            EXPECT_GT(staged.output.vertexCount, 65535);
            EXPECT_GT(jobs.items, 2u);
        }
    }
    for (SharedMeshData* mesh : meshes)
    {
        EXPECT_EQ(1, mesh->GetRefCount());
        mesh->Release();
    }
    EXPECT_EQ(1, big->GetRefCount());
    big->Release();
}

// Every byte value of a colour channel, in gamma and in linear colour space: the 24-byte layout's own loop gives the
// colours the conversion gives (the byte over 255, made linear, times the tint), and the same positions, colours and
// texture coordinates as the loop for layouts with extra channels.
TEST(CanvasBatchingFillTest, EveryColourByteFillsAsTheConversionGives)
{
    SharedMeshData* mesh = MakeQuadMesh(64);
    StrideIterator colours = mesh->vertexData.ChannelAccess(kShaderChannelColor);
    for (uint32_t v = 0; v < 256; ++v)
    {
        const uint8_t rgba[4] = {uint8_t(v), uint8_t(255 - v), uint8_t(v * 7), uint8_t(v ^ 0x5A)};
        std::memcpy(colours.pointer + v * colours.stride, rgba, 4);
    }
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    CanvasElement element = MakeElement(mesh, 10, 1, 3.25f, -7.5f, 0.3f, 1.7f);
    element.localToCanvas.Get(0, 1) = 0.45f;
    element.color = ColorRGBAf(0.9f, 0.35f, 1.0f, 0.8f);
    elements.push_back(element);
    for (bool linear : {false, true})
    {
        SCOPED_TRACE(linear ? "linear" : "gamma");
        CanvasBatchParameters parameters;
        parameters.linear = linear;
        StagedBuild build(elements, 0.7f, parameters);
        ASSERT_EQ(1u, build.output.instances.size());
        const CanvasGeometryInstance& instance = build.output.instances[0];
        const uint32_t wide = CanvasVertexStride(kCanvasChannelTexCoord1);
        dynamic_array<uint8_t> plain(256 * 24, 0xCD, kMemTempAlloc), general(256 * wide, 0xCD, kMemTempAlloc);
        dynamic_array<uint16_t> indices(64 * 6, 0, kMemTempAlloc);
        FillCanvasGeometry(&instance, 1, 0, linear, plain.data(), indices.data());
        FillCanvasGeometry(&instance, 1, kCanvasChannelTexCoord1, linear, general.data(), indices.data());
        for (uint32_t v = 0; v < 256; ++v)
        {
            const uint8_t* b = colours.pointer + v * colours.stride;
            ColorRGBAf c(float(b[0]) / 255.0f, float(b[1]) / 255.0f, float(b[2]) / 255.0f, float(b[3]) / 255.0f);
            if (linear)
                c = ColorRGBAf(CanvasGammaToLinear(c.r), CanvasGammaToLinear(c.g), CanvasGammaToLinear(c.b), c.a);
            const ColorRGBA32 expected = PackColorToRGBA32(
                ColorRGBAf(c.r * instance.color.r, c.g * instance.color.g, c.b * instance.color.b, c.a * instance.color.a));
            ASSERT_TRUE(SameBytes(&expected, plain.data() + v * 24 + 12, 4)) << "vertex " << v;
            // Position, colour and first texture coordinate lead both layouts.
            ASSERT_TRUE(SameBytes(plain.data() + v * 24, general.data() + v * wide, 24)) << "vertex " << v;
        }
    }
    mesh->Release();
}
