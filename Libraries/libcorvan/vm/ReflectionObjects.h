// The memory formats of the reflection objects the runtime makes: the leading fields of the core library's
// reflection classes, which the runtime writes on creation and internal calls read. The core library declares the
// fields in this order; the reflection service checks the declared offsets before it makes the first object.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/MemberRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstddef>
#include <cstdint>

struct AssemblyRecord;
struct ImageRecord;

// System.MonoType (a System.Type).
struct ReflectionTypeObject
{
    CorvanObject object;
    const TypeDescriptor* type;
};

// System.Reflection.Assembly.
struct ReflectionAssemblyObject
{
    CorvanObject object;
    const AssemblyRecord* assembly;
};

// System.Reflection.Module.
struct ReflectionModuleObject
{
    CorvanObject object;
    const ImageRecord* image;
    CorvanObject* assembly;  // the assembly object of the image's assembly
    ManagedStringHeader* name;
    ManagedStringHeader* scope_name;
};

// System.Reflection.MonoField.
struct ReflectionFieldObject
{
    CorvanObject object;
    VmClassRecord* reflected_class;
    const VmFieldRecord* field;
    ManagedStringHeader* name;
    CorvanObject* field_type;  // type object
    int32_t attributes;        // FieldAttributes: bits 0-15 of the field's type descriptor
};

// System.Reflection.MonoMethod and MonoCMethod, and their inflated forms MonoGenericMethod and MonoGenericCMethod.
struct ReflectionMethodObject
{
    CorvanObject object;
    const VmMethodRecord* method;
    ManagedStringHeader* name;      // set for inflated methods only
    CorvanObject* reflected_type;   // type object
};

// System.Reflection.MonoProperty.
struct ReflectionPropertyObject
{
    CorvanObject object;
    VmClassRecord* klass;
    const VmPropertyRecord* property;
};

// System.Reflection.MonoEvent.
struct ReflectionEventObject
{
    CorvanObject object;
    CorvanObject* cached_add_event;  // left null
    CorvanObject* reflected_type;    // type object
    const VmEventRecord* event;
};

// System.Reflection.ParameterInfo.
struct ReflectionParameterObject
{
    CorvanObject object;
    CorvanObject* parameter_type;  // type object
    CorvanObject* default_value;
    CorvanObject* member;          // the method object
    ManagedStringHeader* name;     // null for an unnamed parameter
    int32_t position;              // from 0; -1 for the return value
    int32_t attributes;            // ParameterAttributes: bits 0-15 of the parameter's type descriptor
};

static_assert(offsetof(ReflectionTypeObject, type) == 16);
static_assert(offsetof(ReflectionModuleObject, scope_name) == 40);
static_assert(offsetof(ReflectionFieldObject, attributes) == 48);
static_assert(offsetof(ReflectionMethodObject, reflected_type) == 32);
static_assert(offsetof(ReflectionEventObject, event) == 32);
static_assert(offsetof(ReflectionParameterObject, position) == 48);
static_assert(offsetof(ReflectionParameterObject, attributes) == 52);
