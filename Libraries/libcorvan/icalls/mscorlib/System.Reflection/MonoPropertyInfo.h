// System.Reflection.MonoPropertyInfo: what PropertyInfo reads of a property in one call. Property type modifiers are
// not kept in the metadata.
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;

namespace corvan::icalls::mscorlib::System::Reflection
{
struct PropertyInfoRecord;

class MonoPropertyInfo
{
public:
    // Fills the parts whose PropertyInfoPart bit is in `parts`: reflected and declaring type, name, attributes, and
    // the getter's and setter's method objects (null when absent).
    static void Describe(CorvanObject* property, PropertyInfoRecord* info, int32_t parts);
    [[noreturn]] static ManagedArrayHeader* GetTypeModifiers(CorvanObject* property, bool optional);
};
} // namespace corvan::icalls::mscorlib::System::Reflection
