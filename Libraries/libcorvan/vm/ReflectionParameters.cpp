// The parameter objects of a method, with their default values or the placeholders of parameters without one.
#include "Libraries/libcorvan/vm/Reflection.h"

#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/FieldValues.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/ReflectionState.h"
#include "Libraries/libcorvan/vm/TypeInitializer.h"

#include <string>

namespace corvan::vm
{
namespace
{
// Finds the static field "Value" that holds a class's placeholder object. The names serve the
// lookup only when coreEntry is null, and otherwise just the error message. The result is never
// null, because failure raises TypeLoadException.
const VmFieldRecord* FindPlaceholderField(VmClassRecord* coreEntry, const char* namespaze, const char* name)
{
    VmClassRecord* klass = coreEntry;
    if (klass == nullptr && CoreLibraryImage() != nullptr)
        klass = ImageClassFromName(CoreLibraryImage(), namespaze, name);
    const VmFieldRecord* field = nullptr;
    if (klass != nullptr)
    {
        EnsureClassInitialized(klass);
        field = ClassFieldByName(klass, "Value");
    }
    // An instance field named "Value" counts as missing, since the caller reads the field without
    // an object.
    if (field == nullptr || !FieldIsStatic(field))
    {
        const std::string message =
            std::string("The core library does not declare the static field ") + namespaze + "." + name + ".Value.";
        RaiseManagedException(MakeCoreException("System", "TypeLoadException", message.c_str()));
    }
    return field;
}

// The remembered slot has no protection of its own, so the caller must hold the reflection lock.
// The slot is written only on success, which means a failed lookup is tried again at the next
// call.
VmClassRecord* ParameterArrayClass()
{
    ReflectionRemembered& remembered = Remembered();
    if (remembered.parameterArrayClass == nullptr)
    {
        VmClassRecord* arrayClass = GetVectorClass(ReflectionClass(ReflectionClassKind::kParameter));
        if (arrayClass == nullptr)
            RaiseManagedException(MakeCoreException("System", "TypeLoadException",
                                                    "The core library cannot make arrays of parameter objects."));
        remembered.parameterArrayClass = arrayClass;
    }
    return remembered.parameterArrayClass;
}

// There are three outcomes. Without the default flag or without a record, the result is a
// placeholder; a record with kNoIndex gives null; any other record gives the object made from its
// constant. A null default is thus distinct from no default.
CorvanObject* DefaultValueOf(const VmMethodRecord* method, const VmParameterRecord* parameter, uint32_t attributes)
{
    if ((attributes & kParameterAttributeHasDefault) == 0)
        return GetParameterDefaultPlaceholder(attributes);
    const ParameterDefaultValueRecord* record = ParameterDefaultValue(method, parameter);
    if (record == nullptr)
        return GetParameterDefaultPlaceholder(attributes);
    if (record->data_index == kNoIndex)
        return nullptr;  // the constant is null
    bool isExplicitNull = false;
    return ParameterDefaultValueObject(method, parameter, &isExplicitNull);
}
} // namespace

// Only the optional bit matters: when it is set the result is System.Reflection.Missing.Value,
// otherwise System.DBNull.Value.
CorvanObject* GetParameterDefaultPlaceholder(uint32_t parameterAttributes)
{
    const VmFieldRecord* field = nullptr;
    {
        // The lock covers the remembered slot. The field is copied out, so the rest of the
        // function does not touch shared state.
        os::OsLock::AutoLock lock(ReflectionLock());
        ReflectionRemembered& remembered = Remembered();
        const bool optional = (parameterAttributes & kParameterAttributeOptional) != 0;
        // A reference, so that the assignment below fills the remembered state itself and later
        // calls skip the lookup.
        const VmFieldRecord*& slot = optional ? remembered.missingValue : remembered.dbNullValue;
        if (slot == nullptr)
            slot = optional ? FindPlaceholderField(CoreClasses().missing_class, "System.Reflection", "Missing")
                            : FindPlaceholderField(CoreClasses().dbnull_class, "System", "DBNull");
        field = slot;
    }
    // Managed code fills the field from the class's static constructor.
    RunClassConstructor(field->parent);
    // Only the field record is remembered. The object is read from the static field at each call,
    // so the slot holds no managed pointer that the collector would have to know about.
    CorvanObject* value = nullptr;
    FieldStaticGetValue(field, &value);
    return value;
}

// The array has one element for each parameter and none for the return value. A cached array is
// returned itself, not as a copy, so callers with the same key share it and see each other's
// changes to its elements.
ManagedArrayHeader* GetParameterObjects(const VmMethodRecord* method, VmClassRecord* reflectedClass)
{
    os::OsLock::AutoLock lock(ReflectionLock());
    VmClassRecord* arrayClass = ParameterArrayClass();
    const uint32_t count = MethodParameterCount(method);
    // Empty arrays are not cached; each call for a method without parameters allocates a new one.
    if (count == 0)
        return AllocateVectorArray(arrayClass, 0);
    ReflectionPairCache& cache = Caches().parameterArrays;
    // The key takes reflectedClass as passed, while GetMethodObject resolves it. Null and the
    // declaring class therefore give separate arrays whose elements share one member object.
    const ReflectionPairKey key{method, reflectedClass};
    if (CorvanObject* cached = cache.Find(key))
        return reinterpret_cast<ManagedArrayHeader*>(cached);

    // The table may be absent until the declaring class is initialised, so that is tried once
    // before giving up.
    if (method->parameters == nullptr && method->declaring_class != nullptr)
        EnsureClassInitialized(method->declaring_class);
    // The count is above zero here, so a missing table is an error and must not look like an empty
    // list.
    if (method->parameters == nullptr)
    {
        const std::string message = "The parameters of " + MethodFullName(method) + " are not available.";
        RaiseManagedException(MakeExecutionEngineException(message.c_str()));
    }
    CorvanObject* member = GetMethodObject(method, reflectedClass);
    VmClassRecord* parameterClass = ReflectionClass(ReflectionClassKind::kParameter);
    ManagedArrayHeader* array = AllocateVectorArray(arrayClass, count);
    auto** elements = static_cast<CorvanObject**>(ArrayFirstElement(array));
    for (uint32_t i = 0; i < count; ++i)
    {
        const VmParameterRecord* parameter = MethodGetParameter(method, i);
        const TypeDescriptor* type = ParameterGetType(parameter);
        // A parameter without a type gets no attribute bits, and its type object is null as well.
        const uint32_t attributes = type != nullptr ? type->attrs : 0;
        auto* object = reinterpret_cast<ReflectionParameterObject*>(AllocateManagedObject(parameterClass));
        // Stored at once, so the array already refers to the object when the calls below allocate
        // more.
        elements[i] = &object->object;
        object->parameter_type = GetReflectionTypeObject(type);
        object->member = member;
        const char* name = ParameterGetName(parameter);
        // An empty name is treated like a missing one.
        object->name = name != nullptr && name[0] != '\0' ? NewStringFromUtf8(name) : nullptr;
        object->position = static_cast<int32_t>(i);
        object->attributes = static_cast<int32_t>(attributes);
        object->default_value = DefaultValueOf(method, parameter, attributes);
    }
    // Added after the loop, so an exception part of the way through leaves no incomplete array
    // behind.
    cache.Add(key, &array->object);
    return array;
}
} // namespace corvan::vm
