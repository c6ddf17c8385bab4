// System.MonoType, the runtime's System.Type: facts about one type from its class record (names, flags, element,
// base and declaring types, assembly and module) and the member queries selected by binding flags (MonoTypeMembers).
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;
struct ManagedStringHeader;
struct ReflectionTypeObject;

namespace corvan::icalls::mscorlib::System
{
class MonoType
{
public:
    // --- Facts ------------------------------------------------------------------------------------------------------

    static CorvanObject* AssemblyOf(ReflectionTypeObject* type);
    static int32_t AttributeFlags(ReflectionTypeObject* type);
    static int32_t ArrayRank(ReflectionTypeObject* type);
    // The enclosing type, or a generic parameter's owner; null for by-reference and top-level types.
    static CorvanObject* DeclaringTypeOf(ReflectionTypeObject* type);
    static bool IsGenericParameter(ReflectionTypeObject* type);
    static CorvanObject* ModuleOf(ReflectionTypeObject* type);
    // The class name, with "&" after it for a by-reference type.
    static ManagedStringHeader* NameOf(ReflectionTypeObject* type);
    // The namespace of the outermost declaring type; null when it is empty.
    static ManagedStringHeader* NamespaceOf(ReflectionTypeObject* type);
    static CorvanObject* BaseTypeOf(ReflectionTypeObject* type);
    // The referenced type of a by-reference type, the element of an array or pointer type, else null.
    static CorvanObject* ElementTypeOf(ReflectionTypeObject* type);
    // The reflection name (neither flag), the full name, or the assembly-qualified name (both flags); null when the
    // name is empty or the full name of a generic parameter is asked.
    static ManagedStringHeader* FormattedName(ReflectionTypeObject* type, bool fullName, bool assemblyQualified);
    static ManagedArrayHeader* GenericArgumentsOf(ReflectionTypeObject* type);
    // Every interface of the class and its parents once, ordered by the address of its class record.
    static ManagedArrayHeader* Interfaces(ReflectionTypeObject* type);
    static bool IsByRef(ReflectionTypeObject* type);
    static bool IsPointer(ReflectionTypeObject* type);
    static bool IsPrimitive(ReflectionTypeObject* type);

    // --- Members, by binding flags ----------------------------------------------------------------------------------
    // An empty array (or null for a single member) whenever nothing can be selected; never an exception, except a
    // null name where one is required (System.ArgumentNullException("name")).

    // The constructors of the type's class itself, created for the reflected type's class.
    static ManagedArrayHeader* Constructors(ReflectionTypeObject* type, int32_t flags,
                                            ReflectionTypeObject* reflectedType);
    static CorvanObject* FieldByName(ReflectionTypeObject* type, ManagedStringHeader* name, int32_t flags);
    // `type` is not used: the queried type is `reflectedType`.
    static ManagedArrayHeader* Fields(ReflectionTypeObject* type, int32_t flags, ReflectionTypeObject* reflectedType);
    // A null name lists every selected method; an override hides the base method of its vtable slot.
    static ManagedArrayHeader* MethodsByName(ReflectionTypeObject* type, ManagedStringHeader* name, int32_t flags,
                                             bool ignoreCase, ReflectionTypeObject* reflectedType);
    // A property with the name and signature of one already taken is passed over.
    static ManagedArrayHeader* PropertiesByName(ReflectionTypeObject* type, ManagedStringHeader* name, int32_t flags,
                                                bool ignoreCase, ReflectionTypeObject* reflectedType);
    static CorvanObject* EventByName(ReflectionTypeObject* type, ManagedStringHeader* name, int32_t flags);
    static ManagedArrayHeader* Events(ReflectionTypeObject* type, int32_t flags);
    // Nested types of the class (of the definition for a generic instance) by visibility: kBindingPublic for nested
    // public ones, kBindingNonPublic for the others.
    static ManagedArrayHeader* NestedTypes(ReflectionTypeObject* type, int32_t flags);
};
} // namespace corvan::icalls::mscorlib::System
