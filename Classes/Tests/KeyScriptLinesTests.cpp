// The touch script's key lines: what they must look like. What a good line does is seen in the player (the back key
// closing the menu, Classes/Tests/MenuProcessGLTests.cpp).
#include "Classes/KeyScriptLines.h"

#include <gtest/gtest.h>

namespace
{
TEST(KeyScriptLines, GoodLinesAreKeptAndBadOnesRefusedWithTheirProblem)
{
    struct Case
    {
        const char* line;
        const char* problem; // null: the line is good
    };
    const Case cases[] = {
        {"frame 3 key escape", nullptr},
        {"frame 3 key menu", nullptr},
        {"frame 1 key 13", nullptr},
        {"frame 1 key 511", nullptr},
        {"frame 0 key escape", "is not a whole number of at least 1"},
        {"frame -2 key escape", "is not a whole number of at least 1"},
        {"frame 2x key escape", "is not a whole number of at least 1"},
        {"frame 3 key", "none of escape, menu or a key code"},
        {"frame 3 key Escape", "none of escape, menu or a key code"},
        {"frame 3 key 0", "none of escape, menu or a key code"},
        {"frame 3 key 512", "none of escape, menu or a key code"},
        {"frame 3 key 27x", "none of escape, menu or a key code"},
        {"frame 3 key escape twice", "nothing may follow"},
        {"frames 3 key escape", "expected \"frame <n> key"},
    };
    for (const Case& c : cases)
    {
        std::string problem;
        EXPECT_EQ(AddKeyScriptLine(c.line, problem), c.problem == nullptr) << c.line << ": " << problem;
        if (c.problem != nullptr)
        {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.line << ": " << problem;
        }
    }
    ClearKeyScriptLines();
}
} // namespace
