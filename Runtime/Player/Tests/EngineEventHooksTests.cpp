/*
 * Checks start-up wiring and scene changes: module and scripting installation that must take
 * effect once, language codes, methods run from stored index lists, and the unloading of the
 * previous scene. The load-method tests replace the invoking hook with one that appends each call
 * to s_Invoked as text, so order and repeats are compared as one list. Hooks, callbacks and
 * manager slots are shared by the whole process, so the tests restore or clear the ones they set.
 */
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerScriptingStartup.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/SceneLoadSteps.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/Scripting/ScriptMethodLookupCache.h"

namespace
{
int s_ModuleListRuns = 0;
int s_ModulesCreated = 0;

// The two counters separate two ways of doubling: s_ModuleListRuns shows how often the list itself
// was called, s_ModulesCreated how often the callback it registered ran. A list run twice would
// leave two callbacks, and one Invoke would then count 2.
TEST(EngineEventHooksTest, ModulesRegisterOnce)
{
    s_ModuleListRuns = 0;
    s_ModulesCreated = 0;
    // Registration is remembered between tests, so the reset makes the list run here whatever ran
    // before. The reset at the end drops the counting callback again.
    ResetEngineEventHooks();
    SetEngineModuleList([](EngineEventHooks& hooks) {
        ++s_ModuleListRuns;
        hooks.initialize.Register([] { ++s_ModulesCreated; });
    });
    EngineEventHooks& hooks = GetEngineEventHooks();
    RegisterEngineModules(hooks);
    RegisterEngineModules(hooks);
    hooks.initialize.Invoke();
    EXPECT_EQ(s_ModuleListRuns, 1);
    EXPECT_EQ(s_ModulesCreated, 1);
    SetEngineModuleList(nullptr);
    ResetEngineEventHooks();
}

TEST(EngineEventHooksTest, TheSecondListEmptiesTheLazyScriptMethodLookup)
{
    const PlayerStartupHooks saved = GetPlayerStartupHooks();
    // Starting from a destroyed cache with 0 buckets means that the 32 seen later can only come
    // from invoking the secondary list.
    DestroyScriptMethodLookupCache();
    ASSERT_EQ(ScriptMethodLookupCacheBucketCount(), 0u);
    InstallPlayerScriptingStartup();
    InstallPlayerScriptingStartup();
    EngineEventHooks& hooks = GetEngineEventHooks();
    hooks.secondary.Invoke();
    EXPECT_EQ(ScriptMethodLookupCacheBucketCount(), 32u);
    EXPECT_EQ(ScriptMethodLookupCacheEntryCount(), 0u);
    // A second install did not register a second clearing.
    hooks.secondary.Unregister(&ClearScriptMethodLookupCache);
    // The cache is destroyed once more so that a clearing still registered would show itself:
    // Invoke would bring back the 32 buckets, where 0 is expected.
    DestroyScriptMethodLookupCache();
    hooks.secondary.Invoke();
    EXPECT_EQ(ScriptMethodLookupCacheBucketCount(), 0u);
    SetPlayerStartupHooks(&saved);
}

// Codes 0 and 39 are the two ends of the valid range. Just outside it, at -1 and 40, the answer is
// an empty string and not null, so callers can use it as text.
TEST(EngineEventHooksTest, SystemLanguageCodesAndPlatform)
{
    EXPECT_STREQ(SystemLanguageCode(0), "af");
    EXPECT_STREQ(SystemLanguageCode(10), "en");
    EXPECT_STREQ(SystemLanguageCode(39), "vi");
    EXPECT_STREQ(SystemLanguageCode(40), "");
    EXPECT_STREQ(SystemLanguageCode(-1), "");
    EXPECT_EQ(CurrentRuntimePlatform(), 8);
    EXPECT_STREQ(RuntimePlatformName(), "iPhonePlayer");
}

std::vector<std::string> s_Invoked;

// Gives each test a manager with one class, Puzzle.Boot in assembly Game, and three methods. The
// execution-order lists hold indices into the method list: 0 is Early, 1 is Late, 2 is Settle. A
// method runs only when such a list names it, so each test fills the lists it needs.
class LoadMethodsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsurePlayerTypesRegistered();
        s_Invoked.clear();
        PlayerCoreHooks hooks = {};
        hooks.invokeStartupMethod = [](const char* assembly, const char* nameSpace, const char* className, const char* method) {
            s_Invoked.push_back(std::string(assembly) + ":" + nameSpace + "." + className + "::" + method);
        };
        SetPlayerCoreHooks(&hooks);
        manager = static_cast<RuntimeInitializeOnLoadManager*>(
            Object::Produce(RuntimeInitializeOnLoadManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        manager->m_AssemblyNames.push_back(core::string("Game"));
        manager->m_NamespaceNames.push_back(core::string("Puzzle"));
        RuntimeInitializeClassInfo info;
        info.m_ClassName = "Boot";
        manager->m_ClassInfos.push_back(info);
        for (const char* name : {"Early", "Late", "Settle"})
        {
            RuntimeInitializeClassMethodInfo method;
            method.m_MethodName = name;
            manager->m_ClassMethodInfos.push_back(method);
        }
        SetGameManagerInSlot(kRuntimeInitializeOnLoadManagerSlot, manager);
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is deleted, so it never points to a deleted
        // object.
        SetGameManagerInSlot(kRuntimeInitializeOnLoadManagerSlot, nullptr);
        DeleteObjectNow(manager);
        SetPlayerCoreHooks(nullptr);
    }
    RuntimeInitializeOnLoadManager* manager = nullptr;
};

// Of the six modes, 2 and 4 each run index 0 (Early) from the Velmo list and then index 2 (Settle)
// from the ordinary one, which makes four calls. Index 1 (Late) is in an after list, so no mode
// reaches it; the direct RunLoadMethods call with 0 does.
TEST_F(LoadMethodsTest, BeforeMethodsRunForLoadModesTwoAndFourOnly)
{
    manager->m_BeforeVelmoMethodExecutionOrders.push_back(0);
    manager->m_BeforeMethodExecutionOrders.push_back(2);
    manager->m_AfterMethodExecutionOrders.push_back(1);
    RuntimeInitializeOnLoadManager::InitializeClass();
    for (int mode : {0, 1, 2, 3, 4, 5})
        GetEngineCallbacks().sceneLoadMode.Invoke(mode);
    RuntimeInitializeOnLoadManager::CleanupClass();
    EXPECT_EQ(s_Invoked, (std::vector<std::string>{"Game:Puzzle.Boot::Early", "Game:Puzzle.Boot::Settle", "Game:Puzzle.Boot::Early",
                                                   "Game:Puzzle.Boot::Settle"}));
    s_Invoked.clear();
    RunLoadMethods(*manager, 0);
    EXPECT_EQ(s_Invoked, std::vector<std::string>{"Game:Puzzle.Boot::Late"});
}

// The list ends up as 1, 1, 7, -1, 3. Index 1 runs Late each time it appears, 7 and -1 lie outside
// the method list, and 3 names Stray, whose class index 5 is beyond the single class. A bad index
// skips its own entry and does not stop the run.
TEST_F(LoadMethodsTest, TwiceListedMethodRunsTwiceAndIndicesOutsideTheListsAreSkipped)
{
    manager->m_AfterVelmoMethodExecutionOrders = dynamic_array<int32_t>();
    for (int32_t index : {1, 1, 7, -1})
        manager->m_AfterVelmoMethodExecutionOrders.push_back(index);
    RuntimeInitializeClassMethodInfo stray;
    stray.m_ClassIndex = 5;  // no such class
    stray.m_MethodName = "Stray";
    manager->m_ClassMethodInfos.push_back(stray);
    manager->m_AfterVelmoMethodExecutionOrders.push_back(3);
    RunLoadMethods(*manager, 0);
    EXPECT_EQ(s_Invoked, (std::vector<std::string>{"Game:Puzzle.Boot::Late", "Game:Puzzle.Boot::Late"}));
}

TEST_F(LoadMethodsTest, StoredFormRoundTrips)
{
    manager->m_BeforeMethodExecutionOrders.push_back(2);
    manager->m_ClassInfos[0].m_IsVelmoClass = true;
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectBytes(*manager, bytes));
    // The total stays a multiple of four although the data holds a bool and strings of various
    // lengths.
    EXPECT_EQ(bytes.size() % 4, 0u);
    RuntimeInitializeOnLoadManager* copy = static_cast<RuntimeInitializeOnLoadManager*>(
        Object::Produce(RuntimeInitializeOnLoadManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    // The copy starts without the fixture's entries, so the values checked below must have come
    // out of the bytes.
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    EXPECT_EQ(copy->m_ClassMethodInfos.size(), 3u);
    EXPECT_EQ(copy->m_ClassMethodInfos[2].m_MethodName, core::string("Settle"));
    EXPECT_TRUE(copy->m_ClassInfos[0].m_IsVelmoClass);
    EXPECT_EQ(copy->m_BeforeMethodExecutionOrders.size(), 1u);
    // TearDown deletes only the fixture's manager, so the copy has to be deleted here.
    DeleteObjectNow(copy);
}

TEST(SceneLoadStepsTest, UnloadPrintsItsTimeAndKeepsFlaggedGameObjects)
{
    EnsurePlayerTypesRegistered();
    ConsoleCapture console;
    // This first unload checks the printed line alone; the second must add exactly one more, which
    // gives the 2 checked below.
    UnloadPreviousScene();
    ASSERT_EQ(ConsoleCapture::Lines().size(), 1u);
    EXPECT_EQ(ConsoleCapture::Lines()[0].format, "UnloadTime: %f ms\n");

    Object* doomed = Object::Produce(GameObject::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register);
    Object* kept = Object::Produce(GameObject::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register);
    Object* persistent = Object::Produce(GameObject::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register);
    kept->ApplyHideFlags(4);
    persistent->SetPersistentFlag(true);
    // The IDs are kept because the doomed pointer is invalid after the unload; looking up its ID
    // is the way to see that the object is gone.
    const int32_t doomedID = doomed->GetInstanceID(), keptID = kept->GetInstanceID(), persistentID = persistent->GetInstanceID();
    UnloadPreviousScene();
    EXPECT_EQ(ResolveInstanceID(doomedID, false), nullptr);
    EXPECT_EQ(ResolveInstanceID(keptID, false), kept);
    EXPECT_EQ(ResolveInstanceID(persistentID, false), persistent);
    EXPECT_EQ(ConsoleCapture::Lines().size(), 2u);
    // Deleting a persistent object involves the persistent manager, which this test does not
    // create, so the flag is cleared first.
    persistent->SetPersistentFlag(false);
    DeleteObjectNow(kept);
    DeleteObjectNow(persistent);
}
}
