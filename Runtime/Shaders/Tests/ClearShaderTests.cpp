// The content clear shader holds one pass per combination of the clear bits (colour 1, depth 2,
// stencil 4), each writing exactly what its bits name whatever is already in the target.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Tools/ContentBuilder/ShaderAssetWriter.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace
{
TEST(ClearShaderContent, EachPassWritesWhatItsClearBitsName)
{
    ShaderAssetData asset;
    std::string error;
    const std::string path = std::string(velmo_test_paths::TestPath("VELMO_CONTENT_PATH")) + "/Shaders/Internal-Clear.json";
    ASSERT_TRUE(BuildShaderAssetFromFile(path, asset, error)) << error;
    ASSERT_EQ(asset.parsed.m_SubShaders.size(), 1u);
    const SerializedSubShader& subShader = asset.parsed.m_SubShaders[0];
    ASSERT_EQ(subShader.m_Passes.size(), 8u);
    for (size_t pass = 0; pass < 8; ++pass)
    {
        const SerializedShaderState& state = subShader.m_Passes[pass].m_State;
        const bool stencil = (pass & 4) != 0;
        EXPECT_EQ(state.rtBlend[0].colMask.val, (pass & 1) != 0 ? 15.0f : 0.0f) << pass;
        EXPECT_EQ(state.zWrite.val, (pass & 2) != 0 ? 1.0f : 0.0f) << pass;
        EXPECT_EQ(state.zTest.val, 8.0f) << pass;   // always
        EXPECT_EQ(state.culling.val, 0.0f) << pass;
        EXPECT_EQ(state.stencilWriteMask.val, stencil ? 255.0f : 0.0f) << pass;
        EXPECT_EQ(state.stencilOp.comp.val, stencil ? 8.0f : 0.0f) << pass;   // always
        EXPECT_EQ(state.stencilOp.pass.val, stencil ? 2.0f : 0.0f) << pass;   // replace with the reference
        EXPECT_EQ(state.stencilRef.val, 0.0f) << pass;
    }
    ShaderPropertyNames::Cleanup();
    ShaderTagNames::Cleanup();
}
}  // namespace
