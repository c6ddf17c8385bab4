/*
 * Checks the ids ShaderTagNames hands out after Initialize and the lookups between names and ids.
 * The expected numbers depend on registration order, so a new built-in tag or light mode shifts
 * them.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"

namespace
{
class ShaderTagNamesTest : public ::testing::Test
{
protected:
    void SetUp() override { ShaderTagNames::Initialize(); }
    void TearDown() override { ShaderTagNames::Cleanup(); }
};

TEST_F(ShaderTagNamesTest, BuiltinTagsAndLightModes)
{
    EXPECT_EQ(1, ShaderTagNames::BuiltinTags().lightMode);
    EXPECT_EQ(17, ShaderTagNames::BuiltinTags().renderPipeline);
    // Light modes whose names are already tags reuse those ids (2 to 6); the other nine take 18 to
    // 26.
    const int32_t expected[kLightModeCount] = {18, 4, 5, 6, 19, 20, 21, 22, 2, 3, 23, 24, 25, 26};
    for (int i = 0; i < kLightModeCount; ++i)
        EXPECT_EQ(expected[i], ShaderTagNames::LightModeTagIds()[i]) << i;
}

TEST_F(ShaderTagNamesTest, CaseInsensitiveIdsAndNames)
{
    EXPECT_EQ(4, ShaderTagNames::IdForName("vertex"));
    EXPECT_EQ(4, ShaderTagNames::IdForName("VERTEX"));
    EXPECT_STREQ("Vertex", ShaderTagNames::NameForId(4).c_str());
    EXPECT_STREQ("", ShaderTagNames::NameForId(0).c_str());
    EXPECT_STREQ("<unknown tag>", ShaderTagNames::NameForId(999).c_str());
    EXPECT_EQ(0, ShaderTagNames::IdForName(""));
    // The first name not built in gets the next free id, 27, and another casing finds it again.
    EXPECT_EQ(27, ShaderTagNames::IdForName("Opaque"));
    EXPECT_EQ(27, ShaderTagNames::IdForName("opaque"));
}
}  // namespace
