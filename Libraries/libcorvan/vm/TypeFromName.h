// Resolving a parsed type name to a type (Type.GetType and the class library's type lookups), generic instance
// classes from a definition and its arguments, and the class behind a reflection type object.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/TypeNames.h"

#include <cstdint>

struct ImageRecord;

namespace corvan::vm
{
// A name without an assembly is looked up in `callerImage` (may be null) and then in the core library. A type that
// cannot be found or instantiated raises System.TypeLoadException when `throwOnError` is set and gives null
// otherwise; generic arguments that do not match the definition's arity always raise System.ArgumentException.
const TypeDescriptor* TypeFromParsedName(const ParsedTypeName& name, const ImageRecord* callerImage, bool throwOnError,
                                         bool ignoreCase);
inline const TypeDescriptor* TypeFromParsedName(const ParsedTypeName& name, bool throwOnError, bool ignoreCase)
{
    return TypeFromParsedName(name, nullptr, throwOnError, ignoreCase);
}

// The class of `definition` over `count` type arguments.
VmClassRecord* GenericInstanceClassOf(VmClassRecord* definition, const TypeDescriptor* const* types, uint32_t count);

// The class of the type descriptor a System.Type object holds after its header; null for a null object.
VmClassRecord* ClassOfReflectionType(const CorvanObject* typeObject);
} // namespace corvan::vm
