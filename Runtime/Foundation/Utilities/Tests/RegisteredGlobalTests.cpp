#include "Runtime/Foundation/Utilities/RegisteredGlobal.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <string>

namespace
{
int g_Constructed;
int g_Destroyed;

struct Tracked
{
    Tracked() : value(42) { ++g_Constructed; }
    ~Tracked() { ++g_Destroyed; }
    int value;
};

// The registry keeps pointers to these, so they live as long as the process.
RegisteredGlobal<Tracked> g_Now("CreatedNow", "Tests", kMemUtility, 64, kRegisteredGlobalCreateNow, 0);
RegisteredGlobal<Tracked> g_OnInitialize("CreatedOnInitialize", "Tests", kMemUtility, 16, kRegisteredGlobalCreateOnInitialize, 0);
RegisteredGlobal<Tracked> g_Manual("CreatedManually", nullptr, kMemDefault, 16, kRegisteredGlobalCreateManually, 0);
RegisteredGlobal<Tracked> g_LongName("ThisNameIsMuchLongerThanThirtyOneCharacters", "AnAreaNameThatIsAlsoFarTooLongToKeep",
                                     kMemUtility, 16, 7, 0);

TEST(RegisteredGlobal, CreationModeDecidesWhenTheObjectExists)
{
    // Mode 0 created during static initialisation, at the requested alignment.
    ASSERT_TRUE(g_Now.IsCreated());
    EXPECT_EQ(g_Now->value, 42);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(g_Now.Get()) % 64, 0u);
    EXPECT_FALSE(g_OnInitialize.IsCreated());
    EXPECT_FALSE(g_Manual.IsCreated());
    EXPECT_EQ(g_Constructed, 1);

    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    EXPECT_TRUE(g_OnInitialize.IsCreated());
    EXPECT_FALSE(g_Manual.IsCreated());  // neither mode 2 nor any other mode registers a creator
    EXPECT_FALSE(g_LongName.IsCreated());
    g_Manual.Create();
    const Tracked* manual = g_Manual.Get();
    g_Manual.Create();  // exists already: not created again
    EXPECT_EQ(g_Manual.Get(), manual);
    EXPECT_EQ(g_Constructed, 3);

    // The cleanup pass destroys every global, created or not, and tolerates running twice.
    g_Destroyed = 0;
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
    EXPECT_EQ(g_Destroyed, 3);
    EXPECT_FALSE(g_Now.IsCreated());
    EXPECT_FALSE(g_OnInitialize.IsCreated());
    EXPECT_FALSE(g_Manual.IsCreated());
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
    EXPECT_EQ(g_Destroyed, 3);
}

TEST(RegisteredGlobal, KeepsLabelAlignmentAndNamesCutTo31Characters)
{
    EXPECT_STREQ(g_Now.GetName(), "CreatedNow");
    EXPECT_STREQ(g_Now.GetArea(), "Tests");
    EXPECT_EQ(g_Now.GetLabel(), kMemUtility);
    EXPECT_EQ(g_Now.GetAlignment(), 64);
    EXPECT_STREQ(g_Manual.GetArea(), "");
    EXPECT_EQ(std::string(g_LongName.GetName()), std::string("ThisNameIsMuchLongerThanThirtyOneCharacters").substr(0, 31));
    EXPECT_EQ(std::string(g_LongName.GetArea()), std::string("AnAreaNameThatIsAlsoFarTooLongToKeep").substr(0, 31));
}
}
