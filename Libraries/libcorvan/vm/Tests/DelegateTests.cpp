// Delegates: the shared layout, initialisation over methods and native functions, the binding forms of one call, and
// multicast chains invoked from native code.
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/NativeFunctionMethods.h"
#include "Libraries/libcorvan/vm/Tests/InvocationTestRuntime.h"

namespace corvan::vm
{
namespace
{
struct Adder
{
    CorvanObject object;
    int32_t m_add;
};

std::vector<int32_t>* s_Calls = nullptr;

int32_t AdderApply(Adder* self, int32_t x, const VmMethodRecord*)
{
    s_Calls->push_back(self->m_add);
    return x + self->m_add;
}
int32_t Twice(int32_t x, const VmMethodRecord*)
{
    s_Calls->push_back(-2);
    return 2 * x;
}
int32_t AddWith(Adder* first, int32_t x, const VmMethodRecord*)
{
    s_Calls->push_back(first != nullptr ? -first->m_add : 0);
    return x + (first != nullptr ? 1000 : 0);
}

// The delegate type's Invoke, as generated: the chain helper does the work.
int32_t IntFuncInvoke(DelegateObject* self, int32_t x, const VmMethodRecord*)
{
    return InvokeDelegateChain<int32_t>(self, x);
}
CorvanObject* InvokeInstanceInt32ToInt32(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void** args)
{
    int32_t result = corvan::vm::CallCodeOfMethod<int32_t>(code, method, self, *static_cast<int32_t*>(args[0]));
    VmClassRecord* klass = ClassFromType(method->return_type);
    EnsureClassInitialized(klass);
    return BoxValue(klass, &result);
}

void NativeA() {}
void NativeB() {}

class DelegateTest : public testing::InvocationRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        return R"({
          "assembly": "DelegateTests",
          "types": [
            { "namespace": "Tests", "name": "IntFunc", "parent": "System.MulticastDelegate", "attributes": ["sealed"],
              "methods": [ { "name": "Invoke", "return": "int32", "attributes": ["virtual"],
                             "parameters": [ { "name": "x", "type": "int32" } ] } ] },
            { "namespace": "Tests", "name": "Adder",
              "fields": [ { "name": "m_add", "type": "int32" } ],
              "methods": [
                { "name": "Apply", "return": "int32", "parameters": [ { "name": "x", "type": "int32" } ] },
                { "name": "Twice", "return": "int32", "attributes": ["static"], "parameters": [ { "name": "x", "type": "int32" } ] },
                { "name": "AddWith", "return": "int32", "attributes": ["static"],
                  "parameters": [ { "name": "first", "type": "Tests.Adder" }, { "name": "x", "type": "int32" } ] }
              ] }
          ]
        })";
    }

    void Prepare() override
    {
        SetBody<&IntFuncInvoke>("Tests.IntFunc", "Invoke");
        SetInvoker("Tests.IntFunc", "Invoke", &InvokeInstanceInt32ToInt32);
        SetBody<&AdderApply>("Tests.Adder", "Apply");
        SetBody<&Twice>("Tests.Adder", "Twice");
        SetBody<&AddWith>("Tests.Adder", "AddWith");
    }

    void SetUp() override
    {
        s_Calls = &m_Calls;
        InvocationRuntimeTest::SetUp();
    }

    CorvanObject* NewAdder(int32_t add)
    {
        CorvanObject* adder = AllocateManagedObject(Class("Tests", "Adder"));
        reinterpret_cast<Adder*>(adder)->m_add = add;
        return adder;
    }

    DelegateObject* NewIntFunc(CorvanObject* target, const char* methodName, DelegateObject* previous = nullptr)
    {
        const VmMethodRecord* method = MethodOf("Tests", "Adder", methodName);
        CorvanObject* delegate = AllocateManagedObject(Class("Tests", "IntFunc"));
        InitializeDelegate(delegate, target, method->code, method);
        auto* fields = reinterpret_cast<DelegateObject*>(delegate);
        fields->previous = previous;
        return fields;
    }

    int32_t Invoke(DelegateObject* delegate, int32_t x, CorvanObject** exception)
    {
        void* arguments[] = {&x};
        return Unboxed<int32_t>(InvokeDelegate(&delegate->object, arguments, exception));
    }

    std::vector<int32_t> m_Calls;
};

TEST_F(DelegateTest, CoreLibraryLayoutMatchesTheRuntimesView)
{
    struct Expected
    {
        VmClassRecord* klass;
        const char* field;
        int32_t offset;
    };
    const Expected expected[] = {
        {Core().delegate_class, "m_methodCode", offsetof(DelegateObject, method_code)},
        {Core().delegate_class, "m_invoker", offsetof(DelegateObject, invoker)},
        {Core().delegate_class, "m_target", offsetof(DelegateObject, target)},
        {Core().delegate_class, "m_method", offsetof(DelegateObject, method)},
        {Core().multicastdelegate_class, "m_previous", offsetof(DelegateObject, previous)},
    };
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.field);
        ASSERT_NE(e.klass, nullptr);
        EnsureClassInitialized(e.klass);
        VmFieldRecord* field = ClassFieldByName(e.klass, e.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->offset, e.offset);
    }
}

TEST_F(DelegateTest, InitializeStoresTheMethodItsInvokerTheCodeAndTheTarget)
{
    const VmMethodRecord* invoke = GetDelegateInvokeMethod(Class("Tests", "IntFunc"));
    ASSERT_NE(invoke, nullptr);
    EXPECT_STREQ(invoke->name, "Invoke");
    CorvanObject* target = NewAdder(1);
    CorvanObject* delegate = AllocateManagedObject(Class("Tests", "IntFunc"));
    InitializeDelegate(delegate, target, invoke->code, invoke);
    auto* fields = reinterpret_cast<DelegateObject*>(delegate);
    EXPECT_EQ(fields->method, invoke);
    EXPECT_EQ(fields->invoker, invoke->invoker);
    EXPECT_EQ(fields->method_code, invoke->code);
    EXPECT_EQ(fields->target, target);
    // Without a method or a target, those fields keep what they hold.
    InitializeDelegate(delegate, nullptr, &NativeA, nullptr);
    EXPECT_EQ(fields->method, invoke);
    EXPECT_EQ(fields->target, target);
    EXPECT_EQ(fields->method_code, &NativeA);
}

TEST_F(DelegateTest, EachBindingFormReceivesItsArguments)
{
    struct Case
    {
        const char* method;
        int32_t targetAdd;  // 0: no target
        int32_t expectedResult;
        int32_t expectedCall;
    };
    const Case cases[] = {
        {"Apply", 5, 15, 5},      // instance: the target is the receiver
        {"Twice", 0, 20, -2},     // static without target: the arguments only
        {"AddWith", 7, 1010, -7}, // static closed over its first parameter: the target comes first
        {"AddWith", 0, 10, 0},    // static taking one more parameter than the delegate: null comes first
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        m_Calls.clear();
        CorvanObject* exception = nullptr;
        EXPECT_EQ(Invoke(NewIntFunc(c.targetAdd != 0 ? NewAdder(c.targetAdd) : nullptr, c.method), 10, &exception),
                  c.expectedResult);
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(m_Calls, std::vector<int32_t>{c.expectedCall});
    }
}

TEST_F(DelegateTest, MulticastChainRunsInCombineOrderAndReturnsTheLastResult)
{
    DelegateObject* first = NewIntFunc(NewAdder(1), "Apply");
    DelegateObject* second = NewIntFunc(nullptr, "Twice", first);
    DelegateObject* third = NewIntFunc(NewAdder(3), "Apply", second);
    CorvanObject* exception = nullptr;
    EXPECT_EQ(Invoke(third, 10, &exception), 13);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(m_Calls, (std::vector<int32_t>{1, -2, 3}));
}

TEST_F(DelegateTest, InvokeFailuresGoToTheExceptionCell)
{
    CorvanObject* exception = nullptr;
    EXPECT_EQ(InvokeDelegate(nullptr, nullptr, &exception), nullptr);
    EXPECT_EQ(testing::ClassNameOf(exception), "System.NullReferenceException");

    // A delegate whose method has no code fails when its entry of the chain is reached.
    DelegateObject* delegate = NewIntFunc(NewAdder(1), "Apply");
    VmMethodRecord noCode = *delegate->method;
    noCode.code = nullptr;
    delegate->method = &noCode;
    exception = nullptr;
    int32_t x = 1;
    void* arguments[] = {&x};
    EXPECT_EQ(InvokeDelegate(&delegate->object, arguments, &exception), nullptr);
    EXPECT_EQ(testing::ClassNameOf(exception), "System.ExecutionEngineException");
    EXPECT_EQ(testing::ExceptionMessageOf(exception),
              "Attempting to call method 'Tests.Adder::Apply' for which no ahead of time (AOT) code was generated.");
}

TEST_F(DelegateTest, NativeFunctionsGetOneMethodRecordEach)
{
    const VmMethodRecord* a = NativeFunctionMethod(&NativeA);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->code, &NativeA);
    EXPECT_EQ(a->invoker, nullptr);
    EXPECT_EQ(a->name, nullptr);
    EXPECT_EQ(NativeFunctionMethod(&NativeA), a);
    EXPECT_EQ(LookupNativeFunctionMethod(&NativeA), a);
    EXPECT_NE(NativeFunctionMethod(&NativeB), a);
    // An existing entry keeps its record.
    static VmMethodRecord other{};
    EXPECT_EQ(AddNativeFunctionMethod(&NativeA, &other), a);
    EXPECT_EQ(LookupNativeFunctionMethod(&NativeA), a);

    CorvanObject* delegate = AllocateManagedObject(Class("Tests", "IntFunc"));
    InitializeDelegateForNativeFunction(delegate, &NativeB, &NativeA);
    auto* fields = reinterpret_cast<DelegateObject*>(delegate);
    EXPECT_EQ(fields->target, delegate);
    EXPECT_EQ(fields->method_code, &NativeB);
    EXPECT_EQ(fields->method, a);
}
} // namespace
} // namespace corvan::vm
