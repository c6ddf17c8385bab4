/*
 * Runs EngineFile against real files in a scratch directory that the fixture holds and checks
 * before each test. One object is opened, read and closed in turn, so its position and open state
 * carry over from step to step. The failure tests also measure elapsed time, which tells an
 * immediate refusal from a retried one.
 */
#include "Runtime/Foundation/Utilities/EngineFile.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include <gtest/gtest.h>
#include <chrono>
#include <string>

namespace
{
class EngineFileTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.IsValid()); }
    core::string P(const std::string& name) const { return core::string((dir / name).c_str()); }
    ScratchDirectory dir;
};

TEST_F(EngineFileTest, WritesAndReadsWithAPosition)
{
    EngineFile file;
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open(P("data"), 1));
    EXPECT_TRUE(file.Write("0123456789", 10));
    EXPECT_EQ(file.GetPosition(), 10);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());

    ASSERT_TRUE(file.Open(P("data"), 0));
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_EQ(file.GetSize(), 10u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(file.GetPosition(), 4);
    // ReadAt moves the shared position too: from offset 7 only 3 of the 8 requested bytes exist,
    // so the position becomes 10 and the next Read returns 0.
    EXPECT_EQ(file.ReadAt(7, buffer, 8), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file.GetPosition(), 10);
    EXPECT_EQ(file.Read(buffer, 8), 0u);
    EXPECT_FALSE(file.Write("x", 1));  // opened for reading

    // Opening again releases the first file and starts over.
    dir.WriteFile("other", "abc");
    ASSERT_TRUE(file.Open(P("other"), 0));
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_EQ(file.Read(buffer, 8), 3u);
}

TEST_F(EngineFileTest, FailedOpenLeavesItClosed)
{
    EngineFile file;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open(P("absent"), 0));
    // The limit is shorter than a single 0.2 s retry pause, so one unrequested retry would fail
    // here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Read(nullptr, 1), 0u);
    EXPECT_TRUE(file.Close());
}

TEST_F(EngineFileTest, RetriesFiveTimesWhenAsked)
{
    EngineFile file;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open(P("never"), 0, kEngineFileRetryOpen));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(790));  // four pauses of 0.2 s
    EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(EngineFileTest, LogsAFailedClose)
{
    EngineFile file;
    // On Linux this device opens normally but refuses data with a disk-full error. The 8 bytes
    // wait in the buffer, so Write succeeds and the error appears only when Close flushes them.
    ASSERT_TRUE(file.Open("/dev/full", 1));
    EXPECT_TRUE(file.Write("buffered", 8));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(file.Close());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Closing file /dev/full"), std::string::npos) << printed;
    EXPECT_FALSE(file.IsOpen());
}
} // namespace
