// System.Delegate's calls: delegates made from reflection objects and invoked from native code, and the switch to the
// delegate class's own Invoke invoker.
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/Delegate.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/Tests/InvocationTestRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace corvan::icalls
{
namespace
{
using mscorlib::System::Delegate;

// Native view of a Tests.Adder instance. The object header comes first, so a CorvanObject pointer
// can be cast to it, and m_add has to match the only field the test assembly declares.
struct Adder
{
    CorvanObject object;
    int32_t m_add;
};

// Method bodies as the runtime calls them: an instance method gets its object first, a static one
// does not, and the method record comes last in both.
int32_t AdderApply(Adder* self, int32_t x, const VmMethodRecord*) { return x + self->m_add; }
int32_t Twice(int32_t x, const VmMethodRecord*) { return 2 * x; }

// Body of the delegate type's own Invoke. `self` is the delegate and not the target; walking the
// chain and calling the bound method is left to InvokeDelegateChain.
int32_t IntFuncInvoke(vm::DelegateObject* self, int32_t x, const VmMethodRecord*)
{
    return vm::InvokeDelegateChain<int32_t>(self, x);
}

// Invoker for methods that take and return an int32: args[0] points to the argument's value, and
// the result is boxed.
CorvanObject* InvokeInt32ToInt32(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void** args)
{
    int32_t result = corvan::vm::CallCodeOfMethod<int32_t>(code, method, self, *static_cast<int32_t*>(args[0]));
    // The box's class comes from the method's declared return type, and it is initialized before a
    // box of it is made.
    VmClassRecord* klass = vm::ClassFromType(method->return_type);
    vm::EnsureClassInitialized(klass);
    return vm::BoxValue(klass, &result);
}

// Stands for the target methods' invoker; only its identity matters.
CorvanObject* TargetInvoker(CorvanMethodPointer, const VmMethodRecord*, void*, void**) { return nullptr; }

// Runs each test in a small runtime whose types come from the JSON below and whose method code is
// the native functions above.
class DelegateCallsTest : public vm::testing::InvocationRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        // Apply is an instance method and Twice a static one, which covers delegates with and
        // without a target. Names and signatures have to agree with the bodies set in Prepare.
        return R"({
          "assembly": "DelegateCallsTests",
          "types": [
            { "namespace": "Tests", "name": "IntFunc", "parent": "System.MulticastDelegate", "attributes": ["sealed"],
              "methods": [ { "name": "Invoke", "return": "int32", "attributes": ["virtual"],
                             "parameters": [ { "name": "x", "type": "int32" } ] } ] },
            { "namespace": "Tests", "name": "Adder",
              "fields": [ { "name": "m_add", "type": "int32" } ],
              "methods": [
                { "name": "Apply", "return": "int32", "parameters": [ { "name": "x", "type": "int32" } ] },
                { "name": "Twice", "return": "int32", "attributes": ["static"], "parameters": [ { "name": "x", "type": "int32" } ] }
              ] }
          ]
        })";
    }

    // Only IntFunc.Invoke gets a working invoker. Both targets get the stub, so a test can tell by
    // address which one a delegate holds, and a call that went through the stub would yield null
    // in place of a boxed number.
    void Prepare() override
    {
        SetBody<&IntFuncInvoke>("Tests.IntFunc", "Invoke");
        SetInvoker("Tests.IntFunc", "Invoke", &InvokeInt32ToInt32);
        SetBody<&AdderApply>("Tests.Adder", "Apply");
        SetInvoker("Tests.Adder", "Apply", &TargetInvoker);
        SetBody<&Twice>("Tests.Adder", "Twice");
        SetInvoker("Tests.Adder", "Twice", &TargetInvoker);
    }

    void SetUp() override
    {
        InvocationRuntimeTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before reflection is built on a runtime that may not exist.
        if (!HasFatalFailure())
            vm::InitializeReflection();
    }

    void TearDown() override
    {
        // Reverse order of SetUp: reflection goes while the runtime is still there.
        vm::ShutdownReflection();
        InvocationRuntimeTest::TearDown();
    }

    ReflectionTypeObject* TypeOf(VmClassRecord* klass)
    {
        return reinterpret_cast<ReflectionTypeObject*>(vm::GetReflectionTypeObject(klass->byval_arg));
    }

    // Looks in Tests.Adder only, so the name has to be Apply or Twice.
    ReflectionMethodObject* MethodObject(const char* name)
    {
        return reinterpret_cast<ReflectionMethodObject*>(vm::GetMethodObject(MethodOf("Tests", "Adder", name), nullptr));
    }

    CorvanObject* NewAdder(int32_t add)
    {
        CorvanObject* adder = vm::AllocateManagedObject(Class("Tests", "Adder"));
        reinterpret_cast<Adder*>(adder)->m_add = add;
        return adder;
    }

    // Invokes a delegate from native code the way the runtime does, with an array of pointers to
    // the argument values, and unboxes the result. A managed exception fails the test with its
    // message.
    int32_t Call(CorvanObject* delegate, int32_t x)
    {
        void* arguments[] = {&x};
        CorvanObject* exception = nullptr;
        const int32_t result = Unboxed<int32_t>(vm::InvokeDelegate(delegate, arguments, &exception));
        EXPECT_EQ(exception, nullptr) << vm::testing::ExceptionMessageOf(exception);
        return result;
    }
};

TEST_F(DelegateCallsTest, BoundDelegatesCallTheirMethodWithTheTarget)
{
    const VmMethodRecord* apply = MethodOf("Tests", "Adder", "Apply");
    CorvanObject* target = NewAdder(5);
    CorvanObject* bound = Delegate::BindToMethod(TypeOf(Class("Tests", "IntFunc")), target, MethodObject("Apply"), true);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->klass, Class("Tests", "IntFunc"));
    const auto* fields = reinterpret_cast<vm::DelegateObject*>(bound);
    // The delegate copies code and invoker from the method's record, and a single delegate has no
    // previous one in its chain.
    EXPECT_EQ(fields->method, apply);
    EXPECT_EQ(fields->method_code, apply->code);
    EXPECT_EQ(fields->invoker, apply->invoker);
    EXPECT_EQ(fields->target, target);
    EXPECT_EQ(fields->previous, nullptr);
    // Apply adds the target's 5 to 10, so 15 shows that the right object reached the method.
    EXPECT_EQ(Call(bound, 10), 15);

    // A static method needs no object: the target stays null and Twice(10) gives 20.
    CorvanObject* unbound = Delegate::BindToMethod(TypeOf(Class("Tests", "IntFunc")), nullptr, MethodObject("Twice"), false);
    EXPECT_EQ(reinterpret_cast<vm::DelegateObject*>(unbound)->target, nullptr);
    EXPECT_EQ(Call(unbound, 10), 20);
}

TEST_F(DelegateCallsTest, UseInvokeMethodInvokerSwitchesToTheDelegateClasssInvoke)
{
    CorvanObject* bound = Delegate::BindToMethod(TypeOf(Class("Tests", "IntFunc")), NewAdder(1), MethodObject("Apply"), true);
    auto* fields = reinterpret_cast<vm::DelegateObject*>(bound);
    // Confirms the starting point, so that the check after the switch proves a change.
    ASSERT_EQ(fields->invoker, &TargetInvoker);
    Delegate::UseInvokeMethodInvoker(bound);
    EXPECT_EQ(fields->invoker, &InvokeInt32ToInt32);
    EXPECT_EQ(fields->invoker, MethodOf("Tests", "IntFunc", "Invoke")->invoker);
    EXPECT_EQ(fields->method, MethodOf("Tests", "Adder", "Apply")) << "only the invoke pointer changes";
}

TEST_F(DelegateCallsTest, ArgumentsThatAreNoDelegateAreRefused)
{
    ReflectionTypeObject* intFunc = TypeOf(Class("Tests", "IntFunc"));
    // Each call is wrapped in a function because the exception has to be raised inside RaisedBy,
    // which returns it for the comparison of class names.
    const struct
    {
        const char* what;
        std::function<void()> call;
        // Full name of the expected class. Null arguments and arguments of the wrong kind give
        // different exceptions, and a null delegate gives a NullReferenceException, not an
        // ArgumentNullException.
        const char* exception;
    } cases[] = {
        {"null type", [&] { Delegate::BindToMethod(nullptr, nullptr, MethodObject("Twice"), true); }, "System.ArgumentNullException"},
        {"null method", [&] { Delegate::BindToMethod(intFunc, nullptr, nullptr, true); }, "System.ArgumentNullException"},
        {"not a delegate type", [&] { Delegate::BindToMethod(TypeOf(Class("Tests", "Adder")), nullptr, MethodObject("Twice"), true); },
         "System.ArgumentException"},
        {"abstract delegate type", [&] { Delegate::BindToMethod(TypeOf(Core().multicastdelegate_class), nullptr, MethodObject("Twice"), true); },
         "System.ArgumentException"},
        {"null delegate", [] { Delegate::UseInvokeMethodInvoker(nullptr); }, "System.NullReferenceException"},
        {"not a delegate", [&] { Delegate::UseInvokeMethodInvoker(NewAdder(1)); }, "System.ArgumentException"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy(c.call)), c.exception) << c.what;
}
} // namespace
} // namespace corvan::icalls
