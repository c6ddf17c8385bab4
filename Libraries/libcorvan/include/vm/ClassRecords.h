// Class, method, field and parameter records of the runtime. Generated code reads them inline (dispatch, casts,
// static-field access, type-initializer checks), so field order and widths are fixed and asserted below.
#pragma once

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <cstddef>
#include <cstdint>

struct CorvanObject;
struct VmClassRecord;
struct VmMethodRecord;
struct VmPropertyRecord;
struct VmEventRecord;
struct ImageRecord;
struct TypeDefinitionRecord;
struct MethodDefinitionRecord;
struct GenericContainerRecord;
struct GenericMethodRecord;
struct InteropDataRecord;
struct RuntimeGenericContextData;

using CorvanMethodPointer = void (*)();
// Calls `code` for `method` with a uniform argument array; returns the boxed result or null.
using CorvanInvoker = CorvanObject* (*)(CorvanMethodPointer code, const VmMethodRecord* method, void* receiver,
                                        void** arguments);

inline constexpr uint16_t kNoVTableSlot = 0xffff;

struct VmVTableEntry
{
    CorvanMethodPointer code;
    const VmMethodRecord* method;
};

struct VmInterfaceOffset
{
    VmClassRecord* interface_class;
    int32_t offset;  // first vtable slot of the interface in the implementing class
};

static_assert(sizeof(VmVTableEntry) == 16);
static_assert(sizeof(VmInterfaceOffset) == 16);

struct VmParameterRecord
{
    const char* name;
    int32_t position;
    int32_t token;
    int32_t custom_attribute_index;
    const TypeDescriptor* parameter_type;
};

static_assert(offsetof(VmParameterRecord, position) == 8);
static_assert(offsetof(VmParameterRecord, parameter_type) == 24);
static_assert(sizeof(VmParameterRecord) == 32);

struct VmFieldRecord
{
    const char* name;
    const TypeDescriptor* type;  // attribute bits are the field's ECMA-335 FieldAttributes
    VmClassRecord* parent;       // declaring class
    int32_t offset;              // in the object, in the static block, or -1 for thread statics
    int32_t custom_attribute_index;
    uint32_t token;
};

static_assert(offsetof(VmFieldRecord, offset) == 24);
static_assert(offsetof(VmFieldRecord, token) == 32);
static_assert(sizeof(VmFieldRecord) == 40);

struct VmMethodRecord
{
    CorvanMethodPointer code;  // first: generated code calls through it with this record as the hidden last argument
    CorvanInvoker invoker;
    const char* name;
    VmClassRecord* declaring_class;
    const TypeDescriptor* return_type;
    const VmParameterRecord* parameters;
    union
    {
        const MethodDefinitionRecord* method_definition;         // methods of definitions
        const RuntimeGenericContextData* rgctx_data;             // inflated methods
    };
    union
    {
        const GenericContainerRecord* generic_container;         // generic method definitions
        const GenericMethodRecord* generic_method;               // inflated methods
    };
    int32_t custom_attribute_index;
    uint32_t token;
    uint16_t flags;   // ECMA-335 MethodAttributes
    uint16_t iflags;  // ECMA-335 MethodImplAttributes
    uint16_t slot;    // kNoVTableSlot when not virtual
    uint8_t parameter_count;
    uint8_t is_generic : 1;
    uint8_t is_inflated : 1;
    // `code` behind a thunk of its call shape (include/codegen/CallShape.h): what calls that do not know the body's
    // exact type call. Null where `code` is not a generated body (a hand-made record, a native function).
    CorvanMethodPointer call_entry;
};

static_assert(offsetof(VmMethodRecord, code) == 0);
static_assert(offsetof(VmMethodRecord, invoker) == 8);
static_assert(offsetof(VmMethodRecord, name) == 16);
static_assert(offsetof(VmMethodRecord, declaring_class) == 24);
static_assert(offsetof(VmMethodRecord, return_type) == 32);
static_assert(offsetof(VmMethodRecord, parameters) == 40);
static_assert(offsetof(VmMethodRecord, method_definition) == 48);
static_assert(offsetof(VmMethodRecord, generic_container) == 56);
static_assert(offsetof(VmMethodRecord, custom_attribute_index) == 64);
static_assert(offsetof(VmMethodRecord, token) == 68);
static_assert(offsetof(VmMethodRecord, flags) == 72);
static_assert(offsetof(VmMethodRecord, iflags) == 74);
static_assert(offsetof(VmMethodRecord, slot) == 76);
static_assert(offsetof(VmMethodRecord, parameter_count) == 78);
static_assert(offsetof(VmMethodRecord, call_entry) == 80);
static_assert(sizeof(VmMethodRecord) == 88);

struct VmClassRecord
{
    const ImageRecord* image;
    uintptr_t gc_descriptor;  // 0: allocated untyped
    const char* name;
    const char* namespaze;
    const TypeDescriptor* byval_arg;
    const TypeDescriptor* this_arg;  // by-reference variant of byval_arg
    VmClassRecord* element_class;
    VmClassRecord* cast_class;
    VmClassRecord* declaring_class;
    VmClassRecord* parent;
    const GenericClassRecord* generic_class;
    const TypeDefinitionRecord* type_definition;
    const InteropDataRecord* interop_data;
    VmFieldRecord* fields;
    const VmEventRecord* events;
    const VmPropertyRecord* properties;
    const VmMethodRecord** methods;
    VmClassRecord** nested_types;
    VmClassRecord** implemented_interfaces;
    VmInterfaceOffset* iface_offsets;
    void* static_data;
    const RuntimeGenericContextData* rgctx_data;
    VmClassRecord** supertypes;
    int32_t type_init_started;  // accessed atomically
    int32_t type_init_done;     // accessed atomically; read by generated code before static-field access
    uint64_t type_init_thread;  // accessed atomically
    int32_t generic_container_index;
    int32_t custom_attribute_index;
    uint32_t instance_size;  // including the object header
    uint32_t actual_size;
    uint32_t element_size;
    int32_t native_size;  // -1 without a marshalled form
    uint32_t static_fields_size;
    uint32_t thread_static_fields_size;
    int32_t thread_static_index;
    uint32_t flags;  // ECMA-335 TypeAttributes
    uint32_t token;
    // The eight counts are copied as one block from the type definition; keep their order.
    uint16_t method_count;
    uint16_t property_count;
    uint16_t field_count;
    uint16_t event_count;
    uint16_t nested_type_count;
    uint16_t vtable_count;
    uint16_t interfaces_count;
    uint16_t iface_offset_count;
    uint8_t hierarchy_depth;
    uint8_t setup_recursion_count;
    uint8_t rank;
    uint8_t minimum_alignment;
    uint8_t packing_size;
    uint8_t valuetype : 1;
    uint8_t initialized : 1;
    uint8_t enumtype : 1;
    uint8_t is_generic : 1;
    uint8_t has_references : 1;
    uint8_t setup_in_progress : 1;
    uint8_t size_inited : 1;
    uint8_t has_finalizer : 1;
    uint8_t has_type_initializer : 1;
    uint8_t is_blittable : 1;
    uint8_t is_import_or_windows_runtime : 1;
    uint8_t is_vtable_initialized : 1;
    VmVTableEntry vtable[];  // vtable_count entries; the record is allocated with room for them
};

static_assert(offsetof(VmClassRecord, image) == 0);
static_assert(offsetof(VmClassRecord, gc_descriptor) == 8);
static_assert(offsetof(VmClassRecord, byval_arg) == 32);
static_assert(offsetof(VmClassRecord, element_class) == 48);
static_assert(offsetof(VmClassRecord, parent) == 72);
static_assert(offsetof(VmClassRecord, fields) == 104);
static_assert(offsetof(VmClassRecord, methods) == 128);
static_assert(offsetof(VmClassRecord, iface_offsets) == 152);
static_assert(offsetof(VmClassRecord, static_data) == 160);
static_assert(offsetof(VmClassRecord, rgctx_data) == 168);
static_assert(offsetof(VmClassRecord, supertypes) == 176);
static_assert(offsetof(VmClassRecord, type_init_started) == 184);
static_assert(offsetof(VmClassRecord, type_init_done) == 188);
static_assert(offsetof(VmClassRecord, type_init_thread) == 192);
static_assert(offsetof(VmClassRecord, generic_container_index) == 200);
static_assert(offsetof(VmClassRecord, instance_size) == 208);
static_assert(offsetof(VmClassRecord, native_size) == 220);
static_assert(offsetof(VmClassRecord, thread_static_index) == 232);
static_assert(offsetof(VmClassRecord, flags) == 236);
static_assert(offsetof(VmClassRecord, token) == 240);
static_assert(offsetof(VmClassRecord, method_count) == 244);
static_assert(offsetof(VmClassRecord, vtable_count) == 254);
static_assert(offsetof(VmClassRecord, iface_offset_count) == 258);
static_assert(offsetof(VmClassRecord, hierarchy_depth) == 260);
static_assert(offsetof(VmClassRecord, rank) == 262);
static_assert(offsetof(VmClassRecord, minimum_alignment) == 263);
static_assert(offsetof(VmClassRecord, packing_size) == 264);
static_assert(offsetof(VmClassRecord, vtable) == 272);
static_assert(sizeof(VmClassRecord) == 272);

// The twelve one-bit flags occupy the two bytes after packing_size, lowest bit first. Lock-free readers test them
// with acquire loads of the byte, and set-up publishes them with release stores, so a reader that sees a mark also
// sees every field written before it.
inline constexpr size_t kClassFlagsOffset = offsetof(VmClassRecord, packing_size) + 1;

enum VmClassFlag : uint16_t
{
    kClassFlagValueType = 1u << 0,
    kClassFlagInitialized = 1u << 1,
    kClassFlagEnum = 1u << 2,
    kClassFlagGenericDefinition = 1u << 3,
    kClassFlagHasReferences = 1u << 4,
    kClassFlagSetupInProgress = 1u << 5,
    kClassFlagFieldsLaidOut = 1u << 6,
    kClassFlagHasFinalizer = 1u << 7,
    kClassFlagHasTypeInitializer = 1u << 8,
    kClassFlagBlittable = 1u << 9,
    kClassFlagImported = 1u << 10,
    kClassFlagVTableBuilt = 1u << 11,
};

inline uint8_t* ClassFlagByte(VmClassRecord* klass, uint16_t flag)
{
    return reinterpret_cast<uint8_t*>(klass) + kClassFlagsOffset + (flag >> 8 != 0 ? 1 : 0);
}

inline const uint8_t* ClassFlagByte(const VmClassRecord* klass, uint16_t flag)
{
    return reinterpret_cast<const uint8_t*>(klass) + kClassFlagsOffset + (flag >> 8 != 0 ? 1 : 0);
}

inline uint8_t ClassFlagMask(uint16_t flag)
{
    return static_cast<uint8_t>(flag >> 8 != 0 ? flag >> 8 : flag);
}

// `flag` is one VmClassFlag.
inline bool ClassFlagAcquire(const VmClassRecord* klass, uint16_t flag)
{
    return (__atomic_load_n(ClassFlagByte(klass, flag), __ATOMIC_ACQUIRE) & ClassFlagMask(flag)) != 0;
}

// Writers hold the global class lock; the release makes everything written before visible with the flag.
inline void ClassFlagSetRelease(VmClassRecord* klass, uint16_t flag)
{
    __atomic_fetch_or(ClassFlagByte(klass, flag), ClassFlagMask(flag), __ATOMIC_RELEASE);
}

inline void ClassFlagClearRelease(VmClassRecord* klass, uint16_t flag)
{
    __atomic_fetch_and(ClassFlagByte(klass, flag), static_cast<uint8_t>(~ClassFlagMask(flag)), __ATOMIC_RELEASE);
}
