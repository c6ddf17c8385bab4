// Bodies of the Java bridge's typed forms: calls, static field reads and field writes whose JNI call is chosen by the
// result or value type T (the eight JNI primitives, then string, class handle, object handle and arrays), the typed
// id lookups and signatures, and the conversion of a Java array into a managed array of a requested type. One shared
// body serves every reference type, reading T from the exact instance's generic context; each primitive instance has
// its own.
#include "Managed/VelmoEngine/JavaBridgeSupport.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <type_traits>

using namespace corvan::vm;

namespace
{
using Handle = VelmoEngine_JavaObjectHandle;

// The kinds ReferenceKindOf answers for a reference T.
enum ReferenceKind : int32_t
{
    kStringKind = 1,
    kClassHandleKind = 2,
    kObjectHandleKind = 3,
    kArrayKind = 4,
};

// The JNI calls of each primitive type T.
template<class T>
struct JavaPrimitive;
#define VELMO_JAVA_PRIMITIVE(CType, Kind)                                                                                                                     \
    template<>                                                                                                                                                \
    struct JavaPrimitive<CType>                                                                                                                               \
    {                                                                                                                                                         \
        static CType Call(intptr_t obj, intptr_t id, ManagedArrayHeader* values) { return VelmoEngine_AndroidJNIGuarded_Call##Kind##Method(obj, id, values, nullptr); } \
        static CType CallStatic(intptr_t cls, intptr_t id, ManagedArrayHeader* values)                                                                       \
        {                                                                                                                                                     \
            return VelmoEngine_AndroidJNIGuarded_CallStatic##Kind##Method(cls, id, values, nullptr);                                                          \
        }                                                                                                                                                     \
        static CType GetStatic(intptr_t cls, intptr_t id) { return VelmoEngine_AndroidJNIGuarded_GetStatic##Kind##Field(cls, id, nullptr); }                \
        static void Set(intptr_t obj, intptr_t id, CType value) { VelmoEngine_AndroidJNIGuarded_Set##Kind##Field(obj, id, value, nullptr); }                 \
    };
VELMO_JAVA_PRIMITIVE(int32_t, Int)
VELMO_JAVA_PRIMITIVE(bool, Boolean)
VELMO_JAVA_PRIMITIVE(uint8_t, Byte)
VELMO_JAVA_PRIMITIVE(int16_t, Short)
VELMO_JAVA_PRIMITIVE(int64_t, Long)
VELMO_JAVA_PRIMITIVE(float, Float)
VELMO_JAVA_PRIMITIVE(double, Double)
VELMO_JAVA_PRIMITIVE(char16_t, Char)
#undef VELMO_JAVA_PRIMITIVE

template<class T>
constexpr bool IsShared()
{
    return std::is_same_v<T, CorvanObject*>;
}

System_Type* TypeOfT(const VmMethodRecord* method)
{
    return reinterpret_cast<System_Type*>(GetReflectionTypeObject(MethodContextEntry<const TypeDescriptor>(method, 0)));
}

const VmMethodRecord* Entry(const VmMethodRecord* method, uint32_t index)
{
    return MethodContextEntry<const VmMethodRecord>(method, index);
}

// A reference result: a string as it is, a handle made from the local reference (null for zero), an array converted
// by ConvertFromJniArray<T> (entry 2); the local reference goes in every case.
template<class ReadString, class ReadObject>
CorvanObject* ReferenceResult(const VmMethodRecord* method, bool forField, ReadString readString, ReadObject readObject)
{
    const int32_t kind = VelmoEngine_AndroidJNIHelperInternal_ReferenceKindOf(TypeOfT(method), forField, nullptr);
    if (kind == kStringKind)
        return AsObject(readString());
    const intptr_t jobject = readObject();
    if (kind != kArrayKind)
        return AsObject(VelmoEngine_JavaObjectHandle_HandleOfLocalRef(jobject, kind == kClassHandleKind, nullptr));
    CorvanObject* array = nullptr;
    TryFinally([&] { array = jobject == 0 ? nullptr : CallStaticMethod<CorvanObject*>(Entry(method, 2), jobject); },
               [&] { VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(jobject, nullptr); });
    return array;
}

// InvokeMethodImpl<T> and InvokeStaticMethodImpl<T>: the id (MethodIdOf<T>, entry 1) before the arguments are converted;
// the converted arguments are released in every case.
template<class T>
T InvokeImpl(Handle* receiver, ManagedStringHeader* methodName, ManagedArrayHeader* args, const VmMethodRecord* method, bool isStatic)
{
    args = VelmoEngine_AndroidJNIHelperInternal_ArgumentsOrOneNull(args, nullptr);
    const intptr_t javaClass = VelmoEngine_JavaObjectHandle_RawClassRef(receiver, nullptr);
    const intptr_t methodId = CallStaticMethod<intptr_t>(Entry(method, 1), javaClass, methodName, args, isStatic);
    ManagedArrayHeader* values = VelmoEngine_AndroidJNIHelperInternal_BuildArgumentValues(args, nullptr);
    T result{};
    TryFinally(
        [&] {
            const intptr_t target = isStatic ? javaClass : VelmoEngine_JavaObjectHandle_RawObjectRef(receiver, nullptr);
            if constexpr (IsShared<T>())
                result = ReferenceResult(
                    method, false,
                    [&] {
                        return isStatic ? VelmoEngine_AndroidJNIGuarded_CallStaticStringMethod(target, methodId, values, nullptr)
                                        : VelmoEngine_AndroidJNIGuarded_CallStringMethod(target, methodId, values, nullptr);
                    },
                    [&] {
                        return isStatic ? VelmoEngine_AndroidJNIGuarded_CallStaticObjectMethod(target, methodId, values, nullptr)
                                        : VelmoEngine_AndroidJNIGuarded_CallObjectMethod(target, methodId, values, nullptr);
                    });
            else
                result = isStatic ? JavaPrimitive<T>::CallStatic(target, methodId, values) : JavaPrimitive<T>::Call(target, methodId, values);
        },
        [&] { VelmoEngine_AndroidJNIHelperInternal_ReleaseArgumentValues(args, values, nullptr); });
    return result;
}

// ReadStaticFieldImpl<T>: a static field of the handle's class, its id from FieldIdOf<T> (entry 1).
template<class T>
T ReadStaticImpl(Handle* receiver, ManagedStringHeader* fieldName, const VmMethodRecord* method)
{
    const intptr_t javaClass = VelmoEngine_JavaObjectHandle_RawClassRef(receiver, nullptr);
    const intptr_t fieldId = CallStaticMethod<intptr_t>(Entry(method, 1), javaClass, fieldName, true);
    if constexpr (IsShared<T>())
        return ReferenceResult(
            method, true, [&] { return VelmoEngine_AndroidJNIGuarded_GetStaticStringField(javaClass, fieldId, nullptr); },
            [&] { return VelmoEngine_AndroidJNIGuarded_GetStaticObjectField(javaClass, fieldId, nullptr); });
    else
        return JavaPrimitive<T>::GetStatic(javaClass, fieldId);
}

// WriteFieldImpl<T>: an instance field of the handle's object. A handle value writes its reference (a null one raises);
// an array value is converted first and its Java array's local reference released after the write.
template<class T>
void WriteImpl(Handle* receiver, ManagedStringHeader* fieldName, T value, const VmMethodRecord* method)
{
    const intptr_t fieldId = CallStaticMethod<intptr_t>(Entry(method, 1), VelmoEngine_JavaObjectHandle_RawClassRef(receiver, nullptr), fieldName, false);
    const intptr_t target = VelmoEngine_JavaObjectHandle_RawObjectRef(receiver, nullptr);
    if constexpr (IsShared<T>())
    {
        const int32_t kind = VelmoEngine_AndroidJNIHelperInternal_ReferenceKindOf(TypeOfT(method), true, nullptr);
        if (kind == kStringKind)
            VelmoEngine_AndroidJNIGuarded_SetStringField(target, fieldId, reinterpret_cast<ManagedStringHeader*>(value), nullptr);
        else if (kind == kClassHandleKind)
            VelmoEngine_AndroidJNIGuarded_SetObjectField(target, fieldId, VelmoEngine_JavaObjectHandle_RawClassRef(reinterpret_cast<Handle*>(value), nullptr), nullptr);
        else if (kind == kObjectHandleKind)
            VelmoEngine_AndroidJNIGuarded_SetObjectField(target, fieldId, VelmoEngine_JavaObjectHandle_RawObjectRef(reinterpret_cast<Handle*>(value), nullptr),
                                                         nullptr);
        else
        {
            const intptr_t javaArray = VelmoEngine_AndroidJNIHelperInternal_ToJavaArray(reinterpret_cast<System_Array*>(value), nullptr);
            TryFinally([&] { VelmoEngine_AndroidJNIGuarded_SetObjectField(target, fieldId, javaArray, nullptr); },
                       [&] { VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(javaArray, nullptr); });
        }
    }
    else
        JavaPrimitive<T>::Set(target, fieldId, value);
}

// The public forms pass everything to their internal form (entry 0), the exact instance's record with it.
template<class T>
T InvokeMethod(Handle* receiver, ManagedStringHeader* methodName, ManagedArrayHeader* args, const VmMethodRecord* method)
{
    return CallMethod<T>(Entry(method, 0), receiver, methodName, args);
}

template<class T>
T ReadStaticField(Handle* receiver, ManagedStringHeader* fieldName, const VmMethodRecord* method)
{
    return CallMethod<T>(Entry(method, 0), receiver, fieldName);
}

template<class T>
void WriteField(Handle* receiver, ManagedStringHeader* fieldName, T value, const VmMethodRecord* method)
{
    CallMethod<void>(Entry(method, 0), receiver, fieldName, value);
}

// AndroidJNIHelperInternal.FieldIdOf<T>: the field whose signature is T's.
template<class T>
intptr_t FieldIdOf(intptr_t javaClass, ManagedStringHeader* fieldName, bool isStatic, const VmMethodRecord* method)
{
    return VelmoEngine_AndroidJNIHelperInternal_LookupFieldId(javaClass, fieldName, VelmoEngine_AndroidJNIHelperInternal_SignatureOf(AsObject(TypeOfT(method)), nullptr),
                                                       isStatic, nullptr);
}

// AndroidJNIHelperInternal.MethodIdOf<T>: the method whose signature is MethodSignatureOf<T>(args) (entry 0).
template<class T>
intptr_t MethodIdOf(intptr_t javaClass, ManagedStringHeader* methodName, ManagedArrayHeader* args, bool isStatic, const VmMethodRecord* method)
{
    auto* signature = reinterpret_cast<ManagedStringHeader*>(CallStaticMethod<CorvanObject*>(Entry(method, 0), args));
    return VelmoEngine_AndroidJNIHelperInternal_LookupMethodId_Signature(javaClass, methodName, signature, isStatic, nullptr);
}

template<class T>
ManagedStringHeader* MethodSignatureOf(ManagedArrayHeader* args, const VmMethodRecord* method)
{
    return VelmoEngine_AndroidJNIHelperInternal_MethodSignatureWithResult(CodegenNullCheck(args), TypeOfT(method), nullptr);
}

// The AndroidJNIHelper forms forward to AndroidJNIHelperInternal's (entry 0).
template<class T>
intptr_t ForwardFieldIdOf(intptr_t javaClass, ManagedStringHeader* fieldName, bool isStatic, const VmMethodRecord* method)
{
    return CallStaticMethod<intptr_t>(Entry(method, 0), javaClass, fieldName, isStatic);
}

template<class T>
intptr_t ForwardMethodIdOf(intptr_t javaClass, ManagedStringHeader* methodName, ManagedArrayHeader* args, bool isStatic, const VmMethodRecord* method)
{
    return CallStaticMethod<intptr_t>(Entry(method, 0), javaClass, methodName, args, isStatic);
}

template<class T>
ManagedStringHeader* ForwardMethodSignatureOf(ManagedArrayHeader* args, const VmMethodRecord* method)
{
    return reinterpret_cast<ManagedStringHeader*>(CallStaticMethod<CorvanObject*>(Entry(method, 0), args));
}
} // namespace

// One set of entry points per instance: the shared one (Object) and the eight primitives.
#define VELMO_JAVA_TYPED_ENTRY_POINTS(Suffix, CType)                                                                                                          \
    CType VelmoEngine_JavaObjectHandle_InvokeMethod_##Suffix(Handle* receiver, ManagedStringHeader* name, ManagedArrayHeader* args, const VmMethodRecord* method) \
    {                                                                                                                                                         \
        return InvokeMethod<CType>(receiver, name, args, method);                                                                                             \
    }                                                                                                                                                         \
    CType VelmoEngine_JavaObjectHandle_InvokeStaticMethod_##Suffix(Handle* receiver, ManagedStringHeader* name, ManagedArrayHeader* args,                     \
                                                                   const VmMethodRecord* method)                                                              \
    {                                                                                                                                                         \
        return InvokeMethod<CType>(receiver, name, args, method);                                                                                             \
    }                                                                                                                                                         \
    CType VelmoEngine_JavaObjectHandle_ReadStaticField_##Suffix(Handle* receiver, ManagedStringHeader* name, const VmMethodRecord* method)                    \
    {                                                                                                                                                         \
        return ReadStaticField<CType>(receiver, name, method);                                                                                                \
    }                                                                                                                                                         \
    void VelmoEngine_JavaObjectHandle_WriteField_##Suffix(Handle* receiver, ManagedStringHeader* name, CType value, const VmMethodRecord* method)             \
    {                                                                                                                                                         \
        WriteField<CType>(receiver, name, value, method);                                                                                                     \
    }                                                                                                                                                         \
    CType VelmoEngine_JavaObjectHandle_InvokeMethodImpl_##Suffix(Handle* receiver, ManagedStringHeader* name, ManagedArrayHeader* args,                       \
                                                                 const VmMethodRecord* method)                                                                \
    {                                                                                                                                                         \
        return InvokeImpl<CType>(receiver, name, args, method, false);                                                                                        \
    }                                                                                                                                                         \
    CType VelmoEngine_JavaObjectHandle_InvokeStaticMethodImpl_##Suffix(Handle* receiver, ManagedStringHeader* name, ManagedArrayHeader* args,                 \
                                                                       const VmMethodRecord* method)                                                          \
    {                                                                                                                                                         \
        return InvokeImpl<CType>(receiver, name, args, method, true);                                                                                         \
    }                                                                                                                                                         \
    CType VelmoEngine_JavaObjectHandle_ReadStaticFieldImpl_##Suffix(Handle* receiver, ManagedStringHeader* name, const VmMethodRecord* method)                \
    {                                                                                                                                                         \
        return ReadStaticImpl<CType>(receiver, name, method);                                                                                                 \
    }                                                                                                                                                         \
    void VelmoEngine_JavaObjectHandle_WriteFieldImpl_##Suffix(Handle* receiver, ManagedStringHeader* name, CType value, const VmMethodRecord* method)         \
    {                                                                                                                                                         \
        WriteImpl<CType>(receiver, name, value, method);                                                                                                      \
    }                                                                                                                                                         \
    intptr_t VelmoEngine_AndroidJNIHelperInternal_FieldIdOf_##Suffix(intptr_t javaClass, ManagedStringHeader* name, bool isStatic, const VmMethodRecord* method)     \
    {                                                                                                                                                         \
        return FieldIdOf<CType>(javaClass, name, isStatic, method);                                                                                           \
    }                                                                                                                                                         \
    intptr_t VelmoEngine_AndroidJNIHelperInternal_MethodIdOf_##Suffix(intptr_t javaClass, ManagedStringHeader* name, ManagedArrayHeader* args, bool isStatic,        \
                                                               const VmMethodRecord* method)                                                                  \
    {                                                                                                                                                         \
        return MethodIdOf<CType>(javaClass, name, args, isStatic, method);                                                                                    \
    }                                                                                                                                                         \
    ManagedStringHeader* VelmoEngine_AndroidJNIHelperInternal_MethodSignatureOf_##Suffix(ManagedArrayHeader* args, const VmMethodRecord* method)                     \
    {                                                                                                                                                         \
        return MethodSignatureOf<CType>(args, method);                                                                                                        \
    }                                                                                                                                                         \
    intptr_t VelmoEngine_AndroidJNIHelper_FieldIdOf_##Suffix(intptr_t javaClass, ManagedStringHeader* name, bool isStatic, const VmMethodRecord* method)      \
    {                                                                                                                                                         \
        return ForwardFieldIdOf<CType>(javaClass, name, isStatic, method);                                                                                    \
    }                                                                                                                                                         \
    intptr_t VelmoEngine_AndroidJNIHelper_MethodIdOf_##Suffix(intptr_t javaClass, ManagedStringHeader* name, ManagedArrayHeader* args, bool isStatic,         \
                                                              const VmMethodRecord* method)                                                                   \
    {                                                                                                                                                         \
        return ForwardMethodIdOf<CType>(javaClass, name, args, isStatic, method);                                                                             \
    }                                                                                                                                                         \
    ManagedStringHeader* VelmoEngine_AndroidJNIHelper_MethodSignatureOf_##Suffix(ManagedArrayHeader* args, const VmMethodRecord* method)                      \
    {                                                                                                                                                         \
        return ForwardMethodSignatureOf<CType>(args, method);                                                                                                 \
    }

VELMO_JAVA_TYPED_ENTRY_POINTS(Object, CorvanObject*)
VELMO_JAVA_TYPED_ENTRY_POINTS(Int32, int32_t)
VELMO_JAVA_TYPED_ENTRY_POINTS(Boolean, bool)
VELMO_JAVA_TYPED_ENTRY_POINTS(Byte, uint8_t)
VELMO_JAVA_TYPED_ENTRY_POINTS(Int16, int16_t)
VELMO_JAVA_TYPED_ENTRY_POINTS(Int64, int64_t)
VELMO_JAVA_TYPED_ENTRY_POINTS(Single, float)
VELMO_JAVA_TYPED_ENTRY_POINTS(Double, double)
VELMO_JAVA_TYPED_ENTRY_POINTS(Char, char16_t)
#undef VELMO_JAVA_TYPED_ENTRY_POINTS

// ConvertFromJniArray<ArrayType>: the conversion of the requested array type, cast to it (entry 1, its class).
CorvanObject* VelmoEngine_AndroidJNIHelperInternal_ConvertFromJniArray_Object(intptr_t array, const VmMethodRecord* method)
{
    CorvanObject* converted = VelmoEngine_AndroidJNIHelperInternal_ArrayFromJava(array, TypeOfT(method), nullptr);
    return CastClass(converted, MethodContextEntry<VmClassRecord>(method, 1));
}

CorvanObject* VelmoEngine_AndroidJNIHelper_ConvertFromJniArray_Object(intptr_t array, const VmMethodRecord* method)
{
    return CallStaticMethod<CorvanObject*>(Entry(method, 0), array);
}

// A reference type T: 1 string, 2 class handle, 3 object handle, 4 any array; anything else has no JNI call.
int32_t VelmoEngine_AndroidJNIHelperInternal_ReferenceKindOf(System_Type* type, bool forField, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJNIHelperInternal_ReferenceKindOf_Uses();
    VmClassRecord* klass = EmbedApiClassFromTypeObject(AsObject(CodegenNullCheck(type)));
    if (klass == uses.System_String)
        return kStringKind;
    if (klass == uses.JavaClassHandle)
        return kClassHandleKind;
    if (klass == uses.JavaObjectHandle)
        return kObjectHandleKind;
    if (VelmoEngine_JavaMemberLookup_IsTypeAssignableFrom(reinterpret_cast<System_Type*>(GetReflectionTypeObject(uses.Array->byval_arg)), type, nullptr))
        return kArrayKind;
    java_bridge::RaiseNamingType(uses.Exception, forField ? uses.Str_JNI_unsupported_field_t : uses.Str_JNI_unsupported_result, type, uses.Str_x);
}

// A Java array as a managed array of `arrayType`: primitives in one bulk conversion; strings and object handles element
// by element, each element's local reference released (also when its conversion fails); a null Java element is a null
// managed element.
CorvanObject* VelmoEngine_AndroidJNIHelperInternal_ArrayFromJava(intptr_t array, System_Type* arrayType, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AndroidJNIHelperInternal_ArrayFromJava_Uses();
    VmClassRecord* arrayClass = EmbedApiClassFromTypeObject(AsObject(CodegenNullCheck(arrayType)));
    VmClassRecord* element = arrayClass->element_class;
    auto bulk = [](ManagedArrayHeader* converted) { return AsObject(converted); };
    if (element == uses.System_Int32)
        return bulk(VelmoEngine_AndroidJNIGuarded_FromIntArray(array, nullptr));
    if (element == uses.System_Boolean)
        return bulk(VelmoEngine_AndroidJNIGuarded_FromBooleanArray(array, nullptr));
    if (element == uses.System_Byte)
        return bulk(VelmoEngine_AndroidJNIGuarded_FromByteArray(array, nullptr));
    if (element == uses.System_Int16)
        return bulk(VelmoEngine_AndroidJNIGuarded_FromShortArray(array, nullptr));
    if (element == uses.System_Int64)
        return bulk(VelmoEngine_AndroidJNIGuarded_FromLongArray(array, nullptr));
    if (element == uses.System_Single)
        return bulk(VelmoEngine_AndroidJNIGuarded_FromFloatArray(array, nullptr));
    if (element == uses.System_Double)
        return bulk(VelmoEngine_AndroidJNIGuarded_FromDoubleArray(array, nullptr));
    if (element == uses.System_Char)
        return bulk(VelmoEngine_AndroidJNIGuarded_FromCharArray(array, nullptr));
    auto* elementType = reinterpret_cast<System_Type*>(GetReflectionTypeObject(element->byval_arg));
    if (VelmoEngine_JavaMemberLookup_IsPrimitiveType(elementType, nullptr))
        return nullptr;
    if (element != uses.System_String && element != uses.JavaObjectHandle)
        java_bridge::RaiseNamingType(uses.Exception, uses.Str_JNI_a_Java_array_cannot, elementType, uses.Str_x);
    const int32_t count = VelmoEngine_AndroidJNIGuarded_GetArrayLength(array, nullptr);
    ManagedArrayHeader* result = CodegenNewVector(arrayClass, count);
    for (int32_t i = 0; i < count; ++i)
    {
        const intptr_t item = VelmoEngine_AndroidJNI_GetObjectArrayElement(array, i, nullptr);
        VelmoEngine_AndroidJNIGuarded_RaisePendingJavaException(nullptr);
        TryFinally(
            [&] {
                CorvanObject* value = nullptr;
                if (element == uses.System_String)
                    value = AsObject(VelmoEngine_AndroidJNIGuarded_GetStringUTFChars(item, nullptr));
                else if (item != 0)
                {
                    auto* handle = NewObject<Handle>(uses.JavaObjectHandle);
                    VelmoEngine_JavaObjectHandle_ctor_Reference(handle, item, nullptr);
                    value = AsObject(handle);
                }
                StoreArrayReference(result, i, value);
            },
            [&] { VelmoEngine_AndroidJNIGuarded_DeleteLocalRef(item, nullptr); });
    }
    return AsObject(result);
}
