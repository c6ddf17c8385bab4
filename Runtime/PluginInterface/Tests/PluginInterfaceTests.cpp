// The plug-in interface registry over the engine's start-up and clean-up: lookups by GUID, the first add kept, the
// graphics interface with its renderer, device events, callback limit and event ids, and the empty plug-in lists.
#include "Runtime/PluginInterface/PluginExtensionLists.h"
#include "Runtime/PluginInterface/PluginGraphicsInterface.h"
#include "Runtime/PluginInterface/PluginInterfaceRegistry.h"

#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// An order-0 initialiser, as a platform module's: the registry is there to add its interface to.
int s_ModuleInterface = 0;
constexpr PluginInterfaceGUID kModuleGUID = {0x1234, 0x5678};
void AddAtOrderZero(void*)
{
    PluginInterfaceRegistry* registry = GetPluginInterfaceRegistry();
    if (registry->AddInterface != nullptr)
        registry->AddInterface(&kModuleGUID, &s_ModuleInterface);
}
// A static registration, so the module's interface is added again at each start-up, after the
// clean-up of the test before has dropped the old map.
RegisterRuntimeInitializeAndCleanup s_OrderZeroUser(&AddAtOrderZero, nullptr, 0);

std::vector<int> s_Events;
void RecordEvent(int eventType)
{
    s_Events.push_back(eventType);
}

// Gives each test a full start-up and clean-up: interfaces and plug-in records added by one test
// are gone in the next. The event-id counter is the exception and runs on.
class PluginInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The keyword names come up before the engine's start-up and go after its clean-up, so
        // they are there whenever a test reserves a keyword by name.
        ShaderKeywordNames::Initialize();
        RegisterRuntimeInitializeAndCleanup::InitializeAll();
        registry = GetPluginInterfaceRegistry();
        graphics = static_cast<PluginGraphicsInterface*>(registry->LookupInterface(&kPluginGraphicsInterfaceGUID));
        s_Events.clear();
    }
    void TearDown() override
    {
        // Drops callbacks a test has left behind, so that the next one does not record events
        // twice.
        GetEngineCallbacks().gfxDeviceEvent.Clear();
        RegisterRuntimeInitializeAndCleanup::CleanupAll();
        ShaderKeywordNames::Cleanup();
    }

    PluginInterfaceRegistry* registry = nullptr;
    PluginGraphicsInterface* graphics = nullptr;
};
} // namespace

TEST_F(PluginInterfaceTest, BothLookupsGiveTheGraphicsTableAndTheFirstAddStays)
{
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(registry->LookupInterface(&kModuleGUID), &s_ModuleInterface);
    EXPECT_EQ(registry->LookupInterfaceByHalves(0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull), graphics);
    EXPECT_EQ(registry->LookupInterfaceByHalves(1, 2), nullptr);
    int other = 0;
    // A second add under a known identifier is ignored: the lookup still gives the graphics table,
    // not the new pointer.
    registry->AddInterface(&kPluginGraphicsInterfaceGUID, &other);
    EXPECT_EQ(registry->LookupInterface(&kPluginGraphicsInterfaceGUID), graphics);
    int first = 0, second = 0;
    registry->AddInterfaceByHalves(5, 6, &first);
    registry->AddInterfaceByHalves(5, 6, &second);
    EXPECT_EQ(registry->LookupInterfaceByHalves(5, 6), &first);
    // Adding null is allowed, but the lookup then looks the same as a miss.
    registry->AddInterfaceByHalves(7, 8, nullptr);
    EXPECT_EQ(registry->LookupInterfaceByHalves(7, 8), nullptr);
}

TEST_F(PluginInterfaceTest, GuidsOrderUnsignedHighHalfFirst)
{
    // Read as signed numbers, 0x8000000000000000 would be negative and sort first, so this pair
    // tells the two orders apart. The low halves point the other way and must not count.
    EXPECT_TRUE((PluginInterfaceGUID{0x7FFFFFFFFFFFFFFFull, ~0ull} < PluginInterfaceGUID{0x8000000000000000ull, 0}));
    EXPECT_FALSE((PluginInterfaceGUID{0x8000000000000000ull, 0} < PluginInterfaceGUID{1, 0}));
    // With equal high halves the low halves decide, again across the sign bit.
    EXPECT_TRUE((PluginInterfaceGUID{1, 1} < PluginInterfaceGUID{1, 0x8000000000000000ull}));
    // Keys on both sides of the sign bit are told apart.
    int low = 0, high = 0;
    // The two keys are each other's halves swapped, so mixing up high and low would return the
    // wrong pointer.
    registry->AddInterfaceByHalves(0x8000000000000000ull, 3, &high);
    registry->AddInterfaceByHalves(3, 0x8000000000000000ull, &low);
    EXPECT_EQ(registry->LookupInterfaceByHalves(0x8000000000000000ull, 3), &high);
    EXPECT_EQ(registry->LookupInterfaceByHalves(3, 0x8000000000000000ull), &low);
}

TEST_F(PluginInterfaceTest, TheRendererIsNoneUntilADeviceAnnouncesItselfAndCallbacksHearItsEvents)
{
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->QueryRendererType(), 4);
    graphics->AddDeviceEventCallback(&RecordEvent);
    DispatchGfxDeviceEvent(0, 11);
    EXPECT_EQ(graphics->QueryRendererType(), 11);
    // The shut-down event leaves the renderer at 11; it does not go back to 4.
    DispatchGfxDeviceEvent(1, 11);
    EXPECT_EQ(graphics->QueryRendererType(), 11);
    EXPECT_EQ(s_Events, (std::vector<int>{0, 1}));
    graphics->RemoveDeviceEventCallback(&RecordEvent);
    // The second removal finds no such callback and changes nothing.
    graphics->RemoveDeviceEventCallback(&RecordEvent);
    // No callback is left, so the number of recorded events stays at 2, yet the renderer still
    // moves on to 16.
    DispatchGfxDeviceEvent(0, 16);
    EXPECT_EQ(s_Events.size(), 2u);
    EXPECT_EQ(graphics->QueryRendererType(), 16);
}

TEST_F(PluginInterfaceTest, TheCallbackListRefusesThe66thAndTakesOneAfterARemoval)
{
    CallbackList<int>& list = GetEngineCallbacks().gfxDeviceEvent;
    // The list may already hold callbacks from start-up, so the loop fills only the remaining
    // places. The same function is added each time: duplicates are accepted and each takes a place
    // of its own.
    const int before = list.GetCount();
    for (int i = before; i < CallbackList<int>::kMaxCallback; ++i)
        graphics->AddDeviceEventCallback(&RecordEvent);
    EXPECT_EQ(list.GetCount(), 65);
    {
        LogCapture log;
        graphics->AddDeviceEventCallback(&RecordEvent);
        EXPECT_EQ(log.Count("Callback registration failed. Increase kMaxCallback."), 1u);
    }
    EXPECT_EQ(list.GetCount(), 65);
    // Takes out one of the duplicates, from 65 to 64, not all of them, which frees exactly one
    // place for the next add.
    graphics->RemoveDeviceEventCallback(&RecordEvent);
    EXPECT_EQ(list.GetCount(), 64);
    graphics->AddDeviceEventCallback(&RecordEvent);
    EXPECT_EQ(list.GetCount(), 65);
}

TEST_F(PluginInterfaceTest, EventIdsAreReservedAtomicallyFromSeven)
{
    const int first = graphics->ReservePluginEventIds(3);
    const int second = graphics->ReservePluginEventIds(2);
    // The counter starts at 7 and only grows for the process (a plugin keeps its ids over an engine
    // restart): the process's first reservation ends at 10, a later run's counts on from there.
    static const int firstOfProcess = first;
    EXPECT_EQ(firstOfProcess, 10);
    EXPECT_GE(first, 10);
    // Each call returns the counter after its own addition, so a count of 2 ends two further on:
    // 10, then 12 in the first run.
    EXPECT_EQ(second, first + 2);
    std::vector<std::thread> threads;
    // Four threads add 1 a thousand times each. An update lost between them would leave the
    // counter below second + 4000, which the final reservation of 0 reads without changing it.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                graphics->ReservePluginEventIds(1);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(graphics->ReservePluginEventIds(0), second + 4000);
}

TEST_F(PluginInterfaceTest, EmptyPluginListsAnswerFalseAndReservedKeywordsAreSeen)
{
    // Covers the three known modes and 3, which is out of range. Mode 0 is false here as well,
    // because an empty list is turned away before the modes are told apart.
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_FALSE(QueryRenderingPlugins(1, mode)) << mode;
    EXPECT_FALSE(ShaderPluginWantsVariant(3));
    EXPECT_FALSE(ShaderPluginWantsProgram(35));
    SendRenderingPluginEvent(1, nullptr);
    VelmoShaderCompilerExtPluginConfigure* configure = GetShaderCompilerPluginConfigure();
    ASSERT_NE(configure, nullptr);
    configure->ReserveKeyword(nullptr);
    // The four words or-ed together are 0 only when no bit is set in any of them, so the null
    // keyword has reserved nothing.
    EXPECT_EQ(configure->reservedKeywords[0] | configure->reservedKeywords[1] | configure->reservedKeywords[2] | configure->reservedKeywords[3], 0u);
    configure->ReserveKeyword("PLUGIN_KEYWORD");
    // Looking the name up again gives the index ReserveKeyword used, and so the bit that it set.
    const int32_t index = ShaderKeywordNames::IndexForName("PLUGIN_KEYWORD");
    ShaderKeywordSet set;
    set.Enable(index);
    EXPECT_TRUE(KeywordSetHasPluginKeywords(set.words));
    ShaderKeywordSet other;
    // Picks an index that is sure to differ from the reserved one: 1 when that is 0, otherwise 0.
    other.Enable(index == 0 ? 1 : 0);
    EXPECT_FALSE(KeywordSetHasPluginKeywords(other.words));
    // A record's masks answer by bit modulo 32.
    AddShaderCompilerPlugin(ShaderCompilerPluginRecord{{nullptr, nullptr}, 0x4, 0x1});
    // 34 % 32 = 2, and bit 2 is set in the program mask 0x4. 32 % 32 = 0, and bit 0 is set in the
    // variant mask 0x1, while its bit 1 is clear.
    EXPECT_TRUE(ShaderPluginWantsProgram(34));
    EXPECT_TRUE(ShaderPluginWantsVariant(32));
    EXPECT_FALSE(ShaderPluginWantsVariant(1));
}
