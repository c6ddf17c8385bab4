#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Logging/StackTraceProvider.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

ScriptingClassPtr ManagerTestClass(const char* name)
{
    return FindClassInAssembly("ScriptingTests", "ScriptingTests", name);
}

std::vector<std::string> s_ReadyEvents;
void NoteReady()
{
    s_ReadyEvents.push_back(GetStackTraceProvider() == &ExtractManagedStackTraceForLog ? "ready, hook installed" : "ready");
}

// The manager read from the global game managers: made and given the build's assembly list; each test post-loads it.
class ScriptingManagerTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        manager = MakeUnloadedManager();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        if (manager != nullptr)
            DeleteObjectNow(manager);
    }
    MonoManager* manager = nullptr;
};
} // namespace

TEST_F(ScriptingManagerTest, PostLoadOpensTheAssembliesSetsUpTheClassesAndAnnouncesReadinessLast)
{
    s_ReadyEvents.clear();
    GetEngineCallbacks().scriptingManagerReady.Register(&NoteReady);
    CapturedLog log;
    manager->PostLoad(0);
    GetEngineCallbacks().scriptingManagerReady.Unregister(&NoteReady);

    EXPECT_EQ(MonoManagerInstanceIfLoaded(), manager);
    EXPECT_EQ(AssemblyImage(1), nullptr);
    EXPECT_NE(AssemblyImage(2), nullptr);
    const CommonScriptingClasses& common = manager->CommonClasses();
    EXPECT_EQ(common.engineImage, AssemblyImage(0));
    EXPECT_NE(common.stringClass, nullptr);
    EXPECT_NE(common.dateTimeClass, nullptr);
    EXPECT_NE(common.fixedBufferAttributeClass, nullptr);
    EXPECT_NE(common.attributeUsageAttributeClass, nullptr);
    EXPECT_NE(common.enumClass, nullptr);
    ASSERT_NE(common.singleArrayClass, nullptr);
    EXPECT_EQ(ScriptingClassFromTypeDescriptor(ScriptingClassElementType(common.singleArrayClass)), common.singleClass);
    // A core library without a class logs its lookup and the later lookups still run.
    for (const CapturedLog::Entry& entry : log.entries)
        EXPECT_EQ(entry.message.rfind("Unable to find ", 0), 0u) << entry.message;
    if (common.hashtableClass == nullptr)
    {
        const bool logged = std::any_of(log.entries.begin(), log.entries.end(), [](const CapturedLog::Entry& e) {
            return e.message == "Unable to find corlib type System.Collections.Hashtable";
        });
        EXPECT_TRUE(logged);
    }
    ASSERT_EQ(s_ReadyEvents.size(), 1u);
    EXPECT_EQ(s_ReadyEvents[0], "ready, hook installed");
    UninstallManagedStackTraceHook();
}

TEST_F(ScriptingManagerTest, NativeClassesMapToTheirOwnOrTheirNearestBasesManagedClass)
{
    manager->PostLoad(0);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const TypeRecord* camera = FindTypeByName("Camera");
    const TypeRecord* flareLayer = FindTypeByName("FlareLayer");
    const TypeRecord* behaviour = FindTypeByName("Behaviour");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(flareLayer, nullptr);
    EXPECT_EQ(manager->ManagedClassForNativeType(camera), core.camera);
    // A flare layer has no managed class of its own: the nearest base's, and no pair of its own.
    EXPECT_EQ(manager->ManagedClassForNativeType(flareLayer), core.behaviour);
    EXPECT_EQ(manager->NativeTypeForManagedClass(core.behaviour), behaviour);
    EXPECT_EQ(manager->NativeTypeForManagedClass(core.camera), camera);
    EXPECT_EQ(manager->ManagedClassForNativeType(Object::GetTypeRecordStatic()), nullptr);
    // The pseudo classes of the message arguments.
    EXPECT_EQ(manager->NativeTypeForManagedClass(manager->CommonClasses().int32Class), IntValueType());
    EXPECT_EQ(manager->NativeTypeForManagedClass(manager->CommonClasses().booleanClass), BoolValueType());
    EXPECT_EQ(manager->NativeTypeForManagedClass(FindEngineClassByName("Collision")), CollisionValueType());
    EXPECT_EQ(manager->NativeTypeForManagedClass(ManagerTestClass("Calls")), nullptr);
}

TEST_F(ScriptingManagerTest, ScriptClassesResolveToTheScriptComponentNeverToAnEngineClassOfTheirName)
{
    manager->PostLoad(0);
    const TypeRecord* script = FindTypeByName("ZiviDozavadod");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(NativeTypeForScriptClass(ManagerTestClass("PlayerScript")), script);
    EXPECT_EQ(NativeTypeForScriptClass(ManagerTestClass("Settings")), script);
    EXPECT_EQ(NativeTypeForScriptClass(GetCoreScriptingClasses().scriptableObject), script);
    EXPECT_EQ(NativeTypeForScriptClass(ManagerTestClass("Camera")), script);
    EXPECT_EQ(NativeTypeForScriptClass(GetCoreScriptingClasses().camera), FindTypeByName("Camera"));
    EXPECT_EQ(NativeTypeForScriptClass(ManagerTestClass("Calls")), nullptr);
}

TEST_F(ScriptingManagerTest, StoredManagerReadsBackAndDropsItsAssemblyTypes)
{
    dynamic_array<int32_t> scripts(kMemScriptManager);
    scripts.push_back(4);
    scripts.push_back(9);
    manager->SetScripts(scripts);
    const ByteList written = WriteObjectBytes(*manager);
    // Written empty: the last word is the assembly-type count, 0.
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(written.end() - 4, written.end()), std::vector<uint8_t>(4, 0));

    // The same stream as an older build stored it, with two assembly types.
    ByteList stored(written.begin(), written.end() - 4);
    const uint8_t types[] = {2, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0};
    stored.insert(stored.end(), std::begin(types), std::end(types));

    MonoManager* copy = Make<MonoManager>();
    // The first manager holds slot 5 of the game-manager table; a second one made meanwhile does not take it.
    EXPECT_EQ(GameManagerInSlot(kMonoManagerSlot), manager);
    EXPECT_EQ(MonoManagerInstanceIfLoaded(), manager);
    ASSERT_TRUE(ReadObjectBytes(*copy, stored));
    ASSERT_EQ(copy->AssemblyNames().size(), 3u);
    EXPECT_STREQ(copy->AssemblyNames()[2].c_str(), "ScriptingTests.dll");
    EXPECT_TRUE(copy->AssemblyNames()[1].empty());
    ASSERT_EQ(copy->Scripts().size(), 2u);
    EXPECT_EQ(copy->Scripts()[0], 4);
    EXPECT_EQ(copy->Scripts()[1], 9);
    EXPECT_EQ(WriteObjectBytes(*copy), written);
    DeleteObjectNow(copy);
    EXPECT_EQ(MonoManagerInstanceIfLoaded(), manager);
    DeleteObjectNow(manager);
    manager = nullptr;
    EXPECT_EQ(GameManagerInSlot(kMonoManagerSlot), nullptr);
    EXPECT_EQ(ScriptingManagerInstance(), nullptr);
}
