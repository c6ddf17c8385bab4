// The Java bridge against a real Java virtual machine (started once per process, -Xcheck:jni on): objects built by
// class name with arguments, typed calls and static fields, arrays both ways, a Java exception raised as managed,
// a managed runnable run by Java on the calling thread, and the refusals of a second start and a missing libjvm.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "JavaBridgeTests.gen.h"
#include "Platform/JavaVM/JavaVirtualMachine.h"
#include "Runtime/Bindings/AndroidJNIBindings.h"
#include "Runtime/Bindings/JavaVM/JavaVMInternalCalls.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using corvan::vm::AsObject;
using corvan::vm::CallMethod;
using Handle = VelmoEngine_JavaObjectHandle;
using ClassHandle = VelmoEngine_JavaClassHandle;

// The stubs first, then the VM's table over them at every start of the runtime, as a program with a VM would.
void RegisterVMTable() { RegisterJavaVMInternalCalls(); }
// Namespace-scope initialisers run from top to bottom within a file, so the stubs go in before the
// next line adds the VM's registrar. Swapping these two lines would swap that order. The bools
// give each call an initialiser to run in, and SetUp checks both.
const bool kStubsInstalled = InstallAndroidJNIBindings();
// This only queues RegisterVMTable; the registration itself happens when the runtime starts. The
// VM must therefore be running by then, or RegisterJavaVMInternalCalls registers nothing and the
// stubs stay.
const bool kTableInstalled = AddInternalCallRegistrar(&RegisterVMTable);

// Outcomes of both start attempts, kept so that a later test can check the refused one without
// repeating it.
struct StartResults
{
    // Each default is the failing answer, so a result that was never filled in fails its check:
    // missingLibrary is expected to be false and started to be true.
    bool missingLibrary = true;
    bool started = false;
};

// Before the runtime starts (its registrars need the VM): a start from a path with no libjvm, then the real one.
const StartResults& StartVMOnce()
{
    // A function-local static runs its initialiser once, so every test shares one VM and later
    // calls only read the stored results.
    static const StartResults results = [] {
        StartResults r;
        velmo::javavm::JavaVMSettings missing;
        missing.libjvmPath = "/nonexistent/libjvm.so";
        missing.classPath = "/nonexistent";
        // The missing path has to be tried first. Once a VM runs, any further start is refused,
        // and a false here would then say nothing about the library path.
        r.missingLibrary = velmo::javavm::StartJavaVM(missing);
        velmo::javavm::JavaVMSettings settings;
        settings.libjvmPath = velmo_test_paths::TestPath("VELMO_LIBJVM");
        settings.classPath = velmo_test_paths::TestPath("VELMO_JAVA_CLASS_PATH");
        r.started = velmo::javavm::StartJavaVM(settings);
        return r;
    }();
    return results;
}

VmClassRecord* EngineClass(const char* name) { return FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", name); }
// The namespace is fixed to System, so callers pass bare names such as "Int32", "String" or
// "IntPtr".
VmClassRecord* CoreClass(const char* name) { return FindClassInAssembly("mscorlib.dll", "System", name); }
ManagedStringHeader* Str(const char* text) { return corvan::vm::NewStringFromUtf8(text); }
// A null string becomes "(null)", so a comparison fails with readable text instead of
// dereferencing null, and null stays distinct from an empty string.
std::string Utf8(ManagedStringHeader* text) { return text != nullptr ? ManagedStringRefToUtf8(text).c_str() : "(null)"; }

// Arguments travel in an object array, so an int must be boxed first. The box is an Int32, which
// matches a Java int parameter such as the one of setLength.
CorvanObject* BoxInt(int32_t value) { return corvan::vm::BoxValue(CoreClass("Int32"), &value); }

// Builds the argument list of a Java call, one element per Java parameter. An empty list gives an
// array of length zero, not null, and that is how the tests pass "no arguments".
ManagedArrayHeader* Objects(std::initializer_list<CorvanObject*> items)
{
    ManagedArrayHeader* array = corvan::vm::CodegenNewVector(corvan::vm::GetVectorClass(corvan::vm::CoreClasses().object_class), items.size());
    int32_t i = 0;
    for (CorvanObject* item : items)
        corvan::vm::StoreArrayReference(array, i++, item);
    return array;
}

// Makes a managed array of plain values. T and elementClass must describe the same type, as
// int32_t with "Int32": the array is allocated from the class name but written through T. For
// example, {3, -4, 5} gives an Int32 array of length 3.
template<class T>
ManagedArrayHeader* ValuesOf(const char* elementClass, std::initializer_list<T> values)
{
    ManagedArrayHeader* array = corvan::vm::CodegenNewVector(corvan::vm::GetVectorClass(CoreClass(elementClass)), values.size());
    int32_t i = 0;
    for (T value : values)
        corvan::vm::ArrayElementAt<T>(array, i++) = value;
    return array;
}

// Fixture for all the tests here: it brings up the VM, then the managed runtime, then the typed
// method records. The static helpers wrap Java objects and classes in managed handles.
class JavaVMBridgeTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp makes the test framework skip the test body, so no test runs
        // against stubs or without a VM.
        ASSERT_TRUE(kStubsInstalled && kTableInstalled);
        // The VM must be up before the base SetUp starts the runtime, because the registrars that
        // run then need it.
        ASSERT_TRUE(StartVMOnce().started) << "no Java VM: libjvm at " << velmo_test_paths::TestPath("VELMO_LIBJVM");
        ScriptingRuntimeTest::SetUp();
        JavaBridgeTests_TypedForms_Records(nullptr);
        // Holds the typed forms of the generic calls, one per result type, such as InvokeMethod
        // for Int32 or String. The tests hand these to CallMethod, whose C++ return type has to
        // agree with the form chosen.
        records = JavaBridgeTests_TypedForms_Records_Uses();
    }

    // Allocation and construction are separate steps: the managed object exists first, and its
    // constructor then builds the Java object from the class name and arguments.
    static Handle* NewObject(const char* className, ManagedArrayHeader* args)
    {
        auto* handle = corvan::vm::NewObject<Handle>(EngineClass("JavaObjectHandle"));
        VelmoEngine_JavaObjectHandle_ctor_Name(handle, Str(className), args, nullptr);
        return handle;
    }
    // The constructor looks the class up at once, so an unknown name raises here and not at the
    // first call. Names work with dots or slashes; the tests use both for Integer.
    static ClassHandle* NewClass(const char* className)
    {
        auto* handle = corvan::vm::NewObject<ClassHandle>(EngineClass("JavaClassHandle"));
        VelmoEngine_JavaClassHandle_ctor_Name(handle, Str(className), nullptr);
        return handle;
    }
    // The typed records are declared on JavaObjectHandle, so static calls and static field reads
    // through a class handle pass it as its base.
    static Handle* AsHandle(ClassHandle* handle) { return corvan::vm::AsBase<Handle>(handle); }

    // Kept apart from its test so that the whole body can run inside Raised, which turns a managed
    // exception into text.
    void ArraysBothWays();

    JavaBridgeTests_TypedForms_Records_UsesRecord records{};
};

// Traces one builder through its states: "velmo" plus "!" gives "velmo!" with length 6, and
// setLength(2) leaves "ve".
TEST_F(JavaVMBridgeTest, AStringBuilderIsBuiltWithAnArgumentAppendedToAndReadAsText)
{
    Handle* builder = NewObject("java.lang.StringBuilder", Objects({AsObject(Str("velmo"))}));
    auto* same = reinterpret_cast<Handle*>(
        CallMethod<CorvanObject*>(records.JavaObjectHandle_InvokeMethod_VelmoEngine_JavaObjectHandle, builder, Str("append"), Objects({AsObject(Str("!"))})));
    ASSERT_NE(same, nullptr);
    // append returns the builder itself, so this is a second handle to the same Java object.
    // Disposing it must release only its own reference; the toString that follows would fail if
    // the first handle were affected.
    VelmoEngine_JavaObjectHandle_Dispose(same, nullptr);
    const std::string text = Utf8(reinterpret_cast<ManagedStringHeader*>(
        CallMethod<CorvanObject*>(records.JavaObjectHandle_InvokeMethod_System_String, builder, Str("toString"), Objects({}))));
    EXPECT_EQ(text, "velmo!");
    std::printf("java: StringBuilder %s\n", text.c_str());
    EXPECT_EQ(CallMethod<int32_t>(records.JavaObjectHandle_InvokeMethod_System_Int32, builder, Str("length"), Objects({})), 6);
    // setLength returns nothing in Java, so it goes through the untyped CallMethod and its effect
    // is checked by reading the text again.
    VelmoEngine_JavaObjectHandle_CallMethod(builder, Str("setLength"), Objects({BoxInt(2)}), nullptr);
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(
                  CallMethod<CorvanObject*>(records.JavaObjectHandle_InvokeMethod_System_String, builder, Str("toString"), Objects({})))),
              "ve")
        << "a void call by name";
    VelmoEngine_JavaObjectHandle_Dispose(builder, nullptr);
}

TEST_F(JavaVMBridgeTest, AStaticFieldIsReadAsItsTypeAndANullObjectResultIsANullHandle)
{
    ClassHandle* integer = NewClass("java/lang/Integer");
    const int32_t max = CallMethod<int32_t>(records.JavaObjectHandle_ReadStaticField_System_Int32, AsHandle(integer), Str("MAX_VALUE"));
    EXPECT_EQ(max, 2147483647);
    std::printf("java: MAX_VALUE %d\n", max);
    ClassHandle* echo = NewClass("org.velmo.bridgetest.Echo");
    // A Java null must come back as a managed null, not as a handle wrapped around a zero
    // reference, so that callers can test the result directly.
    EXPECT_EQ(CallMethod<CorvanObject*>(records.JavaObjectHandle_InvokeStaticMethod_VelmoEngine_JavaObjectHandle, AsHandle(echo), Str("nothing"), Objects({})),
              nullptr);
    VelmoEngine_JavaObjectHandle_Dispose(AsHandle(integer), nullptr);
    VelmoEngine_JavaObjectHandle_Dispose(AsHandle(echo), nullptr);
}

TEST_F(JavaVMBridgeTest, ArraysCrossBothWays)
{
    // Raised answers an empty string when nothing was thrown, so any exception on the way shows
    // its own text in the failure.
    EXPECT_EQ(Raised([&] { ArraysBothWays(); }), "");
}

void JavaVMBridgeTest::ArraysBothWays()
{
    ClassHandle* echo = NewClass("org.velmo.bridgetest.Echo");
    // The int array is wrapped by Objects as a single element, so Java receives one int[] argument
    // and not three ints. The negative middle value shows that the sign survives.
    auto* ints = reinterpret_cast<ManagedArrayHeader*>(CallMethod<CorvanObject*>(records.JavaObjectHandle_InvokeStaticMethod_System_Int32_Array, AsHandle(echo),
                                                                                 Str("ints"), Objects({AsObject(ValuesOf<int32_t>("Int32", {3, -4, 5}))})));
    ASSERT_NE(ints, nullptr);
    ASSERT_EQ(corvan::vm::ArrayLength(ints), 3u);
    EXPECT_EQ(corvan::vm::ArrayElementAt<int32_t>(ints, 1), -4);
    auto* doubles = reinterpret_cast<ManagedArrayHeader*>(CallMethod<CorvanObject*>(
        records.JavaObjectHandle_InvokeStaticMethod_System_Double_Array, AsHandle(echo), Str("doubles"), Objects({AsObject(ValuesOf<double>("Double", {0.25}))})));
    ASSERT_NE(doubles, nullptr);
    // 0.25 is exact in binary, so plain equality is enough.
    EXPECT_EQ(corvan::vm::ArrayElementAt<double>(doubles, 0), 0.25);

    ManagedArrayHeader* texts = corvan::vm::CodegenNewVector(corvan::vm::GetVectorClass(CoreClass("String")), 2);
    corvan::vm::StoreArrayReference(texts, 0, AsObject(Str("a")));
    // Text outside ASCII, with two-byte UTF-8 sequences around a "t", would show a conversion that
    // loses or splits characters.
    corvan::vm::StoreArrayReference(texts, 1, AsObject(Str("\xc3\xa9t\xc3\xa9")));
    auto* back = reinterpret_cast<ManagedArrayHeader*>(
        CallMethod<CorvanObject*>(records.JavaObjectHandle_InvokeStaticMethod_System_String_Array, AsHandle(echo), Str("strings"), Objects({AsObject(texts)})));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(corvan::vm::ArrayLength(back), 2u);
    EXPECT_EQ(Utf8(corvan::vm::LoadArrayElement<ManagedStringHeader*>(back, 1)), "\xc3\xa9t\xc3\xa9");

    // Only slot 0 is filled; slot 1 keeps the null of a new array. One call thus covers a live
    // object and a null element in both directions.
    ManagedArrayHeader* handles = corvan::vm::CodegenNewVector(corvan::vm::GetVectorClass(EngineClass("JavaObjectHandle")), 2);
    corvan::vm::StoreArrayReference(handles, 0, AsObject(NewObject("java.lang.StringBuilder", Objects({AsObject(Str("one"))}))));
    auto* objects = reinterpret_cast<ManagedArrayHeader*>(CallMethod<CorvanObject*>(
        records.JavaObjectHandle_InvokeStaticMethod_VelmoEngine_JavaObjectHandle_Array, AsHandle(echo), Str("objects"), Objects({AsObject(handles)})));
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(corvan::vm::ArrayLength(objects), 2u);
    Handle* first = corvan::vm::LoadArrayElement<Handle*>(objects, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(
                  CallMethod<CorvanObject*>(records.JavaObjectHandle_InvokeMethod_System_String, first, Str("toString"), Objects({})))),
              "one");
    EXPECT_EQ(corvan::vm::LoadArrayElement<Handle*>(objects, 1), nullptr);

    // An array field written through the typed form, then read back by a Java method.
    Handle* instance = NewObject("org.velmo.bridgetest.Echo", Objects({}));
    // The form is picked by the field's type, int[] here. The values add up to 42 (1 + 2 + 39), so
    // sum proves that all three reached the Java field.
    CallMethod<void>(records.JavaObjectHandle_WriteField_System_Int32_Array, instance, Str("values"), AsObject(ValuesOf<int32_t>("Int32", {1, 2, 39})));
    EXPECT_EQ(CallMethod<int32_t>(records.JavaObjectHandle_InvokeMethod_System_Int32, instance, Str("sum"), Objects({})), 42);
}

TEST_F(JavaVMBridgeTest, AJavaExceptionIsRaisedAsAJavaThrownExceptionWithItsOwnText)
{
    ClassHandle* integer = NewClass("java.lang.Integer");
    const std::string raised = Raised([&] {
        CallMethod<int32_t>(records.JavaObjectHandle_InvokeStaticMethod_System_Int32, AsHandle(integer), Str("parseInt"), Objects({AsObject(Str("x"))}));
    });
    // The expected text is the managed exception's name followed by Java's own description:
    // exception class, colon, message.
    EXPECT_EQ(raised, "JavaThrownException: java.lang.NumberFormatException: For input string: \"x\"");
    std::printf("java: thrown %s\n", raised.substr(std::strlen("JavaThrownException: ")).c_str());
    // A class that does not exist, and a long message: raised, the bridge still usable after.
    EXPECT_NE(Raised([] { NewClass("org.velmo.NoSuchClass"); }).find("JavaThrownException: java.lang.ClassNotFoundException: org"),
              std::string::npos);
    ClassHandle* echo = NewClass("org.velmo.bridgetest.Echo");
    const std::string longMessage = Raised([&] {
        // Asks for a failure with the argument 1 << 20, which is 1048576, to exercise a very long
        // message.
        VelmoEngine_JavaObjectHandle_CallStaticMethod(AsHandle(echo), Str("fail"), Objects({BoxInt(1 << 20)}),
                                                      nullptr);
    });
    // Only the start is compared: 21 characters of managed prefix, 31 of Java class name, 2 for
    // the colon and space, and 6 of the message make 60.
    EXPECT_EQ(longMessage.substr(0, 60), "JavaThrownException: java.lang.IllegalStateException: xxxxxx");
    // This read also shows that no Java exception was left pending by the failures above. The
    // value is written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(CallMethod<int32_t>(records.JavaObjectHandle_ReadStaticField_System_Int32, AsHandle(integer), Str("MIN_VALUE")), -2147483647 - 1);
}

TEST_F(JavaVMBridgeTest, AManagedRunnableIsRunByJavaOnTheCallingThread)
{
    auto* statics = corvan::vm::StaticFieldsOf<JavaBridgeTests_RunCounter_StaticFields>(JavaBridgeTests_RunCounter_Run_Uses().RunCounter);
    // The counter is static and may already be above zero, so the test compares the difference and
    // not the total.
    const int32_t before = statics->runs;
    Handle* thread = NewObject("java.lang.Thread", Objects({AsObject(JavaBridgeTests_RunCounter_NewCallback(nullptr))}));
    // Calling run directly executes the target on the current thread; only start would create a
    // new one.
    VelmoEngine_JavaObjectHandle_CallMethod(thread, Str("run"), Objects({}), nullptr);
    const int32_t ran = statics->runs - before;
    EXPECT_EQ(ran, 1);
    std::printf("java: runnable ran %d\n", ran);
}

// A Java thread of its own calls the proxy: a thread the managed runtime has never seen, attached for the call.
TEST_F(JavaVMBridgeTest, AManagedRunnableRunsOnAThreadJavaStarted)
{
    auto* statics = corvan::vm::StaticFieldsOf<JavaBridgeTests_RunCounter_StaticFields>(JavaBridgeTests_RunCounter_Run_Uses().RunCounter);
    const int32_t before = statics->runs;
    Handle* thread = NewObject("java.lang.Thread", Objects({AsObject(JavaBridgeTests_RunCounter_NewCallback(nullptr))}));
    VelmoEngine_JavaObjectHandle_CallMethod(thread, Str("start"), Objects({}), nullptr);
    // join returns once the Java thread has ended, so the callback is finished before the counter
    // is read. Without it the read could come first.
    VelmoEngine_JavaObjectHandle_CallMethod(thread, Str("join"), Objects({}), nullptr);
    EXPECT_EQ(statics->runs - before, 1);
}

// Java calls a managed listener: every argument reaches Invoke as its managed form, and a primitive, a string and
// an object go back as Java takes them; the proxy's Java object is made through the static set-up's factory.
TEST_F(JavaVMBridgeTest, AProxysInvokeGetsJavasArgumentsConvertedAndItsResultsGoBackToJava)
{
    auto* listener = corvan::vm::NewObject<JavaBridgeTests_RecordingListener>(JavaBridgeTests_RecordingListener_Invoke_Uses().RecordingListener);
    // NewObject only allocates, so the constructor has to run before the listener is used as a
    // proxy and before the factory statics are checked below.
    JavaBridgeTests_RecordingListener_ctor(listener, nullptr);
    auto* proxyStatics = corvan::vm::StaticFieldsOf<VelmoEngine_AndroidJavaProxy_StaticFields>(EngineClass("AndroidJavaProxy"));
    ASSERT_NE(proxyStatics->proxyFactoryClass, nullptr);
    EXPECT_NE(proxyStatics->proxyFactoryClass->rawRef, 0);
    EXPECT_NE(proxyStatics->proxyFactoryId, 0);
    ClassHandle* echo = NewClass("org.velmo.bridgetest.Echo");
    auto* described = reinterpret_cast<ManagedStringHeader*>(
        CallMethod<CorvanObject*>(records.JavaObjectHandle_InvokeStaticMethod_System_String, AsHandle(echo), Str("callDescribe"), Objects({AsObject(listener)})));
    EXPECT_EQ(Utf8(described), "described");
    auto* statics = corvan::vm::StaticFieldsOf<JavaBridgeTests_RecordingListener_StaticFields>(JavaBridgeTests_RecordingListener_Invoke_Uses().RecordingListener);
    EXPECT_EQ(Utf8(statics->lastMethod), "describe");
    ManagedArrayHeader* args = statics->lastArgs;
    ASSERT_NE(args, nullptr);
    // Eight primitives, a string, an object and a null make the 11 arguments.
    ASSERT_EQ(corvan::vm::ArrayLength(args), 11u);
    auto arg = [&](int32_t i) { return corvan::vm::LoadArrayElement<CorvanObject*>(args, i); };
    // Checks the box's class, then copies the value out. The last parameter only lets T be
    // deduced; its value is unused. The copy happens only when the class matches, so it never
    // reads a box of another size; a null or wrong argument records a failure and yields zero.
    auto valueOf = [&]<class T>(int32_t i, const char* managedClass, T) -> T {
        EXPECT_EQ(arg(i) != nullptr ? arg(i)->klass : nullptr, CoreClass(managedClass)) << "argument " << i;
        T value{};
        if (arg(i) != nullptr && arg(i)->klass == CoreClass(managedClass))
            std::memcpy(&value, corvan::vm::UnboxValuePointer(arg(i)), sizeof(T));
        return value;
    };
    EXPECT_EQ(valueOf(0, "Int32", int32_t{}), 7);
    EXPECT_EQ(valueOf(1, "Boolean", bool{}), true);
    // Java's byte is signed and the managed Byte is not: -2 becomes 256 - 2 = 254, or 0xFE.
    EXPECT_EQ(valueOf(2, "Byte", uint8_t{}), 0xFE) << "Java's byte -2, bit for bit";
    EXPECT_EQ(valueOf(3, "Int16", int16_t{}), 300);
    EXPECT_EQ(valueOf(4, "Char", char16_t{}), u'x');
    // 1 << 40 lies beyond 32 bits, so a value cut to an int would arrive as 0.
    EXPECT_EQ(valueOf(5, "Int64", int64_t{}), int64_t{1} << 40);
    EXPECT_EQ(valueOf(6, "Single", float{}), 1.5f);
    EXPECT_EQ(valueOf(7, "Double", double{}), 2.25);
    ASSERT_NE(arg(8), nullptr);
    EXPECT_EQ(arg(8)->klass, CoreClass("String"));
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(arg(8))), "seven");
    ASSERT_NE(arg(9), nullptr);
    // This is fatal because the cast below is valid only for an object of exactly this class.
    ASSERT_EQ(arg(9)->klass, EngineClass("JavaObjectHandle")) << "any other Java object is a handle of it";
    auto* builder = reinterpret_cast<Handle*>(arg(9));
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(CallMethod<CorvanObject*>(records.JavaObjectHandle_InvokeMethod_System_String, builder, Str("toString"), Objects({})))),
              "sb");
    EXPECT_EQ(arg(10), nullptr);

    // An int result, the very object given back, and a method the proxy does not answer raised in Java.
    EXPECT_EQ(CallMethod<int32_t>(records.JavaObjectHandle_InvokeStaticMethod_System_Int32, AsHandle(echo), Str("callTwice"), Objects({AsObject(listener), BoxInt(21)})),
              42);
    EXPECT_EQ(CallMethod<int32_t>(records.JavaObjectHandle_InvokeStaticMethod_System_Int32, AsHandle(echo), Str("sameComesBack"), Objects({AsObject(listener)})), 1);
    auto* unknown = reinterpret_cast<ManagedStringHeader*>(
        CallMethod<CorvanObject*>(records.JavaObjectHandle_InvokeStaticMethod_System_String, AsHandle(echo), Str("callUnknown"), Objects({AsObject(listener)})));
    // The managed exception crosses into Java as a RuntimeException whose message starts with
    // "managed: ", and its text comes back as an ordinary string result.
    EXPECT_EQ(Utf8(unknown), "java.lang.RuntimeException: managed: JNI: the Java proxy has no method unknown");
}

TEST_F(JavaVMBridgeTest, ZeroReferencesAndWrongArraysAreJavaExceptionsNotCrashes)
{
    // These calls take raw references, with no handle in between to reject a zero, so the refusal
    // has to come from the bridge itself.
    EXPECT_EQ(Raised([] { VelmoEngine_AndroidJNIGuarded_GetMethodID(0, Str("run"), Str("()V"), nullptr); }),
              "JavaThrownException: java.lang.NullPointerException: JNI: a member lookup was given a zero class");
    EXPECT_EQ(Raised([] { VelmoEngine_AndroidJNIGuarded_CallVoidMethod(0, 0, nullptr, nullptr); }),
              "JavaThrownException: java.lang.NullPointerException: JNI: a call was given a zero object or class");
    const intptr_t text = VelmoEngine_AndroidJNIGuarded_NewStringUTF(Str("not an array"), nullptr);
    // "[I" in the expected text is JNI's signature for int[]. The string reference is valid but of
    // the wrong kind, which a check for zero alone would let through.
    EXPECT_EQ(Raised([&] { VelmoEngine_AndroidJNIGuarded_FromIntArray(text, nullptr); }),
              "JavaThrownException: java.lang.IllegalArgumentException: JNI: the Java array is not a [I");
    EXPECT_EQ(Raised([&] { VelmoEngine_AndroidJNIGuarded_GetArrayLength(text, nullptr); }),
              "JavaThrownException: java.lang.IllegalArgumentException: JNI: GetArrayLength was given something that is not an array");
    // FindClass yields the class object, not an instance, so it serves both as a non-string here
    // and as the element class further down.
    const intptr_t builder = VelmoEngine_AndroidJNIGuarded_FindClass(Str("java/lang/StringBuilder"), nullptr);
    EXPECT_EQ(Raised([&] { VelmoEngine_AndroidJNIGuarded_GetStringUTFChars(builder, nullptr); }),
              "JavaThrownException: java.lang.IllegalArgumentException: JNI: GetStringUTFChars was given something that is not a string");
    ManagedArrayHeader* mixed = corvan::vm::CodegenNewVector(corvan::vm::GetVectorClass(CoreClass("IntPtr")), 2);
    corvan::vm::ArrayElementAt<intptr_t>(mixed, 0) = text;
    corvan::vm::ArrayElementAt<intptr_t>(mixed, 1) = builder;
    // rfind with position 0 tests only for a prefix, since the rest of the message is Java's own
    // wording.
    EXPECT_EQ(Raised([&] { VelmoEngine_AndroidJNIGuarded_ToObjectArray(mixed, builder, nullptr); }).rfind("JavaThrownException: java.lang.ArrayStoreException", 0),
              0u)
        << "a string stored into an array of class objects";
    // These raw local references have no handle to dispose them, so they are deleted by hand,
    // after their last use.
    VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(builder, nullptr);
    VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(text, nullptr);
    // Unlike a wrong kind of object, a zero string reference is no error: it reads as a null
    // string, which Utf8 shows as "(null)".
    EXPECT_EQ(Utf8(VelmoEngine_AndroidJNIGuarded_GetStringUTFChars(0, nullptr)), "(null)");
}

TEST_F(JavaVMBridgeTest, ASecondStartAndAMissingLibraryRefuseWithoutStoppingTheBridge)
{
    // Reads the stored answer of the first attempt, made before any VM ran; trying it now would be
    // refused for the running VM instead.
    EXPECT_FALSE(StartVMOnce().missingLibrary);
    velmo::javavm::JavaVMSettings again;
    again.libjvmPath = velmo_test_paths::TestPath("VELMO_LIBJVM");
    again.classPath = velmo_test_paths::TestPath("VELMO_JAVA_CLASS_PATH");
    // The paths are the ones that worked before, so the refusal comes from the VM already running.
    // The checks after it show that the first VM still answers.
    EXPECT_FALSE(velmo::javavm::StartJavaVM(again));
    EXPECT_TRUE(velmo::javavm::JavaVMRunning());
    ClassHandle* integer = NewClass("java.lang.Integer");
    EXPECT_EQ(CallMethod<int32_t>(records.JavaObjectHandle_ReadStaticField_System_Int32, AsHandle(integer), Str("MAX_VALUE")), 2147483647);
}
} // namespace
