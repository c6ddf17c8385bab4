// Run-time code generation does not exist: code is translated ahead of time.
#pragma once

struct CorvanObject;

namespace corvan::icalls::mscorlib::System::Reflection::Emit
{
class DynamicMethod
{
public:
    [[noreturn]] static void create_dynamic_method(CorvanObject* method);
    [[noreturn]] static void destroy_dynamic_method(void* handle);
};
} // namespace corvan::icalls::mscorlib::System::Reflection::Emit
