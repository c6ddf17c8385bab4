// The engine's one layer over the managed runtime's embedding interface: classes, methods, fields, types, objects,
// strings, arrays, threads and the collector, in the engine's vocabulary. Almost every operation forwards one call;
// the method search, the string conversion and the class tests by name are this layer's own (ScriptingMethodSearch.h,
// ScriptingStrings.h). Lookups answer null, predicates false for a record without the property.
#pragma once
#include <cstring>
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// --- Classes -------------------------------------------------------------------------------------------------------
inline ScriptingClassPtr ScriptingClassFromName(ScriptingImagePtr image, const char* namespaze, const char* name)
{
    return image != nullptr ? EmbedApiClassFromName(image, namespaze, name) : nullptr;
}
inline const char* ScriptingClassName(ScriptingClassPtr klass) { return EmbedApiClassGetName(klass); }
inline const char* ScriptingClassNamespace(ScriptingClassPtr klass) { return EmbedApiClassGetNamespace(klass); }
inline ScriptingClassPtr ScriptingClassParent(ScriptingClassPtr klass) { return EmbedApiClassGetParent(klass); }
inline ScriptingClassPtr ScriptingClassDeclaringClass(ScriptingClassPtr klass) { return EmbedApiClassGetDeclaringType(klass); }
inline ScriptingImagePtr ScriptingClassImage(ScriptingClassPtr klass) { return EmbedApiClassGetImage(klass); }
inline const char* ScriptingClassAssemblyName(ScriptingClassPtr klass) { return EmbedApiClassImageName(klass); }
// Equal, derived from or implementing `other`.
inline bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr other)
{
    return klass != nullptr && other != nullptr && EmbedApiClassIsSubclassOf(klass, other, true);
}
// Equal or derived from `other`, by the class hierarchy only.
inline bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr other)
{
    return klass != nullptr && other != nullptr && EmbedApiClassHasParent(klass, other);
}
inline bool ScriptingClassIsValueType(ScriptingClassPtr klass) { return EmbedApiClassIsValueType(klass); }
inline bool ScriptingClassIsEnum(ScriptingClassPtr klass) { return EmbedApiClassIsEnum(klass); }
inline bool ScriptingClassIsInterface(ScriptingClassPtr klass) { return EmbedApiClassIsInterface(klass); }
inline bool ScriptingClassIsAbstract(ScriptingClassPtr klass) { return EmbedApiClassIsAbstract(klass); }
inline bool ScriptingClassIsGenericDefinition(ScriptingClassPtr klass) { return EmbedApiClassIsGenericDefinition(klass); }
inline bool ScriptingClassIsGenericInstance(ScriptingClassPtr klass) { return EmbedApiClassIsGenericInstance(klass); }
inline uint32_t ScriptingClassFlags(ScriptingClassPtr klass) { return EmbedApiClassGetFlags(klass); }
inline int32_t ScriptingClassInstanceSize(ScriptingClassPtr klass) { return EmbedApiClassInstanceSize(klass); }
inline int32_t ScriptingClassValueSize(ScriptingClassPtr klass) { return EmbedApiClassValueSize(klass); }
inline int32_t ScriptingClassArrayElementSize(ScriptingClassPtr arrayClass) { return EmbedApiArrayElementSize(arrayClass); }
// The element type of an array class; null for other classes.
inline ScriptingTypePtr ScriptingClassElementType(ScriptingClassPtr klass) { return EmbedApiClassElementType(klass); }
inline ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass) { return EmbedApiClassGetType(klass); }
inline ScriptingObjectPtr ScriptingClassToReflectionType(ScriptingClassPtr klass)
{
    return klass != nullptr ? EmbedApiTypeObject(EmbedApiClassGetType(klass)) : nullptr;
}
inline ScriptingClassPtr ScriptingClassFromReflectionType(ScriptingObjectPtr typeObject)
{
    return typeObject != nullptr ? EmbedApiClassFromTypeObject(typeObject) : nullptr;
}
inline ScriptingClassPtr ScriptingArrayClass(ScriptingClassPtr elementClass, uint32_t rank)
{
    return EmbedApiArrayClassOf(elementClass, rank);
}
inline bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass)
{
    return klass != nullptr && attributeClass != nullptr && EmbedApiClassHasAttribute(klass, attributeClass);
}
void ScriptingClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods);
void ScriptingClassFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields);
void ScriptingClassNestedTypes(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& nested);
// Searches the class, then its bases.
ScriptingFieldPtr ScriptingClassFieldByName(ScriptingClassPtr klass, const char* name);

// --- Methods -------------------------------------------------------------------------------------------------------
inline ScriptingMethodPtr ScriptingMethodFromRecord(const VmMethodRecord* method) { return method; }
inline const char* ScriptingMethodName(ScriptingMethodPtr method) { return EmbedApiMethodGetName(method); }
inline ScriptingClassPtr ScriptingMethodDeclaringClass(ScriptingMethodPtr method) { return EmbedApiMethodGetClass(method); }
inline int32_t ScriptingMethodParameterCount(ScriptingMethodPtr method)
{
    return static_cast<int32_t>(EmbedApiMethodGetParamCount(method));
}
inline ScriptingTypePtr ScriptingMethodParameterType(ScriptingMethodPtr method, int32_t index)
{
    return index < 0 ? nullptr : EmbedApiMethodGetParam(method, static_cast<uint32_t>(index));
}
inline ScriptingTypePtr ScriptingMethodReturnType(ScriptingMethodPtr method) { return EmbedApiMethodGetReturnType(method); }
inline bool ScriptingMethodIsInstance(ScriptingMethodPtr method) { return EmbedApiMethodIsInstance(method); }
inline bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return attributeClass != nullptr && EmbedApiMethodHasAttribute(method, attributeClass);
}
// The method that runs for this object (virtual methods resolved through its class).
inline ScriptingMethodPtr ScriptingObjectVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    return EmbedApiResolveVirtualMethod(object, method);
}
// The runtime's invoke over the argument pointers; with a null slot an exception is dropped and the result is null.
inline ScriptingObjectPtr ScriptingMethodInvoke(ScriptingMethodPtr method, void* target, void** arguments,
                                                ScriptingObjectPtr* exception)
{
    return EmbedApiRuntimeInvoke(method, target, arguments, exception);
}

// --- Fields and types ----------------------------------------------------------------------------------------------
inline const char* ScriptingFieldName(ScriptingFieldPtr field) { return EmbedApiFieldGetName(field); }
inline ScriptingClassPtr ScriptingFieldParent(ScriptingFieldPtr field) { return EmbedApiFieldGetParent(field); }
inline ScriptingTypePtr ScriptingFieldType(ScriptingFieldPtr field) { return EmbedApiFieldGetType(field); }
inline int32_t ScriptingFieldOffset(ScriptingFieldPtr field) { return EmbedApiFieldGetOffset(field); }
inline uint16_t ScriptingFieldAttributes(ScriptingFieldPtr field) { return EmbedApiFieldGetFlags(field); }
// Writes value into the object's field of that name, as the class lays it out; false when the class has no such field.
template<typename T>
inline bool ScriptingSetFieldByName(ScriptingObjectPtr object, ScriptingClassPtr klass, const char* name, const T& value)
{
    ScriptingFieldPtr field = ScriptingClassFieldByName(klass, name);
    if (field == nullptr)
        return false;
    std::memcpy(reinterpret_cast<char*>(object) + ScriptingFieldOffset(field), &value, sizeof(T));
    return true;
}
inline bool ScriptingFieldHasAttribute(ScriptingClassPtr, ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return attributeClass != nullptr && EmbedApiFieldHasAttribute(field, attributeClass);
}
inline int32_t ScriptingTypeKind(ScriptingTypePtr type) { return EmbedApiTypeKind(type); }
inline ScriptingClassPtr ScriptingClassFromTypeDescriptor(ScriptingTypePtr type) { return EmbedApiClassFromType(type); }
// The element class for array types, else the class of the type's definition.
inline ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type) { return EmbedApiTypeGetElementOrClass(type); }
// A heap copy of the type's full name, freed with ScriptingFree.
inline char* ScriptingTypeName(ScriptingTypePtr type) { return EmbedApiTypeGetName(type); }
inline void ScriptingFree(void* memory) { EmbedApiFree(memory); }

// --- Objects -------------------------------------------------------------------------------------------------------
// Allocation without a constructor; null when it raised.
inline ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass) { return EmbedApiNewObject(klass); }
// A new object after its parameterless constructor; the constructor's exception goes to the slot.
ScriptingObjectPtr ScriptingObjectNewConstructed(ScriptingClassPtr klass, ScriptingObjectPtr* exception);
// The same; an exception is logged (context 0) and the object still returned.
ScriptingObjectPtr ScriptingObjectNewLogged(ScriptingClassPtr klass);
// Runs the parameterless constructor, dropping an exception.
inline void ScriptingObjectRunDefaultConstructor(ScriptingObjectPtr object) { EmbedApiRunDefaultConstructor(object); }
// Runs the parameterless constructor of a non-null object; an exception is logged (context 0).
void ScriptingInvokeDefaultConstructor(ScriptingObjectPtr object);
inline ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object) { return EmbedApiObjectGetClass(object); }
inline ScriptingObjectPtr ScriptingBox(ScriptingClassPtr klass, void* value) { return EmbedApiBoxValue(klass, value); }
// The value data, 16 bytes into the object.
inline void* ScriptingUnbox(ScriptingObjectPtr object) { return EmbedApiObjectUnbox(object); }

// --- Strings -------------------------------------------------------------------------------------------------------
inline ScriptingStringPtr ScriptingStringFromUtf8(const char* text) { return EmbedApiStringNew(text); }
inline ScriptingStringPtr ScriptingStringFromUtf8WithLength(const char* bytes, uint32_t byteCount)
{
    return EmbedApiStringNewLen(bytes, byteCount);
}

// --- Arrays --------------------------------------------------------------------------------------------------------
// A one-dimensional array of the element class; a negative length raises the runtime's overflow exception.
inline ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, size_t, int64_t length)
{
    return EmbedApiArrayNew(elementClass, length);
}
inline int32_t ScriptingArrayLength(ScriptingArrayPtr array)
{
    return array != nullptr ? static_cast<int32_t>(array->max_length) : 0;
}
inline uint32_t ScriptingArrayLengthNonNull(ScriptingArrayPtr array) { return array->max_length; }
// No bounds checks: callers check lengths.
inline void* ScriptingArrayElementAddress(ScriptingArrayPtr array, size_t index, size_t elementSize)
{
    return reinterpret_cast<uint8_t*>(array) + kScriptingArrayDataOffset + index * elementSize;
}
inline ScriptingObjectPtr* ScriptingArrayObjectAddress(ScriptingArrayPtr array, size_t index)
{
    return static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, index, sizeof(ScriptingObjectPtr)));
}
inline void ScriptingArraySetObject(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr object)
{
    *ScriptingArrayObjectAddress(array, index) = object;
}
ScriptingArrayPtr ScriptingArrayFromObjects(ScriptingObjectPtr const* objects, size_t count, ScriptingClassPtr elementClass);

// --- Runtime, threads and memory -----------------------------------------------------------------------------------
inline ScriptingImagePtr ScriptingCorlibImage() { return EmbedApiCoreLibraryImage(); }
inline ScriptingDomainPtr ScriptingDomain() { return EmbedApiDomainGet(); }
inline ScriptingThreadPtr ScriptingCurrentThread() { return EmbedApiThreadCurrent(); }
inline bool ScriptingIsThreadAttached() { return ScriptingCurrentThread() != nullptr; }
inline ScriptingThreadPtr ScriptingAttachThread(ScriptingDomainPtr domain) { return EmbedApiThreadAttach(domain); }
inline void ScriptingDetachThread(ScriptingThreadPtr thread) { EmbedApiThreadDetach(thread); }
inline void ScriptingCollectGarbage() { EmbedApiGcCollect(); }

// --- Class tests by name -------------------------------------------------------------------------------------------
// The core library's List`1 and Dictionary`2.
bool ScriptingClassIsCorlibList(ScriptingClassPtr klass);
bool ScriptingClassIsCorlibDictionary(ScriptingClassPtr klass);
// The item array field (the second declared field) of the core library's List`1; null for any other class.
ScriptingFieldPtr ScriptingListItemsField(ScriptingClassPtr klass);
// "Unsupported enum type '%s' used for field '%s' in class '%s'".
core::string ScriptingUnsupportedEnumMessage(ScriptingFieldPtr field);
