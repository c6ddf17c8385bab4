// Calling managed methods from native code: invokers and boxed results, value-type receivers, the no-code error,
// exception cells, the conversions of the reflection form and generic virtual methods.
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/vm/AotCode.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/InvocationGenericVirtual.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"
#include "Libraries/libcorvan/vm/Tests/InvocationTestRuntime.h"

namespace corvan::vm
{
namespace
{
// Native view of the managed Tests.Calc: the object header comes first, then the one field the
// test assembly declares. Tests and bodies cast a CorvanObject pointer to this, so a field added
// to the JSON must be added here at the same place.
struct Calc
{
    CorvanObject object;
    int32_t m_base;
};

// Only the value, without an object header, unlike Calc and Counter. A pointer to a boxed Point
// must therefore be moved past the header before it is used as a Point.
struct Point
{
    int32_t x;
    int32_t y;
};

struct Counter
{
    CorvanObject object;
    int32_t m_made;
};

// Layout of the by-reference argument that Bump receives: the value first, the flag behind it.
// CalcBump reads and writes the converted argument through this struct, so the order of the two
// fields matters.
struct NullableInt32
{
    int32_t value;
    bool has_value;
};

// Only the address counts: Address returns it and the test compares it with the pointer found in
// the wrapper. The contents are not read.
uint8_t s_Bytes[4];
// Shared by all Counter constructions in the process, so a test that expects a particular m_made
// has to reset it first.
int s_CounterConstructions = 0;

// Bodies, with the generated-code signatures: receiver, parameters, the method record last; static methods have no
// receiver.
void CalcConstructor(Calc* self, int32_t value, const VmMethodRecord*) { self->m_base = value; }
int32_t CalcAdd(int32_t a, int32_t b, const VmMethodRecord*) { return a + b; }
int32_t CalcScale(Calc* self, int32_t x, const VmMethodRecord*) { return self->m_base * x; }
// Leaves by raising, so its invoker does not get as far as its own return. The tests tell the ways
// of invoking apart by where this exception ends up.
void CalcFail(const VmMethodRecord*) { RaiseManagedException(MakeInvalidOperationException("failing on purpose")); }
// Works on whatever storage the invoker's slot points at: 0 becomes 40 for a null argument, and a
// box holding 2 becomes 42.
void CalcAddForty(int32_t* value, const VmMethodRecord*) { *value += 40; }
// The metadata declares the parameter as a string, but this body would take any object. A wrong
// argument type has to be refused before the call, since nothing here would notice it.
CorvanObject* CalcKeep(CorvanObject* value, const VmMethodRecord*) { return value; }
// The two branches give different results, so the test can see whether the flag arrived correctly:
// an empty Nullable becomes 100, one holding 5 becomes 6.
void CalcBump(NullableInt32* value, const VmMethodRecord*)
{
    // The old flag picks the branch, so it has to be read before the next line sets it.
    value->value = value->has_value ? value->value + 1 : 100;
    value->has_value = true;
}
uint8_t* CalcAddress(const VmMethodRecord*) { return s_Bytes; }
int32_t PointSum(Point* self, const VmMethodRecord*) { return self->x + self->y; }
// What a value type's method record holds as code: the entry that steps over the object header.
int32_t PointSumAdjustor(CorvanObject* boxed, const VmMethodRecord* method)
{
    // Adding 1 to a CorvanObject pointer advances it by one whole header, which lands on the first
    // field. For a boxed {3, 4} PointSum then reads 3 and 4 and returns 7.
    return PointSum(reinterpret_cast<Point*>(boxed + 1), method);
}
// Increments before storing, so the first construction after a reset records 1. A zero in m_made
// means that this constructor did not run.
void CounterConstructor(Counter* self, const VmMethodRecord*) { self->m_made = ++s_CounterConstructions; }
void BadCounterConstructor(CorvanObject*, const VmMethodRecord*)
{
    RaiseManagedException(MakeInvalidOperationException("cannot construct"));
}

// Boxes a native result under the class named by the method's return type in the metadata, not one
// derived from the C++ type. The two must agree in size, because BoxValue is handed only the
// address of the local value.
template <typename Value>
CorvanObject* BoxResult(const VmMethodRecord* method, Value value)
{
    VmClassRecord* klass = ClassFromType(method->return_type);
    // The class record is made ready before an object of that class is created.
    EnsureClassInitialized(klass);
    return BoxValue(klass, &value);
}

// For value-type parameters the slot holds the address of the value, so it is read through. Slots
// of reference and by-reference parameters are already what the body wants, and the invokers for
// those pass args[0] directly.
template <typename Value>
Value Argument(void** arguments, int i)
{
    return *static_cast<Value*>(arguments[i]);
}

// Invokers, one per signature shape, as the registration holds them.
CorvanObject* InvokeStaticInt32Int32ToInt32(CorvanMethodPointer code, const VmMethodRecord* method, void*, void** args)
{
    return BoxResult(method, corvan::vm::CallCodeOfMethod<int32_t>(code, method, Argument<int32_t>(args, 0),
                                                                   Argument<int32_t>(args, 1)));
}
// The receiver goes in front of the parameters, matching the bodies' signature. It is passed on
// untouched, so a value type's code has to step over the header itself, as PointSumAdjustor does.
CorvanObject* CallInstanceInt32ToInt32(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void** args)
{
    return BoxResult(method, corvan::vm::CallCodeOfMethod<int32_t>(code, method, self, Argument<int32_t>(args, 0)));
}
CorvanObject* InvokeInstanceToInt32(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void**)
{
    return BoxResult(method, corvan::vm::CallCodeOfMethod<int32_t>(code, method, self));
}
CorvanObject* InvokeInstanceInt32(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void** args)
{
    corvan::vm::CallCodeOfMethod<void>(code, method, self, Argument<int32_t>(args, 0));
    // A void method has no result to box, so its invoker answers null. Null alone therefore does
    // not mean failure; the exception cell tells the difference.
    return nullptr;
}
CorvanObject* InvokeInstanceVoid(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void**)
{
    corvan::vm::CallCodeOfMethod<void>(code, method, self);
    return nullptr;
}
CorvanObject* InvokeStaticVoid(CorvanMethodPointer code, const VmMethodRecord* method, void*, void**)
{
    corvan::vm::CallCodeOfMethod<void>(code, method);
    return nullptr;
}
CorvanObject* InvokeStaticPointerArgument(CorvanMethodPointer code, const VmMethodRecord* method, void*, void** args)
{
    // The slot already holds the address of the caller's storage. Passing it unread lets the
    // body's write reach that storage, which the write-back test depends on.
    corvan::vm::CallCodeOfMethod<void>(code, method, args[0]);
    return nullptr;
}
CorvanObject* InvokeStaticObjectToObject(CorvanMethodPointer code, const VmMethodRecord* method, void*, void** args)
{
    // For a reference parameter the slot is the object itself, not the address of a variable
    // holding it, so it is cast and not dereferenced.
    return corvan::vm::CallCodeOfMethod<CorvanObject*>(code, method, static_cast<CorvanObject*>(args[0]));
}
CorvanObject* InvokeStaticToPointer(CorvanMethodPointer code, const VmMethodRecord* method, void*, void**)
{
    // A pointer class is no value type: boxing hands the pointer back as it is.
    return reinterpret_cast<CorvanObject*>(corvan::vm::CallCodeOfMethod<uint8_t*>(code, method));
}

// Ties the managed declarations in TestAssembly to the native bodies and invokers entered by
// Prepare. A new managed method needs an entry in both, under the same type and method name,
// before a test can invoke it.
class InvocationTest : public testing::InvocationRuntimeTest
{
protected:
    // Some declarations are shaped for one test. Missing has no body, Counter lists its
    // constructor with a parameter first, and Base::Make is instantiated for int32 only, so that a
    // call for int64 has no code to find.
    std::string TestAssembly() const override
    {
        return R"({
          "assembly": "InvocationTests",
          "types": [
            { "namespace": "Tests", "name": "Calc",
              "fields": [ { "name": "m_base", "type": "int32" } ],
              "methods": [
                { "name": ".ctor", "parameters": [ { "name": "value", "type": "int32" } ] },
                { "name": "Add", "return": "int32", "attributes": ["static"],
                  "parameters": [ { "name": "a", "type": "int32" }, { "name": "b", "type": "int32" } ] },
                { "name": "Scale", "return": "int32", "parameters": [ { "name": "x", "type": "int32" } ] },
                { "name": "Missing", "body": null },
                { "name": "Fail", "attributes": ["static"] },
                { "name": "AddForty", "attributes": ["static"], "parameters": [ { "name": "value", "type": "int32&" } ] },
                { "name": "Keep", "return": "object", "attributes": ["static"], "parameters": [ { "name": "value", "type": "string" } ] },
                { "name": "Bump", "attributes": ["static"],
                  "parameters": [ { "name": "value", "type": "System.Nullable`1<int32>&" } ] },
                { "name": "Address", "return": "uint8*", "attributes": ["static"] }
              ] },
            { "namespace": "Tests", "name": "Point", "kind": "struct",
              "fields": [ { "name": "x", "type": "int32" }, { "name": "y", "type": "int32" } ],
              "methods": [ { "name": "Sum", "return": "int32" } ] },
            { "namespace": "Tests", "name": "Counter", "fields": [ { "name": "m_made", "type": "int32" } ],
              "methods": [ { "name": ".ctor", "parameters": [ { "name": "unused", "type": "int32" } ] }, { "name": ".ctor" } ] },
            { "namespace": "Tests", "name": "BadCounter", "methods": [ { "name": ".ctor" } ] },
            { "namespace": "Tests", "name": "Base",
              "methods": [ { "name": "Make", "genericParameters": ["T"], "return": "T", "attributes": ["virtual"] } ] }
          ],
          "genericMethodInstances": [ { "method": "Tests.Base::Make<int32>", "body": "Tests_Base_Make_Int32" } ]
        })";
    }

    void Prepare() override
    {
        SetBody<&CalcConstructor>("Tests.Calc", ".ctor");
        SetInvoker("Tests.Calc", ".ctor", &InvokeInstanceInt32);
        SetBody<&CalcAdd>("Tests.Calc", "Add");
        SetInvoker("Tests.Calc", "Add", &InvokeStaticInt32Int32ToInt32);
        SetBody<&CalcScale>("Tests.Calc", "Scale");
        SetInvoker("Tests.Calc", "Scale", &CallInstanceInt32ToInt32);
        // Gets an invoker but no body, so that the missing code is the only reason why invoking it
        // can fail.
        SetInvoker("Tests.Calc", "Missing", &InvokeInstanceVoid);
        SetBody<&CalcFail>("Tests.Calc", "Fail");
        SetInvoker("Tests.Calc", "Fail", &InvokeStaticVoid);
        SetBody<&CalcAddForty>("Tests.Calc", "AddForty");
        SetInvoker("Tests.Calc", "AddForty", &InvokeStaticPointerArgument);
        SetBody<&CalcKeep>("Tests.Calc", "Keep");
        SetInvoker("Tests.Calc", "Keep", &InvokeStaticObjectToObject);
        SetBody<&CalcBump>("Tests.Calc", "Bump");
        SetInvoker("Tests.Calc", "Bump", &InvokeStaticPointerArgument);
        SetBody<&CalcAddress>("Tests.Calc", "Address");
        SetInvoker("Tests.Calc", "Address", &InvokeStaticToPointer);
        // Registers the adjustor, not PointSum: the invoker passes the pointer to the header, and
        // PointSum would read the header as x and y.
        SetBody<&PointSumAdjustor>("Tests.Point", "Sum");
        SetInvoker("Tests.Point", "Sum", &InvokeInstanceToInt32);
        // The parameterless constructor is the second of that name: patched through its own definition.
        SetParameterlessConstructor<&CounterConstructor>("Tests.Counter");
        SetBody<&BadCounterConstructor>("Tests.BadCounter", ".ctor");
        SetInvoker("Tests.BadCounter", ".ctor", &InvokeInstanceVoid);
    }

    // The body and its call entry, through which the invoker reaches it.
    template <auto Body>
    void SetParameterlessConstructor(const std::string& typeName)
    {
        // The call-entry table stores the address of this variable, so it must outlive the
        // function. Each Body has its own copy, because each one instantiates the template anew.
        static const CorvanMethodPointer kEntry = CallEntryOf<Body>();
        const int32_t type = m_Fixture.TypeIndexNamed(typeName);
        ASSERT_GE(type, 0);
        // Searches by name and empty parameter list, since SetBody and SetInvoker are given only a
        // name and Counter's first .ctor takes an int32.
        for (const metagen::ResolvedMethod& method : m_Fixture.program.types[type].methods)
            if (method.name == ".ctor" && method.parameters.empty())
            {
                // The code and its call entry sit at the same index in two tables, and both must
                // be set for the same method.
                const int32_t pointer = m_Fixture.program.Method(method.definitionIndex).methodPointerIndex;
                m_Fixture.methodPointers[pointer] = reinterpret_cast<CorvanMethodPointer>(Body);
                m_Fixture.methodCallEntries[pointer] = &kEntry;
                // The index is taken before the invoker is appended, so it equals the position the
                // new entry will get: with 11 invokers present, the new one is number 11.
                m_Fixture.Patch<MethodDefinitionRecord>(kTableMethods, static_cast<uint32_t>(method.definitionIndex))
                    .invoker_index = static_cast<int32_t>(m_Invokers.size());
                m_Invokers.reserve(256);
                m_Invokers.push_back(&InvokeInstanceVoid);
                // Pointer and count are published again after the append, so that the registration
                // covers the new entry.
                m_Fixture.code.invoker_pointers = m_Invokers.data();
                m_Fixture.code.invoker_pointers_count = static_cast<uint32_t>(m_Invokers.size());
                return;
            }
        // Reached only when the loop found no match; a misspelt type or a changed declaration
        // stops here and does not surface later as a constructor that did not run.
        FAIL() << typeName << " has no parameterless constructor";
    }

    void TearDown() override
    {
        // Reflection objects name records of this test's metadata.
        ShutdownReflection();
        InvocationRuntimeTest::TearDown();
    }

    // Within the fixture this name hides the struct Calc, which is why the casts below write
    // vm::Calc.
    const VmMethodRecord* Calc(const char* name) { return MethodOf("Tests", "Calc", name); }

    // Sets the field directly without running the constructor, so tests of other methods do not
    // depend on constructor invocation working.
    CorvanObject* NewCalc(int32_t base)
    {
        CorvanObject* calc = AllocateManagedObject(Class("Tests", "Calc"));
        reinterpret_cast<vm::Calc*>(calc)->m_base = base;
        return calc;
    }

    CorvanObject* BoxInt32(int32_t value) { return BoxValue(Core().int32_class, &value); }

    // Builds the object[] that the reflection form takes. A null element is kept as null, so
    // ObjectArray({nullptr}) has length 1 and passes one null argument, not none.
    ManagedArrayHeader* ObjectArray(std::initializer_list<CorvanObject*> elements)
    {
        ManagedArrayHeader* array = NewVectorOf(Core().object_class, static_cast<int64_t>(elements.size()));
        auto* slots = static_cast<CorvanObject**>(ManagedArrayElements(array));
        for (CorvanObject* element : elements)
            *slots++ = element;
        return array;
    }

    // There is no bounds check: i must be below the length the array was made with.
    static CorvanObject* Element(ManagedArrayHeader* array, uint32_t i)
    {
        return static_cast<CorvanObject**>(ManagedArrayElements(array))[i];
    }
};

TEST_F(InvocationTest, InvokesThroughTheInvokerAndBoxesTheResult)
{
    // The invokers read arguments through their addresses, so the arrays below hold pointers to
    // these locals, which must live until the calls return.
    int32_t a = 2, b = 3, x = 5;
    void* addArguments[] = {&a, &b};
    void* scaleArguments[] = {&x};
    CorvanObject* exception = reinterpret_cast<CorvanObject*>(this);  // must be cleared
    CorvanObject* sum = RuntimeInvoke(Calc("Add"), nullptr, addArguments, &exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->klass, Core().int32_class);
    EXPECT_EQ(Unboxed<int32_t>(sum), 5);
    // The receiver's 4 times the argument 5 gives 20, which shows that both the receiver and the
    // argument arrived.
    EXPECT_EQ(Unboxed<int32_t>(RuntimeInvoke(Calc("Scale"), NewCalc(4), scaleArguments, nullptr)), 20);
}

TEST_F(InvocationTest, ValueTypeMethodsGetTheValueBehindTheHeader)
{
    const VmMethodRecord* sum = MethodOf("Tests", "Point", "Sum");
    Point point{3, 4};
    CorvanObject* boxed = BoxValue(Class("Tests", "Point"), &point);
    // The other receiver form: any pointer one header before the value.
    struct
    {
        CorvanObject header;
        Point value;
    } unboxed{{}, {10, 20}};
    EXPECT_EQ(Unboxed<int32_t>(RuntimeInvoke(sum, boxed, nullptr, nullptr)), 7);
    // This header is zeroed and names no class, so the call has to rely on the method record alone
    // to find the value: 10 + 20 = 30.
    EXPECT_EQ(Unboxed<int32_t>(RuntimeInvoke(sum, &unboxed.header, nullptr, nullptr)), 30);
}

TEST_F(InvocationTest, MethodWithoutCodeRaisesTheNoAotError)
{
    const char* expected = "Attempting to call method 'Tests.Calc::Missing' for which no ahead of time (AOT) code was generated.";
    CorvanObject* exception = nullptr;
    EXPECT_EQ(RuntimeInvoke(Calc("Missing"), NewCalc(1), nullptr, &exception), nullptr);
    EXPECT_EQ(testing::ClassNameOf(exception), "System.ExecutionEngineException");
    EXPECT_EQ(testing::ExceptionMessageOf(exception), expected);

    // This form takes no exception cell, so the same error reaches the caller as a raised
    // exception, and RaisedBy catches it for the comparison.
    CorvanObject* raised = testing::RaisedBy([&] { RuntimeInvokeUnchecked(Calc("Missing"), NewCalc(1), nullptr); });
    EXPECT_EQ(testing::ExceptionMessageOf(raised), expected);

    // A zeroed record has no class, so the message can carry only the bare method name, without
    // the type and "::" seen above.
    VmMethodRecord orphan{};
    orphan.name = "Orphan";
    EXPECT_EQ(testing::ExceptionMessageOf(testing::RaisedBy([&] { RequireAotCode(&orphan); })),
              "Attempting to call method 'Orphan' for which no ahead of time (AOT) code was generated.");
}

TEST_F(InvocationTest, ManagedExceptionsGoToTheCellOrAreDropped)
{
    CorvanObject* exception = nullptr;
    EXPECT_EQ(RuntimeInvoke(Calc("Fail"), nullptr, nullptr, &exception), nullptr);
    EXPECT_EQ(testing::ExceptionMessageOf(exception), "failing on purpose");
    // Without a cell the exception is swallowed: the outer check sees nothing raised, and the
    // inner one sees a null result. The unchecked form on the next line lets the same failure
    // through.
    EXPECT_EQ(testing::RaisedBy([&] { EXPECT_EQ(RuntimeInvoke(Calc("Fail"), nullptr, nullptr, nullptr), nullptr); }), nullptr);
    EXPECT_EQ(testing::ClassNameOf(testing::RaisedBy([&] { RuntimeInvokeUnchecked(Calc("Fail"), nullptr, nullptr); })),
              "System.InvalidOperationException");
}

TEST_F(InvocationTest, RefusesCallsThatWouldReadWrongArguments)
{
    struct Case
    {
        const char* what;
        const char* method;
        bool withReceiver;
        std::vector<CorvanObject*> arguments;
        const char* exceptionClass;
    };
    // Only the first row needs a receiver and lacks it. Add and Keep are static, so a null
    // receiver is right for them and the arguments are what gets refused.
    const std::vector<Case> cases = {
        {"instance method without receiver", "Scale", false, {BoxInt32(1)}, "System.Reflection.TargetException"},
        {"too few arguments", "Add", false, {BoxInt32(1)}, "System.Reflection.TargetParameterCountException"},
        {"too many arguments", "Add", false, {BoxInt32(1), BoxInt32(2), BoxInt32(3)}, "System.Reflection.TargetParameterCountException"},
        {"string for a value", "Add", false, {BoxInt32(1), reinterpret_cast<CorvanObject*>(NewStringFromUtf8("2"))}, "System.ArgumentException"},
        {"value for a string", "Keep", false, {BoxInt32(1)}, "System.ArgumentException"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case is const, while the call takes a pointer to slots it may write to, so it gets a
        // copy.
        std::vector<CorvanObject*> arguments = c.arguments;
        CorvanObject* exception = nullptr;
        EXPECT_EQ(RuntimeInvokeWithObjectArgs(Calc(c.method), c.withReceiver ? NewCalc(1) : nullptr, arguments.data(),
                                              static_cast<int32_t>(arguments.size()), &exception),
                  nullptr);
        EXPECT_EQ(testing::ClassNameOf(exception), c.exceptionClass);
    }
}

TEST_F(InvocationTest, ByReferenceArgumentsAreWrittenBack)
{
    CorvanObject* given = BoxInt32(2);
    // The first array covers a null argument, which counts as 0 for an int32, the second an
    // existing box.
    ManagedArrayHeader* values[] = {ObjectArray({nullptr}), ObjectArray({given})};
    for (ManagedArrayHeader* array : values)
    {
        CorvanObject* exception = nullptr;
        RuntimeInvokeWithObjectArray(Calc("AddForty"), nullptr, array, &exception);
        EXPECT_EQ(exception, nullptr);
    }
    // A null becomes a new box holding the result; a given box is changed in place.
    ASSERT_NE(Element(values[0], 0), nullptr);
    EXPECT_EQ(Element(values[0], 0)->klass, Core().int32_class);
    EXPECT_EQ(Unboxed<int32_t>(Element(values[0], 0)), 40);
    // Identity is checked besides the value: a caller that holds the original box must see 42
    // through it, so replacing the element with a new box would not do.
    EXPECT_EQ(Element(values[1], 0), given);
    EXPECT_EQ(Unboxed<int32_t>(given), 42);

    // A Nullable by reference comes back boxed as its argument.
    ManagedArrayHeader* nullables[] = {ObjectArray({nullptr}), ObjectArray({BoxInt32(5)})};
    for (ManagedArrayHeader* array : nullables)
        RuntimeInvokeWithObjectArray(Calc("Bump"), nullptr, array, nullptr);
    // Null arrives in Bump as an empty Nullable and gives 100; the boxed 5 arrives with its flag
    // set and gives 6.
    EXPECT_EQ(Unboxed<int32_t>(Element(nullables[0], 0)), 100);
    EXPECT_EQ(Unboxed<int32_t>(Element(nullables[1], 0)), 6);
    // The box is a plain int32, not a box of the Nullable struct.
    EXPECT_EQ(Element(nullables[1], 0)->klass, Core().int32_class);
}

TEST_F(InvocationTest, ConstructorsMakeANewObjectOrRunOnTheReceiver)
{
    CorvanObject* arguments[] = {BoxInt32(9)};
    CorvanObject* exception = nullptr;
    // With no receiver, a constructor call allocates the object and returns it, although the
    // constructor's own invoker returns null.
    CorvanObject* made = RuntimeInvokeWithObjectArgs(Calc(".ctor"), nullptr, arguments, 1, &exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->klass, Class("Tests", "Calc"));
    EXPECT_EQ(reinterpret_cast<vm::Calc*>(made)->m_base, 9);

    CorvanObject* existing = NewCalc(0);
    arguments[0] = BoxInt32(11);
    // With a receiver, the constructor runs on that object and the result is null; the effect
    // shows only in m_base, which goes from 0 to 11.
    EXPECT_EQ(RuntimeInvokeWithObjectArgs(Calc(".ctor"), existing, arguments, 1, &exception), nullptr);
    EXPECT_EQ(reinterpret_cast<vm::Calc*>(existing)->m_base, 11);
}

TEST_F(InvocationTest, PointerResultsComeBackAsReflectionPointers)
{
    CorvanObject* exception = nullptr;
    CorvanObject* wrapped = RuntimeInvokeWithObjectArgs(Calc("Address"), nullptr, nullptr, 0, &exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_EQ(testing::ClassNameOf(wrapped), "System.Reflection.Pointer");
    // Unboxed copies the bytes right behind the header, so this also pins the raw pointer as the
    // first thing stored in the wrapper.
    EXPECT_EQ(Unboxed<uint8_t*>(wrapped), s_Bytes);
    CorvanObject* type = ExceptionField<CorvanObject*>(wrapped, 24);
    // Compares addresses: the wrapper must hold the same type object that reflection hands out for
    // the declared return type. The check after it rules out that both are null.
    EXPECT_EQ(type, GetReflectionTypeObject(Calc("Address")->return_type));
    EXPECT_NE(type, nullptr);
}

TEST_F(InvocationTest, DefaultConstructorRunsTheClassesOwnParameterlessConstructor)
{
    // Earlier constructions in the same process would otherwise shift the expected 1.
    s_CounterConstructions = 0;
    CorvanObject* counter = AllocateManagedObject(Class("Tests", "Counter"));
    CorvanObject* exception = nullptr;
    RunDefaultConstructor(counter, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(reinterpret_cast<Counter*>(counter)->m_made, 1);

    // The constructor's exception lands in the cell and does not leave the call.
    RunDefaultConstructor(AllocateManagedObject(Class("Tests", "BadCounter")), &exception);
    EXPECT_EQ(testing::ExceptionMessageOf(exception), "cannot construct");

    // Calc has only a constructor with a parameter, and System.Object's is not Calc's own: nothing runs.
    CorvanObject* calc = NewCalc(3);
    // The cell still holds the exception from BadCounter, so the null expected next also shows
    // that a call which runs nothing clears it.
    RunDefaultConstructor(calc, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(reinterpret_cast<vm::Calc*>(calc)->m_base, 3);
}

TEST_F(InvocationTest, GenericVirtualMethodsResolveToTheCalledInstantiation)
{
    const VmMethodRecord* definition = MethodOf("Tests", "Base", "Make");
    // The address of this single pointer is passed below as a type argument list of length 1.
    const TypeDescriptor* int32Type = Core().int32_class->byval_arg;
    const TypeDescriptor* int64Type = Core().int64_class->byval_arg;
    const VmMethodRecord* calledInt32 = InflateGenericMethodDefinition(definition, &int32Type, 1);
    // Inflating succeeds even though the assembly lists no int64 instance: a record can exist
    // without code, and the lack shows only on resolving.
    const VmMethodRecord* calledInt64 = InflateGenericMethodDefinition(definition, &int64Type, 1);
    ASSERT_NE(calledInt32, nullptr);
    ASSERT_NE(calledInt64, nullptr);

    // The receiver's class does not override Make here, so the target is the definition itself,
    // and resolving has to return the very record of the called instantiation, with its code
    // filled in.
    const VmMethodRecord* resolved = ResolveGenericVirtualMethod(definition, calledInt32);
    EXPECT_EQ(resolved, calledInt32);
    EXPECT_NE(resolved->code, nullptr);

    CorvanObject* raised = testing::RaisedBy([&] { ResolveGenericVirtualMethod(definition, calledInt64); });
    EXPECT_EQ(testing::ClassNameOf(raised), "System.ExecutionEngineException");
    // Looks only for the quoted method name, so the test does not depend on the rest of the
    // message.
    EXPECT_NE(testing::ExceptionMessageOf(raised).find("'Tests.Base::Make'"), std::string::npos)
        << testing::ExceptionMessageOf(raised);
}
} // namespace
} // namespace corvan::vm
