// The generated invokers, adjustors, internal-call and reverse-call wrappers of the test assembly, compiled with its
// hand-written bodies and run against a live runtime (the collector and the metadata cache over the core library
// and the same declaration). The generated tables are read from the test assembly's own registration records and
// metadata file; the method records they are called with come from the live runtime.
#include "CorvanTests.gen.h"
#include "CorvanTestsNativeEvent.h"

#include "Libraries/libcorvan/vm/InternalCalls.h"
#include "Libraries/libcorvan/vm/MetadataLoader.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/StartupCallbacks.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

namespace corvan::vm::testing
{
namespace
{
// The tables of the generated registration source, indexed as the generated metadata file says.
struct GeneratedTables
{
    const CodeRegistration* code = nullptr;
    GlobalMetadataFile file;

    bool Load(std::string* error)
    {
        RunStartupCallbacks();
        code = GetCodeRegistration();
        ClearMetadataRecords();
        MetadataFileCheck check;
        if (!LoadMetadataFileAtPath(std::string(METAGEN_TEST_OUTPUT) + "/Metadata/global-metadata.dat", &file, &check))
        {
            *error = check.message;
            return false;
        }
        return code != nullptr;
    }

    const MethodDefinitionRecord* Method(const char* typeName, const char* methodName) const
    {
        for (uint32_t t = 0; t < file.Count(kTableTypeDefinitions); ++t)
        {
            const TypeDefinitionRecord& type = file.Entry<TypeDefinitionRecord>(kTableTypeDefinitions, t);
            if (strcmp(file.String(type.name_index), typeName) != 0)
                continue;
            for (uint32_t m = 0; m < type.method_count; ++m)
            {
                const auto& method = file.Entry<MethodDefinitionRecord>(kTableMethods, type.method_start + m);
                if (strcmp(file.String(method.name_index), methodName) == 0)
                    return &method;
            }
        }
        return nullptr;
    }

    CorvanInvoker Invoker(const char* typeName, const char* methodName) const
    {
        const MethodDefinitionRecord* method = Method(typeName, methodName);
        if (method == nullptr || method->invoker_index < 0 ||
            static_cast<uint32_t>(method->invoker_index) >= code->invoker_pointers_count)
            return nullptr;
        return code->invoker_pointers[method->invoker_index];
    }

    CorvanMethodPointer Code(const char* typeName, const char* methodName) const
    {
        const MethodDefinitionRecord* method = Method(typeName, methodName);
        if (method == nullptr || method->method_index < 0)
            return nullptr;
        return code->method_pointers[method->method_index];
    }

    CorvanMethodPointer CallEntry(const char* typeName, const char* methodName) const
    {
        const MethodDefinitionRecord* method = Method(typeName, methodName);
        if (method == nullptr || method->method_index < 0 || code->method_call_entries == nullptr)
            return nullptr;
        const CorvanMethodPointer* entry = code->method_call_entries[method->method_index];
        return entry != nullptr ? *entry : nullptr;
    }
};

class GeneratedCallAdapters : public ObjectRuntimeTest
{
protected:
    std::string TestAssembly() const override { return fixtures::MetadataCacheFixture::ReadText(METAGEN_TEST_DECLARATION); }

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Generated.Load(&error)) << error;
        ObjectRuntimeTest::SetUp();
    }

    void TearDown() override
    {
        ObjectRuntimeTest::TearDown();
        UnmapMetadataFile(&m_Generated.file);
    }

    // A copy of the live runtime's record of a method of the test assembly, with the call entry the generated
    // registration holds for it: the live runtime is made from the metadata alone, so its records carry none, and an
    // invoker calls a record's body through its entry (an adjustor takes the boxed receiver as its own type).
    const VmMethodRecord* RuntimeMethod(const char* typeName, const char* methodName)
    {
        VmClassRecord* klass = Class("CorvanTests", typeName);
        if (klass == nullptr)
            return nullptr;
        void* iterator = nullptr;
        while (const VmMethodRecord* method = ClassNextMethod(klass, &iterator))
            if (strcmp(method->name, methodName) == 0)
            {
                VmMethodRecord& copy = m_Records.emplace_back(*method);
                copy.call_entry = m_Generated.CallEntry(typeName, methodName);
                EXPECT_NE(copy.call_entry, nullptr) << typeName << "::" << methodName;
                return &copy;
            }
        ADD_FAILURE() << "no method " << typeName << "::" << methodName;
        return nullptr;
    }

    CorvanObject* BoxedPoint(float x, float y)
    {
        CorvanTests_Point point{x, y};
        return BoxValue(Class("CorvanTests", "Point"), &point);
    }

    GeneratedTables m_Generated;
    std::deque<VmMethodRecord> m_Records;
};

TEST_F(GeneratedCallAdapters, InvokerPassesAStructArgumentAndBoxesAnIntResult)
{
    const VmMethodRecord* manhattan = RuntimeMethod("Program", "Manhattan");
    ASSERT_NE(manhattan, nullptr);
    CorvanInvoker invoker = m_Generated.Invoker("Program", "Manhattan");
    ASSERT_NE(invoker, nullptr);
    CorvanTests_Point point{3.0f, -4.0f};
    int32_t scale = 2;
    void* args[] = {&point, &scale};
    CorvanObject* result = invoker(m_Generated.Code("Program", "Manhattan"), manhattan, nullptr, args);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ObjectClass(result), Core().int32_class);
    EXPECT_EQ(*static_cast<int32_t*>(UnboxValuePointer(result)), 14);

    // A value argument given as null is the type's default: a zero point.
    void* defaults[] = {nullptr, &scale};
    result = invoker(m_Generated.Code("Program", "Manhattan"), manhattan, nullptr, defaults);
    EXPECT_EQ(*static_cast<int32_t*>(UnboxValuePointer(result)), 0);
}

TEST_F(GeneratedCallAdapters, ValueTypeMethodsTakeTheBoxedObjectAndReachTheValue)
{
    // Through the method pointer table (what method records and vtables hold) the adjustor takes the boxed object.
    using LengthSquared = float (*)(CorvanObject*, const VmMethodRecord*);
    CorvanObject* boxed = BoxedPoint(3.0f, 4.0f);
    const auto adjustor = reinterpret_cast<LengthSquared>(m_Generated.Code("Point", "LengthSquared"));
    ASSERT_NE(adjustor, nullptr);
    EXPECT_NE(reinterpret_cast<CorvanMethodPointer>(adjustor),
              reinterpret_cast<CorvanMethodPointer>(&CorvanTests_Point_LengthSquared));
    EXPECT_FLOAT_EQ(adjustor(boxed, nullptr), 25.0f);

    // The invoker passes the receiver through and boxes the struct result into the struct's class.
    const VmMethodRecord* offset = RuntimeMethod("Point", "Offset");
    ASSERT_NE(offset, nullptr);
    float delta = 0.5f;
    void* args[] = {&delta};
    CorvanObject* result = m_Generated.Invoker("Point", "Offset")(m_Generated.Code("Point", "Offset"), offset, boxed, args);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ObjectClass(result), Class("CorvanTests", "Point"));
    const auto* moved = static_cast<CorvanTests_Point*>(UnboxValuePointer(result));
    EXPECT_FLOAT_EQ(moved->X, 3.5f);
    EXPECT_FLOAT_EQ(moved->Y, 4.5f);
    // The receiver's own value is untouched.
    EXPECT_FLOAT_EQ(static_cast<CorvanTests_Point*>(UnboxValuePointer(boxed))->X, 3.0f);
}

TEST_F(GeneratedCallAdapters, BadInvocationsRaiseInsteadOfCrashing)
{
    const VmMethodRecord* offset = RuntimeMethod("Point", "Offset");
    CorvanInvoker invoker = m_Generated.Invoker("Point", "Offset");
    CorvanMethodPointer code = m_Generated.Code("Point", "Offset");
    float delta = 1.0f;
    void* args[] = {&delta};
    CorvanObject* boxed = BoxedPoint(1.0f, 1.0f);
    struct Case
    {
        const char* what;
        CorvanMethodPointer code;
        void* receiver;
        void** args;
        const char* exception;
    };
    const Case cases[] = {
        {"no receiver", code, nullptr, args, "System.NullReferenceException"},
        {"no argument array", code, boxed, nullptr, "System.NullReferenceException"},
        {"no code", nullptr, boxed, args, "System.ExecutionEngineException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassNameOf(RaisedBy([&] { invoker(c.code, offset, c.receiver, c.args); })), c.exception) << c.what;
    EXPECT_EQ(ExceptionMessageOf(RaisedBy([&] { invoker(nullptr, offset, boxed, args); })),
              "Attempting to call method 'CorvanTests.Point::Offset' for which no ahead of time (AOT) code was "
              "generated.");
    using LengthSquared = float (*)(CorvanObject*, const VmMethodRecord*);
    const auto adjustor = reinterpret_cast<LengthSquared>(m_Generated.Code("Point", "LengthSquared"));
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { adjustor(nullptr, nullptr); })), "System.NullReferenceException");
}

int32_t NativeTwice(int32_t value)
{
    return value * 2;
}

int32_t NativeThrice(int32_t value)
{
    return value * 3;
}

TEST_F(GeneratedCallAdapters, InternalCallWrapperLooksUpUntilFoundAndFollowsLaterRegistrations)
{
    ClearInternalCalls();
    // A miss raises with the long name, and is not kept: the second call looks again and raises again.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        CorvanObject* raised = RaisedBy([] { CorvanTests_Program_Twice(21, nullptr); });
        EXPECT_EQ(ClassNameOf(raised), "System.MissingMethodException") << attempt;
        EXPECT_EQ(ExceptionMessageOf(raised), "CorvanTests.Program::Twice(System.Int32)") << attempt;
    }
    // The engine registers without signature; the long name finds it.
    AddInternalCall("CorvanTests.Program::Twice", reinterpret_cast<InternalCallFunction>(&NativeTwice));
    EXPECT_EQ(CorvanTests_Program_Twice(21, nullptr), 42);
    EXPECT_EQ(CorvanTests_Program_Twice(4, nullptr), 8);  // kept in the wrapper's cell
    // A later registration of the name is what the next call reaches, as the table promises.
    AddInternalCall("CorvanTests.Program::Twice", reinterpret_cast<InternalCallFunction>(&NativeThrice));
    EXPECT_EQ(CorvanTests_Program_Twice(5, nullptr), 15);
    // An emptied table empties the cell too: the call looks again and raises.
    ClearInternalCalls();
    EXPECT_EQ(ClassNameOf(RaisedBy([] { CorvanTests_Program_Twice(4, nullptr); })), "System.MissingMethodException");
}

TEST_F(GeneratedCallAdapters, ReverseCallWrapperConvertsNativeArgumentsAndReachesTheBody)
{
    const MethodDefinitionRecord* definition = m_Generated.Method("Program", "OnNativeEvent");
    ASSERT_NE(definition, nullptr);
    ASSERT_GE(definition->reverse_call_wrapper_index, 0);
    ASSERT_LT(static_cast<uint32_t>(definition->reverse_call_wrapper_index),
              m_Generated.code->reverse_call_wrapper_count);
    using Native = int32_t (*)(int32_t, int32_t, const char*);
    const auto wrapper = reinterpret_cast<Native>(
        m_Generated.code->reverse_call_wrappers[definition->reverse_call_wrapper_index]);

    const int before = g_CorvanTestsLastNativeEvent.calls;
    // Any non-zero native integer is true; the result comes back as 1 or 0.
    EXPECT_EQ(wrapper(7, 2, "ready"), 1);
    EXPECT_EQ(g_CorvanTestsLastNativeEvent.calls, before + 1);
    EXPECT_EQ(g_CorvanTestsLastNativeEvent.code, 7);
    EXPECT_TRUE(g_CorvanTestsLastNativeEvent.enabled);
    EXPECT_EQ(Units(g_CorvanTestsLastNativeEvent.label), u"ready");

    EXPECT_EQ(wrapper(-1, 0, nullptr), 0);
    EXPECT_FALSE(g_CorvanTestsLastNativeEvent.enabled);
    EXPECT_EQ(g_CorvanTestsLastNativeEvent.label, nullptr);
    // Methods native code does not call have no wrapper.
    EXPECT_EQ(m_Generated.Method("Program", "Manhattan")->reverse_call_wrapper_index, -1);
}
} // namespace
} // namespace corvan::vm::testing
