/*
 * Checks that the colour space is -1 without a registered query, and clears the global query
 * afterwards so later tests are unaffected.
 */
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include <gtest/gtest.h>

namespace
{
int32_t LinearSettings()
{
    return 1;
}

TEST(ActiveColorSpace, FollowsThePlayerSettingsWhileTheyExist)
{
    EXPECT_EQ(GetActiveColorSpace(), -1);
    SetActiveColorSpaceQuery(&LinearSettings);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    SetActiveColorSpaceQuery(nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
}
} // namespace
