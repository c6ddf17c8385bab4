// The Java bridge's handles, proxies, argument conversion, signatures, lookups and typed forms, over this platform's
// stubs (every construction by name refuses) and over the recording table (what each operation asks of JNI, in order,
// and which local and global references it deletes).
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "JavaBridgeTests.gen.h"
#include "Runtime/Bindings/AndroidJNIBindings.h"
#include "Runtime/Bindings/Tests/JavaBridgeRecording.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <string>
#include <vector>

namespace
{
namespace recording = java_bridge_recording;
using corvan::vm::AsObject;

// Installed while static objects are initialised, so the bindings are in place before a fixture
// starts the runtime. The result is kept so that SetUp can stop a test at once when the
// installation failed.
const bool kJavaHandleJavaBridgeStubsInstalled = InstallAndroidJNIBindings();

using Handle = VelmoEngine_JavaObjectHandle;
using ClassHandle = VelmoEngine_JavaClassHandle;

VmClassRecord* EngineClass(const char* name) { return FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", name); }
VmClassRecord* CoreClass(const char* name) { return FindClassInAssembly("mscorlib.dll", "System", name); }
ManagedStringHeader* Str(const char* text) { return corvan::vm::NewStringFromUtf8(text); }
// A null string reads as "(null)", so a comparison that meets one fails with readable text instead
// of dereferencing null.
std::string Utf8(ManagedStringHeader* text) { return text != nullptr ? ManagedStringRefToUtf8(text).c_str() : "(null)"; }

// The class name and T are given separately and nothing here checks that they agree, so the caller
// picks a value as wide as the named class: int8_t(1) for SByte, u'c' for Char. A bare 1 would be
// an int whatever the name says.
template<class T>
CorvanObject* Box(const char* className, T value)
{
    return corvan::vm::BoxValue(CoreClass(className), &value);
}

// Builds the object[] that the bridge takes as an argument list. A nullptr item stays in the array
// as a null argument, which is different from passing no list at all.
ManagedArrayHeader* Objects(std::initializer_list<CorvanObject*> items)
{
    ManagedArrayHeader* array = corvan::vm::CodegenNewVector(corvan::vm::GetVectorClass(corvan::vm::CoreClasses().object_class), items.size());
    int32_t i = 0;
    for (CorvanObject* item : items)
        corvan::vm::StoreArrayReference(array, i++, item);
    return array;
}

// Rank 1 gives a plain vector, and a higher rank the multi-dimensional array class. Nested arrays
// such as int[][] are not rank 2: they are vectors whose element class is itself a vector.
ManagedArrayHeader* ArrayOf(VmClassRecord* element, int32_t length, uint32_t rank = 1)
{
    return corvan::vm::CodegenNewVector(rank == 1 ? corvan::vm::GetVectorClass(element) : corvan::vm::GetArrayClass(element, rank, false), length);
}

// Gives the managed Type object of a class. SignatureOf answers for the type it describes, not for
// the Type object itself: the one for Double gives "D".
CorvanObject* TypeObject(VmClassRecord* klass) { return corvan::vm::GetReflectionTypeObject(klass->byval_arg); }

ManagedStringHeader* SignatureOf(CorvanObject* value) { return VelmoEngine_AndroidJNIHelperInternal_SignatureOf(value, nullptr); }

// Leaves the stub table in place, under which lookups answer zero. The recording fixture below
// derives from it and swaps the table for the length of each test.
class JavaHandlesOnStubsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kJavaHandleJavaBridgeStubsInstalled);
        ScriptingRuntimeTest::SetUp();
    }
};

TEST_F(JavaHandlesOnStubsTest, EveryConstructionByNameRefusesAndTriesAgainNextTime)
{
    const std::string refused = "Exception: JNI: a Java class handle needs a Java class reference, not zero";
    // The second round shows that a failed construction leaves nothing behind: it must meet the
    // same refusal, not a half-made class handle remembered from the first.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        EXPECT_EQ(Raised([] {
                      auto* handle = corvan::vm::NewObject<Handle>(EngineClass("JavaObjectHandle"));
                      VelmoEngine_JavaObjectHandle_ctor_Name(handle, Str("java/lang/StringBuilder"), nullptr, nullptr);
                  }),
                  refused)
            << "attempt " << attempt;
        EXPECT_EQ(Raised([] {
                      auto* handle = corvan::vm::NewObject<ClassHandle>(EngineClass("JavaClassHandle"));
                      VelmoEngine_JavaClassHandle_ctor_Name(handle, Str("java.lang.Integer"), nullptr);
                  }),
                  refused);
        EXPECT_EQ(Raised([] {
                      auto* proxy = corvan::vm::NewObject<VelmoEngine_AndroidJavaProxy>(EngineClass("AndroidJavaProxy"));
                      VelmoEngine_AndroidJavaProxy_ctor_Name(proxy, Str("java.lang.Runnable"), nullptr);
                  }),
                  refused);
        // The callback is null here, yet the refusal is still the class handle's, so the Java
        // class is resolved before the callback could matter.
        EXPECT_EQ(Raised([] { VelmoEngine_AndroidJNIHelper_WrapRunnable(nullptr, nullptr); }), refused);
    }
    // A zero object reference is refused by the object handle itself, with its own message, and
    // does not get as far as the class handle's check.
    EXPECT_EQ(Raised([] {
                  auto* handle = corvan::vm::NewObject<Handle>(EngineClass("JavaObjectHandle"));
                  VelmoEngine_JavaObjectHandle_ctor_Reference(handle, 0, nullptr);
              }),
              "Exception: JNI: a Java object handle needs a Java object reference, not zero");
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_JavaObjectHandle_StaticFields>(EngineClass("JavaObjectHandle"));
    EXPECT_EQ(statics->classTypeHandle, nullptr) << "a failed class type handle is not kept";
    // The proxies' static set-up ran and found nothing, without raising: the refusal above is the class handle's.
    auto* proxyStatics = corvan::vm::StaticFieldsOf<VelmoEngine_AndroidJavaProxy_StaticFields>(EngineClass("AndroidJavaProxy"));
    ASSERT_NE(proxyStatics->proxyFactoryClass, nullptr);
    EXPECT_EQ(proxyStatics->proxyFactoryClass->rawRef, 0);
    EXPECT_EQ(proxyStatics->proxyFactoryId, 0);
}

TEST_F(JavaHandlesOnStubsTest, LookupsGiveZeroAndPrimitiveStringAndArrayArgumentsConvertToZeros)
{
    // A zero class and a failed lookup come back as id 0 without an exception, so on the stubs a
    // caller sees a missing member only by testing the id.
    EXPECT_EQ(VelmoEngine_AndroidJNIHelper_LookupMethodId_Signature(0, Str("toString"), Str("()Ljava/lang/String;"), false, nullptr), 0);
    EXPECT_EQ(VelmoEngine_AndroidJNIHelper_LookupFieldId(0, Str("MAX_VALUE"), Str("I"), true, nullptr), 0);
    EXPECT_EQ(VelmoEngine_AndroidJNIHelper_LookupConstructorId_Signature(0, Str("()V"), nullptr), 0);
    // Only the int carries a value, because it needs no Java object. The string and the array
    // would each need one, the stubs make none, and so both slots hold a zero reference instead of
    // raising.
    ManagedArrayHeader* values =
        VelmoEngine_AndroidJNIHelper_BuildArgumentValues(Objects({Box("Int32", 5), AsObject(Str("s")), AsObject(ArrayOf(CoreClass("Int32"), 2))}), nullptr);
    EXPECT_EQ(corvan::vm::ArrayElementAt<VelmoEngine_jvalue>(values, 0).i, 5);
    EXPECT_EQ(corvan::vm::ArrayElementAt<VelmoEngine_jvalue>(values, 1).l, 0);
    EXPECT_EQ(corvan::vm::ArrayElementAt<VelmoEngine_jvalue>(values, 2).l, 0);
}

TEST_F(JavaHandlesOnStubsTest, SettingDebugLeavesTheTraceSwitchOff)
{
    // The setter accepts true without raising, but the flag that the handle class keeps in its
    // static fields stays false, so tracing cannot be switched on this way.
    VelmoEngine_AndroidJNIHelper_set_debug(true, nullptr);
    EXPECT_FALSE(corvan::vm::StaticFieldsOf<VelmoEngine_JavaObjectHandle_StaticFields>(EngineClass("JavaObjectHandle"))->traceEnabled);
}

TEST_F(JavaHandlesOnStubsTest, SignaturesOfTypesAndValues)
{
    struct Row
    {
        const char* what;
        CorvanObject* value;
        const char* signature;
    };
    // Values and Type objects go through the same function. Each vector level adds one bracket
    // before the element's own signature, so int[][] is "[" + "[" + "I". SByte yields an empty
    // string instead of an exception, so a caller cannot rely on a raise for every type without a
    // Java form.
    const Row rows[] = {
        {"null", nullptr, "Ljava/lang/Object;"},
        {"an int", Box("Int32", 1), "I"},
        {"a boolean", Box("Boolean", true), "Z"},
        {"a char", Box("Char", u'c'), "C"},
        {"the double type", TypeObject(CoreClass("Double")), "D"},
        {"an sbyte, a primitive JNI has no letter for", Box("SByte", int8_t(1)), ""},
        {"a string", AsObject(Str("x")), "Ljava/lang/String;"},
        {"the int[][] type", TypeObject(corvan::vm::GetVectorClass(corvan::vm::GetVectorClass(CoreClass("Int32")))), "[[I"},
        {"a string array", AsObject(ArrayOf(CoreClass("String"), 1)), "[Ljava/lang/String;"},
        {"the class handle type", TypeObject(EngineClass("JavaClassHandle")), "Ljava/lang/Class;"},
        {"the object handle type", TypeObject(EngineClass("JavaObjectHandle")), "Ljava/lang/Object;"},
        {"the runnable callback type", TypeObject(EngineClass("JavaRunnableCallback")), "Ljava/lang/Runnable;"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utf8(SignatureOf(row.value)), row.signature) << row.what;
    // The parameters' signatures are joined without a separator between the parentheses: Int64
    // gives "J" and the string "Ljava/lang/String;", hence "(JLjava/lang/String;)V". An empty list
    // gives "()V".
    EXPECT_EQ(Utf8(VelmoEngine_AndroidJNIHelperInternal_VoidSignatureOf(Objects({}), nullptr)), "()V");
    EXPECT_EQ(Utf8(VelmoEngine_AndroidJNIHelperInternal_VoidSignatureOf(Objects({Box("Int64", int64_t(1)), AsObject(Str("s"))}), nullptr)),
              "(JLjava/lang/String;)V");
    // A rank 2 array is refused although int[][] is accepted above, as Java has only arrays of
    // arrays.
    EXPECT_EQ(Raised([] { SignatureOf(AsObject(ArrayOf(CoreClass("Int32"), 1, 2))); }), "Exception: JNI: only one-dimensional arrays have a Java signature");
    // A class outside the known set raises, unlike SByte. The message names both the type and the
    // value; they read the same here because the value given is the Type object itself.
    EXPECT_EQ(Raised([] { SignatureOf(TypeObject(CoreClass("Version"))); }),
              "Exception: JNI: no signature for type 'System.Version' (value System.Version) given as the type");
}

// ---- Over the recording table ----------------------------------------------------------------------------------

class JavaHandlesTest : public JavaHandlesOnStubsTest
{
protected:
    void SetUp() override
    {
        JavaHandlesOnStubsTest::SetUp();
        recording::RegisterRecordingTable();
    }
    void TearDown() override
    {
        // The JNI table is shared by the whole process, so the stubs go back before the next test;
        // otherwise the tests that expect refusals would find the recording's answers.
        RegisterAndroidJNIStubs();
        JavaHandlesOnStubsTest::TearDown();
    }
    // A handle of the Java object `reference`, made from it as the raw-reference constructor makes it.
    static Handle* HandleOf(intptr_t reference)
    {
        auto* handle = corvan::vm::NewObject<Handle>(EngineClass("JavaObjectHandle"));
        VelmoEngine_JavaObjectHandle_ctor_Reference(handle, reference, nullptr);
        return handle;
    }
    // Wraps a reference that is already a class, so the number given is the one seen later: 205 is
    // passed to Java as its global 1205.
    static ClassHandle* ClassHandleOf(intptr_t reference)
    {
        auto* handle = corvan::vm::NewObject<ClassHandle>(EngineClass("JavaClassHandle"));
        VelmoEngine_JavaClassHandle_ctor_Reference(handle, reference, nullptr);
        return handle;
    }
    // Each record is one generic method closed over one type, such as InvokeMethod over
    // JavaClassHandle. The typed tests hand it to CallMethod or CallStaticMethod to pick that
    // form.
    static JavaBridgeTests_TypedForms_Records_UsesRecord Records()
    {
        JavaBridgeTests_TypedForms_Records(nullptr);
        return JavaBridgeTests_TypedForms_Records_Uses();
    }
};

TEST_F(JavaHandlesTest, ArgumentValuesHoldEachKindAndTheReleaseDeletesOnlyWhatWasMadeForThem)
{
    Handle* handle = HandleOf(100);
    ClassHandle* classHandle = ClassHandleOf(205);
    ManagedArrayHeader* args = Objects({Box("Int32", 5), Box("Boolean", true), Box("Char", u'x'), AsObject(Str("s")), nullptr, AsObject(handle),
                                        AsObject(classHandle), Box("Double", 0.5)});
    recording::Clear();
    ManagedArrayHeader* values = VelmoEngine_AndroidJNIHelper_BuildArgumentValues(args, nullptr);
    auto at = [&](int32_t i) { return corvan::vm::ArrayElementAt<VelmoEngine_jvalue>(values, i); };
    // Read through the 64-bit member on purpose: a jvalue is a union, so this also proves that the
    // bytes above a narrower value are zero. Through the int member, leftover bytes would go
    // unnoticed.
    EXPECT_EQ(at(0).j, 5);
    EXPECT_EQ(at(1).j, 1) << "one byte, the rest zero";
    EXPECT_EQ(at(2).j, 0x78);
    EXPECT_EQ(at(3).l, 700);
    EXPECT_EQ(at(4).l, 0);
    EXPECT_EQ(at(5).l, 1100) << "the object handle's global reference";
    EXPECT_EQ(at(6).l, 1205) << "a class handle passes its class";
    EXPECT_EQ(at(7).d, 0.5);
    // The string is the only argument that needed a new Java object. The two handles lend the
    // global references they already hold, and the primitives need no JNI call.
    EXPECT_EQ(recording::Calls(), "NewStringUTF s 700");
    recording::Clear();
    // A jvalue does not say which member is in use, so the arguments are passed along with the
    // values. Only 700 may be deleted: 1100 and 1205 still belong to their handles, which would be
    // left with dead references.
    VelmoEngine_AndroidJNIHelper_ReleaseArgumentValues(args, values, nullptr);
    EXPECT_EQ(recording::Calls(), "DeleteLocalRef 700");
}

TEST_F(JavaHandlesTest, TheOtherPackagesNamesConvertAndLookUpAsTheHelpersOwn)
{
    ManagedArrayHeader* args = Objects({AsObject(Str("s")), Box("Int32", 3)});
    ManagedArrayHeader* values = VelmoEngine_AndroidJNIHelper_ToJniArguments(args, nullptr);
    EXPECT_EQ(corvan::vm::ArrayElementAt<VelmoEngine_jvalue>(values, 1).i, 3);
    recording::Clear();
    VelmoEngine_AndroidJNIHelper_ReleaseJniArguments(args, values, nullptr);
    EXPECT_EQ(recording::Calls(), "DeleteLocalRef " + std::to_string(corvan::vm::ArrayElementAt<VelmoEngine_jvalue>(values, 0).l));
    // Makes the reflection step fail so that the plain lookup answers, which logs the signature
    // worked out from the arguments: a string and an int give "(Ljava/lang/String;I)V". The id
    // 0x71 is the plain lookup's answer.
    recording::Recorded().reflectionRaises = true;
    EXPECT_EQ(VelmoEngine_AndroidJNIHelper_MethodIdFor(1105, Str("insert"), args, false, nullptr), 0x71);
    EXPECT_NE(recording::Calls().find("GetMethodID 1105 insert (Ljava/lang/String;I)V"), std::string::npos) << recording::Calls();
    // A constructor is looked up as a method named <init> that returns void, which is how JNI
    // names constructors.
    EXPECT_EQ(VelmoEngine_AndroidJNIHelper_ConstructorIdFor(1105, args, nullptr), 0x71);
    EXPECT_NE(recording::Calls().find("GetMethodID 1105 <init> (Ljava/lang/String;I)V"), std::string::npos) << recording::Calls();
    // The target type comes first and the source second: a class handle can stand where an object
    // handle is wanted.
    EXPECT_TRUE(VelmoEngine_JavaMemberLookup_IsAssignable(reinterpret_cast<System_Type*>(TypeObject(EngineClass("JavaObjectHandle"))),
                                                          reinterpret_cast<System_Type*>(TypeObject(EngineClass("JavaClassHandle"))), nullptr));
    EXPECT_EQ(Raised([] { VelmoEngine_JavaMemberLookup_IsAssignable(nullptr, nullptr, nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(JavaHandlesTest, AnArgumentWithoutAJavaFormRaisesNamingItsTypeAfterReleasingTheEarlierOnes)
{
    struct Row
    {
        CorvanObject* argument;
        const char* type;
    };
    const Row rows[] = {
        {Box("SByte", int8_t(1)), "System.SByte"}, {Box("UInt16", uint16_t(1)), "System.UInt16"}, {Box("UInt32", 1u), "System.UInt32"},
        {Box("UInt64", uint64_t(1)), "System.UInt64"}, {Box("IntPtr", intptr_t(1)), "System.IntPtr"},
        {corvan::vm::NewObject<CorvanObject>(EngineClass("JavaGlobalRef")), "VelmoEngine.JavaGlobalRef"},
    };
    for (const Row& row : rows)
    {
        recording::Clear();
        // The bad argument comes last, so a string and an int array have already been converted
        // when it raises. Both of their local references must be gone afterwards, since the caller
        // never receives the values to release them.
        ManagedArrayHeader* args = Objects({AsObject(Str("first")), AsObject(ArrayOf(CoreClass("Int32"), 1)), row.argument});
        EXPECT_EQ(Raised([&] { VelmoEngine_AndroidJNIHelper_BuildArgumentValues(args, nullptr); }),
                  std::string("Exception: JNI: unsupported argument type '") + row.type + "'");
        const std::string made = recording::Calls();
        EXPECT_NE(made.find("DeleteLocalRef 800"), std::string::npos) << row.type << ": " << made;
        // The array's reference is 800 in every row, but the string count runs on from row to row,
        // so the string made last is one below the next number to be given out.
        EXPECT_NE(made.find("DeleteLocalRef " + std::to_string(recording::Recorded().nextString - 1)), std::string::npos) << row.type << ": " << made;
    }
}

TEST_F(JavaHandlesTest, AnObjectHandleArrayTakesTheCommonClassOrTheRootObjectClass)
{
    Handle* first = HandleOf(100);
    Handle* sameClass = HandleOf(101);
    Handle* otherClass = HandleOf(200);
    struct Row
    {
        std::vector<Handle*> elements;
        const char* call;
    };
    // Objects 100 and 101 share class 1105, so the array takes it. With 100 and 200 the classes
    // differ, so it falls back to the root class, reference 16; the null between them becomes
    // element 0. With nothing but nulls there is no class to take, and 0 is passed.
    const Row rows[] = {
        {{first, sameClass}, "ToObjectArray 1100 1101 class 1105"},
        {{first, nullptr, otherClass}, "ToObjectArray 1100 0 1200 class 16"},
        {{nullptr, nullptr}, "ToObjectArray 0 0 class 0"},
    };
    for (const Row& row : rows)
    {
        ManagedArrayHeader* array = ArrayOf(EngineClass("JavaObjectHandle"), static_cast<int32_t>(row.elements.size()));
        for (size_t i = 0; i < row.elements.size(); ++i)
            corvan::vm::StoreArrayReference(array, static_cast<int32_t>(i), AsObject(row.elements[i]));
        recording::Clear();
        EXPECT_EQ(VelmoEngine_AndroidJNIHelper_ToJavaArray(reinterpret_cast<System_Array*>(array), nullptr), 801);
        // The root class is looked up first in every case, even when it is not used, and so its
        // local reference 16 is deleted in every case.
        EXPECT_EQ(recording::Calls(), std::string("FindClass java/lang/Object, ") + row.call + ", DeleteLocalRef 16");
    }
    // The array's element type decides, not what it could be assigned to: an array of class
    // handles is refused even though a class handle can serve as an object handle.
    EXPECT_EQ(Raised([] { VelmoEngine_AndroidJNIHelper_ToJavaArray(reinterpret_cast<System_Array*>(ArrayOf(EngineClass("JavaClassHandle"), 1)), nullptr); }),
              "Exception: JNI: unsupported array element type 'VelmoEngine.JavaClassHandle'");
}

TEST_F(JavaHandlesTest, ACallLooksItsMethodUpBeforeConvertingAnArgumentAndANullListIsOneNullArgument)
{
    Handle* handle = HandleOf(100);
    recording::Clear();
    VelmoEngine_JavaObjectHandle_CallMethod(handle, Str("append"), Objects({AsObject(Str("velmo"))}), nullptr);
    const std::string calls = recording::Calls();
    // The log is cut at the method's name because the support class's set-up precedes it only on
    // the first lookup. Then the name and signature strings, 700 and 701, go to the reflective
    // lookup, which returns method 96; its id is 97. The argument, 702, is made only after that,
    // so a failed lookup leaves no argument to release.
    EXPECT_EQ(calls.substr(calls.find("NewStringUTF append")),
              "NewStringUTF append 700, NewStringUTF (Ljava/lang/String;)V 701, CallStaticObjectMethod 4, DeleteLocalRef 700, DeleteLocalRef 701, "
              "DeleteLocalRef 96, NewStringUTF velmo 702, CallVoidMethod 1100 97 1 702, DeleteLocalRef 702")
        << "the support class is set up on the first lookup; the id (the reflected 0x60 plus one) comes first";
    recording::Clear();
    // A null list is treated as a list holding one null: the signature has one Object parameter,
    // and the call passes a count of 1 and the value 0.
    VelmoEngine_JavaObjectHandle_CallMethod(handle, Str("clear"), nullptr, nullptr);
    EXPECT_EQ(recording::Calls(), "NewStringUTF clear 703, NewStringUTF (Ljava/lang/Object;)V 704, CallStaticObjectMethod 4, "
                                  "DeleteLocalRef 703, DeleteLocalRef 704, DeleteLocalRef 96, CallVoidMethod 1100 97 1 0");
    recording::Clear();
    // An empty list, unlike a null one, means no arguments: the signature is "()V" and the count
    // 0. The target is the handle's class, 1105, instead of the object, 1100.
    VelmoEngine_JavaObjectHandle_CallStaticMethod(handle, Str("gc"), Objects({}), nullptr);
    EXPECT_EQ(recording::Calls(), "NewStringUTF gc 705, NewStringUTF ()V 706, CallStaticObjectMethod 4, "
                                  "DeleteLocalRef 705, DeleteLocalRef 706, DeleteLocalRef 96, CallStaticVoidMethod 1105 97 0")
        << "a static call goes to the class";
}

TEST_F(JavaHandlesTest, WhenBothLookupStepsFailTheMethodLookupReportsTheReflectionStepAndTheFieldLookupThePlainOne)
{
    // The member lookup's class is set up first, while its own lookups still succeed.
    VelmoEngine_AndroidJNIHelper_LookupMethodId_Signature(1105, Str("toString"), Str("()Ljava/lang/String;"), false, nullptr);
    // With both steps failing, the exception shows which error each lookup keeps. Methods report
    // the reflection step's error, while fields and constructors report the plain lookup's.
    recording::Recorded().reflectionRaises = true;
    recording::Recorded().plainLookupRaises = true;
    EXPECT_EQ(Raised([] { VelmoEngine_AndroidJNIHelper_LookupMethodId_Signature(1105, Str("run"), Str("()V"), false, nullptr); }),
              "InvalidOperationException: reflection step failed");
    EXPECT_EQ(Raised([] { VelmoEngine_AndroidJNIHelper_LookupFieldId(1105, Str("count"), Str("I"), false, nullptr); }),
              "ArgumentException: plain lookup failed");
    EXPECT_EQ(Raised([] { VelmoEngine_AndroidJNIHelper_LookupConstructorId_Signature(1105, Str("()V"), nullptr); }),
              "ArgumentException: plain lookup failed");
    // With only reflection failing, the lookup must swallow that error and return the plain id.
    // The static flag selects GetStaticMethodID.
    recording::Recorded().plainLookupRaises = false;
    recording::Clear();
    EXPECT_EQ(VelmoEngine_AndroidJNIHelper_LookupMethodId_Signature(1105, Str("run"), Str("()V"), true, nullptr), 0x71) << "the plain id serves";
    EXPECT_NE(recording::Calls().find("GetStaticMethodID 1105 run ()V"), std::string::npos) << recording::Calls();
}

TEST_F(JavaHandlesTest, AHandleDisposedAndThenFinalisedDeletesEachGlobalReferenceOnce)
{
    Handle* handle = HandleOf(100);
    recording::Clear();
    // Dispose must leave the handle marked as released, because the finaliser may still run on it.
    // Deleting a global reference twice is an error in JNI.
    VelmoEngine_JavaObjectHandle_Dispose(handle, nullptr);
    VelmoEngine_JavaObjectHandle_Finalize(handle, nullptr);
    EXPECT_EQ(recording::Calls(), "DeleteGlobalRef 1100, DeleteGlobalRef 1105");
    // A handle whose construction failed has no references: its finaliser skips them quietly.
    auto* failed = corvan::vm::NewObject<Handle>(EngineClass("JavaObjectHandle"));
    EXPECT_EQ(Raised([&] { VelmoEngine_JavaObjectHandle_Finalize(failed, nullptr); }), "");
}

TEST_F(JavaHandlesTest, AProxysJavaObjectIsMadeOnceAndItsLocalReferenceDeleted)
{
    // The static set-up runs once per process, not per proxy: a second proxy looks nothing up.
    auto* proxy = corvan::vm::NewObject<VelmoEngine_AndroidJavaProxy>(EngineClass("AndroidJavaProxy"));
    VelmoEngine_AndroidJavaProxy_ctor_Class(proxy, ClassHandleOf(405), nullptr);
    // Made before the log is cleared, so its own global reference is not counted against the
    // second proxy's constructor.
    ClassHandle* interfaceClass = ClassHandleOf(405);
    recording::Clear();
    auto* other = corvan::vm::NewObject<VelmoEngine_AndroidJavaProxy>(EngineClass("AndroidJavaProxy"));
    VelmoEngine_AndroidJavaProxy_ctor_Class(other, interfaceClass, nullptr);
    EXPECT_EQ(recording::Calls(), "");
    recording::Clear();
    Handle* first = VelmoEngine_AndroidJavaProxy_GetJavaProxy(proxy, nullptr);
    Handle* second = VelmoEngine_AndroidJavaProxy_GetJavaProxy(proxy, nullptr);
    EXPECT_EQ(first, second);
    // Both calls together log one creation. The new object 300 and its class 305 are each held by
    // a global reference before the locals are deleted; in the other order the object could be
    // collected in between.
    EXPECT_EQ(recording::Calls(), "CreateJavaProxy, NewGlobalRef 300, NewGlobalRef 305, DeleteLocalRef 305, DeleteLocalRef 300");
    EXPECT_EQ(Utf8(SignatureOf(AsObject(proxy))), "Ljava/lang/String;") << "the interface's Java name, with slashes";
}

TEST_F(JavaHandlesTest, TypedResultsFollowTheirTypeAndANullJavaObjectIsANullHandle)
{
    const auto records = Records();
    Handle* handle = HandleOf(100);
    recording::Clear();
    EXPECT_EQ(corvan::vm::CallMethod<int32_t>(records.JavaObjectHandle_ReadStaticField_System_Int32, handle, Str("MAX_VALUE")), 2147483647);
    EXPECT_NE(recording::Calls().find("GetStaticIntField 1105 98"), std::string::npos) << recording::Calls();
    // A null Java result must become a null handle here, since building a handle from reference 0
    // would raise.
    recording::Recorded().objectResult = 0;
    EXPECT_EQ(corvan::vm::CallMethod<CorvanObject*>(records.JavaObjectHandle_InvokeMethod_VelmoEngine_JavaObjectHandle, handle, Str("next"), Objects({})),
              nullptr);
    recording::Recorded().objectResult = 150;
    recording::Clear();
    // The type asked for decides what is built: a class handle wraps 150 itself as the class,
    // giving 1150, where an object handle would look up the class of 150.
    auto* made = reinterpret_cast<Handle*>(
        corvan::vm::CallMethod<CorvanObject*>(records.JavaObjectHandle_InvokeMethod_VelmoEngine_JavaClassHandle, handle, Str("klass"), Objects({})));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(reinterpret_cast<CorvanObject*>(made)->klass, EngineClass("JavaClassHandle"));
    EXPECT_EQ(VelmoEngine_JavaObjectHandle_RawClassRef(made, nullptr), 1150);
    EXPECT_NE(recording::Calls().find("DeleteLocalRef 150"), std::string::npos) << "the result's local reference goes: " << recording::Calls();
    EXPECT_EQ(Raised([&] {
                  corvan::vm::CallMethod<CorvanObject*>(records.JavaObjectHandle_InvokeMethod_VelmoEngine_JavaRunnableCallback, handle, Str("r"),
                                                        Objects({AsObject(Str("a"))}));
              }),
              "Exception: JNI: unsupported result type 'VelmoEngine.JavaRunnableCallback'");
    EXPECT_NE(recording::Calls().rfind("DeleteLocalRef"), std::string::npos) << "the argument made for it was released";
    // The generic argument supplies the return part: string[] gives "[Ljava/lang/String;" after
    // "(I)", where the plain form ends in "V".
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(
                  corvan::vm::CallStaticMethod<CorvanObject*>(records.AndroidJNIHelper_MethodSignatureOf_System_String_Array, Objects({Box("Int32", 1)})))),
              "(I)[Ljava/lang/String;");
}

TEST_F(JavaHandlesTest, JavaArraysBecomeManagedArraysElementByElementReleasingEachElement)
{
    const auto records = Records();
    recording::Clear();
    auto* texts = reinterpret_cast<ManagedArrayHeader*>(corvan::vm::CallStaticMethod<CorvanObject*>(records.AndroidJNIHelper_ConvertFromJniArray_System_String_Array, intptr_t(40)));
    ASSERT_EQ(corvan::vm::ArrayLength(texts), 2u);
    EXPECT_EQ(Utf8(corvan::vm::LoadArrayElement<ManagedStringHeader*>(texts, 0)), "s50");
    // Element 0 is local reference 50, deleted before element 1 is fetched, so a long array does
    // not pile up local references. Element 1 is null and needs no deletion.
    EXPECT_EQ(recording::Calls(), "GetArrayLength 40, GetObjectArrayElement 40 0, DeleteLocalRef 50, GetObjectArrayElement 40 1");
    recording::Clear();
    auto* handles = reinterpret_cast<ManagedArrayHeader*>(
        corvan::vm::CallStaticMethod<CorvanObject*>(records.AndroidJNIHelper_ConvertFromJniArray_VelmoEngine_JavaObjectHandle_Array, intptr_t(40)));
    ASSERT_EQ(corvan::vm::ArrayLength(handles), 2u);
    EXPECT_EQ(VelmoEngine_JavaObjectHandle_RawObjectRef(corvan::vm::LoadArrayElement<Handle*>(handles, 0), nullptr), 1050);
    EXPECT_EQ(corvan::vm::LoadArrayElement<Handle*>(handles, 1), nullptr) << "a null Java element is a null handle";
    EXPECT_EQ(recording::Calls(), "GetArrayLength 40, GetObjectArrayElement 40 0, NewGlobalRef 50, NewGlobalRef 55, DeleteLocalRef 55, DeleteLocalRef 50, "
                                  "GetObjectArrayElement 40 1");
    // A managed element type without a Java counterpart is refused by name, not returned as an
    // array of nulls.
    EXPECT_EQ(Raised([&] { corvan::vm::CallStaticMethod<CorvanObject*>(records.AndroidJNIHelper_ConvertFromJniArray_VelmoEngine_Object_Array, intptr_t(40)); }),
              "Exception: JNI: a Java array cannot become an array of 'VelmoEngine.Object'");
}

TEST_F(JavaHandlesTest, WritingAnArrayFieldConvertsTheArrayFirstAndReleasesItAfter)
{
    const auto records = Records();
    Handle* handle = HandleOf(100);
    recording::Clear();
    corvan::vm::CallMethod<void>(records.JavaObjectHandle_WriteField_System_Int32_Array, handle, Str("values"), AsObject(ArrayOf(CoreClass("Int32"), 3)));
    const std::string calls = recording::Calls();
    const size_t converted = calls.find("ToIntArray 3");
    ASSERT_NE(converted, std::string::npos) << calls;
    // The search starts where the conversion was found, so it also proves the order: the int array
    // is made as 800, stored in field 98 of object 1100, and only then released.
    EXPECT_NE(calls.find("SetObjectField 1100 98 800, DeleteLocalRef 800", converted), std::string::npos) << calls;
    // A null handle cannot be written to a field through this form: it raises instead of storing a
    // Java null.
    EXPECT_EQ(Raised([&] { corvan::vm::CallMethod<void>(records.JavaObjectHandle_WriteField_VelmoEngine_JavaObjectHandle, handle, Str("next"), nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}
} // namespace
