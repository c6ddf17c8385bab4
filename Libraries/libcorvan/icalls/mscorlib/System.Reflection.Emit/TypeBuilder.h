// Run-time code generation does not exist: code is translated ahead of time.
#pragma once

struct CorvanObject;

namespace corvan::icalls::mscorlib::System::Reflection::Emit
{
class TypeBuilder
{
public:
    [[noreturn]] static void create_generic_class(CorvanObject* builder);
    [[noreturn]] static CorvanObject* create_runtime_class(CorvanObject* builder, CorvanObject* typeBuilder);
    [[noreturn]] static bool get_IsGenericParameter(CorvanObject* builder);
    [[noreturn]] static void setup_internal_class(CorvanObject* builder, CorvanObject* typeBuilder);
};
} // namespace corvan::icalls::mscorlib::System::Reflection::Emit
