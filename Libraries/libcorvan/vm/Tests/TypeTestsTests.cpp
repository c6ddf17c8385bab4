// Assignability, subclass and instance tests, and the method a virtual or interface call reaches.
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Tests/ClassSetupTestRuntime.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

namespace corvan::vm
{
namespace
{
using testing::ClassSetupTest;

// An object header alone is enough for the tests that only read the object's class.
struct FakeObject
{
    // The tests pass the address of this member as the receiver and fill it with a class and a
    // null, so no managed allocation is needed.
    CorvanObject header;
    void* firstWord;
};

TEST_F(ClassSetupTest, AssignsAlongTheHierarchyAndInterfaces)
{
    struct Case
    {
        const char* to;
        const char* from;
        bool assignable;
    };
    // An enum and its underlying integer are not assignable in either direction here, although the
    // array test below accepts Mood[] as int[]. System.Object accepts interfaces and value types
    // as well as classes.
    const Case cases[] = {
        {"Fx.Animal", "Fx.Dog", true},
        {"Fx.Animal", "Fx.Puppy", true},
        {"Fx.Dog", "Fx.Animal", false},
        {"Fx.Dog", "Fx.Plain", false},
        {"Fx.IGreeter", "Fx.Puppy", true},  // through the parents' interfaces
        {"Fx.IQuiet", "Fx.Dog", true},
        {"Fx.IQuiet", "Fx.Animal", false},
        {"Fx.IGreeter", "Fx.IGreeter", true},
        {"System.Object", "Fx.IGreeter", true},
        {"System.Object", "Fx.Pair", true},
        {"System.Object", "System.String", true},
        {"System.ValueType", "Fx.Pair", true},
        {"System.Int32", "Fx.Mood", false},
        {"Fx.Mood", "System.Int32", false},
        {"Fx.Plain", "System.Object", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsClassAssignableFrom(Class(c.to), Class(c.from)), c.assignable) << c.to << " <- " << c.from;
    // A null source class answers false instead of being dereferenced.
    EXPECT_FALSE(IsClassAssignableFrom(Class("Fx.Animal"), nullptr));

    // A class is assignable from itself before any set-up.
    VmClassRecord* tag = Class("Fx.Animal/Tag");
    // The identity case must be answered without initialising the class, which the next check
    // confirms; setting it up first would hide a change in that order.
    EXPECT_TRUE(IsClassAssignableFrom(tag, tag));
    EXPECT_FALSE(ClassIsInitialized(tag));
}

TEST_F(ClassSetupTest, AssignsArraysByRankAndElementStorage)
{
    // Builds the one-dimensional array class of a named element; the rows with two dimensions call
    // GetArrayClass directly.
    auto vector = [&](const char* element) { return GetArrayClass(Class(element), 1, false); };
    // Has to come before the table, whose rows are built from these array classes as soon as it is
    // initialised.
    if (vector("System.Int32") == nullptr)
        GTEST_SKIP() << "array classes are not built yet";
    struct Case
    {
        VmClassRecord* to;
        VmClassRecord* from;
        bool assignable;
        const char* what;
    };
    // Elements that are values must share their storage: int and uint match, as do int and the
    // enum Mood, but long and int do not. Elements that are references follow the class rules, so
    // Animal[] takes Dog[]. object[] refuses int[] because its elements are not references, while
    // plain object accepts the array itself. Ranks must be equal in both directions.
    const Case cases[] = {
        {vector("System.Int32"), vector("System.UInt32"), true, "int[] <- uint[]"},
        {vector("System.UInt32"), vector("System.Int32"), true, "uint[] <- int[]"},
        {vector("System.Int64"), vector("System.Int32"), false, "long[] <- int[]"},
        {vector("System.Object"), vector("System.String"), true, "object[] <- string[]"},
        {vector("System.String"), vector("System.Object"), false, "string[] <- object[]"},
        {vector("System.Int32"), vector("Fx.Mood"), true, "int[] <- Mood[]"},
        {vector("System.Object"), vector("System.Int32"), false, "object[] <- int[]"},
        {vector("Fx.Animal"), vector("Fx.Dog"), true, "Animal[] <- Dog[]"},
        {vector("Fx.IGreeter"), vector("Fx.Dog"), true, "IGreeter[] <- Dog[]"},
        {GetArrayClass(Class("System.Int32"), 2, false), vector("System.Int32"), false, "int[,] <- int[]"},
        {vector("System.Int32"), GetArrayClass(Class("System.Int32"), 2, false), false, "int[] <- int[,]"},
        {Class("System.Object"), vector("System.Int32"), true, "object <- int[]"},
        {Class("System.Array"), vector("System.Int32"), true, "Array <- int[]"},
    };
    for (const Case& c : cases)
    {
        // A null source makes IsClassAssignableFrom answer false, so without these checks a
        // missing array class could pass a row that expects false.
        ASSERT_NE(c.to, nullptr) << c.what;
        ASSERT_NE(c.from, nullptr) << c.what;
        EXPECT_EQ(IsClassAssignableFrom(c.to, c.from), c.assignable) << c.what;
    }
}

// Makes the two sources of interface information disagree, so a test can tell which of them gave
// the answer.
class InterfaceOnlyInOffsetsTest : public ClassSetupTest
{
protected:
    // Animal no longer lists IGreeter among its interfaces; its interface offsets still hold the block.
    void Prepare() override
    {
        const int32_t animal = m_Fixture.TypeIndexNamed("Fx.Animal");
        // Only the count is cleared. The interface offsets are left alone, and they are what the
        // assignability check has to fall back on.
        m_Fixture.Patch<TypeDefinitionRecord>(kTableTypeDefinitions, static_cast<uint32_t>(animal)).interfaces_count = 0;
    }
};

TEST_F(InterfaceOnlyInOffsetsTest, AssignsAnInterfaceFoundOnlyInTheOffsets)
{
    VmClassRecord* animal = Class("Fx.Animal");
    EnsureClassInitialized(animal);
    // Confirms that the patch took effect; if the interface list were still there, the checks
    // below would pass without touching the offsets.
    ASSERT_EQ(animal->implemented_interfaces, nullptr);
    EXPECT_TRUE(IsClassAssignableFrom(Class("Fx.IGreeter"), animal));
    // Puppy reaches the interface through Animal, so the fallback has to work for inherited
    // offsets too.
    EXPECT_TRUE(IsClassAssignableFrom(Class("Fx.IGreeter"), Class("Fx.Puppy")));
}

TEST_F(ClassSetupTest, AnswersSubclassAndParentQueries)
{
    struct Case
    {
        const char* klass;
        const char* other;
        bool checkInterfaces;
        bool subclass;
    };
    // A class counts as a subclass of itself. Interfaces count only when checkInterfaces is set:
    // Dog against IQuiet is true with it and false without it. An interface still counts as a
    // subclass of System.Object.
    const Case cases[] = {
        {"Fx.Puppy", "Fx.Animal", false, true},
        {"Fx.Dog", "Fx.Dog", false, true},
        {"Fx.Animal", "Fx.Dog", false, false},
        {"Fx.Dog", "Fx.IQuiet", true, true},
        {"Fx.Puppy", "Fx.IGreeter", true, true},
        {"Fx.Dog", "Fx.IQuiet", false, false},
        {"Fx.IGreeter", "System.Object", false, true},
        {"Fx.Plain", "Fx.IGreeter", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsClassSubclassOf(Class(c.klass), Class(c.other), c.checkInterfaces), c.subclass)
            << c.klass << " of " << c.other;
    EXPECT_TRUE(ClassHasParent(Class("Fx.Puppy"), Class("Fx.Animal")));
    EXPECT_FALSE(ClassHasParent(Class("Fx.Animal"), Class("Fx.Puppy")));
}

TEST_F(ClassSetupTest, ResolvesVirtualAndInterfaceCalls)
{
    VmClassRecord* puppy = Class("Fx.Puppy");
    // Set-up comes before the calls because the lookups read the class's method tables, and a fake
    // object has no allocation step that would have done it.
    EnsureClassInitialized(puppy);
    FakeObject object{{puppy, nullptr}, nullptr};
    CorvanObject* receiver = &object.header;

    // Puppy inherits Dog's override, so a call made through Animal's method ends at Dog's Speak
    // and not at the declaration it started from.
    EXPECT_EQ(VirtualMethodOf(receiver, Method("Fx.Animal", "Speak")), Method("Fx.Dog", "Speak"));
    // The two interface methods end in different ancestors, Greet in Animal and Hush in Dog, so
    // the lookup must find the right block for each interface.
    EXPECT_EQ(VirtualMethodOf(receiver, Method("Fx.IGreeter", "Greet")), Method("Fx.Animal", "Greet"));
    EXPECT_EQ(VirtualMethodOf(receiver, Method("Fx.IQuiet", "Hush")), Method("Fx.Dog", "Hush"));
    // Final and non-virtual methods come back unchanged, whatever the object.
    FakeObject plainObject{{Class("Fx.Plain"), nullptr}, nullptr};
    const VmMethodRecord* sealedSpeak = Method("Fx.Dog", "Speak");
    // Requires both bits of the mask; a plain non-zero test would also accept a method that has
    // just one of them, and the next check would then prove less.
    ASSERT_EQ(sealedSpeak->flags & 0x60, 0x60);
    EXPECT_EQ(VirtualMethodOf(&plainObject.header, sealedSpeak), sealedSpeak);
    EXPECT_EQ(VirtualMethodOf(&plainObject.header, Method("Fx.Animal", "GetLegs")), Method("Fx.Animal", "GetLegs"));

    // The result is the object itself or null, not a flag, and a null object gives null.
    EXPECT_EQ(IsInstanceOfClass(receiver, Class("Fx.IGreeter")), receiver);
    EXPECT_EQ(IsInstanceOfClass(receiver, Class("Fx.Plain")), nullptr);
    EXPECT_EQ(IsInstanceOfClass(nullptr, Class("Fx.Plain")), nullptr);
}

TEST_F(ClassSetupTest, RaisesMethodAccessForAnInterfaceTheObjectLacks)
{
    VmClassRecord* plain = Class("Fx.Plain");
    EnsureClassInitialized(plain);
    FakeObject object{{plain, nullptr}, nullptr};
    try
    {
        VirtualMethodOf(&object.header, Method("Fx.IGreeter", "Greet"));
        // Reached only when the call returns normally; without it the test would pass if nothing
        // was thrown.
        FAIL() << "an interface call on a class without the interface resolved";
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        ASSERT_NE(wrapper.exception, nullptr);
        EXPECT_STREQ(wrapper.exception->klass->name, "MethodAccessException");
        const std::string message = ExceptionMessageUtf8(wrapper.exception);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The checks after it leave the qualification of the method and type names
        // open.
        EXPECT_EQ(message.rfind("Attempt to access method '", 0), 0u) << message;
        EXPECT_NE(message.find("Greet' on type '"), std::string::npos) << message;
        EXPECT_NE(message.find("' failed."), std::string::npos) << message;
    }
}

TEST_F(ClassSetupTest, TellsInterfaceLikeAndNullableClasses)
{
    EXPECT_TRUE(ClassIsInterfaceLike(Class("Fx.IGreeter")));
    EXPECT_FALSE(ClassIsInterfaceLike(Class("Fx.Animal")));
    // Pair is a value type, which alone does not make a class nullable.
    EXPECT_FALSE(ClassIsNullable(Class("Fx.Pair")));
}
} // namespace
} // namespace corvan::vm
