// The custom attributes of reflection objects (types, members, parameters, assemblies) as the class library reads
// them: the attribute objects, a presence test, and the attribute data records.
#pragma once

struct CorvanObject;
struct ManagedArrayHeader;
struct ReflectionTypeObject;

namespace corvan::icalls::mscorlib::System
{
class CustomAttributes
{
public:
    // An object array of the attributes in cache order; with an attribute type only those whose class is assignable
    // to it. Empty for an object without attributes.
    static ManagedArrayHeader* Get(CorvanObject* member, ReflectionTypeObject* attributeType);
    static bool IsDefined(CorvanObject* member, ReflectionTypeObject* attributeType);
    // One new System.Reflection.CustomAttributeData per attribute, constructed over the ConstructorInfo of the
    // attribute class's parameterless constructor (null when it has none) and two null argument lists.
    static ManagedArrayHeader* GetData(CorvanObject* member);
};
} // namespace corvan::icalls::mscorlib::System
