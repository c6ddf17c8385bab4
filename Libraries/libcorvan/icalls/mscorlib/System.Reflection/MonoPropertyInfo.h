// Property type modifiers are not kept in the metadata.
#pragma once

struct CorvanObject;
struct ManagedArrayHeader;

namespace corvan::icalls::mscorlib::System::Reflection
{
class MonoPropertyInfo
{
public:
    [[noreturn]] static ManagedArrayHeader* GetTypeModifiers(CorvanObject* property, bool optional);
};
} // namespace corvan::icalls::mscorlib::System::Reflection
