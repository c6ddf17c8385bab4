// Small questions about type descriptors that reflection and the class library's internal calls ask: reference,
// struct, enum, generic instance, underlying and element classes, declaring types and generic arguments, the named
// core types, and the qualification of a type name with the calling code's assembly. A null type gives false or null.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"
#include "Libraries/libcorvan/vm/TypeKinds.h"

namespace corvan::vm
{
// Value types that are not enums (the primitives included), typed references and instances of generic value types
// that are not enums; never a by-reference type.
bool TypeIsStruct(const TypeDescriptor* type);
bool TypeIsEnum(const TypeDescriptor* type);
// The generic parameter a VAR or MVAR type names; null for other kinds.
const GenericParameterRecord* TypeGenericParameter(const TypeDescriptor* type);
// The class a class or value-type descriptor names by its definition index; null for other kinds.
VmClassRecord* TypeClassFromIndex(const TypeDescriptor* type);
bool TypeIsGenericInstance(const TypeDescriptor* type);
bool TypeIsValueTypeGenericInstance(const TypeDescriptor* type);
// An enum (not by reference) gives its underlying type; every other type itself.
const TypeDescriptor* TypeUnderlying(const TypeDescriptor* type);
// Arrays give their element's class; other types their own class.
VmClassRecord* TypeClassOrElementClass(const TypeDescriptor* type);
// The type object of the enclosing class, or for a generic parameter of the class (or generic method's declaring
// class) that declares it; null for by-reference and top-level types.
CorvanObject* TypeDeclaringTypeObject(const TypeDescriptor* type);
// A vector of System.Type: a generic definition's parameters, a generic instance's arguments, else empty.
ManagedArrayHeader* TypeGenericArgumentObjects(const TypeDescriptor* type);
// A generic instance whose generic class the translator did not generate (its definition index is -1).
bool TypeIsUngeneratedGenericInstance(const TypeDescriptor* type);
bool TypeIsSystemDBNull(const TypeDescriptor* type);
bool TypeIsSystemDateTime(const TypeDescriptor* type);
bool TypeIsSystemDecimal(const TypeDescriptor* type);

// A type name that parses and names no assembly gets ", " and `assemblyName` appended (a new string); any other
// string, and any string when the assembly name is null or empty, is returned itself. Null stays null.
ManagedStringHeader* QualifyTypeNameIfNone(ManagedStringHeader* typeName, const char* assemblyName);
} // namespace corvan::vm
