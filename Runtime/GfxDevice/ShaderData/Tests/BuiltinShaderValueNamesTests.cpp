/*
 * Pins the fixed indices of the built-in vector, matrix and texture names, since other code can
 * depend on the numbers themselves. One test covers aliases and array lengths, the other failed
 * lookups, the ends of the tables and the way back from index to name.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"

namespace
{
TEST(BuiltinShaderValueNamesTest, ArraysAliasesAndCounts)
{
    int32_t index = -1;
    ASSERT_TRUE(FindBuiltinVectorName("velmo_LightColor", index));
    EXPECT_EQ(0, index);
    ASSERT_TRUE(FindBuiltinVectorName("velmo_LightColor0", index));
    EXPECT_EQ(0, index);
    // The length belongs to the index where an array starts; index 1 reports a single element.
    EXPECT_EQ(8, GetBuiltinVectorCount(0));
    EXPECT_EQ(1, GetBuiltinVectorCount(1));
    ASSERT_TRUE(FindBuiltinVectorName("velmo_CameraWorldClipPlanes", index));
    EXPECT_EQ(87, index);
    EXPECT_EQ(6, GetBuiltinVectorCount(87));
    ASSERT_TRUE(FindBuiltinVectorName("glstate_light2_spotDirection", index));
    EXPECT_EQ(18, index);

    // The array at 6 has four elements and spans 6 to 9, so this name for element 2 gives 6 + 2 =
    // 8.
    ASSERT_TRUE(FindBuiltinMatrixName("_World2Shadow2", index));
    EXPECT_EQ(8, index);
    ASSERT_TRUE(FindBuiltinMatrixName("velmo_WorldToShadow", index));
    EXPECT_EQ(6, index);
    EXPECT_EQ(4, GetBuiltinMatrixCount(6));

    ASSERT_TRUE(FindPerDrawMatrixName("_Object2World", index));
    EXPECT_EQ(0, index);
    ASSERT_TRUE(FindPerDrawMatrixName("velmo_MatrixVP", index));
    EXPECT_EQ(5, index);
    ASSERT_TRUE(FindBuiltinTextureName("velmo_ProbeVolumeSH", index));
    EXPECT_EQ(22, index);
}

TEST(BuiltinShaderValueNamesTest, ExactMatchesOnlyAndNamesBack)
{
    // A failed lookup must leave the output alone, so 77 has to survive all four misses.
    int32_t index = 77;
    EXPECT_FALSE(FindBuiltinVectorName("velmo_lightcolor0", index));
    EXPECT_FALSE(FindBuiltinVectorName("velmo_LightColor0 ", index));
    EXPECT_FALSE(FindBuiltinTextureName("White", index));
    EXPECT_FALSE(FindBuiltinMatrixName(nullptr, index));
    EXPECT_EQ(77, index);
    // Index 23 is one past the last texture name, as 19 and 113 are for matrices and vectors.
    EXPECT_STREQ("<noninit>", GetBuiltinTextureName(23));
    EXPECT_STREQ("<noninit>", GetBuiltinMatrixName(19));
    EXPECT_STREQ("<noninit>", GetBuiltinVectorName(113));
    EXPECT_STREQ("velmo_LightIndicesOffsetAndCount", GetBuiltinVectorName(112));
    EXPECT_STREQ("_ProjectionParams", GetBuiltinVectorName(38));
    EXPECT_STREQ("velmo_ProbeVolumeWorldToObject", GetBuiltinMatrixName(18));
    // Every name finds its own index again.
    for (int i = 0; i < kBuiltinVectorCount; ++i)
    {
        ASSERT_TRUE(FindBuiltinVectorName(GetBuiltinVectorName(i), index));
        EXPECT_EQ(i, index);
    }
    // Releasing is not final: a later lookup must still work.
    ReleaseBuiltinShaderValueNames();
    EXPECT_TRUE(FindBuiltinTextureName("white", index));
    EXPECT_EQ(0, index);
}
}  // namespace
