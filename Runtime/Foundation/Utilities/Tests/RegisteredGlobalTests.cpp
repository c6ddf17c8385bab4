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

// What static initialisation made, read before any case of the process runs an initialize or cleanup pass
// (another file's case may run those before the cases here).
struct StartState
{
    bool nowCreated, nowAligned, othersCreated;
    int nowValue, constructed;
};
const StartState g_AtStart = {g_Now.IsCreated(), reinterpret_cast<uintptr_t>(g_Now.Get()) % 64 == 0,
                              g_OnInitialize.IsCreated() || g_Manual.IsCreated() || g_LongName.IsCreated(),
                              g_Now.IsCreated() ? g_Now->value : 0, g_Constructed};

TEST(RegisteredGlobal, CreationModeDecidesWhenTheObjectExists)
{
    // Mode 0 created during static initialisation, at the requested alignment.
    EXPECT_TRUE(g_AtStart.nowCreated);
    EXPECT_EQ(g_AtStart.nowValue, 42);
    EXPECT_TRUE(g_AtStart.nowAligned);
    EXPECT_FALSE(g_AtStart.othersCreated);
    EXPECT_EQ(g_AtStart.constructed, 1);

    // From a cleaned-up registry, whatever earlier cases of the process did to it.
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
    const int constructed = g_Constructed;
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    EXPECT_TRUE(g_OnInitialize.IsCreated());
    EXPECT_FALSE(g_Manual.IsCreated());  // neither mode 2 nor any other mode registers a creator
    EXPECT_FALSE(g_LongName.IsCreated());
    g_Manual.Create();
    const Tracked* manual = g_Manual.Get();
    g_Manual.Create();  // exists already: not created again
    EXPECT_EQ(g_Manual.Get(), manual);
    g_Now.Create();
    EXPECT_EQ(g_Constructed - constructed, 3);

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
