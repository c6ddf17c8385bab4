// The shadow map's casters in the device's jobs: how ranges split among jobs and passes, the caster key's fields, the
// order and state of the draws of one job, and the face culling of a point light's cube.
#include <gtest/gtest.h>
#include <tuple>
#include <utility>
#include <vector>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Lighting/BuiltinValueWrites.h"
#include "Runtime/Lighting/Shadows/ShadowCasterJobs.h"
#include "Runtime/Lighting/Shadows/ShadowMapSetup.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
// What each draw saw: the node, the forced cull mode and the normal bias of "velmo_LightShadowBias".
struct Draw
{
    int node;
    int cullMode;
    float normalBias;
    bool operator==(const Draw& o) const { return node == o.node && cullMode == o.cullMode && normalBias == o.normalBias; }
};
std::vector<Draw> s_Draws;

float CurrentNormalBias(GfxDevice& device)
{
    int32_t index = -1;
    return FindBuiltinVectorName("velmo_LightShadowBias", index) ? device.GetBuiltinValues().GetVector(index).z : -1.0f;
}

void RecordDraw(GfxDevice& device, const RenderNodeQueue&, int node, int)
{
    s_Draws.push_back(Draw{node, device.GetRenderState().forceCullMode, CurrentNormalBias(device)});
}

class ShadowCasterJobsTest : public ShaderRuntimeTest
{
protected:
    void SetUp() override
    {
        ShaderRuntimeTest::SetUp();
        s_Draws.clear();
    }
    Shader* CasterShader(const std::string& name)
    {
        const std::string pass = "{\"glsl\":\"#version 300 es\\nP\\n\",\"name\":\"\",\"tags\":{\"LightMode\":\"ShadowCaster\"}}";
        return MakeShader("{\"name\":\"Tests/" + name + "\",\"fallback\":\"\",\"subshaders\":[{\"tags\":{\"Queue\":\"Geometry\"},\"passes\":[" + pass +
                          "]}]}");
    }
    // A caster node with its centre at centre (unit box) and one record per material.
    int AddNode(CullResults& results, const Vector3f& centre, const std::vector<Material*>& materials, Renderer* renderer)
    {
        RenderNode node;
        node.drawCallback = &RecordDraw;
        node.renderer = renderer;
        node.worldBounds = AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
        results.nodes.nodes.push_back(node);
        const int index = int(results.nodes.nodes.size() - 1);
        for (size_t m = 0; m < materials.size(); ++m)
        {
            VisibleDrawRecord record{};
            record.nodeIndex = index;
            record.subMesh = int32_t(m);
            record.material = materials[m];
            record.queue = 2000;
            record.sequence = uint32_t(results.records.size());
            results.records.push_back(record);
        }
        return index;
    }
    Renderer* CastingRenderer(uint32_t castShadows)
    {
        Renderer* renderer = static_cast<Renderer*>(Object::Produce(MeshRenderer::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        renderer->SetPackedSetting(Renderer::kCastShadowsShift, 3, castShadows);
        made.push_back(renderer);
        return renderer;
    }
};
}  // namespace

// Each pass splits the ranges alike: min(device jobs, ceil(ranges / 128)) jobs (one at least), floor(ranges / jobs)
// each, the last one the rest.
TEST(ShadowCasterJobSplit, EveryPassGetsTheSameSplitOfAtMostOneJobPer128Ranges)
{
    struct Case
    {
        int32_t ranges, deviceJobs, passes;
        std::vector<std::tuple<int32_t, int32_t, int32_t>> jobs;  // pass, first, count
    };
    const Case cases[] = {
        {10, 8, 1, {{0, 0, 10}}},
        {128, 8, 1, {{0, 0, 128}}},
        {129, 8, 1, {{0, 0, 64}, {0, 64, 65}}},
        {300, 8, 2, {{0, 0, 100}, {0, 100, 100}, {0, 200, 100}, {1, 0, 100}, {1, 100, 100}, {1, 200, 100}}},
        {1000, 3, 1, {{0, 0, 333}, {0, 333, 333}, {0, 666, 334}}},
        {7, 8, 6, {{0, 0, 7}, {1, 0, 7}, {2, 0, 7}, {3, 0, 7}, {4, 0, 7}, {5, 0, 7}}},
        {500, 0, 1, {{0, 0, 500}}},
        {0, 8, 4, {}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<ShadowCasterJobRange> jobs(kMemTempAlloc);
        SplitShadowCasterJobs(c.ranges, c.deviceJobs, c.passes, jobs);
        std::vector<std::tuple<int32_t, int32_t, int32_t>> got;
        for (const ShadowCasterJobRange& job : jobs)
            got.emplace_back(job.pass, job.firstRange, job.rangeCount);
        EXPECT_EQ(c.jobs, got) << c.ranges << " ranges, " << c.deviceJobs << " device jobs, " << c.passes << " passes";
    }
}

TEST(ShadowCasterSortKey, EachFieldHoldsItsBitsAndTheDistanceComesFromTheCullingView)
{
    struct Case
    {
        bool bothFaces;
        uint32_t material, batching, subMesh, distance;
        uint64_t key;
    };
    const Case cases[] = {
        {true, 0, 0, 0, 0, 1ull << 63},
        {false, 0xFFFFFFFFu, 0, 0, 0, 0x7FFFFFull << 40},
        {false, 0, 0x12345678u, 0, 0, 0x5678ull << 24},
        {false, 0, 0, 0x1FF, 0, 0xFFull << 16},
        {false, 0, 0, 0, 0x2ABCD, 0xABCDull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, ShadowCasterSortKey(c.bothFaces, c.material, c.batching, c.subMesh, c.distance));

    // A view down -z with depth 0 at z = 0 and 1 at z = -10 (z/w = -z / 10).
    Matrix4x4f view;
    view.SetIdentity();
    view.Get(2, 2) = -0.1f;
    EXPECT_EQ(0u, ShadowCasterDistance(0, 0, Vector3f(0, 0, 5), view));           // behind
    EXPECT_EQ(8191u, ShadowCasterDistance(0, 0, Vector3f(0, 0, -5), view));      // halfway
    EXPECT_EQ(16383u, ShadowCasterDistance(0, 0, Vector3f(0, 0, -50), view));    // beyond, clamped
    EXPECT_EQ(7u, ShadowCasterDistance(3, 7, Vector3f(0, 0, -5), view));         // a static batch: its first submesh
}

// One job sorts its ranges' items: one-sided casters first (nearer first within one material), then the two-sided
// ones with culling off; a cascade draws only the ranges its bit selects, and the device's state is back after.
TEST_F(ShadowCasterJobsTest, AJobDrawsItsSelectedItemsInKeyOrderWithTheirCullMode)
{
    // Stone's material id bits sort before wood's.
    Material* stone = MakeMaterial(CasterShader("Stone"));
    Material* wood = MakeMaterial(CasterShader("Wood"));
    if ((uint32_t(stone->GetInstanceID()) & 0x7FFFFFu) > (uint32_t(wood->GetInstanceID()) & 0x7FFFFFu))
        std::swap(stone, wood);
    Renderer* oneSided = CastingRenderer(1);
    Renderer* twoSided = CastingRenderer(2);
    CullResults results;
    AddNode(results, Vector3f(0, 0, -8), {wood}, oneSided);
    AddNode(results, Vector3f(0, 0, -2), {wood}, twoSided);
    AddNode(results, Vector3f(0, 0, -6), {stone}, oneSided);
    AddNode(results, Vector3f(0, 0, -1), {stone}, oneSided);
    AddNode(results, Vector3f(0, 0, -3), {wood}, oneSided);
    AddNode(results, Vector3f(0, 0, -4), {stone}, CastingRenderer(0));  // casts no shadow
    // Node 6 may shadow only cascade 1.
    AddNode(results, Vector3f(0, 0, -1), {stone}, oneSided);
    dynamic_array<uint32_t> masks(kMemTempAlloc);
    for (uint32_t mask : {3u, 3u, 3u, 3u, 3u, 3u, 2u})
        masks.push_back(mask);
    Matrix4x4f view;
    view.SetIdentity();
    view.Get(2, 2) = -0.1f;
    ShadowCasterSet casters;
    CollectShadowCasterRanges(results, nullptr, &masks, view, casters);
    ASSERT_EQ(6u, casters.ranges.size());
    EXPECT_EQ(2u, casters.ranges.back().cascadeMask);

    WriteBuiltinVector(*device, "velmo_LightShadowBias", Vector4f(0.5f, 1.0f, 0.25f, 0.0f));
    for (int cascade : {0, 1})
    {
        s_Draws.clear();
        const int draws = DrawShadowCasterRanges(*device, cascade, results, casters, *gPassShaderState, casters.ranges.data(),
                                                 int32_t(casters.ranges.size()), false, nullptr);
        const std::vector<Draw> expected =
            cascade == 0 ? std::vector<Draw>{{3, -1, 0.25f}, {2, -1, 0.25f}, {4, -1, 0.25f}, {0, -1, 0.25f}, {1, 0, 0.25f}}
                         : std::vector<Draw>{{3, -1, 0.25f}, {6, -1, 0.25f}, {2, -1, 0.25f}, {4, -1, 0.25f}, {0, -1, 0.25f}, {1, 0, 0.25f}};
        EXPECT_EQ(expected, s_Draws) << "cascade " << cascade;
        EXPECT_EQ(int(expected.size()), draws);
        EXPECT_EQ(-1, device->GetRenderState().forceCullMode);
    }
}

// A cube face draws the ranges whose bounds meet its side planes; with graphics jobs a pass hands its ranges to the
// device's jobs (one per 128 ranges at most), each with a copy of the pass state, and every item draws once.
TEST_F(ShadowCasterJobsTest, ACubeFaceDrawsOnlyWhatItSeesAndAPassDrawsInTheDevicesJobs)
{
    Material* stone = MakeMaterial(CasterShader("Cube"));
    Renderer* caster = CastingRenderer(1);
    CullResults results;
    // Along +x, -x and +z of a light at the origin.
    AddNode(results, Vector3f(3, 0, 0), {stone}, caster);
    AddNode(results, Vector3f(-3, 0, 0), {stone}, caster);
    AddNode(results, Vector3f(0, 0, 3), {stone}, caster);
    ShadowCasterSet casters;
    CollectShadowCasterRanges(results, nullptr, nullptr, Matrix4x4f::identity, casters);
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 0.05f, 10.0f);
    for (int face = 0; face < 6; ++face)
    {
        s_Draws.clear();
        Vector3f direction;
        ShadowCasterPass pass;
        pass.kind = kShadowCasterPassCubeFace;
        pass.index = face;
        pass.faceViewProjection = projection * PointShadowFaceView(face, Vector3f(0, 0, 0), direction);
        RenderShadowCasterPass(*device, pass, results, casters, *gPassShaderState);
        std::vector<int> nodes;
        for (const Draw& draw : s_Draws)
            nodes.push_back(draw.node);
        const std::vector<int> expected = face == 0 ? std::vector<int>{0} : face == 1 ? std::vector<int>{1} : face == 4 ? std::vector<int>{2}
                                                                                                                  : std::vector<int>{};
        EXPECT_EQ(expected, nodes) << "face " << face;
    }

    CullResults many;
    for (int i = 0; i < 300; ++i)
        AddNode(many, Vector3f(0, 0, -float(i)), {stone}, caster);
    CollectShadowCasterRanges(many, nullptr, nullptr, Matrix4x4f::identity, casters);
    const ShaderKeywordSet keywords = gPassShaderState->m_Keywords;
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    const auto saved = hooks.graphicsJobsEnabled;
    InitializeJobSystem(8);
    for (bool jobs : {false, true})
    {
        hooks.graphicsJobsEnabled = jobs ? +[] { return true; } : nullptr;
        device->asyncItems.clear();
        s_Draws.clear();
        int started = 0;
        ShadowCasterPass pass;
        pass.kind = kShadowCasterPassSpot;
        EXPECT_EQ(300, RenderShadowCasterPass(*device, pass, many, casters, *gPassShaderState, &started));
        EXPECT_EQ(300u, s_Draws.size());
        EXPECT_EQ(jobs ? 3 : 1, started);
        EXPECT_EQ(std::vector<int>{started}, device->asyncItems);
        EXPECT_TRUE(keywords == gPassShaderState->m_Keywords);
    }
    hooks.graphicsJobsEnabled = saved;
    CleanupJobSystem();
}

// A lone scratch draws with the caller's pass state; several each draw with a copy of their own.
TEST_F(ShadowCasterJobsTest, ALoneScratchTakesTheCallersStateAndSeveralTakeCopies)
{
    ShadowMapJobHeaderScratch a, b;
    ShadowMapJobHeaderScratch* one[] = {&a};
    PrepareShadowCasterScratches(one, 1, *gPassShaderState);
    EXPECT_EQ(gPassShaderState, a.state);
    ShadowMapJobHeaderScratch* two[] = {&a, &b};
    PrepareShadowCasterScratches(two, 2, *gPassShaderState);
    EXPECT_EQ(&a.copy, a.state);
    EXPECT_EQ(&b.copy, b.state);
}
