/*
 * Checks how instanced drawing derives a layout from program parameters, then fills property
 * sheets and issues draws in batches no larger than that layout allows. The layout tests feed
 * hand-built parameter tables to BuildInstancingLayout and read the result directly. The drawing
 * tests pass such a layout to the two draw paths, one taking arrays from a caller's sheet and one
 * taking render nodes, and inspect the draws and flattened sheets kept by the recording device.
 * Property names become ids through a global table, which the fixture sets up before each test and
 * cleans up afterwards.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"

namespace
{
class InstancedDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override { ShaderPropertyNames::Initialize(); }
    void TearDown() override { ShaderPropertyNames::Cleanup(); }

    // A vertex program whose instancing buffer declares the given arrays.
    void BuildLayout(InstancingLayout& layout, std::vector<std::pair<const char*, int>> arrays, bool matrices = true)
    {
        // The table is local to this helper, so the layout must not depend on it once
        // BuildInstancingLayout has returned.
        GpuProgramParamTable table;
        int cb = table.AddConstantBuffer("InstancingBuffer", 0, 0, kConstantBufferInstancing);
        for (auto& array : arrays)
            table.AddVectorParam(array.first, 0, array.second, kShaderParamFloat, 4, cb, nullptr);
        if (matrices)
        {
            // The matrix arrays take the size of the first listed array, or 500 when none is
            // listed, so a test controls the maximum through its own arrays.
            table.AddMatrixParam("velmo_ObjectToWorldArray", 0, arrays.empty() ? 500 : arrays[0].second, kShaderParamFloat, 4, 4, cb, nullptr);
            table.AddMatrixParam("velmo_WorldToObjectArray", 0, arrays.empty() ? 500 : arrays[0].second, kShaderParamFloat, 4, 4, cb, nullptr);
        }
        // Registered with -1 instead of cb, so it lies outside the instancing buffer and is not a
        // per-instance value.
        table.AddVectorParam("_Tint", 1, 0, kShaderParamFloat, 4, -1, nullptr);
        const GpuProgramParamTable* programs[6] = {nullptr, &table, nullptr, nullptr, nullptr, nullptr};
        BuildInstancingLayout(layout, programs);
    }

    static int32_t Id(const char* name) { return ShaderPropertyIdForName(name); }
};

TEST_F(InstancedDrawingTest, LODFadeQuantisesPositiveValues)
{
    EXPECT_EQ(0.5f, InstancingLODFade(0.5f));
    // Positive fades drop to a sixteenth: 0.99 * 16 = 15.84, which gives 15 / 16 = 0.9375.
    EXPECT_EQ(0.9375f, InstancingLODFade(0.99f));
    // A negative fade only loses its sign; 0.3 is not a multiple of 1/16, so it was not quantised.
    EXPECT_FLOAT_EQ(0.3f, InstancingLODFade(-0.3f));
    EXPECT_EQ(0.0f, InstancingLODFade(0.0f));
}

TEST_F(InstancedDrawingTest, LayoutTakesTheSmallestArrayAndSortsItsProperties)
{
    InstancingLayout layout;
    BuildLayout(layout, {{"_ColorArray", 500}, {"_OffsetArray", 250}}, false);
    // The shortest array sets the limit, since an index past 250 would overrun _OffsetArray.
    EXPECT_EQ(250, layout.maxInstances);
    EXPECT_EQ(0u, layout.flags);
    EXPECT_EQ(2, layout.propertyCount);
    // Two four-float vectors at 16 bytes each; _Tint adds nothing here or to propertyCount, though
    // it is listed in custom.
    EXPECT_EQ(32, layout.bytesPerInstance);
    ASSERT_EQ(3u, layout.custom.size());   // two per instance and the copied _Tint
    for (size_t i = 1; i < layout.custom.size(); ++i)
        EXPECT_LT(layout.custom[i - 1].nameID, layout.custom[i].nameID);

    InstancingLayout matrices;
    BuildLayout(matrices, {}, true);
    EXPECT_EQ(500, matrices.maxInstances);
    EXPECT_EQ(uint32_t(kInstancingObjectToWorld | kInstancingWorldToObject), matrices.flags);
    // Two 4x4 float matrices at 64 bytes each.
    EXPECT_EQ(128, matrices.bytesPerInstance);

    InstancingLayout none;
    GpuProgramParamTable plain;
    plain.AddVectorParam("_Color", 0, 0, kShaderParamFloat, 4, -1, nullptr);
    // The remaining five entries are null, which the layout builder has to skip.
    const GpuProgramParamTable* programs[6] = {&plain};
    BuildInstancingLayout(none, programs);
    EXPECT_EQ(0, none.maxInstances);

    InstancingLayout huge;
    BuildLayout(huge, {{"_Huge", 5000}}, false);
    // A declared size of 5000 is cut to 1023, the same cap that property sheets put on arrays.
    EXPECT_EQ(1023, huge.maxInstances);
}

TEST_F(InstancedDrawingTest, SheetCompatibility)
{
    InstancingLayout layout;
    BuildLayout(layout, {{"_ColorArray", 100}}, false);
    ShaderPropertySheet empty(kMemShader);
    EXPECT_TRUE(IsPropertySheetInstancingCompatible(layout, empty));
    ShaderPropertySheet vector(kMemShader);
    // A single vector under an instanced name is acceptable, because it can be repeated for each
    // instance.
    vector.StoreVector(Id("_ColorArray"), Vector4f(1, 0, 0, 1), 0);
    EXPECT_TRUE(IsPropertySheetInstancingCompatible(layout, vector));
    ShaderPropertySheet copied(kMemShader);
    // _Tint is shared by a whole draw, so a sheet that sets it cannot be merged with others.
    copied.StoreVector(Id("_Tint"), Vector4f(1, 0, 0, 1), 0);
    EXPECT_FALSE(IsPropertySheetInstancingCompatible(layout, copied));
    ShaderPropertySheet array(kMemShader);
    Vector4f two[2];
    array.StoreArray(Id("_Other"), kShaderPropVector, two, 2);
    EXPECT_FALSE(IsPropertySheetInstancingCompatible(layout, array));
    ShaderPropertySheet texture(kMemShader);
    texture.StoreTextureId(TexturePropertyNames(Id("_MainTex")), 3, 1, 1, 1, 1);
    EXPECT_FALSE(IsPropertySheetInstancingCompatible(layout, texture));
}

TEST_F(InstancedDrawingTest, CallerMatricesAreDrawnInBatchesOfTheMaximum)
{
    RecordingGfxDevice device;
    InstancingLayout layout;
    BuildLayout(layout, {{"_ColorArray", 500}}, true);
    ASSERT_EQ(500, layout.maxInstances);
    ShaderPropertySheet caller(kMemShader);
    std::vector<Matrix4x4f> matrices(1500);
    for (int i = 0; i < 1500; ++i)
        matrices[size_t(i)].SetTranslation(Vector3f(float(i), 0, 0));
    // The property sheet caps arrays at 1023: build the caller's 1500 matrices in place.
    caller.ReserveArray(Id("velmo_ObjectToWorldArray"), kShaderPropMatrix, 1023);
    std::vector<Vector4f> colors(700);
    for (int i = 0; i < 700; ++i)
        colors[size_t(i)] = Vector4f(float(i), 0, 0, 1);
    caller.StoreArray(Id("_ColorArray"), kShaderPropVector, colors.data(), 700);
    ShaderPropertySheet defaults(kMemShader);
    // Fills the instances that the caller's colour array does not reach; -1 cannot be mistaken for
    // a caller colour, whose x is 0 or more.
    defaults.StoreVector(Id("_ColorArray"), Vector4f(-1, -1, -1, -1), 0);

    PreparedMeshDraw draw;
    draw.range.topology = kPrimitiveTriangles;
    draw.range.vertexCount = 3;
    DrawMeshInstancedFromSheet(device, layout, caller, draw, 1, &defaults);
    // 1023 matrices at 500 per draw: 500, 500, 23.
    ASSERT_EQ(3u, device.draws.size());
    EXPECT_EQ(500, device.draws[0].ranges[0].instanceCount);
    EXPECT_EQ(500, device.draws[1].ranges[0].instanceCount);
    EXPECT_EQ(23, device.draws[2].ranges[0].instanceCount);

    // The second batch's sheet carries caller colours 500..699, then the pass default.
    ShaderPropertySheet second(kMemShader);
    bool checked = false;
    for (const RecordingGfxDevice::SheetRecord& record : device.sheets)
    {
        ShaderPropertySheet view(kMemShader);
        ASSERT_TRUE(view.AttachFlattened(record.flattened.data(), record.flattened.size()));
        int colorsIndex = view.FindProperty(Id("_ColorArray"), kShaderPropVector);
        // Picks out the second batch: the third holds only 23 instances, and the first starts at
        // colour 0 rather than 500.
        if (colorsIndex < 0 || view.GetArraySize(colorsIndex) != 500 || view.GetPropertyCount() < 3)
            continue;
        const Vector4f* values = reinterpret_cast<const Vector4f*>(view.GetValuePtr(colorsIndex));
        if (values[0].x != 500.0f)
            continue;
        // Batch two covers instances 500 to 999. Slot 199 is instance 699, the last with a caller
        // colour, and slot 200 falls back to the default.
        EXPECT_EQ(699.0f, values[199].x);
        EXPECT_EQ(-1.0f, values[200].x);
        checked = true;
        break;
    }
    // Without this flag the test would pass even if no recorded sheet matched.
    EXPECT_TRUE(checked);
}

TEST_F(InstancedDrawingTest, NodeRunsShareSheetsAndSplitDrawsByMesh)
{
    RecordingGfxDevice device;
    InstancingLayout layout;
    BuildLayout(layout, {{"_ColorArray", 3}}, true);
    ASSERT_EQ(3, layout.maxInstances);
    // Both meshes are default constructed, so only their addresses tell them apart.
    RenderNodeMeshData meshA, meshB;
    RenderNodeQueue queue;
    queue.nodes.resize(5);
    RenderNodeMeshData* meshes[5] = {&meshA, &meshB, &meshA, &meshA, &meshA};
    std::vector<RenderBatchItem> items;
    for (int i = 0; i < 5; ++i)
    {
        queue.nodes[size_t(i)].meshData = meshes[i];
        queue.nodes[size_t(i)].localToWorld.SetTranslation(Vector3f(float(i), 0, 0));
        queue.nodes[size_t(i)].lodFade = 0.99f;
        items.push_back(RenderBatchItem{i, 0});
    }
    // Static storage lets the lambda count its calls without a capture. The value outlives the
    // test body, so it is reset for repeated runs.
    static int s_Prepared = 0;
    s_Prepared = 0;
    auto prepare = [](GfxDevice&, const RenderNode&, int, uint32_t, PreparedMeshDraw& out) {
        ++s_Prepared;
        out = PreparedMeshDraw();
        out.range.vertexCount = 3;
        return true;
    };
    DrawNodesInstanced(device, layout, queue, items.data(), 5, 1, prepare, nullptr);
    // Sheet 1: nodes 0..2 as draws A(0), B(1), A(2); sheet 2: nodes 3, 4 as one draw of A.
    ASSERT_EQ(4u, device.draws.size());
    EXPECT_EQ(0, device.draws[0].ranges[0].baseInstance);
    EXPECT_EQ(1, device.draws[1].ranges[0].baseInstance);
    EXPECT_EQ(2, device.draws[2].ranges[0].baseInstance);
    // Base instances count from the start of the current sheet, so node 3 is instance 0 again.
    EXPECT_EQ(0, device.draws[3].ranges[0].baseInstance);
    EXPECT_EQ(2, device.draws[3].ranges[0].instanceCount);
    EXPECT_EQ(3, s_Prepared);   // a draw that starts because the sheet is full keeps the prepared mesh
}
}  // namespace
