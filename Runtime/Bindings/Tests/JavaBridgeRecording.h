// A recording table registered over the Java bridge's stubs for one test: each call it answers is written into a
// log ("Name arguments"), with answers chosen so a test can tell references apart (a global reference is its local
// one plus 1000, an object's class is its reference rounded down to ten plus 5, a class found by name is the name's
// length, Java strings count up from 700). The stubs are registered again afterwards.
#pragma once
#include "Runtime/Bindings/AndroidJNIBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>
#include <vector>

namespace java_bridge_recording
{
struct State
{
    // Entries stand in call order. ExceptionOccurred, GetObjectClass, GetStringUTFChars and the
    // two FromReflected calls leave none, so an expected log doesn't mention them.
    std::vector<std::string> calls;
    // Counted apart from the log, so that expected logs stay free of the checks while a test can
    // still pin down their number.
    int exceptionChecks = 0;
    // Zero means no Java exception. ExceptionClear leaves this value alone, so it holds until a
    // test changes it or the table is registered again.
    intptr_t pending = 0;
    // The first NewStringUTF gives 700 and the second 701, so two strings made in one test have
    // different references.
    intptr_t nextString = 700;
    // Read by CallIntMethod.
    bool rawCallRaises = false;
    // Read by CallStaticObjectMethod.
    bool reflectionRaises = false;
    // Applies to all four ID lookups, since they share one template.
    bool plainLookupRaises = false;
    // CallObjectMethod hands this out as it is, zero included; CallStaticObjectMethod puts 0x60 in
    // place of zero.
    intptr_t objectResult = 0;
};

inline State& Recorded()
{
    // A local static of an inline function is a single object for the whole program, so the table
    // and the tests work on the same state.
    static State state;
    return state;
}

inline void Record(const std::string& call) { Recorded().calls.push_back(call); }
// The converted text is a temporary, which lives until the returned std::string has copied its
// characters.
inline std::string Text(ScriptingStringPtr text) { return text != nullptr ? ManagedStringRefToUtf8(text).c_str() : "(null)"; }
inline std::string Number(intptr_t value) { return std::to_string(value); }
// Gives -1 for a null or empty argument array, which keeps a missing argument apart from a first
// argument that is reference 0.
inline intptr_t FirstReference(ScriptingArrayPtr args)
{
    return args != nullptr && corvan::vm::ArrayLength(args) > 0 ? corvan::vm::ArrayElementAt<VelmoEngine_jvalue>(args, 0).l : -1;
}
// A null array shows as "null" and an empty one as "0", so a log tells the two apart.
inline std::string Count(ScriptingArrayPtr args) { return args != nullptr ? std::to_string(corvan::vm::ArrayLength(args)) : "null"; }

inline void ExceptionOccurred(intptr_t* result)
{
    ++Recorded().exceptionChecks;
    *result = Recorded().pending;
}
// Logs the call but keeps the pending reference, which CallStringMethod still needs to recognise
// the throwable afterwards.
inline void ExceptionClear() { Record("ExceptionClear"); }
inline void FindClass(ScriptingStringPtr name, intptr_t* result)
{
    // Text copes with a null name, but the length read below needs a real string.
    // "java/lang/Throwable" gives class 19.
    Record("FindClass " + Text(name));
    *result = name->length;
}
// Object 81 has class 85 and object 1007 has class 1005.
inline void GetObjectClass(intptr_t object, intptr_t* result) { *result = object / 10 * 10 + 5; }
inline void NewGlobalRef(intptr_t reference, intptr_t* result)
{
    Record("NewGlobalRef " + Number(reference));
    *result = reference + 1000;
}
inline void DeleteGlobalRef(intptr_t reference) { Record("DeleteGlobalRef " + Number(reference)); }
inline void DeleteLocalRef(intptr_t reference) { Record("DeleteLocalRef " + Number(reference)); }
inline void NewStringUTF(ScriptingStringPtr text, intptr_t* result)
{
    *result = Recorded().nextString++;
    // Logged after the reference is chosen, so the entry can end with it, as in "NewStringUTF abc
    // 700".
    Record("NewStringUTF " + Text(text) + " " + Number(*result));
}
// Reference 42 reads back as "s42", which shows a test which reference was read.
inline ScriptingStringPtr GetStringUTFChars(intptr_t reference) { return corvan::vm::NewStringFromUtf8(("s" + Number(reference)).c_str()); }

// Taking the logged name as a template argument makes each lookup a function of its own, with its
// own address to register.
template<const char* kName>
void Lookup(intptr_t javaClass, ScriptingStringPtr name, ScriptingStringPtr signature, intptr_t* result)
{
    // Logged before the possible raise, so a failed lookup still shows in the log.
    Record(std::string(kName) + " " + Number(javaClass) + " " + Text(name) + " " + Text(signature));
    if (Recorded().plainLookupRaises)
        RaiseArgumentException("plain lookup failed");
    *result = 0x71;
}
// Named arrays with static storage, because a string literal can't be a template argument.
inline constexpr char kGetMethodID[] = "GetMethodID";
inline constexpr char kGetStaticMethodID[] = "GetStaticMethodID";
inline constexpr char kGetFieldID[] = "GetFieldID";
inline constexpr char kGetStaticFieldID[] = "GetStaticFieldID";

// The reflection support class's finders, and the one static call of the typed tests (an object result).
inline void CallStaticObjectMethod(intptr_t, intptr_t, ScriptingArrayPtr args, intptr_t* result)
{
    // The class and method are left out of the entry; just the argument count is kept.
    Record("CallStaticObjectMethod " + Count(args));
    if (Recorded().reflectionRaises)
        RaiseInvalidOperationException("reflection step failed");
    *result = Recorded().objectResult != 0 ? Recorded().objectResult : 0x60;
}
// Adding 1 for a method and 2 for a field keeps the two IDs apart: reflected 0x60 (96) becomes
// method 97 or field 98.
inline void FromReflectedMethod(intptr_t reflected, intptr_t* result) { *result = reflected + 1; }
inline void FromReflectedField(intptr_t reflected, intptr_t* result) { *result = reflected + 2; }
inline void NewObject(intptr_t javaClass, intptr_t constructor, ScriptingArrayPtr args, intptr_t* result)
{
    Record("NewObject " + Number(javaClass) + " " + Number(constructor) + " " + Count(args));
    *result = 100;
}
inline void CallVoidMethod(intptr_t object, intptr_t method, ScriptingArrayPtr args)
{
    // The entry ends with the first argument's reference, or -1 when there is none.
    Record("CallVoidMethod " + Number(object) + " " + Number(method) + " " + Count(args) + " " + Number(FirstReference(args)));
}
inline void CallStaticVoidMethod(intptr_t javaClass, intptr_t method, ScriptingArrayPtr args)
{
    Record("CallStaticVoidMethod " + Number(javaClass) + " " + Number(method) + " " + Count(args));
}
inline void CallObjectMethod(intptr_t object, intptr_t method, ScriptingArrayPtr args, intptr_t* result)
{
    Record("CallObjectMethod " + Number(object) + " " + Number(method) + " " + Count(args));
    *result = Recorded().objectResult;
}
inline int32_t CallIntMethod(intptr_t, intptr_t, ScriptingArrayPtr)
{
    // The entry comes first, so the log proves that the raw call was made even when it raises.
    Record("CallIntMethod");
    if (Recorded().rawCallRaises)
        RaiseInvalidOperationException("raw call failed");
    return 42;
}
inline ScriptingStringPtr CallStringMethod(intptr_t object, intptr_t, ScriptingArrayPtr)
{
    Record("CallStringMethod " + Number(object));
    // The object counts as the throwable when it equals the pending reference. The zero test keeps
    // a null object from matching while nothing is pending.
    const bool throwable = object != 0 && object == Recorded().pending;
    return corvan::vm::NewStringFromUtf8(throwable ? "java.lang.IllegalStateException: broken" : "java.lang.String");
}
inline ScriptingStringPtr CallStaticStringMethod(intptr_t, intptr_t, ScriptingArrayPtr args)
{
    Record("CallStaticStringMethod " + Number(FirstReference(args)));
    // The text ends in a newline, so whatever is appended to it starts on a line of its own.
    return corvan::vm::NewStringFromUtf8("\tat Java.frame(Java.java:1)\n");
}
inline int32_t GetStaticIntField(intptr_t javaClass, intptr_t field)
{
    Record("GetStaticIntField " + Number(javaClass) + " " + Number(field));
    // The largest 32-bit signed value, which shows up any narrowing on the way back to the caller.
    return 2147483647;
}
inline void ToIntArray(ScriptingArrayPtr array, intptr_t* result)
{
    Record("ToIntArray " + Count(array));
    *result = 800;
}
inline void ToObjectArray(ScriptingArrayPtr references, intptr_t elementClass, intptr_t* result)
{
    std::string all;
    // References 5 and 6 with class 19 are logged as "ToObjectArray 5 6 class 19".
    for (uint32_t i = 0; i < corvan::vm::ArrayLength(references); ++i)
        all += " " + Number(corvan::vm::ArrayElementAt<intptr_t>(references, i));
    Record("ToObjectArray" + all + " class " + Number(elementClass));
    *result = 801;
}
inline void SetObjectField(intptr_t object, intptr_t field, intptr_t value)
{
    Record("SetObjectField " + Number(object) + " " + Number(field) + " " + Number(value));
}
inline int32_t GetArrayLength(intptr_t array)
{
    Record("GetArrayLength " + Number(array));
    // Two elements, matching GetObjectArrayElement: index 0 gives 50 and index 1 gives a null
    // reference.
    return 2;
}
inline void GetObjectArrayElement(intptr_t array, int32_t index, intptr_t* result)
{
    Record("GetObjectArrayElement " + Number(array) + " " + Number(index));
    *result = index == 1 ? 0 : 50 + index;
}
inline void CreateJavaProxy(ScriptingObjectPtr, intptr_t* result)
{
    Record("CreateJavaProxy");
    *result = 300;
}

// Registers the table over the stubs and clears the log.
inline void RegisterRecordingTable()
{
    using corvan::vm::InternalCallOf;
    // The names with INTERNAL_CALL_ store their result through a trailing pointer; the others
    // return it or have none. An entry's name and its function's signature must agree on this.
    static const InternalCallEntry kRecording[] = {
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ExceptionOccurred", InternalCallOf<&ExceptionOccurred>()},
        {"VelmoEngine.AndroidJNI::ExceptionClear", InternalCallOf<&ExceptionClear>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_FindClass", InternalCallOf<&FindClass>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetObjectClass", InternalCallOf<&GetObjectClass>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_NewGlobalRef", InternalCallOf<&NewGlobalRef>()},
        {"VelmoEngine.AndroidJNI::DeleteGlobalRef", InternalCallOf<&DeleteGlobalRef>()},
        {"VelmoEngine.AndroidJNI::DeleteLocalRef", InternalCallOf<&DeleteLocalRef>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_NewStringUTF", InternalCallOf<&NewStringUTF>()},
        {"VelmoEngine.AndroidJNI::GetStringUTFChars", InternalCallOf<&GetStringUTFChars>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetMethodID", InternalCallOf<&Lookup<kGetMethodID>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetStaticMethodID", InternalCallOf<&Lookup<kGetStaticMethodID>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetFieldID", InternalCallOf<&Lookup<kGetFieldID>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetStaticFieldID", InternalCallOf<&Lookup<kGetStaticFieldID>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_CallStaticObjectMethod", InternalCallOf<&CallStaticObjectMethod>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_FromReflectedMethod", InternalCallOf<&FromReflectedMethod>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_FromReflectedField", InternalCallOf<&FromReflectedField>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_NewObject", InternalCallOf<&NewObject>()},
        {"VelmoEngine.AndroidJNI::CallVoidMethod", InternalCallOf<&CallVoidMethod>()},
        {"VelmoEngine.AndroidJNI::CallStaticVoidMethod", InternalCallOf<&CallStaticVoidMethod>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_CallObjectMethod", InternalCallOf<&CallObjectMethod>()},
        {"VelmoEngine.AndroidJNI::CallIntMethod", InternalCallOf<&CallIntMethod>()},
        {"VelmoEngine.AndroidJNI::CallStringMethod", InternalCallOf<&CallStringMethod>()},
        {"VelmoEngine.AndroidJNI::CallStaticStringMethod", InternalCallOf<&CallStaticStringMethod>()},
        {"VelmoEngine.AndroidJNI::GetStaticIntField", InternalCallOf<&GetStaticIntField>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToIntArray", InternalCallOf<&ToIntArray>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToObjectArray", InternalCallOf<&ToObjectArray>()},
        {"VelmoEngine.AndroidJNI::SetObjectField", InternalCallOf<&SetObjectField>()},
        {"VelmoEngine.AndroidJNI::GetArrayLength", InternalCallOf<&GetArrayLength>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetObjectArrayElement", InternalCallOf<&GetObjectArrayElement>()},
        {"VelmoEngine.AndroidJNIHelper::INTERNAL_CALL_CreateJavaProxy", InternalCallOf<&CreateJavaProxy>()},
    };
    RegisterInternalCalls(kRecording);
    // Replaces the whole state, not just the log, so a test has to set its switches after
    // registering.
    Recorded() = State{};
}

// The calls made since the table was registered (or since the last Clear), joined by ", ".
inline std::string Calls()
{
    std::string all;
    for (const std::string& call : Recorded().calls)
        all += (all.empty() ? "" : ", ") + call;
    return all;
}
// Empties the log alone: the check counter, the pending reference, the switches and the string
// numbering carry on.
inline void Clear() { Recorded().calls.clear(); }
} // namespace java_bridge_recording
