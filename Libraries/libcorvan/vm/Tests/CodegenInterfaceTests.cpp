// Hand-written bodies through the code-generation helpers: casts, unboxing, array checks, virtual and interface
// dispatch, managed exceptions across native frames, static and thread-static fields, and foreign-thread callbacks.
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/CheckedArithmetic.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/Tests/InvocationTestRuntime.h"
#include "Libraries/libcorvan/vm/ThreadStaticData.h"
#include "Libraries/libcorvan/vm/TypeInitializer.h"

#include <atomic>
#include <thread>

namespace corvan::vm
{
namespace
{
// Square.m_Side lies directly after the object header: it is the one instance field Square
// declares, and its parent Shape declares none. Side and New both rely on this, so a field added
// to Shape or placed ahead of m_Side in the test metadata would make them touch the wrong bytes.
constexpr uint32_t kSideOffset = sizeof(CorvanObject);

// The Cg bodies store here the method record they were called with, so a test can tell that
// dispatch passed the overriding method's record and not the one named at the call. The bodies are
// plain functions with no captures, hence the file-level state.
std::atomic<const VmMethodRecord*> s_ReachedWith{nullptr};
// Counts runs of Cg.Counter's static constructor; SetUp puts it back to 0 because it outlives a
// single test.
std::atomic<int> s_CounterConstructorRuns{0};
// CounterConstructor receives just a method record, so it finds its static storage through this
// pointer. SetUp fills it once the runtime is up and TearDown clears it.
VmClassRecord* s_CounterClass = nullptr;

// Reads raw memory with no null or class check, so the receiver must be a Square or a BigSquare.
double Side(CorvanObject* self) { return *reinterpret_cast<double*>(reinterpret_cast<uint8_t*>(self) + kSideOffset); }

// BigSquare declares no Area, so its instances land in this body as well: side 3.0 gives 9.0 on a
// Square, side 2.0 gives 4.0 on a BigSquare.
double SquareArea(CorvanObject* self, const VmMethodRecord* method)
{
    s_ReachedWith = method;
    return Side(self) * Side(self);
}

// Returns 1 where BigSquareGreet returns 2. The result shows which body ran, and s_ReachedWith
// shows separately which record it was handed.
int32_t SquareGreet(CorvanObject*, const VmMethodRecord* method)
{
    s_ReachedWith = method;
    return 1;
}

// The override of SquareGreet; a call on a BigSquare must end here whether it is made through
// IGreeter or through Square's own slot.
int32_t BigSquareGreet(CorvanObject*, const VmMethodRecord* method)
{
    s_ReachedWith = method;
    return 2;
}

// Writes to static_data directly, since StaticFieldsOf is the accessor that triggers this
// constructor. s_Value is the class's sole static field, so it sits at the start of the block.
void CounterConstructor(const VmMethodRecord*)
{
    s_CounterConstructorRuns.fetch_add(1);
    *static_cast<int32_t*>(s_CounterClass->static_data) = 42;
}

// Holder<T>.MakeArray() { return new T[1]; }, one body shared by every reference T: the array class comes from the
// declaring class's generic context table.
CorvanObject* SharedMakeArray(CorvanObject*, const VmMethodRecord* method)
{
    // Entry 0 is the one "rgctx" item of Holder`1, "T[]", so it already is the array class and
    // needs no GetVectorClass. The receiver is ignored, which lets the test pass null for it.
    return &CodegenNewVector(ClassContextEntry<VmClassRecord>(method, 0), 1)->object;
}

// Adapts a static method with no parameters and no result to the invoker signature: receiver and
// arguments are dropped, and null stands for the void result.
CorvanObject* StaticVoidInvoker(CorvanMethodPointer code, const VmMethodRecord* method, void*, void**)
{
    corvan::vm::CallCodeOfMethod<void>(code, method);
    return nullptr;
}

// TestAssembly describes the types and Prepare attaches native bodies to them by name, so a type
// or method renamed in one must be renamed in the other. The casts, dispatch and statics tests
// then look classes and methods up by those same names.
class CodegenInterfaceTest : public testing::InvocationRuntimeTest
{
protected:
    // IQuiet is implemented by no type, which the failing interface call needs. Holders exists for
    // its fields: they make Holder`1<string> and Holder`1<Cg.Plain> appear as type uses, which
    // MakeArrayOf looks up by name. The sole generic body listed is for Holder`1<object>, and the
    // two other instantiations share it.
    std::string TestAssembly() const override
    {
        return R"({ "assembly": "CodegenTests", "types": [
            { "namespace": "Cg", "name": "IGreeter", "kind": "interface",
              "methods": [ { "name": "Greet", "return": "int32" } ] },
            { "namespace": "Cg", "name": "IQuiet", "kind": "interface", "methods": [ { "name": "Hush" } ] },
            { "namespace": "Cg", "name": "Shape", "attributes": ["abstract"],
              "methods": [ { "name": "Area", "return": "float64", "attributes": ["virtual", "abstract"] } ] },
            { "namespace": "Cg", "name": "Square", "parent": "Cg.Shape", "interfaces": ["Cg.IGreeter"],
              "fields": [ { "name": "m_Side", "type": "float64" } ],
              "methods": [ { "name": "Area", "return": "float64", "attributes": ["override"] },
                           { "name": "Greet", "return": "int32", "attributes": ["virtual"] } ] },
            { "namespace": "Cg", "name": "BigSquare", "parent": "Cg.Square", "attributes": ["sealed"],
              "methods": [ { "name": "Greet", "return": "int32", "attributes": ["override"] } ] },
            { "namespace": "Cg", "name": "Plain", "attributes": ["sealed"] },
            { "namespace": "Cg", "name": "Mood", "kind": "enum", "fields": [ { "name": "Calm", "value": 0 } ] },
            { "namespace": "Cg", "name": "Counter",
              "fields": [ { "name": "s_Value", "type": "int32", "attributes": ["static"] } ],
              "methods": [ { "name": ".cctor", "attributes": ["static", "private", "specialname"] } ] },
            { "namespace": "Cg", "name": "PerThread",
              "fields": [ { "name": "t_Value", "type": "int32", "attributes": ["static", "threadStatic"] } ] },
            { "namespace": "Cg", "name": "Holder`1", "genericParameters": ["T"], "rgctx": [ { "class": "T[]" } ],
              "methods": [ { "name": "MakeArray", "return": "object" } ] },
            { "namespace": "Cg", "name": "Holders",
              "fields": [ { "name": "m_Strings", "type": "Cg.Holder`1<string>" },
                          { "name": "m_Plains", "type": "Cg.Holder`1<Cg.Plain>" } ] }
          ],
          "genericMethodInstances": [
            { "method": "Cg.Holder`1<object>::MakeArray", "body": "Cg_Holder_1_Object_MakeArray" } ]
        })";
    }

    // Shape.Area and IQuiet.Hush get no body here: the first is abstract, and the second is called
    // just to see the call refused.
    void Prepare() override
    {
        SetBody<&SquareArea>("Cg.Square", "Area");
        SetBody<&SquareGreet>("Cg.Square", "Greet");
        SetBody<&BigSquareGreet>("Cg.BigSquare", "Greet");
        SetBody<&CounterConstructor>("Cg.Counter", ".cctor");
        SetInvoker("Cg.Counter", ".cctor", &StaticVoidInvoker);
        // A generic instance is found by its body symbol and its code goes into the pointer table
        // at the instance's own index. A symbol that matches nothing is skipped silently; the
        // mistake then shows up in the shared-code test, where the code pointer is compared with
        // SharedMakeArray.
        for (const metagen::GenericMethodInstance& instance : m_Fixture.program.genericMethodInstances)
            if (instance.symbol == "Cg_Holder_1_Object_MakeArray")
                m_Fixture.genericMethodPointers[instance.pointerIndex] =
                    reinterpret_cast<CorvanMethodPointer>(&SharedMakeArray);
    }

    // Finds MakeArray on one closed instantiation, such as "Cg.Holder`1<string>". The result can
    // be null, so callers assert on it before reading the record.
    const VmMethodRecord* MakeArrayOf(const char* instance)
    {
        const int32_t use = m_Fixture.TypeUseNamed(instance);
        EXPECT_GE(use, 0) << instance;
        // EXPECT_GE records the failure but carries on, so this return is what keeps a negative
        // index away from the types array. A fatal ASSERT cannot be used in a function that
        // returns a value.
        if (use < 0)
            return nullptr;
        VmClassRecord* klass = ClassFromType(m_Fixture.types[use]);
        EnsureClassInitialized(klass);
        return ClassMethodByName(klass, "MakeArray", -1, 0);
    }

    // Clears the file-level state first, because it survives from one test to the next, and looks
    // up the Counter class last, because that needs a running runtime.
    void SetUp() override
    {
        s_ReachedWith = nullptr;
        s_CounterConstructorRuns = 0;
        InvocationRuntimeTest::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, not this one. Without
        // this check the lines below would run on a runtime that failed to start.
        if (HasFatalFailure())
            return;
        InitializeManagedThreads();
        s_CounterClass = Class("Cg", "Counter");
    }

    // The frame hook is removed first so that a test which installed CaptureFakeFrames does not
    // leave it to later ones. Thread-static data and the managed threads are then released while
    // the runtime is still up, before the base class takes it down.
    void TearDown() override
    {
        SetManagedFrameCapture(nullptr);
        ReleaseThreadStaticData();
        ShutdownManagedThreads();
        InvocationRuntimeTest::TearDown();
        ForgetTypeInitializerFailures();
        s_CounterClass = nullptr;
    }

    // Allocates an instance of a Cg class; side matters just for classes that have room for
    // m_Side.
    CorvanObject* New(const char* name, double side = 0)
    {
        CorvanObject* object = AllocateManagedObject(Class("Cg", name));
        // Keeps the write inside the object: Plain has no fields, so storing a double after its
        // header would run past its end.
        if (Class("Cg", name)->instance_size >= kSideOffset + sizeof(double))
            *reinterpret_cast<double*>(reinterpret_cast<uint8_t*>(object) + kSideOffset) = side;
        return object;
    }

    // Takes the element class and maps it to the array class. The length stays 64-bit, so -1
    // reaches CodegenNewVector unchanged and is refused there with an OverflowException.
    ManagedArrayHeader* NewVector(VmClassRecord* elementClass, int64_t length)
    {
        return CodegenNewVector(GetVectorClass(elementClass), length);
    }
};

// Selects which pair of isinst and castclass helpers a case goes through. In the table below
// Sealed is paired with the sealed class Plain, Depth with classes of the Shape hierarchy, and
// Runtime with the interface and with the array source.
enum class CastForm
{
    Sealed,
    Depth,
    Runtime,
};

// Each row is tried four ways: null through both helpers, which must give null back without
// raising, then the object through both. On a mismatch isinst answers null while castclass raises,
// and on a match both return the same object.
TEST_F(CodegenInterfaceTest, CastsPassInstancesAndNullAndNameBothClassesOnFailure)
{
    ManagedArrayHeader* strings = NewVector(Core().string_class, 1);
    struct Case
    {
        CorvanObject* object;
        const char* target;
        CastForm form;
        const char* failure;  // null: the cast passes
    };
    // The rows cover upcasts, a downcast to a class the object is not, unrelated classes, an
    // interface gained through the parent, and an array. The messages give class names without
    // their namespace.
    const Case cases[] = {
        {New("Square"), "Shape", CastForm::Depth, nullptr},
        {New("BigSquare"), "Shape", CastForm::Depth, nullptr},
        {New("BigSquare"), "Square", CastForm::Depth, nullptr},
        {New("Square"), "BigSquare", CastForm::Depth, "Unable to cast object of type 'Square' to type 'BigSquare'."},
        {New("Plain"), "Shape", CastForm::Depth, "Unable to cast object of type 'Plain' to type 'Shape'."},
        {New("Plain"), "Plain", CastForm::Sealed, nullptr},
        {New("BigSquare"), "Plain", CastForm::Sealed, "Unable to cast object of type 'BigSquare' to type 'Plain'."},
        {New("BigSquare"), "IGreeter", CastForm::Runtime, nullptr},
        {New("Plain"), "IGreeter", CastForm::Runtime, "Unable to cast object of type 'Plain' to type 'IGreeter'."},
        {&strings->object, "Plain", CastForm::Runtime, "Unable to cast object of type 'String[]' to type 'Plain'."},
    };
    for (const Case& c : cases)
    {
        VmClassRecord* target = Class("Cg", c.target);
        auto isinst = [&](CorvanObject* object) -> CorvanObject* {
            switch (c.form)
            {
            case CastForm::Sealed: return IsInstSealed(object, target);
            case CastForm::Depth: return IsInstByDepth(object, target);
            default: return IsInstClass(object, target);
            }
        };
        auto castclass = [&](CorvanObject* object) -> CorvanObject* {
            switch (c.form)
            {
            case CastForm::Sealed: return CastClassSealed(object, target);
            case CastForm::Depth: return CodegenCastClassByDepth(object, target);
            default: return CastClass(object, target);
            }
        };
        const std::string what = std::string(c.object->klass->name) + " as " + c.target;
        EXPECT_EQ(isinst(nullptr), nullptr) << what;
        EXPECT_EQ(castclass(nullptr), nullptr) << what;
        EXPECT_EQ(isinst(c.object), c.failure == nullptr ? c.object : nullptr) << what;
        CorvanObject* result = nullptr;
        // RaisedBy returns null when nothing was raised. The result is assigned inside the lambda,
        // so it stays null if the cast raises.
        CorvanObject* raised = testing::RaisedBy([&] { result = castclass(c.object); });
        if (c.failure == nullptr)
        {
            EXPECT_EQ(raised, nullptr) << what;
            EXPECT_EQ(result, c.object) << what;
        }
        else
        {
            EXPECT_EQ(testing::ClassNameOf(raised), "System.InvalidCastException") << what;
            EXPECT_EQ(testing::ExceptionMessageOf(raised), c.failure) << what;
        }
    }
}

// Mood and int32 share an element class, so a boxed value of either unboxes as the other. There is
// no numeric conversion: a boxed Int32 is refused as Int64 although 5 would fit.
TEST_F(CodegenInterfaceTest, UnboxesByElementClassSoEnumsAndTheirIntegersMix)
{
    int32_t five = 5;
    CorvanObject* boxedInt = BoxValue(Core().int32_class, &five);
    CorvanObject* boxedMood = BoxValue(Class("Cg", "Mood"), &five);
    EXPECT_EQ(*Unbox<int32_t>(boxedMood, Core().int32_class), 5);
    EXPECT_EQ(*Unbox<int32_t>(boxedInt, Class("Cg", "Mood")), 5);

    CorvanObject* raised = testing::RaisedBy([&] { Unbox<int64_t>(boxedInt, Core().int64_class); });
    EXPECT_EQ(testing::ClassNameOf(raised), "System.InvalidCastException");
    EXPECT_EQ(testing::ExceptionMessageOf(raised), "Unable to cast object of type 'Int32' to type 'Int64'.");
    // Null is reported as a null reference and not as a failed cast, unlike castclass, which lets
    // null through.
    raised = testing::RaisedBy([&] { Unbox<int32_t>(nullptr, Core().int32_class); });
    EXPECT_EQ(testing::ClassNameOf(raised), "System.NullReferenceException");
}

// Seen as unsigned, a negative index becomes a huge one, so a single comparison with the length
// rejects both ends: -1 turns into the largest value of its width, which is beyond length 3 and
// length 0 alike.
TEST_F(CodegenInterfaceTest, ChecksIndexesAsUnsignedAgainstTheLength)
{
    ManagedArrayHeader* empty = NewVector(Core().int32_class, 0);
    ManagedArrayHeader* three = NewVector(Core().int32_class, 3);
    struct Case
    {
        ManagedArrayHeader* array;
        int64_t index;
        bool inRange;
    };
    // The last row is 4294967297; cut to 32 bits it would be 1, a valid index of a three-element
    // array, and the store would go through.
    const Case cases[] = {
        {empty, 0, false},        {empty, -1, false}, {three, 0, true},
        {three, 2, true},         {three, 3, false},  {three, -1, false},
        {three, INT64_MIN, false}, {three, (int64_t{1} << 32) + 1, false},  // not cut to 32 bits first
    };
    for (const Case& c : cases)
    {
        CorvanObject* raised = testing::RaisedBy([&] { StoreArrayElement<int32_t>(c.array, c.index, 7); });
        EXPECT_EQ(testing::ClassNameOf(raised), c.inRange ? "<none>" : "System.IndexOutOfRangeException")
            << c.array->max_length << " [" << c.index << "]";
        // The load is tried with an int32 index, so values that do not fit are left out. Narrowed,
        // INT64_MIN would become 0 and 4294967297 would become 1, and both would wrongly count as
        // in range.
        if (c.index >= INT32_MIN && c.index <= INT32_MAX)
        {
            raised = testing::RaisedBy([&] { LoadArrayElement<int32_t>(c.array, static_cast<int32_t>(c.index)); });
            EXPECT_EQ(raised == nullptr, c.inRange) << c.array->max_length << " [" << c.index << "] as int32";
        }
    }
    // Index 2 was an accepted store in the table, so its 7 must be there; the refused stores
    // around it must not have disturbed it.
    EXPECT_EQ(LoadArrayElement<int32_t>(three, 2), 7);
    EXPECT_EQ(ArrayLength(three), 3u);
    EXPECT_EQ(testing::ClassNameOf(testing::RaisedBy([] { ArrayLength(nullptr); })), "System.NullReferenceException");
    EXPECT_EQ(testing::ClassNameOf(testing::RaisedBy([&] { NewVector(Core().int32_class, -1); })),
              "System.OverflowException");
}

// An array of strings may be used as object[], so each reference store needs a check at run time.
// Null fits any reference element type and skips to the index check. The row with plain at 99
// breaks both rules and fixes the order: the type mismatch is what gets reported.
TEST_F(CodegenInterfaceTest, StoresIntoReferenceArraysCheckTheElementTypeBeforeTheIndex)
{
    ManagedArrayHeader* strings = NewVector(Core().string_class, 2);  // seen by the code as object[]
    ManagedStringHeader* text = NewStringFromUtf8("x");
    CorvanObject* plain = New("Plain");
    struct Case
    {
        CorvanObject* value;
        int32_t index;
        const char* raised;
    };
    const Case cases[] = {
        {nullptr, 0, "<none>"},
        {&text->object, 1, "<none>"},
        {plain, 0, "System.ArrayTypeMismatchException"},
        {plain, 99, "System.ArrayTypeMismatchException"},
        {&text->object, 99, "System.IndexOutOfRangeException"},
        {nullptr, -1, "System.IndexOutOfRangeException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testing::ClassNameOf(testing::RaisedBy([&] { StoreArrayReference(strings, c.index, c.value); })),
                  c.raised)
            << (c.value == nullptr ? "null" : c.value->klass->name) << " at " << c.index;
    // Slot 0 still holds null after the refused store of plain, so the check comes before the
    // write.
    EXPECT_EQ(LoadArrayElement<CorvanObject*>(strings, 0), nullptr);
    EXPECT_EQ(LoadArrayElement<CorvanObject*>(strings, 1), &text->object);
}

// Calls name the method of a base class or an interface, and the body is picked from the
// receiver's class. Each check looks at the result and at the record the body received.
TEST_F(CodegenInterfaceTest, VirtualAndInterfaceCallsReachTheOverridingBody)
{
    const VmMethodRecord* shapeArea = MethodOf("Cg", "Shape", "Area");
    const VmMethodRecord* squareArea = MethodOf("Cg", "Square", "Area");
    const VmMethodRecord* squareGreet = MethodOf("Cg", "Square", "Greet");
    const VmMethodRecord* bigGreet = MethodOf("Cg", "BigSquare", "Greet");
    const VmMethodRecord* greet = MethodOf("Cg", "IGreeter", "Greet");

    // Shape.Area is abstract and has no body of its own, so this works just because the slot is
    // looked up in the receiver's class. The body must be given Square's record, not Shape's.
    EXPECT_EQ(CallVirtual<double>(shapeArea, New("Square", 3.0)), 9.0);
    EXPECT_EQ(s_ReachedWith.load(), squareArea);
    EXPECT_EQ(CallVirtual<double>(shapeArea, New("BigSquare", 2.0)), 4.0);

    struct Case
    {
        const char* receiver;
        const VmMethodRecord* method;
        int32_t result;
        const VmMethodRecord* reached;
    };
    const Case cases[] = {
        {"Square", greet, 1, squareGreet},
        {"BigSquare", greet, 2, bigGreet},      // the interface slot holds the override
        {"BigSquare", squareGreet, 2, bigGreet},  // a class slot too
    };
    for (const Case& c : cases)
    {
        // Cleared before each call so that a record left by the previous row cannot satisfy the
        // check.
        s_ReachedWith = nullptr;
        CorvanObject* receiver = New(c.receiver);
        const bool viaInterface = c.method == greet;
        EXPECT_EQ(viaInterface ? CallInterface<int32_t>(c.method, receiver) : CallVirtual<int32_t>(c.method, receiver),
                  c.result)
            << c.receiver << (viaInterface ? " as IGreeter" : " as Square");
        EXPECT_EQ(s_ReachedWith.load(), c.reached) << c.receiver;
    }
    // A call site's cache of the last receiver class follows the receivers as they change.
    std::atomic<uint64_t> site{0};
    // With one site shared by the four calls, this order covers an empty cache, a change of class,
    // a repeat of the same class and a change back. A cache that ignored the receiver's class
    // would send the second call to Square's body.
    for (const char* receiver : {"Square", "BigSquare", "BigSquare", "Square"})
    {
        s_ReachedWith = nullptr;
        const int32_t result = CallInterfaceSlotCached<int32_t>(greet->declaring_class, greet->slot, site, New(receiver));
        // The first letter tells the two receivers apart: 'S' for Square, which answers 1, and 'B'
        // for BigSquare, which answers 2.
        EXPECT_EQ(result, receiver[0] == 'S' ? 1 : 2) << receiver;
        EXPECT_EQ(s_ReachedWith.load(), receiver[0] == 'S' ? squareGreet : bigGreet) << receiver;
    }
    // The cast gives the template a CorvanObject* to deduce; a bare nullptr would be deduced as
    // std::nullptr_t.
    EXPECT_EQ(testing::ClassNameOf(testing::RaisedBy([&] { CallVirtual<double>(shapeArea, (CorvanObject*)nullptr); })),
              "System.NullReferenceException");
}

// Square implements IGreeter but not IQuiet, so the lookup finds no slot. The plain and the cached
// call must both fail with the same exception, naming the interface method and the receiver's
// class.
TEST_F(CodegenInterfaceTest, InterfaceCallOnAClassWithoutTheInterfaceRaisesMethodAccess)
{
    const VmMethodRecord* hush = MethodOf("Cg", "IQuiet", "Hush");
    std::atomic<uint64_t> site{0};
    for (bool cached : {false, true})
    {
        CorvanObject* raised = testing::RaisedBy([&] {
            if (cached)
                CallInterfaceSlotCached<void>(hush->declaring_class, hush->slot, site, New("Square"));
            else
                CallInterface<void>(hush, New("Square"));
        });
        EXPECT_EQ(testing::ClassNameOf(raised), "System.MethodAccessException");
        EXPECT_EQ(testing::ExceptionMessageOf(raised), "Attempt to access method 'Cg.IQuiet.Hush' on type 'Cg.Square' failed.");
    }
    // A failed lookup leaves the site at its initial 0. Had it stored something, a later call with
    // the same receiver class could take the cached path and skip the check.
    EXPECT_EQ(site.load(), 0u);
}

TEST_F(CodegenInterfaceTest, AVTablePairWithoutCodeRaisesInsteadOfJumpingToNull)
{
    // The pair is built by hand with null code, and CallVTableEntry takes it directly, so the
    // receiver's own table, where Area does have a body, is not consulted.
    const VmVTableEntry entry{nullptr, MethodOf("Cg", "Shape", "Area")};
    CorvanObject* raised = testing::RaisedBy([&] { CallVTableEntry<double>(entry, New("Square")); });
    EXPECT_EQ(testing::ClassNameOf(raised), "System.ExecutionEngineException");
    EXPECT_EQ(testing::ExceptionMessageOf(raised),
              "Attempting to call method 'Cg.Shape::Area' for which no ahead of time (AOT) code was generated.");
}

// Both instantiations carry the same code pointer, so the differing array classes can come from
// nowhere but the method record passed to each call.
TEST_F(CodegenInterfaceTest, SharedGenericCodeReadsEachInstantiationsOwnContext)
{
    const VmMethodRecord* strings = MakeArrayOf("Cg.Holder`1<string>");
    const VmMethodRecord* plains = MakeArrayOf("Cg.Holder`1<Cg.Plain>");
    ASSERT_NE(strings, nullptr);
    ASSERT_NE(plains, nullptr);
    EXPECT_EQ(strings->code, reinterpret_cast<CorvanMethodPointer>(&SharedMakeArray));
    EXPECT_EQ(plains->code, strings->code);
    // SharedMakeArray reads just its method record, so a null receiver is enough here.
    CorvanObject* stringArray = CallMethod<CorvanObject*>(strings, (CorvanObject*)nullptr);
    CorvanObject* plainArray = CallMethod<CorvanObject*>(plains, (CorvanObject*)nullptr);
    EXPECT_EQ(stringArray->klass, GetVectorClass(Core().string_class));
    EXPECT_EQ(plainArray->klass, GetVectorClass(Class("Cg", "Plain")));
}

// --- Exceptions across native frames ---------------------------------------------------------------------------

struct CleanupLog
{
    // Raised by each NativeGuard destructor and, in the finally test, by the finally block as
    // well, so the expected total differs: 1 in the catch test and 2 in the finally test.
    int cleanups = 0;
};

// Points at the log without owning it, so the log must outlive the guard; here it lives in the
// test body, outside the frames being unwound.
struct NativeGuard
{
    CleanupLog* log;
    ~NativeGuard() { ++log->cleanups; }
};

// A free function because the hand-written bodies are not members of the fixture. The name must
// exist in the core library, as the lookup result is used without a null check.
VmClassRecord* CoreClassNamed(const char* namespaze, const char* name)
{
    VmClassRecord* klass = ImageClassFromName(CoreLibraryImage(), namespaze, name);
    EnsureClassInitialized(klass);
    return klass;
}

// A managed body that throws.
void ThrowingBody(const VmMethodRecord*) { CodegenRaiseException(MakeInvalidOperationException("broken")); }

// A plain native frame between two managed ones: it knows nothing of managed exceptions, only its destructors run.
__attribute__((noinline)) void NativeFrame(CleanupLog* log)
{
    // Constructed before the call that throws; otherwise there would be nothing for the unwinder
    // to destroy in this frame.
    NativeGuard guard{log};
    ThrowingBody(nullptr);
}

// try { NativeFrame(); } catch (ArgumentException) { return 1; } catch (InvalidOperationException e) { return 2; }
int32_t CatchingBody(CleanupLog* log, CorvanObject** caught)
{
    // C++ sees one wrapper type for every managed exception, so the catch takes them all and the
    // class clauses become tests inside it, in source order. The first match wins, which is why a
    // more derived class has to come before its base.
    try
    {
        NativeFrame(log);
        return 0;
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        if (CatchClauseMatches(raised, CoreClassNamed("System", "ArgumentException")))
            return 1;
        if (CatchClauseMatches(raised, CoreClassNamed("System", "InvalidOperationException")))
        {
            *caught = raised.exception;
            return 2;
        }
        // No clause matched, so the same exception goes on to the caller. The function has no
        // return after this, so it depends on the call not returning.
        ContinueUnwinding(raised.exception);
    }
}

// The result 2 means the ArgumentException clause was tried and passed over. One cleanup shows
// that the native frame between throw and catch was unwound exactly once.
TEST_F(CodegenInterfaceTest, CatchesByClassAcrossANativeFrame)
{
    CleanupLog log;
    CorvanObject* caught = nullptr;
    EXPECT_EQ(CatchingBody(&log, &caught), 2);
    EXPECT_EQ(log.cleanups, 1);
    EXPECT_EQ(testing::ExceptionMessageOf(caught), "broken");
}

// Holds method records of the current test's runtime, so the test fills it before installing the
// hook that reads it.
const VmMethodRecord* s_FakeFrames[2] = {};
std::atomic<int> s_Captures{0};

// Stands in for a real stack walk. The loop stops at capacity, so a small buffer is not overrun,
// while the returned count is 2 in either case.
uint32_t CaptureFakeFrames(const VmMethodRecord** frames, uint32_t capacity)
{
    s_Captures.fetch_add(1);
    for (uint32_t i = 0; i < 2 && i < capacity; ++i)
        frames[i] = s_FakeFrames[i];
    return 2;
}

// The exception is raised once by ThrowingBody, again after the finally block and again from the
// catch. The hook must run for the first of these alone: a second capture would replace the frames
// that show where the error began.
TEST_F(CodegenInterfaceTest, FinallyAndRethrowKeepTheFramesOfTheFirstRaise)
{
    s_FakeFrames[0] = MethodOf("Cg", "Square", "Area");
    s_FakeFrames[1] = MethodOf("Cg", "Square", "Greet");
    s_Captures = 0;
    SetManagedFrameCapture(&CaptureFakeFrames);
    CleanupLog log;
    ManagedArrayHeader* firstFrames = nullptr;
    // try { try { NativeFrame(); } finally { cleanup } } catch (Exception e) { rethrow; }, caught outside.
    CorvanObject* raised = testing::RaisedBy([&] {
        try
        {
            try
            {
                NativeFrame(&log);
            }
            catch (const CorvanExceptionWrapper& pending)
            {
                CorvanObject* remembered = pending.exception;
                // Read before the exception is raised again, so the later comparison is with the
                // array of the first raise.
                firstFrames = ExceptionField<ManagedArrayHeader*>(remembered, kExceptionFramesOffset);
                ++log.cleanups;  // the finally block
                // The finally block has run by now, so the same object is raised again. The
                // exception already carries frames, and they must be kept.
                CodegenRaiseException(remembered);
            }
        }
        catch (const CorvanExceptionWrapper& outer)
        {
            // If the clause did not match, the handler would end normally and swallow the
            // exception; raised would then be null and the assertion below would stop the test.
            if (CatchClauseMatches(outer, CoreClassNamed("System", "Exception")))
                ContinueUnwinding(outer.exception);
        }
    });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(log.cleanups, 2);
    EXPECT_EQ(s_Captures.load(), 1);
    ASSERT_NE(firstFrames, nullptr);
    // Compares pointers, not contents: the array must be the very one stored at the first raise,
    // not a fresh capture with equal entries.
    EXPECT_EQ(ExceptionField<ManagedArrayHeader*>(raised, kExceptionFramesOffset), firstFrames);
    EXPECT_EQ(firstFrames->max_length, 2u);
}

// 0x80004005 is the standard E_FAIL code. It does not fit a positive int32, so it is written as
// unsigned and cast, and the same negative value must come back from the exception.
TEST_F(CodegenInterfaceTest, UnspecifiedErrorHResultGivesAComException)
{
    CorvanObject* raised = testing::RaisedBy([] { RaiseExceptionForHResult(static_cast<int32_t>(0x80004005u), false); });
    EXPECT_EQ(testing::ClassNameOf(raised), "System.Runtime.InteropServices.COMException");
    EXPECT_EQ(testing::ExceptionMessageOf(raised), "Unspecified error");
    // The checks above cope with a null exception, but ExceptionHResult reads from the object, so
    // the test has to stop here if nothing was raised.
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ExceptionHResult(raised), static_cast<int32_t>(0x80004005u));
}

// The passing values sit right at a limit: INT32_MAX - 1 + 1 reaches the maximum, and 15 * 17 is
// 255, the largest uint8_t.
TEST_F(CodegenInterfaceTest, CheckedArithmeticRaisesOverflowOnlyWhenTheResultDoesNotFit)
{
    EXPECT_EQ(CheckedAdd<int32_t>(INT32_MAX - 1, 1), INT32_MAX);
    EXPECT_EQ(CheckedMultiply<uint8_t>(15, 17), 255);
    EXPECT_EQ(CheckedConvert<uint32_t>(int64_t{4294967295}), 4294967295u);
    // A floating-point value is cut towards zero before the range check, so -2147483648.9 becomes
    // INT32_MIN and fits. In the same way -0.5 becomes 0 and fits an unsigned type.
    EXPECT_EQ(CheckedConvert<int32_t>(-2147483648.9), INT32_MIN);
    EXPECT_EQ(CheckedConvert<uint8_t>(-0.5), 0);
    // Each case just misses its range: INT64_MIN * -1 would be 2^63, one above INT64_MAX, and 1 <<
    // 31 is one above INT32_MAX. NaN has no integer value, so it must raise as well instead of
    // giving an arbitrary number.
    const std::function<void()> overflowing[] = {
        [] { CheckedAdd<int32_t>(INT32_MAX, 1); },
        [] { CheckedSubtract<uint32_t>(0, 1); },
        [] { CheckedMultiply<int64_t>(INT64_MIN, -1); },
        [] { CheckedConvert<int32_t>(int64_t{1} << 31); },
        [] { CheckedConvert<uint16_t>(int32_t{-1}); },
        [] { CheckedConvert<int32_t>(2147483648.0); },
        [] { CheckedConvert<int64_t>(__builtin_nan("")); },
        [] { CheckedConvert<uint64_t>(-1.0); },
    };
    for (size_t i = 0; i < std::size(overflowing); ++i)
    {
        CorvanObject* raised = testing::RaisedBy(overflowing[i]);
        EXPECT_EQ(testing::ClassNameOf(raised), "System.OverflowException") << "case " << i;
        EXPECT_EQ(testing::ExceptionMessageOf(raised), "Arithmetic operation resulted in an overflow.") << "case " << i;
    }
}

// --- Statics ---------------------------------------------------------------------------------------------------

TEST_F(CodegenInterfaceTest, StaticConstructorRunsOnceBeforeTheFirstStaticFieldRead)
{
    // SetUp has already looked the class up, so this shows that the lookup alone does not run the
    // constructor.
    EXPECT_EQ(s_CounterConstructorRuns.load(), 0);
    EXPECT_EQ(*StaticFieldsOf<int32_t>(s_CounterClass), 42);
    *StaticFieldsOf<int32_t>(s_CounterClass) = 43;
    // Reading 43 back shows that the second and third accesses did not run the constructor again,
    // which would have put 42 back.
    EXPECT_EQ(*StaticFieldsOf<int32_t>(s_CounterClass), 43);
    EXPECT_EQ(s_CounterConstructorRuns.load(), 1);
}

// The foreign thread records what it sees and the main thread checks it after the join. Two
// properties are covered: attachment follows the outermost scope, even when an exception ends it,
// and each thread has its own copy of a thread-static field.
TEST_F(CodegenInterfaceTest, ForeignThreadsAttachForACallbackAndLeaveDetached)
{
    VmClassRecord* perThread = Class("Cg", "PerThread");
    // Each field starts with a value the checks at the end reject, so a step the foreign thread
    // did not reach shows up as a failure.
    struct Seen
    {
        bool attachedInside = false;
        bool nestedAttached = true;
        bool attachedAfterNested = false;
        bool detachedAfter = false;
        bool detachedAfterException = false;
        bool exceptionReachedCaller = false;
        int32_t otherThreadValue = -1;
    } seen;
    std::thread foreign([&] {
        {
            ThreadAttachScope scope;
            seen.attachedInside = scope.AttachedHere() && GetCurrentManagedThread() != nullptr;
            {
                ThreadAttachScope nested;  // a callback on a thread that is attached already
                // The nested scope did not attach the thread, so it must report false and leave
                // the thread attached when it closes; the next check covers that.
                seen.nestedAttached = nested.AttachedHere();
            }
            seen.attachedAfterNested = GetCurrentManagedThread() != nullptr;
            // Expected to be 0, a fresh copy for this thread, whether or not the main thread has
            // already stored its 5.
            seen.otherThreadValue = *ThreadStaticFieldsOf<int32_t>(perThread);
        }
        seen.detachedAfter = GetCurrentManagedThread() == nullptr;
        try
        {
            // Raising inside the scope makes its destructor run during unwinding, before the
            // handler is entered, so the handler must already find the thread detached. The catch
            // also has to be here, since an exception leaving a thread's function ends the
            // process.
            ThreadAttachScope scope;
            CodegenRaiseException(MakeInvalidOperationException("from the callback"));
        }
        catch (const CorvanExceptionWrapper&)
        {
            seen.exceptionReachedCaller = true;
            seen.detachedAfterException = GetCurrentManagedThread() == nullptr;
        }
    });
    {
        // The main thread needs its own attachment to use thread-static storage. The join lies
        // inside this scope, so the value is read again after the other thread has detached and
        // while this copy still exists.
        ThreadAttachScope scope;
        *ThreadStaticFieldsOf<int32_t>(perThread) = 5;
        foreign.join();
        EXPECT_EQ(*ThreadStaticFieldsOf<int32_t>(perThread), 5);
    }
    EXPECT_TRUE(seen.attachedInside);
    EXPECT_FALSE(seen.nestedAttached);
    EXPECT_TRUE(seen.attachedAfterNested);
    EXPECT_EQ(seen.otherThreadValue, 0);
    EXPECT_TRUE(seen.detachedAfter);
    EXPECT_TRUE(seen.exceptionReachedCaller);
    EXPECT_TRUE(seen.detachedAfterException);
}
} // namespace
} // namespace corvan::vm
