// The end-to-end program: the core library, CorvanTests and CorvanEndToEnd as metagen generates them (metadata file
// and registration), with their hand-written bodies, started, used and shut down through the embedding interface.
// The collector starts once per process, so the failing start-ups run first.
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.InteropServices/Marshal.h"
#include "Libraries/libcorvan/include/vm/MetadataFileChecksum.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/DelegateMarshalling.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Domain.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Runtime.h"
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"
#include "Libraries/libcorvan/vm/StackTrace.h"
#include "Libraries/libcorvan/vm/TypeInitializer.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"
#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"

#include "CorvanEndToEnd.gen.h"
#include "CorvanTests.gen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace corvan::vm::testing
{
namespace
{
// The same constant goes into EmbedApiInitialize and into the check of the root domain's
// friendly_name, so the two cannot drift apart.
const char* const kRootDomainName = "CORVAN Root Domain";

// Start-up reports a missing file when nothing lies at this path below its data directory. The
// helpers that copy, cut and rewrite the file all take the path from here, so they work on the
// file that start-up opens.
std::string MetadataPath(const std::string& dataDirectory)
{
    return dataDirectory + "/Metadata/global-metadata.dat";
}

// A data folder whose metadata file is the generated one cut to `keep` bytes (none at all for -1, whole for -2).
std::string DataFolderWithMetadata(const char* name, long keep)
{
    const std::string folder = (std::filesystem::temp_directory_path() / ("corvan-e2e-" + std::string(name))).string();
    // The folder's path depends on the name alone, so a run that stopped early leaves it behind.
    // It is emptied first because copy_file without options fails when its target already exists.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/Metadata");
    // With -1 the Metadata directory stays empty, while 0 copies the file and then cuts it to no
    // bytes: a missing file and an empty one are two different cases.
    if (keep >= 0 || keep == -2)
        std::filesystem::copy_file(MetadataPath(CORVAN_END_TO_END_DATA_DIR), MetadataPath(folder));
    // resize_file also lengthens a file, filling it with zero bytes, so keep has to stay within
    // the generated file's size for this to be a cut.
    if (keep >= 0)
        std::filesystem::resize_file(MetadataPath(folder), static_cast<uintmax_t>(keep));
    return folder;
}

// Looks a method up by name alone and returns the first match, so overloads are not told apart.
// The search begins at the current domain and therefore needs a started runtime. An unknown class
// or method gives null, which the callers either assert on or pass on.
const VmMethodRecord* Method(const char* assembly, const char* namespaze, const char* className, const char* name)
{
    const ImageRecord* image = EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), assembly));
    VmClassRecord* klass = EmbedApiClassFromName(image, namespaze, className);
    if (klass == nullptr)
        return nullptr;
    // The iterator is the enumeration's cursor: it starts as null, each call moves it on, and a
    // null method ends the loop.
    void* iterator = nullptr;
    while (const VmMethodRecord* method = EmbedApiClassGetMethods(klass, &iterator))
        if (strcmp(EmbedApiMethodGetName(method), name) == 0)
            return method;
    return nullptr;
}

const VmMethodRecord* Scenario(const char* name)
{
    return Method("CorvanEndToEnd", "CorvanEndToEnd", "Scenarios", name);
}

// Covers the CorvanTests assembly; EndToEndClass further down does the same for CorvanEndToEnd.
VmClassRecord* TestClass(const char* name)
{
    return EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "CorvanTests")),
                                 "CorvanTests", name);
}

// Copies sizeof(Value) bytes out of the box without checking its class, so the caller must name
// the type that was boxed. A null box, as a failed invoke returns, gives a zero value, and the
// comparison then fails instead of the process.
template <typename Value>
Value Unboxed(CorvanObject* box)
{
    Value value{};
    if (box != nullptr)
        memcpy(&value, EmbedApiObjectUnbox(box), sizeof(value));
    return value;
}

// The placeholder for null makes a missing exception show up as a readable mismatch. A class
// without a namespace would come out with a leading dot.
std::string ClassNameOf(const CorvanObject* object)
{
    return object == nullptr ? "<none>" : std::string(object->klass->namespaze) + "." + object->klass->name;
}

// Each UTF-16 unit is narrowed to one char, so the result is right for ASCII text, which is all
// these tests compare. A null string becomes a visible placeholder.
std::string ManagedText(CorvanObject* stringObject)
{
    if (stringObject == nullptr)
        return "<null>";
    auto* string = reinterpret_cast<ManagedStringHeader*>(stringObject);
    std::string text;
    for (int32_t i = 0; i < EmbedApiStringLength(string); ++i)
        text.push_back(static_cast<char>(EmbedApiStringChars(string)[i]));
    return text;
}

// Adds the field's offset to the address of the object itself, so it suits instance fields that
// hold a reference. Static fields are reached from the class's static_data instead, as the tests
// below do. An unknown field name gives null, the same answer as a field that holds null.
CorvanObject* ReferenceField(CorvanObject* object, const char* name)
{
    VmFieldRecord* field = EmbedApiClassGetFieldFromName(EmbedApiObjectGetClass(object), name);
    return field == nullptr ? nullptr
                            : *reinterpret_cast<CorvanObject**>(reinterpret_cast<uint8_t*>(object) +
                                                                EmbedApiFieldGetOffset(field));
}

// Start-up as the engine drives it.
bool StartAsTheEngineDoes(const std::string& dataDirectory)
{
    const char* arguments[] = {"corvan-end-to-end"};
    // The policy, arguments and directories are set before EmbedApiInitialize, because that call
    // already reads the metadata file from the data directory.
    EmbedApiSetUnhandledExceptionPolicy(0);
    EmbedApiSetCommandLineArguments(1, arguments);
    EmbedApiSetConfigDirectory((dataDirectory + "/etc").c_str());
    EmbedApiSetDataDirectory(dataDirectory.c_str());
    if (!EmbedApiInitialize(kRootDomainName))
        return false;
    // Set once the runtime is up. The name then appears in the root domain's setup as
    // m_configurationFile with ".config" appended, which the first test of the running runtime
    // checks.
    EmbedApiSetApplicationConfiguration("unused_application_configuration");
    return true;
}
} // namespace

// Rewrites the data folder's metadata file after `change` has edited its bytes.
void ChangeMetadata(const std::string& folder, const std::function<void(std::vector<uint8_t>&)>& change)
{
    std::ifstream in(MetadataPath(folder), std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration. The binary mode above keeps the bytes as they are.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    change(bytes);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // start-up opens the file. The length comes from the vector after the edit, so a change may
    // also grow or shrink the file.
    std::ofstream(MetadataPath(folder), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Returns a reference into the buffer, found through the table offset in the file's header, which
// counts from the start of the file. It stays valid until the vector reallocates. The table must
// hold at least one entry, since no count is checked here.
TypeDefinitionRecord& FirstTypeDefinition(std::vector<uint8_t>& bytes)
{
    const auto* header = reinterpret_cast<const MetadataHeader*>(bytes.data());
    return *reinterpret_cast<TypeDefinitionRecord*>(bytes.data() + header->tables[kTableTypeDefinitions].offset);
}

TEST(RuntimeStartupFailure, StopsInAnOrderlyWayWithoutAUsableMetadataFile)
{
    struct Case
    {
        const char* name;
        // Passed to DataFolderWithMetadata as the number of bytes to keep; LONG_MAX stands for the
        // whole file and is turned into that helper's -2.
        long keep;
        // Empty for the cases in which the length alone is wrong.
        std::function<void(std::vector<uint8_t>&)> change;
        // A fragment of the message that names the reason, so each case has to fail for its own
        // cause and not merely fail.
        const char* expected;
    };
    const Case cases[] = {
        {"missing", -1, nullptr, "is missing"},
        {"empty", 0, nullptr, "truncated"},
        {"truncated", 200, nullptr, "truncated"},
        // One byte of a name changed after the file was written.
        {"damaged", LONG_MAX, [](std::vector<uint8_t>& bytes) { bytes[bytes.size() / 2] ^= 0x20; },
         "the metadata file is damaged"},
        // Written wrong and sealed: a type whose field count is not the one the code was compiled with.
        {"inconsistent", LONG_MAX,
         [](std::vector<uint8_t>& bytes) {
             FirstTypeDefinition(bytes).field_count += 1;
             // Sealing comes after the edit. Without it the changed byte would be reported as
             // damage, as in the case before, and the comparison with the compiled code would not
             // be what refuses the file.
             SealMetadataImage(bytes.data(), bytes.size());
         },
         "does not belong to this program"},
    };
    for (const Case& c : cases)
    {
        const std::string folder = DataFolderWithMetadata(c.name, c.keep == LONG_MAX ? -2 : c.keep);
        if (c.change)
            ChangeMetadata(folder, c.change);
        ::testing::internal::CaptureStderr();
        // EXPECT and not ASSERT: a return from here would leave stderr captured, and the next
        // capture in this process would abort.
        EXPECT_FALSE(StartAsTheEngineDoes(folder)) << c.name;
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find("The managed runtime cannot start"), std::string::npos) << c.name << ": " << messages;
        EXPECT_NE(messages.find("global-metadata.dat"), std::string::npos) << c.name << ": " << messages;
        EXPECT_NE(messages.find(c.expected), std::string::npos) << c.name << ": " << messages;
        // A failed start has to put the runtime back to its first state with no thread attached.
        // The next case, and later the real start in RuntimeEndToEnd, begin from that state in the
        // same process.
        EXPECT_EQ(GetRuntimeState(), RuntimeState::kNotInitialized) << c.name;
        EXPECT_EQ(EmbedApiThreadCurrent(), nullptr) << c.name;
        std::filesystem::remove_all(folder);
    }
}

TEST(RuntimeStartupFailure, RefusesAMetadataFileFromAnotherMetagenRun)
{
    // The generated file with another run's digest: its indexes would point into tables this code does not have.
    const std::string folder = DataFolderWithMetadata("other-run", std::filesystem::file_size(MetadataPath(CORVAN_END_TO_END_DATA_DIR)));
    // Filled by the lambda below, so it holds the file's real digest only after ChangeMetadata has
    // returned. The compiled code carries the same value, which is why it is expected as the code
    // digest.
    uint64_t digest = 0;
    // Resealed, so the file is whole and only its digest tells it apart.
    ChangeMetadata(folder, [&digest](std::vector<uint8_t>& bytes) {
        auto* header = reinterpret_cast<MetadataHeader*>(bytes.data());
        digest = header->inputs_digest;
        // XOR with a nonzero constant gives a different value whatever the digest is, and the
        // expected file digest below can be computed the same way.
        header->inputs_digest = digest ^ 0x5a5a5a5a5a5a5a5aull;
        SealMetadataImage(bytes.data(), bytes.size());
    });
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(StartAsTheEngineDoes(folder));
    const std::string messages = ::testing::internal::GetCapturedStderr();
    char codeDigest[32];
    // The digest is padded to 16 hex digits, so leading zeros have to appear in the message too.
    // Twelve characters of text, 16 digits and the terminator make 29 bytes, which fit the 32 of
    // the buffer.
    snprintf(codeDigest, sizeof(codeDigest), "code digest %016llx", static_cast<unsigned long long>(digest));
    char fileDigest[32];
    snprintf(fileDigest, sizeof(fileDigest), "file digest %016llx",
             static_cast<unsigned long long>(digest ^ 0x5a5a5a5a5a5a5a5aull));
    EXPECT_NE(messages.find("comes from another metagen run"), std::string::npos) << messages;
    EXPECT_NE(messages.find(codeDigest), std::string::npos) << messages;
    EXPECT_NE(messages.find(fileDigest), std::string::npos) << messages;
    EXPECT_EQ(GetRuntimeState(), RuntimeState::kNotInitialized);
    std::filesystem::remove_all(folder);
}

// All tests of this fixture share one running runtime, so static fields, counters and loaded
// classes carry over from test to test. Tests that count therefore compare with a value read
// beforehand, or rely on being the one caller of a scenario. The shutdown test has to stay the
// last one.
class RuntimeEndToEnd : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Set to the opposite of what start-up is expected to write, so that the "no" found later
        // proves that an existing value is overwritten.
        setenv("MONO_XMLSERIALIZER_THS", "yes", 1);
        s_Started = StartAsTheEngineDoes(CORVAN_END_TO_END_DATA_DIR);
    }

    // A fatal failure in SetUp skips the test body, so after a failed start each test is reported
    // as failed without touching a runtime that is not there.
    void SetUp() override { ASSERT_TRUE(s_Started); }

    static bool s_Started;
};
bool RuntimeEndToEnd::s_Started = false;

TEST_F(RuntimeEndToEnd, StartsWithTheCoreClassesTheRootDomainAndTheFinalizerThread)
{
    const ImageRecord* corlib = EmbedApiCoreLibraryImage();
    ASSERT_NE(corlib, nullptr);
    EXPECT_STREQ(EmbedApiImageGetName(corlib), "mscorlib.dll");
    // The cached core classes must be the very records that a lookup by name returns: code that
    // compares class pointers depends on there being one record per class.
    EXPECT_EQ(CoreClasses().string_class, EmbedApiClassFromName(corlib, "System", "String"));
    EXPECT_EQ(CoreClasses().int32_class, EmbedApiClassFromName(corlib, "System", "Int32"));
    EXPECT_EQ(CoreClasses().thread_class, EmbedApiClassFromName(corlib, "System.Threading", "Thread"));
    EXPECT_EQ(CoreClasses().appdomain_class, EmbedApiClassFromName(corlib, "System", "AppDomain"));

    DomainRecord* domain = EmbedApiDomainGet();
    ASSERT_NE(domain, nullptr);
    EXPECT_STREQ(domain->friendly_name, kRootDomainName);
    EXPECT_EQ(domain->domain_id, 1);
    ASSERT_NE(domain->domain, nullptr);
    EXPECT_EQ(ClassNameOf(domain->domain), "System.AppDomain");
    EXPECT_EQ(ManagedText(ReferenceField(domain->setup, "m_applicationBase")), ".");
    EXPECT_EQ(ManagedText(ReferenceField(domain->setup, "m_configurationFile")),
              "unused_application_configuration.config");
    ASSERT_NE(domain->default_context, nullptr);
    // The main thread runs in the root domain's default context, by identity and not merely by
    // equal content.
    EXPECT_EQ(EmbedApiThreadCurrent()->current_context, domain->default_context);

    // The calling thread is the first managed thread; the finalizer thread is the other one attached.
    ASSERT_NE(EmbedApiThreadCurrent(), nullptr);
    EXPECT_EQ(EmbedApiThreadCurrent()->managed_id, 1);
    // Attaching a thread that is already attached gives back its existing record and creates no
    // second one.
    EXPECT_EQ(EmbedApiThreadAttach(domain), EmbedApiThreadCurrent());
    bool finalizerFound = false;
    // Looks through all attached threads, so nothing is assumed about the order in which they were
    // attached.
    for (uint32_t i = 0; i < AttachedThreadCount(); ++i)
        finalizerFound = finalizerFound || gc::IsFinalizerThread(AttachedThreadAt(i));
    EXPECT_TRUE(finalizerFound);
    EXPECT_STREQ(getenv("MONO_XMLSERIALIZER_THS"), "no");
    EXPECT_STREQ(getenv("MONO_REFLECTION_SERIALIZER"), "yes");
}

TEST_F(RuntimeEndToEnd, InvokesBodiesThroughTheirInvokersAndAdjustors)
{
    // A static method with a struct argument; its int result comes back boxed.
    struct Point
    {
        float x, y;
    };
    // The local struct has to match the layout of the managed Point, since the invoker reads the
    // value straight from this address.
    Point point{3.0f, -4.0f};
    int32_t scale = 2;
    // The argument array holds the address of each value-type argument, not a box.
    void* arguments[] = {&point, &scale};
    CorvanObject* exception = nullptr;
    CorvanObject* result =
        EmbedApiRuntimeInvoke(Method("CorvanTests", "CorvanTests", "Program", "Manhattan"), nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(EmbedApiObjectGetClass(result), CoreClasses().int32_class);
    // The distance is 3 + 4 = 7, and the scale of 2 makes it 14; the sign of y must not matter.
    EXPECT_EQ(Unboxed<int32_t>(result), 14);

    // A value-type instance method runs on the value given by address, through its adjustor.
    Point value{3.0f, 4.0f};
    result = EmbedApiRuntimeInvoke(Method("CorvanTests", "CorvanTests", "Point", "LengthSquared"), &value, nullptr,
                                   &exception);
    EXPECT_EQ(exception, nullptr);
    // 3 * 3 + 4 * 4 = 25.
    EXPECT_FLOAT_EQ(Unboxed<float>(result), 25.0f);

    // A static constructor runs once however often its class is used.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(Unboxed<int32_t>(EmbedApiRuntimeInvoke(Scenario("CounterRuns"), nullptr, nullptr, &exception)), 1);

    // Both entries of a multicast delegate run, the earlier first.
    int32_t amount = 5;
    void* delegateArguments[] = {&amount};
    EXPECT_EQ(Unboxed<int32_t>(EmbedApiRuntimeInvoke(Scenario("CallCombined"), nullptr, delegateArguments, &exception)),
              10);
}

TEST_F(RuntimeEndToEnd, ReportsManagedFailuresInTheExceptionCell)
{
    struct Case
    {
        const char* method;
        const char* exceptionClass;
        const char* message;
    };
    const Case cases[] = {
        {"NoCode", "System.ExecutionEngineException",
         "Attempting to call method 'CorvanEndToEnd.Scenarios::NoCode' for which no ahead of time (AOT) code was "
         "generated."},
        {"CastToCircle", "System.InvalidCastException", "Unable to cast object of type 'Square' to type 'Circle'."},
    };
    // One object serves both cases: it is a valid Shape but no Circle, so the cast has to fail on
    // its actual class.
    CorvanObject* square = EmbedApiNewObject(TestClass("Square"));
    ASSERT_NE(square, nullptr);
    for (const Case& c : cases)
    {
        void* arguments[] = {square};
        CorvanObject* exception = nullptr;
        // A failed call returns null and puts the exception in the cell, so the two results are
        // checked together.
        EXPECT_EQ(EmbedApiRuntimeInvoke(Scenario(c.method), nullptr, arguments, &exception), nullptr) << c.method;
        EXPECT_EQ(ClassNameOf(exception), c.exceptionClass) << c.method;
        // The test for null keeps a case that raised nothing from reading a message out of no
        // object; it then fails by comparison.
        EXPECT_EQ(exception == nullptr ? "" : ExceptionMessageUtf8(exception), c.message) << c.method;
    }
    // Without a cell the exception is dropped, not raised.
    EXPECT_EQ(EmbedApiRuntimeInvoke(Scenario("NoCode"), nullptr, nullptr, nullptr), nullptr);
}

TEST_F(RuntimeEndToEnd, AnExceptionCrossesANativeFrameAndKeepsItsFirstFrames)
{
    CorvanObject* exception = nullptr;
    EmbedApiRuntimeInvoke(Scenario("CatchAcrossNative"), nullptr, nullptr, &exception);
    // ASSERT, because everything below reads the exception.
    ASSERT_EQ(ClassNameOf(exception), "System.InvalidOperationException");
    EXPECT_EQ(ExceptionMessageUtf8(exception), "boom");

    // The finally ran once; the rethrow kept the frames of the first raise, innermost first.
    VmClassRecord* scenarios = EmbedApiMethodGetClass(Scenario("Throw"));
    VmFieldRecord* finallyRuns = EmbedApiClassGetFieldFromName(scenarios, "s_FinallyRuns");
    ASSERT_NE(finallyRuns, nullptr);
    // A static field lies at its offset within the class's static block, not within an object. The
    // exact value of 1 holds because this test is the one place that runs CatchAcrossNative; a
    // second caller in this process would need a before-and-after comparison instead.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(static_cast<uint8_t*>(scenarios->static_data) + EmbedApiFieldGetOffset(finallyRuns)),
              1);
    auto* frames = ExceptionFrames(exception);
    ASSERT_NE(frames, nullptr);
    // The frames array holds method records as raw pointers, innermost first, so they can be
    // compared by identity with the record that Scenario finds.
    const auto* methods = static_cast<const VmMethodRecord**>(ManagedArrayElements(frames));
    std::string names;
    for (uint32_t i = 0; i < EmbedApiArrayLength(frames); ++i)
        names += std::string(methods[i]->name) + " ";
    // Has to come before methods[0] is read.
    ASSERT_GE(EmbedApiArrayLength(frames), 2u) << names;
    EXPECT_EQ(methods[0], Scenario("Throw")) << names;
    // Native frames in between map to whatever method's code lies below them (no symbol map here), so only the order
    // of the two managed frames is certain.
    const size_t outer = names.find("CatchAcrossNative ");
    EXPECT_NE(outer, std::string::npos) << names;
    // The names were joined from the innermost frame outwards, so a later position in the text
    // means a frame further out.
    EXPECT_GT(outer, names.find("Throw ")) << names;
}

TEST_F(RuntimeEndToEnd, GeneratedConstructorsRunTheBaseConstructor)
{
    VmClassRecord* derived =
        EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "CorvanEndToEnd")),
                              "CorvanEndToEnd", "Derived");
    ASSERT_NE(derived, nullptr);
    const VmMethodRecord* constructor = Method("CorvanEndToEnd", "CorvanEndToEnd", "Derived", ".ctor");
    ASSERT_NE(constructor, nullptr);
    ASSERT_NE(constructor->code, nullptr) << "metagen writes the body";
    VmClassRecord* base = derived->parent;
    VmFieldRecord* constructed = EmbedApiClassGetFieldFromName(base, "s_Constructed");
    ASSERT_NE(constructed, nullptr);
    // The class is made ready before its counter is touched: the address below is computed from
    // static_data by hand, and a type initializer that ran between the two readings could change
    // the count.
    RunTypeInitializerOnce(base);
    EnsureClassInitialized(base);
    auto* count = reinterpret_cast<int32_t*>(static_cast<uint8_t*>(base->static_data) + EmbedApiFieldGetOffset(constructed));
    // Compared as a difference, since other code in this process may already have constructed
    // objects of this class.
    const int32_t before = *count;
    // The object is allocated after the count was read, so a rise of exactly one shows that the
    // allocation runs no constructor and that the derived constructor reaches its base's once.
    RuntimeInvokeUnchecked(constructor, AllocateManagedObject(derived), nullptr);
    EXPECT_EQ(*count, before + 1);
}

TEST_F(RuntimeEndToEnd, GeneratedFinalizersReleaseThenRunTheBaseFinalizerAndReraise)
{
    VmClassRecord* owner = EmbedApiClassFromName(
        EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "CorvanEndToEnd")), "CorvanEndToEnd", "NativeOwner");
    ASSERT_NE(owner, nullptr);
    EnsureClassInitialized(owner);
    EnsureClassInitialized(owner->parent);
    // The generated struct describes the static block, so the fields are read by name. The base
    // class keeps its statics in a block of its own, reached through parent.
    auto* statics = static_cast<CorvanEndToEnd_NativeOwner_StaticFields*>(owner->static_data);
    auto* baseStatics = static_cast<CorvanEndToEnd_FinalizerBase_StaticFields*>(owner->parent->static_data);
    const VmMethodRecord* finalize = Method("CorvanEndToEnd", "CorvanEndToEnd", "NativeOwner", "Finalize");
    ASSERT_NE(finalize, nullptr);
    ASSERT_NE(finalize->code, nullptr);
    CorvanObject* object = AllocateManagedObject(owner);
    const int32_t released = statics->s_Released;
    const int32_t finalized = baseStatics->s_Finalized;
    // The finalizer is invoked directly, so its effect is there when the call returns, without
    // waiting for a collection or for the finalizer thread.
    RuntimeInvokeUnchecked(finalize, object, nullptr);
    EXPECT_EQ(statics->s_Released, released + 1);
    EXPECT_EQ(baseStatics->s_Finalized, finalized + 1);

    // A release that raises: the base finalizer still runs, then the exception goes on.
    statics->s_FailRelease = true;
    CorvanObject* exception = nullptr;
    EmbedApiRuntimeInvoke(finalize, object, nullptr, &exception);
    // The flag is static and would make later finalizers of this class raise too, so it is cleared
    // before anything is checked.
    statics->s_FailRelease = false;
    EXPECT_EQ(ClassNameOf(exception), "System.InvalidOperationException");
    // Two more than before the first run: the release counts itself even in the run in which it
    // raises.
    EXPECT_EQ(statics->s_Released, released + 2);
    EXPECT_EQ(baseStatics->s_Finalized, finalized + 2);
}

TEST_F(RuntimeEndToEnd, TypedStubsDispatchThroughTheVtableAndTheInterfaceOffsets)
{
    auto* circle = reinterpret_cast<CorvanTests_Circle*>(AllocateManagedObject(TestClass("Circle")));
    // Set by hand because the allocation runs no constructor. With a radius of 2 the area is pi *
    // 4, which is what both stubs must return.
    circle->m_Radius = 2.0;
    EXPECT_DOUBLE_EQ(CorvanTests_Shape_Area_Virtual(circle), 3.141592653589793 * 4.0);
    EXPECT_DOUBLE_EQ(CorvanTests_IShape_Area_Interface(circle), 3.141592653589793 * 4.0);
    EXPECT_EQ(ManagedText(&CorvanTests_INamed_Name_Interface(circle)->object), "circle");
    auto* square = reinterpret_cast<CorvanTests_Square*>(AllocateManagedObject(TestClass("Square")));
    // Square implements INamed.Name explicitly: the interface stub reaches it, the class's own Name is Shape's.
    EXPECT_EQ(ManagedText(&CorvanTests_INamed_Name_Interface(square)->object), "square");
    EXPECT_EQ(ManagedText(&CorvanTests_Shape_Name_Virtual(square)->object), "shape");
    CorvanTests_Circle* none = nullptr;
    try
    {
        // The typed stubs have no exception cell, so a managed exception leaves them as a C++
        // throw of CorvanExceptionWrapper.
        CorvanTests_Shape_Area_Virtual(none);
        ADD_FAILURE() << "a null receiver must raise";
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        EXPECT_EQ(ClassNameOf(raised.exception), "System.NullReferenceException");
    }
}

TEST_F(RuntimeEndToEnd, FramesInsideGenericMethodInstancesMapToTheInstance)
{
    const MetadataRegistration* metadata = GetMetadataRegistration();
    const CodeRegistration* code = GetCodeRegistration();
    // Keeps the loop from passing on an empty table.
    ASSERT_GT(metadata->generic_method_table_count, 0);
    // Every entry with code maps back to its own instance; the test assembly's Get is among them.
    bool sawGet = false;
    for (int32_t i = 0; i < metadata->generic_method_table_count; ++i)
    {
        const GenericMethodTableEntry& entry = metadata->generic_method_table[i];
        // The table entry does not hold the code itself but an index into the code registration's
        // pointer array, so both records must come from the same generation run.
        const CorvanMethodPointer pointer = code->generic_method_pointers[entry.generic_method_pointer_index];
        // An instance without compiled code has no address to map back.
        if (pointer == nullptr)
            continue;
        // The body's first byte: an empty body is a single return instruction, with no second byte of its own.
        const VmMethodRecord* method = MethodForCodeAddress(reinterpret_cast<uintptr_t>(pointer));
        ASSERT_NE(method, nullptr) << "entry " << i;
        // The record found must be the instance and not the generic definition it was made from.
        EXPECT_TRUE(method->is_inflated);
        EXPECT_EQ(method->code, pointer);
        sawGet = sawGet || strcmp(method->name, "Get") == 0;
    }
    EXPECT_TRUE(sawGet);
}

TEST_F(RuntimeEndToEnd, SlotsWithoutCodeHoldTheStubOfTheirSignature)
{
    VmClassRecord* scenarios = EmbedApiMethodGetClass(Scenario("Throw"));
    // The field serves for its type alone: it leads to the class of Box over double without
    // building a generic instance by hand.
    VmFieldRecord* field = EmbedApiClassGetFieldFromName(scenarios, "s_DoubleBox");
    ASSERT_NE(field, nullptr);
    VmClassRecord* doubleBox = ClassFromType(field->type);
    ASSERT_NE(doubleBox, nullptr);
    // Done before the loop, which reads the vtable that belongs to the initialized class.
    EnsureClassInitialized(doubleBox);
    const VmVTableEntry* get = nullptr;
    // Slots may have no method, so that is tested before the name is read.
    for (uint16_t i = 0; i < doubleBox->vtable_count; ++i)
        if (doubleBox->vtable[i].method != nullptr && strcmp(doubleBox->vtable[i].method->name, "Get") == 0)
            get = &doubleBox->vtable[i];
    ASSERT_NE(get, nullptr);
    // The method record and the slot disagree on purpose: the method has no code, yet a call
    // through the slot must land on something callable that raises a managed exception.
    ASSERT_EQ(get->method->code, nullptr) << "no instance of Box<float64>::Get has code";
    ASSERT_NE(get->code, nullptr) << "the slot holds the unresolved-call stub";
    try
    {
        // The return type has to match the signature for which the stub was chosen. The null
        // receiver does no harm, since the stub raises before it looks at it.
        corvan::vm::CallCodeOfMethod<double>(get->code, get->method, nullptr);
        ADD_FAILURE() << "the stub must raise";
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        EXPECT_EQ(ClassNameOf(raised.exception), "System.ExecutionEngineException");
        const std::string message = ExceptionMessageUtf8(raised.exception);
        // The text starts at the method's name and the class is checked separately, which leaves
        // open how the full name of the instance is written. Box`1 is the metadata name of a
        // generic type with one parameter.
        EXPECT_NE(message.find("Get' for which no ahead of time (AOT) code was generated."), std::string::npos) << message;
        EXPECT_NE(message.find("Box`1"), std::string::npos) << message;
    }
}

TEST_F(RuntimeEndToEnd, MonitorsNestAndRefuseAnExitWithoutAnEnter)
{
    CorvanObject* object = EmbedApiNewObject(TestClass("Square"));
    // Two enters by the same thread need two exits; the third exit then finds no lock held and has
    // to raise instead of being ignored.
    EmbedApiMonitorEnter(object);
    EmbedApiMonitorEnter(object);
    EmbedApiMonitorExit(object);
    EmbedApiMonitorExit(object);
    CorvanObject* raised = nullptr;
    try
    {
        EmbedApiMonitorExit(object);
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        raised = wrapper.exception;
    }
    EXPECT_EQ(ClassNameOf(raised), "System.Threading.SynchronizationLockException");
}

// Last: ends the runtime of this process.
namespace
{
VmClassRecord* EndToEndClass(const char* name)
{
    return EmbedApiClassFromName(
        EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "CorvanEndToEnd")), "CorvanEndToEnd", name);
}

// Native functions the marshalled delegates stand behind, each of the exact type the delegate's invoke calls it
// through (a delegate argument arrives as an untyped function pointer).
CorvanEndToEnd_Extent_Native NativeMeasure(const char* label, int32_t wide, CorvanEndToEnd_Extent_Native size,
                                           void* relayFunction)
{
    // The signature has to be the one under which the delegate's method was wrapped: one int in,
    // one int out.
    const auto relay = reinterpret_cast<int32_t (*)(int32_t)>(relayFunction);
    // With the label "four" and an extent of 2.5 by 5, the width becomes 2.5 * 4 = 10, and the
    // height goes through the managed Triple and becomes 15. The boolean argument comes back as
    // the first field.
    return {wide, size.width * static_cast<float>(strlen(label)), static_cast<float>(relay(static_cast<int32_t>(size.height)))};
}
int32_t NativeIsEven(int32_t value)
{
    return value % 2 == 0 ? 7 : 0;  // any nonzero answer is true
}
int32_t NativeNegate(int32_t x)
{
    return -x;
}

// The cast is not checked: the class named by type must be the one that the Delegate struct
// describes, and the function must have the native signature of that delegate.
template <typename Delegate>
Delegate* DelegateOverNative(const char* type, void* function)
{
    return reinterpret_cast<Delegate*>(
        DelegateForNativeFunction(reinterpret_cast<CorvanMethodPointer>(function), EndToEndClass(type)));
}

// An IntFunc over the native-callable static method Triple.
CorvanEndToEnd_IntFunc* TripleDelegate()
{
    const VmMethodRecord* triple = Scenario("Triple");
    CorvanObject* delegate = AllocateManagedObject(EndToEndClass("IntFunc"));
    // The target is null because Triple is static. The method record is passed along with its code
    // pointer, and the two must belong together.
    InitializeDelegate(delegate, nullptr, triple->code, triple);
    return reinterpret_cast<CorvanEndToEnd_IntFunc*>(delegate);
}

// Turns a raise into text of the form "Class: message", so that class and message are checked in
// one comparison. A call that raises nothing gives a text that matches no expectation. C++
// exceptions of other types pass through.
std::string RaisedMessage(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        return ClassNameOf(raised.exception) + ": " + ExceptionMessageUtf8(raised.exception);
    }
    return "<nothing raised>";
}
} // namespace

TEST_F(RuntimeEndToEnd, DelegatesOverNativeFunctionsPassNativeFormsAndReturnManagedOnes)
{
    auto* measure = DelegateOverNative<CorvanEndToEnd_Measure>("Measure", reinterpret_cast<void*>(&NativeMeasure));
    ManagedStringHeader* label = EmbedApiStringNew("four");
    // The string arrives as UTF-8, the boolean as 1, the record in its native form, the delegate as the reverse
    // wrapper of its static method; the native record comes back with a nonzero boolean read as true.
    const CorvanEndToEnd_Extent result =
        CorvanEndToEnd_Measure_Invoke(measure, label, true, CorvanEndToEnd_Extent{false, 2.5f, 5.0f}, TripleDelegate(), nullptr);
    // The extent goes in with false and comes back with true, because NativeMeasure puts the
    // separate boolean argument into that field.
    EXPECT_TRUE(result.fixedSize);
    EXPECT_FLOAT_EQ(result.width, 10.0f);
    EXPECT_FLOAT_EQ(result.height, 15.0f);

    auto* check = DelegateOverNative<CorvanEndToEnd_Check>("Check", reinterpret_cast<void*>(&NativeIsEven));
    // For 4 the native function answers 7, which must be read as true even though it is not 1; for
    // 3 it answers 0.
    EXPECT_TRUE(CorvanEndToEnd_Check_Invoke(check, 4, nullptr));
    EXPECT_FALSE(CorvanEndToEnd_Check_Invoke(check, 3, nullptr));

    // A delegate whose Invoke is written by hand reaches the native function through the same invoke.
    auto* negate = DelegateOverNative<CorvanEndToEnd_IntFunc>("IntFunc", reinterpret_cast<void*>(&NativeNegate));
    EXPECT_EQ(CorvanEndToEnd_IntFunc_Invoke(negate, 7, nullptr), -7);
}

TEST_F(RuntimeEndToEnd, RecordsConvertToTheirNativeFormAndBack)
{
    // The conversions are found through the class's type, the way marshalling code finds them at
    // run time, and not by naming the generated functions.
    const InteropDataRecord* interop = InteropRecordForType(EndToEndClass("Hooks")->byval_arg);
    ASSERT_NE(interop, nullptr);
    ASSERT_NE(interop->to_native, nullptr);
    ASSERT_NE(interop->from_native, nullptr);
    ASSERT_NE(interop->cleanup, nullptr);
    using Conversion = void (*)(void*, void*, const InteropDataRecord*);

    CorvanEndToEnd_Hooks hooks{};
    hooks.enabled = true;
    hooks.callback = TripleDelegate();
    hooks.handle = 0x1234;
    hooks.extent = CorvanEndToEnd_Extent{true, 1.5f, 2.5f};
    // One boolean is true and the other false, so a conversion that wrote a constant would be
    // noticed.
    hooks.visible = false;
    CorvanEndToEnd_Hooks_Native native{};
    // The arguments are the source, the destination and the interop record. The record stores the
    // conversion as an untyped pointer, so the cast supplies the signature.
    reinterpret_cast<Conversion>(interop->to_native)(&hooks, &native, interop);
    EXPECT_EQ(native.enabled, 1);
    EXPECT_EQ(native.visible, 0);
    EXPECT_EQ(native.handle, 0x1234);
    // The nested record has to be converted field by field as well, since its boolean also changes
    // form.
    EXPECT_EQ(native.extent.fixedSize, 1);
    EXPECT_FLOAT_EQ(native.extent.height, 2.5f);
    ASSERT_NE(native.callback, nullptr);
    // Native code calls back into the managed Triple through the plain function pointer: 5 * 3 =
    // 15.
    EXPECT_EQ(reinterpret_cast<int32_t (*)(int32_t)>(native.callback)(5), 15);

    // Back: any nonzero integer is true, and a native function becomes a delegate that calls it.
    native.enabled = 2;
    native.extent.fixedSize = 0;
    native.callback = reinterpret_cast<void*>(&NativeNegate);
    CorvanEndToEnd_Hooks back{};
    reinterpret_cast<Conversion>(interop->from_native)(&native, &back, interop);
    EXPECT_TRUE(back.enabled);
    EXPECT_FALSE(back.extent.fixedSize);
    EXPECT_EQ(back.handle, 0x1234);
    ASSERT_NE(back.callback, nullptr);
    EXPECT_EQ(CorvanEndToEnd_IntFunc_Invoke(back.callback, 7, nullptr), -7);
    // Handed to native code again it is the function itself; no function is no delegate.
    CorvanEndToEnd_Hooks_Native again{};
    CorvanEndToEnd_Hooks_ToNative(&back, &again);
    // A delegate made from a native function gives back that same pointer, not a new wrapper
    // around the delegate, so a round trip does not stack wrappers.
    EXPECT_EQ(again.callback, reinterpret_cast<void*>(&NativeNegate));
    native.callback = nullptr;
    // The target still holds the delegate of the earlier conversion, so the null below shows that
    // the field is overwritten and not skipped.
    CorvanEndToEnd_Hooks_FromNative(&native, &back);
    EXPECT_EQ(back.callback, nullptr);
    CorvanEndToEnd_Hooks_CleanupNative(&native);
}

// Refused records are checked by the start of the message: rfind from position 0 can match nowhere
// but at the beginning, so the class of the exception is fixed and the rest of the text is left
// open.
TEST_F(RuntimeEndToEnd, SizeOfAMarshalledRecordIsItsNativeStructsSize)
{
    using icalls::mscorlib::System::Runtime::InteropServices::Marshal;
    const auto sizeOf = [](const char* name) {
        return Marshal::SizeOf(
            reinterpret_cast<ReflectionTypeObject*>(GetReflectionTypeObject(EndToEndClass(name)->byval_arg)));
    };
    // Booleans and delegates make these records non-blittable: their size is that of the converted form.
    EXPECT_EQ(sizeOf("Extent"), static_cast<int32_t>(sizeof(CorvanEndToEnd_Extent_Native)));
    EXPECT_EQ(sizeOf("Hooks"), static_cast<int32_t>(sizeof(CorvanEndToEnd_Hooks_Native)));
    // A record whose conversions refuse it has no native size.
    for (const char* refused : {"HitRecord", "ContactsRecord"})
        EXPECT_EQ(RaisedMessage([&] { sizeOf(refused); }).rfind("System.ArgumentException: ", 0), 0u) << refused;
}

// The records are all zero, so the refusal rests on the type of the field and not on what it
// holds: even a null reference is refused, in both directions.
TEST_F(RuntimeEndToEnd, RecordsHoldingReferencesAreRefusedBeforeNativeCodeSeesThem)
{
    const std::string reference = "System.Runtime.InteropServices.MarshalDirectiveException: Cannot marshal field "
                                  "'m_Controller' of type 'HitRecord': Reference type field marshaling is not supported.";
    const std::string array = "System.Runtime.InteropServices.MarshalDirectiveException: Cannot marshal field "
                              "'m_Contacts' of type 'ContactsRecord'.";
    CorvanEndToEnd_HitRecord hit{};
    CorvanEndToEnd_HitRecord_Native hitNative{};
    CorvanEndToEnd_ContactsRecord contacts{};
    CorvanEndToEnd_ContactsRecord_Native contactsNative{};
    struct Case
    {
        std::function<void()> call;
        // A reference to one of the two strings above, which are declared before the cases and
        // outlive them.
        const std::string& message;
    };
    const Case cases[] = {
        {[&] { CorvanEndToEnd_HitRecord_ToNative(&hit, &hitNative); }, reference},
        {[&] { CorvanEndToEnd_HitRecord_FromNative(&hitNative, &hit); }, reference},
        {[&] { CorvanEndToEnd_ContactsRecord_ToNative(&contacts, &contactsNative); }, array},
        {[&] { CorvanEndToEnd_ContactsRecord_FromNative(&contactsNative, &contacts); }, array},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaisedMessage(c.call), c.message);
}

TEST_F(RuntimeEndToEnd, ShutsDownInReverseWithoutHanging)
{
    std::atomic<bool> done{false};
    // A shutdown that waits for a thread that does not end would hang the whole test run. The
    // watchdog polls 200 times at 100 ms, so after about 20 seconds it stops the process with a
    // message.
    std::thread watchdog([&done] {
        for (int i = 0; i < 200 && !done.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Checked again because the loop also ends when its tries run out, and shutdown may have
        // finished during the last sleep.
        if (!done.load())
        {
            fprintf(stderr, "Shutdown did not finish: stopping the test process.\n");
            std::abort();
        }
    });
    EmbedApiShutdown();
    done.store(true);
    // Joined before done goes out of scope, since the thread reads it by reference; destroying a
    // thread that is still joinable would also terminate the process.
    watchdog.join();
    EXPECT_EQ(GetRuntimeState(), RuntimeState::kShutDown);
    // The calling thread counts as attached too, so shutdown has to detach it along with the
    // finalizer thread and leave no record behind.
    EXPECT_EQ(EmbedApiThreadCurrent(), nullptr);
    EXPECT_EQ(AttachedThreadCount(), 0u);
    // The cached classes belong to the runtime that has ended, so the cache must be emptied and
    // not left with stale pointers.
    EXPECT_EQ(CoreClasses().corlib, nullptr);
}
} // namespace corvan::vm::testing
