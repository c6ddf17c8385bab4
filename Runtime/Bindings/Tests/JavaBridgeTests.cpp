// The Java bridge over this platform's stubs and over a small recording table: the stubs' zero results for every
// call, the guarded layer's one check when nothing is pending, the Java exception that wins over a raw call's own,
// and the global-reference holder's single deletion.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "Runtime/Bindings/AndroidJNIBindings.h"
#include "Runtime/Bindings/Tests/JavaBridgeRecording.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// Registered before the runtime starts, as the player does.
const bool kJavaBridgeStubsInstalled = InstallAndroidJNIBindings();

// Not zero, so a stub that handed back its argument could not pass for one that gives zero.
constexpr intptr_t kSome = 0x1234;

// Makes a new managed string at each call; the tests use it wherever a class name, member name,
// signature or text is wanted.
ManagedStringHeader* Text() { return corvan::vm::NewStringFromUtf8("java/lang/Object"); }

// Zero as the stubs give it: a null pointer, 0, false, and +0.0 to the bit (not -0.0).
template<class T>
bool IsZeroValue(T value)
{
    // Floating-point results need a comparison of their own, since == treats -0.0 and +0.0 as
    // equal.
    if constexpr (std::is_floating_point_v<T>)
    {
        T zero{};
        // Compares the bytes: -0.0f has its sign bit set and so differs from +0.0f, although the
        // two compare equal as numbers.
        return std::memcmp(&value, &zero, sizeof(T)) == 0;
    }
    else
        return value == T{};
}

// Runs the generated calls against the stubs alone. The access tests further down derive from it
// and lay the recording table on top.
class JavaBridgeStubsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT returns from SetUp at once, so the base set-up is not run when the stubs
        // were not installed. The constant was initialised before main, long before this check.
        ASSERT_TRUE(kJavaBridgeStubsInstalled);
        ScriptingRuntimeTest::SetUp();
    }
};

// Covers the calls that give a Java reference through a pointer to a word. Such a stub has to
// write the zero itself; leaving the word untouched is not enough.
TEST_F(JavaBridgeStubsTest, EveryReferenceResultIsAZeroStoredThroughTheResultWord)
{
    struct Row
    {
        // Used to say which row failed, since the rows share the expectations in the loop.
        const char* name;
        // Calls the generated function with fixed arguments and passes the given word on as its
        // result pointer.
        std::function<void(intptr_t*)> call;
    };
    // Plain references are nonzero and managed arrays and objects are null, so the rows also show
    // that the stubs accept null there. The count and the index of 7 are nonzero for the same
    // reason as kSome.
    const Row rows[] = {
        {"INTERNAL_CALL_CreateJavaProxy", [](intptr_t* word) { VelmoEngine_AndroidJNIHelper_INTERNAL_CALL_CreateJavaProxy(nullptr, word, nullptr); }},
        {"INTERNAL_CALL_FindClass", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_FindClass(Text(), word, nullptr); }},
        {"INTERNAL_CALL_FromReflectedMethod", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_FromReflectedMethod(kSome, word, nullptr); }},
        {"INTERNAL_CALL_FromReflectedField", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_FromReflectedField(kSome, word, nullptr); }},
        {"INTERNAL_CALL_ExceptionOccurred", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ExceptionOccurred(word, nullptr); }},
        {"INTERNAL_CALL_NewGlobalRef", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_NewGlobalRef(kSome, word, nullptr); }},
        {"INTERNAL_CALL_NewObject", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_NewObject(kSome, kSome, nullptr, word, nullptr); }},
        {"INTERNAL_CALL_GetObjectClass", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetObjectClass(kSome, word, nullptr); }},
        {"INTERNAL_CALL_GetMethodID", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetMethodID(kSome, Text(), Text(), word, nullptr); }},
        {"INTERNAL_CALL_GetFieldID", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetFieldID(kSome, Text(), Text(), word, nullptr); }},
        {"INTERNAL_CALL_GetStaticMethodID", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetStaticMethodID(kSome, Text(), Text(), word, nullptr); }},
        {"INTERNAL_CALL_GetStaticFieldID", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetStaticFieldID(kSome, Text(), Text(), word, nullptr); }},
        {"INTERNAL_CALL_NewStringUTF", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_NewStringUTF(Text(), word, nullptr); }},
        {"INTERNAL_CALL_CallObjectMethod", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_CallObjectMethod(kSome, kSome, nullptr, word, nullptr); }},
        {"INTERNAL_CALL_CallStaticObjectMethod", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_CallStaticObjectMethod(kSome, kSome, nullptr, word, nullptr); }},
        {"INTERNAL_CALL_GetStaticObjectField", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetStaticObjectField(kSome, kSome, word, nullptr); }},
        {"INTERNAL_CALL_ToBooleanArray", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToBooleanArray(nullptr, word, nullptr); }},
        {"INTERNAL_CALL_ToByteArray", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToByteArray(nullptr, word, nullptr); }},
        {"INTERNAL_CALL_ToCharArray", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToCharArray(nullptr, word, nullptr); }},
        {"INTERNAL_CALL_ToShortArray", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToShortArray(nullptr, word, nullptr); }},
        {"INTERNAL_CALL_ToIntArray", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToIntArray(nullptr, word, nullptr); }},
        {"INTERNAL_CALL_ToLongArray", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToLongArray(nullptr, word, nullptr); }},
        {"INTERNAL_CALL_ToFloatArray", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToFloatArray(nullptr, word, nullptr); }},
        {"INTERNAL_CALL_ToDoubleArray", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToDoubleArray(nullptr, word, nullptr); }},
        {"INTERNAL_CALL_ToObjectArray", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToObjectArray(nullptr, kSome, word, nullptr); }},
        {"INTERNAL_CALL_NewObjectArray", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_NewObjectArray(7, kSome, kSome, word, nullptr); }},
        {"INTERNAL_CALL_GetObjectArrayElement", [](intptr_t* word) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetObjectArrayElement(kSome, 7, word, nullptr); }},
    };
    for (const Row& row : rows)
    {
        // Starts with a nonzero pattern. If it started at 0, a stub that stored nothing would pass
        // unnoticed.
        intptr_t word = 0x5a5a;
        // Raised gives an empty text when nothing was thrown and otherwise the exception's class
        // and message, which then appear in the failure. EXPECT lets the remaining rows run after
        // a failing one.
        EXPECT_EQ(Raised([&] { row.call(&word); }), "") << row.name;
        EXPECT_EQ(word, 0) << row.name;
    }
    // These two wrappers return the reference instead of storing it through a caller's word, so
    // they can't be rows of the table and are checked directly.
    EXPECT_EQ(VelmoEngine_AndroidJNI_FindClass(Text(), nullptr), 0);
    EXPECT_EQ(VelmoEngine_AndroidJNI_NewStringUTF(Text(), nullptr), 0);
}

// Covers the calls that return their result directly or have none. Strings and arrays must come
// back as null pointers; an empty string or a zero-length array would fail here.
TEST_F(JavaBridgeStubsTest, EveryOtherResultIsItsZeroValueNotAnEmptyOne)
{
    struct Row
    {
        const char* name;
        // Makes the call and tells whether its result was zero. Calls without a result return
        // true, so for them the row checks just that nothing is raised.
        std::function<bool()> zero;
    };
    // IsZeroValue is instantiated for each call's own return type, so a pointer is compared with
    // null, a bool with false, and a float or double by its bits.
    const Row rows[] = {
        {"set_debug", [] { VelmoEngine_AndroidJNIHelper_set_debug(true, nullptr); return true; }},
        {"ExceptionClear", [] { VelmoEngine_AndroidJNI_ExceptionClear(nullptr); return true; }},
        {"DeleteGlobalRef", [] { VelmoEngine_AndroidJNI_DeleteGlobalRef(kSome, nullptr); return true; }},
        {"DeleteLocalRef", [] { VelmoEngine_AndroidJNI_DeleteLocalRef(kSome, nullptr); return true; }},
        {"GetStringUTFChars", [] { return IsZeroValue(VelmoEngine_AndroidJNI_GetStringUTFChars(kSome, nullptr)); }},
        {"CallStringMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallStringMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallIntMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallIntMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallBooleanMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallBooleanMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallShortMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallShortMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallByteMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallByteMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallCharMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallCharMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallFloatMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallFloatMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallDoubleMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallDoubleMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallLongMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallLongMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallVoidMethod", [] { VelmoEngine_AndroidJNI_CallVoidMethod(kSome, kSome, nullptr, nullptr); return true; }},
        {"CallStaticStringMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallStaticStringMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallStaticIntMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallStaticIntMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallStaticBooleanMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallStaticBooleanMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallStaticShortMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallStaticShortMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallStaticByteMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallStaticByteMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallStaticCharMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallStaticCharMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallStaticFloatMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallStaticFloatMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallStaticDoubleMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallStaticDoubleMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallStaticLongMethod", [] { return IsZeroValue(VelmoEngine_AndroidJNI_CallStaticLongMethod(kSome, kSome, nullptr, nullptr)); }},
        {"CallStaticVoidMethod", [] { VelmoEngine_AndroidJNI_CallStaticVoidMethod(kSome, kSome, nullptr, nullptr); return true; }},
        {"SetStringField", [] { VelmoEngine_AndroidJNI_SetStringField(kSome, kSome, Text(), nullptr); return true; }},
        {"SetObjectField", [] { VelmoEngine_AndroidJNI_SetObjectField(kSome, kSome, kSome, nullptr); return true; }},
        {"SetBooleanField", [] { VelmoEngine_AndroidJNI_SetBooleanField(kSome, kSome, true, nullptr); return true; }},
        {"SetByteField", [] { VelmoEngine_AndroidJNI_SetByteField(kSome, kSome, 7, nullptr); return true; }},
        {"SetCharField", [] { VelmoEngine_AndroidJNI_SetCharField(kSome, kSome, u'x', nullptr); return true; }},
        {"SetShortField", [] { VelmoEngine_AndroidJNI_SetShortField(kSome, kSome, 7, nullptr); return true; }},
        {"SetIntField", [] { VelmoEngine_AndroidJNI_SetIntField(kSome, kSome, 7, nullptr); return true; }},
        {"SetLongField", [] { VelmoEngine_AndroidJNI_SetLongField(kSome, kSome, 7, nullptr); return true; }},
        {"SetFloatField", [] { VelmoEngine_AndroidJNI_SetFloatField(kSome, kSome, 1.5f, nullptr); return true; }},
        {"SetDoubleField", [] { VelmoEngine_AndroidJNI_SetDoubleField(kSome, kSome, 1.5, nullptr); return true; }},
        {"GetStaticStringField", [] { return IsZeroValue(VelmoEngine_AndroidJNI_GetStaticStringField(kSome, kSome, nullptr)); }},
        {"GetStaticBooleanField", [] { return IsZeroValue(VelmoEngine_AndroidJNI_GetStaticBooleanField(kSome, kSome, nullptr)); }},
        {"GetStaticByteField", [] { return IsZeroValue(VelmoEngine_AndroidJNI_GetStaticByteField(kSome, kSome, nullptr)); }},
        {"GetStaticCharField", [] { return IsZeroValue(VelmoEngine_AndroidJNI_GetStaticCharField(kSome, kSome, nullptr)); }},
        {"GetStaticShortField", [] { return IsZeroValue(VelmoEngine_AndroidJNI_GetStaticShortField(kSome, kSome, nullptr)); }},
        {"GetStaticIntField", [] { return IsZeroValue(VelmoEngine_AndroidJNI_GetStaticIntField(kSome, kSome, nullptr)); }},
        {"GetStaticLongField", [] { return IsZeroValue(VelmoEngine_AndroidJNI_GetStaticLongField(kSome, kSome, nullptr)); }},
        {"GetStaticFloatField", [] { return IsZeroValue(VelmoEngine_AndroidJNI_GetStaticFloatField(kSome, kSome, nullptr)); }},
        {"GetStaticDoubleField", [] { return IsZeroValue(VelmoEngine_AndroidJNI_GetStaticDoubleField(kSome, kSome, nullptr)); }},
        {"FromBooleanArray", [] { return IsZeroValue(VelmoEngine_AndroidJNI_FromBooleanArray(kSome, nullptr)); }},
        {"FromByteArray", [] { return IsZeroValue(VelmoEngine_AndroidJNI_FromByteArray(kSome, nullptr)); }},
        {"FromCharArray", [] { return IsZeroValue(VelmoEngine_AndroidJNI_FromCharArray(kSome, nullptr)); }},
        {"FromShortArray", [] { return IsZeroValue(VelmoEngine_AndroidJNI_FromShortArray(kSome, nullptr)); }},
        {"FromIntArray", [] { return IsZeroValue(VelmoEngine_AndroidJNI_FromIntArray(kSome, nullptr)); }},
        {"FromLongArray", [] { return IsZeroValue(VelmoEngine_AndroidJNI_FromLongArray(kSome, nullptr)); }},
        {"FromFloatArray", [] { return IsZeroValue(VelmoEngine_AndroidJNI_FromFloatArray(kSome, nullptr)); }},
        {"FromDoubleArray", [] { return IsZeroValue(VelmoEngine_AndroidJNI_FromDoubleArray(kSome, nullptr)); }},
        {"GetArrayLength", [] { return IsZeroValue(VelmoEngine_AndroidJNI_GetArrayLength(kSome, nullptr)); }},
        {"SetObjectArrayElement", [] { VelmoEngine_AndroidJNI_SetObjectArrayElement(kSome, 7, kSome, nullptr); return true; }},
    };
    for (const Row& row : rows)
    {
        // Starts as false, so a call that raises before the assignment fails both expectations and
        // not just the first.
        bool zero = false;
        EXPECT_EQ(Raised([&] { zero = row.zero(); }), "") << row.name;
        EXPECT_TRUE(zero) << row.name;
    }
}

// The guarded layer asks for a pending Java exception around its raw calls. The stub for that
// question answers zero, so the raw results must pass through unchanged and nothing may be raised.
TEST_F(JavaBridgeStubsTest, NoJavaExceptionIsEverPendingSoTheGuardedCallsGiveTheStubsResults)
{
    // A null string stays null through the guarded layer and isn't turned into an empty one.
    EXPECT_EQ(VelmoEngine_AndroidJNIGuarded_GetStringUTFChars(kSome, nullptr), nullptr);
    // Checked by bits, so the guarded layer may not turn the stub's +0.0f into -0.0f either.
    EXPECT_TRUE(IsZeroValue(VelmoEngine_AndroidJNIGuarded_CallFloatMethod(kSome, kSome, nullptr, nullptr)));
    EXPECT_EQ(VelmoEngine_AndroidJNIGuarded_FindClass(Text(), nullptr), 0);
    // Called on its own, the check has to return normally when there is nothing to raise.
    EXPECT_EQ(Raised([] { VelmoEngine_AndroidJNIGuarded_RaisePendingJavaException(nullptr); }), "");
}

// ---- The access layer over a recording table --------------------------------------------------------------------

namespace recording = java_bridge_recording;

// Swaps the stubs for the recording table for the length of one test, so that the order and number
// of the raw calls can be checked.
class JavaBridgeAccessTest : public JavaBridgeStubsTest
{
protected:
    void SetUp() override
    {
        // The base comes first: the recording table has to be registered after the stubs it
        // replaces, and registering it also resets the recorded state for this test.
        JavaBridgeStubsTest::SetUp();
        recording::RegisterRecordingTable();
    }
    void TearDown() override
    {
        // The stubs again, for whatever runs next in this process.
        RegisterAndroidJNIStubs();
        JavaBridgeStubsTest::TearDown();
    }
    static std::string Joined() { return recording::Calls(); }
    // Builds a managed holder the way managed code would with new: the object is made from its
    // class, then its constructor runs on it with the Java reference.
    static VelmoEngine_JavaGlobalRef* NewHolder(intptr_t reference)
    {
        auto* holder = corvan::vm::NewObject<VelmoEngine_JavaGlobalRef>(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "JavaGlobalRef"));
        // For a nonzero reference the constructor makes the global reference, so creating a holder
        // already adds a NewGlobalRef entry to the log.
        VelmoEngine_JavaGlobalRef_ctor(holder, reference, nullptr);
        return holder;
    }
};

// Fixes the cost of a guarded call in the normal case. Extra bridge calls here would be paid by
// each guarded call a script makes.
TEST_F(JavaBridgeAccessTest, WithNothingPendingAGuardedCallMakesOneCheckAndNothingElse)
{
    // 42 is the recording's answer, which shows that the guarded call reached the raw one and
    // returned its value.
    EXPECT_EQ(VelmoEngine_AndroidJNIGuarded_CallIntMethod(kSome, kSome, nullptr, nullptr), 42);
    EXPECT_EQ(Joined(), "CallIntMethod");
    // The check isn't in the log, so it has to be counted separately.
    EXPECT_EQ(recording::Recorded().exceptionChecks, 1);
    // Clears the log but not the counter, which is why the count below is 2: one check from the
    // call above and one from the direct call.
    recording::Clear();
    VelmoEngine_AndroidJNIGuarded_RaisePendingJavaException(nullptr);
    EXPECT_EQ(Joined(), "");
    EXPECT_EQ(recording::Recorded().exceptionChecks, 2) << "one check, and no other call";
}

// Both failures happen in one call: the raw call raises a managed exception while a Java one is
// pending. The caller must see the Java exception, with its message and trace read through the
// bridge.
TEST_F(JavaBridgeAccessTest, APendingJavaExceptionWinsOverTheRawCallsOwnAndCarriesTheJavaTexts)
{
    // 0x51 is 81 in decimal, the number under which the throwable appears in the expected log.
    recording::Recorded().pending = 0x51;
    // CallIntMethod logs itself and then raises, so the guarded layer has to make its check on the
    // way out of a failing call as well.
    recording::Recorded().rawCallRaises = true;
    // Declared outside the try block, so the checks can follow it; it stays null if nothing is
    // thrown.
    ScriptingObjectPtr raised = nullptr;
    try
    {
        VelmoEngine_AndroidJNIGuarded_CallIntMethod(kSome, kSome, nullptr, nullptr);
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        raised = wrapper.exception;
    }
    // An ASSERT, because the lines below read through this pointer.
    ASSERT_NE(raised, nullptr);
    EXPECT_STREQ(ExceptionClassName(raised), "JavaThrownException");
    // The cast relies on the class name checked just above.
    auto* thrown = reinterpret_cast<VelmoEngine_JavaThrownException*>(raised);
    // This is the recording's text for an object equal to the pending reference. It would read
    // "java.lang.String" if the guarded layer asked any other object for its text.
    EXPECT_EQ(ManagedStringRefToUtf8(System_Exception_get_Message_Virtual(thrown)),
              "java.lang.IllegalStateException: broken");
    // The Java part comes from a static call that takes the throwable as its argument, which is
    // why the log shows 81 after CallStaticStringMethod, where other entries show a class.
    const core::string trace = ManagedStringRefToUtf8(VelmoEngine_JavaThrownException_get_StackTrace(thrown, nullptr));
    // Calls the base class's getter directly to get the managed trace alone. The overriding getter
    // must give the Java text with exactly this appended.
    const core::string managed = ManagedStringRefToUtf8(System_Exception_get_StackTrace(corvan::vm::AsBase<System_Exception>(thrown), nullptr));
    EXPECT_EQ(trace, "\tat Java.frame(Java.java:1)\n" + managed) << "the Java trace, then the managed one, without a separator";
    // Cleared first; the throwable and both classes ("java/lang/Throwable" and the support class, by name length)
    // deleted in order even though the routine raised.
    EXPECT_EQ(Joined(), "CallIntMethod, ExceptionClear, FindClass java/lang/Throwable, FindClass org/velmo/bridge/BridgeSupport, "
                        "GetMethodID 19 toString ()Ljava/lang/String;, GetStaticMethodID 30 stackTraceText (Ljava/lang/Throwable;)Ljava/lang/String;, "
                        "CallStringMethod 81, CallStaticStringMethod 81, DeleteLocalRef 81, DeleteLocalRef 19, DeleteLocalRef 30");
}

// Follows a holder from its constructor through Dispose and Finalize, first for zero and then for
// a real reference.
TEST_F(JavaBridgeAccessTest, AHolderOfZeroMakesNoReferenceAndAnyHolderDeletesItsReferenceOnce)
{
    VelmoEngine_JavaGlobalRef* none = NewHolder(0);
    EXPECT_EQ(VelmoEngine_JavaGlobalRef_op_Implicit(none, nullptr), 0);
    // Both ways of releasing the holder have to notice that there is nothing to delete; a
    // DeleteGlobalRef 0 would show in the log.
    VelmoEngine_JavaGlobalRef_Dispose(none, nullptr);
    VelmoEngine_JavaGlobalRef_Finalize(none, nullptr);
    EXPECT_EQ(Joined(), "");

    VelmoEngine_JavaGlobalRef* held = NewHolder(7);
    // The holder gives out the global reference, 7 + 1000 = 1007, and not the local one it was
    // made from.
    EXPECT_EQ(VelmoEngine_JavaGlobalRef_op_Implicit(held, nullptr), 1007);
    // Two Dispose calls and a Finalize stand for a script that disposes twice before the collector
    // gets to the object. The first call deletes and the other two must do nothing.
    VelmoEngine_JavaGlobalRef_Dispose(held, nullptr);
    VelmoEngine_JavaGlobalRef_Dispose(held, nullptr);
    VelmoEngine_JavaGlobalRef_Finalize(held, nullptr);
    // The deletion names 1007, the reference the holder made. The local reference 7 is left to its
    // owner, so no DeleteLocalRef follows.
    EXPECT_EQ(Joined(), "NewGlobalRef 7, DeleteGlobalRef 1007");
    EXPECT_EQ(VelmoEngine_JavaGlobalRef_op_Implicit(held, nullptr), 1007) << "the raw reference keeps its value";
    // Converting a null holder raises a managed exception; it doesn't give 0, as a holder of zero
    // does.
    EXPECT_EQ(Raised([] { VelmoEngine_JavaGlobalRef_op_Implicit(nullptr, nullptr); }), "NullReferenceException: Object reference not set to an instance of an object.");
}

// Lets cleanup code delete whatever it has without testing for zero first.
TEST_F(JavaBridgeAccessTest, TheGuardedDeletesOfZeroMakeNoCall)
{
    // Zero is filtered out in the guarded layer, before the bridge is reached, so the log stays
    // empty.
    VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(0, nullptr);
    VelmoEngine_AndroidJNIGuarded_DeleteGlobalRef(0, nullptr);
    EXPECT_EQ(Joined(), "");
    // A nonzero reference does get through, which shows that the empty log above comes from the
    // zero and not from a delete that never calls the bridge.
    VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(3, nullptr);
    EXPECT_EQ(Joined(), "DeleteLocalRef 3") << "no check follows a delete";
}
} // namespace
