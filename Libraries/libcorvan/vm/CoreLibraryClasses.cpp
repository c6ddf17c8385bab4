/*
 * Keeps one process-wide table of core library classes and hands it out read-only. A constant list
 * pairs the byte offset of a table member with the namespace and name to look up, so filling is
 * one loop over that list instead of an assignment per class. Filling first clears the table and
 * the class set-up state, then finds the core library image, then resolves the names; the Uri
 * class comes from another assembly and is handled apart. No lock is taken here, so filling and
 * clearing must not overlap with readers on other threads.
 */
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"

#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace corvan::vm
{
namespace
{
// Static storage, so all entries are null before the first fill and readers can test them without
// a separate "ready" flag.
CoreLibraryClassTable s_Table;

// One row of the fill list. Generic types carry the metadata spelling of their name, with a
// backtick and the number of type parameters, as in "KeyValuePair`2"; a plain "KeyValuePair" would
// not match.
struct CoreClassName
{
    size_t entry;  // offset of the member in the table
    const char* namespaze;
    const char* name;
};

// Turns a member name into its offset, so a misspelt member fails to compile. With 8-byte pointers
// corlib sits at 0 and object_class at 8, so the row for void_class becomes {16, "System",
// "Void"}. A member added to the table without a row here stays null unless it is filled by hand,
// as system_uri_class is.
#define CORE_CLASS(member, ns, name) {offsetof(CoreLibraryClassTable, member), ns, name}

// In the order the entries are filled.
constexpr CoreClassName kCoreClassNames[] = {
    CORE_CLASS(object_class, "System", "Object"),
    CORE_CLASS(void_class, "System", "Void"),
    CORE_CLASS(boolean_class, "System", "Boolean"),
    CORE_CLASS(byte_class, "System", "Byte"),
    CORE_CLASS(sbyte_class, "System", "SByte"),
    CORE_CLASS(int16_class, "System", "Int16"),
    CORE_CLASS(uint16_class, "System", "UInt16"),
    CORE_CLASS(int32_class, "System", "Int32"),
    CORE_CLASS(uint32_class, "System", "UInt32"),
    CORE_CLASS(uintptr_class, "System", "UIntPtr"),
    CORE_CLASS(intptr_class, "System", "IntPtr"),
    CORE_CLASS(int64_class, "System", "Int64"),
    CORE_CLASS(uint64_class, "System", "UInt64"),
    CORE_CLASS(single_class, "System", "Single"),
    CORE_CLASS(double_class, "System", "Double"),
    CORE_CLASS(char_class, "System", "Char"),
    CORE_CLASS(string_class, "System", "String"),
    CORE_CLASS(enum_class, "System", "Enum"),
    CORE_CLASS(array_class, "System", "Array"),
    CORE_CLASS(delegate_class, "System", "Delegate"),
    CORE_CLASS(multicastdelegate_class, "System", "MulticastDelegate"),
    CORE_CLASS(asyncresult_class, "System.Runtime.Remoting.Messaging", "AsyncResult"),
    CORE_CLASS(async_call_class, "System", "MonoAsyncCall"),
    CORE_CLASS(manualresetevent_class, "System.Threading", "ManualResetEvent"),
    CORE_CLASS(systemtype_class, "System", "Type"),
    CORE_CLASS(monotype_class, "System", "MonoType"),
    CORE_CLASS(thread_class, "System.Threading", "Thread"),
    CORE_CLASS(appdomain_class, "System", "AppDomain"),
    CORE_CLASS(appdomain_setup_class, "System", "AppDomainSetup"),
    CORE_CLASS(field_info_class, "System.Reflection", "FieldInfo"),
    CORE_CLASS(method_info_class, "System.Reflection", "MethodInfo"),
    CORE_CLASS(property_info_class, "System.Reflection", "PropertyInfo"),
    CORE_CLASS(event_info_class, "System.Reflection", "EventInfo"),
    CORE_CLASS(mono_event_info_class, "System.Reflection", "MonoEventInfo"),
    CORE_CLASS(stringbuilder_class, "System.Text", "StringBuilder"),
    CORE_CLASS(stack_frame_class, "System.Diagnostics", "StackFrame"),
    CORE_CLASS(stack_trace_class, "System.Diagnostics", "StackTrace"),
    CORE_CLASS(typed_reference_class, "System", "TypedReference"),
    CORE_CLASS(generic_ilist_class, "System.Collections.Generic", "IList`1"),
    CORE_CLASS(generic_icollection_class, "System.Collections.Generic", "ICollection`1"),
    CORE_CLASS(generic_ienumerable_class, "System.Collections.Generic", "IEnumerable`1"),
    CORE_CLASS(generic_nullable_class, "System", "Nullable`1"),
    CORE_CLASS(version_class, "System", "Version"),
    CORE_CLASS(culture_info_class, "System.Globalization", "CultureInfo"),
    CORE_CLASS(assembly_class, "System.Reflection", "Assembly"),
    CORE_CLASS(assembly_name_class, "System.Reflection", "AssemblyName"),
    CORE_CLASS(enum_info_class, "System", "MonoEnumInfo"),
    CORE_CLASS(mono_field_class, "System.Reflection", "MonoField"),
    CORE_CLASS(mono_method_class, "System.Reflection", "MonoMethod"),
    CORE_CLASS(mono_cmethod_class, "System.Reflection", "MonoCMethod"),
    CORE_CLASS(mono_property_class, "System.Reflection", "MonoProperty"),
    CORE_CLASS(mono_method_info_class, "System.Reflection", "MonoMethodInfo"),
    CORE_CLASS(mono_property_info_class, "System.Reflection", "MonoPropertyInfo"),
    CORE_CLASS(parameter_info_class, "System.Reflection", "ParameterInfo"),
    CORE_CLASS(module_class, "System.Reflection", "Module"),
    CORE_CLASS(marshal_class, "System.Reflection.Emit", "UnmanagedMarshal"),
    CORE_CLASS(pointer_class, "System.Reflection", "Pointer"),
    CORE_CLASS(exception_class, "System", "Exception"),
    CORE_CLASS(system_exception_class, "System", "SystemException"),
    CORE_CLASS(argument_exception_class, "System", "ArgumentException"),
    CORE_CLASS(marshalbyrefobject_class, "System", "MarshalByRefObject"),
    CORE_CLASS(com_object_class, "System", "__CorvanComObject"),
    CORE_CLASS(safe_handle_class, "System.Runtime.InteropServices", "SafeHandle"),
    CORE_CLASS(sort_key_class, "System.Globalization", "SortKey"),
    CORE_CLASS(dbnull_class, "System", "DBNull"),
    CORE_CLASS(error_wrapper_class, "System.Runtime.InteropServices", "ErrorWrapper"),
    CORE_CLASS(missing_class, "System.Reflection", "Missing"),
    CORE_CLASS(customattribute_data_class, "System.Reflection", "CustomAttributeData"),
    CORE_CLASS(value_type_class, "System", "ValueType"),
    CORE_CLASS(key_value_pair_class, "System.Collections.Generic", "KeyValuePair`2"),
};

#undef CORE_CLASS

// Returns a reference into the table, so assigning to the result writes the entry itself. The
// offset counts bytes, hence the step through char*, and it must belong to a VmClassRecord*
// member; the offset of corlib would overwrite the image pointer.
VmClassRecord*& Entry(size_t offset)
{
    return *reinterpret_cast<VmClassRecord**>(reinterpret_cast<char*>(&s_Table) + offset);
}

// Linear scan that returns the first match. The comparison is exact, including case and the ".dll"
// ending, and images without a record or a name are skipped because strcmp cannot take a null
// pointer.
const ImageRecord* FindImageNamed(const char* imageName)
{
    for (uint32_t i = 0; i < ImageCount(); ++i)
    {
        const ImageRecord* image = ImageByIndex(static_cast<int32_t>(i));
        if (image != nullptr && image->name != nullptr && strcmp(image->name, imageName) == 0)
            return image;
    }
    return nullptr;
}
} // namespace

// The reference is to the live table: a caller that keeps it sees later fills and clears, while a
// class pointer copied out of it does not follow them.
const CoreLibraryClassTable& CoreClasses()
{
    return s_Table;
}

bool FillCoreLibraryClassTable()
{
    // Cleared before the search, so a failed fill leaves an empty table rather than classes of
    // earlier metadata.
    ClearCoreLibraryClassTable();
    const ImageRecord* corlib = FindImageNamed("mscorlib.dll");
    if (corlib == nullptr)
    {
        fprintf(stderr, "The core library \"mscorlib.dll\" is not among the loaded assemblies.\n");
        return false;
    }
    // Made the core library image before the first class lookup, so the lookups below already run
    // with it in place.
    SetCoreLibraryImage(corlib);
    s_Table.corlib = corlib;
    for (const CoreClassName& entry : kCoreClassNames)
        Entry(entry.entry) = ImageClassFromName(corlib, entry.namespaze, entry.name);
    // System.Uri is looked up in the "System" assembly, not in the core library, so it has no row
    // in the list. If that assembly, its image or the class is absent the entry stays null and the
    // fill still succeeds.
    if (const AssemblyRecord* system = AssemblyByName("System"))
        if (const ImageRecord* image = ImageOfAssembly(system))
            s_Table.system_uri_class = ImageClassFromName(image, "System", "Uri");
    return true;
}

void ClearCoreLibraryClassTable()
{
    s_Table = {};
    // The records that set-up kept state about belong to the metadata that the table was filled from.
    ClearClassSetupState();
}
} // namespace corvan::vm
