/*
 * Checks the layer between the engine and the managed runtime: internal call registration, method
 * search, class relations, and string conversion and comparison. A static initialiser adds a
 * registrar before any test runs, and the first start of the shared runtime calls it, so the
 * registration test reads results recorded before its own body began. The other runtime tests look
 * up classes in the test assembly and compare the returned pointers.
 */
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "Libraries/libcorvan/vm/DeclaredInternalCalls.h"
#include "Libraries/libcorvan/vm/InternalCalls.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstring>

namespace
{
ScriptingClassPtr TestClass(const char* name)
{
    return FindClassInAssembly("ScriptingTests.dll", "ScriptingTests", name);
}

// The two differ in their result as well as their name, so they cannot be folded into one function
// with one address, which would make the "last one wins" check meaningless.
int FirstDestroy() { return 1; }
int SecondDestroy() { return 2; }

// Registered before the runtime exists: the start-up runs the registrars first.
bool s_RegistrarRanBeforeStart = false;
void RegisterTestCalls()
{
    // Sampled inside the registrar, since by the time a test body runs the runtime is already up.
    s_RegistrarRanBeforeStart = !IsScriptingRuntimeStarted();
    RegisterInternalCall("VelmoEngine.Object::Destroy", corvan::vm::InternalCallOf<&FirstDestroy>());
    RegisterInternalCall("VelmoEngine.Object::Destroy", corvan::vm::InternalCallOf<&SecondDestroy>());
}
// Runs during static initialisation, ahead of the fixture's SetUp that starts the runtime. Adding
// the registrar from a test body would be too late.
const bool s_Added = AddInternalCallRegistrar(&RegisterTestCalls);
} // namespace

TEST_F(ScriptingRuntimeTest, InternalCallsAreRegisteredBeforeTheRuntimeStartsAndTheLastRegistrationWins)
{
    EXPECT_TRUE(s_Added);
    EXPECT_TRUE(s_RegistrarRanBeforeStart);
    // Registered without a signature and looked up with one: the lookup falls back to the short
    // name and must find the second function.
    EXPECT_EQ(reinterpret_cast<const void*>(corvan::vm::LookupInternalCall("VelmoEngine.Object::Destroy(System.Object)")),
              corvan::vm::InternalCallOf<&SecondDestroy>());
}

// Every internal call the declarations give an engine function resolves by its long name once the list ran, to that
// function unless a registrar replaced it; a long name with a signature finds the short one, a plain unknown name
// finds nothing.
TEST_F(ScriptingRuntimeTest, EveryDeclaredInternalCallResolves)
{
    // Without this an empty list would pass the loop without checking anything.
    ASSERT_GT(corvan::vm::DeclaredInternalCallCount(), 0u);
    bool sawTextAsset = false;
    for (unsigned i = 0; i < corvan::vm::DeclaredInternalCallCount(); ++i)
    {
        const corvan::vm::DeclaredInternalCall* call = corvan::vm::DeclaredInternalCallAt(i);
        ASSERT_NE(call, nullptr);
        EXPECT_NE(strchr(call->longName, '('), nullptr) << call->longName;
        EXPECT_NE(corvan::vm::LookupInternalCall(call->longName), nullptr) << call->longName;
        EXPECT_EQ(corvan::vm::LookupInternalCall(call->shortName), corvan::vm::LookupInternalCall(call->longName));
        sawTextAsset = sawTextAsset || strcmp(call->shortName, "VelmoEngine.TextAsset::get_text") == 0;
    }
    EXPECT_TRUE(sawTextAsset);
    // The index equal to the count is the first one out of range and gives null.
    EXPECT_EQ(corvan::vm::DeclaredInternalCallAt(corvan::vm::DeclaredInternalCallCount()), nullptr);
    EXPECT_EQ(corvan::vm::LookupInternalCall("VelmoEngine.Transform::NoSuchCall"), nullptr);
}

TEST_F(ScriptingRuntimeTest, MethodSearchFiltersAndParameterCounts)
{
    ScriptingClassPtr base = TestClass("Base");
    ScriptingClassPtr derived = TestClass("Derived");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(derived, nullptr);

    // An argument count of -1 accepts any count. Inherited is declared in Base, so a search
    // limited to Derived misses it, while the same search with no filter bits climbs and finds it.
    EXPECT_EQ(FindManagedMethodFiltered(derived, "Inherited", -1, kMethodSearchThisClassOnly), nullptr);
    ScriptingMethodPtr inherited = FindManagedMethodFiltered(derived, "Inherited", -1, 0);
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(ScriptingMethodDeclaringClass(inherited), base);

    ScriptingMethodPtr addOne = FindManagedMethodByArgCount(derived, "Add", 1);
    ASSERT_NE(addOne, nullptr);
    EXPECT_EQ(ScriptingMethodParameterCount(addOne), 1);
    // Add has overloads: asking for one parameter picks that one, -1 settles on the one with two,
    // and 3 matches none.
    EXPECT_EQ(ScriptingMethodParameterCount(FindManagedMethodByArgCount(derived, "Add", -1)), 2);
    EXPECT_EQ(FindManagedMethodByArgCount(derived, "Add", 3), nullptr);

    // Filter bits: instance only refuses the static helper, static only finds it, no parameters refuses Add.
    EXPECT_EQ(FindManagedMethodFiltered(base, "StaticHelper", -1, kMethodSearchInstanceOnly), nullptr);
    EXPECT_NE(FindManagedMethodFiltered(base, "StaticHelper", -1, kMethodSearchStaticOnly), nullptr);
    EXPECT_EQ(FindManagedMethodFiltered(base, "Inherited", -1, kMethodSearchStaticOnly), nullptr);
    EXPECT_EQ(FindManagedMethodFiltered(base, "Add", -1, kMethodSearchNoParameters), nullptr);

    EXPECT_EQ(FindMethodInClassHierarchy(nullptr, "Add", 0), nullptr);
    // The limit class is itself excluded: stopping below Base hides a method Base declares, and a
    // null limit searches the whole chain.
    EXPECT_EQ(FindMethodBelowClass("Inherited", derived, base), nullptr);
    EXPECT_EQ(FindMethodBelowClass("Inherited", derived, nullptr), inherited);
}

TEST_F(ScriptingRuntimeTest, ClassRelationsEnumsAndArrays)
{
    ScriptingClassPtr derived = TestClass("Derived");
    ScriptingClassPtr named = TestClass("INamed");
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(ScriptingClassIsSubclassOf(derived, derived));
    // An interface counts for the subclass test but not for the parent test, which follows base
    // classes alone. A class also counts as its own subclass.
    EXPECT_TRUE(ScriptingClassIsSubclassOf(derived, named));
    EXPECT_FALSE(ScriptingClassHasParent(derived, named));
    EXPECT_TRUE(ScriptingClassHasParent(derived, TestClass("Base")));

    EXPECT_TRUE(ScriptingClassIsEnum(TestClass("Colour")));
    EXPECT_FALSE(ScriptingClassIsEnum(derived));

    ScriptingClassPtr intClass = ScriptingClassFromName(ScriptingCorlibImage(), "System", "Int32");
    ScriptingClassPtr intArray = ScriptingArrayClass(intClass, 1);
    ASSERT_NE(ScriptingClassElementType(intArray), nullptr);
    // Goes from the array class to its element type and back to a class, which must be the very
    // same pointer. A class that is not an array has no element type.
    EXPECT_EQ(ScriptingClassFromTypeDescriptor(ScriptingClassElementType(intArray)), intClass);
    EXPECT_EQ(ScriptingClassElementType(intClass), nullptr);
    EXPECT_EQ(ScriptingArrayLength(nullptr), 0);
    EXPECT_FALSE(ScriptingClassIsCorlibList(derived));
}

TEST_F(ScriptingRuntimeTest, StringsConvertOnTheStackAndThroughATemporaryBlockAlike)
{
    EXPECT_TRUE(ManagedStringRefToUtf8(nullptr).empty());
    EXPECT_TRUE(ManagedStringRefToUtf8(ScriptingStringFromUtf8("")).empty());

    // 499 and 500 UTF-16 units with a two-byte character, and a character outside the basic plane (two units).
    std::string text499;
    // 497 characters of one unit each, alternating one and two bytes in UTF-8, then a surrogate
    // pair: 497 + 2 = 499 units. In UTF-8 that is 249 + 248 * 2 + 4 = 749 bytes, so a buffer sized
    // by units alone would be too small.
    for (int unit = 0; unit < 497; ++unit)
        text499 += unit % 2 == 0 ? "a" : "\xC3\xA9";
    text499 += "\xF0\x9F\x98\x80";  // a surrogate pair
    ScriptingStringPtr short499 = ScriptingStringFromUtf8(text499.c_str());
    std::string text500 = text499 + "z";
    ScriptingStringPtr long500 = ScriptingStringFromUtf8(text500.c_str());
    // Ties the texts to the limit: 499 units is the longest string converted on the stack, and 500
    // the first that takes the temporary block. If the constant changes, these stop the test
    // before it checks the wrong path.
    ASSERT_EQ(short499->length, kManagedStringStackUnits);
    ASSERT_EQ(long500->length, kManagedStringStackUnits + 1);
    EXPECT_EQ(std::string(ManagedStringRefToUtf8(short499).c_str()), text499);
    EXPECT_EQ(std::string(ManagedStringRefToUtf8(long500).c_str()), text500);
}

// A plain TEST, as comparing engine strings needs no runtime.
TEST(ScriptingEngineStrings, CompareByBytesThenLength)
{
    struct Case
    {
        const char* a;
        const char* b;
        int32_t expected;
    };
    // Bytes compare as unsigned: 0xFF against 'a' gives 255 - 97 = 158, where signed bytes would
    // give -98. "ab" matches "abc" for two bytes, so the shorter one sorts first.
    const Case cases[] = {{"abc", "abc", 0}, {"abc", "abd", -1}, {"ab", "abc", -1}, {"\xFF", "a", 0xFF - 'a'}, {"", "", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CompareEngineStrings(core::string(c.a), core::string(c.b)), c.expected) << c.a << " / " << c.b;
}
