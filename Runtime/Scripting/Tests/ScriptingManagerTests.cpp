/*
 * Takes MonoManager through post-load, type mapping, storing, and the refusal of bad assembly
 * lists. PostLoad opens the assemblies, fills the class tables, installs the log's stack trace
 * hook and then calls the ready callback, so tests of the mapping post-load first. The assembly
 * list, the hook and the manager's slot in the game-manager table belong to the process, not to
 * one manager; tests that change them put them back or check what is left. The refusal tests load
 * a sound list first, then offer a second manager a bad one and compare the process's list with a
 * snapshot.
 */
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

// Searches the process's current assembly list, so the answer also tells whether the test assembly
// is still loaded; null when it is not or the class is missing.
ScriptingClassPtr ManagerTestClass(const char* name)
{
    return FindClassInAssembly("ScriptingTests", "ScriptingTests", name);
}

// At namespace scope because the callback is a plain function that takes no context; the test that
// registers it clears the list first.
std::vector<std::string> s_ReadyEvents;
void NoteReady()
{
    // Looks at the hook at the moment of the call: were the hook installed after the announcement,
    // the text would be just "ready".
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
        // Null when SetUp failed, since TearDown still runs then, or when a test deleted the
        // manager itself.
        if (manager != nullptr)
            DeleteObjectNow(manager);
    }
    // Owned by the fixture. A test that deletes it must set it to null, or TearDown deletes it a
    // second time.
    MonoManager* manager = nullptr;
};
} // namespace

TEST_F(ScriptingManagerTest, PostLoadOpensTheAssembliesSetsUpTheClassesAndAnnouncesReadinessLast)
{
    s_ReadyEvents.clear();
    GetEngineCallbacks().scriptingManagerReady.Register(&NoteReady);
    CapturedLog log;
    manager->PostLoad(0);
    // Taken out before the first ASSERT, which would leave the test early and keep the callback
    // registered for later tests.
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
    // Goes from the array class to its element type and back to a class, which must be the very
    // class stored for the single value.
    EXPECT_EQ(ScriptingClassFromTypeDescriptor(ScriptingClassElementType(common.singleArrayClass)), common.singleClass);
    // A core library without a class logs its lookup and the later lookups still run.
    for (const CapturedLog::Entry& entry : log.entries)
        EXPECT_EQ(entry.message.rfind("Unable to find ", 0), 0u) << entry.message;
    // This class may be absent from the core library in use. Null is accepted, but only together
    // with the log entry for the failed lookup.
    if (common.hashtableClass == nullptr)
    {
        const bool logged = std::any_of(log.entries.begin(), log.entries.end(), [](const CapturedLog::Entry& e) {
            return e.message == "Unable to find corlib type System.Collections.Hashtable";
        });
        EXPECT_TRUE(logged);
    }
    ASSERT_EQ(s_ReadyEvents.size(), 1u);
    EXPECT_EQ(s_ReadyEvents[0], "ready, hook installed");
    // PostLoad installed the hook for the whole process, so it would outlast this manager.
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
    // The way back gives Behaviour, not FlareLayer: a type that borrows its base's class must not
    // overwrite the pair of that base.
    EXPECT_EQ(manager->NativeTypeForManagedClass(core.behaviour), behaviour);
    EXPECT_EQ(manager->NativeTypeForManagedClass(core.camera), camera);
    // The root type has neither a class of its own nor a base to borrow one from, so the walk ends
    // in null.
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
    // The test assembly has its own class called Camera. It resolves to the script component,
    // while the engine's class on the next line resolves to the native camera, so the class itself
    // decides and not its name.
    EXPECT_EQ(NativeTypeForScriptClass(ManagerTestClass("Camera")), script);
    EXPECT_EQ(NativeTypeForScriptClass(GetCoreScriptingClasses().camera), FindTypeByName("Camera"));
    // A managed class that is neither a script nor an engine class has no native type.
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
    // Little-endian 32-bit words: the count 2, then the values 7 and 8. They take the place of the
    // zero count cut off above.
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
    // Equal to the bytes written before the types were added: they were read past and not kept,
    // while scripts and names survived.
    EXPECT_EQ(WriteObjectBytes(*copy), written);
    DeleteObjectNow(copy);
    EXPECT_EQ(MonoManagerInstanceIfLoaded(), manager);
    DeleteObjectNow(manager);
    // Keeps TearDown from deleting it again. With the slot's holder gone the slot must be empty,
    // whereas deleting the copy above left it alone.
    manager = nullptr;
    EXPECT_EQ(GameManagerInSlot(kMonoManagerSlot), nullptr);
    EXPECT_EQ(ScriptingManagerInstance(), nullptr);
}

namespace
{
std::vector<std::string> AsStrings(const dynamic_array<core::string>& names)
{
    std::vector<std::string> strings;
    // Copies by length, not up to the first zero byte, so a name with a zero inside compares in
    // full.
    for (const core::string& name : names)
        strings.emplace_back(name.c_str(), name.size());
    return strings;
}

dynamic_array<core::string> NameList(std::initializer_list<std::string> names)
{
    dynamic_array<core::string> list(kMemScriptManager);
    // Passes the length along for the same reason: the case "Game\0.dll" must reach the manager
    // with all its 9 bytes.
    for (const std::string& name : names)
        list.push_back(core::string(name.data(), name.size(), kMemScriptManager));
    return list;
}

// Keeps the error entries in log order and leaves out other types, so a test can compare the whole
// list and catch an extra error as well as a missing one.
std::vector<std::string> Errors(const CapturedLog& log)
{
    std::vector<std::string> errors;
    for (const CapturedLog::Entry& entry : log.entries)
        if (entry.type == LogType_Error)
            errors.push_back(entry.message);
    return errors;
}

// Wraps a case's reason in the full log text, so the tables below state only what differs.
std::string Refusal(const std::string& why)
{
    return "MonoManager: its assembly list is refused (" + why + "); the process keeps its assemblies.";
}

// What a later lookup needs of the process's list: the test assembly's classes and the engine's.
void ExpectTheBuildsClassesFound()
{
    // The first lookup needs the test assembly, the other two the engine's, once through the
    // engine class lookup and once by file name with extension.
    EXPECT_NE(ManagerTestClass("PlayerScript"), nullptr);
    EXPECT_NE(FindEngineClassByName("Camera"), nullptr);
    EXPECT_NE(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "Object"), nullptr);
}

// The manager of the build is loaded first, so every case meets a process that has its assemblies.
class AssemblyListRefusalTest : public ScriptingManagerTest
{
protected:
    void SetUp() override
    {
        ScriptingManagerTest::SetUp();
        manager->PostLoad(0);
        // Not needed by these tests; TearDown removes it again because post-loading a second
        // manager can install it anew.
        UninstallManagedStackTraceHook();
        // Taken after the sound load. Every refusal is measured against this snapshot, including
        // the place of the empty name.
        kept = AsStrings(ScriptingAssemblyNames());
    }
    void TearDown() override
    {
        // Still set when a test did not delete the second manager itself or left early. It goes
        // before the base class deletes the first one.
        if (other != nullptr)
            DeleteObjectNow(other);
        UninstallManagedStackTraceHook();
        ScriptingManagerTest::TearDown();
    }

    // A second manager, as a later load of the global managers makes it, post-loaded with what the log caught.
    std::vector<std::string> PostLoadOther(const dynamic_array<core::string>& names)
    {
        // Overwrites the pointer without deleting what it held, so a caller that loops must delete
        // the previous manager first.
        other = Make<MonoManager>();
        other->SetAssemblyNames(names);
        CapturedLog log;
        other->PostLoad(0);
        return Errors(log);
    }

    std::vector<std::string> kept;
    MonoManager* other = nullptr;
};
} // namespace

TEST_F(AssemblyListRefusalTest, ADamagedOrEmptyListIsRefusedAndTheProcessKeepsItsAssemblies)
{
    // 304 characters in all; the message quotes the first 64 and then "...".
    const std::string longName = std::string(300, 'a') + ".dll";
    // The expected reasons also fix how names are quoted: a control byte, a zero byte or one above
    // ASCII appears as a single "?". Entry numbers count empty names, so {"ScriptingTests", "",
    // "VelmoEngine.dll", "ScriptingTests.dll"} clashes at 0 and 3, quoted in the later entry's
    // spelling. Several empty names are no clash; alone they amount to a list that names nothing.
    const struct
    {
        const char* label;
        dynamic_array<core::string> names;
        std::string why;
    } cases[] = {
        {"empty", NameList({}), "it names no assembly"},
        {"only empty names", NameList({"", ""}), "it names no assembly"},
        {"a control byte", NameList({"VelmoEngine.dll", std::string("Scripting\x01Tests.dll")}),
         "entry 1, \"Scripting?Tests.dll\", is no assembly file name"},
        {"a byte above ASCII", NameList({std::string("Velmo\xC5ngine.dll")}), "entry 0, \"Velmo?ngine.dll\", is no assembly file name"},
        {"a zero byte", NameList({"VelmoEngine.dll", std::string("Game\0.dll", 9)}), "entry 1, \"Game?.dll\", is no assembly file name"},
        {"a folder part", NameList({"VelmoEngine.dll", "", "../ScriptingTests.dll"}),
         "entry 2, \"../ScriptingTests.dll\", is no assembly file name"},
        {"a folder part written the other way", NameList({"Managed\\VelmoEngine.dll"}),
         "entry 0, \"Managed\\VelmoEngine.dll\", is no assembly file name"},
        {"an extension alone", NameList({"VelmoEngine.dll", ".dll"}), "entry 1, \".dll\", is no assembly file name"},
        {"longer than a file name", NameList({"VelmoEngine.dll", longName}),
         "entry 1, \"" + std::string(64, 'a') + "...\", is no assembly file name"},
        {"a name twice", NameList({"VelmoEngine.dll", "ScriptingTests.dll", "VelmoEngine.dll"}),
         "entries 0 and 2 both name the assembly \"VelmoEngine.dll\""},
        {"one assembly with and without its extension", NameList({"ScriptingTests", "", "VelmoEngine.dll", "ScriptingTests.dll"}),
         "entries 0 and 3 both name the assembly \"ScriptingTests.dll\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Exactly one error: a refusal must not be followed by lookups failing against a
        // half-replaced list.
        EXPECT_EQ(PostLoadOther(c.names), std::vector<std::string>{Refusal(c.why)});
        EXPECT_EQ(AsStrings(ScriptingAssemblyNames()), kept);
        // The refused manager's names are those the lookups use, so its list and the images agree.
        EXPECT_EQ(AsStrings(other->AssemblyNames()), kept);
        ExpectTheBuildsClassesFound();
        EXPECT_EQ(MonoManagerInstanceIfLoaded(), manager);
        DeleteObjectNow(other);
        // Reset for the next round, and so that TearDown does not delete it again if a later case
        // fails.
        other = nullptr;
    }
}

TEST_F(AssemblyListRefusalTest, AStoredListReadFromDamagedDataIsRefusedThroughItsLoad)
{
    const ByteList sound = WriteObjectBytes(*manager);
    // No scripts: the names' count follows the script count; it is 3.
    ASSERT_GE(sound.size(), 12u);
    // Bytes 0 to 3 are the script count and 4 to 7 the name count. The edits below rely on these
    // positions, so they are checked first.
    ASSERT_EQ(std::vector<uint8_t>(sound.begin() + 4, sound.begin() + 8), (std::vector<uint8_t>{3, 0, 0, 0}));
    ByteList countTooLarge = sound;
    // Byte 7 is the highest of the little-endian count: 3 becomes 0x7F000003, over two thousand
    // million names, which the remaining bytes cannot hold.
    countTooLarge[7] = 0x7F;
    ByteList cutInAName(sound.begin(), sound.begin() + 14);
    ByteList emptyList(sound.begin(), sound.begin() + 4);
    // After the script count of 0 come a name count of 0 and an assembly-type count of 0:
    // well-formed data that merely name nothing.
    emptyList.insert(emptyList.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    const struct
    {
        const char* label;
        ByteList bytes;
        // What the read itself answers. Only the empty list reads whole, so it is the load and not
        // the reader that turns it down.
        bool readWhole;
        std::string why;
    } cases[] = {
        {"a count that does not fit", countTooLarge, false, "its data break off or a count does not fit them"},
        {"cut inside a name", cutInAName, false, "its data break off or a count does not fit them"},
        {"cut before the list", ByteList(sound.begin(), sound.begin() + 2), false, "the data before it are damaged"},
        {"an empty list", emptyList, true, "it names no assembly"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        other = Make<MonoManager>();
        {
            // Takes whatever the read logs, so the capture below holds the errors of
            // LoadAssemblies alone.
            CapturedLog quiet;
            EXPECT_EQ(ReadObjectBytes(*other, c.bytes), c.readWhole);
        }
        CapturedLog log;
        // The manager has to remember from the read how its data failed: a break inside the list
        // and one before it give different reasons here.
        EXPECT_FALSE(other->LoadAssemblies());
        EXPECT_EQ(Errors(log), std::vector<std::string>{Refusal(c.why)});
        EXPECT_EQ(AsStrings(ScriptingAssemblyNames()), kept);
        ExpectTheBuildsClassesFound();
        DeleteObjectNow(other);
        other = nullptr;
    }
}

TEST_F(AssemblyListRefusalTest, ASoundListLoadsAsBeforeAndReplacesTheProcesssList)
{
    // A list that differs from the process's but is whole replaces it, its empty name keeping index 1 free.
    const dynamic_array<core::string> names = NameList({"ScriptingTests.dll", "", "VelmoEngine.dll"});
    EXPECT_TRUE(PostLoadOther(names).empty());
    EXPECT_EQ(AsStrings(ScriptingAssemblyNames()), AsStrings(names));
    EXPECT_EQ(AsStrings(other->AssemblyNames()), AsStrings(names));
    EXPECT_EQ(AssemblyImage(1), nullptr);
    // The engine moved from index 0 to 2 with the new list, so indices must be looked up again
    // after a replacement.
    EXPECT_EQ(AssemblyIndexOfImage(ScriptingClassImage(FindEngineClassByName("Camera"))), 2);
    ExpectTheBuildsClassesFound();
    // Read from its stored form, the build's own list loads as it did.
    const ByteList stored = WriteObjectBytes(*manager);
    MonoManager* copy = Make<MonoManager>();
    ASSERT_TRUE(ReadObjectBytes(*copy, stored));
    {
        CapturedLog log;
        EXPECT_TRUE(copy->LoadAssemblies());
        EXPECT_TRUE(Errors(log).empty());
    }
    // Loading the copy put the build's order back. The first manager's own names were untouched by
    // the replacement in between.
    EXPECT_EQ(AsStrings(ScriptingAssemblyNames()), AsStrings(manager->AssemblyNames()));
    DeleteObjectNow(copy);
    // A process without assemblies takes an empty list without a word: there is nothing to keep.
    ClearScriptingAssemblies();
    {
        CapturedLog log;
        MonoManager* empty = Make<MonoManager>();
        // The same empty list was refused above. What differs is the process's list, cleared just
        // before, so success depends on there being nothing to lose.
        EXPECT_TRUE(empty->LoadAssemblies());
        EXPECT_TRUE(Errors(log).empty());
        DeleteObjectNow(empty);
    }
    EXPECT_TRUE(ScriptingAssemblyNames().empty());
    // The build's list back for the tests after this one.
    EXPECT_TRUE(manager->LoadAssemblies());
    EXPECT_EQ(AsStrings(ScriptingAssemblyNames()), kept);
}
