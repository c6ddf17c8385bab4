#include "Libraries/libcorvan/vm/FieldValues.h"

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/ConstantValues.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/TypeInitializer.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
void CopyBytes(void* destination, const void* source, size_t count)
{
    if (source != nullptr)
        memcpy(destination, source, count);
    else
        memset(destination, 0, count);
}

void CopyReference(void* destination, const void* source, bool dereference)
{
    const void* reference = source;
    if (dereference)
    {
        reference = nullptr;
        if (source != nullptr)
            memcpy(&reference, source, sizeof(reference));
    }
    memcpy(destination, &reference, sizeof(reference));
}

size_t ValueBytes(const VmClassRecord* klass)
{
    return klass->instance_size > sizeof(CorvanObject) ? klass->instance_size - sizeof(CorvanObject) : 0;
}

// The value bytes of a value type (the class's underlying type for an enum is copied as that primitive).
void CopyValueType(VmClassRecord* klass, void* destination, const void* source, bool dereference)
{
    if (klass == nullptr)
        return;
    if (klass->enumtype && klass->element_class != nullptr && klass->element_class != klass)
    {
        CopyValueByType(klass->element_class->byval_arg, destination, source, dereference);
        return;
    }
    CopyBytes(destination, source, ValueBytes(klass));
}

// Value bytes big enough for every constant a literal can hold (primitives, enums over them, references).
struct ConstantBuffer
{
    alignas(8) uint8_t bytes[16] = {};
};

// The literal field's default decoded into `value` (zero or null when the metadata holds none).
void ReadLiteralValue(const VmFieldRecord* field, void* value)
{
    const FieldDefaultValueRecord* record = FieldDefaultValue(field);
    const TypeDescriptor* type = record != nullptr ? TypeByIndex(record->type_index) : nullptr;
    if (type == nullptr)
    {
        CopyValueByType(field->type, value, nullptr, true);
        return;
    }
    if (ReadDefaultValueData(static_cast<uint8_t>(type->type), record->data_index, value) != 0)
        CopyValueByType(field->type, value, nullptr, true);
}

// Static storage of the field's class; null when the class has none (or the field is thread-static).
uint8_t* StaticFieldAddress(const VmFieldRecord* field)
{
    if (field->offset == kThreadStaticFieldOffset || field->parent == nullptr)
        return nullptr;
    EnsureClassInitialized(field->parent);
    auto* storage = static_cast<uint8_t*>(field->parent->static_data);
    return storage != nullptr ? storage + field->offset : nullptr;
}
} // namespace

void CopyValueByType(const TypeDescriptor* type, void* destination, const void* source, bool dereference)
{
    if (type == nullptr || destination == nullptr)
        return;
    if (type->byref)
    {
        memcpy(destination, &source, sizeof(source));
        return;
    }
    switch (type->type)
    {
        case kElementBoolean: case kElementI1: case kElementU1:
            CopyBytes(destination, source, 1);
            return;
        case kElementChar: case kElementI2: case kElementU2:
            CopyBytes(destination, source, 2);
            return;
        case kElementI4: case kElementU4: case kElementR4:
            CopyBytes(destination, source, 4);
            return;
        case kElementI8: case kElementU8: case kElementR8:
            CopyBytes(destination, source, 8);
            return;
        case kElementI: case kElementU:
            CopyBytes(destination, source, sizeof(void*));
            return;
        case kElementString: case kElementClass: case kElementArray: case kElementObject: case kElementSzArray:
        case kElementPtr: case kElementFnPtr:
            CopyReference(destination, source, dereference);
            return;
        case kElementValueType:
            CopyValueType(ClassFromType(type), destination, source, dereference);
            return;
        case kElementGenericInst:
        {
            // Treated as the definition's kind; a generic value type copies the instance's own size.
            VmClassRecord* instance = ClassFromType(type);
            VmClassRecord* definition = instance != nullptr ? GenericDefinitionClass(instance) : nullptr;
            if (definition != nullptr && definition->valuetype)
                CopyValueType(instance, destination, source, dereference);
            else
                CopyReference(destination, source, dereference);
            return;
        }
        default:
            // TYPEDBYREF, VAR, MVAR and unassigned codes have no value form to copy here: a typed reference is a
            // stack-only pair and open generic parameters never describe stored data. Nothing is stored.
            return;
    }
}

void FieldGetValue(CorvanObject* object, const VmFieldRecord* field, void* value)
{
    if (FieldIsStatic(field))
    {
        FieldStaticGetValue(field, value);
        return;
    }
    if (object == nullptr)
        RaiseNullReferenceException();
    CopyValueByType(field->type, value, reinterpret_cast<uint8_t*>(object) + field->offset, true);
}

void FieldSetValue(CorvanObject* object, const VmFieldRecord* field, void* value)
{
    if (FieldIsStatic(field))
    {
        FieldStaticSetValue(field, value);
        return;
    }
    if (object == nullptr)
        RaiseNullReferenceException();
    CopyValueByType(field->type, reinterpret_cast<uint8_t*>(object) + field->offset, value, false);
}

void FieldStaticGetValue(const VmFieldRecord* field, void* value)
{
    if (FieldIsLiteral(field))
    {
        ReadLiteralValue(field, value);
        return;
    }
    CopyValueByType(field->type, value, StaticFieldAddress(field), true);
}

void FieldStaticSetValue(const VmFieldRecord* field, void* value)
{
    if (FieldIsLiteral(field))
        return;
    if (uint8_t* address = StaticFieldAddress(field))
        CopyValueByType(field->type, address, value, false);
}

CorvanObject* FieldGetValueObject(const VmFieldRecord* field, CorvanObject* object)
{
    VmClassRecord* fieldClass = ClassFromType(field->type);
    if (fieldClass == nullptr)
        return nullptr;
    if (FieldIsLiteral(field))
    {
        ConstantBuffer buffer;
        ReadLiteralValue(field, buffer.bytes);
        if (fieldClass->valuetype)
            return BoxValue(fieldClass, buffer.bytes);
        CorvanObject* reference = nullptr;
        memcpy(&reference, buffer.bytes, sizeof(reference));
        return reference;
    }
    if (FieldIsStatic(field))
    {
        if (field->offset == kThreadStaticFieldOffset || field->parent == nullptr)
            return nullptr;
        RunClassConstructor(field->parent);
        uint8_t* address = StaticFieldAddress(field);
        return address != nullptr ? BoxValue(fieldClass, address) : nullptr;
    }
    if (object == nullptr)
        RaiseNullReferenceException();
    return BoxValue(fieldClass, reinterpret_cast<uint8_t*>(object) + field->offset);
}

const uint8_t* FieldDefaultValueData(const VmFieldRecord* field, const TypeDescriptor** type)
{
    *type = nullptr;
    if ((FieldGetFlags(field) & (kFieldAttributeHasDefault | kFieldAttributeHasFieldRva)) == 0)
        return nullptr;
    const FieldDefaultValueRecord* record = FieldDefaultValue(field);
    if (record == nullptr)
        return nullptr;
    *type = TypeByIndex(record->type_index);
    return record->data_index == kNoIndex ? nullptr : DefaultValueDataByIndex(record->data_index);
}

const uint8_t* ParameterDefaultValueData(const VmMethodRecord* method, const VmParameterRecord* parameter,
                                         const TypeDescriptor** type, bool* isExplicitNull)
{
    *type = nullptr;
    *isExplicitNull = false;
    const ParameterDefaultValueRecord* record = ParameterDefaultValue(method, parameter);
    if (record == nullptr)
        return nullptr;
    *type = TypeByIndex(record->type_index);
    const uint8_t* data = record->data_index == kNoIndex ? nullptr : DefaultValueDataByIndex(record->data_index);
    if (data == nullptr)
        *isExplicitNull = true;
    return data;
}

CorvanObject* ParameterDefaultValueObject(const VmMethodRecord* method, const VmParameterRecord* parameter,
                                          bool* isExplicitNull)
{
    *isExplicitNull = false;
    const ParameterDefaultValueRecord* record = ParameterDefaultValue(method, parameter);
    const TypeDescriptor* type = record != nullptr ? TypeByIndex(record->type_index) : nullptr;
    if (type == nullptr)
        return nullptr;
    if (record->data_index == kNoIndex || DefaultValueDataByIndex(record->data_index) == nullptr)
    {
        *isExplicitNull = true;
        return nullptr;
    }
    VmClassRecord* valueClass = ClassFromType(type);
    if (valueClass == nullptr)
        return nullptr;
    ConstantBuffer buffer;
    if (ReadDefaultValueData(static_cast<uint8_t>(type->type), record->data_index, buffer.bytes) != 0)
        return nullptr;
    if (valueClass->valuetype)
    {
        EnsureClassInitialized(valueClass);
        return BoxValue(valueClass, buffer.bytes);
    }
    CorvanObject* reference = nullptr;
    memcpy(&reference, buffer.bytes, sizeof(reference));
    return reference;
}
} // namespace corvan::vm
