/*
 * Runs the scriptable render pipeline's entry points against recording hooks instead of a
 * scripting runtime. SetUp clears the records and the asset, then installs hooks that log the
 * managed method called, the asset id and the cameras whose lists are truncated. The asset id
 * comes from a hook too, so setting s_Asset is what switches the pipeline on.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Graphics/Mesh/ScriptableRenderPipeline.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

namespace
{
struct Recorded
{
    std::vector<std::string> calls;
    int32_t asset = 0;
    int cullResultsAlive = 0;
};
// The hook lambdas capture nothing and reach the test only through these two file-level variables.
Recorded s_Recorded;
int32_t s_Asset = 0;

// Counts live instances, up in the constructor and down in the destructor, so a leaked result
// leaves the count above zero.
struct CountedResults : ScriptableRenderContext::CullResults
{
    CountedResults() { ++s_Recorded.cullResultsAlive; }
    ~CountedResults() override { --s_Recorded.cullResultsAlive; }
};

class ScriptableRenderPipelineTest : public MeshTestBase
{
protected:
    void SetUp() override
    {
        MeshTestBase::SetUp();
        s_Recorded = Recorded();
        s_Asset = 0;
        ScriptableRenderPipelineHooks hooks;
        // Scripting counts as loaded throughout, which leaves the asset id to decide activity:
        // zero means none.
        hooks.scriptingLoaded = [] { return true; };
        hooks.customRenderPipeline = [] { return s_Asset; };
        hooks.invokeRenderLoop = [](const char* className, const char* method, int32_t asset, const int32_t*, int count, ScriptableRenderContext* context) {
            s_Recorded.calls.push_back(std::string(className) + "::" + method + " " + std::to_string(count));
            s_Recorded.asset = asset;
            context->AddCullResults(VELMO_NEW(CountedResults, kMemTempJobAlloc)());
            EXPECT_NE(nullptr, context->GetCommandBuffer().Reserve(64));
        };
        hooks.truncateAttachedList = [](int32_t camera) { s_Recorded.calls.push_back("truncate " + std::to_string(camera)); };
        SetScriptableRenderPipelineHooks(&hooks);
    }
    void TearDown() override
    {
        SetScriptableRenderPipelineHooks(nullptr);
        MeshTestBase::TearDown();
    }
};

TEST_F(ScriptableRenderPipelineTest, InactiveWithoutAnAssetAndTheLoopRunsForEmptyCameraLists)
{
    EXPECT_FALSE(IsScriptableRenderPipelineActive());
    Mesh* asset = NewMesh();   // any object stands for the pipeline asset here
    s_Asset = asset->GetInstanceID();
    EXPECT_TRUE(IsScriptableRenderPipelineActive());

    RenderCamerasWithScriptablePipeline(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"VelmoEngine.Experimental.Rendering.RenderPipelineManager::DoRenderLoop_Internal 0"}), s_Recorded.calls);
    EXPECT_EQ(s_Asset, s_Recorded.asset);
    EXPECT_EQ(0, s_Recorded.cullResultsAlive);   // destroyed with the context

    const int32_t cameras[2] = {11, 12};
    // Cleared so that the second render is judged alone: the loop runs once for both cameras, then
    // each camera's list is truncated in order.
    s_Recorded.calls.clear();
    RenderCamerasWithScriptablePipeline(cameras, 2, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"VelmoEngine.Experimental.Rendering.RenderPipelineManager::DoRenderLoop_Internal 2", "truncate 11", "truncate 12"}),
              s_Recorded.calls);

    // The asset is still set here, so only the missing hooks can make the pipeline inactive.
    SetScriptableRenderPipelineHooks(nullptr);
    EXPECT_FALSE(IsScriptableRenderPipelineActive());
}
}  // namespace
