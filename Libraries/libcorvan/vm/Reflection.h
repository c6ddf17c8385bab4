// Reflection objects: the one managed object per assembly, module, member, type and parameter list that managed
// code sees for a runtime record. Each is created on first request and returned for every later one, so managed
// code may compare them by reference. One recursive reflection lock guards all caches.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/MemberRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/CustomAttributes.h"

#include <cstdint>

struct AssemblyRecord;
struct ImageRecord;

namespace corvan::vm
{
// Creates the caches (runtime start-up, before any object is requested); a getter called earlier creates them too.
// Calling it again changes nothing.
void InitializeReflection();
// Forgets every cache, the classes found for them and the attribute caches (runtime shutdown, so the runtime can
// start again over other metadata).
void ShutdownReflection();

// Every getter returns the cached object or makes, caches and returns a new one. A core library without the class
// of the object, or whose class does not declare the fields the runtime writes, raises System.TypeLoadException.
CorvanObject* GetAssemblyReflectionObject(const AssemblyRecord* assembly);
CorvanObject* GetModuleObject(const ImageRecord* image);
CorvanObject* GetFieldObject(VmClassRecord* klass, const VmFieldRecord* field);
// A null reflected class stands for the method's declaring class; an inflated method always reflects its own
// declaring class.
CorvanObject* GetMethodObject(const VmMethodRecord* method, VmClassRecord* reflectedClass);
CorvanObject* GetPropertyObject(VmClassRecord* klass, const VmPropertyRecord* property);
CorvanObject* GetEventObject(VmClassRecord* klass, const VmEventRecord* event);
// Descriptors of the same type (TypeEquals) share one object.
CorvanObject* GetReflectionTypeObject(const TypeDescriptor* type);
// A vector of ParameterInfo, cached per (method, reflected class as passed); a method without parameters gets a
// new empty array on every call.
ManagedArrayHeader* GetParameterObjects(const VmMethodRecord* method, VmClassRecord* reflectedClass);

// The default value of a parameter without a stored one: System.Reflection.Missing.Value for an optional parameter,
// System.DBNull.Value otherwise.
inline constexpr uint32_t kParameterAttributeOptional = 0x0010;
inline constexpr uint32_t kParameterAttributeHasDefault = 0x1000;
CorvanObject* GetParameterDefaultPlaceholder(uint32_t parameterAttributes);

// --- Custom attributes ------------------------------------------------------------------------------------------

// The custom-attribute index a reflection object stands for (its member's, its type's, or its own class's); 0 for
// none, including a null object and a parameter object of the return value.
int32_t ReflectionObjectAttributeIndex(const CorvanObject* object);
// Null when the object has no attributes.
const CustomAttributeCacheRecord* GetCustomAttributes(const CorvanObject* object);
const CustomAttributeTypesRecord* GetCustomAttributeTypes(const CorvanObject* object);
// Some attribute class is `attributeClass` or derives from it, or `attributeClass` is an interface (or generic
// parameter) it is assignable to. False for a null class.
bool HasCustomAttribute(const CorvanObject* object, VmClassRecord* attributeClass);
bool FieldHasAttribute(const VmFieldRecord* field, VmClassRecord* attributeClass);
bool MethodHasAttribute(const VmMethodRecord* method, VmClassRecord* attributeClass);
bool ClassHasAttribute(const VmClassRecord* klass, VmClassRecord* attributeClass);
} // namespace corvan::vm
