#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptMethodLookupCache.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <string>
#include <thread>
#include <vector>

namespace
{
// Messages the test classes answer.
MessageKey s_TestMessage("OnTestMessage", kMessageSendToScripts, IntValueType());
MessageKey s_TwoArguments("OnTwoArguments", kMessageSendToScripts, IntValueType());
MessageKey s_NoArgumentMessage("OnNoArgumentMessage", kMessageSendToScripts);
MessageKey s_LevelLoaded("OnLevelWasLoaded", kMessageSendToScripts, IntValueType());
MessageKey s_EngineObject("OnEngineObject", kMessageSendToScripts, GameObject::GetTypeRecordStatic());
MessageKey s_WrongEngineObject("OnWrongEngineObject", kMessageSendToScripts, GameObject::GetTypeRecordStatic());
MessageKey s_ManagedObject("OnManagedObject", kMessageSendToScripts, MonoObjectValueType());

ScriptingClassPtr TestClass(const char* name)
{
    return FindClassInAssembly("ScriptingTests", "ScriptingTests", name);
}

int32_t MessageSlot(const MessageKey& key)
{
    return kFixedScriptMethodSlotCount + key.index;
}

bool Logged(const CapturedLog& log, const std::string& message)
{
    for (const CapturedLog::Entry& entry : log.entries)
        if (entry.message == message)
            return true;
    return false;
}
} // namespace

TEST_F(ScriptingObjectModelTest, TheCacheKeepsMethodsThatKeepTheirSlotsRules)
{
    MonoManager* manager = MakeManager();
    CapturedLog log;
    ScriptingClassPtr mover = TestClass("Mover");
    MonoScriptCache* cache = BuildMonoScriptCache(mover, 0, manager);
    ASSERT_EQ(cache->scriptType, kScriptTypeBehaviour);
    ASSERT_EQ(cache->methods.size(), kFixedScriptMethodSlotCount + MessageKeyCount());

    EXPECT_NE(cache->Method(kSlotUpdate), nullptr);
    // A parameterless Start that returns nothing fills both of its slots.
    EXPECT_NE(cache->Method(kSlotStart), nullptr);
    EXPECT_EQ(cache->Method(kSlotStart), cache->Method(kSlotCoroutineStart));
    // An Awake with a parameter is refused with its error, filed under the cache's source and the manager's id.
    EXPECT_EQ(cache->Method(kSlotAwake), nullptr);
    ASSERT_TRUE(Logged(log, "Script error (Mover): Awake() can not take parameters."));
    for (const CapturedLog::Entry& entry : log.entries)
        if (entry.message.rfind("Script error (Mover): Awake", 0) == 0)
        {
            EXPECT_EQ(entry.file, "Runtime/Mono/MonoScriptCache");
            EXPECT_EQ(entry.type, LogType_Error);
            EXPECT_EQ(entry.instanceID, manager->GetInstanceID());
        }
    // A static method named like a message is never used.
    EXPECT_EQ(cache->Method(kSlotOnDestroy), nullptr);
    // OnRenderImage's checker wants two render textures.
    EXPECT_EQ(cache->Method(kSlotOnRenderImage), nullptr);
    EXPECT_TRUE(Logged(log, "Script error(Mover): OnRenderImage.\nThe function parameters have to be of type: "
                            "RenderTexture and RenderTexture.\nThe function will be ignored."));

    // Messages: a parameter declared as object is accepted; two parameters, or one for a message without any, are not.
    EXPECT_NE(cache->Method(MessageSlot(s_TestMessage)), nullptr);
    EXPECT_EQ(cache->Method(MessageSlot(s_TwoArguments)), nullptr);
    EXPECT_TRUE(Logged(log, "Script error: OnTwoArguments\nThe message must have 0 or 1 parameters.\nThe message will be ignored."));
    EXPECT_EQ(cache->Method(MessageSlot(s_NoArgumentMessage)), nullptr);
    EXPECT_TRUE(Logged(log, "Script error: OnNoArgumentMessage\nThe message may not have any parameters.\nThe message will be ignored."));
    // The deprecated level message warns and is still kept (its int parameter pairs with the native int).
    EXPECT_NE(cache->Method(MessageSlot(s_LevelLoaded)), nullptr);
    EXPECT_TRUE(Logged(log, "OnLevelWasLoaded was found on Mover\nThis message has been deprecated and will be removed in a "
                            "later version of Velmo.\nAdd a delegate to SceneManager.sceneLoaded instead to get "
                            "notifications after scene loading has completed"));
    ReleaseMonoScriptCache(cache);

    // A derived class's method hides the base's of the same name.
    MonoScriptCache* fast = BuildMonoScriptCache(TestClass("FastMover"), 0, nullptr);
    ASSERT_NE(fast->Method(kSlotUpdate), nullptr);
    EXPECT_EQ(ScriptingMethodDeclaringClass(fast->Method(kSlotUpdate)), TestClass("FastMover"));
    ReleaseMonoScriptCache(fast);
    DeleteObjectNow(manager);
}

TEST_F(ScriptingObjectModelTest, CoroutineSlotsParameterCountsAndObjectParameters)
{
    MonoManager* manager = MakeManager();
    CapturedLog log;
    MonoScriptCache* cache = BuildMonoScriptCache(TestClass("Checked"), 0, manager);
    ASSERT_EQ(cache->scriptType, kScriptTypeBehaviour);

    // An enumerator Update is refused; an enumerator Start leaves the plain slot empty, without a word.
    EXPECT_EQ(cache->Method(kSlotUpdate), nullptr);
    EXPECT_TRUE(Logged(log, "Script error (Checked): Update() can not be a coroutine."));
    EXPECT_EQ(cache->Method(kSlotStart), nullptr);
    EXPECT_NE(cache->Method(kSlotCoroutineStart), nullptr);
    for (const CapturedLog::Entry& entry : log.entries)
        EXPECT_EQ(entry.message.find("Start"), std::string::npos) << entry.message;

    // A checked slot given the wrong number of parameters.
    EXPECT_EQ(cache->Method(kSlotOnNetworkInstantiate), nullptr);
    EXPECT_TRUE(Logged(log, "Script error (Checked): OnNetworkInstantiate.\nThe function must have exactly 1 parameters.\n"
                            "The function will be ignored."));

    // VelmoEngine.Object takes every engine object; a managed-object message takes any class.
    EXPECT_NE(cache->Method(MessageSlot(s_EngineObject)), nullptr);
    EXPECT_NE(cache->Method(MessageSlot(s_ManagedObject)), nullptr);
    EXPECT_EQ(cache->Method(MessageSlot(s_WrongEngineObject)), nullptr);
    EXPECT_TRUE(Logged(log, "Script error: OnWrongEngineObject\nThis message parameter has to be of type: GameObject\n"
                            "The message will be ignored."));
    EXPECT_FALSE(Logged(log, "Script error: OnEngineObject\nThis message parameter has to be of type: GameObject\n"
                             "The message will be ignored."));
    ReleaseMonoScriptCache(cache);
    DeleteObjectNow(manager);
}

TEST_F(ScriptingObjectModelTest, ClassesAreClassifiedBeforeAnyMethodIsRead)
{
    struct Case
    {
        ScriptingClassPtr klass;
        int32_t type;
    };
    const Case cases[] = {{nullptr, kScriptTypeNoClass},
                          {TestClass("AbstractScript"), kScriptTypeAbstract},
                          {TestClass("INamed"), kScriptTypeAbstract},
                          {TestClass("Calls"), kScriptTypeAbstract},
                          {TestClass("Base"), kScriptTypeNotDerived},
                          {TestClass("Settings"), kScriptTypeScriptableObject},
                          {TestClass("PlayerScript"), kScriptTypeBehaviour}};
    for (const Case& c : cases)
    {
        MonoScriptCache* cache = BuildMonoScriptCache(c.klass, 0, nullptr);
        EXPECT_EQ(cache->scriptType, c.type) << (c.klass != nullptr ? ScriptingClassName(c.klass) : "null");
        EXPECT_EQ(cache->key, ScriptCacheKey(c.klass));
        if (c.type < 0)
        {
            EXPECT_TRUE(cache->methods.empty());
        }
        ReleaseMonoScriptCache(cache);
    }
}

// The engine's class tables hold the records of the runtime that built them: a restarted runtime (a player starting
// its runtime again) classifies scripts with its own classes, before any scripting manager is read.
TEST_F(ScriptingObjectModelTest, ARestartedRuntimeClassifiesScriptsWithItsOwnClasses)
{
    CheckAcrossARuntimeRestart([] {
        EXPECT_EQ(GetCoreScriptingClasses().ziviDozavadod, FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "ZiviDozavadod"));
        MonoScriptCache* cache = BuildMonoScriptCache(TestClass("PlayerScript"), 0, nullptr);
        EXPECT_EQ(cache->scriptType, kScriptTypeBehaviour);
        ReleaseMonoScriptCache(cache);
    });
}

TEST_F(ScriptingObjectModelTest, OneRecordPerClassSharedUntilTheLastReferenceGoes)
{
    ScriptingClassPtr player = TestClass("PlayerScript");
    const size_t before = ScriptCacheCount();
    MonoScriptCache* first = AcquireMonoScriptCache(player, 0, nullptr);
    MonoScriptCache* second = AcquireMonoScriptCache(player, 7, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->executionOrder, 7);
    EXPECT_EQ(first->refCount.load(), 3);  // the registry's and two holders'
    EXPECT_EQ(FindScriptCache(ScriptCacheKey(player)), first);
    ReleaseMonoScriptCache(second);
    EXPECT_EQ(FindScriptCache(ScriptCacheKey(player)), first);
    ReleaseMonoScriptCache(first);
    EXPECT_EQ(FindScriptCache(ScriptCacheKey(player)), nullptr);
    EXPECT_EQ(ScriptCacheCount(), before);
}

TEST_F(ScriptingObjectModelTest, ARecordReleasedOnOneThreadIsNeverAcquiredFreedOnAnother)
{
    // The loading thread acquires records while the main thread lets the last holder go: each pass frees the record
    // and makes a new one, so a find that is not counted up at once hands out freed memory.
    ScriptingClassPtr player = TestClass("PlayerScript");
    const size_t before = ScriptCacheCount();
    const int kPasses = 20000;
    auto churn = [player](int& wrong) {
        for (int i = 0; i < kPasses; ++i)
        {
            MonoScriptCache* cache = AcquireMonoScriptCache(player, 0, nullptr);
            if (cache->scriptClass != player || cache->refCount.load() < 2)
                ++wrong;
            ReleaseMonoScriptCache(cache);
        }
    };
    int wrongOnLoader = 0;
    int wrongOnMain = 0;
    std::thread loader([&] {
        ScriptingThreadAttach(ScriptingDomain());
        churn(wrongOnLoader);
        ScriptingDetachThread(ScriptingCurrentThread());
    });
    churn(wrongOnMain);
    loader.join();
    EXPECT_EQ(wrongOnLoader, 0);
    EXPECT_EQ(wrongOnMain, 0);
    EXPECT_EQ(FindScriptCache(ScriptCacheKey(player)), nullptr);
    EXPECT_EQ(ScriptCacheCount(), before);
}

TEST_F(ScriptingObjectModelTest, TheLazyLookupRemembersMissesAndKeepsNamesOfOneHashApart)
{
    ClearScriptMethodLookupCache();
    ScriptingClassPtr mover = TestClass("Mover");
    // Two names of one hash (found once by search): only one is a method of the class.
    ASSERT_EQ(ScriptMethodNameHash("Probe18210"), ScriptMethodNameHash("Probe192982"));
    ScriptingMethodPtr probe = FindScriptMethodCached(mover, "Probe18210");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(FindScriptMethodCached(mover, "Probe192982"), nullptr);
    EXPECT_EQ(FindScriptMethodCached(mover, "Probe18210"), probe);

    const size_t entries = ScriptMethodLookupCacheEntryCount();
    EXPECT_EQ(FindScriptMethodCached(mover, "Missing"), nullptr);
    EXPECT_EQ(ScriptMethodLookupCacheEntryCount(), entries + 1);
    EXPECT_EQ(FindScriptMethodCached(mover, "Missing"), nullptr);
    EXPECT_EQ(ScriptMethodLookupCacheEntryCount(), entries + 1);
    // Inherited methods are found through the bases.
    EXPECT_EQ(FindScriptMethodCached(TestClass("Derived"), "Inherited"),
              FindManagedMethodFiltered(TestClass("Base"), "Inherited", -1, 0));

    // The table doubles past half full and keeps every entry.
    ScriptingClassPtr wide = TestClass("Wide");
    for (int i = 0; i < 50; ++i)
    {
        char name[8];
        snprintf(name, sizeof(name), "M%02d", i);
        ASSERT_NE(FindScriptMethodCached(wide, name), nullptr) << name;
    }
    EXPECT_GE(ScriptMethodLookupCacheBucketCount(), 2 * ScriptMethodLookupCacheEntryCount());
    EXPECT_EQ(FindScriptMethodCached(mover, "Probe18210"), probe);
    ClearScriptMethodLookupCache();
    EXPECT_EQ(ScriptMethodLookupCacheBucketCount(), 32u);
    EXPECT_EQ(ScriptMethodLookupCacheEntryCount(), 0u);
}

namespace
{
std::vector<MonoScriptCache*>& Announced()
{
    static std::vector<MonoScriptCache*> records;
    return records;
}
void NoteBuilt(MonoScriptCache& record)
{
    // Modules read the finished record: its methods are filled when it is announced.
    Announced().push_back(&record);
}
} // namespace

TEST_F(ScriptingObjectModelTest, EveryBuiltRecordIsAnnouncedOnceComplete)
{
    Announced().clear();
    GetEngineCallbacks().scriptClassBuilt.Register(&NoteBuilt);
    MonoScriptCache* none = BuildMonoScriptCache(nullptr, 0, nullptr);
    MonoScriptCache* player = BuildMonoScriptCache(TestClass("PlayerScript"), 0, nullptr);
    GetEngineCallbacks().scriptClassBuilt.Unregister(&NoteBuilt);
    ASSERT_EQ(Announced().size(), 2u);
    EXPECT_EQ(Announced()[0], none);
    EXPECT_EQ(Announced()[1], player);
    EXPECT_FALSE(player->methods.empty());
    ReleaseMonoScriptCache(player);
    ReleaseMonoScriptCache(none);
}
