// Run-time code generation does not exist: code is translated ahead of time.
#pragma once

struct CorvanObject;

namespace corvan::icalls::mscorlib::System::Reflection::Emit
{
class DerivedType
{
public:
    [[noreturn]] static void create_unmanaged_type(CorvanObject* type);
};
} // namespace corvan::icalls::mscorlib::System::Reflection::Emit
