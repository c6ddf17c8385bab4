// The core library's classes that the runtime uses by role, found by name in "mscorlib.dll" once at start-up. A
// class the core library does not declare leaves its entry null; the code that needs it fails when it uses it.
#pragma once

struct ImageRecord;
struct VmClassRecord;

namespace corvan::vm
{
struct CoreLibraryClassTable
{
    const ImageRecord* corlib;
    VmClassRecord* object_class;
    VmClassRecord* void_class;
    VmClassRecord* boolean_class;
    VmClassRecord* byte_class;
    VmClassRecord* sbyte_class;
    VmClassRecord* int16_class;
    VmClassRecord* uint16_class;
    VmClassRecord* int32_class;
    VmClassRecord* uint32_class;
    VmClassRecord* uintptr_class;
    VmClassRecord* intptr_class;
    VmClassRecord* int64_class;
    VmClassRecord* uint64_class;
    VmClassRecord* single_class;
    VmClassRecord* double_class;
    VmClassRecord* char_class;
    VmClassRecord* string_class;
    VmClassRecord* enum_class;
    VmClassRecord* array_class;
    VmClassRecord* delegate_class;
    VmClassRecord* multicastdelegate_class;
    VmClassRecord* asyncresult_class;
    VmClassRecord* async_call_class;
    VmClassRecord* manualresetevent_class;
    VmClassRecord* systemtype_class;
    VmClassRecord* monotype_class;
    VmClassRecord* thread_class;
    VmClassRecord* appdomain_class;
    VmClassRecord* appdomain_setup_class;
    VmClassRecord* field_info_class;
    VmClassRecord* method_info_class;
    VmClassRecord* property_info_class;
    VmClassRecord* event_info_class;
    VmClassRecord* mono_event_info_class;
    VmClassRecord* stringbuilder_class;
    VmClassRecord* stack_frame_class;
    VmClassRecord* stack_trace_class;
    VmClassRecord* typed_reference_class;
    VmClassRecord* generic_ilist_class;
    VmClassRecord* generic_icollection_class;
    VmClassRecord* generic_ienumerable_class;
    VmClassRecord* generic_nullable_class;
    VmClassRecord* version_class;
    VmClassRecord* culture_info_class;
    VmClassRecord* assembly_class;
    VmClassRecord* assembly_name_class;
    VmClassRecord* enum_info_class;
    VmClassRecord* mono_field_class;
    VmClassRecord* mono_method_class;
    VmClassRecord* mono_cmethod_class;
    VmClassRecord* mono_property_class;
    VmClassRecord* mono_method_info_class;
    VmClassRecord* mono_property_info_class;
    VmClassRecord* parameter_info_class;
    VmClassRecord* module_class;
    VmClassRecord* marshal_class;
    VmClassRecord* pointer_class;
    VmClassRecord* exception_class;
    VmClassRecord* system_exception_class;
    VmClassRecord* argument_exception_class;
    VmClassRecord* marshalbyrefobject_class;
    VmClassRecord* com_object_class;
    VmClassRecord* safe_handle_class;
    VmClassRecord* sort_key_class;
    VmClassRecord* dbnull_class;
    VmClassRecord* error_wrapper_class;
    VmClassRecord* missing_class;
    VmClassRecord* customattribute_data_class;
    VmClassRecord* value_type_class;
    VmClassRecord* key_value_pair_class;
    VmClassRecord* system_uri_class;
};

// Zeroed until FillCoreLibraryClassTable runs.
const CoreLibraryClassTable& CoreClasses();
// Zeroes the table, finds "mscorlib.dll" (making it the core library image) and fills every entry by name; false when
// the core library is not among the assemblies. The metadata cache must be running.
bool FillCoreLibraryClassTable();
void ClearCoreLibraryClassTable();
} // namespace corvan::vm
