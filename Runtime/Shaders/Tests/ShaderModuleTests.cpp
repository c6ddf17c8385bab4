#include <gtest/gtest.h>
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/ShaderModule.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
class ShaderModuleTest : public ShaderRuntimeTest
{
};

TEST_F(ShaderModuleTest, GraphicsStartUpInstallsTheFixUpsAndShutdownRemovesThem)
{
    PassShaderState::DestroyGlobal();
    StartShaderRuntimeGraphics();
    EXPECT_NE(gPassShaderState, nullptr);
    EXPECT_EQ(g_PlayerLoopSlots.slots[kSlotApplyShaderChanges], &Shader::ProcessQueuedShaderFixups);
    EXPECT_EQ(GetGlobalMaximumLOD(), INT32_MAX);
    // A queued repair runs in the slot.
    MakeErrorShader();
    Shader* shader = MakeShader(FlatShader("Tests/Queued", "CODE"));
    Shader::QueueForFallbackToDefault(shader);
    g_PlayerLoopSlots.slots[kSlotApplyShaderChanges]();
    EXPECT_FALSE(shader->IsSupported());
    StopShaderRuntimeGraphics();
    EXPECT_EQ(g_PlayerLoopSlots.slots[kSlotApplyShaderChanges], nullptr);
    EXPECT_EQ(gPassShaderState, nullptr);
    EXPECT_EQ(GetDefaultShaderForm(), nullptr);
    EXPECT_EQ(shader->GetRuntimeShader(), nullptr);   // it borrowed the error shader's form
}

// The runtime's clean-up empties the repair queues: an id queued before it repairs nothing after.
TEST_F(ShaderModuleTest, DiscardedQueuesRepairNothing)
{
    MakeErrorShader();
    Shader* shader = MakeShader(FlatShader("Tests/Discarded", "CODE"));
    Shader::QueueForFallbackToDefault(shader);
    Shader::QueueForSubShaderCheck(shader);
    Shader::DiscardQueuedShaderFixups();
    Shader::ProcessQueuedShaderFixups();
    EXPECT_TRUE(shader->IsSupported());
}
}  // namespace
