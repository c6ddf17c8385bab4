// The Java bridge's 81 internal calls over a running Java virtual machine, registered over the stubs. Every call
// works on the calling thread's JNI environment (attaching the thread on first use). Bad input from scripts never
// reaches JNI in a form that would stop the VM: a zero class, object or id, a null string and a Java array of
// another type become a Java exception (pending, so the guarded layer raises it), and a call made while an exception
// is pending does nothing and gives zero. An argument list is copied into a zeroed buffer as long as any Java method
// can take, so a short list never lets the VM read past it.
#include "Runtime/Bindings/JavaVM/JavaVMInternalCalls.h"

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"
#include "Libraries/libcorvan/vm/FieldValues.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Platform/JavaVM/JavaVirtualMachine.h"
#include "Runtime/Bindings/AndroidJNIBindings.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

namespace
{
using corvan::vm::InternalCallOf;
using velmo::javavm::CurrentJavaEnv;

// A Java method takes at most 255 parameter slots.
constexpr size_t kMaxJavaArguments = 256;
// A managed exception's text given to Java is cut at this many UTF-16 units.
constexpr int32_t kMaxProxyMessage = 4096;

// Ref, ClassRef and Word change only the type between the integer that scripts hold and the JNI
// handle. No reference is made or released here, so its lifetime stays with whoever holds the
// number. Word takes a const void* so that objects, classes, method ids and field ids all convert
// to it without a cast.
jobject Ref(intptr_t reference) { return reinterpret_cast<jobject>(reference); }
jclass ClassRef(intptr_t reference) { return reinterpret_cast<jclass>(reference); }
intptr_t Word(const void* reference) { return reinterpret_cast<intptr_t>(reference); }

// The environment for a call, or null: no VM, or a Java exception pending (which the next check reports).
JNIEnv* UsableEnv()
{
    // JNI forbids most calls while an exception is pending. Answering null here lets callers treat
    // "no VM" and "exception pending" alike, and the exception already raised stays the one
    // reported.
    JNIEnv* env = CurrentJavaEnv();
    return env != nullptr && !env->ExceptionCheck() ? env : nullptr;
}

// Must be called with no exception pending, since it starts with FindClass. On return an exception
// is pending and the native code keeps running, so the caller still has to leave by itself.
void Throw(JNIEnv* env, const char* className, const std::string& message)
{
    // When the class cannot be found, FindClass leaves its own error pending, so the failure still
    // reaches Java as an exception, only of another type.
    jclass type = env->FindClass(className);
    if (type != nullptr)
    {
        env->ThrowNew(type, message.c_str());
        // DeleteLocalRef is one of the few JNI functions allowed with an exception pending, so it
        // can follow ThrowNew.
        env->DeleteLocalRef(type);
    }
}

// A zero reference or id becomes a NullPointerException naming the call.
bool Present(JNIEnv* env, intptr_t value, const char* call, const char* what)
{
    if (value != 0)
        return true;
    // Present(env, 0, "GetObjectClass", "object") gives "JNI: GetObjectClass was given a zero
    // object". The false result also ends the caller's && or || chain, so a second check never
    // runs on top of this exception.
    Throw(env, "java/lang/NullPointerException", std::string("JNI: ") + call + " was given a zero " + what);
    return false;
}

// The counterpart of Present for managed strings. Only a null pointer is refused; an empty string
// passes and is left for JNI to judge.
bool PresentText(JNIEnv* env, ScriptingStringPtr text, const char* call)
{
    if (text != nullptr)
        return true;
    Throw(env, "java/lang/NullPointerException", std::string("JNI: ") + call + " was given a null string");
    return false;
}

// Going through c_str() ends the text at its first zero character. The JNI functions that take a
// name or signature read zero-terminated text, so they would stop there too.
std::string Utf8(ScriptingStringPtr text) { return ManagedStringRefToUtf8(text).c_str(); }

// Hands the UTF-16 units over with an explicit length, so no UTF-8 step is involved and a zero
// character inside the text survives. A null managed string becomes a null Java string without an
// exception, which the callers rely on to pass null through.
jstring JavaString(JNIEnv* env, ScriptingStringPtr text)
{
    return text != nullptr ? env->NewString(reinterpret_cast<const jchar*>(text->chars), text->length) : nullptr;
}

// The reverse of JavaString: a null Java string gives a null managed one. The local reference to
// the Java string is not released here; that is left to the caller.
ScriptingStringPtr ManagedString(JNIEnv* env, jstring text)
{
    if (text == nullptr)
        return nullptr;
    // The length is in UTF-16 units, so a character outside the basic plane counts as two. It has
    // to be passed along because GetStringChars does not promise a terminating zero.
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (units == nullptr)
        return nullptr;
    ScriptingStringPtr managed = corvan::vm::NewStringFromUtf16(reinterpret_cast<const char16_t*>(units), length);
    // The units may be a pinned view of the Java string or a temporary copy, so they are given
    // back exactly once, and only after the managed string has been built from them.
    env->ReleaseStringChars(text, units);
    return managed;
}

// The arguments, zero-padded to the most a Java method takes.
struct ArgumentBuffer
{
    // A jvalue is an 8-byte union, so the buffer takes 2048 bytes of the caller's stack. The JNI
    // functions ending in A receive no count: they read as many entries as the method's signature
    // has parameters.
    jvalue values[kMaxJavaArguments];
    explicit ArgumentBuffer(ScriptingArrayPtr args)
    {
        std::memset(values, 0, sizeof(values));
        if (args == nullptr)
            return;
        // The managed array's elements are taken as raw jvalues. Three arguments copy 24 bytes and
        // leave the other 253 entries zero, while an array of 300 is cut to 256. A null array
        // leaves the whole buffer zero, which suits a method without parameters.
        const size_t count = std::min<size_t>(ScriptingArrayLengthNonNull(args), kMaxJavaArguments);
        std::memcpy(values, ScriptingArrayElementAddress(args, 0, sizeof(jvalue)), count * sizeof(jvalue));
    }
};

// Turns a JNI result into the type the managed signature expects. A jboolean becomes true for any
// nonzero byte, and a jbyte of -1 becomes the uint8_t 255, because the managed byte is unsigned.
// Object results pass through unchanged.
template<class Managed, class Java>
Managed FromJava(Java value)
{
    if constexpr (std::is_same_v<Managed, bool>)
        return value != 0;
    else
        return static_cast<Managed>(value);
}

// ---- Classes, ids, references, exceptions ----------------------------------------------------------------------

void FindClass(ScriptingStringPtr name, intptr_t* result)
{
    *result = 0;
    // The result is zeroed before any check, so each early way out leaves zero for the script
    // rather than whatever the out variable held. The other calls with a result pointer follow the
    // same rule, either this way or by assigning zero in their fallback.
    JNIEnv* env = UsableEnv();
    if (env != nullptr && PresentText(env, name, "FindClass"))
        *result = Word(env->FindClass(Utf8(name).c_str()));
}

// The result is a method id, not an object reference, so it must not be passed to DeleteLocalRef
// or DeleteGlobalRef.
void FromReflectedMethod(intptr_t method, intptr_t* result)
{
    *result = 0;
    JNIEnv* env = UsableEnv();
    if (env != nullptr && Present(env, method, "FromReflectedMethod", "reflected method"))
        *result = Word(env->FromReflectedMethod(Ref(method)));
}

// Like FromReflectedMethod, this yields an id and not a reference, so there is nothing to release
// afterwards.
void FromReflectedField(intptr_t field, intptr_t* result)
{
    *result = 0;
    JNIEnv* env = UsableEnv();
    if (env != nullptr && Present(env, field, "FromReflectedField", "reflected field"))
        *result = Word(env->FromReflectedField(Ref(field)));
}

// Takes the environment directly, because UsableEnv answers null in exactly the case this call
// exists for. The exception comes back as a new local reference and stays pending until
// ExceptionClear, so the calls that go through UsableEnv keep giving zero until then.
void ExceptionOccurred(intptr_t* result)
{
    JNIEnv* env = CurrentJavaEnv();
    *result = env != nullptr ? Word(env->ExceptionOccurred()) : 0;
}

// Also bypasses UsableEnv, which would refuse to hand out the environment while there is something
// to clear.
void ExceptionClear()
{
    if (JNIEnv* env = CurrentJavaEnv())
        env->ExceptionClear();
}

// A zero reference gives zero without an exception, unlike the calls that go through Present. The
// global reference is independent of the one it was made from and works on any thread, so it lasts
// until DeleteGlobalRef is called for it.
void NewGlobalRef(intptr_t reference, intptr_t* result)
{
    JNIEnv* env = UsableEnv();
    *result = env != nullptr && reference != 0 ? Word(env->NewGlobalRef(Ref(reference))) : 0;
}

// Deleting is allowed with an exception pending, and a zero reference is nothing to delete.
void DeleteGlobalRef(intptr_t reference)
{
    JNIEnv* env = CurrentJavaEnv();
    if (env != nullptr && reference != 0)
        env->DeleteGlobalRef(Ref(reference));
}

// A local reference belongs to the thread that created it, and CurrentJavaEnv is the calling
// thread's environment, so the deletion has to happen on that same thread. As with global
// references, it works while an exception is pending.
void DeleteLocalRef(intptr_t reference)
{
    JNIEnv* env = CurrentJavaEnv();
    if (env != nullptr && reference != 0)
        env->DeleteLocalRef(Ref(reference));
}

// The class comes back as a new local reference, which the script side has to release when it is
// done with it.
void GetObjectClass(intptr_t object, intptr_t* result)
{
    *result = 0;
    JNIEnv* env = UsableEnv();
    if (env != nullptr && Present(env, object, "GetObjectClass", "object"))
        *result = Word(env->GetObjectClass(Ref(object)));
}

// One body serves the method, field, static method and static field lookups, because those four
// JNI functions share a signature and differ only in the member pointer given as Lookup.
template<auto Lookup>
void LookupId(intptr_t javaClass, ScriptingStringPtr name, ScriptingStringPtr signature, intptr_t* result)
{
    *result = 0;
    JNIEnv* env = UsableEnv();
    // The checks run left to right and stop at the first failure, so at most one exception is
    // raised. When the member does not exist, JNI returns a null id with NoSuchMethodError or
    // NoSuchFieldError pending, and the result is zero.
    if (env != nullptr && Present(env, javaClass, "a member lookup", "class") && PresentText(env, name, "a member lookup") &&
        PresentText(env, signature, "a member lookup"))
        *result = Word((env->*Lookup)(ClassRef(javaClass), Utf8(name).c_str(), Utf8(signature).c_str()));
}

// ---- Strings and objects ---------------------------------------------------------------------------------------

void NewStringUTF(ScriptingStringPtr text, intptr_t* result)
{
    // Despite the name no UTF-8 is involved: JavaString passes the UTF-16 units. A null string
    // gives zero and raises nothing, unlike the name lookups.
    JNIEnv* env = UsableEnv();
    *result = env != nullptr ? Word(JavaString(env, text)) : 0;
}

// Zero is a null string; an object that is not a Java string is an IllegalArgumentException, not a read of it as one.
ScriptingStringPtr GetStringUTFChars(intptr_t text)
{
    JNIEnv* env = UsableEnv();
    if (env == nullptr || text == 0)
        return nullptr;
    jclass stringClass = env->FindClass("java/lang/String");
    const bool isString = stringClass != nullptr && env->IsInstanceOf(Ref(text), stringClass);
    // Also reached when the class lookup gave null; deleting a null local reference does nothing.
    env->DeleteLocalRef(stringClass);
    if (!isString)
    {
        Throw(env, "java/lang/IllegalArgumentException", "JNI: GetStringUTFChars was given something that is not a string");
        return nullptr;
    }
    return ManagedString(env, static_cast<jstring>(Ref(text)));
}

// Allocates the object and runs the constructor in one step. The constructor id must come from the
// same class, since JNI does not check that they match. If the constructor throws, the result is
// zero and the exception is left pending.
void NewObject(intptr_t javaClass, intptr_t constructor, ScriptingArrayPtr args, intptr_t* result)
{
    *result = 0;
    JNIEnv* env = UsableEnv();
    if (env == nullptr || !Present(env, javaClass, "NewObject", "class") || !Present(env, constructor, "NewObject", "constructor id"))
        return;
    // Built only after both checks have passed, so a refused call does not pay for clearing and
    // filling 2048 bytes. It stays on the stack until the constructor has returned.
    ArgumentBuffer buffer(args);
    *result = Word(env->NewObjectA(ClassRef(javaClass), reinterpret_cast<jmethodID>(constructor), buffer.values));
}

// ---- Calls -----------------------------------------------------------------------------------------------------

template<class Managed, auto Call>
Managed CallOn(intptr_t target, intptr_t method, ScriptingArrayPtr args)
{
    // All typed calls, instance and static, pass through here, with Call choosing the JNI
    // function. A refused call returns Managed(), which is 0, false, a null reference or nothing
    // for void. That value alone does not tell a refusal from a real zero: the pending exception
    // does.
    JNIEnv* env = UsableEnv();
    if (env == nullptr || !Present(env, target, "a call", "object or class") || !Present(env, method, "a call", "method id"))
        return Managed();
    ArgumentBuffer buffer(args);
    // A jclass is a jobject, so the one cast serves the instance calls (on an object) and the static ones (on a class).
    const jclass on = ClassRef(target);
    // The void calls need their own branch because a void expression cannot be handed to FromJava
    // as an argument.
    if constexpr (std::is_void_v<Managed>)
        (env->*Call)(on, reinterpret_cast<jmethodID>(method), buffer.values);
    else
        return FromJava<Managed>((env->*Call)(on, reinterpret_cast<jmethodID>(method), buffer.values));
}

// Wraps CallOn for results that are objects. A refused call or a method that threw gives a null
// object, so the result is zero. Otherwise the script receives a local reference it has to
// release.
template<auto Call>
void CallForObject(intptr_t target, intptr_t method, ScriptingArrayPtr args, intptr_t* result)
{
    *result = Word(CallOn<jobject, Call>(target, method, args));
}

// A string result: the Java string's local reference is deleted once it is copied.
template<auto Call>
ScriptingStringPtr CallForString(intptr_t target, intptr_t method, ScriptingArrayPtr args)
{
    jobject text = CallOn<jobject, Call>(target, method, args);
    // Not UsableEnv: the call may have left an exception pending, and the environment is still
    // needed to release the local reference.
    JNIEnv* env = CurrentJavaEnv();
    if (text == nullptr || env == nullptr)
        return nullptr;
    // Reading the string's characters is not allowed with an exception pending, so that case gives
    // null. The deletion below is allowed either way and runs in both.
    ScriptingStringPtr managed = env->ExceptionCheck() ? nullptr : ManagedString(env, static_cast<jstring>(text));
    env->DeleteLocalRef(text);
    return managed;
}

// ---- Fields ----------------------------------------------------------------------------------------------------

template<class Managed, auto Set>
void SetField(intptr_t object, intptr_t field, Managed value)
{
    // The value converts to the JNI type as it is passed, so a managed byte of 200 arrives as the
    // jbyte -56 with the same bits. This is the mirror of what FromJava does on reads.
    JNIEnv* env = UsableEnv();
    if (env != nullptr && Present(env, object, "a field write", "object") && Present(env, field, "a field write", "field id"))
        (env->*Set)(Ref(object), reinterpret_cast<jfieldID>(field), value);
}

// Not an instance of SetField, because the managed string first has to become a Java object. A
// null string writes null into the field.
void SetStringField(intptr_t object, intptr_t field, ScriptingStringPtr value)
{
    JNIEnv* env = UsableEnv();
    if (env == nullptr || !Present(env, object, "SetStringField", "object") || !Present(env, field, "SetStringField", "field id"))
        return;
    jstring text = JavaString(env, value);
    env->SetObjectField(Ref(object), reinterpret_cast<jfieldID>(field), text);
    // The field now refers to the string itself, so the local reference can go. Otherwise repeated
    // writes from one long native call would fill the thread's local reference table. For a null
    // string this does nothing.
    env->DeleteLocalRef(text);
}

// Only the object and the field id are checked. A zero value is legal and writes null.
void SetObjectField(intptr_t object, intptr_t field, intptr_t value)
{
    JNIEnv* env = UsableEnv();
    if (env != nullptr && Present(env, object, "SetObjectField", "object") && Present(env, field, "SetObjectField", "field id"))
        env->SetObjectField(Ref(object), reinterpret_cast<jfieldID>(field), Ref(value));
}

// The read counterpart of SetField for static fields, with the same fallback as CallOn: Managed()
// and a pending exception when the class or the field id is zero.
template<class Managed, auto Get>
Managed GetStaticField(intptr_t javaClass, intptr_t field)
{
    JNIEnv* env = UsableEnv();
    if (env == nullptr || !Present(env, javaClass, "a static field read", "class") || !Present(env, field, "a static field read", "field id"))
        return Managed();
    return FromJava<Managed>((env->*Get)(ClassRef(javaClass), reinterpret_cast<jfieldID>(field)));
}

// Reads the field as a jobject, which FromJava leaves as it is. The script gets a new local
// reference, or zero when the field is null or the read was refused.
void GetStaticObjectField(intptr_t javaClass, intptr_t field, intptr_t* result)
{
    *result = Word(GetStaticField<jobject, &JNIEnv::GetStaticObjectField>(javaClass, field));
}

ScriptingStringPtr GetStaticStringField(intptr_t javaClass, intptr_t field)
{
    // A refused read gives null here with an exception pending, and the test below returns before
    // any string function is called in that state.
    jobject text = GetStaticField<jobject, &JNIEnv::GetStaticObjectField>(javaClass, field);
    JNIEnv* env = CurrentJavaEnv();
    if (text == nullptr || env == nullptr)
        return nullptr;
    ScriptingStringPtr managed = ManagedString(env, static_cast<jstring>(text));
    // The managed string stands on its own, so the local reference from the field read is released
    // here and the script has nothing to free.
    env->DeleteLocalRef(text);
    return managed;
}

// ---- Arrays ----------------------------------------------------------------------------------------------------

ScriptingClassPtr CoreClass(const char* name) { return FindClassInAssembly("mscorlib.dll", "System", name); }

// Copies a managed primitive array into a new Java array in a single region write. Element must
// have the size of the managed element, as the address is used as a plain Element pointer. A null
// array gives zero without an exception, while an empty one gives a real Java array of length 0.
template<class Element, auto New, auto SetRegion>
void ToPrimitiveArray(ScriptingArrayPtr array, intptr_t* result)
{
    *result = 0;
    JNIEnv* env = UsableEnv();
    if (env == nullptr || array == nullptr)
        return;
    const jsize length = static_cast<jsize>(ScriptingArrayLengthNonNull(array));
    auto javaArray = (env->*New)(length);
    // A failed allocation leaves the VM's OutOfMemoryError pending, so returning with the zero
    // result is enough to report it.
    if (javaArray == nullptr)
        return;
    (env->*SetRegion)(javaArray, 0, length, static_cast<const Element*>(ScriptingArrayElementAddress(array, 0, sizeof(Element))));
    *result = Word(javaArray);
}

// A Java array of another element type is an IllegalArgumentException, not a read of the wrong memory.
template<class Managed, class Element, auto GetRegion, const char* descriptor, const char* managedClass>
ScriptingArrayPtr FromPrimitiveArray(intptr_t array)
{
    JNIEnv* env = UsableEnv();
    if (env == nullptr || !Present(env, array, "a Java array conversion", "array"))
        return nullptr;
    // FindClass accepts array descriptors such as "[I", which names the class of int[]. If it
    // fails, its own exception is already pending.
    jclass arrayClass = env->FindClass(descriptor);
    if (arrayClass == nullptr)
        return nullptr;
    // A primitive array class has no subclasses, so this is an exact match: a long[] passed to
    // FromIntArray is refused before a region read could treat its memory as ints.
    const bool matches = env->IsInstanceOf(Ref(array), arrayClass);
    env->DeleteLocalRef(arrayClass);
    if (!matches)
    {
        Throw(env, "java/lang/IllegalArgumentException", std::string("JNI: the Java array is not a ") + descriptor);
        return nullptr;
    }
    const jsize length = env->GetArrayLength(static_cast<jarray>(Ref(array)));
    // The elements are copied in bulk and not converted one by one, so both sides need equal
    // sizes. Four ints are 16 bytes in the Java array and 16 in the managed one.
    static_assert(sizeof(Managed) == sizeof(Element));
    ScriptingArrayPtr managed = ScriptingArrayNew(CoreClass(managedClass), sizeof(Managed), length);
    // An empty Java array gives an empty managed array, and the copy is skipped because there is
    // no element 0 to take the address of.
    if (length > 0)
        GetRegion(env, Ref(array), length, ScriptingArrayElementAddress(managed, 0, sizeof(Managed)));
    return managed;
}

// Pairs of a Java array descriptor and the name of the matching class in the managed System
// namespace. They are named arrays because a string literal cannot be a template argument, and
// FromPrimitiveArray takes them as such. The class names are used again by the box table below.
constexpr char kBooleanArray[] = "[Z";
constexpr char kBooleanClass[] = "Boolean";
constexpr char kByteArray[] = "[B";
constexpr char kByteClass[] = "Byte";
constexpr char kCharArray[] = "[C";
constexpr char kCharClass[] = "Char";
constexpr char kShortArray[] = "[S";
constexpr char kShortClass[] = "Int16";
constexpr char kIntArray[] = "[I";
constexpr char kIntClass[] = "Int32";
constexpr char kLongArray[] = "[J";
constexpr char kLongClass[] = "Int64";
constexpr char kFloatArray[] = "[F";
constexpr char kFloatClass[] = "Single";
constexpr char kDoubleArray[] = "[D";
constexpr char kDoubleClass[] = "Double";

// Gives the typed region getters one common shape, with a plain jobject and a void pointer, so
// FromPrimitiveArray can call whichever it was given. The static cast to the array type is
// unchecked and relies on the IsInstanceOf test made before.
template<class Array, class Element, void (JNIEnv::*Get)(Array, jsize, jsize, Element*)>
void RegionOf(JNIEnv* env, jobject array, jsize length, void* into)
{
    (env->*Get)(static_cast<Array>(array), 0, length, static_cast<Element*>(into));
}

// Only an array has a length: anything else is an IllegalArgumentException.
int32_t GetArrayLength(intptr_t array)
{
    JNIEnv* env = UsableEnv();
    if (env == nullptr || !Present(env, array, "GetArrayLength", "array"))
        return 0;
    // Asks Java itself through Class.isArray(). A test against Object[] would not do, because
    // primitive arrays such as int[] do not derive from it. The first class is the object's, the
    // second is java.lang.Class, where the method is declared.
    jclass type = env->GetObjectClass(Ref(array));
    jclass classType = env->GetObjectClass(type);
    jmethodID isArray = env->GetMethodID(classType, "isArray", "()Z");
    const bool arrayGiven = isArray != nullptr && env->CallBooleanMethod(type, isArray);
    // Checked before any other call: JNI asks for it after a method call, and a pending exception answers here.
    const bool thrown = env->ExceptionCheck();
    env->DeleteLocalRef(classType);
    env->DeleteLocalRef(type);
    if (!arrayGiven || thrown)
    {
        // If the lookup or the call already threw, that exception is kept. The
        // IllegalArgumentException is raised only when Java answered plainly that this is not an
        // array.
        if (!env->ExceptionCheck())
            Throw(env, "java/lang/IllegalArgumentException", "JNI: GetArrayLength was given something that is not an array");
        return 0;
    }
    return env->GetArrayLength(static_cast<jarray>(Ref(array)));
}

// Both branches return a fresh local reference, so callers can delete the result without asking
// where it came from. Without NewLocalRef, that deletion would release the reference the script
// passed in.
jclass ElementClassOr(JNIEnv* env, intptr_t elementClass) { return elementClass != 0 ? static_cast<jclass>(env->NewLocalRef(Ref(elementClass))) : env->FindClass("java/lang/Object"); }

// A zero element class (only null elements) makes an array of the root object class.
void ToObjectArray(ScriptingArrayPtr references, intptr_t elementClass, intptr_t* result)
{
    *result = 0;
    JNIEnv* env = UsableEnv();
    if (env == nullptr || references == nullptr)
        return;
    const jsize length = static_cast<jsize>(ScriptingArrayLengthNonNull(references));
    jclass type = ElementClassOr(env, elementClass);
    jobjectArray array = env->NewObjectArray(length, type, nullptr);
    // The array keeps its own hold on its element class, so the local reference is released before
    // the result is even looked at.
    env->DeleteLocalRef(type);
    if (array == nullptr)
        return;
    // The managed array holds references as plain words. A zero entry is stored as null, which an
    // array of any element class accepts.
    const auto* items = static_cast<const intptr_t*>(ScriptingArrayElementAddress(references, 0, sizeof(intptr_t)));
    // SetObjectArrayElement must not be called again once it has thrown, so the loop tests before
    // each store and stops at the first element that does not fit.
    for (jsize i = 0; i < length && !env->ExceptionCheck(); ++i)
        env->SetObjectArrayElement(array, i, Ref(items[i]));
    // An element of another class (ArrayStoreException) leaves no half-filled array behind.
    if (env->ExceptionCheck())
    {
        env->DeleteLocalRef(array);
        return;
    }
    *result = Word(array);
}

// Every slot of the new array starts out as the initial object, or as null when that is zero. A
// zero element class means java.lang.Object, as in ToObjectArray.
void NewObjectArray(int32_t size, intptr_t elementClass, intptr_t initial, intptr_t* result)
{
    *result = 0;
    JNIEnv* env = UsableEnv();
    if (env == nullptr)
        return;
    jclass type = ElementClassOr(env, elementClass);
    *result = Word(env->NewObjectArray(size, type, Ref(initial)));
    env->DeleteLocalRef(type);
}

// Java arrays of objects are covariant, so a String[] or an int[][] passes as Object[], while an
// int[] does not. A false result comes with an exception pending, so callers simply stop.
bool IsObjectArray(JNIEnv* env, intptr_t array, const char* call)
{
    if (!Present(env, array, call, "array"))
        return false;
    jclass objectArray = env->FindClass("[Ljava/lang/Object;");
    const bool matches = objectArray != nullptr && env->IsInstanceOf(Ref(array), objectArray);
    env->DeleteLocalRef(objectArray);
    if (!matches)
        Throw(env, "java/lang/IllegalArgumentException", std::string("JNI: ") + call + " was given something that is not an object array");
    return matches;
}

// The index is left to JNI, which raises ArrayIndexOutOfBoundsException and returns null, so the
// result is zero then. A null element gives zero too, but with nothing pending.
void GetObjectArrayElement(intptr_t array, int32_t index, intptr_t* result)
{
    *result = 0;
    JNIEnv* env = UsableEnv();
    if (env != nullptr && IsObjectArray(env, array, "GetObjectArrayElement"))
        *result = Word(env->GetObjectArrayElement(static_cast<jobjectArray>(Ref(array)), index));
}

// A zero value stores null. A bad index or an object of the wrong class becomes a Java exception
// raised by JNI itself.
void SetObjectArrayElement(intptr_t array, int32_t index, intptr_t value)
{
    JNIEnv* env = UsableEnv();
    if (env != nullptr && IsObjectArray(env, array, "SetObjectArrayElement"))
        env->SetObjectArrayElement(static_cast<jobjectArray>(Ref(array)), index, Ref(value));
}

// ---- Proxies ---------------------------------------------------------------------------------------------------

template<class T>
T FieldOf(ScriptingObjectPtr object, const char* declaringClass, const char* field)
{
    // Looked up by name on the class that declares the field, not on the object's own class, so it
    // works for an instance of a derived class as well.
    ScriptingFieldPtr found = ScriptingClassFieldByName(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", declaringClass), field);
    T value{};
    // The offset counts from the start of the object. A null object or an unknown field leaves the
    // value-initialised zero, which is what lets calls be chained without a check at each step.
    if (object != nullptr && found != nullptr)
        std::memcpy(&value, reinterpret_cast<const char*>(object) + ScriptingFieldOffset(found), sizeof(T));
    return value;
}

// The Java class behind the proxy's interface handle (interfaceClass.classRef.rawRef), zero when any part is absent.
intptr_t InterfaceClassOf(ScriptingObjectPtr proxy)
{
    // Each step feeds the next, so a null link anywhere carries through and the last read returns
    // zero, which CreateJavaProxy then reports as a missing interface class.
    auto interfaceClass = FieldOf<ScriptingObjectPtr>(proxy, "AndroidJavaProxy", "interfaceClass");
    auto classRef = FieldOf<ScriptingObjectPtr>(interfaceClass, "JavaObjectHandle", "classRef");
    return FieldOf<intptr_t>(classRef, "JavaGlobalRef", "rawRef");
}

// A static field of an engine class, after its static constructor has run.
template<class T>
T StaticFieldOf(const char* declaringClass, const char* field)
{
    VmClassRecord* klass = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", declaringClass);
    T value{};
    if (klass == nullptr)
        return value;
    // Must come before the read: until the static constructor has run, a field it fills still
    // holds its default and would look like a missing value.
    corvan::vm::EnsureTypeInitialized(klass);
    if (ScriptingFieldPtr found = ScriptingClassFieldByName(klass, field))
        corvan::vm::FieldStaticGetValue(found, &value);
    return value;
}

// The managed proxy is held by a strong handle for as long as Java may call it: the Java proxy object can outlive
// every managed reference to it. The factory class and method are the ones AndroidJavaProxy's static set-up found.
void CreateJavaProxy(ScriptingObjectPtr proxy, intptr_t* result)
{
    *result = 0;
    JNIEnv* env = UsableEnv();
    if (env == nullptr || !Present(env, Word(proxy), "CreateJavaProxy", "proxy"))
        return;
    // The interface class, the factory class and the factory method are all checked before the
    // handle below is made, so these early returns have no handle to free.
    const intptr_t interfaceClass = InterfaceClassOf(proxy);
    if (!Present(env, interfaceClass, "CreateJavaProxy", "interface class"))
        return;
    const intptr_t factory = FieldOf<intptr_t>(StaticFieldOf<ScriptingObjectPtr>("AndroidJavaProxy", "proxyFactoryClass"), "JavaGlobalRef", "rawRef");
    const auto create = StaticFieldOf<intptr_t>("AndroidJavaProxy", "proxyFactoryId");
    if (!Present(env, factory, "CreateJavaProxy", "proxy factory class") || !Present(env, create, "CreateJavaProxy", "proxy factory method"))
        return;
    // The handle travels to Java as a long and comes back as the first argument of
    // InvokeManagedProxy, which turns it into the managed object again. A raw object pointer would
    // not keep the proxy alive in the meantime.
    const uint32_t handle = EmbedApiGcHandleNew(proxy, false);
    *result = Word(env->CallStaticObjectMethod(ClassRef(factory), reinterpret_cast<jmethodID>(create), ClassRef(interfaceClass), static_cast<jlong>(handle)));
    // Without a Java proxy nobody can call back with this handle, so it is freed here. Otherwise
    // it would hold the managed proxy for the rest of the process.
    if (*result == 0)
        EmbedApiGcHandleFree(handle);
}

// A boxed Java primitive and the managed value type it crosses as: the Java class, the managed class's name, the
// unboxing method with its signature, the boxing factory's signature and the value's size in bytes.
struct JavaBox
{
    // The name for FindClass, in slash form. JavaBoxOf tests arguments against it, and JavaResult
    // finds valueOf on it.
    const char* javaClass;
    // The class name in the managed System namespace: what an argument is boxed as, and what a
    // result's class is compared with.
    const char* managedClass;
    const char* valueMethod;
    // The return type sits at index 2, after the two brackets, and UnboxJava selects the JNI call
    // by it. "()I" therefore reads an int.
    const char* valueSignature;
    const char* valueOfSignature;
    // How many bytes JavaResult copies out of the managed box: 4 for an Integer, 2 for a Short or
    // a Character, 8 for a Long or a Double.
    size_t size;
};
// Used in both directions, for proxy arguments and for proxy results, so a new row extends both. A
// row with another return type also needs its case in UnboxJava, whose default reads a double.
constexpr JavaBox kJavaBoxes[] = {
    {"java/lang/Integer", kIntClass, "intValue", "()I", "(I)Ljava/lang/Integer;", sizeof(jint)},
    {"java/lang/Boolean", kBooleanClass, "booleanValue", "()Z", "(Z)Ljava/lang/Boolean;", sizeof(jboolean)},
    {"java/lang/Byte", kByteClass, "byteValue", "()B", "(B)Ljava/lang/Byte;", sizeof(jbyte)},
    {"java/lang/Short", kShortClass, "shortValue", "()S", "(S)Ljava/lang/Short;", sizeof(jshort)},
    {"java/lang/Character", kCharClass, "charValue", "()C", "(C)Ljava/lang/Character;", sizeof(jchar)},
    {"java/lang/Long", kLongClass, "longValue", "()J", "(J)Ljava/lang/Long;", sizeof(jlong)},
    {"java/lang/Float", kFloatClass, "floatValue", "()F", "(F)Ljava/lang/Float;", sizeof(jfloat)},
    {"java/lang/Double", kDoubleClass, "doubleValue", "()D", "(D)Ljava/lang/Double;", sizeof(jdouble)},
};

// The box's primitive in a jvalue (every member starts at its first byte, as a managed box's value does).
jvalue UnboxJava(JNIEnv* env, jobject value, const JavaBox& box)
{
    jvalue unboxed;
    // Clears all eight bytes, so the value is a defined zero when the method is missing, and the
    // bytes beyond a short member are not left over from the stack.
    std::memset(&unboxed, 0, sizeof(unboxed));
    jclass type = env->GetObjectClass(value);
    jmethodID method = env->GetMethodID(type, box.valueMethod, box.valueSignature);
    env->DeleteLocalRef(type);
    // A failed lookup leaves NoSuchMethodError pending. The zero returned here is not passed on as
    // a real argument, because InvokeManagedProxy tests for a Java exception before it calls the
    // managed method.
    if (method == nullptr)
        return unboxed;
    switch (box.valueSignature[2])
    {
        case 'I': unboxed.i = env->CallIntMethod(value, method); break;
        case 'Z': unboxed.z = env->CallBooleanMethod(value, method); break;
        case 'B': unboxed.b = env->CallByteMethod(value, method); break;
        case 'S': unboxed.s = env->CallShortMethod(value, method); break;
        case 'C': unboxed.c = env->CallCharMethod(value, method); break;
        case 'J': unboxed.j = env->CallLongMethod(value, method); break;
        case 'F': unboxed.f = env->CallFloatMethod(value, method); break;
        default: unboxed.d = env->CallDoubleMethod(value, method); break;
    }
    return unboxed;
}

// The box of kJavaBoxes the Java object is an instance of, or null.
const JavaBox* JavaBoxOf(JNIEnv* env, jobject value)
{
    // The box classes are final and unrelated to each other, so at most one row matches and the
    // order of the table does not affect the result.
    for (const JavaBox& box : kJavaBoxes)
    {
        jclass type = env->FindClass(box.javaClass);
        const bool isBox = type != nullptr && env->IsInstanceOf(value, type);
        env->DeleteLocalRef(type);
        if (isBox)
            return &box;
    }
    return nullptr;
}

// A managed call whose exception is handed back rather than logged or fatal.
ScriptingObjectPtr InvokeQuietly(ScriptingMethodCall& call, ScriptingObjectPtr* exception)
{
    // Set on the caller's call object just before invoking. The exception is going to be
    // translated for Java, so it must be neither logged as unhandled nor allowed to end the
    // process.
    call.logExceptions = false;
    call.endProcessOnException = false;
    // A managed exception can arrive through the out parameter or as a C++ throw. Both end up in
    // *exception, so callers have one thing to test and nothing unwinds into the Java frames
    // above.
    try
    {
        return call.Invoke(exception);
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        *exception = raised.exception;
        return nullptr;
    }
}

// One Java argument of a proxy call as the managed Invoke gets it: null; a string as a managed string; a boxed Java
// primitive as the boxed managed value (Integer an Int32, Boolean a Boolean, Byte a Byte, Short an Int16, Character
// a Char, Long an Int64, Float a Single, Double a Double); any other object as a JavaObjectHandle of it. The local
// reference is released in every case (AdoptObjectRef releases its own).
ScriptingObjectPtr ManagedArgument(JNIEnv* env, jobject value, ScriptingObjectPtr* exception)
{
    if (value == nullptr)
        return nullptr;
    // Strings and boxes are tested before the general case, since they are Java objects too and
    // would otherwise reach the script wrapped in a handle.
    jclass stringClass = env->FindClass("java/lang/String");
    const bool isString = stringClass != nullptr && env->IsInstanceOf(value, stringClass);
    env->DeleteLocalRef(stringClass);
    if (isString)
    {
        ScriptingObjectPtr text = reinterpret_cast<ScriptingObjectPtr>(ManagedString(env, static_cast<jstring>(value)));
        // The loop in ManagedArguments fetches one local reference per argument, so releasing each
        // as it is converted keeps the number in use small however many arguments there are.
        env->DeleteLocalRef(value);
        return text;
    }
    if (const JavaBox* box = JavaBoxOf(env, value))
    {
        jvalue unboxed = UnboxJava(env, value, *box);
        env->DeleteLocalRef(value);
        // Boxing reads the managed type's size from the start of the jvalue. A Short of 7 sits in
        // the first two bytes, which is where an Int16 is read from.
        return ScriptingBox(CoreClass(box->managedClass), &unboxed);
    }
    ScriptingMethodCall adopt = ScriptingMethodCall::InClass(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "JavaObjectHandle"), "AdoptObjectRef");
    adopt.AddIntPtr(value);
    // When the adoption throws, the argument comes back as null with *exception set, and that ends
    // the loop in ManagedArguments.
    return InvokeQuietly(adopt, exception);
}

// The Java arguments as a managed object[] (null for a call without arguments); null with the exception set when
// one could not be converted (the rest of the Java array's elements are not read).
ScriptingArrayPtr ManagedArguments(JNIEnv* env, jobjectArray args, ScriptingObjectPtr* exception)
{
    // Java passes null and not an empty array for a proxy method without parameters.
    if (args == nullptr)
        return nullptr;
    const jsize count = env->GetArrayLength(args);
    ScriptingArrayPtr managed = ScriptingArrayNew(CoreClass("Object"), sizeof(void*), count);
    // Stops on a failure of either kind. A managed exception makes the result null, but a Java
    // exception alone still returns the partly filled array, so the caller has to test
    // ExceptionCheck as well.
    for (jsize i = 0; i < count && *exception == nullptr && !env->ExceptionCheck(); ++i)
        ScriptingArraySetObject(managed, static_cast<size_t>(i), ManagedArgument(env, env->GetObjectArrayElement(args, i), exception));
    return *exception == nullptr ? managed : nullptr;
}

// Answers for the class itself as well as for its subclasses. The explicit comparison covers the
// first case.
bool IsOrDerivesFrom(ScriptingClassPtr klass, const char* engineClass)
{
    ScriptingClassPtr base = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", engineClass);
    return klass == base || ScriptingClassIsSubclassOf(klass, base);
}

// The managed result as Java takes it: null; a string as a Java string; a boxed value of the types above as its Java
// box; a handle as a new local reference to its object (a class handle: its class); a proxy as its Java proxy.
// Anything else is an IllegalArgumentException naming the type.
jobject JavaResult(JNIEnv* env, ScriptingObjectPtr result, ScriptingObjectPtr* exception)
{
    if (result == nullptr)
        return nullptr;
    ScriptingClassPtr klass = ScriptingObjectGetClass(result);
    if (klass == CoreClass("String"))
        return JavaString(env, reinterpret_cast<ScriptingStringPtr>(result));
    // The comparison is exact: a type outside the table, such as UInt32, goes on to the handle
    // tests and ends in the exception below.
    for (const JavaBox& box : kJavaBoxes)
        if (klass == CoreClass(box.managedClass))
        {
            jvalue value;
            std::memset(&value, 0, sizeof(value));
            // All members of a jvalue start at the same address, so copying the value's bytes to
            // the front sets the right member without a switch. An Int16 of 5 copies two bytes,
            // which valueOf then reads as its short.
            std::memcpy(&value, ScriptingUnbox(result), box.size);
            jclass type = env->FindClass(box.javaClass);
            // Each failing step leaves a Java exception pending and gives null to the next, so
            // boxed is null then. InvokeManagedProxy notices the exception and drops the result.
            jmethodID valueOf = type != nullptr ? env->GetStaticMethodID(type, "valueOf", box.valueOfSignature) : nullptr;
            jobject boxed = valueOf != nullptr ? env->CallStaticObjectMethodA(type, valueOf, &value) : nullptr;
            env->DeleteLocalRef(type);
            return boxed;
        }
    if (IsOrDerivesFrom(klass, "AndroidJavaProxy"))
    {
        ScriptingMethodCall get = ScriptingMethodCall::ByName(result, "GetJavaProxy");
        // The proxy is replaced by what GetJavaProxy returns, and the class is read again, so the
        // handle branch below finishes the work. A null here is either a real null or a managed
        // exception, which the caller tells apart by *exception.
        result = InvokeQuietly(get, exception);
        if (result == nullptr)
            return nullptr;
        klass = ScriptingObjectGetClass(result);
    }
    if (IsOrDerivesFrom(klass, "JavaObjectHandle"))
    {
        // A class handle stands for the Java class itself, so its classRef is sent. Any other
        // handle sends the object it wraps.
        const char* held = IsOrDerivesFrom(klass, "JavaClassHandle") ? "classRef" : "objectRef";
        const intptr_t reference = FieldOf<intptr_t>(FieldOf<ScriptingObjectPtr>(result, "JavaObjectHandle", held), "JavaGlobalRef", "rawRef");
        // Java gets its own local reference. The handle keeps its global one, and the caller may
        // delete the converted result without affecting it.
        return reference != 0 ? env->NewLocalRef(Ref(reference)) : nullptr;
    }
    Throw(env, "java/lang/IllegalArgumentException",
          std::string("JNI: a proxy's result of type '") + EmbedApiClassGetNamespace(klass) + "." + EmbedApiClassGetName(klass) + "' has no Java form");
    return nullptr;
}

// Java's call of a proxy method, on whatever thread Java makes it: the thread is attached to the managed runtime for
// the call, the arguments and the result cross converted, and a managed exception becomes a Java RuntimeException
// carrying its text (never unwinding through Java).
jobject InvokeManagedProxy(JNIEnv* env, jlong handle, jstring method, jobjectArray args)
{
    // Has to come before anything else, since the lines below touch managed objects and the thread
    // may be one that Java created. Its destructor ends the attachment on every return path.
    corvan::vm::ThreadAttachScope attach;
    // The reverse of the cast in CreateJavaProxy, where a 32-bit handle was widened to a Java
    // long, so no bits are lost.
    ScriptingObjectPtr proxy = EmbedApiGcHandleGetTarget(static_cast<uint32_t>(handle));
    if (proxy == nullptr)
    {
        Throw(env, "java/lang/IllegalStateException", "JNI: the managed proxy is gone");
        return nullptr;
    }
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = nullptr;
    ScriptingArrayPtr managedArgs = ManagedArguments(env, args, &exception);
    // Arguments can fail on either side: a managed exception from adopting a handle, or a Java
    // exception from reading the array. The script's method runs only if neither happened.
    if (exception == nullptr && !env->ExceptionCheck())
    {
        ScriptingMethodCall call = ScriptingMethodCall::ByName(proxy, "Invoke");
        call.AddString(ManagedString(env, method));
        call.AddArray(managedArgs);
        result = InvokeQuietly(call, &exception);
    }
    // Conversion may itself set the managed exception, for instance when GetJavaProxy throws,
    // which is why the translation to a Java exception comes after this line and not before.
    jobject converted = exception == nullptr && !env->ExceptionCheck() ? JavaResult(env, result, &exception) : nullptr;
    // A Java exception that is already pending wins over the managed one, as nothing new may be
    // thrown on top of it.
    if (exception != nullptr && !env->ExceptionCheck())
    {
        ScriptingMethodCall message = ScriptingMethodCall::ByName(exception, "get_Message");
        // Reading the message runs managed code that may throw as well. That second exception is
        // dropped, and the fixed text below stands in for the missing message.
        ScriptingObjectPtr ignored = nullptr;
        auto* text = reinterpret_cast<ScriptingStringPtr>(InvokeQuietly(message, &ignored));
        std::string bounded = text != nullptr ? Utf8(text) : std::string("a managed exception");
        if (bounded.size() > static_cast<size_t>(kMaxProxyMessage))
            bounded.resize(kMaxProxyMessage);
        Throw(env, "java/lang/RuntimeException", "managed: " + bounded);
    }
    // With an exception pending Java ignores the return value, so a result converted before the
    // failure is released rather than handed back.
    if (env->ExceptionCheck())
    {
        if (converted != nullptr)
            env->DeleteLocalRef(converted);
        return nullptr;
    }
    return converted;
}

// Accepts the setting and ignores it. The entry still has to exist so that the managed property
// has a function to call.
void SetDebug(bool) {}
} // namespace

// Returns whether the bridge is live. The Java virtual machine has to be running first; without
// one nothing is registered, so a later call can still succeed.
bool RegisterJavaVMInternalCalls()
{
    if (!velmo::javavm::JavaVMRunning())
    {
        VELMO_LOG_ERROR("Java bridge: no Java virtual machine runs; the bridge's calls stay the inert stubs");
        return false;
    }
    // Set before the internal calls are registered, so that by the time a script can create a
    // proxy, Java already has the function to call back into.
    velmo::javavm::SetJavaProxyInvoker(&InvokeManagedProxy);
    // Each key is the managed class and method name, and the template arguments fix the signature
    // the managed side must match. The table is static, so its entries stay valid after this
    // function returns.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.AndroidJNIHelper::set_debug", InternalCallOf<&SetDebug>()},
        {"VelmoEngine.AndroidJNIHelper::INTERNAL_CALL_CreateJavaProxy", InternalCallOf<&CreateJavaProxy>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_FindClass", InternalCallOf<&FindClass>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_FromReflectedMethod", InternalCallOf<&FromReflectedMethod>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_FromReflectedField", InternalCallOf<&FromReflectedField>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ExceptionOccurred", InternalCallOf<&ExceptionOccurred>()},
        {"VelmoEngine.AndroidJNI::ExceptionClear", InternalCallOf<&ExceptionClear>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_NewGlobalRef", InternalCallOf<&NewGlobalRef>()},
        {"VelmoEngine.AndroidJNI::DeleteGlobalRef", InternalCallOf<&DeleteGlobalRef>()},
        {"VelmoEngine.AndroidJNI::DeleteLocalRef", InternalCallOf<&DeleteLocalRef>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_NewObject", InternalCallOf<&NewObject>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetObjectClass", InternalCallOf<&GetObjectClass>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetMethodID", InternalCallOf<&LookupId<&JNIEnv::GetMethodID>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetFieldID", InternalCallOf<&LookupId<&JNIEnv::GetFieldID>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetStaticMethodID", InternalCallOf<&LookupId<&JNIEnv::GetStaticMethodID>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetStaticFieldID", InternalCallOf<&LookupId<&JNIEnv::GetStaticFieldID>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_NewStringUTF", InternalCallOf<&NewStringUTF>()},
        {"VelmoEngine.AndroidJNI::GetStringUTFChars", InternalCallOf<&GetStringUTFChars>()},
        {"VelmoEngine.AndroidJNI::CallStringMethod", InternalCallOf<&CallForString<&JNIEnv::CallObjectMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallIntMethod", InternalCallOf<&CallOn<int32_t, &JNIEnv::CallIntMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallBooleanMethod", InternalCallOf<&CallOn<bool, &JNIEnv::CallBooleanMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallShortMethod", InternalCallOf<&CallOn<int16_t, &JNIEnv::CallShortMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallByteMethod", InternalCallOf<&CallOn<uint8_t, &JNIEnv::CallByteMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallCharMethod", InternalCallOf<&CallOn<char16_t, &JNIEnv::CallCharMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallFloatMethod", InternalCallOf<&CallOn<float, &JNIEnv::CallFloatMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallDoubleMethod", InternalCallOf<&CallOn<double, &JNIEnv::CallDoubleMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallLongMethod", InternalCallOf<&CallOn<int64_t, &JNIEnv::CallLongMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallVoidMethod", InternalCallOf<&CallOn<void, &JNIEnv::CallVoidMethodA>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_CallObjectMethod", InternalCallOf<&CallForObject<&JNIEnv::CallObjectMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallStaticStringMethod", InternalCallOf<&CallForString<&JNIEnv::CallStaticObjectMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallStaticIntMethod", InternalCallOf<&CallOn<int32_t, &JNIEnv::CallStaticIntMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallStaticBooleanMethod", InternalCallOf<&CallOn<bool, &JNIEnv::CallStaticBooleanMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallStaticShortMethod", InternalCallOf<&CallOn<int16_t, &JNIEnv::CallStaticShortMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallStaticByteMethod", InternalCallOf<&CallOn<uint8_t, &JNIEnv::CallStaticByteMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallStaticCharMethod", InternalCallOf<&CallOn<char16_t, &JNIEnv::CallStaticCharMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallStaticFloatMethod", InternalCallOf<&CallOn<float, &JNIEnv::CallStaticFloatMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallStaticDoubleMethod", InternalCallOf<&CallOn<double, &JNIEnv::CallStaticDoubleMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallStaticLongMethod", InternalCallOf<&CallOn<int64_t, &JNIEnv::CallStaticLongMethodA>>()},
        {"VelmoEngine.AndroidJNI::CallStaticVoidMethod", InternalCallOf<&CallOn<void, &JNIEnv::CallStaticVoidMethodA>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_CallStaticObjectMethod", InternalCallOf<&CallForObject<&JNIEnv::CallStaticObjectMethodA>>()},
        {"VelmoEngine.AndroidJNI::SetStringField", InternalCallOf<&SetStringField>()},
        {"VelmoEngine.AndroidJNI::SetObjectField", InternalCallOf<&SetObjectField>()},
        {"VelmoEngine.AndroidJNI::SetBooleanField", InternalCallOf<&SetField<bool, &JNIEnv::SetBooleanField>>()},
        {"VelmoEngine.AndroidJNI::SetByteField", InternalCallOf<&SetField<uint8_t, &JNIEnv::SetByteField>>()},
        {"VelmoEngine.AndroidJNI::SetCharField", InternalCallOf<&SetField<char16_t, &JNIEnv::SetCharField>>()},
        {"VelmoEngine.AndroidJNI::SetShortField", InternalCallOf<&SetField<int16_t, &JNIEnv::SetShortField>>()},
        {"VelmoEngine.AndroidJNI::SetIntField", InternalCallOf<&SetField<int32_t, &JNIEnv::SetIntField>>()},
        {"VelmoEngine.AndroidJNI::SetLongField", InternalCallOf<&SetField<int64_t, &JNIEnv::SetLongField>>()},
        {"VelmoEngine.AndroidJNI::SetFloatField", InternalCallOf<&SetField<float, &JNIEnv::SetFloatField>>()},
        {"VelmoEngine.AndroidJNI::SetDoubleField", InternalCallOf<&SetField<double, &JNIEnv::SetDoubleField>>()},
        {"VelmoEngine.AndroidJNI::GetStaticStringField", InternalCallOf<&GetStaticStringField>()},
        {"VelmoEngine.AndroidJNI::GetStaticBooleanField", InternalCallOf<&GetStaticField<bool, &JNIEnv::GetStaticBooleanField>>()},
        {"VelmoEngine.AndroidJNI::GetStaticByteField", InternalCallOf<&GetStaticField<uint8_t, &JNIEnv::GetStaticByteField>>()},
        {"VelmoEngine.AndroidJNI::GetStaticCharField", InternalCallOf<&GetStaticField<char16_t, &JNIEnv::GetStaticCharField>>()},
        {"VelmoEngine.AndroidJNI::GetStaticShortField", InternalCallOf<&GetStaticField<int16_t, &JNIEnv::GetStaticShortField>>()},
        {"VelmoEngine.AndroidJNI::GetStaticIntField", InternalCallOf<&GetStaticField<int32_t, &JNIEnv::GetStaticIntField>>()},
        {"VelmoEngine.AndroidJNI::GetStaticLongField", InternalCallOf<&GetStaticField<int64_t, &JNIEnv::GetStaticLongField>>()},
        {"VelmoEngine.AndroidJNI::GetStaticFloatField", InternalCallOf<&GetStaticField<float, &JNIEnv::GetStaticFloatField>>()},
        {"VelmoEngine.AndroidJNI::GetStaticDoubleField", InternalCallOf<&GetStaticField<double, &JNIEnv::GetStaticDoubleField>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetStaticObjectField", InternalCallOf<&GetStaticObjectField>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToBooleanArray", InternalCallOf<&ToPrimitiveArray<jboolean, &JNIEnv::NewBooleanArray, &JNIEnv::SetBooleanArrayRegion>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToByteArray", InternalCallOf<&ToPrimitiveArray<jbyte, &JNIEnv::NewByteArray, &JNIEnv::SetByteArrayRegion>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToCharArray", InternalCallOf<&ToPrimitiveArray<jchar, &JNIEnv::NewCharArray, &JNIEnv::SetCharArrayRegion>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToShortArray", InternalCallOf<&ToPrimitiveArray<jshort, &JNIEnv::NewShortArray, &JNIEnv::SetShortArrayRegion>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToIntArray", InternalCallOf<&ToPrimitiveArray<jint, &JNIEnv::NewIntArray, &JNIEnv::SetIntArrayRegion>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToLongArray", InternalCallOf<&ToPrimitiveArray<jlong, &JNIEnv::NewLongArray, &JNIEnv::SetLongArrayRegion>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToFloatArray", InternalCallOf<&ToPrimitiveArray<jfloat, &JNIEnv::NewFloatArray, &JNIEnv::SetFloatArrayRegion>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToDoubleArray", InternalCallOf<&ToPrimitiveArray<jdouble, &JNIEnv::NewDoubleArray, &JNIEnv::SetDoubleArrayRegion>>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_ToObjectArray", InternalCallOf<&ToObjectArray>()},
        {"VelmoEngine.AndroidJNI::FromBooleanArray", InternalCallOf<&FromPrimitiveArray<bool, jboolean, &RegionOf<jbooleanArray, jboolean, &JNIEnv::GetBooleanArrayRegion>, kBooleanArray, kBooleanClass>>()},
        {"VelmoEngine.AndroidJNI::FromByteArray", InternalCallOf<&FromPrimitiveArray<uint8_t, jbyte, &RegionOf<jbyteArray, jbyte, &JNIEnv::GetByteArrayRegion>, kByteArray, kByteClass>>()},
        {"VelmoEngine.AndroidJNI::FromCharArray", InternalCallOf<&FromPrimitiveArray<char16_t, jchar, &RegionOf<jcharArray, jchar, &JNIEnv::GetCharArrayRegion>, kCharArray, kCharClass>>()},
        {"VelmoEngine.AndroidJNI::FromShortArray", InternalCallOf<&FromPrimitiveArray<int16_t, jshort, &RegionOf<jshortArray, jshort, &JNIEnv::GetShortArrayRegion>, kShortArray, kShortClass>>()},
        {"VelmoEngine.AndroidJNI::FromIntArray", InternalCallOf<&FromPrimitiveArray<int32_t, jint, &RegionOf<jintArray, jint, &JNIEnv::GetIntArrayRegion>, kIntArray, kIntClass>>()},
        {"VelmoEngine.AndroidJNI::FromLongArray", InternalCallOf<&FromPrimitiveArray<int64_t, jlong, &RegionOf<jlongArray, jlong, &JNIEnv::GetLongArrayRegion>, kLongArray, kLongClass>>()},
        {"VelmoEngine.AndroidJNI::FromFloatArray", InternalCallOf<&FromPrimitiveArray<float, jfloat, &RegionOf<jfloatArray, jfloat, &JNIEnv::GetFloatArrayRegion>, kFloatArray, kFloatClass>>()},
        {"VelmoEngine.AndroidJNI::FromDoubleArray", InternalCallOf<&FromPrimitiveArray<double, jdouble, &RegionOf<jdoubleArray, jdouble, &JNIEnv::GetDoubleArrayRegion>, kDoubleArray, kDoubleClass>>()},
        {"VelmoEngine.AndroidJNI::GetArrayLength", InternalCallOf<&GetArrayLength>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_NewObjectArray", InternalCallOf<&NewObjectArray>()},
        {"VelmoEngine.AndroidJNI::INTERNAL_CALL_GetObjectArrayElement", InternalCallOf<&GetObjectArrayElement>()},
        {"VelmoEngine.AndroidJNI::SetObjectArrayElement", InternalCallOf<&SetObjectArrayElement>()},
    };
    // Stops the build when an entry is added or dropped without adjusting the count, since a
    // missing name would otherwise show up only when a script makes that call.
    static_assert(sizeof(kCalls) / sizeof(kCalls[0]) == 81);
    // These entries replace the inert stubs registered under the same names, so the order matters:
    // the stubs have to be in place before this runs.
    RegisterInternalCalls(kCalls);
    return true;
}
