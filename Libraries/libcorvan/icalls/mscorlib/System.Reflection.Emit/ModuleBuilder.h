// Run-time code generation does not exist: code is translated ahead of time.
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;
struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System::Reflection::Emit
{
class ModuleBuilder
{
public:
    [[noreturn]] static void basic_init(CorvanObject* builder);
    [[noreturn]] static void RegisterToken(CorvanObject* builder, CorvanObject* member, int32_t token);
    [[noreturn]] static void set_wrappers_type(CorvanObject* builder, CorvanObject* type);
    [[noreturn]] static CorvanObject* create_modified_type(CorvanObject* type, ManagedStringHeader* modifiers);
    [[noreturn]] static int32_t getUSIndex(CorvanObject* builder, ManagedStringHeader* text);
    [[noreturn]] static int32_t getToken(CorvanObject* builder, CorvanObject* member, bool create);
    [[noreturn]] static int32_t getMethodToken(CorvanObject* builder, CorvanObject* method, ManagedArrayHeader* optionalParameterTypes);
};
} // namespace corvan::icalls::mscorlib::System::Reflection::Emit
