// System.Type's questions that do not depend on the runtime subclass: identity, generic shape, type codes, lookups by
// handle and by name, instance and assignability tests, and the types made from a type (generic instances,
// by-reference types).
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;
struct ManagedStringHeader;
struct ReflectionTypeObject;
struct TypeDescriptor;

namespace corvan::icalls::mscorlib::System
{
// The class library's System.TypeCode numbers.
enum TypeCodeNumber : int32_t
{
    kTypeCodeEmpty = 0,
    kTypeCodeObject = 1,
    kTypeCodeDBNull = 2,
    kTypeCodeBoolean = 3,
    kTypeCodeChar = 4,
    kTypeCodeSByte = 5,
    kTypeCodeByte = 6,
    kTypeCodeInt16 = 7,
    kTypeCodeUInt16 = 8,
    kTypeCodeInt32 = 9,
    kTypeCodeUInt32 = 10,
    kTypeCodeInt64 = 11,
    kTypeCodeUInt64 = 12,
    kTypeCodeSingle = 13,
    kTypeCodeDouble = 14,
    kTypeCodeDecimal = 15,
    kTypeCodeDateTime = 16,
    kTypeCodeString = 18,
};

class Type
{
public:
    // Equal descriptors; false when either type is null.
    static bool SameType(ReflectionTypeObject* type, ReflectionTypeObject* other);
    static bool IsGenericType(ReflectionTypeObject* type);
    static bool IsGenericTypeDefinition(ReflectionTypeObject* type);
    // The definition itself for a definition, the definition of a generic instance, else null.
    static CorvanObject* GenericDefinitionOf(ReflectionTypeObject* type);
    // By-reference types are Object; enums take their underlying type's code; element types without a code of their
    // own are Object.
    static int32_t TypeCodeOf(ReflectionTypeObject* type);
    // The type of the handle's class; null for a null handle.
    static CorvanObject* FromHandle(const TypeDescriptor* handle);
    // A name that does not parse raises System.ArgumentException("typeName") under `throwOnError`, else gives null; a
    // name without an assembly is looked for in the calling code's image and then the core library.
    static CorvanObject* FromName(ManagedStringHeader* name, bool throwOnError, bool ignoreCase);
    static bool IsArray(ReflectionTypeObject* type);
    static bool IsInstance(ReflectionTypeObject* type, CorvanObject* object);
    // The instance of a generic definition over the argument types; raises System.NotSupportedException when the
    // instance cannot be made, System.ArgumentException when the argument count differs from the definition's.
    static CorvanObject* MakeGeneric(ReflectionTypeObject* definition, ManagedArrayHeader* typeArguments);
    static bool IsAssignable(ReflectionTypeObject* type, ReflectionTypeObject* from);
    static bool IsSubclass(ReflectionTypeObject* type, ReflectionTypeObject* other, bool checkInterfaces);
    static CorvanObject* MakeByRef(ReflectionTypeObject* type);
};
} // namespace corvan::icalls::mscorlib::System
