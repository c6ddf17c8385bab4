/*
 * Looks up managed classes, methods and images by name and checks the answers by pointer equality,
 * exact log text or table entry. The fixture's assembly list has an empty name at index 1 and the
 * test assembly at index 2, and the index checks depend on that order. Cases that judge logging
 * put a CapturedLog on the stack before the calls, so its entries stand in call order. The
 * table-size case needs no runtime: it counts by expanding the class list with macros of its own.
 */
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedAttributeManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstring>

TEST_F(ScriptingRuntimeTest, AssemblyNamesMatchWithOrWithoutFolderAndExtension)
{
    ScriptingClassPtr string = ScriptingClassFromName(ScriptingCorlibImage(), "System", "String");
    EXPECT_EQ(FindClassInAssembly("mscorlib", "System", "String"), string);
    EXPECT_EQ(FindClassInAssembly("mscorlib.dll", "System", "String"), string);
    // Folder and extension are dropped before comparing, but what remains must match in full:
    // "Gam" is only a prefix of "Game" and fails.
    EXPECT_TRUE(AssemblyNameMatches("Game", "Managed/Game.dll"));
    EXPECT_FALSE(AssemblyNameMatches("Gam", "Game.dll"));

    ScriptingClassPtr calls = FindClassInAssembly("ScriptingTests", "ScriptingTests", "Calls");
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(FindClassInAssembly("ScriptingTests.dll", "ScriptingTests", "Calls"), calls);
    // The empty name keeps a null image at its index and shifts nothing.
    EXPECT_EQ(AssemblyImage(1), nullptr);
    EXPECT_EQ(AssemblyImage(2), ScriptingClassImage(calls));
    EXPECT_EQ(AssemblyIndexOfImage(ScriptingClassImage(calls)), 2);
    // The core library is found by name above although it has no place in the assembly list, hence
    // -1.
    EXPECT_EQ(AssemblyIndexOfImage(ScriptingCorlibImage()), -1);
}

TEST_F(ScriptingRuntimeTest, FailedLookupsAreSilentUnlessTheLoggingFormIsUsed)
{
    CapturedLog log;
    // The silent form runs first, so the empty log can be pinned on it alone.
    EXPECT_EQ(FindClassInAssembly("Missing", "ScriptingTests", "Calls"), nullptr);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(FindManagedClassOrLog("Missing", "ScriptingTests", "Calls"), nullptr);
    EXPECT_EQ(FindCorlibClassOrLog("System", "Nothing"), nullptr);
    EXPECT_FALSE(FindManagedMethodOrLog("ScriptingTests", "ScriptingTests", "Calls", "Nothing"));
    EXPECT_FALSE(FindCorlibMethodOrLog("System", "Nothing", "Run"));
    // One entry per logging call above; the size must hold before the entries are indexed.
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0].message, "Unable to find type [Missing]ScriptingTests.Calls");
    EXPECT_EQ(log.entries[0].type, LogType_Error);
    EXPECT_EQ(log.entries[1].message, "Unable to find corlib type System.Nothing");
    EXPECT_EQ(log.entries[2].message, "Unable to find method Nothing in [ScriptingTests]ScriptingTests.Calls");
    EXPECT_EQ(log.entries[3].message, "Unable to find method Run in corlib System.Nothing");
}

TEST_F(ScriptingRuntimeTest, NestedNamesWalkFromTheOuterClass)
{
    ScriptingClassPtr inner = FindManagedClassNested("ScriptingTests", "ScriptingTests", "Outer/Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(ScriptingClassName(inner), "Inner");
    EXPECT_EQ(ScriptingClassDeclaringClass(inner), FindClassInAssembly("ScriptingTests", "ScriptingTests", "Outer"));
    EXPECT_EQ(FindManagedClassNested("ScriptingTests", "ScriptingTests", "Outer/Missing"), nullptr);
    // Only the nested lookup splits at the slash; the plain one takes "Outer/Inner" as one class
    // name and finds nothing.
    EXPECT_EQ(FindClassInAssembly("ScriptingTests", "ScriptingTests", "Outer/Inner"), nullptr);
}

TEST_F(ScriptingRuntimeTest, TheCoreClassTableFindsTheEngineClassesWithoutMisses)
{
    CapturedLog log;
    // Rebuilt under the capture so that a missed class or method shows up as a log entry, each
    // reported as its own failure below.
    RebuildCoreScriptingClasses();
    const CoreScriptingClasses& table = GetCoreScriptingClasses();
    for (const CapturedLog::Entry& entry : log.entries)
        ADD_FAILURE() << entry.message;
    ASSERT_NE(table.object, nullptr);
    EXPECT_STREQ(ScriptingClassName(table.object), "Object");
    EXPECT_TRUE(ScriptingClassHasParent(table.ziviDozavadod, table.component));
    EXPECT_TRUE(table.stackTraceUtility_ExtractStringFromExceptionInternal.IsCallable());
    EXPECT_NE(table.setupCoroutine_InvokeMoveNext.method, nullptr);
    EXPECT_EQ(FindEngineClassByName("PlayableAsset"), table.playableAsset);
    EXPECT_EQ(FindEngineClassByName("Nothing"), nullptr);
    // The engine object's pointer to its native object is its first field, 16 bytes in.
    EXPECT_EQ(ScriptingFieldOffset(ScriptingClassFieldByName(table.ziviDozavadod, "cachedPtr")), 16);
    EXPECT_EQ(table.matrix4x4, FindEngineClassByName("Matrix4x4"));
    // Null without a log entry, or the loop above would have failed: an entry may stay unfilled
    // silently.
    EXPECT_EQ(table.underscoreAndroidJNIHelper, nullptr);
}

TEST(CoreScriptingClassTable, Holds152EntriesIn197Words)
{
    int classes[2] = {0, 0};
    int methods[2] = {0, 0};
// Each list entry becomes one increment; its required flag picks index 1 (required) or 0
// (optional).
#define CORE_CLASS(member, required, namespaze, name) ++classes[required ? 1 : 0];
#define CORE_METHOD(member, required, namespaze, klass, method) ++methods[required ? 1 : 0];
#include "Runtime/Scripting/CoreScriptingClasses.def"
#undef CORE_CLASS
#undef CORE_METHOD
    EXPECT_EQ(classes[1], 40);
    EXPECT_EQ(classes[0], 67);
    EXPECT_EQ(methods[1], 38);
    EXPECT_EQ(methods[0], 7);
    // 40 + 67 = 107 classes at one word and 38 + 7 = 45 methods at two words give 107 + 90 = 197.
    EXPECT_EQ(sizeof(CoreScriptingClasses), 197 * sizeof(void*));
}

TEST_F(ScriptingRuntimeTest, AttributeQueriesGiveNeutralAnswersWhileTheHelperHasNoCode)
{
    CreateManagedAttributeManager();
    ManagedAttributeManager* manager = ManagedAttributeManagerInstance();
    ASSERT_NE(manager, nullptr);
    ScriptingClassPtr calls = FindClassInAssembly("ScriptingTests", "ScriptingTests", "Calls");
    EXPECT_EQ(manager->DefaultExecutionOrder(calls), 0);
    EXPECT_EQ(manager->ParentTypeDisallowingMultipleInclusion(calls), nullptr);
    EXPECT_EQ(manager->RequiredComponents(calls), nullptr);
    DestroyManagedAttributeManager();
    EXPECT_EQ(ManagedAttributeManagerInstance(), nullptr);
}
