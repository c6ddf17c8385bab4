// Classes of the class library's "System.dll" that its internal calls fill, and their fields by name.
#pragma once

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

struct CorvanObject;
struct VmClassRecord;

namespace corvan::icalls::System
{
// Null when "System.dll" is not loaded or has no such class.
VmClassRecord* SystemClass(const char* namespaze, const char* name);
// As SystemClass, but raises System.TypeLoadException when the class is missing.
VmClassRecord* RequireSystemClass(const char* namespaze, const char* name);

// The address of the object's instance field `name` when it has one of element type `type` (for references: a
// class, object or array type); null otherwise, and for a null object.
void* InstanceField(CorvanObject* object, const char* name, ElementTypeCode type);

template <typename Value>
Value* InstanceFieldAs(CorvanObject* object, const char* name, ElementTypeCode type)
{
    return static_cast<Value*>(InstanceField(object, name, type));
}
} // namespace corvan::icalls::System
