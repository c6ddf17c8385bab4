// The 81 inert stubs of the Java bridge: each ignores its arguments, raises nothing and gives zero, false, 0.0 or a
// null string or array; a reference or id result is a zero stored through the last parameter.
#include "Runtime/Bindings/AndroidJNIBindings.h"

#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

namespace
{
using corvan::vm::InternalCallOf;

// Produces one do-nothing function for each distinct signature. Being a class template, it takes
// the whole parameter list explicitly, so that &Inert<...>::Call names a single ordinary function
// whose address can serve as a template argument of InternalCallOf. Rows with equal signatures
// share one function: CallIntMethod and CallStaticIntMethod both use Inert<int32_t, intptr_t,
// intptr_t, ScriptingArrayPtr>.
template<class Result, class... Parameters>
struct Inert
{
    // The parameters are unnamed because only their types matter: they shape the signature the
    // call is registered with. Result() value-initializes, which gives 0 for the integer types,
    // false for bool and 0.0 for the floating-point types, so GetArrayLength reports a length of
    // 0. With Result = void the expression is void() and returning it is valid, so the calls
    // without a result need no specialization.
    static Result Call(Parameters...) { return Result(); }
};

// The "INTERNAL_CALL_" form: a null reference or id stored at the result word.
template<class... Parameters>
struct StoresZero
{
    // The pack lists only the leading arguments; the result pointer is added here and must not be
    // repeated in a table row. StoresZero<intptr_t> is therefore void(intptr_t, intptr_t*), and
    // StoresZero<> is void(intptr_t*), as used for ExceptionOccurred, where zero reads as "no
    // exception pending". A pack in front of another parameter could not be deduced from a call,
    // but here it is spelled out by the class template. The pointer is written without a test, so
    // the caller has to supply a valid result word; the zero also overwrites whatever the caller
    // had left in it.
    static void Call(Parameters..., intptr_t* result) { *result = 0; }
};
} // namespace

// Hands the whole table over in one call. It has the shape of a registrar, without parameters or
// result, so that InstallAndroidJNIBindings can pass its address on.
void RegisterAndroidJNIStubs()
{
    // Each row pairs the full managed name, written as Namespace.Class::Method, with a stub of the
    // matching native signature. The two halves are not checked against each other: a wrong
    // parameter type still compiles, so a changed managed declaration needs its row changed by
    // hand. Names with the INTERNAL_CALL_ prefix use StoresZero and all others use Inert; mixing
    // them up would leave the result word unwritten or drop the return value. Java references and
    // method or field ids travel as intptr_t, while managed strings, arrays and objects use the
    // scripting pointer types. The array is static, so names and entries stay valid after this
    // function returns.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.AndroidJNIHelper::set_debug", InternalCallOf<&Inert<void, bool>::Call>()},
        {"VelmoEngine.AndroidJNIHelper::INTERNAL_CALL_CreateJavaProxy", InternalCallOf<&StoresZero<ScriptingObjectPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_FindClass", InternalCallOf<&StoresZero<ScriptingStringPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_FromReflectedMethod", InternalCallOf<&StoresZero<intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_FromReflectedField", InternalCallOf<&StoresZero<intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ExceptionOccurred", InternalCallOf<&StoresZero<>::Call>()},
        {"VelmoEngine.AndroidJNI::ExceptionClear", InternalCallOf<&Inert<void>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_NewGlobalRef", InternalCallOf<&StoresZero<intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::DeleteGlobalRef", InternalCallOf<&Inert<void, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::DeleteLocalRef", InternalCallOf<&Inert<void, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_NewObject", InternalCallOf<&StoresZero<intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetObjectClass", InternalCallOf<&StoresZero<intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetMethodID", InternalCallOf<&StoresZero<intptr_t, ScriptingStringPtr, ScriptingStringPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetFieldID", InternalCallOf<&StoresZero<intptr_t, ScriptingStringPtr, ScriptingStringPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetStaticMethodID", InternalCallOf<&StoresZero<intptr_t, ScriptingStringPtr, ScriptingStringPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetStaticFieldID", InternalCallOf<&StoresZero<intptr_t, ScriptingStringPtr, ScriptingStringPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_NewStringUTF", InternalCallOf<&StoresZero<ScriptingStringPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::GetStringUTFChars", InternalCallOf<&Inert<ScriptingStringPtr, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_CallObjectMethod", InternalCallOf<&StoresZero<intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallStringMethod", InternalCallOf<&Inert<ScriptingStringPtr, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallIntMethod", InternalCallOf<&Inert<int32_t, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallBooleanMethod", InternalCallOf<&Inert<bool, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallShortMethod", InternalCallOf<&Inert<int16_t, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallByteMethod", InternalCallOf<&Inert<uint8_t, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallCharMethod", InternalCallOf<&Inert<char16_t, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallFloatMethod", InternalCallOf<&Inert<float, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallDoubleMethod", InternalCallOf<&Inert<double, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallLongMethod", InternalCallOf<&Inert<int64_t, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallVoidMethod", InternalCallOf<&Inert<void, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_CallStaticObjectMethod", InternalCallOf<&StoresZero<intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallStaticStringMethod", InternalCallOf<&Inert<ScriptingStringPtr, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallStaticIntMethod", InternalCallOf<&Inert<int32_t, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallStaticBooleanMethod", InternalCallOf<&Inert<bool, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallStaticShortMethod", InternalCallOf<&Inert<int16_t, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallStaticByteMethod", InternalCallOf<&Inert<uint8_t, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallStaticCharMethod", InternalCallOf<&Inert<char16_t, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallStaticFloatMethod", InternalCallOf<&Inert<float, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallStaticDoubleMethod", InternalCallOf<&Inert<double, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallStaticLongMethod", InternalCallOf<&Inert<int64_t, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::CallStaticVoidMethod", InternalCallOf<&Inert<void, intptr_t, intptr_t, ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::SetStringField", InternalCallOf<&Inert<void, intptr_t, intptr_t, ScriptingStringPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::SetObjectField", InternalCallOf<&Inert<void, intptr_t, intptr_t, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::SetBooleanField", InternalCallOf<&Inert<void, intptr_t, intptr_t, bool>::Call>()},
        {"VelmoEngine.AndroidJNI::SetByteField", InternalCallOf<&Inert<void, intptr_t, intptr_t, uint8_t>::Call>()},
        {"VelmoEngine.AndroidJNI::SetCharField", InternalCallOf<&Inert<void, intptr_t, intptr_t, char16_t>::Call>()},
        {"VelmoEngine.AndroidJNI::SetShortField", InternalCallOf<&Inert<void, intptr_t, intptr_t, int16_t>::Call>()},
        {"VelmoEngine.AndroidJNI::SetIntField", InternalCallOf<&Inert<void, intptr_t, intptr_t, int32_t>::Call>()},
        {"VelmoEngine.AndroidJNI::SetLongField", InternalCallOf<&Inert<void, intptr_t, intptr_t, int64_t>::Call>()},
        {"VelmoEngine.AndroidJNI::SetFloatField", InternalCallOf<&Inert<void, intptr_t, intptr_t, float>::Call>()},
        {"VelmoEngine.AndroidJNI::SetDoubleField", InternalCallOf<&Inert<void, intptr_t, intptr_t, double>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetStaticObjectField", InternalCallOf<&StoresZero<intptr_t, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::GetStaticStringField", InternalCallOf<&Inert<ScriptingStringPtr, intptr_t, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::GetStaticBooleanField", InternalCallOf<&Inert<bool, intptr_t, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::GetStaticByteField", InternalCallOf<&Inert<uint8_t, intptr_t, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::GetStaticCharField", InternalCallOf<&Inert<char16_t, intptr_t, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::GetStaticShortField", InternalCallOf<&Inert<int16_t, intptr_t, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::GetStaticIntField", InternalCallOf<&Inert<int32_t, intptr_t, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::GetStaticLongField", InternalCallOf<&Inert<int64_t, intptr_t, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::GetStaticFloatField", InternalCallOf<&Inert<float, intptr_t, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::GetStaticDoubleField", InternalCallOf<&Inert<double, intptr_t, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToBooleanArray", InternalCallOf<&StoresZero<ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToByteArray", InternalCallOf<&StoresZero<ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToCharArray", InternalCallOf<&StoresZero<ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToShortArray", InternalCallOf<&StoresZero<ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToIntArray", InternalCallOf<&StoresZero<ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToLongArray", InternalCallOf<&StoresZero<ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToFloatArray", InternalCallOf<&StoresZero<ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToDoubleArray", InternalCallOf<&StoresZero<ScriptingArrayPtr>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToObjectArray", InternalCallOf<&StoresZero<ScriptingArrayPtr, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::FromBooleanArray", InternalCallOf<&Inert<ScriptingArrayPtr, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::FromByteArray", InternalCallOf<&Inert<ScriptingArrayPtr, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::FromCharArray", InternalCallOf<&Inert<ScriptingArrayPtr, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::FromShortArray", InternalCallOf<&Inert<ScriptingArrayPtr, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::FromIntArray", InternalCallOf<&Inert<ScriptingArrayPtr, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::FromLongArray", InternalCallOf<&Inert<ScriptingArrayPtr, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::FromFloatArray", InternalCallOf<&Inert<ScriptingArrayPtr, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::FromDoubleArray", InternalCallOf<&Inert<ScriptingArrayPtr, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::GetArrayLength", InternalCallOf<&Inert<int32_t, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_NewObjectArray", InternalCallOf<&StoresZero<int32_t, intptr_t, intptr_t>::Call>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetObjectArrayElement", InternalCallOf<&StoresZero<intptr_t, int32_t>::Call>()},
        {"VelmoEngine.AndroidJNI::SetObjectArrayElement", InternalCallOf<&Inert<void, intptr_t, int32_t, intptr_t>::Call>()},
    };
    // Stops the build when a row is added or lost by accident. An intended change to the table has
    // to change this number too. It counts rows only, so a misspelt or doubled name passes.
    static_assert(sizeof(kCalls) / sizeof(kCalls[0]) == 81);
    // Takes the array itself without a separate count, so new rows need no change here.
    RegisterInternalCalls(kCalls);
}

// Makes the stubs known to the scripting layer without registering them yet: it only passes on the
// registrar, and the names are registered when that function is called.
bool InstallAndroidJNIBindings()
{
    // The result is that of AddInternalCallRegistrar, handed back unchanged; it says nothing about
    // the individual rows, which have not been processed by this function.
    return AddInternalCallRegistrar(&RegisterAndroidJNIStubs);
}
