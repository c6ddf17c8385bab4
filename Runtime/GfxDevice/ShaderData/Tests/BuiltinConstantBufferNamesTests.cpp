/*
 * Checks that starting the runtime gives the built-in constant buffer names their property ids, in
 * order.
 */
#include <gtest/gtest.h>
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinConstantBufferNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"

TEST(BuiltinConstantBufferNames, IdsAreKnownOnceTheRegistryStartsBeforeAnyShader)
{
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    ASSERT_TRUE(ShaderPropertyNames::IsInitialized());
    const BuiltinConstantBufferIds& ids = GetBuiltinConstantBufferIds();
    // Guards the equality checks below, which would also pass if both sides were -1.
    EXPECT_NE(ids.stereoGlobals, -1);
    EXPECT_EQ(ids.stereoGlobals, ShaderPropertyIdForName("VelmoStereoGlobals"));
    EXPECT_EQ(ids.drawCallInfo, ShaderPropertyIdForName("VelmoDrawCallInfo"));
    EXPECT_EQ(ids.eyeIndexRight, ShaderPropertyIdForName("VelmoEyeIndex_Right"));
    EXPECT_STREQ(ShaderPropertyNames::NameForId(ids.stereoEyeIndicesLeftRight), "VelmoStereoEyeIndices_LeftRight");
    // Registered in order, before any later name.
    EXPECT_LT(ids.stereoGlobals, ids.drawCallInfo);
    // This name is first asked for here, so it must be numbered after the built-in names.
    EXPECT_LT(ids.drawCallInfo, ShaderPropertyIdForName("_SomeMaterialColor"));
}
