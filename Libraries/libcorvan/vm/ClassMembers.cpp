// Event, property and nested-type arrays of a class, and iteration over every member list. An iterator is the
// address of the current entry in the class's array, so nothing is copied.
#include "Libraries/libcorvan/include/vm/MemberRecords.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/ClassSetupSteps.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

namespace corvan::vm
{
namespace
{
// Accessors are offsets into the declaring type's methods; an instance's methods are inflated in the same order.
const VmMethodRecord* AccessorMethod(const VmClassRecord* klass, int32_t offset)
{
    if (offset < 0 || offset >= klass->method_count || klass->methods == nullptr)
        return nullptr;
    return klass->methods[offset];
}

const TypeDefinitionRecord* DefinitionRecordOf(const VmClassRecord* klass)
{
    if (klass->generic_class != nullptr)
        return TypeDefinitionByIndex(klass->generic_class->type_definition_index);
    return klass->type_definition;
}

template <typename T>
T* NextEntry(T* array, uint32_t count, void** iterator)
{
    if (*iterator == nullptr)
    {
        if (array == nullptr || count == 0)
            return nullptr;
        *iterator = const_cast<void*>(static_cast<const void*>(array));
        return array;
    }
    T* next = static_cast<T*>(*iterator) + 1;
    if (next >= array + count)
        return nullptr;
    *iterator = const_cast<void*>(static_cast<const void*>(next));
    return next;
}

void BuildEvents(VmClassRecord* klass)
{
    os::OsLock::AutoLock lock(GlobalClassLock());
    LoadEventRecords(klass);
}

void BuildProperties(VmClassRecord* klass)
{
    os::OsLock::AutoLock lock(GlobalClassLock());
    LoadPropertyRecords(klass);
}

void BuildNestedTypes(VmClassRecord* klass)
{
    os::OsLock::AutoLock lock(GlobalClassLock());
    LoadNestedTypes(klass);
}
} // namespace

void LoadEventRecords(VmClassRecord* klass)
{
    if (LoadArray(&klass->events) != nullptr || klass->event_count == 0 || klass->rank > 0)
        return;
    const TypeDefinitionRecord* definition = DefinitionRecordOf(klass);
    if (definition == nullptr)
        return;
    LoadMethodRecords(klass);
    auto* events = static_cast<VmEventRecord*>(MetadataCalloc(klass->event_count, sizeof(VmEventRecord)));
    if (events == nullptr)
        RaiseOutOfMemoryException();
    const GenericContext* context = klass->generic_class != nullptr ? &klass->generic_class->context : nullptr;
    for (uint16_t i = 0; i < klass->event_count; ++i)
    {
        VmEventRecord& event = events[i];
        event.parent = klass;
        const EventDefinitionRecord* record = EventByIndex(definition->event_start + i);
        if (record == nullptr)
            continue;
        event.name = StringByIndex(record->name_index);
        const TypeDescriptor* type = TypeByIndex(record->type_index);
        event.eventType = context != nullptr && type != nullptr ? InflateType(type, context) : type;
        event.add = AccessorMethod(klass, record->add);
        event.remove = AccessorMethod(klass, record->remove);
        event.raise = AccessorMethod(klass, record->raise);
        event.custom_attribute_index = record->custom_attribute_index;
        event.token = record->token;
    }
    PublishArray(&klass->events, const_cast<const VmEventRecord*>(events));
}

void LoadPropertyRecords(VmClassRecord* klass)
{
    if (LoadArray(&klass->properties) != nullptr || klass->property_count == 0 || klass->rank > 0)
        return;
    const TypeDefinitionRecord* definition = DefinitionRecordOf(klass);
    if (definition == nullptr)
        return;
    LoadMethodRecords(klass);
    auto* properties = static_cast<VmPropertyRecord*>(MetadataCalloc(klass->property_count, sizeof(VmPropertyRecord)));
    if (properties == nullptr)
        RaiseOutOfMemoryException();
    for (uint16_t i = 0; i < klass->property_count; ++i)
    {
        VmPropertyRecord& property = properties[i];
        property.parent = klass;
        const PropertyDefinitionRecord* record = PropertyByIndex(definition->property_start + i);
        if (record == nullptr)
            continue;
        property.name = StringByIndex(record->name_index);
        property.get = AccessorMethod(klass, record->get);
        property.set = AccessorMethod(klass, record->set);
        property.attrs = record->attrs;
        property.custom_attribute_index = record->custom_attribute_index;
        property.token = record->token;
    }
    PublishArray(&klass->properties, const_cast<const VmPropertyRecord*>(properties));
}

void LoadNestedTypes(VmClassRecord* klass)
{
    if (LoadArray(&klass->nested_types) != nullptr || klass->generic_class != nullptr || klass->nested_type_count == 0 ||
        klass->type_definition == nullptr)
        return;
    auto* nested = static_cast<VmClassRecord**>(MetadataCalloc(klass->nested_type_count, sizeof(VmClassRecord*)));
    if (nested == nullptr)
        RaiseOutOfMemoryException();
    for (uint16_t i = 0; i < klass->nested_type_count; ++i)
        nested[i] = NestedTypeByIndex(klass->type_definition->nested_types_start + i);
    PublishArray(&klass->nested_types, nested);
}

VmFieldRecord* ClassNextField(VmClassRecord* klass, void** iterator)
{
    if (*iterator == nullptr)
        SetupClassFields(klass);
    return NextEntry(LoadArray(&klass->fields), klass->field_count, iterator);
}

const VmMethodRecord* ClassNextMethod(VmClassRecord* klass, void** iterator)
{
    if (*iterator == nullptr)
        SetupClassMethods(klass);
    const VmMethodRecord** entry = NextEntry(LoadArray(&klass->methods), klass->method_count, iterator);
    return entry != nullptr ? *entry : nullptr;
}

const VmPropertyRecord* ClassNextProperty(VmClassRecord* klass, void** iterator)
{
    if (*iterator == nullptr && LoadArray(&klass->properties) == nullptr)
        BuildProperties(klass);
    return NextEntry(LoadArray(&klass->properties), klass->property_count, iterator);
}

const VmEventRecord* ClassNextEvent(VmClassRecord* klass, void** iterator)
{
    if (*iterator == nullptr && LoadArray(&klass->events) == nullptr)
        BuildEvents(klass);
    return NextEntry(LoadArray(&klass->events), klass->event_count, iterator);
}

VmClassRecord* ClassNextNestedType(VmClassRecord* klass, void** iterator)
{
    if (klass->generic_class != nullptr)
        return nullptr;
    if (*iterator == nullptr && LoadArray(&klass->nested_types) == nullptr)
        BuildNestedTypes(klass);
    VmClassRecord** entry = NextEntry(LoadArray(&klass->nested_types), klass->nested_type_count, iterator);
    return entry != nullptr ? *entry : nullptr;
}

VmClassRecord* ClassNextInterface(VmClassRecord* klass, void** iterator)
{
    if (*iterator == nullptr)
        SetupClassInterfaces(klass);
    VmClassRecord** entry = NextEntry(LoadArray(&klass->implemented_interfaces), klass->interfaces_count, iterator);
    return entry != nullptr ? *entry : nullptr;
}
} // namespace corvan::vm
