// The tests' log capture: what Take returns is forgotten, and nested captures each see what was logged while they
// lived, from this thread or another.
#include <gtest/gtest.h>
#include <thread>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

namespace
{
std::vector<std::string> MessagesOf(const std::vector<CapturedLogEntry>& entries)
{
    std::vector<std::string> messages;
    for (const CapturedLogEntry& entry : entries)
        messages.push_back(entry.message);
    return messages;
}
}  // namespace

TEST(LogCapture, TakeForgetsWhatItTookAndNestedCapturesSeeTheirOwnTime)
{
    LogCapture outer;
    VELMO_LOG_WARNING("first");
    {
        LogCapture inner;
        std::thread other([] { VELMO_LOG_ERROR("second"); });
        other.join();
        EXPECT_EQ(inner.Messages(), std::vector<std::string>{"second"});
        EXPECT_EQ(MessagesOf(inner.Take()), std::vector<std::string>{"second"});
        EXPECT_TRUE(inner.Take().empty());
    }
    EXPECT_EQ(outer.Count("second"), 1u);
    EXPECT_EQ(MessagesOf(outer.Take()), (std::vector<std::string>{"first", "second"}));
    VELMO_LOG_WARNING("third");
    EXPECT_EQ(MessagesOf(outer.Lines()), std::vector<std::string>{"third"});
    EXPECT_EQ(MessagesOf(outer.Take()), std::vector<std::string>{"third"});
}
