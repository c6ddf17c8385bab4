// Platform invoke: entries resolved by library and entry name in a library the build makes, the failures named in
// their messages, delegates handed to native code as callbacks and native functions wrapped as delegates.
#include "Libraries/libcorvan/os/OsEnvironment.h"
#include "Libraries/libcorvan/os/OsNativeLibrary.h"
#include "Libraries/libcorvan/utils/CommandLineArguments.h"
#include "Libraries/libcorvan/vm/DelegateMarshalling.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/NativeFunctionMethods.h"
#include "Libraries/libcorvan/vm/PInvoke.h"
#include "Libraries/libcorvan/vm/Tests/InvocationTestRuntime.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
// The tests drive the interop entry points over a small assembly described in JSON, whose method
// bodies are native functions defined here. The fixture puts the bodies, one reverse-call wrapper
// and two interop records in place; SetUp then looks up the live record of Triple and keeps it in
// s_TripleMethod, which body and wrapper both read. One path goes from a library and entry name to
// an address that a test calls, the other from a delegate to a native pointer and back. Failing
// cases are rows of a table, run one by one under RaisedBy and compared with the exception that
// comes out.
PInvokeArguments Arguments(const char* library, const char* entry, bool noMangle = false)
{
    // strlen leaves out the terminating NUL, so "corvanpinvoke" is passed with length 13, the same
    // count the first test writes by hand.
    return PInvokeArguments{library, strlen(library), entry, strlen(entry), 0, 1, 8, noMangle};
}

using AddFunction = int (*)(int, int);
using CallBackFunction = int (*)(int (*)(int), int);

// Filled by SetUp. It is a file-level pointer because TripleReverseCall has a plain native
// signature, with no argument through which a record could reach it.
const VmMethodRecord* s_TripleMethod = nullptr;

// The result doubles as a check of the record: 14 gives 42 when the right one arrives, and another
// record gives -1000, which no test expects.
int32_t Triple(int32_t x, const VmMethodRecord* method)
{
    return method == s_TripleMethod ? 3 * x : -1000;
}
// As metagen writes it for a reverse-callable method: native arguments in, the body called with its record.
int32_t TripleReverseCall(int32_t x)
{
    // The native caller passes only x, so the record has to be added here; without it Triple would
    // answer -1000.
    return Triple(x, s_TripleMethod);
}
// Body of a static method that the JSON does not mark reverseCallable, so a delegate over it has
// no wrapper to hand to native code.
int32_t Plain(int32_t x, const VmMethodRecord*) { return x; }

// The delegate wrapper of Tests.IntCallback: a delegate made from a native function calls it through here.
int32_t IntCallbackNativeWrapper(CorvanObject* self, int32_t x, const VmMethodRecord* method)
{
    // For a delegate made from a native function, method->code is that function, so it is cast
    // back to its plain signature and called without self or record. The -1 marks a call that came
    // without a delegate object.
    return self != nullptr ? reinterpret_cast<int (*)(int)>(method->code)(x) : -1;
}
// Negating shows that the function really ran: 7 comes back as -7, which neither the untouched
// argument nor the wrapper's -1 can match.
int NativeNegate(int x) { return -x; }

class PInvokeTest : public testing::InvocationRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        // Triple is the only method marked reverseCallable; Plain is static without the mark and
        // Scale is an instance method, which gives two of the refusals. No test calls Register:
        // its signature is the one place in this JSON that uses IntCallback and PlainCallback as
        // types, and Prepare looks both up by type use.
        return R"({
          "assembly": "PInvokeTests",
          "types": [
            { "namespace": "Tests", "name": "IntCallback", "parent": "System.MulticastDelegate", "attributes": ["sealed"],
              "methods": [ { "name": "Invoke", "return": "int32", "attributes": ["virtual"],
                             "parameters": [ { "name": "x", "type": "int32" } ] } ] },
            { "namespace": "Tests", "name": "PlainCallback", "parent": "System.MulticastDelegate", "attributes": ["sealed"],
              "methods": [ { "name": "Invoke", "return": "int32", "attributes": ["virtual"],
                             "parameters": [ { "name": "x", "type": "int32" } ] } ] },
            { "namespace": "Tests", "name": "Callback`1", "parent": "System.MulticastDelegate", "attributes": ["sealed"],
              "genericParameters": ["T"],
              "methods": [ { "name": "Invoke", "return": "T", "attributes": ["virtual"],
                             "parameters": [ { "name": "x", "type": "T" } ] } ] },
            { "namespace": "Tests", "name": "Callbacks",
              "methods": [
                { "name": "Triple", "return": "int32", "attributes": ["static"], "reverseCallable": true,
                  "parameters": [ { "name": "x", "type": "int32" } ] },
                { "name": "Plain", "return": "int32", "attributes": ["static"],
                  "parameters": [ { "name": "x", "type": "int32" } ] },
                { "name": "Scale", "return": "int32", "parameters": [ { "name": "x", "type": "int32" } ] },
                { "name": "Register", "attributes": ["static"],
                  "parameters": [ { "name": "a", "type": "Tests.IntCallback" },
                                  { "name": "b", "type": "Tests.PlainCallback" } ] }
              ] }
          ]
        })";
    }

    void Prepare() override
    {
        SetBody<&Triple>("Tests.Callbacks", "Triple");
        SetBody<&Plain>("Tests.Callbacks", "Plain");
        const int32_t triple = MethodDefinition("Tests.Callbacks", "Triple");
        const int32_t wrapperIndex = m_Fixture.program.Method(triple).reverseCallWrapperIndex;
        // A negative index means that Triple was given no wrapper slot. Stopping here keeps the
        // next line from writing in front of the array.
        ASSERT_GE(wrapperIndex, 0);
        // The slot is the one recorded for Triple's definition, so the pointer that
        // DelegateToNativeFunction returns later can be compared with this very function.
        m_Fixture.reverseCallWrappers[wrapperIndex] = reinterpret_cast<CorvanMethodPointer>(&TripleReverseCall);

        // Only IntCallback has a delegate wrapper; PlainCallback's record has none.
        const int32_t intCallback = m_Fixture.TypeUseNamed("Tests.IntCallback");
        const int32_t plainCallback = m_Fixture.TypeUseNamed("Tests.PlainCallback");
        // Both indices subscript the type table below, so a type use that was not found has to end
        // the set-up.
        ASSERT_GE(intCallback, 0);
        ASSERT_GE(plainCallback, 0);
        // The first pointer is the wrapper a delegate made from a native function is called
        // through, and the last field ties the record to its delegate type. The five pointers
        // between them stay null.
        m_Interop[0] = InteropDataRecord{reinterpret_cast<CorvanMethodPointer>(&IntCallbackNativeWrapper),
                                         nullptr, nullptr, nullptr, nullptr, nullptr, m_Fixture.types[intCallback]};
        m_Interop[1] = InteropDataRecord{};
        // With only the type set, a lookup can find the record and still get no wrapper, the case
        // that NativeFunctionDelegateTypeIsChecked expects to end in a MarshalDirectiveException.
        m_Interop[1].type = m_Fixture.types[plainCallback];
        // The code table points into this fixture object from here on, and the count has to agree
        // with the two elements of m_Interop.
        m_Fixture.code.interop_data = m_Interop;
        m_Fixture.code.interop_data_count = 2;
    }

    void SetUp() override
    {
        // The fixture library lies next to the test executable: the loader's application directory.
        m_Executable = os::OsEnvironment::GetExecutablePath();
        const char* arguments[] = {m_Executable.c_str()};
        utils::SetCommandLineArguments(1, arguments);
        InvocationRuntimeTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the lookup below would go on in a runtime that did not come up.
        if (HasFatalFailure())
            return;
        s_TripleMethod = MethodOf("Tests", "Callbacks", "Triple");
    }

    void TearDown() override
    {
        // The order is the reverse of SetUp: the runtime goes first, while addresses resolved from
        // the libraries are still mapped, then the libraries, then the arguments.
        InvocationRuntimeTest::TearDown();
        os::OsLibraryLoader::CleanupLoadedLibraries();
        utils::SetCommandLineArguments(0, nullptr);
    }

    // Builds the delegate directly over the method's own code. A static method leaves target null.
    // Nothing here checks the method against the delegate type or for a wrapper, so the refusal
    // tests can build delegates that marshalling must turn down.
    CorvanObject* DelegateOver(const char* className, const VmMethodRecord* method, CorvanObject* target = nullptr)
    {
        CorvanObject* delegate = AllocateManagedObject(Class("Tests", className));
        InitializeDelegate(delegate, target, method->code, method);
        return delegate;
    }

    // A member because the code table keeps its address for as long as the runtime is up.
    InteropDataRecord m_Interop[2]{};
    std::string m_Executable;
};
} // namespace

TEST_F(PInvokeTest, ResolvesAnEntryByLibraryAndEntryName)
{
    // The names need not end in NUL: only their lengths count.
    const char library[] = "corvanpinvoke-and-more";
    const char entry[] = "PInvokeFixtureAddXYZ";
    // Length 13 covers "corvanpinvoke" and 17 covers "PInvokeFixtureAdd". Reading on into
    // "-and-more" or "XYZ" would give names that do not exist.
    void* add = ResolvePInvokeEntry(PInvokeArguments{library, 13, entry, 17, 0, 1, 8, false});
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(reinterpret_cast<AddFunction>(add)(20, 22), 42);
    // The full file name, with noMangle set, has to lead to the same address as the bare name
    // above.
    EXPECT_EQ(ResolvePInvokeEntry(Arguments("libcorvanpinvoke.so", "PInvokeFixtureAdd", true)), add);
}

TEST_F(PInvokeTest, NamesOfTheProgramResolveItsOwnSymbols)
{
    // Either name stands for the running program, so strlen is searched among the symbols it can
    // already see, and no library file of that name is needed.
    for (const char* library : {"__InternalDynamic", "UserAssembly.dylib"})
        EXPECT_EQ(ResolvePInvokeEntry(Arguments(library, "strlen", true)), reinterpret_cast<void*>(&strlen)) << library;
}

TEST_F(PInvokeTest, FailuresNameTheLibraryAndTheEntry)
{
    struct Case
    {
        const char* library;
        const char* entry;
        const char* exceptionClass;
        const char* message;
    };
    // The first and third rows fail at the library. The second gets past it and fails at the
    // entry, which is why it expects another exception class and a message with both names.
    const Case cases[] = {
        {"corvan_no_such_library", "Anything", "System.DllNotFoundException",
         "Unable to load DLL 'corvan_no_such_library': The specified module could not be found."},
        {"corvanpinvoke", "NoSuchEntry", "System.EntryPointNotFoundException",
         "Unable to find an entry point named 'NoSuchEntry' in 'corvanpinvoke'."},
        // Case matters: the program is named exactly.
        {"__internaldynamic", "strlen", "System.DllNotFoundException",
         "Unable to load DLL '__internaldynamic': The specified module could not be found."},
    };
    for (const Case& c : cases)
    {
        CorvanObject* raised = testing::RaisedBy([&] { ResolvePInvokeEntry(Arguments(c.library, c.entry)); });
        EXPECT_EQ(testing::ClassNameOf(raised), c.exceptionClass) << c.library << " " << c.entry;
        EXPECT_EQ(testing::ExceptionMessageOf(raised), c.message);
    }
}

TEST_F(PInvokeTest, DelegateToStaticCallbackComesBackThroughItsReverseWrapper)
{
    CorvanObject* delegate = DelegateOver("IntCallback", s_TripleMethod);
    CorvanMethodPointer native = DelegateToNativeFunction(delegate);
    // Native code gets the wrapper and not the body, because a native caller would not pass the
    // record that Triple takes as its second argument.
    ASSERT_EQ(native, reinterpret_cast<CorvanMethodPointer>(&TripleReverseCall));
    // A second delegate over the same method gives the same pointer, so the pointer depends on the
    // method and not on the delegate object.
    EXPECT_EQ(DelegateToNativeFunction(DelegateOver("IntCallback", s_TripleMethod)), native);

    auto callBack = reinterpret_cast<CallBackFunction>(
        ResolvePInvokeEntry(Arguments("corvanpinvoke", "PInvokeFixtureCallBack")));
    // For 42 to come back, 14 has to pass through TripleReverseCall, which adds the record, and
    // Triple has to find that it matches: 3 * 14.
    EXPECT_EQ(callBack(reinterpret_cast<int (*)(int)>(native), 14), 42);
    // A null delegate turns into a null function pointer and raises nothing.
    EXPECT_EQ(DelegateToNativeFunction(nullptr), nullptr);
}

TEST_F(PInvokeTest, DelegatesWithoutReverseWrapperAreRefused)
{
    const VmMethodRecord* scale = MethodOf("Tests", "Callbacks", "Scale");
    // Triple itself marshals, so the flag set on this copy is what brings out the message about
    // generic methods. Working on a copy leaves the runtime's record alone, and the copy has to
    // outlive the delegate that points at it.
    VmMethodRecord inflated = *s_TripleMethod;
    inflated.is_inflated = 1;
    CorvanObject* receiver = AllocateManagedObject(Class("Tests", "Callbacks"));
    struct Case
    {
        CorvanObject* delegate;
        const char* message;
    };
    // The three refusals share one exception class, so only the message tells which rule stopped
    // the delegate.
    const Case cases[] = {
        {DelegateOver("IntCallback", MethodOf("Tests", "Callbacks", "Plain")),
         "To marshal a managed method, please add an attribute named 'MonoPInvokeCallback' to the method definition."},
        {DelegateOver("IntCallback", scale, receiver),
         "CORVAN does not support marshaling delegates that point to instance methods to native code."},
        {DelegateOver("IntCallback", &inflated), "CORVAN does not support marshaling delegates that point to generic methods."},
    };
    for (const Case& c : cases)
    {
        CorvanObject* raised = testing::RaisedBy([&] { DelegateToNativeFunction(c.delegate); });
        EXPECT_EQ(testing::ClassNameOf(raised), "System.NotSupportedException") << c.message;
        EXPECT_EQ(testing::ExceptionMessageOf(raised), c.message);
    }
}

TEST_F(PInvokeTest, NativeFunctionBecomesADelegateAndConvertsBack)
{
    auto function = reinterpret_cast<CorvanMethodPointer>(&NativeNegate);
    CorvanObject* delegate = DelegateForNativeFunction(function, Class("Tests", "IntCallback"));
    ASSERT_NE(delegate, nullptr);
    auto* fields = reinterpret_cast<DelegateObject*>(delegate);
    // The delegate is its own target, which fits the wrapper's demand for a self that is not null.
    EXPECT_EQ(fields->target, delegate);
    // The record can be found again from the function address alone, without the delegate.
    EXPECT_EQ(fields->method, LookupNativeFunctionMethod(function));
    // The 7 goes through IntCallbackNativeWrapper to method->code, which is NativeNegate, and
    // returns as -7.
    EXPECT_EQ(InvokeDelegateChain<int32_t>(fields, 7), -7);
    // Two delegates over one function share its record; handed back to native code it is the function itself.
    CorvanObject* again = DelegateForNativeFunction(function, Class("Tests", "IntCallback"));
    EXPECT_EQ(reinterpret_cast<DelegateObject*>(again)->method, fields->method);
    EXPECT_EQ(DelegateToNativeFunction(delegate), function);
}

TEST_F(PInvokeTest, NativeFunctionDelegateTypeIsChecked)
{
    auto function = reinterpret_cast<CorvanMethodPointer>(&NativeNegate);
    struct Case
    {
        CorvanMethodPointer function;
        VmClassRecord* type;
        const char* exceptionClass;
        const char* message;
    };
    // Each row breaks one condition and keeps the rest: a class that is no delegate, an open
    // generic delegate, a delegate type whose interop record has no wrapper, and a null function
    // with a type that would do.
    const Case cases[] = {
        {function, Class("Tests", "Callbacks"), "System.ArgumentException", "Type must derive from Delegate."},
        {function, ClassNamed("Tests.Callback`1"), "System.ArgumentException",
         "The specified Type must not be a generic type definition."},
        {function, Class("Tests", "PlainCallback"), "System.Runtime.InteropServices.MarshalDirectiveException",
         "Cannot marshal P/Invoke call through delegate of type 'Tests.PlainCallback'"},
        {nullptr, Class("Tests", "IntCallback"), "System.ArgumentNullException", nullptr},
    };
    for (const Case& c : cases)
    {
        CorvanObject* raised = testing::RaisedBy([&] { DelegateForNativeFunction(c.function, c.type); });
        EXPECT_EQ(testing::ClassNameOf(raised), c.exceptionClass) << c.type->name;
        // A row with a null message checks the exception class alone.
        if (c.message != nullptr)
        {
            EXPECT_EQ(testing::ExceptionMessageOf(raised), c.message);
        }
    }
}
} // namespace corvan::vm
