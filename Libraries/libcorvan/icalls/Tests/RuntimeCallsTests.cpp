// The class library's runtime, domain, environment, object and compiler-service calls, and the calls of features
// this system lacks.
#include "Libraries/libcorvan/icalls/UnsupportedCall.h"
#include "Libraries/libcorvan/icalls/mscorlib/Corvan/Runtime.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection.Emit/ModuleBuilder.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.CompilerServices/RuntimeServices.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.Remoting.Activation/ActivationServices.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.Serialization/ObjectFactory.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Security/SecurityFrame.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Security/SecurityManager.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/AppDomain.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/Collector.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/Object.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/ProcessEnvironment.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/Domain.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/RuntimeSettings.h"
#include "Libraries/libcorvan/vm/Tests/ThreadTestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace corvan::icalls
{
namespace
{
namespace Sys = mscorlib::System;

// Runs the calls on an attached thread with a root domain whose managed objects and default
// context exist, since the domain calls read them.
class RuntimeCallsTest : public vm::testing::ThreadRuntimeTest
{
protected:
    // Tables supplies the two kinds of field that the array test needs: s_Primes carries twelve
    // stored bytes, the size of Blob12's three int32 fields, and s_Plain carries none. The bytes
    // are little-endian, so 02000000 is 2. That test takes the two fields in this order.
    std::string TestAssembly() const override
    {
        return R"({
  "assembly": "Game",
  "types": [
    { "namespace": "Game", "name": "Counter",
      "fields": [ { "name": "m_Count", "type": "int32" }, { "name": "m_Label", "type": "string" } ],
      "methods": [ { "name": ".ctor" } ] },
    { "namespace": "Game", "name": "Tables",
      "fields": [ { "name": "s_Primes", "type": "Game.Blob12", "data": "02000000 03000000 05000000" },
                  { "name": "s_Plain", "type": "int32", "attributes": ["static"] } ] },
    { "namespace": "Game", "name": "Blob12", "kind": "struct",
      "fields": [ { "name": "a", "type": "int32" }, { "name": "b", "type": "int32" }, { "name": "c", "type": "int32" } ] }
  ]
})";
    }

    // The order matters: the base runtime comes first, then reflection and the thread, and only
    // then the domain's managed objects. The domain is checked before use because every later step
    // works on it.
    void SetUp() override
    {
        ThreadRuntimeTest::SetUp();
        if (HasFatalFailure())
            return;
        vm::InitializeReflection();
        vm::AttachThread(nullptr);
        m_Domain = vm::GetRootDomain();
        ASSERT_NE(m_Domain, nullptr);
        ASSERT_TRUE(vm::CreateDomainObjects(m_Domain));
        // The name is given as a path on purpose: the domain test reads back only the last part,
        // Game Domain.
        vm::SetDomainFriendlyName(m_Domain, "some/dir/Game Domain");
        // Makes the domain's default context current on this thread, so ThreadContext and
        // DefaultContext are expected to return the same object.
        vm::SetCurrentContext(vm::MakeDefaultContext(m_Domain));
    }

    // Undoes SetUp backwards: the root domain, then reflection, then the runtime that both were
    // built on.
    void TearDown() override
    {
        vm::ForgetRootDomain();
        vm::ShutdownReflection();
        ThreadRuntimeTest::TearDown();
    }

    // The message of the managed exception `call` raises; fails the test when it raises none.
    static std::string RaisedMessage(const std::function<void()>& call, std::string* className = nullptr)
    {
        try
        {
            call();
        }
        catch (const CorvanExceptionWrapper& wrapper)
        {
            // This is the bare class name without its namespace, so callers compare with
            // ArgumentNullException and not with System.ArgumentNullException.
            if (className != nullptr)
                *className = vm::ObjectClass(wrapper.exception)->name;
            return vm::ExceptionMessageUtf8(wrapper.exception);
        }
        // This failure is not fatal: the caller goes on with an empty message, and className keeps
        // whatever it held before.
        ADD_FAILURE() << "no managed exception";
        return std::string();
    }

    static ManagedStringHeader* Text(const char* utf8) { return vm::NewStringFromUtf8(utf8); }

    // Looks up the class by its full name, such as Game.Counter, and returns its reflection object
    // under the type that the calls take as a parameter.
    ReflectionTypeObject* TypeObject(const std::string& fullName)
    {
        return reinterpret_cast<ReflectionTypeObject*>(vm::GetReflectionTypeObject(ClassNamed(fullName)->byval_arg));
    }

    vm::DomainRecord* m_Domain = nullptr;
};

TEST_F(RuntimeCallsTest, RuntimeNameAndUninitialisedObjects)
{
    EXPECT_EQ(vm::StringToUtf8(mscorlib::Corvan::Runtime::DisplayNameText()), "Velmo CORVAN (Aug 31 2017 09:10:04)");

    CorvanObject* counter = mscorlib::System::Runtime::Serialization::ObjectFactory::CreateUninitialized(TypeObject("Game.Counter"));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(vm::ObjectClass(counter), ClassNamed("Game.Counter"));
    // The test never initialises the class itself, so the call must have done it before it made
    // the object.
    EXPECT_TRUE(vm::ClassIsInitialized(ClassNamed("Game.Counter")));
    const auto* bytes = reinterpret_cast<const uint8_t*>(counter);
    // instance_size counts the object header, so the loop starts behind it and checks that all the
    // field bytes are zero, as no constructor has set them.
    for (uint32_t i = sizeof(CorvanObject); i < ClassNamed("Game.Counter")->instance_size; ++i)
        EXPECT_EQ(bytes[i], 0u) << i;
    // The activation call has to make a new object each time and must not hand back the one made
    // above.
    EXPECT_NE(mscorlib::System::Runtime::Remoting::Activation::ActivationServices::CreateUninitialized(TypeObject("Game.Counter")), counter);
    // A null type gives a null result here and no managed exception.
    EXPECT_EQ(mscorlib::System::Runtime::Serialization::ObjectFactory::CreateUninitialized(nullptr), nullptr);
}

TEST_F(RuntimeCallsTest, DomainObjectAssembliesAndNames)
{
    CorvanObject* domain = Sys::AppDomain::CurrentDomainObject();
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(Sys::AppDomain::CurrentDomainObject(), domain);
    EXPECT_EQ(vm::StringToUtf8(Sys::AppDomain::FriendlyNameText(domain)), "Game Domain");
    EXPECT_EQ(Sys::AppDomain::ThreadContext(), m_Domain->default_context);
    EXPECT_EQ(Sys::AppDomain::DefaultContext(), m_Domain->default_context);

    ManagedArrayHeader* assemblies = Sys::AppDomain::LoadedAssemblies(domain, false);
    const vm::AssemblyListView list = vm::AssemblyList();
    // The lengths must agree before the loop, which uses the list's count to index the managed
    // array.
    ASSERT_EQ(assemblies->max_length, list.count);
    auto** objects = static_cast<CorvanObject**>(vm::ArrayFirstElement(assemblies));
    // Compares pointers in list order, so the array must hold the same reflection object that a
    // direct request for the assembly returns.
    for (size_t i = 0; i < list.count; ++i)
        EXPECT_EQ(objects[i], vm::GetAssemblyReflectionObject(list.entries[i])) << i;

    const AssemblyRecord* game = vm::AssemblyByName("Game");
    // The version and culture in the display name do not keep it from matching; the assembly is
    // found by its simple name, Game.
    EXPECT_EQ(Sys::AppDomain::LoadAssemblyByName(domain, Text("Game, Version=9.9.9.9, Culture=neutral"), nullptr, false),
              vm::GetAssemblyReflectionObject(game));
    // A name that is unknown or differs only in case gives null and raises nothing, so the caller
    // has to test the result.
    for (const char* missing : {"Nowhere", "game", ""})
        EXPECT_EQ(Sys::AppDomain::LoadAssemblyByName(domain, Text(missing), nullptr, false), nullptr) << missing;
    EXPECT_EQ(Sys::AppDomain::LoadAssemblyByName(domain, nullptr, nullptr, false), nullptr);
}

TEST_F(RuntimeCallsTest, EnvironmentVariables)
{
    using Env = Sys::ProcessEnvironment;
    setenv("VELMO_ICALL_EMPTY", "", 1);
    EXPECT_EQ(Env::GetVariable(Text("VELMO_ICALL_EMPTY")), nullptr);
    EXPECT_EQ(Env::GetVariable(Text("VELMO_ICALL_UNSET_EVER")), nullptr);

    // The value has a letter outside ASCII, so it survives only if both directions convert between
    // UTF-16 and UTF-8: the ü is one UTF-16 unit but two bytes in the environment.
    Env::SetVariable(Text("VELMO_ICALL_VALUE"), Text("grün"));
    EXPECT_EQ(vm::StringToUtf8(Env::GetVariable(Text("VELMO_ICALL_VALUE"))), "grün");
    // The environment has other variables in no promised order, so the test looks for its own name
    // among all of them.
    bool listed = false;
    ManagedArrayHeader* names = Env::GetVariableNames();
    auto** slots = static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(names));
    for (uint32_t i = 0; i < names->max_length; ++i)
        listed |= vm::StringToUtf8(slots[i]) == "VELMO_ICALL_VALUE";
    EXPECT_TRUE(listed);
    // Setting empty text removes the variable. getenv looks at the process environment directly,
    // so the check does not rely on GetVariable, which returns null for empty values too.
    Env::SetVariable(Text("VELMO_ICALL_VALUE"), vm::EmptyString());
    EXPECT_EQ(getenv("VELMO_ICALL_VALUE"), nullptr);
    // The variable is set once more so that the null value on the next line has something to
    // remove.
    Env::SetVariable(Text("VELMO_ICALL_VALUE"), Text("again"));
    Env::SetVariable(Text("VELMO_ICALL_VALUE"), nullptr);
    EXPECT_EQ(getenv("VELMO_ICALL_VALUE"), nullptr);

    std::string className;
    // Only the class of the exception matters here, so the returned message is dropped.
    RaisedMessage([] { Env::GetVariable(nullptr); }, &className);
    EXPECT_EQ(className, "ArgumentNullException");

    EXPECT_EQ(vm::StringToUtf8(Env::NewLineText()), "\n");
    EXPECT_EQ(Env::GetPlatformId(), 4);
    EXPECT_FALSE(vm::StringToUtf8(Env::GetOSVersionText()).empty());
    vm::SetConfigDirectory("/etc/velmo");
    // The path is the config directory, then mono, the framework version and the file name. The
    // version is asked of the runtime, so this check holds when the version changes.
    EXPECT_EQ(vm::StringToUtf8(Env::MachineConfigFilePath()), "/etc/velmo/mono/" + vm::GetFrameworkVersion() + "/machine.config");
    // Takes back the directory set above so that the setting does not outlast this check.
    vm::SetConfigDirectory(nullptr);
    EXPECT_EQ(vm::StringToUtf8(Env::GetSpecialFolderPath(5)), "");
}

TEST_F(RuntimeCallsTest, ObjectHashTypeAndCopy)
{
    VmClassRecord* counterClass = ClassNamed("Game.Counter");
    CorvanObject* counter = vm::AllocateManagedObject(counterClass);
    // The fields start right behind the object header, and m_Count is declared first, so index 0
    // is m_Count.
    auto* fields = reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(counter) + sizeof(CorvanObject));
    fields[0] = 41;
    // The hash must be the same on every call, since a hashed collection could not find the object
    // again otherwise.
    EXPECT_EQ(Sys::Object::GetHashCode(counter), Sys::Object::GetHashCode(counter));
    EXPECT_EQ(Sys::Object::TypeObjectOf(counter), vm::GetReflectionTypeObject(counterClass->byval_arg));

    // Addresses 8 bytes apart hash 2654435761 apart (mod 2^32); the objects are never read.
    alignas(16) uint8_t block[64] = {};
    const auto first = static_cast<uint32_t>(Sys::Object::GetHashCode(reinterpret_cast<CorvanObject*>(block)));
    const auto second = static_cast<uint32_t>(Sys::Object::GetHashCode(reinterpret_cast<CorvanObject*>(block + 8)));
    // The subtraction is unsigned and wraps, so the difference comes out right even when the
    // second hash is the smaller number.
    EXPECT_EQ(second - first, 2654435761u);

    // The copy must be a separate object of the same class with equal field bytes, which the 41
    // stored above shows.
    CorvanObject* copy = Sys::Object::ShallowCopy(counter);
    ASSERT_NE(copy, counter);
    EXPECT_EQ(vm::ObjectClass(copy), counterClass);
    EXPECT_EQ(reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(copy) + sizeof(CorvanObject))[0], 41);

    // Arrays and strings are longer than their class's instance size: a copy holds every element.
    ManagedArrayHeader* grid = vm::NewVectorOf(Core().int32_class, 100);
    // Only the last element is set, so a copy that stopped at the class's instance size would lose
    // it.
    static_cast<int32_t*>(vm::ArrayFirstElement(grid))[99] = 7;
    auto* gridCopy = reinterpret_cast<ManagedArrayHeader*>(Sys::Object::ShallowCopy(&grid->object));
    ASSERT_EQ(gridCopy->max_length, 100u);
    EXPECT_EQ(static_cast<int32_t*>(vm::ArrayFirstElement(gridCopy))[99], 7);
    VmClassRecord* bounded = vm::GetArrayClass(Core().int32_class, 2, false);
    // The box holds 3 * 4 = 12 elements, so flat index 11 is the last one. The unusual lower
    // bounds, 5 and -1, show whether the copy keeps the bounds as well as the elements.
    const int64_t lengths[] = {3, 4};
    const int64_t lowerBounds[] = {5, -1};
    ManagedArrayHeader* box = vm::AllocateArray(bounded, lengths, lowerBounds);
    static_cast<int32_t*>(vm::ArrayFirstElement(box))[11] = 9;
    auto* boxCopy = reinterpret_cast<ManagedArrayHeader*>(Sys::Object::ShallowCopy(&box->object));
    // A fatal check, because the lines below read through this pointer.
    ASSERT_NE(boxCopy->bounds, nullptr);
    EXPECT_EQ(boxCopy->bounds[0].lower_bound, 5);
    EXPECT_EQ(boxCopy->bounds[1].length, 4);
    EXPECT_EQ(static_cast<int32_t*>(vm::ArrayFirstElement(boxCopy))[11], 9);
    ManagedStringHeader* word = Text("a longer text than a string class holds");
    EXPECT_EQ(vm::StringToUtf8(reinterpret_cast<ManagedStringHeader*>(Sys::Object::ShallowCopy(&word->object))),
              "a longer text than a string class holds");

    std::string className;
    RaisedMessage([] { Sys::Collector::CancelFinalizer(nullptr); }, &className);
    EXPECT_EQ(className, "ArgumentNullException");
}

TEST_F(RuntimeCallsTest, ArraysFilledFromStoredFieldData)
{
    using mscorlib::System::Runtime::CompilerServices::RuntimeServices;
    EXPECT_EQ(RuntimeServices::StringDataOffset(), 20);
    VmClassRecord* tables = ClassNamed("Game.Tables");
    vm::EnsureClassInitialized(tables);
    // The iterator starts null and each call moves it on by one field. The fields come in
    // declaration order, so the first is s_Primes and the second s_Plain.
    void* iterator = nullptr;
    const VmFieldRecord* primes = vm::ClassNextField(tables, &iterator);
    const VmFieldRecord* plain = vm::ClassNextField(tables, &iterator);
    ASSERT_NE(primes, nullptr);
    ASSERT_NE(plain, nullptr);

    // Three int32 elements take 3 * 4 = 12 bytes, exactly what the field stores.
    ManagedArrayHeader* three = vm::NewVectorOf(Core().int32_class, 3);
    RuntimeServices::FillArrayFromField(three, primes);
    const auto* values = static_cast<const int32_t*>(vm::ArrayFirstElement(three));
    EXPECT_EQ(values[0], 2);
    EXPECT_EQ(values[1], 3);
    EXPECT_EQ(values[2], 5);

    struct Refusal
    {
        std::function<void()> call;
        const char* parameter;
        const char* message;
    };
    // Elements of a string array are references, and raw stored bytes must not be written over
    // them. The refusal names the array, while the other two name the field.
    ManagedArrayHeader* strings = vm::NewVectorOf(Core().string_class, 3);
    ManagedArrayHeader* four = vm::NewVectorOf(Core().int32_class, 4);
    // The lambdas capture the arrays and fields by reference, so the table may be used only while
    // these locals live.
    const Refusal refusals[] = {
        {[&] { RuntimeServices::FillArrayFromField(strings, primes); }, "array", "Cannot initialize array containing references"},
        {[&] { RuntimeServices::FillArrayFromField(three, plain); }, "field_handle", "Field doesn't have an RVA"},
        // Twelve stored bytes cannot fill sixteen.
        {[&] { RuntimeServices::FillArrayFromField(four, primes); }, "field_handle", "Field doesn't have an RVA"},
    };
    for (const Refusal& refusal : refusals)
    {
        // RaisedMessage gives the text and the class but not the parameter name, so the exception
        // is caught here to check both parts.
        try
        {
            refusal.call();
            ADD_FAILURE() << refusal.message;
        }
        catch (const CorvanExceptionWrapper& wrapper)
        {
            EXPECT_EQ(vm::ExceptionMessageUtf8(wrapper.exception), refusal.message);
            EXPECT_EQ(vm::testing::ParameterNameOf(wrapper.exception), refusal.parameter);
        }
    }
    try
    {
        RuntimeServices::RunTypeInitializer(nullptr);
        ADD_FAILURE();
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        // The parameter is reported as a dotted path to the handle's inner value, not as the plain
        // argument name.
        EXPECT_EQ(vm::testing::ParameterNameOf(wrapper.exception), "type.m_value");
    }
}

TEST_F(RuntimeCallsTest, UnsupportedCallsNameTheirStubAndReason)
{
    std::string className;
    const std::string token = RaisedMessage([] { mscorlib::System::Reflection::Emit::ModuleBuilder::getToken(nullptr, nullptr, false); }, &className);
    EXPECT_EQ(className, "NotSupportedException");
    // The message opens with the stub's source path and, in brackets, its line number. The check
    // stops at the bracket, so moving the stub within its file does not break the test.
    EXPECT_TRUE(token.starts_with("libcorvan/icalls/mscorlib/System.Reflection.Emit/ModuleBuilder("));
    EXPECT_TRUE(token.ends_with(") : Unsupported internal call for CORVAN:ModuleBuilder::getToken - System.Reflection.Emit is not supported."))
        << token;
    const std::string guid = RaisedMessage([] { Sys::AppDomain::InternalGetProcessGuid(nullptr); });
    // The reason of this call is wrapped in double quotes, unlike the one above, so the text is
    // checked from the opening quote to the closing one.
    EXPECT_NE(guid.find("CORVAN:AppDomain::InternalGetProcessGuid - \"This icall is only used in "), std::string::npos) << guid;
    EXPECT_TRUE(guid.ends_with("ProcessId.\"")) << guid;
    // Shows the whole format with known parts: path, line in brackets, call name and reason. The
    // last argument, true, puts the reason in quotes.
    EXPECT_EQ(UnsupportedInternalCallMessage("libcorvan/icalls/mscorlib/System/X", 7, "X::Y", "why", true),
              "libcorvan/icalls/mscorlib/System/X(7) : Unsupported internal call for CORVAN:X::Y - \"why\"");
    // The name in the message has a leading underscore that the C++ method lacks, so a search for
    // the method's name alone is not an exact match.
    const std::string frame = RaisedMessage([] { mscorlib::System::Security::SecurityFrame::GetSecurityFrame(0); });
    EXPECT_NE(frame.find("CORVAN:SecurityFrame::_GetSecurityFrame - "), std::string::npos);

    // These two calls return plain answers, null and false, where the calls above raise.
    EXPECT_EQ(mscorlib::System::Security::SecurityFrame::NoFrames(), nullptr);
    EXPECT_FALSE(mscorlib::System::Security::SecurityManager::QueryZeroB());
}
} // namespace
} // namespace corvan::icalls
