// Every test suite of the game's test programs leaves the internal-call table as it found it: the fakes a suite
// registers (clocks, keys, folders, platform answers) end with the suite, so a later suite of the same program never
// runs on another suite's fakes, whatever order the suites run in.
#pragma once

#include "Libraries/libcorvan/vm/EmbedApi.h"

#include <gtest/gtest.h>

namespace game_tests
{
class InternalCallBracket : public ::testing::EmptyTestEventListener
{
    void OnTestSuiteStart(const ::testing::TestSuite&) override { EmbedApiSaveInternalCalls(); }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { EmbedApiRestoreInternalCalls(); }
};

inline const bool kInternalCallBracketInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new InternalCallBracket);
    return true;
}();
} // namespace game_tests
