// The static tables that generated code hands to the runtime at start-up: code registration (method code, invokers,
// stubs), metadata registration (type descriptors, generic records, field offsets, sizes, usage slots) and options.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <cstddef>
#include <cstdint>

struct CustomAttributeCacheRecord;
using CustomAttributeGenerator = void (*)(CustomAttributeCacheRecord* cache);

struct GenericInstRecord
{
    uint32_t type_argc;
    const TypeDescriptor** type_argv;
};

struct GenericContext
{
    const GenericInstRecord* class_inst;
    const GenericInstRecord* method_inst;  // null in every generic class record
};

struct GenericClassRecord
{
    int32_t type_definition_index;  // -1: a record the runtime does not register
    GenericContext context;
    VmClassRecord* cached_class;  // filled by the runtime when the class is first built
};

struct ArrayTypeRecord
{
    const TypeDescriptor* element_type;
    uint8_t rank;
    uint8_t num_sizes;
    uint8_t num_lower_bounds;
    const int32_t* sizes;
    const int32_t* lower_bounds;
};

struct GenericMethodTableEntry
{
    int32_t method_spec_index;
    int32_t generic_method_pointer_index;
    int32_t invoker_index;
};

struct MethodSpecRecord
{
    int32_t method_definition_index;
    int32_t class_inst_index;   // into the generic instances, -1 for none
    int32_t method_inst_index;  // into the generic instances, -1 for none
};

struct TypeDefinitionSizes
{
    uint32_t instance_size;  // including the object header
    int32_t native_size;     // -1 without native layout
    uint32_t static_fields_size;
    uint32_t thread_static_fields_size;
};

struct InteropDataRecord
{
    CorvanMethodPointer delegate_pinvoke_wrapper;
    CorvanMethodPointer to_native;
    CorvanMethodPointer from_native;
    CorvanMethodPointer cleanup;
    CorvanMethodPointer create_ccw;
    const void* guid;
    const TypeDescriptor* type;  // the key the runtime finds the record by
};

struct CodeRegistration
{
    uint32_t method_pointers_count;
    const CorvanMethodPointer* method_pointers;
    uint32_t reverse_call_wrapper_count;
    const CorvanMethodPointer* reverse_call_wrappers;
    uint32_t generic_method_pointers_count;
    const CorvanMethodPointer* generic_method_pointers;
    uint32_t invoker_pointers_count;
    const CorvanInvoker* invoker_pointers;
    int32_t custom_attribute_count;
    const CustomAttributeGenerator* custom_attribute_generators;
    uint32_t unresolved_virtual_call_count;
    const CorvanMethodPointer* unresolved_virtual_call_pointers;
    uint32_t interop_data_count;
    InteropDataRecord* interop_data;  // sorted in place by the runtime
    uint64_t inputs_digest;           // as the metadata file's header of the same metagen run has it
    // Where the call entries (CallShape.h) of method_pointers and generic_method_pointers are kept, index for index:
    // variables of the assemblies' own sources, read once the runtime starts.
    const CorvanMethodPointer* const* method_call_entries;
    const CorvanMethodPointer* const* generic_method_call_entries;
};

struct MetadataRegistration
{
    int32_t generic_classes_count;
    GenericClassRecord* const* generic_classes;
    int32_t generic_insts_count;
    const GenericInstRecord* const* generic_insts;
    int32_t generic_method_table_count;
    const GenericMethodTableEntry* generic_method_table;
    int32_t types_count;
    const TypeDescriptor* const* types;
    int32_t method_specs_count;
    const MethodSpecRecord* method_specs;
    int32_t field_offsets_count;
    const int32_t* const* field_offsets;  // per type definition; null for a type without fields
    int32_t type_definitions_sizes_count;
    const TypeDefinitionSizes* const* type_definitions_sizes;
    uint64_t metadata_usages_count;
    void** const* metadata_usages;  // entry i is the address of one pointer-sized usage slot
};

struct CodeGenOptions
{
    uint8_t enable_primitive_value_type_generic_sharing;
};

static_assert(sizeof(GenericInstRecord) == 16);
static_assert(sizeof(GenericClassRecord) == 32);
static_assert(offsetof(GenericClassRecord, context) == 8);
static_assert(offsetof(GenericClassRecord, cached_class) == 24);
static_assert(sizeof(GenericMethodTableEntry) == 12);
static_assert(sizeof(MethodSpecRecord) == 12);
static_assert(sizeof(TypeDefinitionSizes) == 16);
static_assert(sizeof(InteropDataRecord) == 7 * sizeof(void*));
static_assert(offsetof(CodeRegistration, method_pointers) == 8);
static_assert(offsetof(CodeRegistration, interop_data) == 104);
static_assert(offsetof(MetadataRegistration, types) == 56);
static_assert(offsetof(MetadataRegistration, metadata_usages) == 120);
static_assert(sizeof(CodeGenOptions) == 1);

// Start-up hand-over. Generated code adds its registration callback from a static initialiser; runtime start-up runs
// every registered callback once, just before it loads the metadata file.
using StartupCallback = void (*)();
bool RegisterStartupCallback(StartupCallback callback);
void RegisterMetadataRecords(const CodeRegistration* codeRegistration, const MetadataRegistration* metadataRegistration,
                             const CodeGenOptions* options);
