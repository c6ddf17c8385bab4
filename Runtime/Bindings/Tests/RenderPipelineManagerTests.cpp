// The managed render pipeline manager over a counting asset: one pipeline per asset until it finishes, the old
// asset's pipelines discarded before a new asset's pipeline is made, and a null asset cleaning up.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

namespace
{
class RenderPipelineManagerTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        BindingsTests_TestPipelineAsset_Reset(nullptr);
    }
    void TearDown() override { BindingsTests_TestPipelineAsset_Reset(nullptr); }

    static BindingsTests_TestPipelineAsset_StaticFields& Counts()
    {
        return *corvan::vm::StaticFieldsOf<BindingsTests_TestPipelineAsset_StaticFields>(BindingsTests_TestPipelineAsset_Reset_Uses().TestPipelineAsset);
    }
    static void Frame(BindingsTests_TestPipelineAsset* asset, intptr_t loop = 0)
    {
        VelmoEngine_Experimental_Rendering_RenderPipelineManager_DoRenderLoop_Internal(asset != nullptr ? &asset->object : nullptr, nullptr, loop, nullptr);
    }
    static CorvanObject* Active() { return VelmoEngine_Experimental_Rendering_RenderPipelineManager_get_activePipeline(nullptr); }
};

TEST_F(RenderPipelineManagerTest, OneAssetKeepsItsPipelineUntilItIsFinished)
{
    BindingsTests_TestPipelineAsset* asset = BindingsTests_TestPipelineAsset_NewAsset(nullptr);
    Frame(asset, 0x1234);
    Frame(asset);
    EXPECT_EQ(Counts().s_Created, 1);
    EXPECT_EQ(Counts().s_Frames, 2);
    EXPECT_EQ(Active(), &Counts().s_LastPipeline->object);
    Frame(asset, 0x1234);
    EXPECT_EQ(Counts().s_LastContext, 0x1234);
    // Finished: a new one at the next frame, the asset's pipelines not discarded.
    Counts().s_LastPipeline->finished = true;
    Frame(asset);
    EXPECT_EQ(Counts().s_Created, 2);
    EXPECT_EQ(Counts().s_Discarded, 0);
    EXPECT_FALSE(Counts().s_LastPipeline->finished);
}

TEST_F(RenderPipelineManagerTest, ANewAssetDiscardsTheOldOnesPipelinesFirstAndNullCleansUp)
{
    BindingsTests_TestPipelineAsset* first = BindingsTests_TestPipelineAsset_NewAsset(nullptr);
    BindingsTests_TestPipelineAsset* second = BindingsTests_TestPipelineAsset_NewAsset(nullptr);
    Frame(first);
    Frame(second);
    EXPECT_EQ(Counts().s_Discarded, 1);
    EXPECT_EQ(Counts().s_Created, 2);
    EXPECT_EQ(Counts().s_Frames, 2);
    Frame(nullptr);
    EXPECT_EQ(Counts().s_Discarded, 2);
    EXPECT_EQ(Counts().s_Frames, 2);
    EXPECT_EQ(Active(), nullptr);
    // Nothing active: clean-up discards nothing more.
    VelmoEngine_Experimental_Rendering_RenderPipelineManager_CleanupRenderPipeline(nullptr);
    EXPECT_EQ(Counts().s_Discarded, 2);
}
} // namespace
