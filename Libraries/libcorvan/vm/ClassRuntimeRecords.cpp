// The class records the runtime makes itself, not found in the metadata file: pointer classes, generic-parameter
// classes and generic instances. Each is made once under the global class lock and cached.
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/ClassSetupSteps.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include <sparsehash/dense_hash_map>

#include <cstdio>
#include <cstring>
#include <new>

namespace corvan::vm
{
namespace
{
constexpr uint32_t kTypePublic = 0x1;

struct ParameterKey
{
    const GenericParameterRecord* parameter;
    uint8_t kind;  // 0 real, 1 empty marker
};

struct ParameterKeyHash
{
    size_t operator()(const ParameterKey& key) const { return reinterpret_cast<uintptr_t>(key.parameter) >> 4 ^ key.kind; }
};

struct ParameterKeyEquals
{
    bool operator()(const ParameterKey& a, const ParameterKey& b) const
    {
        return a.kind == b.kind && a.parameter == b.parameter;
    }
};

using ParameterClassMap = google::dense_hash_map<ParameterKey, VmClassRecord*, ParameterKeyHash, ParameterKeyEquals>;

// Guarded by the global class lock; made on first use from the runtime's allocator.
ParameterClassMap* s_ParameterClasses = nullptr;

ParameterClassMap& ParameterClasses()
{
    if (s_ParameterClasses == nullptr)
    {
        void* memory = utils::HookMalloc(sizeof(ParameterClassMap));
        if (memory == nullptr)
            RaiseOutOfMemoryException();
        s_ParameterClasses = new (memory) ParameterClassMap;
        s_ParameterClasses->set_empty_key(ParameterKey{nullptr, 1});
    }
    return *s_ParameterClasses;
}

VmClassRecord* NewClassRecord(uint32_t vtableSlots)
{
    auto* klass =
        static_cast<VmClassRecord*>(MetadataCalloc(1, sizeof(VmClassRecord) + vtableSlots * sizeof(VmVTableEntry)));
    if (klass == nullptr)
        RaiseOutOfMemoryException();
    return klass;
}

// The by-value descriptor and its by-reference copy.
void SetTypes(VmClassRecord* klass, uint8_t code, TypeDescriptor::Data data)
{
    auto* types = static_cast<TypeDescriptor*>(MetadataCalloc(2, sizeof(TypeDescriptor)));
    if (types == nullptr)
        RaiseOutOfMemoryException();
    types[0].data = data;
    types[0].type = code;
    types[1] = types[0];
    types[1].byref = 1;
    klass->byval_arg = &types[0];
    klass->this_arg = &types[1];
}

// Records born initialized still answer casts through the supertype table.
void BuildOwnSupertypes(VmClassRecord* klass)
{
    BuildSupertypeTable(klass);
    ClassFlagSetRelease(klass, kClassFlagFieldsLaidOut);
    ClassFlagSetRelease(klass, kClassFlagVTableBuilt);
}

void PublishInitialized(VmClassRecord* klass)
{
    ClassFlagSetRelease(klass, kClassFlagInitialized);
}

const ImageRecord* ImageOfGenericParameterOwner(const GenericParameterRecord* parameter)
{
    const GenericContainerRecord* container = GenericContainerByIndex(parameter->owner_index);
    if (container == nullptr)
        return nullptr;
    if (container->is_method)
    {
        const MethodDefinitionRecord* method = MethodDefinitionByIndex(container->owner_index);
        VmClassRecord* owner = method != nullptr ? ClassForTypeDefinition(method->declaring_type) : nullptr;
        return owner != nullptr ? owner->image : nullptr;
    }
    VmClassRecord* owner = ClassForTypeDefinition(container->owner_index);
    return owner != nullptr ? owner->image : nullptr;
}

bool IsNullableDefinition(const VmClassRecord* definition)
{
    if (const VmClassRecord* nullable = CoreClasses().generic_nullable_class)
        return definition == nullable;
    return definition->namespaze != nullptr && definition->name != nullptr &&
           strcmp(definition->namespaze, "System") == 0 && strcmp(definition->name, "Nullable`1") == 0;
}

VmClassRecord* InflatedClass(int32_t typeIndex, const GenericContext* context)
{
    const TypeDescriptor* type = TypeByIndex(typeIndex);
    return type != nullptr ? ClassFromType(InflateType(type, context)) : nullptr;
}
} // namespace

VmClassRecord* PointerClassOf(VmClassRecord* elementClass)
{
    if (elementClass == nullptr)
        return nullptr;
    if (VmClassRecord* found = PointerTypeFor(elementClass))
        return found;
    os::OsLock::AutoLock lock(GlobalClassLock());
    if (VmClassRecord* found = PointerTypeFor(elementClass))
        return found;
    VmClassRecord* klass = NewClassRecord(0);
    const char* elementName = elementClass->name != nullptr ? elementClass->name : "";
    const size_t length = strlen(elementName);
    auto* name = static_cast<char*>(MetadataMalloc(length + 2));
    if (name == nullptr)
        RaiseOutOfMemoryException();
    snprintf(name, length + 2, "%s*", elementName);
    klass->name = name;
    klass->namespaze = elementClass->namespaze;
    klass->image = elementClass->image;
    klass->flags = elementClass->flags & 7;
    klass->instance_size = 8;
    klass->native_size = -1;
    klass->thread_static_index = -1;
    klass->generic_container_index = kNoIndex;
    TypeDescriptor::Data data{};
    data.elementType = elementClass->byval_arg;
    SetTypes(klass, kElementPtr, data);
    klass->element_class = elementClass;
    klass->cast_class = elementClass;
    BuildOwnSupertypes(klass);
    PublishInitialized(klass);
    AddPointerType(elementClass, klass);
    return PointerTypeFor(elementClass);
}

VmClassRecord* GenericParameterClass(const GenericParameterRecord* parameter)
{
    if (parameter == nullptr)
        return nullptr;
    os::OsLock::AutoLock lock(GlobalClassLock());
    ParameterClassMap& map = ParameterClasses();
    const auto found = map.find(ParameterKey{parameter, 0});
    if (found != map.end())
        return found->second;
    const GenericContainerRecord* container = GenericContainerByIndex(parameter->owner_index);
    VmClassRecord* klass = NewClassRecord(0);
    klass->name = StringByIndex(parameter->name_index);
    klass->namespaze = "";
    klass->image = ImageOfGenericParameterOwner(parameter);
    klass->parent = CoreClasses().object_class;
    klass->element_class = klass;
    klass->cast_class = klass;
    klass->flags = kTypePublic;
    klass->instance_size = 8;
    klass->native_size = -1;
    klass->thread_static_index = -1;
    klass->generic_container_index = kNoIndex;
    TypeDescriptor::Data data{};
    data.genericParameterIndex = GenericParameterIndexOf(parameter);
    SetTypes(klass, container != nullptr && container->is_method ? kElementMVar : kElementVar, data);
    BuildOwnSupertypes(klass);
    PublishInitialized(klass);
    map.insert({ParameterKey{parameter, 0}, klass});
    return klass;
}

VmClassRecord* GenericInstanceClass(GenericClassRecord* genericClass)
{
    if (genericClass == nullptr)
        return nullptr;
    if (VmClassRecord* cached = __atomic_load_n(&genericClass->cached_class, __ATOMIC_ACQUIRE))
        return cached;
    os::OsLock::AutoLock lock(GlobalClassLock());
    if (VmClassRecord* cached = __atomic_load_n(&genericClass->cached_class, __ATOMIC_ACQUIRE))
        return cached;
    VmClassRecord* definition = ClassForTypeDefinition(genericClass->type_definition_index);
    if (definition == nullptr || definition->type_definition == nullptr)
        RaiseManagedException(MakeMaximumGenericDepthException());
    const TypeDefinitionRecord* record = definition->type_definition;
    const GenericContext* context = &genericClass->context;

    VmClassRecord* klass = NewClassRecord(definition->vtable_count);
    klass->name = definition->name;
    klass->namespaze = definition->namespaze;
    klass->image = definition->image;
    klass->flags = definition->flags;
    klass->generic_class = genericClass;
    TypeDescriptor::Data data{};
    data.genericClass = genericClass;
    SetTypes(klass, kElementGenericInst, data);
    klass->event_count = definition->event_count;
    klass->field_count = definition->field_count;
    klass->interfaces_count = definition->interfaces_count;
    klass->method_count = definition->method_count;
    klass->property_count = definition->property_count;
    klass->valuetype = definition->valuetype;
    klass->enumtype = definition->enumtype;
    klass->has_finalizer = definition->has_finalizer;
    klass->has_type_initializer = definition->has_type_initializer;
    klass->is_import_or_windows_runtime = definition->is_import_or_windows_runtime;
    klass->is_blittable = definition->is_blittable;
    klass->packing_size = definition->packing_size;
    klass->thread_static_index = -1;
    klass->native_size = -1;
    klass->generic_container_index = kNoIndex;
    klass->custom_attribute_index = definition->custom_attribute_index;
    klass->token = definition->token;
    klass->interop_data = InteropRecordForType(klass->byval_arg);
    klass->element_class = klass;
    klass->cast_class = klass;
    if (IsNullableDefinition(definition) && context->class_inst != nullptr && context->class_inst->type_argc == 1)
    {
        if (VmClassRecord* argument = ClassFromType(context->class_inst->type_argv[0]))
        {
            klass->element_class = argument;
            klass->cast_class = argument;
        }
    }
    else if (definition->enumtype)
    {
        klass->element_class = definition->element_class;
        klass->cast_class = definition->element_class;
    }
    if (record->parent_index != kNoIndex)
        klass->parent = InflatedClass(record->parent_index, context);
    if (record->declaring_type_index != kNoIndex)
        klass->declaring_class = InflatedClass(record->declaring_type_index, context);
    // Published complete, for readers without the lock. Should the related classes above have made this instance
    // again on this thread (the lock is recursive), the first record made stays.
    if (VmClassRecord* made = __atomic_load_n(&genericClass->cached_class, __ATOMIC_ACQUIRE))
        return made;
    __atomic_store_n(&genericClass->cached_class, klass, __ATOMIC_RELEASE);
    return klass;
}

void ClearGenericParameterClasses()
{
    if (s_ParameterClasses == nullptr)
        return;
    s_ParameterClasses->~ParameterClassMap();
    utils::HookFree(s_ParameterClasses);
    s_ParameterClasses = nullptr;
}
} // namespace corvan::vm
