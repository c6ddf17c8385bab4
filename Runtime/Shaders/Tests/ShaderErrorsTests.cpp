/*
 * Inserts shader error records out of order into one set, then checks the iteration order and
 * which records count as equal.
 */
#include <gtest/gtest.h>
#include "Runtime/Shaders/ShaderErrors.h"

namespace
{
TEST(ShaderErrorsTest, RecordsAreOrderedErrorsFirstAndDuplicatesDropped)
{
    ShaderErrors errors;
    AddShaderError(errors, "b", 9, true);
    AddShaderError(errors, "b", 9, false);
    AddShaderError(errors, "a", 9, false);
    AddShaderError(errors, "z", 5, false);
    AddShaderError(errors, "a", 9, false);
    ShaderError withFile;
    withFile.message = "a";
    withFile.file = "a.glsl";
    withFile.details = "ignored in the order";
    errors.insert(withFile);
    // Neither details nor programError is compared, so with both changed this record still equals
    // the stored one and the insert is refused.
    withFile.details = "other details";
    withFile.programError = true;
    EXPECT_FALSE(errors.insert(withFile).second);

    struct Expected
    {
        const char* message;
        const char* file;
        int platform;
        bool warning;
    };
    // Errors precede warnings, then file, platform and message decide in that order: z on 5
    // precedes a on 9, and a.glsl follows the empty file name despite platform 0.
    const Expected expected[] = {{"z", "", 5, false}, {"a", "", 9, false}, {"b", "", 9, false}, {"a", "a.glsl", 0, false}, {"b", "", 9, true}};
    ASSERT_EQ(errors.size(), std::size(expected));
    size_t i = 0;
    for (const ShaderError& error : errors)
    {
        EXPECT_STREQ(error.message.c_str(), expected[i].message) << i;
        EXPECT_STREQ(error.file.c_str(), expected[i].file) << i;
        EXPECT_EQ(error.platform, expected[i].platform) << i;
        EXPECT_EQ(error.warning, expected[i].warning) << i;
        EXPECT_EQ(error.line, -1) << i;
        ++i;
    }
}
}  // namespace
