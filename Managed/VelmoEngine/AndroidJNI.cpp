// Bodies of VelmoEngine.AndroidJNI's plain forms (each internal call that stores a reference or id through its last
// parameter, read back from a zeroed word), of JavaThrownException and of JavaGlobalRef.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::vm;

namespace
{
// IntPtr value = IntPtr.Zero; INTERNAL_CALL_X(..., ref value); return value;
template<class Call>
intptr_t ResultWord(Call call)
{
    // The zero start matters: if the internal call returns without storing through the pointer,
    // the caller gets 0, which in JNI is the null reference or the null ID, and not stack garbage.
    intptr_t value = 0;
    // The call gets the address of this stack word, so the pointer holds only while the call runs.
    // If the call raises, the return below is not reached and no half-made result gets out.
    call(&value);
    return value;
}
} // namespace

// Like the other plain forms, this leaves a Java exception pending if the lookup fails, and the
// caller must look for it before most further JNI work. JNI writes class names with slashes, as in
// java/lang/String. The trailing method record is unnamed and unread, so callers pass nullptr.
intptr_t VelmoEngine_AndroidJNI_FindClass(ManagedStringHeader* name, const VmMethodRecord*)
{
    // Capturing by reference is enough here and in the forms below, because ResultWord runs the
    // lambda before it returns and keeps no copy of it.
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_FindClass(name, value, nullptr); });
}

// The word returned is a method ID, not a reference: it takes no slot in JNI's reference tables
// and must not be passed to a delete.
intptr_t VelmoEngine_AndroidJNI_FromReflectedMethod(intptr_t refMethod, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_FromReflectedMethod(refMethod, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_FromReflectedField(intptr_t refField, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_FromReflectedField(refField, value, nullptr); });
}

// Looking at the pending exception does not clear it. The result is 0 when none is pending,
// otherwise a local reference that the caller has to delete.
intptr_t VelmoEngine_AndroidJNI_ExceptionOccurred(const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ExceptionOccurred(value, nullptr); });
}

// A global reference outlives the native call that made it and works on other threads, but it pins
// its Java object until DeleteGlobalRef. Each successful call therefore needs one matching delete,
// which JavaGlobalRef below provides.
intptr_t VelmoEngine_AndroidJNI_NewGlobalRef(intptr_t obj, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_NewGlobalRef(obj, value, nullptr); });
}

// JNI expects methodID to be the ID of a constructor of this same class, with args in the order of
// that constructor's signature.
intptr_t VelmoEngine_AndroidJNI_NewObject(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_NewObject(clazz, methodID, args, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_GetObjectClass(intptr_t obj, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetObjectClass(obj, value, nullptr); });
}

// sig is a JNI descriptor: (I)V takes an int and returns nothing. JNI answers 0 with an exception
// pending when no instance method has both this name and this signature, and a static method needs
// GetStaticMethodID instead.
intptr_t VelmoEngine_AndroidJNI_GetMethodID(intptr_t clazz, ManagedStringHeader* name, ManagedStringHeader* sig, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetMethodID(clazz, name, sig, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_GetFieldID(intptr_t clazz, ManagedStringHeader* name, ManagedStringHeader* sig, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetFieldID(clazz, name, sig, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_GetStaticMethodID(intptr_t clazz, ManagedStringHeader* name, ManagedStringHeader* sig, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetStaticMethodID(clazz, name, sig, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_GetStaticFieldID(intptr_t clazz, ManagedStringHeader* name, ManagedStringHeader* sig, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetStaticFieldID(clazz, name, sig, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_NewStringUTF(ManagedStringHeader* bytes, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_NewStringUTF(bytes, value, nullptr); });
}

// A 0 here is ambiguous: the method may have returned Java null or may have thrown. Only a check
// for a pending exception tells the two apart.
intptr_t VelmoEngine_AndroidJNI_CallObjectMethod(intptr_t obj, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_CallObjectMethod(obj, methodID, args, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_CallStaticObjectMethod(intptr_t clazz, intptr_t methodID, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_CallStaticObjectMethod(clazz, methodID, args, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_GetStaticObjectField(intptr_t clazz, intptr_t fieldID, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetStaticObjectField(clazz, fieldID, value, nullptr); });
}

// The result is a JNI reference held in an integer word, not a managed array. The caller owns it,
// as with the other array makers below.
intptr_t VelmoEngine_AndroidJNI_ToBooleanArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToBooleanArray(array, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_ToByteArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToByteArray(array, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_ToCharArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToCharArray(array, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_ToShortArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToShortArray(array, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_ToIntArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToIntArray(array, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_ToLongArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToLongArray(array, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_ToFloatArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToFloatArray(array, value, nullptr); });
}

intptr_t VelmoEngine_AndroidJNI_ToDoubleArray(ManagedArrayHeader* array, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToDoubleArray(array, value, nullptr); });
}

// Unlike the primitive forms above, this one needs the element class too, passed as the JNI word
// type.
intptr_t VelmoEngine_AndroidJNI_ToObjectArray(ManagedArrayHeader* array, intptr_t type, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_ToObjectArray(array, type, value, nullptr); });
}

// JNI puts obj into each of the new array's slots, so 0 gives an array of nulls. With size 3 and
// obj 0 the result holds three nulls.
intptr_t VelmoEngine_AndroidJNI_NewObjectArray(int32_t size, intptr_t clazz, intptr_t obj, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_NewObjectArray(size, clazz, obj, value, nullptr); });
}

// JNI hands out a new local reference for each element read, so a loop over a long array should
// delete each one as it goes. An index outside the array leaves a Java exception pending.
intptr_t VelmoEngine_AndroidJNI_GetObjectArrayElement(intptr_t array, int32_t index, const VmMethodRecord*)
{
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNI_INTERNAL_CALL_GetObjectArrayElement(array, index, value, nullptr); });
}

// public JavaThrownException(string message, string javaStackTrace) : base(message) { javaTraceText = javaStackTrace; }
void VelmoEngine_JavaThrownException_ctor(VelmoEngine_JavaThrownException* receiver, ManagedStringHeader* message, ManagedStringHeader* javaStackTrace,
                                          const VmMethodRecord*)
{
    // The base constructor runs first and takes the message; only the Java trace is kept in this
    // class's own field.
    System_Exception_ctor_Message(AsBase<System_Exception>(receiver), message, nullptr);
    // A null trace may be stored here, because the concatenation in get_StackTrace counts null as
    // empty text.
    receiver->javaTraceText = javaStackTrace;
}

// public override string StackTrace => javaTraceText + base.StackTrace;
ManagedStringHeader* VelmoEngine_JavaThrownException_get_StackTrace(VelmoEngine_JavaThrownException* receiver, const VmMethodRecord*)
{
    // The null check on this line also covers the plain read of receiver->javaTraceText on the
    // next.
    ManagedStringHeader* managed = System_Exception_get_StackTrace(AsBase<System_Exception>(CodegenNullCheck(receiver)), nullptr);
    // The Java frames come first and nothing is put between the two parts, so any line break has
    // to be at the end of the Java text. An exception not yet thrown has no managed trace, and
    // then only the Java part shows.
    return System_String_Concat_String_String(receiver->javaTraceText, managed, nullptr);
}

// The caller keeps the reference it passes; zero makes no global reference.
void VelmoEngine_JavaGlobalRef_ctor(VelmoEngine_JavaGlobalRef* receiver, intptr_t reference, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    receiver->disposed = false;
    // The holder takes a reference of its own, so the caller may delete the one it passed as soon
    // as this returns. A zero rawRef marks a holder with nothing to free, and Dispose skips the
    // delete for it.
    receiver->rawRef = reference == 0 ? 0 : VelmoEngine_AndroidJNI_NewGlobalRef(reference, nullptr);
}

// Once only: a second disposal (the finaliser after an explicit one) deletes nothing. rawRef keeps its value.
void VelmoEngine_JavaGlobalRef_Dispose(VelmoEngine_JavaGlobalRef* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->disposed)
        return;
    // Set before the delete, so that if the delete raises, a later Dispose or the finaliser does
    // not try the same reference again.
    receiver->disposed = true;
    if (receiver->rawRef != 0)
        VelmoEngine_AndroidJNIGuarded_DeleteGlobalRef(receiver->rawRef, nullptr);
}

// ~JavaGlobalRef() { try { Dispose(); } finally { base.Finalize(); } }
void VelmoEngine_JavaGlobalRef_Finalize(VelmoEngine_JavaGlobalRef* receiver, const VmMethodRecord*)
{
    // The base finaliser runs even when Dispose raises. JNI lets a global reference be deleted on
    // another thread than the one that made it, which a local reference would not allow, so the
    // cleanup can be left to a finaliser.
    TryFinally([&] { VelmoEngine_JavaGlobalRef_Dispose(receiver, nullptr); },
               [&] { System_Object_Finalize(AsBase<System_Object>(receiver), nullptr); });
}

// public static implicit operator IntPtr(JavaGlobalRef holder) => holder.rawRef;
intptr_t VelmoEngine_JavaGlobalRef_op_Implicit(VelmoEngine_JavaGlobalRef* holder, const VmMethodRecord*)
{
    // The word is only lent: the holder still owns the reference. Callers must not delete it, and
    // must keep the holder reachable and undisposed for as long as they use the word, since
    // disposed is not looked at here.
    return CodegenNullCheck(holder)->rawRef;
}

intptr_t VelmoEngine_AndroidJNIHelper_CreateJavaProxy(VelmoEngine_AndroidJavaProxy* proxy, const VmMethodRecord*)
{
    // Uses the same zeroed word as the plain AndroidJNI forms, though the internal call belongs to
    // the helper class; a pending Java exception is not checked here either.
    return ResultWord([&](intptr_t* value) { VelmoEngine_AndroidJNIHelper_INTERNAL_CALL_CreateJavaProxy(proxy, value, nullptr); });
}
