#include "Libraries/libcorvan/vm/StartupCallbacks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int> s_Calls;
void First() { s_Calls.push_back(1); }
void Second() { s_Calls.push_back(2); }

TEST(StartupCallbacks, KeepsEachFunctionOnceAndRunsThemInAddressOrder)
{
    // The set is the process's: a repeated run finds both functions kept from the first and adds nothing.
    static const size_t before = corvan::vm::StartupCallbackCount();
    EXPECT_TRUE(RegisterStartupCallback(&Second));
    EXPECT_TRUE(RegisterStartupCallback(&First));
    EXPECT_TRUE(RegisterStartupCallback(&Second));
    EXPECT_FALSE(RegisterStartupCallback(nullptr));
    EXPECT_EQ(corvan::vm::StartupCallbackCount(), before + 2);

    s_Calls.clear();
    corvan::vm::RunStartupCallbacks();
    ASSERT_EQ(s_Calls.size(), 2u);
    const bool firstIsLower = reinterpret_cast<uintptr_t>(&First) < reinterpret_cast<uintptr_t>(&Second);
    EXPECT_EQ(s_Calls[0], firstIsLower ? 1 : 2);

    // A second start-up (after a shutdown) runs the same set again.
    corvan::vm::RunStartupCallbacks();
    EXPECT_EQ(s_Calls.size(), 4u);
}
} // namespace
