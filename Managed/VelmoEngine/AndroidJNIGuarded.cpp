// Bodies of VelmoEngine.AndroidJNIGuarded: each operation calls its AndroidJNI operation and then turns a pending
// Java exception into a managed JavaThrownException, which wins over anything the call itself raised.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"

#include <type_traits>

using namespace corvan::vm;

namespace
{
// try { result = call(); } catch (Exception e) { raised = e; } RaisePendingJavaException(); if (raised) throw raised;
template<class Call>
auto Guarded(Call call) -> decltype(call())
{
    using Result = decltype(call());
    // Stays null when the call finishes normally, so it doubles as the flag for whether there is
    // something to rethrow.
    CorvanObject* raised = nullptr;
    // The handler only records the exception. Throwing again from inside it would skip the check
    // for a pending Java exception, which has to come first.
    auto keep = [&](CorvanObject* exception) { raised = exception; };
    // No variable of type void can be declared to hold a result, so calls that return nothing take
    // a branch of their own with the same order of steps.
    if constexpr (std::is_void_v<Result>)
    {
        // The filter is the core library's base exception class, so managed exceptions of every
        // type derived from it are held back until the Java check is done.
        TryCatch(call, CoreClasses().exception_class, keep);
        // Runs whether or not the call raised. If Java has an exception pending, this raises and
        // the lines below are not reached, so the recorded managed exception is dropped; otherwise
        // control falls through to the rethrow.
        VelmoEngine_AndroidJNIGuarded_RaisePendingJavaException(nullptr);
        if (raised != nullptr)
            Rethrow(raised);
    }
    else
    {
        // Value-initialised because an exception may leave the call before the assignment: it
        // starts as 0, false or null according to the type. That start value never stands in for a
        // failure, since the rethrow below comes before the return.
        Result result{};
        // The extra lambda stores the result through a captured reference, since the outcome has
        // to outlive the try block while the Java check runs.
        TryCatch([&] { result = call(); }, CoreClasses().exception_class, keep);
        VelmoEngine_AndroidJNIGuarded_RaisePendingJavaException(nullptr);
        if (raised != nullptr)
            Rethrow(raised);
        // Reached only when the call raised nothing and Java had nothing pending. A 0 or null
        // returned from here is thus the operation's own answer.
        return result;
    }
}
} // namespace

// Every JNI call here is unguarded, so the check cannot recurse; the three local references go in every case.
void VelmoEngine_AndroidJNIGuarded_RaisePendingJavaException(const VmMethodRecord*)
{
    // This is the whole cost of the check on the usual path: one JNI query, then the return below.
    const intptr_t throwable = VelmoEngine_AndroidJNI_ExceptionOccurred(nullptr);
    if (throwable == 0)
        return;
    // The literals and classes are asked for only after the early return, so a check that finds
    // nothing does not need them.
    const auto uses = VelmoEngine_AndroidJNIGuarded_RaisePendingJavaException_Uses();
    // Must come before the lookups below: JNI permits only a few functions while an exception is
    // pending, and FindClass is not one of them. The throwable stays usable after the clear,
    // because the local reference taken above still holds it.
    VelmoEngine_AndroidJNI_ExceptionClear(nullptr);
    // Both lookups stand before the TryFinally so that its cleanup can see their results. A lookup
    // that gives 0 needs no cleanup, and the delete passes over it.
    const intptr_t throwableClass = VelmoEngine_AndroidJNI_FindClass(uses.Str_java_lang_Throwable, nullptr);
    const intptr_t supportClass = VelmoEngine_AndroidJNI_FindClass(uses.Str_org_velmo_bridge_BridgeS, nullptr);
    // The body has no normal way out: it ends by raising. The cleanup therefore runs while an
    // exception is on its way to the caller.
    TryFinally(
        [&] {
            // The method is looked up on the base Throwable class, yet a JNI instance call
            // dispatches virtually, so an exception class that overrides toString supplies its own
            // text. By default Java gives the class name and message, as in
            // java.lang.RuntimeException: boom.
            const intptr_t textMethod = VelmoEngine_AndroidJNI_GetMethodID(throwableClass, uses.Str_toString, uses.Str_Ljava_lang_String, nullptr);
            const intptr_t traceMethod =
                VelmoEngine_AndroidJNI_GetStaticMethodID(supportClass, uses.Str_stackTraceText, uses.Str_Ljava_lang_Throwable_L, nullptr);
            // toString takes no arguments, and that is passed as an array of length 0 rather than
            // as null.
            ManagedStringHeader* message =
                VelmoEngine_AndroidJNI_CallStringMethod(throwable, textMethod, CodegenNewVector(uses.jvalue_Array, 0), nullptr);
            // The trace method is static, so the throwable goes in as its single argument and not
            // as the receiver. The array length must match the number of parameters in the
            // signature.
            ManagedArrayHeader* traceArguments = CodegenNewVector(uses.jvalue_Array, 1);
            ArrayElementAt<VelmoEngine_jvalue>(traceArguments, 0).l = throwable;
            // The Java frames are fetched as text now, while the throwable is still referenced;
            // the managed exception keeps only this text and no link to the Java object.
            ManagedStringHeader* stack = VelmoEngine_AndroidJNI_CallStaticStringMethod(supportClass, traceMethod, traceArguments, nullptr);
            auto* exception = NewObject<VelmoEngine_JavaThrownException>(uses.JavaThrownException);
            // Message and trace are both managed strings by this point, so the exception stays
            // valid after the local references behind them are deleted.
            VelmoEngine_JavaThrownException_ctor(exception, message, stack, nullptr);
            // Raising inside the body, not after it, is what makes the cleanup below run on this
            // path. A caller of this method that gets control back can take it that no Java
            // exception was pending.
            CodegenRaiseException(&exception->object);
        },
        [&] {
            // Local references are otherwise freed only when the native call returns to Java or
            // its thread detaches. Code that loops on the native side and meets many exceptions
            // would fill the local reference table without these deletes.
            VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(throwable, nullptr);
            VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(throwableClass, nullptr);
            VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(supportClass, nullptr);
        });
}

// The two deletes skip zero and check nothing afterwards.
void VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(intptr_t obj, const VmMethodRecord*)
{
    // Zero turns up here when a class lookup in the check above found nothing.
    if (obj != 0)
        VelmoEngine_AndroidJNI_DeleteLocalRef(obj, nullptr);
}

// JavaGlobalRef's Dispose ends here. Since no check follows, a Java exception left pending by
// earlier unguarded work is not raised out of a disposal or a finaliser; the next guarded call
// reports it.
void VelmoEngine_AndroidJNIGuarded_DeleteGlobalRef(intptr_t obj, const VmMethodRecord*)
{
    if (obj != 0)
        VelmoEngine_AndroidJNI_DeleteGlobalRef(obj, nullptr);
}

// An unknown class name makes JNI leave an exception pending, so callers get a JavaThrownException
// where the plain form would return 0.
intptr_t VelmoEngine_AndroidJNIGuarded_FindClass(ManagedStringHeader* name, const VmMethodRecord*)
{
    // All the guarded operations have this shape: the lambda calls the plain form, and its return
    // type picks the branch in Guarded. A new operation should go through Guarded too, or its Java
    // failure would surface at some later, unrelated call.
    return Guarded([&] { return VelmoEngine_AndroidJNI_FindClass(name, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIGuarded_FromReflectedMethod(intptr_t refMethod, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_FromReflectedMethod(refMethod, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIGuarded_FromReflectedField(intptr_t refField, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_FromReflectedField(refField, nullptr); });
}

// An exception thrown by the Java constructor arrives as a JavaThrownException, and no reference
// is returned for the caller to delete.
intptr_t VelmoEngine_AndroidJNIGuarded_NewObject(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_NewObject(clazz, methodID, args, nullptr); });
}

// JNI answers with the object's runtime class, which may be a subclass of the type the caller has
// in mind, and requires obj not to be 0.
intptr_t VelmoEngine_AndroidJNIGuarded_GetObjectClass(intptr_t obj, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetObjectClass(obj, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIGuarded_GetMethodID(intptr_t clazz, ManagedStringHeader* name, ManagedStringHeader* sig, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetMethodID(clazz, name, sig, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIGuarded_GetFieldID(intptr_t clazz, ManagedStringHeader* name, ManagedStringHeader* sig, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetFieldID(clazz, name, sig, nullptr); });
}

// Instance and static IDs are not interchangeable in JNI: an ID found here belongs with the
// CallStatic methods below.
intptr_t VelmoEngine_AndroidJNIGuarded_GetStaticMethodID(intptr_t clazz, ManagedStringHeader* name, ManagedStringHeader* sig, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetStaticMethodID(clazz, name, sig, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIGuarded_GetStaticFieldID(intptr_t clazz, ManagedStringHeader* name, ManagedStringHeader* sig, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetStaticFieldID(clazz, name, sig, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIGuarded_NewStringUTF(ManagedStringHeader* bytes, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_NewStringUTF(bytes, nullptr); });
}

// The result is a managed string pointer, so Guarded's starting value is null here and not a
// number.
ManagedStringHeader* VelmoEngine_AndroidJNIGuarded_GetStringUTFChars(intptr_t str, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetStringUTFChars(str, nullptr); });
}

// The guard settles what 0 means: it is a Java null returned by the method, since a throw would
// have left as an exception. A result other than 0 is a local reference for the caller to delete.
intptr_t VelmoEngine_AndroidJNIGuarded_CallObjectMethod(intptr_t obj, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallObjectMethod(obj, methodID, args, nullptr); });
}

// RaisePendingJavaException reads its message through the plain twin of this method. Using this
// guarded one there would lead back into the check.
ManagedStringHeader* VelmoEngine_AndroidJNIGuarded_CallStringMethod(intptr_t obj, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallStringMethod(obj, methodID, args, nullptr); });
}

// JNI picks the call by return type, so the method's signature has to end in I. After a Java throw
// the number JNI returns means nothing, and Guarded raises before it can be used.
int32_t VelmoEngine_AndroidJNIGuarded_CallIntMethod(intptr_t obj, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallIntMethod(obj, methodID, args, nullptr); });
}

// For methods whose signature ends in Z. A false is the method's own answer, not a sign of
// failure.
bool VelmoEngine_AndroidJNIGuarded_CallBooleanMethod(intptr_t obj, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallBooleanMethod(obj, methodID, args, nullptr); });
}

int16_t VelmoEngine_AndroidJNIGuarded_CallShortMethod(intptr_t obj, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallShortMethod(obj, methodID, args, nullptr); });
}

// Java's byte is signed and this result is not: a Java -1 reads as 255. Callers that want the
// signed value must convert it.
uint8_t VelmoEngine_AndroidJNIGuarded_CallByteMethod(intptr_t obj, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallByteMethod(obj, methodID, args, nullptr); });
}

// One UTF-16 code unit, as in Java. A character beyond U+FFFF takes two of them and cannot come
// back through a single call.
char16_t VelmoEngine_AndroidJNIGuarded_CallCharMethod(intptr_t obj, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallCharMethod(obj, methodID, args, nullptr); });
}

float VelmoEngine_AndroidJNIGuarded_CallFloatMethod(intptr_t obj, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallFloatMethod(obj, methodID, args, nullptr); });
}

double VelmoEngine_AndroidJNIGuarded_CallDoubleMethod(intptr_t obj, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallDoubleMethod(obj, methodID, args, nullptr); });
}

// For signatures ending in J, JNI's letter for a 64-bit long; L there starts a class name.
int64_t VelmoEngine_AndroidJNIGuarded_CallLongMethod(intptr_t obj, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallLongMethod(obj, methodID, args, nullptr); });
}

// Takes the void branch of Guarded. The return in the lambda is legal because the plain call is
// itself void.
void VelmoEngine_AndroidJNIGuarded_CallVoidMethod(intptr_t obj, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    Guarded([&] { return VelmoEngine_AndroidJNI_CallVoidMethod(obj, methodID, args, nullptr); });
}

// The static calls take the class reference where the instance calls take the object, and need an
// ID from GetStaticMethodID. Otherwise the guarding and the ownership of the result are the same.
intptr_t VelmoEngine_AndroidJNIGuarded_CallStaticObjectMethod(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallStaticObjectMethod(clazz, methodID, args, nullptr); });
}

// The pending exception check uses the plain form of this call to fetch the Java trace text, for
// the same reason as with CallStringMethod.
ManagedStringHeader* VelmoEngine_AndroidJNIGuarded_CallStaticStringMethod(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallStaticStringMethod(clazz, methodID, args, nullptr); });
}

int32_t VelmoEngine_AndroidJNIGuarded_CallStaticIntMethod(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallStaticIntMethod(clazz, methodID, args, nullptr); });
}

bool VelmoEngine_AndroidJNIGuarded_CallStaticBooleanMethod(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallStaticBooleanMethod(clazz, methodID, args, nullptr); });
}

int16_t VelmoEngine_AndroidJNIGuarded_CallStaticShortMethod(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallStaticShortMethod(clazz, methodID, args, nullptr); });
}

// As with the instance form, the signed Java byte comes back unsigned, so -128 reads as 128.
uint8_t VelmoEngine_AndroidJNIGuarded_CallStaticByteMethod(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallStaticByteMethod(clazz, methodID, args, nullptr); });
}

char16_t VelmoEngine_AndroidJNIGuarded_CallStaticCharMethod(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallStaticCharMethod(clazz, methodID, args, nullptr); });
}

float VelmoEngine_AndroidJNIGuarded_CallStaticFloatMethod(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallStaticFloatMethod(clazz, methodID, args, nullptr); });
}

double VelmoEngine_AndroidJNIGuarded_CallStaticDoubleMethod(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallStaticDoubleMethod(clazz, methodID, args, nullptr); });
}

int64_t VelmoEngine_AndroidJNIGuarded_CallStaticLongMethod(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_CallStaticLongMethod(clazz, methodID, args, nullptr); });
}

// With no result to look at, the raised exception is the only sign that the Java method failed.
void VelmoEngine_AndroidJNIGuarded_CallStaticVoidMethod(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    Guarded([&] { return VelmoEngine_AndroidJNI_CallStaticVoidMethod(clazz, methodID, args, nullptr); });
}

// The field ID must come from GetFieldID for a field of type String; JNI does not check that the
// ID and the value agree.
void VelmoEngine_AndroidJNIGuarded_SetStringField(intptr_t obj, intptr_t fieldID, ManagedStringHeader* val, const VmMethodRecord*)
{
    Guarded([&] { return VelmoEngine_AndroidJNI_SetStringField(obj, fieldID, val, nullptr); });
}

// A val of 0 stores Java null. The Java field holds the object by itself afterwards, so the caller
// still owns val and may delete it.
void VelmoEngine_AndroidJNIGuarded_SetObjectField(intptr_t obj, intptr_t fieldID, intptr_t val, const VmMethodRecord*)
{
    Guarded([&] { return VelmoEngine_AndroidJNI_SetObjectField(obj, fieldID, val, nullptr); });
}

void VelmoEngine_AndroidJNIGuarded_SetBooleanField(intptr_t obj, intptr_t fieldID, bool val, const VmMethodRecord*)
{
    Guarded([&] { return VelmoEngine_AndroidJNI_SetBooleanField(obj, fieldID, val, nullptr); });
}

// The value is unsigned here but Java reads the field as signed: 200 written here is seen as -56
// in Java, which is 200 minus 256.
void VelmoEngine_AndroidJNIGuarded_SetByteField(intptr_t obj, intptr_t fieldID, uint8_t val, const VmMethodRecord*)
{
    Guarded([&] { return VelmoEngine_AndroidJNI_SetByteField(obj, fieldID, val, nullptr); });
}

void VelmoEngine_AndroidJNIGuarded_SetCharField(intptr_t obj, intptr_t fieldID, char16_t val, const VmMethodRecord*)
{
    Guarded([&] { return VelmoEngine_AndroidJNI_SetCharField(obj, fieldID, val, nullptr); });
}

void VelmoEngine_AndroidJNIGuarded_SetShortField(intptr_t obj, intptr_t fieldID, int16_t val, const VmMethodRecord*)
{
    Guarded([&] { return VelmoEngine_AndroidJNI_SetShortField(obj, fieldID, val, nullptr); });
}

// JNI has one setter for each field type and does not convert, so this suits int fields only; a
// long field needs SetLongField.
void VelmoEngine_AndroidJNIGuarded_SetIntField(intptr_t obj, intptr_t fieldID, int32_t val, const VmMethodRecord*)
{
    Guarded([&] { return VelmoEngine_AndroidJNI_SetIntField(obj, fieldID, val, nullptr); });
}

void VelmoEngine_AndroidJNIGuarded_SetLongField(intptr_t obj, intptr_t fieldID, int64_t val, const VmMethodRecord*)
{
    Guarded([&] { return VelmoEngine_AndroidJNI_SetLongField(obj, fieldID, val, nullptr); });
}

void VelmoEngine_AndroidJNIGuarded_SetFloatField(intptr_t obj, intptr_t fieldID, float val, const VmMethodRecord*)
{
    Guarded([&] { return VelmoEngine_AndroidJNI_SetFloatField(obj, fieldID, val, nullptr); });
}

void VelmoEngine_AndroidJNIGuarded_SetDoubleField(intptr_t obj, intptr_t fieldID, double val, const VmMethodRecord*)
{
    Guarded([&] { return VelmoEngine_AndroidJNI_SetDoubleField(obj, fieldID, val, nullptr); });
}

// Takes an ID from GetStaticFieldID. A 0 means that the field holds Java null; any other value is
// a local reference for the caller to delete.
intptr_t VelmoEngine_AndroidJNIGuarded_GetStaticObjectField(intptr_t clazz, intptr_t fieldID, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetStaticObjectField(clazz, fieldID, nullptr); });
}

ManagedStringHeader* VelmoEngine_AndroidJNIGuarded_GetStaticStringField(intptr_t clazz, intptr_t fieldID, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetStaticStringField(clazz, fieldID, nullptr); });
}

bool VelmoEngine_AndroidJNIGuarded_GetStaticBooleanField(intptr_t clazz, intptr_t fieldID, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetStaticBooleanField(clazz, fieldID, nullptr); });
}

// An unsigned view of Java's signed byte, as in the byte calls above.
uint8_t VelmoEngine_AndroidJNIGuarded_GetStaticByteField(intptr_t clazz, intptr_t fieldID, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetStaticByteField(clazz, fieldID, nullptr); });
}

char16_t VelmoEngine_AndroidJNIGuarded_GetStaticCharField(intptr_t clazz, intptr_t fieldID, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetStaticCharField(clazz, fieldID, nullptr); });
}

int16_t VelmoEngine_AndroidJNIGuarded_GetStaticShortField(intptr_t clazz, intptr_t fieldID, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetStaticShortField(clazz, fieldID, nullptr); });
}

// A 0 is the field's real value, because a failure would have raised before the return.
int32_t VelmoEngine_AndroidJNIGuarded_GetStaticIntField(intptr_t clazz, intptr_t fieldID, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetStaticIntField(clazz, fieldID, nullptr); });
}

int64_t VelmoEngine_AndroidJNIGuarded_GetStaticLongField(intptr_t clazz, intptr_t fieldID, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetStaticLongField(clazz, fieldID, nullptr); });
}

float VelmoEngine_AndroidJNIGuarded_GetStaticFloatField(intptr_t clazz, intptr_t fieldID, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetStaticFloatField(clazz, fieldID, nullptr); });
}

double VelmoEngine_AndroidJNIGuarded_GetStaticDoubleField(intptr_t clazz, intptr_t fieldID, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetStaticDoubleField(clazz, fieldID, nullptr); });
}

// This and the array makers below turn a managed array into a Java array reference. If Java runs
// out of memory for the new array, the caller sees an exception and not a 0 reference.
intptr_t VelmoEngine_AndroidJNIGuarded_ToBooleanArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_ToBooleanArray(array, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIGuarded_ToByteArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_ToByteArray(array, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIGuarded_ToCharArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_ToCharArray(array, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIGuarded_ToShortArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_ToShortArray(array, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIGuarded_ToIntArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_ToIntArray(array, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIGuarded_ToLongArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_ToLongArray(array, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIGuarded_ToFloatArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_ToFloatArray(array, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIGuarded_ToDoubleArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_ToDoubleArray(array, nullptr); });
}

// Both the elements and the element class are JNI words here. An element that does not fit the
// class is a Java exception, and so reaches the caller as a managed one.
intptr_t VelmoEngine_AndroidJNIGuarded_ToObjectArray(ManagedArrayHeader* array, intptr_t type, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_ToObjectArray(array, type, nullptr); });
}

// The opposite direction of the To methods: a JNI array reference goes in and a managed array
// comes out. The Java reference still belongs to the caller afterwards.
ManagedArrayHeader* VelmoEngine_AndroidJNIGuarded_FromBooleanArray(intptr_t array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_FromBooleanArray(array, nullptr); });
}

ManagedArrayHeader* VelmoEngine_AndroidJNIGuarded_FromByteArray(intptr_t array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_FromByteArray(array, nullptr); });
}

ManagedArrayHeader* VelmoEngine_AndroidJNIGuarded_FromCharArray(intptr_t array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_FromCharArray(array, nullptr); });
}

ManagedArrayHeader* VelmoEngine_AndroidJNIGuarded_FromShortArray(intptr_t array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_FromShortArray(array, nullptr); });
}

ManagedArrayHeader* VelmoEngine_AndroidJNIGuarded_FromIntArray(intptr_t array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_FromIntArray(array, nullptr); });
}

ManagedArrayHeader* VelmoEngine_AndroidJNIGuarded_FromLongArray(intptr_t array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_FromLongArray(array, nullptr); });
}

ManagedArrayHeader* VelmoEngine_AndroidJNIGuarded_FromFloatArray(intptr_t array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_FromFloatArray(array, nullptr); });
}

ManagedArrayHeader* VelmoEngine_AndroidJNIGuarded_FromDoubleArray(intptr_t array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_FromDoubleArray(array, nullptr); });
}

// A 0 means an empty array. JNI requires a real array reference, so callers rule out 0 before
// asking for the length.
int32_t VelmoEngine_AndroidJNIGuarded_GetArrayLength(intptr_t array, const VmMethodRecord*)
{
    return Guarded([&] { return VelmoEngine_AndroidJNI_GetArrayLength(array, nullptr); });
}
