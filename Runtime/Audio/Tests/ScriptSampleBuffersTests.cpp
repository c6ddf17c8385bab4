#include <gtest/gtest.h>
#include "Runtime/Audio/ScriptSampleBuffers.h"

// A filter hears one block of the widest of the output and the inputs it may be given.
TEST(ScriptSampleBuffersTest, TheFilterArrayHoldsOneBlockOfTheWidestChannelCount)
{
    EXPECT_EQ(FilterArrayLength(1024, 2, 6), 6144);
    EXPECT_EQ(FilterArrayLength(1024, 2, 2), 2048);
    EXPECT_EQ(FilterArrayLength(512, 8, 2), 4096);
    EXPECT_EQ(FilterArrayLength(1024, 0, 0), 0);
}
