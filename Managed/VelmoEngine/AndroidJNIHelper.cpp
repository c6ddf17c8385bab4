// Bodies of VelmoEngine.AndroidJNIHelperInternal and its public facade AndroidJNIHelper: managed arguments and arrays as JNI
// values, JNI signatures of values and types, and constructor, method and field ids found through the reflection
// support class first and the plain JNI lookup second.
#include "Managed/VelmoEngine/JavaBridgeSupport.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Reflection.h"

using namespace corvan::vm;
using java_bridge::RaiseNamingType;
using java_bridge::RaiseWithMessage;

namespace
{
using Handle = VelmoEngine_JavaObjectHandle;

ManagedStringHeader* Concat(ManagedStringHeader* a, ManagedStringHeader* b)
{
    return System_String_Concat_String_String(a, b, nullptr);
}

// Class records are what the comparisons in this file use, while messages, recursion and the
// member lookup helpers want a reflection Type object; this goes from the first to the second.
System_Type* TypeOf(VmClassRecord* klass)
{
    return reinterpret_cast<System_Type*>(GetReflectionTypeObject(klass->byval_arg));
}

System_Type* TypeOfValue(CorvanObject* value)
{
    return System_Object_GetType(reinterpret_cast<System_Object*>(value), nullptr);
}

// A class that is no array has rank 0, a vector has rank 1 and a two-dimensional array has rank 2.
// Every array shape therefore counts here, and code that can handle only one dimension has to test
// the rank itself.
bool IsArrayClass(const VmClassRecord* klass)
{
    return klass->rank > 0;
}

// "L" + the Java class name with slashes + ";": Java writes class names with dots, JNI signatures with slashes.
ManagedStringHeader* ObjectSignature(ManagedStringHeader* letter, ManagedStringHeader* javaName, ManagedStringHeader* semicolon)
{
    // The null check raises if the Java side returned no name. Just the dots change:
    // java.util.Map$Entry becomes java/util/Map$Entry, with the dollar sign of a nested class
    // kept, as JNI expects.
    ManagedStringHeader* slashed = System_String_Replace_Char_Char(reinterpret_cast<System_String*>(CodegenNullCheck(javaName)), u'.', u'/', nullptr);
    return System_String_Concat_String_String_String(letter, slashed, semicolon, nullptr);
}

// A reflected member first, then the plain id: the reflection step's exception is kept and raised again when the
// fallback gives zero; the reflected member's local reference goes in every case.
template<class Reflect, class FromReflected, class Fallback>
intptr_t ReflectedThenPlain(Reflect reflect, FromReflected fromReflected, Fallback fallback)
{
    // The result and the failure live outside the lambdas because the fallback runs after the
    // whole try has ended, when the reflected member's reference is already gone.
    intptr_t result = 0;
    CorvanObject* failure = nullptr;
    TryCatch(
        [&] {
            // Declared outside the inner try so that the cleanup can see it. If fromReflected
            // raises, the cleanup still has the reference to delete; if reflect itself raises, the
            // value is still zero and the delete call gets zero.
            intptr_t reflected = 0;
            TryFinally([&] { result = fromReflected(reflected = reflect()); },
                       [&] { VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(reflected, nullptr); });
        },
        CoreClasses().exception_class, [&](CorvanObject* exception) { failure = exception; });
    // An exception, not a zero, is what starts the fallback. If the reflection step ends normally
    // with a zero id, that zero goes to the caller and the plain lookup is not tried.
    if (failure == nullptr)
        return result;
    // This call is outside the try, so an exception raised by the fallback itself reaches the
    // caller in place of the one kept. A fallback that wants the reflection step's exception to be
    // reported must return zero instead of raising.
    const intptr_t plain = fallback();
    if (plain != 0)
        return plain;
    Rethrow(failure);
}
} // namespace

// The callback is held by a managed proxy object, and a Java proxy is then made for that object.
// ReleaseArgumentValues treats the returned reference as a local one to be deleted, so code that
// calls this directly takes over that duty.
intptr_t VelmoEngine_AndroidJNIHelperInternal_WrapRunnable(VelmoEngine_JavaRunnableCallback* runnable, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJNIHelperInternal_WrapRunnable_Uses();
    auto* proxy = NewObject<VelmoEngine_JavaRunnableProxy>(uses.JavaRunnableProxy);
    VelmoEngine_JavaRunnableProxy_ctor(proxy, runnable, nullptr);
    return VelmoEngine_AndroidJNIHelper_CreateJavaProxy(AsBase<VelmoEngine_AndroidJavaProxy>(proxy), nullptr);
}

// One jvalue per argument. A type with no Java form raises naming it; the local references made for the earlier
// arguments are released first (on a thread without a Java frame nothing else would free them).
ManagedArrayHeader* VelmoEngine_AndroidJNIHelperInternal_BuildArgumentValues(ManagedArrayHeader* args, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJNIHelperInternal_BuildArgumentValues_Uses();
    const int32_t count = static_cast<int32_t>(ArrayLength(args));
    // A new array starts zeroed, and the cleanup below depends on it: slots not yet reached hold a
    // zero reference when an argument part-way raises.
    ManagedArrayHeader* values = CodegenNewVector(uses.jvalue_Array, count);
    TryCatch(
        [&] {
            for (int32_t i = 0; i < count; ++i)
            {
                CorvanObject* argument = LoadArrayElement<CorvanObject*>(args, i);
                VelmoEngine_jvalue& value = ArrayElementAt<VelmoEngine_jvalue>(values, i);
                // A jvalue is a union without a tag, so the argument's class alone decides which
                // member is written. Boxed values and strings are matched by exact class; a boxed
                // enum, for example, is not an Int32 here and reaches the raise at the end. The
                // handle and proxy tests also accept derived classes. The class-handle test has to
                // stay ahead of the object-handle test, so that an argument satisfying both sends
                // its class reference and not its object reference.
                if (argument == nullptr)
                    value.l = 0;
                else if (argument->klass == uses.System_Int32)
                    value.i = *Unbox<int32_t>(argument, uses.System_Int32);
                else if (argument->klass == uses.System_Boolean)
                    value.z = *Unbox<bool>(argument, uses.System_Boolean);
                else if (argument->klass == uses.System_Byte)
                    value.b = *Unbox<uint8_t>(argument, uses.System_Byte);
                else if (argument->klass == uses.System_Int16)
                    value.s = *Unbox<int16_t>(argument, uses.System_Int16);
                else if (argument->klass == uses.System_Char)
                    value.c = *Unbox<char16_t>(argument, uses.System_Char);
                else if (argument->klass == uses.System_Int64)
                    value.j = *Unbox<int64_t>(argument, uses.System_Int64);
                else if (argument->klass == uses.System_Single)
                    value.f = *Unbox<float>(argument, uses.System_Single);
                else if (argument->klass == uses.System_Double)
                    value.d = *Unbox<double>(argument, uses.System_Double);
                else if (argument->klass == uses.System_String)
                    value.l = VelmoEngine_AndroidJNIGuarded_NewStringUTF(reinterpret_cast<ManagedStringHeader*>(argument), nullptr);
                else if (IsInstClass(argument, uses.JavaClassHandle) != nullptr)
                    value.l = VelmoEngine_JavaObjectHandle_RawClassRef(reinterpret_cast<Handle*>(argument), nullptr);
                else if (IsInstClass(argument, uses.JavaObjectHandle) != nullptr)
                    value.l = VelmoEngine_JavaObjectHandle_RawObjectRef(reinterpret_cast<Handle*>(argument), nullptr);
                else if (IsArrayClass(argument->klass))
                    value.l = VelmoEngine_AndroidJNIHelperInternal_ToJavaArray(reinterpret_cast<System_Array*>(argument), nullptr);
                else if (IsInstClass(argument, uses.AndroidJavaProxy) != nullptr)
                    value.l = VelmoEngine_JavaObjectHandle_RawObjectRef(
                        VelmoEngine_AndroidJavaProxy_GetJavaProxy(reinterpret_cast<VelmoEngine_AndroidJavaProxy*>(argument), nullptr), nullptr);
                else if (argument->klass == uses.JavaRunnableCallback)
                    value.l = VelmoEngine_AndroidJNIHelperInternal_WrapRunnable(reinterpret_cast<VelmoEngine_JavaRunnableCallback*>(argument), nullptr);
                else
                    // Also the other primitives (SByte, UInt16, UInt32, UInt64, IntPtr): JNI has no form for them, and
                    // passing a zero instead would report success for a value never sent.
                    RaiseNamingType(uses.Exception, uses.Str_JNI_unsupported_argumen, TypeOfValue(argument), uses.Str_x);
            }
        },
        uses.Exception,
        [&](CorvanObject* exception) {
            // For the arguments {5, "hi", unsupported} the third one raises: slot 0 is skipped
            // because its argument is an Int32, the string reference in slot 1 is deleted, and
            // slot 2 is skipped by its class. If a string or an array is what failed, its slot
            // still holds zero and the delete call gets that zero.
            VelmoEngine_AndroidJNIHelperInternal_ReleaseArgumentValues(args, values, nullptr);
            Rethrow(exception);
        });
    return values;
}

// Only the references made for strings, runnable callbacks and arrays are local references of the caller's.
void VelmoEngine_AndroidJNIHelperInternal_ReleaseArgumentValues(ManagedArrayHeader* args, ManagedArrayHeader* jniArgs, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJNIHelperInternal_ReleaseArgumentValues_Uses();
    const int32_t count = static_cast<int32_t>(ArrayLength(args));
    // The values carry no type of their own, so args must be the same array, with the same
    // elements, that jniArgs was built from. If an integer had been replaced by a string in
    // between, the integer's bits would be deleted as if they were a reference. References taken
    // from handles and proxies stay untouched, since they still belong to those objects.
    for (int32_t i = 0; i < count; ++i)
    {
        CorvanObject* argument = LoadArrayElement<CorvanObject*>(args, i);
        if (argument == nullptr)
            continue;
        if (argument->klass == uses.System_String || argument->klass == uses.JavaRunnableCallback || IsArrayClass(argument->klass))
            VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(ArrayElementAt<VelmoEngine_jvalue>(jniArgs, i).l, nullptr);
    }
}

// Picks the conversion by the array's declared element class, not by what the elements hold at run
// time. The result is a new Java array whose local reference passes to the caller;
// BuildArgumentValues stores it in the slot, and ReleaseArgumentValues deletes it later.
intptr_t VelmoEngine_AndroidJNIHelperInternal_ToJavaArray(System_Array* array, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJNIHelperInternal_ToJavaArray_Uses();
    auto* managed = reinterpret_cast<ManagedArrayHeader*>(CodegenNullCheck(array));
    // The comparisons below are by exact class, so an array declared with a type derived from
    // JavaObjectHandle does not take the handle branch, even though each of its elements would be
    // accepted as a single argument.
    VmClassRecord* element = array->object.klass->element_class;
    if (element == uses.System_Int32)
        return VelmoEngine_AndroidJNIGuarded_ToIntArray(managed, nullptr);
    if (element == uses.System_Boolean)
        return VelmoEngine_AndroidJNIGuarded_ToBooleanArray(managed, nullptr);
    if (element == uses.System_Byte)
        return VelmoEngine_AndroidJNIGuarded_ToByteArray(managed, nullptr);
    if (element == uses.System_Int16)
        return VelmoEngine_AndroidJNIGuarded_ToShortArray(managed, nullptr);
    if (element == uses.System_Int64)
        return VelmoEngine_AndroidJNIGuarded_ToLongArray(managed, nullptr);
    if (element == uses.System_Single)
        return VelmoEngine_AndroidJNIGuarded_ToFloatArray(managed, nullptr);
    if (element == uses.System_Double)
        return VelmoEngine_AndroidJNIGuarded_ToDoubleArray(managed, nullptr);
    if (element == uses.System_Char)
        return VelmoEngine_AndroidJNIGuarded_ToCharArray(managed, nullptr);
    if (VelmoEngine_JavaMemberLookup_IsPrimitiveType(TypeOf(element), nullptr))
        return 0;
    const int32_t count = static_cast<int32_t>(ArrayLength(managed));
    if (element == uses.System_String)
    {
        const intptr_t stringClass = VelmoEngine_AndroidJNIGuarded_FindClass(uses.Str_java_lang_String, nullptr);
        // The zero is the initial element, so each Java slot is null until the loop fills it.
        const intptr_t javaArray = VelmoEngine_AndroidJNI_NewObjectArray(count, stringClass, 0, nullptr);
        // A failure part-way releases the array too: it would otherwise stay until the thread's Java frame ends.
        TryCatchFinally(
            [&] {
                for (int32_t i = 0; i < count; ++i)
                {
                    const intptr_t text = VelmoEngine_AndroidJNIGuarded_NewStringUTF(LoadArrayElement<ManagedStringHeader*>(managed, i), nullptr);
                    VelmoEngine_AndroidJNI_SetObjectArrayElement(javaArray, i, text, nullptr);
                    // The Java array keeps its own reference to the string once it is stored.
                    // Deleting the local one in each round holds the number of live local
                    // references constant; without it an array of 1000 strings would pile up 1000
                    // of them, and the runtime's room for local references is limited.
                    VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(text, nullptr);
                }
            },
            uses.Exception,
            [&](CorvanObject* exception) {
                // The array is released just on this path, because on success its reference is the
                // return value. The class reference is needed by neither outcome and goes in the
                // final step.
                VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(javaArray, nullptr);
                Rethrow(exception);
            },
            [&] { VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(stringClass, nullptr); });
        return javaArray;
    }
    if (element == uses.JavaObjectHandle)
    {
        const intptr_t objectClass = VelmoEngine_AndroidJNIGuarded_FindClass(uses.Str_java_lang_Object, nullptr);
        // These are the handles' own references, borrowed for the call and not duplicated, so none
        // of them is deleted here. The entry of a null handle stays zero.
        ManagedArrayHeader* references = CodegenNewVector(uses.System_IntPtr_Array, count);
        intptr_t elementClass = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            Handle* handle = LoadArrayElement<Handle*>(managed, i);
            if (handle == nullptr)
                continue;
            ArrayElementAt<intptr_t>(references, i) = VelmoEngine_JavaObjectHandle_RawObjectRef(handle, nullptr);
            const intptr_t handleClass = VelmoEngine_JavaObjectHandle_RawClassRef(handle, nullptr);
            // Finds the narrowest element class the handles share by reference. Classes A, A give
            // A; null, A gives A; A, B give Object, and a later A or B differs from Object and
            // sets Object again, so the choice never narrows back. With no non-null handle it
            // stays zero. Reference values are compared, not Java classes: two different
            // references to one class also end in Object, which can hold the elements all the
            // same.
            if (handleClass != elementClass)
                elementClass = elementClass == 0 ? handleClass : objectClass;
        }
        intptr_t javaArray = 0;
        // elementClass may be objectClass itself, so that reference can be deleted only after the
        // array has been made. The finally step also covers a failure in making it.
        TryFinally([&] { javaArray = VelmoEngine_AndroidJNIGuarded_ToObjectArray(references, elementClass, nullptr); },
                   [&] { VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(objectClass, nullptr); });
        return javaArray;
    }
    RaiseNamingType(uses.Exception, uses.Str_JNI_unsupported_array_e, TypeOf(element), uses.Str_x);
}

// Accepts either a value or a Type standing for a parameter or result type, so a boxed int and the
// Int32 type give the same letter. Tests run from the specific to the general, and what matches
// none of them raises. A null value says nothing about its type and is described as
// java.lang.Object.
ManagedStringHeader* VelmoEngine_AndroidJNIHelperInternal_SignatureOf(CorvanObject* obj, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJNIHelperInternal_SignatureOf_Uses();
    if (obj == nullptr)
        return uses.Str_Ljava_lang_Object;
    const bool isType = IsInstClass(obj, uses.Type) != nullptr;
    System_Type* type = isType ? reinterpret_cast<System_Type*>(obj) : TypeOfValue(obj);
    // For a Type the class it describes is wanted; obj->klass would be the class of the reflection
    // object itself.
    VmClassRecord* klass = isType ? EmbedApiClassFromTypeObject(obj) : obj->klass;
    if (VelmoEngine_JavaMemberLookup_IsPrimitiveType(type, nullptr))
    {
        const std::pair<VmClassRecord*, ManagedStringHeader*> letters[] = {
            {uses.System_Int32, uses.Str_I}, {uses.System_Boolean, uses.Str_Z}, {uses.System_Byte, uses.Str_B},
            {uses.System_Int16, uses.Str_S}, {uses.System_Int64, uses.Str_J}, {uses.System_Single, uses.Str_F},
            {uses.System_Double, uses.Str_D}, {uses.System_Char, uses.Str_C},
        };
        // JNI's letters are not always the initial of the type: boolean is Z and long is J,
        // because B is taken by byte and L opens a class name.
        for (const auto& [primitive, letter] : letters)
            if (klass == primitive)
                return letter;
        return uses.String_VelmoEngine_x_811c9dc5;
    }
    if (klass == uses.System_String)
        return uses.Str_Ljava_lang_String;
    // A proxy is described by the Java interface it stands for, since that is the type a Java
    // method would declare for its parameter. The test needs an instance, because the interface is
    // read from the proxy object and a Type has none to offer.
    if (!isType && IsInstClass(obj, uses.AndroidJavaProxy) != nullptr)
    {
        auto* proxy = reinterpret_cast<VelmoEngine_AndroidJavaProxy*>(obj);
        // The interface's class reference is wrapped as an ordinary object handle, so that getName
        // is invoked on the java.lang.Class object itself and yields the interface's name.
        auto* interfaceObject = NewObject<Handle>(uses.JavaObjectHandle);
        VelmoEngine_JavaObjectHandle_ctor_Reference(
            interfaceObject, VelmoEngine_JavaObjectHandle_RawClassRef(AsBase<Handle>(CodegenNullCheck(proxy->interfaceClass)), nullptr), nullptr);
        auto* name = reinterpret_cast<ManagedStringHeader*>(CallMethod<CorvanObject*>(
            uses.JavaObjectHandle_InvokeMethod_System_String, interfaceObject, uses.Str_getName, CodegenNewVector(uses.System_Object_Array, 0)));
        return ObjectSignature(uses.Str_L, name, uses.String_VelmoEngine_x_3e0cb6da);
    }
    if (klass == uses.JavaRunnableCallback)
        return uses.Str_Ljava_lang_Runnable;
    // Stands before the general handle test, so that class handles get a fixed signature, whether
    // given as value or as type, with no call into Java.
    if (klass == uses.JavaClassHandle)
        return uses.Str_Ljava_lang_Class;
    if (VelmoEngine_JavaMemberLookup_IsTypeAssignableFrom(TypeOf(uses.JavaObjectHandle), type, nullptr))
    {
        // With just a type there is no Java object to ask for its class, so the broadest signature
        // is the answer. An instance is asked through getClass and getName, and gives its actual
        // run-time class, which may be narrower than the type a Java method declares.
        if (isType)
            return uses.Str_Ljava_lang_Object;
        auto* javaClass = reinterpret_cast<Handle*>(CallMethod<CorvanObject*>(uses.JavaObjectHandle_InvokeMethod_VelmoEngine_JavaObjectHandle, obj,
                                                                              uses.Str_getClass, CodegenNewVector(uses.System_Object_Array, 0)));
        ManagedStringHeader* signature = nullptr;
        TryFinally(
            [&] {
                auto* name = reinterpret_cast<ManagedStringHeader*>(CallMethod<CorvanObject*>(
                    uses.JavaObjectHandle_InvokeMethod_System_String, javaClass, uses.Str_getName, CodegenNewVector(uses.System_Object_Array, 0)));
                signature = ObjectSignature(uses.Str_L, name, uses.String_VelmoEngine_x_3e0cb6da);
            },
            [&] {
                // The class handle made for this question is disposed even when getName raises.
                // The null check is needed because this step also runs if getClass gave no handle.
                if (javaClass != nullptr)
                    VelmoEngine_JavaObjectHandle_Dispose(javaClass, nullptr);
            });
        return signature;
    }
    if (IsArrayClass(klass))
    {
        if (klass->rank != 1)
            RaiseWithMessage(uses.Exception, uses.Str_JNI_only_one_dimensiona);
        // The element class is passed on as a Type, so the recursion describes declared types and
        // does not look at the elements. An int[][] has rank 1 at both levels and gives the prefix
        // twice, then the letter for Int32; an array of object handles gives the prefix and the
        // java.lang.Object signature, whatever the handles hold.
        return Concat(uses.String_VelmoEngine_x_de0c1fba, VelmoEngine_AndroidJNIHelperInternal_SignatureOf(AsObject(TypeOf(klass->element_class)), nullptr));
    }
    // The message is joined from objects, so the type and the value appear as their own text. The
    // last piece tells whether the caller passed a type or an instance, as the two take different
    // branches above.
    ManagedArrayHeader* parts = CodegenNewVector(uses.System_Object_Array, 6);
    CorvanObject* texts[] = {AsObject(uses.Str_JNI_no_signature_for_ty), AsObject(type), AsObject(uses.Str_value), obj,
                             AsObject(uses.String_VelmoEngine_x_fbd7702c), AsObject(isType ? uses.Str_given_as_the_type : uses.Str_given_as_an_instance)};
    for (int32_t i = 0; i < 6; ++i)
        StoreArrayReference(parts, i, texts[i]);
    RaiseWithMessage(uses.Exception, System_String_Concat_ObjectArray(parts, nullptr));
}

// Arguments alone do not tell what a method returns, so each signature built here ends in Str_V.
// That suits constructors; LookupMethodId_Arguments uses it for methods too. An argument that has
// no signature raises from SignatureOf. MethodSignatureWithResult is the form for a known result
// type.
ManagedStringHeader* VelmoEngine_AndroidJNIHelperInternal_VoidSignatureOf(ManagedArrayHeader* args, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJNIHelperInternal_VoidSignatureOf_Uses();
    ManagedStringHeader* signature = uses.Str_x;
    const int32_t count = static_cast<int32_t>(ArrayLength(args));
    for (int32_t i = 0; i < count; ++i)
        signature = Concat(signature, VelmoEngine_AndroidJNIHelperInternal_SignatureOf(LoadArrayElement<CorvanObject*>(args, i), nullptr));
    return Concat(signature, uses.Str_V);
}

// JNI treats a constructor as a method with a reserved name, which is why both steps end in a
// method id. The plain step is not guarded here: when it raises, its exception reaches the caller
// and the reflection step's is dropped.
intptr_t VelmoEngine_AndroidJNIHelperInternal_LookupConstructorId_Signature(intptr_t javaClass, ManagedStringHeader* signature, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJNIHelperInternal_LookupConstructorId_Signature_Uses();
    return ReflectedThenPlain([&] { return VelmoEngine_JavaMemberLookup_FindConstructor(javaClass, signature, nullptr); },
                              [&](intptr_t reflected) { return VelmoEngine_AndroidJNIGuarded_FromReflectedMethod(reflected, nullptr); },
                              [&] { return VelmoEngine_AndroidJNIGuarded_GetMethodID(javaClass, uses.Str_init, signature, nullptr); });
}

intptr_t VelmoEngine_AndroidJNIHelperInternal_LookupConstructorId_Arguments(intptr_t javaClass, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return VelmoEngine_AndroidJNIHelperInternal_LookupConstructorId_Signature(javaClass, VelmoEngine_AndroidJNIHelperInternal_VoidSignatureOf(args, nullptr), nullptr);
}

// Here the plain step goes through LookupMethodIdDirect, which turns its exception into zero. When
// both steps fail, the caller therefore sees the reflection step's exception. isStatic must reach
// both steps, because JNI keeps static and instance methods under separate lookups.
intptr_t VelmoEngine_AndroidJNIHelperInternal_LookupMethodId_Signature(intptr_t javaClass, ManagedStringHeader* methodName, ManagedStringHeader* signature, bool isStatic,
                                                                const VmMethodRecord*)
{
    return ReflectedThenPlain([&] { return VelmoEngine_JavaMemberLookup_FindMethod(javaClass, methodName, signature, isStatic, nullptr); },
                              [&](intptr_t reflected) { return VelmoEngine_AndroidJNIGuarded_FromReflectedMethod(reflected, nullptr); },
                              [&] { return VelmoEngine_AndroidJNIHelperInternal_LookupMethodIdDirect(javaClass, methodName, signature, isStatic, nullptr); });
}

// The signature is built before either lookup starts, so an argument type without a signature
// raises at once and does not trigger the fallback. A null argument takes part as
// java.lang.Object.
intptr_t VelmoEngine_AndroidJNIHelperInternal_LookupMethodId_Arguments(intptr_t javaClass, ManagedStringHeader* methodName, ManagedArrayHeader* args, bool isStatic,
                                                                const VmMethodRecord*)
{
    return VelmoEngine_AndroidJNIHelperInternal_LookupMethodId_Signature(javaClass, methodName, VelmoEngine_AndroidJNIHelperInternal_VoidSignatureOf(args, nullptr), isStatic,
                                                                  nullptr);
}

// The plain field lookup's own exception propagates (the method lookup's fallback swallows its own).
intptr_t VelmoEngine_AndroidJNIHelperInternal_LookupFieldId(intptr_t javaClass, ManagedStringHeader* fieldName, ManagedStringHeader* signature, bool isStatic,
                                                     const VmMethodRecord*)
{
    return ReflectedThenPlain([&] { return VelmoEngine_JavaMemberLookup_FindField(javaClass, fieldName, signature, isStatic, nullptr); },
                              [&](intptr_t reflected) { return VelmoEngine_AndroidJNIGuarded_FromReflectedField(reflected, nullptr); },
                              [&] {
                                  // JNI has one call for static fields and another for instance
                                  // fields, and neither finds the other kind.
                                  return isStatic ? VelmoEngine_AndroidJNIGuarded_GetStaticFieldID(javaClass, fieldName, signature, nullptr)
                                                  : VelmoEngine_AndroidJNIGuarded_GetFieldID(javaClass, fieldName, signature, nullptr);
                              });
}

// Reports failure as zero instead of an exception, which is the sign ReflectedThenPlain needs to
// raise its kept exception. A direct caller has to test for zero, as the reason for the failure is
// lost.
intptr_t VelmoEngine_AndroidJNIHelperInternal_LookupMethodIdDirect(intptr_t javaClass, ManagedStringHeader* methodName, ManagedStringHeader* signature, bool isStatic,
                                                            const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJNIHelperInternal_LookupMethodIdDirect_Uses();
    intptr_t id = 0;
    TryCatch(
        [&] {
            id = isStatic ? VelmoEngine_AndroidJNIGuarded_GetStaticMethodID(javaClass, methodName, signature, nullptr)
                          : VelmoEngine_AndroidJNIGuarded_GetMethodID(javaClass, methodName, signature, nullptr);
        },
        uses.Exception, [&](CorvanObject*) { id = 0; });
    return id;
}

// A C# call that passes a bare null to a params array delivers a null array, not an array holding
// null. Here it becomes one null argument: the new array has length 1 and its element is null, so
// SignatureOf gives java.lang.Object and BuildArgumentValues gives a zero reference. A non-null
// array, even an empty one, is returned as it is.
ManagedArrayHeader* VelmoEngine_AndroidJNIHelperInternal_ArgumentsOrOneNull(ManagedArrayHeader* args, const VmMethodRecord*)
{
    return args != nullptr ? args : CodegenNewVector(VelmoEngine_AndroidJNIHelperInternal_ArgumentsOrOneNull_Uses().System_Object_Array, 1);
}

// "(" + the arguments' signatures + ")" + the result type's signature.
ManagedStringHeader* VelmoEngine_AndroidJNIHelperInternal_MethodSignatureWithResult(ManagedArrayHeader* args, System_Type* resultType, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJNIHelperInternal_MethodSignatureWithResult_Uses();
    // For the arguments {5} and the result type Boolean this builds "(I)Z". Elements of args may
    // also be Types, which then stand for the parameter types. The result type always goes through
    // SignatureOf as a Type, and a null one is described as java.lang.Object.
    ManagedStringHeader* signature = uses.String_VelmoEngine_x_2d0c9c17;
    const int32_t count = static_cast<int32_t>(ArrayLength(args));
    for (int32_t i = 0; i < count; ++i)
        signature = Concat(signature, VelmoEngine_AndroidJNIHelperInternal_SignatureOf(LoadArrayElement<CorvanObject*>(args, i), nullptr));
    return System_String_Concat_String_String_String(signature, uses.String_VelmoEngine_x_2c0c9a84, VelmoEngine_AndroidJNIHelperInternal_SignatureOf(AsObject(resultType), nullptr), nullptr);
}

// ---- AndroidJNIHelper: the public forms ------------------------------------------------------------------------

intptr_t VelmoEngine_AndroidJNIHelper_WrapRunnable(VelmoEngine_JavaRunnableCallback* runnable, const VmMethodRecord*)
{
    return VelmoEngine_AndroidJNIHelperInternal_WrapRunnable(runnable, nullptr);
}

// The array returned here must be kept together with args and handed to the release call after the
// Java call. If the conversion raises, the references made so far are already released and there
// is nothing for the caller to undo.
ManagedArrayHeader* VelmoEngine_AndroidJNIHelper_BuildArgumentValues(ManagedArrayHeader* args, const VmMethodRecord*)
{
    return VelmoEngine_AndroidJNIHelperInternal_BuildArgumentValues(args, nullptr);
}

void VelmoEngine_AndroidJNIHelper_ReleaseArgumentValues(ManagedArrayHeader* args, ManagedArrayHeader* jniArgs, const VmMethodRecord*)
{
    VelmoEngine_AndroidJNIHelperInternal_ReleaseArgumentValues(args, jniArgs, nullptr);
}

// On success the caller owns the local reference and deletes it when done; a null array raises.
intptr_t VelmoEngine_AndroidJNIHelper_ToJavaArray(System_Array* array, const VmMethodRecord*)
{
    return VelmoEngine_AndroidJNIHelperInternal_ToJavaArray(array, nullptr);
}

// The signature is used as given, in JNI form. Code that has arguments instead can use the form
// below, which derives the signature from them.
intptr_t VelmoEngine_AndroidJNIHelper_LookupConstructorId_Signature(intptr_t javaClass, ManagedStringHeader* signature, const VmMethodRecord*)
{
    return VelmoEngine_AndroidJNIHelperInternal_LookupConstructorId_Signature(javaClass, signature, nullptr);
}

intptr_t VelmoEngine_AndroidJNIHelper_LookupConstructorId_Arguments(intptr_t javaClass, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return VelmoEngine_AndroidJNIHelperInternal_LookupConstructorId_Arguments(javaClass, args, nullptr);
}

intptr_t VelmoEngine_AndroidJNIHelper_LookupMethodId_Signature(intptr_t javaClass, ManagedStringHeader* methodName, ManagedStringHeader* signature, bool isStatic,
                                                               const VmMethodRecord*)
{
    return VelmoEngine_AndroidJNIHelperInternal_LookupMethodId_Signature(javaClass, methodName, signature, isStatic, nullptr);
}

intptr_t VelmoEngine_AndroidJNIHelper_LookupMethodId_Arguments(intptr_t javaClass, ManagedStringHeader* methodName, ManagedArrayHeader* args, bool isStatic,
                                                               const VmMethodRecord*)
{
    return VelmoEngine_AndroidJNIHelperInternal_LookupMethodId_Arguments(javaClass, methodName, args, isStatic, nullptr);
}

intptr_t VelmoEngine_AndroidJNIHelper_LookupFieldId(intptr_t javaClass, ManagedStringHeader* fieldName, ManagedStringHeader* signature, bool isStatic,
                                                    const VmMethodRecord*)
{
    return VelmoEngine_AndroidJNIHelperInternal_LookupFieldId(javaClass, fieldName, signature, isStatic, nullptr);
}

// Takes the same path as LookupConstructorId_Arguments, so both names give the same id and the
// same exceptions.
intptr_t VelmoEngine_AndroidJNIHelper_ConstructorIdFor(intptr_t javaClass, ManagedArrayHeader* args, const VmMethodRecord*)
{
    return VelmoEngine_AndroidJNIHelperInternal_LookupConstructorId_Arguments(javaClass, args, nullptr);
}

// Same path as LookupMethodId_Arguments, including the signature that ends in Str_V.
intptr_t VelmoEngine_AndroidJNIHelper_MethodIdFor(intptr_t javaClass, ManagedStringHeader* methodName, ManagedArrayHeader* args, bool isStatic,
                                                  const VmMethodRecord*)
{
    return VelmoEngine_AndroidJNIHelperInternal_LookupMethodId_Arguments(javaClass, methodName, args, isStatic, nullptr);
}

// Same conversion as BuildArgumentValues. The two pairs of names share one implementation, so
// either release form fits arrays built by either build form.
ManagedArrayHeader* VelmoEngine_AndroidJNIHelper_ToJniArguments(ManagedArrayHeader* args, const VmMethodRecord*)
{
    return VelmoEngine_AndroidJNIHelperInternal_BuildArgumentValues(args, nullptr);
}

void VelmoEngine_AndroidJNIHelper_ReleaseJniArguments(ManagedArrayHeader* args, ManagedArrayHeader* jniArgs, const VmMethodRecord*)
{
    VelmoEngine_AndroidJNIHelperInternal_ReleaseArgumentValues(args, jniArgs, nullptr);
}
